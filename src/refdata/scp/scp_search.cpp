/*
 * Answers two kinds of lookup over the log's calls, the contest files and the master files. A
 * check-partial search runs to its end inside SCP_startSearch, on the caller's thread, and leaves
 * its list there. An N+1 search is handed over instead: SCP_requestNp1 stores the text and wakes
 * searchThread, whose runSearch goes through log, contest and master and posts a refresh as
 * results come, for the window to fetch by index. requestLock guards the request, resultLock the
 * N+1 list and limitLock its size limit; limitLock is taken last, inside either of the others.
 */
#include "refdata/scp/scp_search.h"

#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_accessors.h"
#include "platform/hook_default.h"
#include "platform/post_queue.h"
#include "refdata/exchange_db.h"
#include "refdata/scp/scp_state.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

using scp::state;

namespace {

// Typed text is cut to these lengths before it is compared with the previous text, so typing
// beyond them starts no new search.
constexpr size_t kMaxCall = 13;
constexpr size_t kMaxRequest = 15;

void postRefresh()
{
    platform::postMessage(platform::WM_APP, QX_WND_NP1, 0);
}

int clampMinChars(int value)
{
    return std::clamp(value, 2, 3);
}

// A missing setting counts as 3 and others are forced into 2 to 3: a stored 7 gives 3, a stored 1
// gives 2.
int readMinChars(unsigned key)
{
    std::string text;
    QxSettings().GetSettingString(SECTION_CheckPartial, key, "3", text);
    return clampMinChars(SETTINGS_parseInt(text.c_str()));
}

// SCP_requestNp1 may replace the call at any moment; with a copy, the searches need not hold
// requestLock while they scan a buffer.
std::string excludedCopy()
{
    scp::State& s = state();
    std::lock_guard<std::mutex> lock(s.requestLock);
    return s.excludedCall;
}

bool searchOutdated()
{
    const scp::State& s = state();
    return s.newRequest || s.stop;
}

// One N+1 search of the request text; false when it was left for a newer request.
bool runSearch(const std::string& text)
{
    scp::State& s = state();
    {
        // Emptied before the first stage, so the window does not see matches of the previous text
        // mixed with those of this one.
        std::lock_guard<std::mutex> lock(s.resultLock);
        s.np1List.clear();
    }
    // Too short to search: the empty list is the answer, and true counts the request as done.
    if (text.size() < 2) {
        postRefresh();
        return true;
    }
    // From three characters on, the first entry is the typed call itself or "[UNIQUE]"; two
    // characters get matches only.
    if (text.size() >= 3) {
        SCP_addResult(text.c_str());
        if (searchOutdated())
            return false;
    }
    SCP_np1SearchLog(text.c_str());
    postRefresh();
    if (searchOutdated())
        return false;
    // A full list is a finished search, not an abandoned one, so the remaining stores are skipped
    // and the result is still true.
    if (s.limitHit)
        return true;
    if (!s.np1LogOnly) {
        SCP_np1SearchContest(text.c_str());
        postRefresh();
        if (searchOutdated())
            return false;
        if (s.limitHit)
            return true;
        SCP_np1SearchMaster(text.c_str());
        postRefresh();
    }
    return true;
}

} // namespace

