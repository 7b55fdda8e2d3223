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
// The C library's own limit on the count of blocks it maps on its own.
constexpr int kDefaultMappingCount = 65536;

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
    //
    // Taking the step, the allocator writes the size of the rest at the block's end, before
    // the range is marked: the large page holding that word stays in small pages, hundreds of
    // faults where one would do. A block nearly as large as the step puts that page near the
    // step's end, where a 50,000-QSO log's indexes do not reach. (Merging it afterwards,
    // MADV_COLLAPSE, waits for every processor of the machine: up to tens of milliseconds
    // while others are busy.) With the pad, the free step stays under the trim threshold.
    // A block this large the allocator would map on its own: for this one it may not.
    const auto before = reinterpret_cast<uintptr_t>(::sbrk(0));
    const size_t size = size_t(kHeapStep) - size_t(kHeapStep) / 8;
    ::mallopt(M_MMAP_MAX, 0);
    void* volatile step = std::malloc(size);
    ::mallopt(M_MMAP_MAX, kDefaultMappingCount);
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
    // The free space below the marked range (up to 2 MiB, small pages) would be handed out
    // first: one block, kept for good, takes it, so that the next allocations come from the
    // large pages. Only the block's first page is ever touched; where the allocator lays
    // its blocks out otherwise, the block merely sits in the heap.
    constexpr uintptr_t kChunkHeader = 16;
    if (stepStart < begin && begin - stepStart < kLargePage && begin - stepStart >= 4 * kChunkHeader)
        g_heapFiller = std::malloc(size_t(begin - stepStart + kChunkHeader / 2));
}

} // namespace platform
