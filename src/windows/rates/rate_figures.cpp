/*
 * Works out rates, graph buckets, band-change figures and ratios from log records, and turns such
 * values into text. RATE_compute fixes two reference times from the cursor, then walks back from
 * there in separate passes for the rates and graph, the band-change counters and the last-change
 * times. The passes share the tests for timed and counted QSOs, but the band and mode filter
 * touches only the rates, the graph and the time since the last QSO. Records are taken in log
 * order, newest last. The formatting functions work on plain values and don't need the log.
 */
#include "windows/rates/rate_figures.h"

#include "foundation/string_table.h"
#include "foundation/text_utils.h"
#include "rules/rules_tables.h"

#include <cstdio>

namespace {

constexpr int64_t kFiguresHour = 3600;

// whole must agree with the conversion in format: true for %d, false for a floating one, as a
// mismatch is undefined behaviour in snprintf. The cast to int cuts the fraction, so 59.9 prints
// as 59.
std::string figuresFormat(const char* format, double value, bool whole)
{
    char text[64];
    if (whole)
        std::snprintf(text, sizeof text, format, int(value));
    else
        std::snprintf(text, sizeof text, format, value);
    return text;
}

// Also false for null, so callers can dereference the pointer once this has returned true.
bool figuresTimed(const tagQSO_v4* q) { return q && q->lgmtTime > 0; }

// A record of the log: index 0 .. count-1, never the entry element after them.
const tagQSO_v4* figuresLogged(const tagRATE_INPUT& in, int i)
{
    return in.qso && i >= 0 && i < in.count ? in.qso(i) : nullptr;
}

// Without an isOwnCall function every QSO counts.
bool figuresCounted(const tagRATE_INPUT& in, const tagQSO_v4& q) { return !(in.isOwnCall && in.isOwnCall(q)); }

bool figuresPasses(const tagRATE_INPUT& in, const tagQSO_v4& q)
{
    return (in.filterBand < 0 || q.nBandID == in.filterBand) && (in.filterMode < 0 || q.nModeID == in.filterMode);
}

// Which band-change stream (0 or 1) a QSO belongs to; -1 when it is left out.
int figuresCounterStream(const tagQSO_v4& q, const tagRATE_INPUT& in)
{
    const bool multStation = (q.byStationFlags & 2) != 0;
    if (in.runMultSplit)
        return multStation ? 1 : 0;
    // Without the split, QSOs with bit 2 drop out before the multi-two test, so one with both bits
    // set joins neither stream.
    if (multStation)
        return -1;
    if (in.category == QX_CATEGORY_MULTI_TWO)
        return (q.byStationFlags & 1) ? 1 : 0;
    return 0;
}

// Unlike the counters, this leaves no QSO out: multi-single puts bit 2 in the second stream
// whether or not the run/mult split is on.
int figuresLastChangeStream(const tagQSO_v4& q, const tagRATE_INPUT& in)
{
    switch (in.category) {
    case QX_CATEGORY_MULTI_SINGLE: return (q.byStationFlags & 2) ? 1 : 0;
    case QX_CATEGORY_MULTI_TWO: return (q.byStationFlags & 1) ? 1 : 0;
    default: return in.so2r && q.byRadio ? 1 : 0;
    }
}

} // namespace

int64_t RATE_secondsSinceLastQso(const tagRATE_INPUT& in)
{
    // Starts at the end of the log, not at the cursor, so moving the cursor doesn't change the
    // result.
    for (int i = in.count - 1; i >= 0; --i) {
        const tagQSO_v4* q = figuresLogged(in, i);
        if (figuresTimed(q) && figuresCounted(in, *q) && figuresPasses(in, *q)) {
            const int64_t e = in.now - q->lgmtTime;
            return e < 0 ? 0 : e;
        }
    }
    return -1;
}

int RATE_counterCount(int qsyLimit, int category, bool runMultSplit)
{
    // The range test relies on the numeric order of the category constants. A limit below 1 means
    // there is nothing to count against.
    if (qsyLimit < 1 || category < QX_CATEGORY_SINGLE_OP || category > QX_CATEGORY_MULTI_TWO)
        return 0;
    return (category == QX_CATEGORY_MULTI_TWO || runMultSplit) ? 2 : 1;
}

bool RATE_isRunMultSplit(int splitModeCategory, int modeCategory, int category)
{
    if (category != QX_CATEGORY_MULTI_SINGLE)
        return false;
    // The test for 0 or more keeps a -1 for "none" from matching a modeCategory of -1.
    return splitModeCategory >= 0 && modeCategory == splitModeCategory;
}