namespace scp {

// resultLock is released before requestLock is taken, so the two are not nested. The stop flag has
// to be cleared before the thread starts, or its loop would end at once.
void resetSearchState()
{
    State& s = state();
    {
        std::lock_guard<std::mutex> lock(s.resultLock);
        s.np1List.clear();
    }
    std::lock_guard<std::mutex> lock(s.requestLock);
    s.requestText.clear();
    s.excludedCall.clear();
    s.newRequest = false;
    s.skipOwnEntry = false;
    s.limitHit = false;
    s.stop = false;
    // Equal counters mean that nothing is outstanding, which SCP_isNp1Settled relies on.
    s.requestsSearched = s.requestsAccepted.load();
}

void readSearchSettings()
{
    State& s = state();
    int flag = 0;
    QxSettings().GetSettingBool(SECTION_NP1, KEY_NP1_LogOnlyChecked, 0, flag);
    s.np1LogOnly = flag;
    QxSettings().GetSettingBool(SECTION_NP1, KEY_NP1_LimitSearches, 0, flag);
    s.np1LimitSearches = flag;

    // Unlike the N+1 flags above, these values go through the setters, which write them back: a
    // minimum that had to be clamped is thereby corrected in the settings too.
    QxSettings().GetSettingBool(SECTION_CheckPartial, KEY_CheckPartial_LogOnlyChecked, 0, flag);
    SCP_setLogOnly(flag);
    SCP_setMinChars(readMinChars(KEY_CheckPartial_MinChars));
    SCP_setMinCharsInLogOnly(readMinChars(KEY_CheckPartial_MinCharsInLogOnly));
    QxSettings().GetSettingBool(SECTION_CheckPartial, KEY_CheckPartial_LimitSearches, 0, flag);
    SCP_setLimitSearches(flag);
}

void searchThread()
{
    // Typing must never wait for this thread, yet it must not starve either: it takes the
    // result lock the window reads under and must end promptly when the log closes. A
    // lower time-sharing priority gives way to the UI without the idle class's starvation
    // (an idle or nice-19 thread can wait hundreds of milliseconds on a busy machine).
    setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 5);

    State& s = state();
    std::unique_lock<std::mutex> lock(s.requestLock);
    while (!s.stop) {
        if (!s.windowActive || !s.newRequest) {
            // Every change of these flags is made under the lock and notified: the thread
            // sleeps until then, with no wake-up of its own.
            s.requestSignal.wait(lock, [&] { return s.stop || (s.windowActive && s.newRequest); });
            continue;
        }
        // Cleared before the lock is released, so a request that arrives during the search sets it
        // again and is picked up on the next turn.
        s.newRequest = false;
        s.limitHit = false;
        const std::string text = s.requestText;
        // Taken together with the text. If request 6 arrives while 5 is being searched, finishing
        // records 5, and the search does not count as settled until 6 is done.
        const unsigned seq = s.requestsAccepted;
        // The search must run unlocked: runSearch takes requestLock itself through excludedCopy,
        // and std::mutex cannot be locked twice by one thread.
        lock.unlock();
        const bool finished = runSearch(text);
        lock.lock();
        if (finished)
            s.requestsSearched = seq;
    }
    s.windowActive = false;
}

} // namespace scp

// ---- Check partial ----------------------------------------------------------------

void SCP_startSearch(const char* text, int capacity, int force)
{
    scp::State& s = state();
    if (!s.open)
        return;
    // A forced search ignores the text argument and repeats the stored text, which is how a
    // changed setting or store reaches the list without new typing.
    if (!force) {
        std::string typed = text ? text : "";
        if (typed.size() > kMaxCall)
            typed.resize(kMaxCall);
        if (typed == s.partialText)
            return;
        s.partialText = typed;
    }
    DTB_setPartialMatches(0);
    s.partialList.clear();
    const int minimum = s.logOnly ? s.minCharsInLogOnly : s.minChars;
    if (int(s.partialText.size()) < minimum)
        return;
    // Holds the first place for the heading that is written once the searches have told whether an
    // exact match exists.
    s.partialList.push_back("-"); // sorts before every call character
    const int limit = s.limitSearches ? capacity : -1;
    const std::string excluded = excludedCopy();
    const char* partial = s.partialText.c_str();
    int exact = 0;
    {
        const std::unique_lock<std::mutex> lock = scp::lockLogBuffer();
        if (s.logBuffer)
            exact |= s.logBuffer->PartialSearch(partial, &s.partialList, limit, excluded.c_str());
    }
    if (!s.logOnly) {
        for (scp::FileSet* set : {&s.contest, &s.master}) {
            std::lock_guard<std::mutex> lock(set->lock);
            if (set->current)
                exact |= set->current->PartialSearch(partial, &s.partialList, limit, "");
        }
    }
    // Written by index and only after the last search: "[" sorts after the capital letters, so the
    // heading would break the order that further sorted insertions depend on.
    if (!s.partialList.empty())
        s.partialList[0] = exact ? s.partialText : "[UNIQUE]";
}

int SCP_getPartialResultCount()
{
    return int(state().partialList.size());
}

