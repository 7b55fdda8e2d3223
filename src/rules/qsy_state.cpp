/*
 * Tracks, for the run and the multiplier station, the band (and mode) each works now and when that
 * stay began. Both stations share one grid of cells, and a pair of markers for each says which
 * cell is its own. A stored QSO that moves a station empties its old cell and starts a new one,
 * while the rebuild recovers the same picture by reading the log backwards.
 */
#include "rules/qsy_state.h"

#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "rules/rules_access.h"

namespace {

struct Cell {
    int64_t tStart = 0;
    uint8_t bFlags = 0;
};

Cell g_cells[QX_BAND_COUNT][QX_MODE_COUNT];
int g_runBand = -1, g_runMode = -1, g_multBand = -1, g_multMode = -1;

bool inRange(int band, int mode) { return band >= 0 && band < QX_BAND_COUNT && mode >= 0 && mode < QX_MODE_COUNT; }

void emptyCell(int band, int mode)
{
    if (inRange(band, mode))
        g_cells[band][mode] = Cell {};
}

void store(int band, int mode, int64_t time, int flags)
{
    // The flags are cut to their low eight bits, and a band or mode outside the grid is ignored.
    if (inRange(band, mode))
        g_cells[band][mode] = Cell {time, uint8_t(flags)};
}

} // namespace

void RULES_clearQsyState()
{
    for (auto& row : g_cells)
        for (auto& c : row)
            c = Cell {};
    g_runBand = g_runMode = g_multBand = g_multMode = -1;
}

void RULES_registerQsyChange(int64_t time, int stationFlags, int band, int mode)
{
    if (RULES_getQsyRuleSeconds() <= 0 || !inRange(band, mode))
        return;
    const bool mult = (stationFlags & QSY_MULT_STATION) != 0;
    // References, so that the assignments below move the marker of the station that logged the QSO
    // and leave the other's alone.
    int& lastBand = mult ? g_multBand : g_runBand;
    int& lastMode = mult ? g_multMode : g_runMode;
    if (RULES_isQsyRulePerMode()) {
        // A QSO in the same place must not touch the cell, or its time would be the latest QSO's
        // and not the start of the stay.
        if (band == lastBand && mode == lastMode)
            return;
        if (lastBand != -1 && lastMode != -1)
            emptyCell(lastBand, lastMode);
        lastBand = band;
        lastMode = mode;
    } else {
        if (band == lastBand)
            return;
        if (lastBand != -1)
            emptyCell(lastBand, 0);
        lastBand = band;
        // A rule kept per band files everything in mode column 0, the column the rebuild uses too.
        mode = 0;
    }
    store(band, mode, time, stationFlags);
}

void RULES_rebuildQsyState()
{
    if (RULES_getQsyRuleSeconds() <= 0)
        return;
    for (auto& row : g_cells)
        for (auto& c : row)
            c = Cell {};
    const bool perMode = RULES_isQsyRulePerMode() != 0;
    int band[2] = {-1, -1}, mode[2] = {-1, -1};
    bool finished[2] = {false, false};
    for (int i = LOG_getQsoCount() - 1; i >= 0 && !(finished[0] && finished[1]); --i) {
        const tagQSO_v4* q = LOG_getQso(i);
        if (!q || RULES_isOwnCall(q) || !RULES_isContestBand(q->nBandID) ||
            (perMode && !RULES_isContestMode(q->nModeID)))
            continue;
        // Slot 0 is the run station, slot 1 the multiplier station.
        const int s = (q->byStationFlags & QSY_MULT_STATION) ? 1 : 0;
        const int other = 1 - s;
        if (finished[s])
            continue;
        const int qMode = perMode ? q->nModeID : 0;
        const bool unknown = perMode ? (band[s] == -1 && mode[s] == -1) : band[s] == -1;
        const bool apart = perMode ? (q->nBandID != band[other] && q->nModeID != mode[other]) : q->nBandID != band[other];
        const bool same = perMode ? (q->nBandID == band[s] && q->nModeID == mode[s]) : q->nBandID == band[s];
        if (unknown && apart) {
            band[s] = q->nBandID;
            mode[s] = qMode;
            store(q->nBandID, qMode, q->lgmtTime, q->byStationFlags);
        } else if (!unknown && same) {
            // Going backwards, each older QSO of the stay overwrites the time. With QSOs at 100 on
            // band 3 and at 200 and 300 on band 5, the cell of band 5 gets 300, then 200, and the
            // QSO at 100 ends the stay.
            store(q->nBandID, qMode, q->lgmtTime, q->byStationFlags);
        } else {
            finished[s] = true;
        }
    }
    g_runBand = band[0];
    g_multBand = band[1];
    if (perMode) {
        g_runMode = mode[0];
        g_multMode = mode[1];
    }
}

void RULES_getQsyCell(int band, int mode, int64_t* time, char* flags)
{
    Cell c = inRange(band, mode) ? g_cells[band][mode] : Cell {};
    if (time)
        *time = c.tStart;
    if (flags)
        *flags = char(c.bFlags);
}

void RULES_getQsyMarkers(int* runBand, int* runMode, int* multBand, int* multMode)
{
    if (runBand) *runBand = g_runBand;
    if (runMode) *runMode = g_runMode;
    if (multBand) *multBand = g_multBand;
    if (multMode) *multMode = g_multMode;
}