bool RATE_hasLastChangeLines(bool locatorContest, int category)
{
    return !locatorContest && category >= QX_CATEGORY_SINGLE_OP && category <= QX_CATEGORY_MULTI_TWO;
}

bool RATE_lastChangeCountsModes(int modeCategory)
{
    return modeCategory == QX_MODECATEGORY_MIXED || modeCategory == QX_MODECATEGORY_DIGITAL ||
           modeCategory == QX_MODECATEGORY_ALL;
}

void RATE_compute(const tagRATE_INPUT& in, tagRATE_FIGURES& out)
{
    // The walks below add to these fields with ++ and +=, so a reused struct has to be cleared
    // first.
    out = tagRATE_FIGURES {};
    // The clamp also keeps shift from being 0, which the bucket values divide by.
    const int shift = in.shiftMinutes < 5 ? 5 : in.shiftMinutes > 30 ? 30 : in.shiftMinutes;
    const int cursor = in.cursor < 0 ? 0 : in.cursor > in.count ? in.count : in.cursor;
    auto at = [&](int i) { return figuresLogged(in, i); };
    auto counted = [&](const tagQSO_v4& q) { return figuresCounted(in, q); };
    auto passes = [&](const tagQSO_v4& q) { return figuresPasses(in, q); };

    // The reference point: the QSO under the cursor, or now with the QSO before it.
    const tagQSO_v4* current = at(cursor);
    // With the cursor on the entry element, at() gives null and the other branch is taken. Cursor
    // 0 must be caught here because it has no QSO before it.
    if (figuresTimed(current) || cursor == 0) {
        out.refTime = figuresTimed(current) ? current->lgmtTime : in.now;
        out.lastTime = figuresTimed(current) ? current->lgmtTime : 0;
    } else {
        out.refTime = in.now;
        const tagQSO_v4* previous = at(cursor - 1);
        out.lastTime = previous ? previous->lgmtTime : 0;
    }
    const int64_t N = out.refTime, T = out.lastTime;
    // The double remainder keeps the result from 0 to 3599 even for a negative N. For N = 7325 the
    // remainder is 125, so hourTop is 7200 and hourOfRef is 2.
    const int64_t hourTop = N - ((N % kFiguresHour) + kFiguresHour) % kFiguresHour;
    out.hourOfRef = int(((N / kFiguresHour) % 24 + 24) % 24);
    // The last bucket reaches shift minutes further back than its own minute, so the graph needs
    // more than RATE_BUCKETS minutes of log. With a shift of 15 that is 30 minutes, or 1800
    // seconds.
    const int64_t graphSpan = int64_t(shift + RATE_BUCKETS) * 60;

    // One walk for the rate lines and the graph; the QSO under the cursor is counted once.
    int seen = 0;
    int lastHourCount = 0;
    double lastHourPts = 0, pts10 = 0, pts100 = 0;
    int64_t t11 = -1, t101 = -1;
    for (int i = cursor; i >= 0; --i) {
        const tagQSO_v4* q = at(i);
        if (!figuresTimed(q) || !counted(*q) || !passes(*q))
            continue;
        const int64_t t = q->lgmtTime;
        ++seen;
        if (seen <= 10)
            pts10 += q->nPoints;
        if (seen <= 100)
            pts100 += q->nPoints;
        // The span for ten QSOs runs back to the eleventh, whose points are not in pts10. With
        // fewer than eleven, t11 stays -1 and the rate reads 0; t101 works the same way for a
        // hundred.
        if (seen == 11)
            t11 = t;
        if (seen == 101)
            t101 = t;
        // Measured from T, not N, so with the cursor on the entry element this figure doesn't fall
        // as the clock runs on.
        if (T - t <= kFiguresHour) {
            ++lastHourCount;
            lastHourPts += q->nPoints;
        }
        if (t >= hourTop)
            ++out.sinceHour;
        const int64_t age = N - t;
        if (age >= 0 && age < graphSpan) {
            const int m = int(age / 60);
            // One QSO feeds several neighbouring buckets. With a shift of 15, one 20 minutes old
            // adds to buckets 5 to 14, and one 3 minutes old to buckets 0 to 3.
            for (int k = m - shift < 0 ? 0 : m - shift; k <= m && k < RATE_BUCKETS; ++k) {
                ++out.bucketCount[k];
                out.bucketPoints[k] += q->nPoints;
                // Continent values beyond the slots go to slot 0, which keeps the index inside the
                // array.
                const int c = q->byContinent < RATE_CONTINENT_SLOTS ? q->byContinent : 0;
                ++out.bucketContinent[k][c];
            }
        }
        // Older QSOs can change nothing more once every figure has its answer.
        if (seen > 101 && T - t > kFiguresHour && t < hourTop && age >= graphSpan)
            break;
    }

    // Rate lines. A log that is not in time order gives a zero or negative span: it reads as
    // the same second rather than dividing by it.
    auto perSpan = [&](int64_t tn, double pointsSum, int n, double sameRate) -> double {
        if (tn < 0)
            return 0;
        const int64_t span = T - tn;
        switch (in.unit) {
        // The division is done in integers and drops the fraction: 10 QSOs over 700 seconds give
        // 36000 / 700 = 51.
        case RATE_UNIT_QSO: return span <= 0 ? sameRate : double(int64_t(n) * kFiguresHour / span);
        case RATE_UNIT_POINTS_PER_QSO: return pointsSum / n;
        default: {
            // The fallback matches the QSO one, which is also the sum times 60: 600 for ten QSOs
            // and 6000 for a hundred.
            const double v = span <= 0 ? pointsSum * 60 : pointsSum * kFiguresHour / double(span);
            return in.unit == RATE_UNIT_SCORE ? v * in.multTotal : v;
        }
        }
    };
    // No span is needed here, as the sums already cover one hour.
    switch (in.unit) {
    case RATE_UNIT_QSO: out.lastHour = lastHourCount; break;
    case RATE_UNIT_POINTS_PER_QSO: out.lastHour = lastHourCount ? lastHourPts / lastHourCount : 0; break;
    case RATE_UNIT_SCORE: out.lastHour = lastHourPts * in.multTotal; break;
    default: out.lastHour = lastHourPts; break;
    }
    out.last10 = perSpan(t11, pts10, 10, 600);
    out.last100 = perSpan(t101, pts100, 100, 6000);

    // Bucket values and their extremes (k from 0: the newest bucket wins ties).
    for (int k = 0; k < RATE_BUCKETS; ++k) {
        double v = 0;
        switch (in.unit) {
        // Integer division again: 7 QSOs with a shift of 25 give 420 / 25 = 16. The point units
        // below keep their fraction.
        case RATE_UNIT_QSO: v = double(60 * out.bucketCount[k] / shift); break;
        case RATE_UNIT_QSO_POINTS: v = out.bucketPoints[k] * 60 / shift; break;
        case RATE_UNIT_POINTS_PER_QSO: v = out.bucketCount[k] ? out.bucketPoints[k] / out.bucketCount[k] : 0; break;
        default: v = in.multTotal * out.bucketPoints[k] * 60 / shift; break;
        }
        out.bucketValue[k] = v;
        // Bucket 0 sets both extremes. Starting from the cleared 0 instead, the minimum would stay
        // 0 even with every bucket above it.
        if (k == 0 || v > out.maxValue) {
            out.maxValue = v;
            out.maxBucket = k;
        }
        if (k == 0 || v < out.minValue) {
            out.minValue = v;
            out.minBucket = k;
        }
    }

    // Time since the newest timed QSO of the whole log.
    out.sinceLastQso = RATE_secondsSinceLastQso(in);

    // Band changes: every band and mode count, from the QSO under the cursor back.
    out.counters = RATE_counterCount(in.qsyLimit, in.category, in.runMultSplit);
    if (out.counters > 0) {
        const int64_t windowStart = in.qsyCounterFromHour ? hourTop : N - kFiguresHour;
        struct Stream {
            bool started = false, done = false;
            int band = 0, mode = 0;
        } streams[2];
        // The second stream is waited for only when there are two counters; otherwise its done
        // flag is never set and the walk would run to the start of the log.
        for (int i = cursor; i >= 0 && !(streams[0].done && (out.counters < 2 || streams[1].done)); --i) {
            const tagQSO_v4* q = at(i);
            if (!figuresTimed(q) || !counted(*q))
                continue;
            const int s = figuresCounterStream(*q, in);
            if (s < 0 || s >= out.counters || streams[s].done)
                continue;
            Stream& st = streams[s];
            // The walk goes back in time, so st holds the stream's next newer QSO and a change
            // shows up on the older of the two.
            if (st.started) {
                const bool bandDiffers = q->nBandID != st.band;
                const bool modeDiffers = in.modeChangeAsQsy && q->nModeID != st.mode;
                // A QSO that differs in both counts 2 only with bandAndModeTwice. modeDiffers
                // stays false unless mode changes count at all.
                if (bandDiffers || modeDiffers)
                    out.bandChanges[s] += (bandDiffers && modeDiffers && in.bandAndModeTwice) ? 2 : 1;
            }
            st.started = true;
            st.band = q->nBandID;
            st.mode = q->nModeID;
            // Tested after the comparison, so the first QSO before the window still takes part.
            // With a window from 10:00, one band at 09:58 and another at 10:03 make one change.
            if (q->lgmtTime < windowStart) {
                st.done = true;
                // Before the window a stream not met yet can count nothing more: its first
                // QSO would only set its reference.
                bool finished = true;
                // A stream that has started but isn't done still needs its QSO from before the
                // window, so the walk must go on for it.
                for (int k = 0; k < out.counters; ++k)
                    finished = finished && (streams[k].done || !streams[k].started);
                if (finished)
                    break;
            }
        }
    }

    // Last band changes.
    if (in.lastChangeLines) {
        const int streamsShown = 2;
        struct Stream {
            bool started = false, done = false;
            int band = 0, mode = 0;
            int64_t oldest = -1;
        } streams[2];
        // Single operators without SO2R have no second stream to look for.
        const bool twoStreams = in.category == QX_CATEGORY_MULTI_SINGLE || in.category == QX_CATEGORY_MULTI_TWO || in.so2r;
        // Marking the unused stream as done lets the loop end as soon as the first one has its
        // answer.
        streams[1].done = !twoStreams;
        for (int i = cursor; i >= 0 && !(streams[0].done && streams[1].done); --i) {
            const tagQSO_v4* q = at(i);
            if (!figuresTimed(q) || !counted(*q))
                continue;
            const int s = figuresLastChangeStream(*q, in);
            if (s >= streamsShown || streams[s].done)
                continue;
            Stream& st = streams[s];
            // The newest QSO of the stream fixes the band and mode; oldest then moves back through
            // the unbroken run that shares them.
            if (!st.started) {
                st.started = true;
                st.band = q->nBandID;
                st.mode = q->nModeID;
                st.oldest = q->lgmtTime;
                continue;
            }
            const bool other = q->nBandID != st.band || (in.lastChangeModes && q->nModeID != st.mode);
            if (other) {
                st.done = true;
                // Method 1 runs from N back to the last QSO on the previous band and stays -1 if
                // no change is found. Take N at 10:32, T at 10:30, the present band since 10:05
                // and the previous one left at 10:01: method 1 gives 31 minutes, the other 25.
                if (in.lastChangeMethod == 1)
                    out.lastChange[s] = N - q->lgmtTime;
                continue;
            }
            st.oldest = q->lgmtTime;
        }
        // This method needs no change to be found: a stream that never left its band reports the
        // time back to its first QSO in the walk.
        if (in.lastChangeMethod != 1)
            for (int s = 0; s < 2; ++s)
                if (streams[s].started)
                    out.lastChange[s] = T - streams[s].oldest;
    }
}