int SCP_getPartialResult(int i, std::string& out)
{
    // This list has no lock, so it must be read on the thread that calls SCP_startSearch.
    const CSortedStringArray& list = state().partialList;
    if (i < 0 || size_t(i) >= list.size())
        return 0;
    out = list[size_t(i)];
    return 1;
}

int SCP_isLogOnly() { return state().logOnly; }
void SCP_setLogOnly(int on)
{
    state().logOnly = on ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_CheckPartial, KEY_CheckPartial_LogOnlyChecked, state().logOnly);
}
int SCP_getMinChars() { return state().minChars; }
void SCP_setMinChars(int count)
{
    state().minChars = count;
    QxSettings().WriteSettingInt(SECTION_CheckPartial, KEY_CheckPartial_MinChars, count);
}
int SCP_getMinCharsInLogOnly() { return state().minCharsInLogOnly; }
void SCP_setMinCharsInLogOnly(int count)
{
    state().minCharsInLogOnly = count;
    QxSettings().WriteSettingInt(SECTION_CheckPartial, KEY_CheckPartial_MinCharsInLogOnly, count);
}
int SCP_getLimitSearches() { return state().limitSearches; }
void SCP_setLimitSearches(int on)
{
    state().limitSearches = on ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_CheckPartial, KEY_CheckPartial_LimitSearches, state().limitSearches);
}

// ---- N+1 --------------------------------------------------------------------------

void SCP_requestNp1(const char* text, int force, int skipOwnEntry)
{
    scp::State& s = state();
    if (!s.open)
        return;
    {
        std::lock_guard<std::mutex> lock(s.requestLock);
        if (!force) {
            std::string typed = text ? text : "";
            if (typed.size() > kMaxRequest)
                typed.resize(kMaxRequest);
            if (typed == s.requestText)
                return;
            // Stored even while the window is inactive, so that a forced request made once it is
            // active searches the latest text.
            s.requestText = typed;
        }
        if (!s.windowActive)
            return;
        {
            // The capacity is asked for here, on the requesting thread, so the search thread only
            // reads a number.
            std::lock_guard<std::mutex> limit(s.limitLock);
            s.np1Limit = SCP_getNp1Capacity();
        }
        s.skipOwnEntry = skipOwnEntry != 0;
        if (skipOwnEntry) {
            // A copy: the search thread must not read the entry line's QSO.
            const tagQSO_v4* saved = LOG_getSavedEntry();
            // The bounded length copes with a call that fills its field without a terminating
            // zero.
            s.excludedCall = saved ? std::string(saved->szLoggedCall, strnlen(saved->szLoggedCall, sizeof saved->szLoggedCall)) : "";
        }
        // A flag, not a queue: three requests made before the thread wakes lead to one search, of
        // the last text, which settles all three.
        s.newRequest = true;
        ++s.requestsAccepted;
    }
    s.requestSignal.notify_all();
}

// Activating wakes the thread for a request still pending. Deactivating does not break off a
// running search; it keeps the next one from starting.
void SCP_setNp1WindowActive(int active)
{
    scp::State& s = state();
    {
        std::lock_guard<std::mutex> lock(s.requestLock);
        s.windowActive = active != 0;
    }
    s.requestSignal.notify_all();
}

int SCP_isNp1WindowActive() { return state().windowActive ? 1 : 0; }

int SCP_getNp1ResultCount()
{
    scp::State& s = state();
    std::lock_guard<std::mutex> lock(s.resultLock);
    return int(s.np1List.size());
}

int SCP_getNp1Result(int i, std::string& out)
{
    scp::State& s = state();
    std::lock_guard<std::mutex> lock(s.resultLock);
    // The search thread may have cleared the list since the count was read, so the index is
    // checked again under the same lock as the copy.
    if (i < 0 || size_t(i) >= s.np1List.size())
        return 0;
    out = s.np1List[size_t(i)];
    return 1;
}

int SCP_isNp1LogOnly() { return state().np1LogOnly; }
void SCP_setNp1LogOnly(int on)
{
    state().np1LogOnly = on ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_NP1, KEY_NP1_LogOnlyChecked, on ? 1 : 0);
}
int SCP_getNp1LimitSearches() { return state().np1LimitSearches; }
void SCP_setNp1LimitSearches(int on)
{
    state().np1LimitSearches = on ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_NP1, KEY_NP1_LimitSearches, on ? 1 : 0);
}

