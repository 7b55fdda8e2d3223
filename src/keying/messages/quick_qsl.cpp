/*
 * Picks the short or the long end-of-QSO text of a mode class. With adaptive mode on and a call in
 * the entry, the rate class selects a threshold, and the time or QSO count since the reference is
 * compared with it. When the short text no longer serves, the long one is returned and that
 * reference moves on. QQSL_markLongSent moves both references, taking the count from a copy
 * instead of the log. QQSL_load has to run first, since the texts start out empty.
 */
#include "keying/messages/quick_qsl.h"

#include "foundation/band_utils.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "station/entry_state.h"
#include "platform/hook_default.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

struct QqslState {
    // Indexed by mode class, then 0 for the short and 1 for the long text; the tables of defaults
    // and settings keys must keep the same order.
    std::string messages[3][2];
    int ssbMethod = 1;
    int adaptive = 0;
    int rate[QQSL_THRESHOLDS] = {0, 60, 120, 180, 240, 300};
    int time[QQSL_THRESHOLDS] = {10, 20, 30, 40, 50, 60};
    int count[QQSL_THRESHOLDS] = {1, 2, 3, 4, 5, 6};
    int instantCount = 3;
    std::atomic<int64_t> refTime{0};
    std::atomic<int> refCount{0};
    std::atomic<int> countMirror{0};
    std::function<int64_t()> clock = TOOLS_utcClock; // a test may install its own
};

QqslState& qqsl()
{
    static QqslState state;
    return state;
}

const char* const kQqslDefaults[3][2] = {{"EE", "++TU-- $MYCALL"}, {"$F4", "$F3"}, {"TU", "TU $MYCALL"}};
const unsigned kQqslMessageKeys[3][2] = {
    {KEY_IntelligentQuickQsl_CwShortMessage, KEY_IntelligentQuickQsl_CwLongMessage},
    {KEY_IntelligentQuickQsl_SsbShortMessage, KEY_IntelligentQuickQsl_SsbLongMessage},
    {KEY_IntelligentQuickQsl_DigitalShortMessage, KEY_IntelligentQuickQsl_DigitalLongMessage}};

int64_t qqslNow()
{
    const QqslState& s = qqsl();
    return s.clock();
}

// Six numbers of a key; fewer than six take the whole fallback row, and each number out of
// [low, high] (compared unsigned, so negatives are out) takes the single fallback.
void qqslReadRow(unsigned key, const char* defaults, const int (&fallbackRow)[QQSL_THRESHOLDS], unsigned low,
                 unsigned high, int single, int (&out)[QQSL_THRESHOLDS])
{
    std::string text;
    QxSettings().GetSettingString(SECTION_IntelligentQuickQsl, key, defaults, text);
    int v[QQSL_THRESHOLDS];
    // Reading stops at the first item that is not a number, so "0 60 x" yields two and the whole
    // fallback row is taken.
    if (std::sscanf(text.c_str(), "%d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) < QQSL_THRESHOLDS) {
        std::memcpy(out, fallbackRow, sizeof out);
        return;
    }
    // For the time row (1 to 300, single fallback 120), a stored 0, 400 or -5 each becomes 120
    // while the other numbers stay.
    for (int i = 0; i < QQSL_THRESHOLDS; ++i)
        out[i] = unsigned(v[i]) >= low && unsigned(v[i]) <= high ? v[i] : single;
}

bool qqslEntryHasCall()
{
    const tagQSO_v4* q = LOG_getEntryQso(-1);
    return q && q->szLoggedCall[0] != 0;
}

} // namespace