int RATE_bandChangeLevel(int count, int limit)
{
    // With a limit of 8, a count of 6 gives 0, 7 and 8 give 1, and 9 gives 2.
    if (count > limit)
        return 2;
    return count >= limit - 1 ? 1 : 0;
}

int RATE_offTimeColumns(int64_t elapsed, int alarm, int width, bool& full)
{
    // An alarm of 0 or less counts as reached, which also keeps it out of the division below.
    full = alarm <= 0 || elapsed >= alarm;
    if (full)
        return width;
    // Widened to 64 bits before multiplying so that the product doesn't overflow an int. With an
    // alarm of 600, width 200 and 150 elapsed, 50 columns are painted; an elapsed time of -1
    // paints none.
    return elapsed > 0 ? int(int64_t(width) * elapsed / alarm) : 0;
}

std::string CRateWnd_formatMinutes(int minutes)
{
    if (minutes <= 0)
        return "0 min";
    if (minutes > 99 * 60)
        return APP_string(58105, "Over 100 h");
    std::string text;
    char part[32];
    if (minutes >= 60) {
        std::snprintf(part, sizeof part, APP_string(57826, "%d h").c_str(), minutes / 60);
        text = std::string(part) + " ";
    }
    std::snprintf(part, sizeof part, APP_string(57827, "%02d min").c_str(), minutes % 60);
    text += part;
    // Only the start of the text loses its zero: "05 min" becomes "5 min", while "2 h 05 min"
    // keeps it.
    if (!text.empty() && text[0] == '0')
        text.erase(0, 1);
    return text;
}

