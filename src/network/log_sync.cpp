#include "network/log_sync.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/store/edit_stamp.h"
#include "log/store/unique_id.h"
#include "network/protocol_messages.h"
#include "network/qso_wire.h"
#include "network/sequence_id.h"
#include "platform/hook_default.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <vector>

namespace {

constexpr int64_t kRelayWait = 180;          // s an 'E' announcement waits for the owner
constexpr int64_t kRequestWindow = 10;       // s of request history
constexpr int64_t kRequestCap = 500;         // QSOs asked within the window
constexpr int64_t kAskedPerRequest = 50;     // an answer carries at most this many
// QSOs answered within the request window: to one asker (what it may ask), and to every
// asker together.
constexpr int64_t kAnswerCapPerAsker = kRequestCap;
constexpr int64_t kAnswerCapTotal = 4 * kRequestCap;
constexpr size_t kRunListLimit = 49;         // characters of one announcement's run list
constexpr size_t kReceivedRunListLimit = 255;
// Requests sent within one announcement's handling or one LAN poll; the rest wait for the
// next polls, so that a scattered gap list (one request each) does not hold the UI thread.
constexpr size_t kRequestsPerPoll = 100;
// A gap in another station's numbers is asked for at once; a request not answered within
// this time is asked again, a few times, before the announcements take the gap over.
constexpr int64_t kGapRetryMs = 500;
constexpr int kGapTries = 8;
constexpr size_t kGapRequestsPerAsk = 10;
// QSOs asked of the holder at once: one answer's worth. What the answers bring must fit the
// asker's receive buffer while it stores them (ten answers at once overflowed it, and what
// the system dropped was asked again only after the request window): the next QSOs are
// asked as soon as these have come, so the request cap, not the buffer, sets the pace.
constexpr int64_t kGapAskedAtOnce = kAskedPerRequest;
// Holes whose tries all went unanswered (a station cut off the LAN for a few seconds) are
// asked again, with the same tries, when a later number of their station shows the LAN is
// back; this many times without the oldest hole filling. A number the holder does not
// have (a QSO taken out of its log, or a relay that lacks it) is answered with nothing:
// after these rounds its holes are left to the announcements for good, so that every
// later QSO does not ask for them again.
constexpr int kGapRearms = 2;
// After this station stores QSOs, its own log is announced from the first of them this
// long after the last one: a copy of the last QSO lost on the way shows no gap to anyone
// until a later QSO or the next cycle (15 s and more). As an announcement can be lost too,
// it goes out six times, closer together at first: at 5 % loss two lost in a row cost
// 2.5 s, at 20 % five lost in a row cost 8.5 s.
constexpr int64_t kOwnAnnounceDelaysMs[] = {300, 1200, 2500, 4000, 6000, 8500};
// The corrections told in one announcement: past this many characters the announcement
// ends at the next corrected QSO and the following one goes on from there.
constexpr size_t kEditListLimit = 120;
// Copies sent for one announcement that showed the announcer holding older ones.
constexpr int kEditsPushed = 50;

struct NeedRequest {
    std::string announcer, key;
    int first, last;
};

// What this station knows of another station's sequence beyond what it holds.
struct GapWatch {
    std::string holder;   // the station that last showed the numbers: it is asked
    // Every number up to this one is held, or was left to the announcements for good
    // after its rounds of requests.
    int64_t through = 0;
    int64_t settled = 0;   // ... or is held, or was given up until a later number comes
    int64_t known = 0;     // the highest number known to exist
    int64_t givenUpAt = 0; // `known` when the last holes were given up; 0: none waits
    int64_t nextAskMs = 0;
    int64_t askedUpTo = 0; // the last number the last request asked for
    int tries = 0;
    int rearms = 0;       // rounds asked again since the oldest hole last filled
};

constexpr auto kSyncWallSeconds = [] {
    return int64_t(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                       .count());
};
constexpr auto kSyncSteadyMs = [] {
    return int64_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
};

// The quick announcements of a key after QSOs of it were stored or corrected here.
struct QuickAnnouncement {
    int64_t firstChanged = 0;
    int64_t changedMs = 0;
    size_t stage = 0;
};

struct SyncState {
    bool enabled = false;
    std::vector<std::string> listA, listB;
    int posA = -1, posB = -1;
    int contA = 0, contB = 0;
    int interleave = 0;
    int idle = 0;
    std::map<std::string, std::map<std::string, int64_t>, std::less<>> announcers;
    std::deque<std::pair<int64_t, int64_t>> history;
    // QSOs sent to answer requests within the window: {time, asker, count}.
    struct Answer {
        int64_t time;
        std::string asker;
        int64_t count;
    };
    std::deque<Answer> answered;
    std::deque<NeedRequest> queued;
    std::map<std::string, GapWatch, std::less<>> gaps;
    // Per key, the numbers stored or corrected since its quick announcements last ran
    // their course.
    std::map<std::string, QuickAnnouncement, std::less<>> quick;
    // Seconds of the wall clock, and milliseconds of the monotonic clock for the gap requests
    // and the quick announcements; a test's clock drives both (SYNC_setClock).
    std::function<int64_t()> clock = kSyncWallSeconds;
    std::function<int64_t()> clockMs = kSyncSteadyMs;
};

SyncState& syncState()
{
    static SyncState s;
    return s;
}

int64_t syncNow() { return syncState().clock(); }

// Milliseconds for the gap requests and the quick announcements: the test clock's seconds
// when one is set, else the monotonic clock.
int64_t syncNowMs() { return syncState().clockMs(); }

// The requests of the last 10 s: drops the older entries, returns the QSOs still asked.
int64_t recentlyAsked(SyncState& s, int64_t now)
{
    while (!s.history.empty() && now - s.history.front().first > kRequestWindow)
        s.history.pop_front();
    int64_t total = 0;
    for (const auto& entry : s.history)
        total += entry.second;
    return total;
}

// Asks the holder for the numbers of the key lacking below the highest known one, when
// the last request was answered or has had its time; gives up after a few tries (a
// request the cap holds back is not one).
void askGaps(SyncState& s, const std::string& key, GapWatch& w, int64_t nowMs)
{
    const CSequenceSlots* local = SYNC_getSequence(key.c_str());
    const auto held = [&](int64_t n) { return local && local->At(n); };
    const int64_t before = w.through, settledBefore = std::max(w.settled, w.through);
    while (held(w.through + 1))
        ++w.through;
    if (w.through != before)
        w.rearms = 0;
    w.settled = std::max(w.settled, w.through);
    while (held(w.settled + 1))
        ++w.settled;
    if (w.settled != settledBefore)
        w.tries = 0;
    if (w.settled >= w.known)
        return;
    const bool answered = w.askedUpTo > 0 && w.settled >= w.askedUpTo;
    if (!answered && nowMs < w.nextAskMs)
        return;
    if (w.tries >= kGapTries) {
        w.givenUpAt = w.known;
        w.settled = w.known;
        w.tries = 0;
        return;
    }
    const int64_t t = syncNow();
    int64_t total = recentlyAsked(s, t), asked = 0;
    if (total >= kRequestCap) {
        w.nextAskMs = nowMs + kGapRetryMs;
        return;
    }
    size_t requests = 0;
    const auto more = [&] { return requests < kGapRequestsPerAsk && asked < kGapAskedAtOnce && total < kRequestCap; };
    auto request = [&](int64_t a, int64_t b) {
        for (; a <= b && more(); a += kAskedPerRequest) {
            const int64_t last = std::min({b, a + kAskedPerRequest - 1, a + kGapAskedAtOnce - asked - 1});
            NETWORK_sendNeedQso(w.holder.c_str(), key.c_str(), int(a), int(last));
            ++requests;
            asked += last - a + 1;
            total += last - a + 1;
            w.askedUpTo = last;
        }
    };
    // Each stretch of missing numbers up to the highest known one, skipped to, not walked.
    for (int64_t n = w.settled + 1; n <= w.known && more();) {
        const int64_t gap = local ? local->NextEmpty(n) : n;
        if (gap > w.known)
            break;
        const int64_t end = std::min(local ? local->NextHeld(gap) - 1 : w.known, w.known);
        request(gap, end);
        n = end + 1;
    }
    if (asked)
        s.history.emplace_back(t, asked);
    ++w.tries;
    w.nextAskMs = nowMs + kGapRetryMs;
}

void announceKey(const std::string& key, char kind, int& continuation)
{
    std::string text;
    const int next = SYNC_buildRunList(key.c_str(), std::max(continuation, 1), text);
    continuation = next;
    if (next < 0)
        return;
    // text: "start state runs"
    long long first = 0;
    int held = 0;
    char runs[kReceivedRunListLimit + 1] = "";
    if (std::sscanf(text.c_str(), "%lld %d %255s", &first, &held, runs) != 3)
        return;
    // The mark even without corrections: the stations that hear it know that none of the
    // QSOs covered was corrected here.
    std::string told = runs;
    if (told.find(SYNC_EDIT_LIST_MARK) == std::string::npos)
        told += SYNC_EDIT_LIST_MARK;
    NETWORK_sendIHave("", key.c_str(), kind, int(first), held, told.c_str());
}

} // namespace

