// The rate window's figures, computed afresh from the log on every paint: the rate lines in
// the four units, the instant-rate buckets with their continents, the time since the last
// QSO, the band-change counters and the last band-change times, and the QSO/multiplier
// ratios. Toolkit-free: the log, the rules' values and "now" come in through
// tagRATE_INPUT, so the same walk serves the window, its tests and its benchmark.
#pragma once
#include "log/store/qso_record.h"

#include <cstdint>
#include <functional>
#include <string>

constexpr int RATE_BUCKETS = 15;
constexpr int RATE_CONTINENT_SLOTS = 8;

enum : int { RATE_UNIT_QSO = 0, RATE_UNIT_QSO_POINTS = 1, RATE_UNIT_POINTS_PER_QSO = 2, RATE_UNIT_SCORE = 3 };

struct tagRATE_INPUT {
    // Records 0 .. count-1 are the log; `cursor` may equal count (the new-QSO entry element,
    // which is never counted: it is no QSO of the log until the disk has it). The accessor
    // answers null for an index it does not hold.
    std::function<const tagQSO_v4*(int)> qso;
    int count = 0;
    int cursor = 0;
    int64_t now = 0;                         // current UTC, seconds since 1970
    std::function<bool(const tagQSO_v4&)> isOwnCall;
    int filterBand = -1, filterMode = -1;    // -1: every band and mode count
    int unit = RATE_UNIT_QSO;
    int shiftMinutes = 15;                   // 5..30
    double multTotal = 1;                    // M of units 3 and the ratios
    // Band changes.
    int category = 0;                        // the log's entry category
    int qsyLimit = 0;                        // per hour; counters need it above 0
    bool qsyCounterFromHour = false;         // since the top of the hour, else the last 60 min
    bool runMultSplit = false;
    bool modeChangeAsQsy = false;
    bool bandAndModeTwice = false;
    // Last band-change times.
    bool lastChangeLines = false;
    bool lastChangeModes = false;            // mode changes count as changes
    int lastChangeMethod = 0;                // 0 same band, 1 since the previous band was quit
    bool so2r = false;                       // a second radio stream for categories 1 and 2
};

struct tagRATE_FIGURES {
    int64_t refTime = 0;       // N
    int64_t lastTime = 0;      // T
    int hourOfRef = 0;         // the UTC hour of N
    // Rate lines: values in the input's unit.
    double lastHour = 0, last10 = 0, last100 = 0;
    int sinceHour = 0;
    // Instant graph, bucket 0 the newest minute.
    int bucketCount[RATE_BUCKETS] = {};
    double bucketPoints[RATE_BUCKETS] = {};
    int bucketContinent[RATE_BUCKETS][RATE_CONTINENT_SLOTS] = {};
    double bucketValue[RATE_BUCKETS] = {};
    double maxValue = 0, minValue = 0;
    int maxBucket = 0, minBucket = 0;
    // Seconds from the newest timed QSO (filter applied) to now; -1 without one.
    int64_t sinceLastQso = -1;
    // Band changes per stream (index 0 stream 1).
    int counters = 0;
    int bandChanges[2] = {};
    // Last band-change times in seconds, -1 for none.
    int64_t lastChange[2] = {-1, -1};
};

// The number of band-change counters of a category and contest (0, 1 or 2).
int RATE_counterCount(int qsyLimit, int category, bool runMultSplit);
// Whether the run/mult split applies: a multi-single log in the mode category the rule set
// splits in (RULES_getRunMultSplitModeCategory; -1 none).
bool RATE_isRunMultSplit(int splitModeCategory, int modeCategory, int category);
// Whether the last band-change lines apply, and whether mode changes count there.
bool RATE_hasLastChangeLines(bool locatorContest, int category);
bool RATE_lastChangeCountsModes(int modeCategory);

void RATE_compute(const tagRATE_INPUT& in, tagRATE_FIGURES& out);
// Seconds from the newest timed QSO that counts (filter applied) to `in.now`, 0 when it lies
// ahead; -1 without one.
int64_t RATE_secondsSinceLastQso(const tagRATE_INPUT& in);

// A band-change count against the hourly limit: 0 plain, 1 warning (L - 1 or L), 2 error.
int RATE_bandChangeLevel(int count, int limit);
// Columns of a bar `width` wide painted for the time since the last QSO; the whole width,
// in the end colour, from the alarm on (full set then).
int RATE_offTimeColumns(int64_t elapsed, int alarm, int width, bool& full);

// "2 h 05 min", "5 min", "Over 100 h".
std::string CRateWnd_formatMinutes(int minutes);
// "1 h 02 min 05 sec", "1 min 05 sec", "5 sec", "Over 100 h".
std::string CRateWnd_formatSeconds(int64_t seconds);
// The value text of a rate line or of a bucket in a unit ("%d Q/h", "%.0f PtsQ/h", ...).
std::string RATE_formatRate(double value, int unit);
// The min/max line's texts in a unit.
std::string RATE_formatMinMax(double value, int unit, bool max);

// QSO/multiplier ratios from the contest's totals.
struct tagRATE_RATIOS {
    bool valid = false;        // Q > 0
    double a = 0, b = 0, r1 = 0, r2 = 0;
    bool hasRatios = false;    // S and A not 0
    int64_t timePerMult = -1;  // seconds; -1 without
};
tagRATE_RATIOS RATE_computeRatios(double qsos, double points, double mults, int64_t firstTime, int64_t lastTime);

// The window's options ([Rate]) that shape the figures.
struct tagRATE_OPTIONS {
    int bandModeDisplay = 0;   // 0 all, 1 current, 2 according to the QSO under the cursor
    int shiftTime = 15;
    int unit = RATE_UNIT_QSO;
    int lastChangeMethod = 0;
};
// The contest totals the ratios and unit 3 read: QSOs (dupes left out), QSO points (with
// the QTCs in WAE) and the multiplier total (1 without multiplier kinds).
struct tagRATE_TOTALS {
    double qsos = 0, points = 0, mults = 1;
    int64_t firstTime = 0, lastTime = 0;
};
tagRATE_TOTALS RATE_totalsFromLog();
// The input of the open log under its rules, as the window computes it at `now`.
tagRATE_INPUT RATE_inputFromLog(const tagRATE_OPTIONS& options, double multTotal, int64_t now);
