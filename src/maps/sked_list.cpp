#include "maps/sked_list.h"

#include "foundation/band_utils.h"
#include "foundation/file_utils.h"
#include "foundation/fixed_field.h"
#include "foundation/frame_messages.h"
#include "platform/hook_default.h"
#include "foundation/last_error.h"
#include "foundation/text_utils.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "platform/atomic_file.h"
#include "platform/post_queue.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "station/lan_outbox.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Without a window a due sked raises no alert.
constexpr auto kNoAlert = [](const tagSKED&) {};

constexpr int kFileVersion = 100;
constexpr int kMaxLine = 255;

struct SkedList {
    // Owned copies; the pointers stay valid while the list is sorted, so a window may
    // remember a sked between paints.
    std::vector<std::unique_ptr<tagSKED>> skeds;
    bool open = false;
    int sortMode = SKED_SORT_BY_TIME;
    int hidePast = 0;
    int locked = 0;
    std::string lockStation;
    std::string ownStation;
    std::string filePath;
    std::function<int64_t()> clock = TOOLS_utcClock; // a test may install its own
    std::function<void(const tagSKED&)> alert = kNoAlert;
};

SkedList& S()
{
    static SkedList list;
    return list;
}

void notifyWindow() { platform::postMessage(platform::WM_APP, QX_WND_SKED, 0); }

void raiseDueAlert(const tagSKED& sked)
{
    S().alert(sked);
}

// Strictly greater in the current sort order.
bool greater(const tagSKED& a, const tagSKED& b)
{
    if (S().sortMode == SKED_SORT_BY_BAND) {
        if (a.band != b.band)
            return a.band > b.band;
        if (a.mode != b.mode)
            return a.mode > b.mode;
    }
    return a.time > b.time;
}

// The backward duplicate scan stops at the first sked that lies earlier in the order.
bool endsScan(const tagSKED& before, const tagSKED& sked)
{
    if (before.time >= sked.time)
        return false;
    return S().sortMode == SKED_SORT_BY_TIME || (before.band == sked.band && before.mode == sked.mode);
}

std::string fieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

bool sameKey(const tagSKED& s, const tagSKED& key)
{
    return !s.done && s.time == key.time && s.frequency == key.frequency &&
           std::strncmp(s.callsign, key.callsign, sizeof s.callsign) == 0;
}

int modeFromName(const char* name)
{
    for (int mode = 0; mode < QX_MODE_COUNT; ++mode) {
        const char* text = RULES_getModeText(mode, -1);
        if (text && std::strcmp(text, name) == 0)
            return mode;
    }
    return 0;
}

void appendLine(std::string& out, const tagSKED& s)
{
    const time_t seconds = time_t(s.time);
    struct tm utc {};
    gmtime_r(&seconds, &utc);
    const char* mode = RULES_getModeTextOf(s.mode, -1);
    char line[512];
    std::snprintf(line, sizeof line, "%s %04d/%02d/%02d %02d:%02d %10u %4s %-14s", s.done ? "1" : "0", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, s.frequency, mode ? mode : "",
                  fieldText(s.callsign, sizeof s.callsign).c_str());
    out += line;
    const std::string note = fieldText(s.note, sizeof s.note);
    if (!note.empty())
        out += " \"" + note + "\"";
    out += "\r\n";
}

// One line of the file as a sked; false for a line that does not hold the nine values.
bool parseLine(const char* line, tagSKED& s)
{
    char done[kMaxLine + 1], mode[kMaxLine + 1], call[kMaxLine + 1];
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, frequency = 0;
    if (std::sscanf(line, "%255s %d/%d/%d %d:%d %d %255s %255s", done, &year, &month, &day, &hour, &minute, &frequency, mode,
                    call) != 9)
        return false;
    s = tagSKED{};
    s.done = done[0] == '1' ? 1 : 0;
    struct tm utc {};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    s.time = TOOLS_makeTime(utc);
    s.frequency = uint32_t(frequency);
    s.band = TOOLS_getBandFromFrequency(s.frequency);
    s.mode = modeFromName(mode);
    TOOLS_copyField(s.callsign, SKED_CALL_LENGTH + 1, call);
    const char* first = std::strchr(line, '"');
    const char* last = std::strrchr(line, '"');
    if (first && last > first) {
        const std::string note(first + 1, size_t(last - first - 1));
        TOOLS_copyField(s.note, SKED_NOTE_LENGTH + 1, note.c_str());
    }
    return true;
}

} // namespace

