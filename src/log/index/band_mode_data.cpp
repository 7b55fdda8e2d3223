/*
 * Keeps a row of small counters for each call, one per contest band and mode pair. Mark and Unmark
 * step a QSO's cell, and CountMarked reads the row back. A row is made at the call's first Mark
 * and stays once its QSOs are unmarked.
 */
#include "log/index/band_mode_data.h"

#include "foundation/fixed_field.h"
#include "foundation/text_utils.h"
#include "log/index/check_log_data.h"
#include "log/store/qso_record.h"
#include "rules/rules_access.h"
#include "rules/rules_access.h"

#include <cstring>

namespace {
std::string callKey(const char* callsign)
{
    char call[32] = {}, key[32] = {};
    TOOLS_copyField(call, callsign);
    TOOLS_removeCallsignSuffix(key, call);
    return key;
}
} // namespace

CBandModeData::CBandModeData()
    : m_calls(CCheckLogData::HASH_BUCKETS), m_bands(RULES_getBandCount()), m_modes(RULES_getModeCount()),
      m_cells(m_bands * m_modes)
{
}

int CBandModeData::GetCell(int band, int mode) const
{
    const int b = RULES_findBandPosition(band), m = RULES_findModePosition(mode);
    // Positions come from the rules' current lists but rows keep their size from construction, so
    // the upper bounds stop an index past the row.
    if (b < 0 || m < 0 || b >= m_bands || m >= m_modes)
        return -1;
    // With 2 modes, band position 3 and mode position 1 give cell 7.
    return b * m_modes + m;
}

void CBandModeData::Mark(const tagQSO_v4* q)
{
    const int cell = q ? GetCell(q->nBandID, q->nModeID) : -1;
    if (!q || !q->szLoggedCall[0] || cell < 0)
        return;
    auto& cells = m_calls[callKey(q->szLoggedCall)];
    if (cells.empty())
        cells.assign(size_t(m_cells), 0);
    ++cells[size_t(cell)];
}

void CBandModeData::Unmark(const tagQSO_v4* q)
{
    const int cell = q ? GetCell(q->nBandID, q->nModeID) : -1;
    if (!q || !q->szLoggedCall[0] || cell < 0)
        return;
    // Looked up without inserting: an empty row would be indexed out of range here and in
    // CountMarked.
    auto it = m_calls.find(callKey(q->szLoggedCall));
    if (it == m_calls.end())
        return;
    int8_t& c = it->second[size_t(cell)];
    c = c >= 0 ? int8_t(c - 1) : int8_t(0);
}

int CBandModeData::CountMarked(const char* call, int band, int mode) const
{
    if (!call || !*call)
        return 0;
    auto it = m_calls.find(callKey(call));
    if (it == m_calls.end())
        return 0;
    const int b = band == -1 ? -1 : RULES_findBandPosition(band);
    const int m = mode == -1 ? -1 : RULES_findModePosition(mode);
    // An unknown band or mode must leave here, since its position of -1 would read as "every"
    // below.
    if ((band != -1 && (b < 0 || b >= m_bands)) || (mode != -1 && (m < 0 || m >= m_modes)))
        return 0;
    int count = 0;
    for (int bp = 0; bp < m_bands; ++bp)
        for (int mp = 0; mp < m_modes; ++mp)
            if ((b < 0 || bp == b) && (m < 0 || mp == m) && it->second[size_t(bp * m_modes + mp)] > 0)
                ++count;
    return count;
}
