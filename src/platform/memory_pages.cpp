#include "platform/memory_pages.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
// The heap's step: a 50,000-QSO log's indexes fit in one.
constexpr int kHeapStep = 64 << 20;
// Blocks up to this size come from the (marked) heap rather than from mappings of their
// own, in small pages.
constexpr int kOwnMappingFrom = 32 << 20;
#ifdef MADV_COLLAPSE
constexpr int kCollapse = MADV_COLLAPSE;
#else
constexpr int kCollapse = 25; // Linux 6.1's MADV_COLLAPSE, not yet in the C library's headers
#endif

// The block below the marked range, held for good (volatile: the compiler may not drop a
// block nobody reads).
void* volatile g_heapFiller = nullptr;

uintptr_t largePageBelow(uintptr_t address)
{
    return address & ~(kLargePage - 1);
}

} // namespace

void preferLargeHeapPages()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    ::mallopt(M_TOP_PAD, kHeapStep);
    ::mallopt(M_TRIM_THRESHOLD, 2 * kHeapStep);
    ::mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
    // A block larger than any free one makes the heap take its step now, so that the
    // range marked below is the range the next allocations come from (volatile: the
    // compiler may not drop the pair as a block nobody uses). It starts where the heap's
    // free end started.
    const auto before = reinterpret_cast<uintptr_t>(::sbrk(0));
    const size_t size = size_t(kHeapStep) / 4;
    void* volatile step = std::malloc(size);
    const auto stepStart = reinterpret_cast<uintptr_t>(step);
    std::free(step);
    const auto after = reinterpret_cast<uintptr_t>(::sbrk(0));
    if (!stepStart || before == uintptr_t(-1) || after == uintptr_t(-1))
        return;
    // Only whole aligned large pages can be large; the heap's pages before the step have
    // been written already and stay small.
    const uintptr_t begin = largePageBelow(before + kLargePage - 1);
    if (after <= begin)
        return;
    ::madvise(reinterpret_cast<void*>(begin), after - begin, MADV_HUGEPAGE);
    // Taking the step, the allocator wrote the size of the rest at the block's end, before
    // the marking: that page alone would keep its 2 MiB in small pages, hundreds of faults
    // where one would do. Made large at once where the system can (nothing is lost where
    // it cannot).
    const uintptr_t stepEnd = stepStart + size;
    for (uintptr_t page = largePageBelow(stepEnd - 16); page <= largePageBelow(stepEnd + 16); page += kLargePage)
        if (page >= begin && page + kLargePage <= after)
            ::madvise(reinterpret_cast<void*>(page), kLargePage, kCollapse);
    // The free space below the marked range (up to 2 MiB, small pages) would be handed out
    // first: one block, kept for good, takes it, so that the next allocations come from the
    // large pages. Only the block's first page is ever touched; where the allocator lays
    // its blocks out otherwise, the block merely sits in the heap.
    constexpr uintptr_t kChunkHeader = 16;
    if (stepStart < begin && begin - stepStart < kLargePage && begin - stepStart >= 4 * kChunkHeader)
        g_heapFiller = std::malloc(size_t(begin - stepStart + kChunkHeader / 2));
}

} // namespace platform