void SKED_open(const char* logPath)
{
    SkedList& l = S();
    l.open = true;
    l.locked = 0;
    l.lockStation.clear();
    const tagLOG_HEADER* header = LOG_getHeader();
    l.ownStation = header ? fieldText(header->szStationName, sizeof header->szStationName) : std::string();
    l.filePath = logPath ? logPath : "";
    TOOLS_truncateExtension(l.filePath);
    l.filePath += "skd";
}

void SKED_load()
{
    if (!S().open)
        return;
    std::FILE* file = std::fopen(S().filePath.c_str(), "r");
    if (!file)
        return;
    char line[kMaxLine + 1];
    bool tail = false; // the rest of a line longer than the reader takes is no line of its own
    while (std::fgets(line, sizeof line, file)) {
        const bool wasTail = tail;
        tail = !std::strchr(line, '\n');
        if (wasTail || line[0] == '\r' || line[0] == '\n')
            continue;
        if (line[0] == '#')
            continue; // the header, its version line included: every version reads alike
        tagSKED s {};
        if (parseLine(line, s))
            SKED_add(s, 1, 1);
    }
    std::fclose(file);
}

void SKED_free()
{
    S().skeds.clear();
    S().open = false;
}

bool SKED_isOpen() { return S().open; }

const std::string& SKED_getFilePath() { return S().filePath; }

void SKED_add(const tagSKED& sked, int fromNetwork, int quiet)
{
    SkedList& l = S();
    if (!l.open)
        return;
    auto copy = std::make_unique<tagSKED>(sked);
    copy->timeState = SKED_getTimeState(*copy);
    size_t at = 0;
    while (at < l.skeds.size() && !greater(*l.skeds[at], *copy))
        ++at;
    bool duplicate = false;
    for (size_t j = at; j-- > 0;) {
        const tagSKED& before = *l.skeds[j];
        if (SKED_isSame(before, *copy)) {
            duplicate = true;
            break;
        }
        if (endsScan(before, *copy))
            break;
    }
    const tagSKED added = *copy;
    if (!duplicate)
        l.skeds.insert(l.skeds.begin() + std::ptrdiff_t(at), std::move(copy));
    if (!quiet) {
        SKED_save();
        // Only an open sked reminds: a worked or deleted one has nothing left to do.
        if (added.timeState == SKED_DUE && !added.done)
            raiseDueAlert(added);
        else
            notifyWindow();
    }
    if (!fromNetwork)
        NETWORK_sendAddSked(added);
}

void SKED_update(const tagSKED& oldSked, const tagSKED& newSked, int send)
{
    SkedList& l = S();
    if (!l.open)
        return;
    for (auto& s : l.skeds) {
        if (!sameKey(*s, oldSked))
            continue;
        if (send)
            NETWORK_sendUpdateSked(oldSked, newSked);
        *s = newSked;
        s->timeState = 0; // counts as changed: an updated sked that is due reminds
        SKED_sort();
        SKED_save();
        SKED_updateTimeStates();
        notifyWindow();
        return;
    }
    SKED_add(newSked, 1, 0);
}

void SKED_delete(const tagSKED& sked, int send)
{
    SkedList& l = S();
    for (size_t i = l.skeds.size(); i-- > 0;) {
        tagSKED& s = *l.skeds[i];
        if (!sameKey(s, sked))
            continue;
        if (send)
            NETWORK_sendDeleteSked(sked);
        s.done = 1;
        SKED_save();
        notifyWindow();
        return;
    }
}

void SKED_markDoneByQso(const tagQSO_v4* qso)
{
    if (!qso)
        return;
    SkedList& l = S();
    const std::string call = TOOLS_fieldText(qso->szLoggedCall);
    bool changed = false;
    for (size_t i = l.skeds.size(); i-- > 0;) {
        tagSKED& s = *l.skeds[i];
        if (s.done || s.band != qso->nBandID || s.mode != qso->nModeID)
            continue;
        if (fieldText(s.callsign, sizeof s.callsign) != call)
            continue;
        s.done = 1;
        changed = true;
    }
    if (changed) {
        SKED_save();
        notifyWindow();
    }
}

bool SKED_isSame(const tagSKED& a, const tagSKED& b)
{
    return a.time == b.time && a.frequency == b.frequency && a.band == b.band && a.mode == b.mode && a.done == b.done &&
           std::strncmp(a.callsign, b.callsign, sizeof a.callsign) == 0 && std::strncmp(a.note, b.note, sizeof a.note) == 0;
}

