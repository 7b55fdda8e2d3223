#include "log/store/qso_pool.h"

#include <algorithm>
#include <system_error>
#include <type_traits>
#include <sys/mman.h>

namespace {
// From this size on a block is mapped directly: a whole log read into it would otherwise
// take one page fault for every 4 KiB (the allocator hands large blocks out as fresh,
// untouched mappings), which costs more than reading the file.
constexpr size_t kMappedBlockBytes = size_t(4) << 20;
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kSmallPage = 4096;
// A mapped block is used without constructing its records.
static_assert(std::is_trivially_default_constructible_v<tagQSO_v4> && std::is_trivially_destructible_v<tagQSO_v4>);

// The previous log's block serves when the log is about its size or larger, not to keep a
// big block resident for a small log.
bool spareServes(size_t spareBytes, size_t mapped) { return spareBytes >= mapped && spareBytes / 2 <= mapped; }
} // namespace

CQsoPool::~CQsoPool()
{
    TakePrepared();
    Clear();
    FreeBlock(m_spare);
}

size_t CQsoPool::MappedBytesFor(size_t records)
{
    const size_t bytes = records * sizeof(tagQSO_v4);
    return bytes < kMappedBlockBytes ? 0 : (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

CQsoPool::Block CQsoPool::MapBlock(size_t mapped)
{
    Block block;
    void* memory = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return block;
    // Large pages where the system gives them (only a hint: without it the block works the
    // same), and every page written once here rather than faulted in one by one as the file
    // is read into it. Written, not populated with madvise: that holds the process's mapping
    // lock throughout, and the opening thread, making threads meanwhile, would wait for it.
#ifdef MADV_HUGEPAGE
    ::madvise(memory, mapped, MADV_HUGEPAGE);
#endif
    volatile char* bytes = static_cast<char*>(memory);
    for (size_t at = 0; at < mapped; at += kSmallPage)
        bytes[at] = 0;
    block.records = static_cast<tagQSO_v4*>(memory);
    block.mappedBytes = mapped;
    block.size = mapped / sizeof(tagQSO_v4);
    return block;
}

CQsoPool::Block CQsoPool::NewBlock(size_t records)
{
    TakePrepared();
    if (const size_t mapped = MappedBytesFor(records)) {
        if (m_spare.records && spareServes(m_spare.mappedBytes, mapped)) {
            Block block = m_spare;
            m_spare = Block {};
            return block;
        }
        FreeBlock(m_spare);
        m_spare = Block {};
        Block block = MapBlock(mapped);
        if (block.records)
            return block;
    }
    Block block;
    block.size = records;
    block.records = new tagQSO_v4[records];
    return block;
}

void CQsoPool::Prepare(size_t records)
{
    TakePrepared();
    const size_t mapped = MappedBytesFor(records);
    if (!mapped || (m_spare.records && spareServes(m_spare.mappedBytes, mapped)))
        return;
    try {
        m_preparing = std::thread([this, mapped] { m_prepared = MapBlock(mapped); });
    } catch (const std::system_error&) {
        // No thread to be had: the block is made when the log is read, as without this.
    }
}

void CQsoPool::TakePrepared()
{
    if (!m_preparing.joinable())
        return;
    m_preparing.join();
    if (!m_prepared.records)
        return;
    FreeBlock(m_spare);
    m_spare = m_prepared;
    m_prepared = Block {};
}

void CQsoPool::FreeBlock(Block& block)
{
    if (block.mappedBytes)
        ::munmap(block.records, block.mappedBytes);
    else
        delete[] block.records;
    block.records = nullptr;
    block.mappedBytes = 0;
}

tagQSO_v4* CQsoPool::Reserve(size_t n)
{
    if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < n) {
        m_blocks.push_back(NewBlock(std::max(n, kBlockRecords)));
    }
    Block& last = m_blocks.back();
    return last.records + last.used;
}

void CQsoPool::Commit(size_t n) { m_blocks.back().used += n; }

tagQSO_v4* CQsoPool::Allocate()
{
    tagQSO_v4* qso;
    if (!m_free.empty()) {
        qso = m_free.back();
        m_free.pop_back();
    } else {
        qso = Reserve(1);
        Commit(1);
    }
    *qso = tagQSO_v4 {};
    return qso;
}

void CQsoPool::Release(tagQSO_v4* qso)
{
    if (qso)
        m_free.push_back(qso);
}

void CQsoPool::Clear()
{
    m_free.clear();
    for (Block& block : m_blocks) {
        if (block.mappedBytes && block.mappedBytes > m_spare.mappedBytes) {
            FreeBlock(m_spare);
            m_spare = block;
            m_spare.used = 0;
        } else {
            FreeBlock(block);
        }
    }
    m_blocks.clear();
}
