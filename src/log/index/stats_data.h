// Hourly counters of the contest: 360 rows (15 days of 24 hours), each holding a total,
// a total per contest mode, per contest band and per band and mode, so that the rate and
// statistics windows read their numbers without scanning the log. Owners (the dupe and
// worked indexes, the points and distance tallies) decide what a count means.
#pragma once
#include <cstdint>
#include <vector>

class CStatsData {
public:
    static constexpr int ROWS = 360;

    explicit CStatsData(int days);
    virtual ~CStatsData() = default;

    // Last usable row = days x 24 - 1, at most 359.
    void SetDays(int days);
    // Adds n at row hour + 24 x day to the four cells of the band and mode; a row outside
    // the usable rows or a band or mode outside the contest changes nothing.
    void Add(int hour, int day, int band, int mode, int n);
    void Remove(int hour, int day, int band, int mode, int n);
    // One row; band -1 means all bands and mode -1 all modes. 0 outside.
    int Get(int row, int band, int mode) const;
    // Rows 0 to row summed; 0 when row is outside the usable rows.
    int GetCumulative(int row, int band, int mode) const;
    void Reset();
    int GetLastRow() const { return m_lastRow; }

private:
    // Cell of (band, mode) with -1 for all; -1 when either is not the contest's.
    int Cell(int band, int mode) const;
    void Change(int hour, int day, int band, int mode, uint32_t delta);

    std::vector<std::vector<uint32_t>> m_rows;
    int m_stride;
    int m_bands;
    int m_lastRow = 0;
};