int SKED_getTimeState(const tagSKED& sked)
{
    const int64_t d = sked.time - SKED_getUtcTime();
    if (d > SKED_DUE_BEFORE)
        return SKED_FUTURE;
    if (d > -SKED_DUE_AFTER)
        return SKED_DUE;
    return SKED_PAST;
}

void SKED_updateTimeStates()
{
    const tagSKED* due = nullptr;
    bool changed = false;
    for (auto& s : S().skeds) {
        const int state = SKED_getTimeState(*s);
        if (state == s->timeState)
            continue;
        s->timeState = state;
        changed = true;
        if (!due && state == SKED_DUE && !s->done)
            due = s.get();
    }
    if (due)
        raiseDueAlert(*due);
    else if (changed)
        notifyWindow();
}

void SKED_alertDue()
{
    for (auto& s : S().skeds)
        if (s->timeState == SKED_DUE && !s->done) {
            raiseDueAlert(*s);
            return;
        }
}

void SKED_sort()
{
    auto& v = S().skeds;
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return greater(*b, *a); });
}

void SKED_setSortMode(int mode, int notify)
{
    S().sortMode = mode == SKED_SORT_BY_BAND ? SKED_SORT_BY_BAND : SKED_SORT_BY_TIME;
    SKED_sort();
    if (notify)
        notifyWindow();
}

int SKED_getSortMode() { return S().sortMode; }

void SKED_setHidePast(int hide, int notify)
{
    S().hidePast = hide ? 1 : 0;
    if (notify)
        notifyWindow();
}

int SKED_getHidePast() { return S().hidePast; }

void SKED_lock(const char* station, int fromNetwork)
{
    S().locked = 1;
    if (fromNetwork)
        S().lockStation = station ? station : "";
    else
        NETWORK_sendLockSked(S().ownStation.c_str());
}

void SKED_unlock(const char* station, int fromNetwork)
{
    S().locked = 0;
    if (fromNetwork)
        S().lockStation = station ? station : "";
    else
        NETWORK_sendUnlockSked(S().ownStation.c_str());
}

int SKED_getLockedSked() { return S().locked; }

const std::string& SKED_getLockStation() { return S().lockStation; }

int SKED_getCount() { return S().open ? int(S().skeds.size()) : 0; }

tagSKED* SKED_getAt(int index)
{
    if (!S().open || index < 0 || index >= int(S().skeds.size()))
        return nullptr;
    return S().skeds[size_t(index)].get();
}

void SKED_save()
{
    SkedList& l = S();
    if (!l.open || l.filePath.empty())
        return;
    std::string out = "#\r\n# Sked file generated by Quoxtera - DO NOT EDIT -\r\n#\r\n# VERSION " +
                      std::to_string(kFileVersion) + "\r\n#\r\n";
    for (const auto& s : l.skeds)
        appendLine(out, *s);
    if (!platform::writeFileAtomically(l.filePath, out)) {
        CLastError error;
        error.Show("[SKED_save]\nProblem opening file, cause:", l.filePath.c_str(), 0x10);
    }
}

int64_t SKED_makeTimeToday(int64_t now, int hour, int minute, int keepToday, int plus24)
{
    constexpr int64_t kDay = 86400;
    const time_t seconds = time_t(now);
    struct tm utc {};
    gmtime_r(&seconds, &utc);
    const bool earlier = hour * 60 + minute < utc.tm_hour * 60 + utc.tm_min;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = 0;
    int64_t time = TOOLS_makeTime(utc);
    if (earlier && !keepToday)
        time += kDay;
    if (plus24)
        time += kDay;
    return time;
}

void SKED_setUtcClock(std::function<int64_t()> clock) { HOOK_install(S().clock, std::move(clock), TOOLS_utcClock); }

int64_t SKED_getUtcTime() { return S().clock(); }

void SKED_setDueAlertHandler(std::function<void(const tagSKED&)> handler)
{
    HOOK_install(S().alert, std::move(handler), kNoAlert);
}

bool SKED_isSkedFrequency(uint32_t frequency)
{
    const int band = TOOLS_getBandFromFrequency(frequency);
    return frequency > 0 && band >= 0 && RULES_isContestBand(band);
}

bool SKED_isPossible(const tagSKED& sked, int64_t now)
{
    return TOOLS_isCallsign(sked.callsign) && SKED_isSkedFrequency(sked.frequency) &&
           sked.band == TOOLS_getBandFromFrequency(sked.frequency) && sked.mode >= 0 && sked.mode < QX_MODE_COUNT &&
           sked.time > 0 && sked.time >= now - SKED_TIME_SPAN && sked.time <= now + SKED_TIME_SPAN;
}