void QQSL_load()
{
    QqslState& s = qqsl();
    for (int c = 0; c < 3; ++c)
        for (int l = 0; l < 2; ++l)
            QxSettings().GetSettingString(SECTION_IntelligentQuickQsl, kQqslMessageKeys[c][l], kQqslDefaults[c][l],
                                          s.messages[c][l]);
    QxSettings().GetSettingInt(SECTION_IntelligentQuickQsl, KEY_IntelligentQuickQsl_ActiveSsbSo1r, 1, s.ssbMethod);
    QxSettings().GetSettingBool(SECTION_IntelligentQuickQsl, KEY_IntelligentQuickQsl_AdaptativeMode, 0, s.adaptive);
    static const int kRates[QQSL_THRESHOLDS] = {0, 60, 120, 180, 240, 300};
    static const int kTimes[QQSL_THRESHOLDS] = {10, 20, 30, 40, 50, 60};
    static const int kCounts[QQSL_THRESHOLDS] = {1, 2, 3, 4, 5, 6};
    qqslReadRow(KEY_IntelligentQuickQsl_QslRate, "0 60 120 180 240 300", kRates, 0, 999, 60, s.rate);
    // The first rate is forced to 0, whatever was stored: class 0 is the result when no higher
    // threshold is exceeded.
    s.rate[0] = 0;
    qqslReadRow(KEY_IntelligentQuickQsl_QsltTime, "10 20 30 40 50 60", kTimes, 1, 300, 120, s.time);
    qqslReadRow(KEY_IntelligentQuickQsl_QslcCount, "1 2 3 4 5 6", kCounts, 1, 300, 5, s.count);
    int n = 3;
    QxSettings().GetSettingInt(SECTION_IntelligentQuickQsl, KEY_IntelligentQuickQsl_InstantRateQsoCount, 3, n);
    // Accepts 0 to 15; a negative number turns into a large unsigned one and so takes 3 too.
    s.instantCount = unsigned(n) <= 15u ? n : 3;
    s.refTime.store(0);
    s.refCount.store(0);
}

void QQSL_init() { QQSL_load(); }

int QQSL_isAdaptive() { return qqsl().adaptive; }

void QQSL_setAdaptive(int flag)
{
    qqsl().adaptive = flag ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_IntelligentQuickQsl, KEY_IntelligentQuickQsl_AdaptativeMode, qqsl().adaptive);
}

// Walks back through the log for the latest QSOs with the entry's band, mode and station name, and
// turns the time they span into QSOs per hour. Class 0 is also the answer with adaptive mode off
// or without an entry.
int QQSL_getRateClass()
{
    const QqslState& s = qqsl();
    if (!s.adaptive)
        return 0;
    const tagQSO_v4* ref = LOG_getKeyboardEntryQso();
    if (!ref)
        return 0;
    // An entry that has no time yet is measured up to the present.
    const int64_t refTime = ref->lgmtTime ? ref->lgmtTime : qqslNow();
    // At least one match is looked for; with a count of 0 the loop would never run and the rate
    // would stay 0.
    const int wanted = s.instantCount > 0 ? s.instantCount : 1;
    int matches = 0;
    int64_t oldest = 0;
    // QSOs that do not match are passed over without ending the search, so it may run back to the
    // start of the log.
    for (int i = LOG_getCurrentQsoIndex() - 1; i >= 0 && matches < wanted; --i) {
        const tagQSO_v4* q = LOG_getQso(i);
        if (!q || q->nBandID != ref->nBandID || q->nModeID != ref->nModeID ||
            std::strncmp(q->szStationName, ref->szStationName, sizeof q->szStationName) != 0)
            continue;
        ++matches;
        oldest = q->lgmtTime;
    }
    // The entry counts as one more QSO: three matches, the oldest 180 seconds back, give 4 * 3600
    // / 180 = 80 an hour. Without a match or any elapsed time the rate stays 0, which also keeps
    // the division from having a zero divisor.
    unsigned rate = 0;
    if (matches > 0 && refTime > oldest)
        rate = unsigned(int64_t(matches + 1) * 3600 / (refTime - oldest));
    int result = 0;
    unsigned bound = 0;
    // A threshold must be exceeded, not just reached: with 60 here, a rate of 60 stays in class 0
    // and 61 enters class 1.
    if (s.rate[1] != 0 && rate > unsigned(s.rate[1])) {
        result = 1;
        bound = unsigned(s.rate[1]);
    }
    // A threshold counts only if it is above the last one passed, so zeros and numbers out of
    // order are skipped: with 100 then 80 and a rate of 90, class 2 is chosen, but at 150 class 1
    // stays.
    for (int k = 2; k < QQSL_THRESHOLDS; ++k)
        if (unsigned(s.rate[k]) > bound && rate > unsigned(s.rate[k])) {
            result = k;
            bound = unsigned(s.rate[k]);
        }
    return result;
}