void SCP_clearNp1Results()
{
    scp::State& s = state();
    std::lock_guard<std::mutex> lock(s.resultLock);
    s.np1List.clear();
}

void SCP_addResult(const char* call)
{
    scp::State& s = state();
    // The lookups take the stores' own locks and are finished before resultLock is taken. With
    // log-only on, a call found just in a file is still "[UNIQUE]".
    const bool unknown = !SCP_isInLog(call) && (s.np1LogOnly || (!SCP_isInAdditionalFile(call) && !SCP_isInMasterFile(call)));
    std::lock_guard<std::mutex> lock(s.resultLock);
    s.np1List.push_back(unknown ? "[UNIQUE]" : call);
}

void SCP_np1SearchLog(const char* call)
{
    scp::State& s = state();
    const std::string excluded = excludedCopy();
    // Matches are collected under the store's lock and merged after its release, so a reader of
    // the results does not wait for a scan.
    std::vector<std::string> candidates;
    {
        const std::unique_lock<std::mutex> lock = scp::lockLogBuffer();
        if (s.logBuffer)
            s.logBuffer->Np1Search(call, &candidates, excluded.c_str());
    }
    SCP_mergeNp1Results(candidates);
}

namespace {
void np1SearchSet(scp::FileSet& set, const char* call)
{
    std::vector<std::string> candidates;
    {
        std::lock_guard<std::mutex> lock(set.lock);
        if (set.current)
            set.current->Np1Search(call, &candidates, "");
    }
    SCP_mergeNp1Results(candidates);
}

int containsIn(scp::FileSet& set, const char* call)
{
    std::lock_guard<std::mutex> lock(set.lock);
    return set.current && set.current->Contains(call, 0) ? 1 : 0;
}
} // namespace

void SCP_np1SearchContest(const char* call) { np1SearchSet(state().contest, call); }
void SCP_np1SearchMaster(const char* call) { np1SearchSet(state().master, call); }

void SCP_mergeNp1Results(const std::vector<std::string>& candidates)
{
    if (candidates.empty())
        return;
    scp::State& s = state();
    std::lock_guard<std::mutex> results(s.resultLock);
    for (const std::string& candidate : candidates) {
        // Compared without regard to case, so a call found in the log and again in the master file
        // is listed once, as the log spells it.
        const bool present = std::any_of(s.np1List.begin(), s.np1List.end(), [&](const std::string& e) {
            return strcasecmp(e.c_str(), candidate.c_str()) == 0;
        });
        if (present)
            continue;
        std::lock_guard<std::mutex> limit(s.limitLock);
        // With a limit of 5 and five entries listed, a sixth match replaces the fifth by "[...]":
        // the list stays at 5 and limitHit ends the search.
        if (s.np1LimitSearches && int(s.np1List.size()) + 1 > s.np1Limit) {
            if (!s.np1List.empty())
                s.np1List.pop_back();
            s.np1List.push_back("[...]");
            s.limitHit = true;
            return;
        }
        s.np1List.push_back(candidate);
    }
}

int SCP_isInLog(const char* call)
{
    scp::State& s = state();
    const std::unique_lock<std::mutex> lock = scp::lockLogBuffer();
    return s.logBuffer && s.logBuffer->Contains(call, s.skipOwnEntry ? 1 : 0) ? 1 : 0;
}

int SCP_isInAdditionalFile(const char* call) { return containsIn(state().contest, call); }
int SCP_isInMasterFile(const char* call) { return containsIn(state().master, call); }

// SCP_requestNp1 calls the provider while holding requestLock and limitLock, so it must not call
// back into functions that take them, such as SCP_isNp1Settled.
void SCP_setNp1CapacityProvider(std::function<int()> provider)
{
    HOOK_install(state().np1Capacity, std::move(provider), scp::State::kNoNp1Window);
}

int SCP_getNp1Capacity() { return state().np1Capacity(); }

int SCP_isNp1Settled()
{
    scp::State& s = state();
    std::lock_guard<std::mutex> lock(s.requestLock);
    // Both tests are needed: newRequest is already clear while a search is running, and the
    // counters match only after it has finished.
    return !s.newRequest && s.requestsSearched == s.requestsAccepted ? 1 : 0;
}
