#include "log/index/stats_data.h"

#include "rules/rules_access.h"

#include <algorithm>
#include <cstdint>

CStatsData::CStatsData(int days)
    : m_stride(RULES_getModeCount() + 1), m_bands(RULES_getBandCount())
{
    m_rows.assign(ROWS, std::vector<uint32_t>(size_t(m_stride) * size_t(m_bands + 1), 0));
    SetDays(days);
}

// 2 days give 47; 0 days give -1, raised to 0, so row 0 stays usable. Rows beyond the last keep
// their counts but are neither read nor changed.
void CStatsData::SetDays(int days) { m_lastRow = std::clamp(days * 24 - 1, 0, ROWS - 1); }

int CStatsData::Cell(int band, int mode) const
{
    const tagRULES_POSITIONS& p = RULES_getPositions();
    int cell = 0;
    if (band != -1) {
        const int position = p.BandPosition(band);
        if (position < 0 || position >= m_bands)
            return -1;
        // With 2 modes the stride is 3: band position 1 and mode position 0 give cell 2 x 3 + 1 =
        // 7.
        cell = (position + 1) * m_stride;
    }
    if (mode != -1) {
        const int position = p.ModePosition(mode);
        if (position < 0 || position >= m_stride - 1)
            return -1;
        cell += position + 1;
    }
    return cell;
}

void CStatsData::Change(int hour, int day, int band, int mode, uint32_t delta)
{
    // A QSO's time far from the log's start gives a day count whose hours exceed an int.
    const int64_t row = hour + 24 * int64_t(day);
    if (row < 0 || row > m_lastRow)
        return;
    // Each count looks its band and mode up once, in the rules' position table.
    const tagRULES_POSITIONS& p = RULES_getPositions();
    const int bandPosition = p.BandPosition(band), modePosition = p.ModePosition(mode);
    if (bandPosition < 0 || bandPosition >= m_bands || modePosition < 0 || modePosition >= m_stride - 1)
        return;
    const size_t bandCell = size_t(bandPosition + 1) * size_t(m_stride), modeCell = size_t(modePosition + 1);
    uint32_t* cells = m_rows[size_t(row)].data();
    cells[0] += delta;
    cells[modeCell] += delta;
    cells[bandCell] += delta;
    cells[bandCell + modeCell] += delta;
}

void CStatsData::Add(int hour, int day, int band, int mode, int n) { Change(hour, day, band, mode, uint32_t(n)); }

void CStatsData::Remove(int hour, int day, int band, int mode, int n)
{
    // Unsigned wraparound turns adding 0 - n into subtracting n: a cell of 5 with n = 2 ends at 3.
    Change(hour, day, band, mode, uint32_t(0) - uint32_t(n));
}

int CStatsData::Get(int row, int band, int mode) const
{
    if (row < 0 || row > m_lastRow)
        return 0;
    const int cell = Cell(band, mode);
    return cell < 0 ? 0 : int(m_rows[size_t(row)][size_t(cell)]);
}

int CStatsData::GetCumulative(int row, int band, int mode) const
{
    if (row < 0 || row > m_lastRow)
        return 0;
    const int cell = Cell(band, mode);
    if (cell < 0)
        return 0;
    uint32_t sum = 0;
    for (int r = 0; r <= row; ++r)
        sum += m_rows[size_t(r)][size_t(cell)];
    return int(sum);
}

void CStatsData::Reset()
{
    for (auto& cells : m_rows)
        std::fill(cells.begin(), cells.end(), 0u);
}
