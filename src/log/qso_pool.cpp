/*
 * Hands out QSO records from heap blocks and reuses released ones first; growing adds a block and
 * moves no record, so pointers stay valid until Clear.
 */
#include "log/qso_pool.h"

#include <algorithm>

tagQSO_v4* CQsoPool::Reserve(size_t n)
{
    if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < n) {
        Block block;
        block.size = std::max(n, kBlockRecords);
        block.records.reset(new tagQSO_v4[block.size]);
        m_blocks.push_back(std::move(block));
    }
    Block& last = m_blocks.back();
    return last.records.get() + last.used;
}

// Follows a Reserve of at least n, with no other Reserve or Allocate between them.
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
    // The free list points into the blocks, so both go together.
    m_free.clear();
    m_blocks.clear();
}