std::string CRateWnd_formatSeconds(int64_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    if (seconds > 99 * kFiguresHour)
        return APP_string(58105, "Over 100 h");
    const int h = int(seconds / kFiguresHour), m = int(seconds / 60 % 60), s = int(seconds % 60);
    std::string text;
    char part[32];
    if (h > 0) {
        std::snprintf(part, sizeof part, APP_string(57826, "%d h").c_str(), h);
        text = std::string(part) + " ";
    }
    // Zero minutes are still written after hours, so with the default texts 3605 seconds read "1 h
    // 00 min 05 sec".
    if (m > 0 || h > 0) {
        std::snprintf(part, sizeof part, APP_string(57827, "%02d min").c_str(), m);
        text += std::string(part) + " ";
    }
    std::snprintf(part, sizeof part, APP_string(57828, "%02d sec").c_str(), s);
    text += part;
    if (!text.empty() && text[0] == '0')
        text.erase(0, 1);
    return text;
}

std::string RATE_formatRate(double value, int unit)
{
    std::string number;
    switch (unit) {
    case RATE_UNIT_QSO: number = figuresFormat("%d", value, true); break;
    case RATE_UNIT_POINTS_PER_QSO: number = figuresFormat("%.2f", value, false); break;
    default: number = figuresFormat("%.0f", value, false); break;
    }
    // Must run on the bare number, before the unit text is attached.
    TOOLS_groupThousands(number);
    switch (unit) {
    // substr cuts the conversion off the front, two characters for %d and four for %.0f or %.2f,
    // and leaves the unit with its space. A translated string therefore has to begin with a
    // conversion of that same length.
    case RATE_UNIT_QSO: return number + APP_string(57813, "%d Q/h").substr(2);
    case RATE_UNIT_QSO_POINTS: return number + APP_string(57819, "%.0f PtsQ/h").substr(4);
    case RATE_UNIT_POINTS_PER_QSO: return number + APP_string(57814, "%.2f Pts/Q").substr(4);
    default: return number + APP_string(57822, "%.0f Pts/h").substr(4);
    }
}