int SYNC_answerBudget(const char* asker, int wanted)
{
    SyncState& s = syncState();
    const int64_t now = syncNow();
    while (!s.answered.empty() && now - s.answered.front().time > kRequestWindow)
        s.answered.pop_front();
    int64_t mine = 0, all = 0;
    for (const auto& a : s.answered) {
        all += a.count;
        if (a.asker == (asker ? asker : ""))
            mine += a.count;
    }
    const int64_t left = std::min(kAnswerCapPerAsker - mine, kAnswerCapTotal - all);
    return int(std::clamp<int64_t>(left, 0, std::max(wanted, 0)));
}

void SYNC_noteAnswered(const char* asker, int sent)
{
    if (sent > 0)
        syncState().answered.push_back({syncNow(), asker ? asker : "", sent});
}

void SYNC_walkRuns(const std::string& runList, int64_t firstNumber, bool firstHeld,
                   const std::function<bool(int64_t first, int64_t length, bool held)>& visit)
{
    int64_t start = firstNumber;
    bool held = firstHeld;
    for (size_t p = 0; p <= runList.size();) {
        const size_t dash = runList.find('-', p);
        const std::string token = runList.substr(p, dash == std::string::npos ? std::string::npos : dash - p);
        const int64_t length = std::clamp<int64_t>(std::atoll(token.c_str()), 0, QSO_MAX_UNIQUE_ID);
        if (!visit(start, length, held))
            return;
        start += length;
        held = !held;
        if (dash == std::string::npos)
            return;
        p = dash + 1;
    }
}