// The choice shared by time and count: the long text without a callsign in the entry or
// with the feature off; otherwise `shortNow` (given the rate class) says whether the short
// text still serves, and when it does not the reference moves.
static std::string qqslChoose(int modeClass, bool (*shortNow)(QqslState& s, int rateClass))
{
    QqslState& s = qqsl();
    if (modeClass < 0 || modeClass > 2)
        return {};
    // Done before the early return below, so the copied count is fresh even when the long text is
    // chosen without a comparison.
    QQSL_noteQsoCount();
    if (!qqslEntryHasCall() || !s.adaptive)
        return s.messages[modeClass][1];
    // The choice has a side effect: taking the long text here moves the reference, so asking again
    // at once can give the short one.
    return s.messages[modeClass][shortNow(s, QQSL_getRateClass()) ? 0 : 1];
}

std::string QQSL_chooseByTime(int modeClass)
{
    return qqslChoose(modeClass, [](QqslState& s, int rateClass) {
        const int64_t now = qqslNow();
        // With the reference at 1000 and a threshold of 20, the short text serves up to and
        // including 1020; at 1021 the long one is taken and 1021 becomes the reference.
        if (s.refTime.load() + s.time[rateClass] >= now)
            return true;
        s.refTime.store(now);
        return false;
    });
}

std::string QQSL_chooseByCount(int modeClass)
{
    return qqslChoose(modeClass, [](QqslState& s, int rateClass) {
        const int count = LOG_getQsoCount();
        // With the reference at 10 and a threshold of 3, counts 11 and 12 keep the short text and
        // 13 brings the long one. A count below the reference gives a negative difference and
        // keeps the short text.
        if (count - s.refCount.load() < s.count[rateClass])
            return true;
        s.refCount.store(count);
        return false;
    });
}

std::string QQSL_getSsbPlusMessage()
{
    const int method = qqsl().ssbMethod;
    if (method == 1)
        return QQSL_chooseByTime(QQSL_CLASS_SSB);
    if (method == 2)
        return QQSL_chooseByCount(QQSL_CLASS_SSB);
    // Other methods use the F3 message and leave the reference alone.
    return "$F3";
}

void QQSL_markLongSent()
{
    QqslState& s = qqsl();
    s.refTime.store(qqslNow());
    // Both references move together, so the wait starts afresh whichever method is in use.
    s.refCount.store(s.countMirror.load());
}

void QQSL_noteQsoCount() { qqsl().countMirror.store(LOG_getQsoCount()); }

int QQSL_getThreshold(int index, int kind)
{
    const QqslState& s = qqsl();
    if (index < 0 || index >= QQSL_THRESHOLDS)
        return 0;
    // A kind other than rate or time is answered from the count row.
    return kind == QQSL_KIND_RATE ? s.rate[index] : kind == QQSL_KIND_TIME ? s.time[index] : s.count[index];
}

int QQSL_getInstantRateQsoCount() { return qqsl().instantCount; }

std::string QQSL_getDefaultMessage(int modeClass, int isLong)
{
    return modeClass >= 0 && modeClass <= 2 ? kQqslDefaults[modeClass][isLong ? 1 : 0] : "";
}

std::string QQSL_getMessage(int modeClass, int isLong)
{
    return modeClass >= 0 && modeClass <= 2 ? qqsl().messages[modeClass][isLong ? 1 : 0] : "";
}

int QQSL_getSsbMethod() { return qqsl().ssbMethod; }
int64_t QQSL_getReferenceTime() { return qqsl().refTime.load(); }
int QQSL_getReferenceCount() { return qqsl().refCount.load(); }

unsigned QQSL_getMessageKey(int modeClass, int isLong)
{
    return modeClass >= 0 && modeClass <= 2 ? kQqslMessageKeys[modeClass][isLong ? 1 : 0] : 0;
}

void QQSL_setClock(std::function<int64_t()> clock) { HOOK_install(qqsl().clock, std::move(clock), TOOLS_utcClock); }
