#include "platform/memory_pages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string_view>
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

// The heap's address range from the process's map; false when it has none.
bool heapRange(uintptr_t& begin, uintptr_t& end)
{
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps)
        return false;
    char line[512];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, maps)) {
        unsigned long long from = 0, to = 0;
        char name[64] = {};
        if (std::sscanf(line, "%llx-%llx %*s %*s %*s %*s %63s", &from, &to, name) == 3 && std::string_view(name) == "[heap]") {
            begin = uintptr_t(from);
            end = uintptr_t(to);
            found = true;
        }
    }
    std::fclose(maps);
    return found;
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
    // compiler may not drop the pair as a block nobody uses).
    void* volatile step = std::malloc(size_t(kHeapStep) / 4);
    std::free(step);
    uintptr_t begin = 0, end = 0;
    if (!heapRange(begin, end))
        return;
    // Only whole aligned large pages can be large; the pages already touched stay small.
    begin = (begin + kLargePage - 1) & ~(kLargePage - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace platform