void SYNC_setClock(std::function<int64_t()> clock)
{
    SyncState& s = syncState();
    std::function<int64_t()> milliseconds;
    if (clock)
        milliseconds = [clock] { return clock() * 1000; };
    HOOK_install(s.clock, std::move(clock), kSyncWallSeconds);
    HOOK_install(s.clockMs, std::move(milliseconds), kSyncSteadyMs);
}

void SYNC_startLog()
{
    SyncState& s = syncState();
    int disabled = 1;
    QxSettings().GetSettingBool(SECTION_Options, KEY_Options_SynLogsDisabled, 1, disabled);
    s.enabled = !disabled;
    s.listA.clear();
    s.listB.clear();
    s.posA = s.posB = -1;
    s.contA = s.contB = 0;
    s.announcers.clear();
    s.history.clear();
    s.answered.clear();
    s.queued.clear();
    s.gaps.clear();
    s.quick.clear();
}

void SYNC_stopLog()
{
    SyncState& s = syncState();
    s.listA.clear();
    s.listB.clear();
    s.posA = s.posB = -1;
    s.announcers.clear();
    s.history.clear();
    s.answered.clear();
    s.queued.clear();
    s.gaps.clear();
    s.quick.clear();
}

void SYNC_sendQueuedRequests()
{
    SyncState& s = syncState();
    if (!s.enabled) {
        s.queued.clear(); // switched off since they were made
        return;
    }
    for (size_t n = 0; n < kRequestsPerPoll && !s.queued.empty(); ++n) {
        const NeedRequest r = std::move(s.queued.front());
        s.queued.pop_front();
        NETWORK_sendNeedQso(r.announcer.c_str(), r.key.c_str(), r.first, r.last);
    }
}

int SYNC_isEnabled() { return syncState().enabled ? 1 : 0; }

void SYNC_setEnabled(int on)
{
    SyncState& s = syncState();
    QxSettings().WriteSettingBool(SECTION_Options, KEY_Options_SynLogsDisabled, on ? 0 : 1);
    const bool was = s.enabled;
    s.enabled = on != 0;
    if (s.enabled && !was) {
        s.posA = s.posB = -1;
        s.contA = s.contB = 0;
    }
}

void SYNC_restartCycle()
{
    SyncState& s = syncState();
    s.posA = 0;
    s.contA = 0;
}