std::string RATE_formatMinMax(double value, int unit, bool max)
{
    // Rows follow the values of the RATE_UNIT constants and columns are min, then max; both tables
    // must keep the same order.
    static const unsigned ids[4][2] = {{57801, 57802}, {57817, 57818}, {57815, 57816}, {57820, 57821}};
    static const char* texts[4][2] = {{"Min: %s Q/h", "Max: %s Q/h"},
                                      {"Min: %s PtsQ/h", "Max: %s PtsQ/h"},
                                      {"Min: %s Pts/Q", "Max: %s Pts/Q"},
                                      {"Min: %s Pts/h", "Max: %s Pts/h"}};
    // Clamped because u indexes both tables.
    const int u = unit < 0 ? 0 : unit > 3 ? 3 : unit;
    std::string number = u == RATE_UNIT_POINTS_PER_QSO ? figuresFormat("%.2f", value, false) : figuresFormat("%d", value, true);
    TOOLS_groupThousands(number);
    char text[96];
    std::snprintf(text, sizeof text, APP_string(ids[u][max ? 1 : 0], texts[u][max ? 1 : 0]).c_str(), number.c_str());
    return text;
}

tagRATE_RATIOS RATE_computeRatios(double qsos, double points, double mults, int64_t firstTime, int64_t lastTime)
{
    tagRATE_RATIOS r;
    // The defaults go back unchanged: valid and hasRatios false, timePerMult -1.
    if (qsos <= 0)
        return r;
    r.valid = true;
    // Adding 0.5 before the cut rounds to the nearest whole number for values of 0 and up: 200
    // QSOs, 500 points and 30 multipliers give 75.
    r.a = double(int(mults * points / qsos + 0.5));
    if (firstTime > 0 && lastTime > 0 && mults > 0)
        r.timePerMult = int64_t((lastTime - firstTime) / mults);
    // a can be 0 through rounding alone: 3 QSOs with 1 point and 1 multiplier give 0.33, so the
    // ratios stay unset.
    if (points != 0 && r.a != 0) {
        r.hasRatios = true;
        r.r1 = (qsos + mults + 1) / (mults + 0.05);
        r.r2 = r.a / (points + 0.05);
        const float perQso = float(points) / float(qsos);
        // With 200 QSOs, 500 points and 30 multipliers, perQso is 2.5 and the sum is 77.5 + 500 +
        // 0.5, which gives 578.
        r.b = double(int((float(mults) + 1.0f) * perQso + float(qsos) * perQso + 0.5f));
    }
    return r;
}
