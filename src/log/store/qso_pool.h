// Storage of the open log's QSO records. Records live in large blocks, so loading a log
// costs one allocation per block instead of one per record and the file can be read
// straight into place; a record keeps its address until it is released or the pool is
// cleared.
#pragma once
#include "log/store/qso_record.h"

#include <cstddef>
#include <thread>
#include <vector>

class CQsoPool {
public:
    CQsoPool() = default;
    ~CQsoPool();
    CQsoPool(const CQsoPool&) = delete;
    CQsoPool& operator=(const CQsoPool&) = delete;

    // Room for n records side by side at the end of the storage, not yet in use and not
    // initialised; Commit(k) then takes the first k of them.
    tagQSO_v4* Reserve(size_t n);
    void Commit(size_t n);
    // One zeroed record.
    tagQSO_v4* Allocate();
    // Gives a record back for reuse.
    void Release(tagQSO_v4* qso);
    // Frees every record. The storage of a whole log stays for the next one, whose
    // pages are then in place already.
    void Clear();
    // Starts making the storage of a whole log of n records on a thread of its own, for
    // the next Reserve of that size: mapping and zeroing the memory of a large log costs
    // about as much as reading it, and the opening has other work meanwhile.
    void Prepare(size_t n);

private:
    static constexpr size_t kBlockRecords = 4096;
    struct Block {
        tagQSO_v4* records = nullptr;
        size_t size = 0, used = 0;
        size_t mappedBytes = 0; // a block of a whole log is mapped on its own, 0 otherwise
    };
    Block NewBlock(size_t records);
    // The mapping of a whole log's block; records null when the system has no room.
    static Block MapBlock(size_t mappedBytes);
    static size_t MappedBytesFor(size_t records);
    static void FreeBlock(Block& block);
    // Waits for a Prepare under way; its block becomes the spare.
    void TakePrepared();
    std::vector<Block> m_blocks;
    std::vector<tagQSO_v4*> m_free;
    Block m_spare; // a whole log's mapped block kept by Clear, not in use
    std::thread m_preparing;
    Block m_prepared; // written by m_preparing only, until it is joined
};