namespace {

// The runs of the slots from start (held or not as it is) up to end, stopping after the
// run that takes the text past the run-list limit; returns where the runs stopped.
int64_t appendRuns(const CSequenceSlots& qsos, int64_t start, int64_t end, std::string& text)
{
    bool held = qsos.At(start) != nullptr;
    text = std::to_string(start) + (held ? " 1 " : " 0 ");
    // Run by run: the end of each is looked up, not walked to.
    for (int64_t i = start;;) {
        const int64_t stop = std::min(held ? qsos.NextEmpty(i) : qsos.NextHeld(i), end);
        text += std::to_string(stop - i);
        if (stop >= end)
            return end;
        if (text.size() > kRunListLimit)
            return stop;
        text += '-';
        held = !held;
        i = stop;
    }
}

} // namespace

int SYNC_buildRunList(const char* key, int continuation, std::string& text)
{
    const CSequenceSlots* qsos = SYNC_getSequence(key);
    if (!qsos || qsos->Size() <= 1)
        return -1;
    bool any = false;
    for (const tagSYNC_KEY_INFO& info : SYNC_listKeys())
        if (info.key == key)
            any = info.count > 0;
    if (!any)
        return -1;
    const int64_t n = qsos->Size();
    const int64_t start = std::min<int64_t>(std::max(continuation, 1), n - 1);
    int64_t end = appendRuns(*qsos, start, n, text);
    // The corrections of the QSOs the runs cover; when they would make the announcement
    // long, it ends before the first one left out.
    std::string edits;
    for (int64_t k = qsos->NextHeld(start); k < end; k = qsos->NextHeld(k + 1)) {
        const tagQSO_v4& held = *qsos->Stored(k);
        if (QSO_editCount(held.dwEditStamp) == 0)
            continue;
        const std::string entry = QSOWIRE_toldStamp(k, held);
        if (!edits.empty() && edits.size() + 1 + entry.size() > kEditListLimit) {
            end = appendRuns(*qsos, start, k, text);
            break;
        }
        edits += (edits.empty() ? "" : ",") + entry;
    }
    if (!edits.empty())
        text += SYNC_EDIT_LIST_MARK + edits;
    return end >= n ? 0 : int(end);
}

void SYNC_onTimer()
{
    SyncState& s = syncState();
    if (!s.enabled)
        return;
    if (s.posB < 0) {
        s.listA.clear();
        s.listB.clear();
        const std::string& own = SYNC_getOwnKey();
        const std::string& ownStation = SYNC_getOwnStation();
        const std::vector<tagSYNC_KEY_INFO> keys = SYNC_listKeys();
        for (const tagSYNC_KEY_INFO& k : keys)
            if (k.key == own && !SYNC_isErrorShown() && k.maxNumber)
                s.listA.push_back(k.key);
        for (const tagSYNC_KEY_INFO& k : keys) {
            if (k.key == own || !k.maxNumber)
                continue;
            if (SYNC_stationOfKey(k.key) != ownStation)
                s.listB.push_back(k.key);
            else if (k.isLocal)
                s.listA.push_back(k.key);
            else
                s.listB.push_back(k.key);
        }
        if (s.listA.empty() && s.listB.empty())
            NETWORK_sendIHave("", own.c_str(), 'O', 0, 1, "0");
        s.posA = s.posB = 0;
        s.contA = s.contB = 0;
        s.interleave = 0;
        s.idle = 9;
        return;
    }
    if (s.posA >= 0 && size_t(s.posA) < s.listA.size()) {
        announceKey(s.listA[size_t(s.posA)], 'O', s.contA);
        if (s.contA < 1) {
            ++s.posA;
            s.contA = 0;
        }
        s.interleave = 0;
        return;
    }
    if (size_t(s.posB) < s.listB.size()) {
        announceKey(s.listB[size_t(s.posB)], 'E', s.contB);
        if (s.contB < 1) {
            ++s.posB;
            s.contB = 0;
        }
        if (s.interleave == 0)
            s.interleave = 9;
        if (--s.interleave == 0) {
            s.posA = 0;
            s.contA = 0;
        }
        return;
    }
    if (s.idle-- <= 1)
        s.posA = s.posB = -1;
}

int SYNC_noteAnnouncer(const char* announcer, const char* key)
{
    SyncState& s = syncState();
    if (!s.enabled)
        return 1;
    auto& map = s.announcers[key ? key : ""];
    const auto [it, fresh] = map.try_emplace(announcer ? announcer : "", syncNow());
    return syncNow() - it->second < kRelayWait ? 1 : 0;
}

