/*
 * Keeps two tallies of the same shape, one for points and one for distances, each with a table by
 * band and mode and hourly statistics. Changes arrive as differences, so a total is right only if
 * each QSO is taken out with the value it was put in with. The init functions must run before
 * counting starts, and after the rule set is chosen, because the statistics are sized by its
 * contest days.
 */
#include "rules/points_tally.h"

#include "log/index/qso_hour.h"
#include "log/store/qso_record.h"
#include "rules/rules_access.h"
#include "log/index/stats_data.h"

#include <memory>

namespace {

struct Tally {
    int cells[QX_BAND_COUNT][QX_MODE_COUNT] = {};
    std::unique_ptr<CStatsData> stats;

    void clear()
    {
        for (auto& row : cells)
            for (int& c : row)
                c = 0;
        stats = std::make_unique<CStatsData>(RULES_getContestDays());
    }
    // Adds delta to the QSO's cell and hour; false when its band or mode is outside.
    void add(const tagQSO_v4* q, int delta)
    {
        if (!inTables(q->nBandID, q->nModeID))
            return;
        cells[q->nBandID][q->nModeID] += delta;
        // After a free the table still counts while the hourly part is skipped, until the next
        // init.
        if (stats)
            stats->Add(INDEX_getQsoHour(q), INDEX_getQsoDay(q), q->nBandID, q->nModeID, delta);
    }
    int band(int b) const
    {
        if (b < 0 || b >= QX_BAND_COUNT)
            return 0;
        int sum = 0;
        for (int c : cells[b])
            sum += c;
        return sum;
    }
    int cell(int b, int m) const { return inTables(b, m) ? cells[b][m] : 0; }
    static bool inTables(int b, int m) { return b >= 0 && b < QX_BAND_COUNT && m >= 0 && m < QX_MODE_COUNT; }
};

Tally g_points;
Tally g_distance;
int g_claimedScore = 0;

} // namespace

void POINTS_init()
{
    g_points.clear();
    g_claimedScore = 0;
}

// Only the statistics are released; the band and mode cells keep their values until POINTS_init.
void POINTS_free() { g_points.stats.reset(); }

int POINTS_getQsoPoints(const tagQSO_v4* qso) { return RULES_getQsoPoints(qso); }

void POINTS_updateQso(tagQSO_v4* qso, int points)
{
    if (!qso)
        return;
    // The difference must be taken before nPoints is overwritten: going from 3 to 5 points adds 2.
    g_points.add(qso, points - qso->nPoints);
    qso->nPoints = points;
}

int POINTS_getBandTotal(int band) { return g_points.band(band); }
int POINTS_getCell(int band, int mode) { return g_points.cell(band, mode); }
int POINTS_getStatsA(int row, int band, int mode)
{
    return g_points.stats ? g_points.stats->GetCumulative(row, band, mode) : 0;
}
int POINTS_getStatsB(int row, int band, int mode) { return g_points.stats ? g_points.stats->Get(row, band, mode) : 0; }
void POINTS_setExtra(int score) { g_claimedScore = score; }
int POINTS_getExtra() { return g_claimedScore; }

void DISTANCE_init() { g_distance.clear(); }
void DISTANCE_free() { g_distance.stats.reset(); }

void DISTANCE_addQso(const tagQSO_v4* qso)
{
    if (qso)
        g_distance.add(qso, qso->nDistance);
}

void DISTANCE_removeQso(const tagQSO_v4* qso)
{
    if (qso)
        g_distance.add(qso, -qso->nDistance);
}

int DISTANCE_getBandTotal(int band) { return g_distance.band(band); }
int DISTANCE_getCell(int band, int mode) { return g_distance.cell(band, mode); }
// Adding 0.5 before the cut rounds positive values: 100 km is 62.14 miles and gives 62.
int DISTANCE_kmToMiles(int km) { return int(km * 0.621371192237334 + 0.5); }
int DISTANCE_getStatsKm(int row, int band, int mode)
{
    return g_distance.stats ? g_distance.stats->GetCumulative(row, band, mode) : 0;
}
// The sum is converted, not the single rows: three rows of 1 km would each round to 1 mile, but 3
// km gives 2.
int DISTANCE_getStatsMiles(int row, int band, int mode) { return DISTANCE_kmToMiles(DISTANCE_getStatsKm(row, band, mode)); }
int DISTANCE_getRowKm(int row, int band, int mode) { return g_distance.stats ? g_distance.stats->Get(row, band, mode) : 0; }
int DISTANCE_getRowMiles(int row, int band, int mode) { return DISTANCE_kmToMiles(DISTANCE_getRowKm(row, band, mode)); }