void SYNC_forgetAnnouncers(const char* key)
{
    SyncState& s = syncState();
    if (!s.enabled)
        return;
    const auto it = s.announcers.find(key ? key : "");
    if (it != s.announcers.end())
        it->second.clear();
}

void SYNC_onAnnouncement(const char* announcer, const char* key, int64_t firstNumber, int firstHeld,
                         const char* runList)
{
    SyncState& s = syncState();
    const int64_t t = syncNow();
    int64_t total = recentlyAsked(s, t);
    int64_t asked = 0, highestHeld = 0;
    const CSequenceSlots* local = SYNC_getSequence(key);
    const int64_t size = local ? local->Size() : 0;
    auto request = [&](int64_t a, int64_t b) {
        s.queued.push_back(NeedRequest {announcer, key, int(a), int(b)});
        const int64_t n = std::min(b - a + 1, kAskedPerRequest);
        asked += n;
        total += n;
    };
    // A copy of at most 255 characters, as the field it is read into.
    const std::string runs(runList ? runList : "", strnlen(runList ? runList : "", kReceivedRunListLimit));
    SYNC_walkRuns(runs, std::max<int64_t>(firstNumber, 0), firstHeld != 0, [&](int64_t start, int64_t length, bool held) {
        if (total >= kRequestCap)
            return false;
        const int64_t last = start + length - 1;
        if (held && length > 0) {
            highestHeld = std::max(highestHeld, last);
            const int64_t from = std::max<int64_t>(start, 1);
            if (local && size - 1 >= from) {
                const int64_t end = std::min(last, size - 1);
                for (int64_t n = from; n <= end && total < kRequestCap;) {
                    const int64_t gap = local->NextEmpty(n);
                    if (gap > end)
                        break;
                    const int64_t stop = std::min(local->NextHeld(gap) - 1, end);
                    request(gap, stop);
                    n = stop + 1;
                }
                if (last > size - 1 && total < kRequestCap)
                    request(size, last);
            } else if (last >= from) {
                request(from, last);
            }
        }
        return total < kRequestCap;
    });
    if (asked)
        s.history.emplace_back(t, asked);
    // What the requests do not bring is asked again by the gap watch.
    if (highestHeld > 0) {
        GapWatch& w = s.gaps[key ? key : ""];
        w.holder = announcer ? announcer : "";
        w.known = std::max(w.known, highestHeld);
        if (asked)
            w.nextAskMs = syncNowMs() + kGapRetryMs;
    }
    SYNC_sendQueuedRequests();
}

void SYNC_onReceivedQso(const char* holder, const char* key, int64_t number)
{
    SyncState& s = syncState();
    if (!s.enabled || number < 1 || SYNC_stationOfKey(key ? key : "") == SYNC_getOwnStation())
        return;
    GapWatch& w = s.gaps[key ? key : ""];
    w.holder = holder ? holder : "";
    w.known = std::max(w.known, number);
    if (w.givenUpAt > 0 && number > w.givenUpAt) {
        if (w.rearms < kGapRearms) {
            ++w.rearms;
            w.settled = w.through;
            w.tries = 0;
            w.nextAskMs = 0;
        } else {
            w.through = std::max(w.through, w.givenUpAt);
            w.rearms = 0;
        }
        w.givenUpAt = 0;
    }
    askGaps(s, key ? key : "", w, syncNowMs());
}

namespace {

void noteQuick(const std::string& key, int64_t number)
{
    QuickAnnouncement& q = syncState().quick[key];
    if (q.firstChanged == 0 || number < q.firstChanged)
        q.firstChanged = number;
    q.changedMs = syncNowMs();
    q.stage = 0;
}

} // namespace

void SYNC_noteOwnQso(int64_t number) { noteQuick(SYNC_getOwnKey(), number); }

void SYNC_noteEditedQso(const char* key, int64_t number)
{
    if (number >= 1 && key && *key)
        noteQuick(key, number);
}

void SYNC_onEditList(const char* announcer, const char* key, int64_t firstNumber, int firstHeld, const char* runList,
                     const char* editList)
{
    SyncState& s = syncState();
    const CSequenceSlots* local = SYNC_getSequence(key ? key : "");
    if (!s.enabled || !local || !announcer)
        return;
    // The announcer's corrected copies, separated by ","; the others of the runs are uncorrected.
    std::map<int64_t, QSOWIRE_TOLD_STAMP> told;
    const std::string edits(editList ? editList : "", strnlen(editList ? editList : "", kReceivedRunListLimit));
    for (size_t p = 0; p < edits.size();) {
        const size_t comma = std::min(edits.find(',', p), edits.size());
        QSOWIRE_TOLD_STAMP entry;
        if (QSOWIRE_readToldStamp(edits.substr(p, comma - p), entry))
            told[entry.number] = entry;
        p = comma + 1;
    }
    const int64_t t = syncNow();
    int64_t total = recentlyAsked(s, t), asked = 0;
    // Copies pushed to the announcer are answers too: one announcement costs a host a frame.
    const int pushable = SYNC_answerBudget(announcer, kEditsPushed);
    int pushed = 0;
    int64_t askFrom = 0, askTo = -1;
    auto flushAsk = [&] {
        if (askTo < askFrom)
            return;
        for (int64_t a = askFrom; a <= askTo; a += kAskedPerRequest) {
            const int64_t b = std::min(askTo, a + kAskedPerRequest - 1);
            s.queued.push_back(NeedRequest {announcer, key, int(a), int(b)});
            asked += b - a + 1;
            total += b - a + 1;
        }
        askTo = askFrom - 1;
    };
    const std::string runs(runList ? runList : "", strnlen(runList ? runList : "", kReceivedRunListLimit));
    SYNC_walkRuns(runs, firstNumber, firstHeld != 0, [&](int64_t start, int64_t length, bool held) {
        if (total >= kRequestCap)
            return false;
        const int64_t last = std::min<int64_t>(start + length - 1, local->Size() - 1);
        // Only the numbers held on both sides can differ in their corrections.
        for (int64_t n = held ? local->NextHeld(std::max<int64_t>(start, 1)) : CSequenceSlots::NONE;
             n <= last && total < kRequestCap; n = local->NextHeld(n + 1)) {
            const tagQSO_v4& mine = *local->Stored(n);
            const auto it = told.find(n);
            const QSOWIRE_TOLD_STAMP theirs = it == told.end() ? QSOWIRE_TOLD_STAMP {} : it->second;
            const uint32_t count = QSO_editCount(mine.dwEditStamp);
            const int32_t later = QSO_editCountDistance(theirs.count, count);
            // Two copies of one count that differ: each side sends its own and asks for the
            // other's, and each keeps the one that ranks higher.
            const bool apart = later == 0 && count != 0 &&
                               (theirs.hashTold ? theirs.hash != QSO_editHash(mine)
                                                : theirs.check != QSO_editCheck(mine));
            if (later > 0 || apart) {
                if (n != askTo + 1 || askTo - askFrom + 1 >= kAskedPerRequest) {
                    flushAsk();
                    askFrom = n;
                }
                askTo = n;
            }
            if ((later < 0 || apart) && pushed < pushable) {
                NETWORK_sendQso(nullptr, mine, announcer);
                ++pushed;
            }
        }
        return total < kRequestCap;
    });
    flushAsk();
    SYNC_noteAnswered(announcer, pushed);
    if (asked)
        s.history.emplace_back(t, asked);
    SYNC_sendQueuedRequests();
}

void SYNC_onPoll()
{
    SYNC_sendQueuedRequests();
    SyncState& s = syncState();
    if (!s.enabled)
        return;
    const int64_t now = syncNowMs();
    for (auto& [key, w] : s.gaps)
        askGaps(s, key, w, now);
    const std::string& own = SYNC_getOwnKey();
    for (auto it = s.quick.begin(); it != s.quick.end();) {
        QuickAnnouncement& q = it->second;
        if (now < q.changedMs + kOwnAnnounceDelaysMs[q.stage]) {
            ++it;
            continue;
        }
        // Kinds as the cycle gives them: 'O' for this station's logs, 'E' for another's.
        const bool ownLog = it->first == own || (SYNC_stationOfKey(it->first) == SYNC_getOwnStation() &&
                                                  SYNC_findStationKey(it->first.c_str()));
        if (!(it->first == own && SYNC_isErrorShown())) {
            int continuation = int(q.firstChanged);
            announceKey(it->first, ownLog ? 'O' : 'E', continuation);
        }
        if (++q.stage == std::size(kOwnAnnounceDelaysMs))
            it = s.quick.erase(it);
        else
            ++it;
    }
}
