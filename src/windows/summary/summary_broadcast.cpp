/*
 * Turns the score table into a queue of network frames and sends them one at a time.
 * SUMMARY_broadcast queues an id frame, a headers frame and one frame per table row, then starts
 * the sending if the queue was empty. Each call of SUMMARY_sendNextFrame sends one frame and asks
 * the pacing hook for the next call while frames remain. A periodic timer repeats the broadcast,
 * and the settings, hooks and queue live in one shared state.
 */
#include "windows/summary/summary_broadcast.h"

#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "network/network_transport.h"
#include "network/protocol_messages.h"
#include "platform/hook_default.h"
#include "rules/rules.h"
#include "rules/rules_access.h"

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {

// Everything that lasts between calls. The frames are closures holding their own copies of the
// data, so they can be sent after the table has changed.
struct SummaryState {
    tagSUMMARY_TIMER_HOOKS hooks;
    bool enabled = false;
    int period = 300;
    bool noBreakdown = false;
    int columns = 0; // 0 until the contest's columns are known
    int lastId = 0;
    std::deque<std::function<void()>> frames;
};

// Built on first use, so the hooks and defaults exist whichever function is called first.
SummaryState& summaryState()
{
    static SummaryState s;
    return s;
}


void summaryStartTimer()
{
    // The period is kept in seconds and the hook takes milliseconds: 300 becomes 300000.
    summaryState().hooks.startPeriodic(summaryState().period * 1000);
}

void summaryKillTimer()
{
    summaryState().hooks.killPeriodic();
}

} // namespace

void SUMMARY_setTimerHooks(tagSUMMARY_TIMER_HOOKS hooks)
{
    const tagSUMMARY_TIMER_HOOKS defaults;
    tagSUMMARY_TIMER_HOOKS& installed = summaryState().hooks;
    HOOK_install(installed.startPeriodic, std::move(hooks.startPeriodic), defaults.startPeriodic);
    HOOK_install(installed.killPeriodic, std::move(hooks.killPeriodic), defaults.killPeriodic);
    HOOK_install(installed.schedulePace, std::move(hooks.schedulePace), defaults.schedulePace);
}

void SUMMARY_init()
{
    SummaryState& s = summaryState();
    int flag = 0;
    QxSettings().GetSettingBool(SECTION_Summary, KEY_Summary_BroadcastEnabled, 0, flag);
    s.enabled = flag != 0;
    QxSettings().GetSettingInt(SECTION_Summary, KEY_Summary_BroadcastPeriod, 300, s.period);
    // The timer starts only for an enabled broadcast with a positive period in a log that has
    // other computers to reach. The first table goes out at once instead of after a full period.
    if (s.enabled && s.period > 0 && SUMMARY_isNetworkLog()) {
        summaryStartTimer();
        SUMMARY_broadcast();
    }
    flag = 0;
    QxSettings().GetSettingBool(SECTION_Summary, KEY_Summary_BroadcastNoBreakdown, 0, flag);
    s.noBreakdown = flag != 0;
}

void SUMMARY_reset()
{
    // Makes the next broadcast look up the column count again, since another contest may have
    // other columns.
    summaryState().columns = 0;
    // Frames of the log that closes are not sent under the next one.
    summaryState().frames.clear();
}

void SUMMARY_broadcast()
{
    SummaryState& s = summaryState();
    if (!RULES_getCurrent())
        return;
    const std::vector<int>* cols = RULES_getSummaryColumns();
    if (!cols)
        return;
    // The column list ends at its first -1, so 5, 7, -1 gives 2 columns. A list without -1, or
    // starting with it, sends nothing. The count is kept until SUMMARY_reset.
    if (s.columns == 0) {
        for (size_t i = 0; i < cols->size(); ++i)
            if ((*cols)[i] == -1) {
                s.columns = int(i);
                break;
            }
        if (s.columns == 0)
            return;
    }
    int id;
    // The id ties the frames of one broadcast together. It must differ from the previous one, and
    // 0 is reserved for no broadcast yet.
    do
        id = std::rand();
    while (id == 0 || id == s.lastId);
    s.lastId = id;

    const int columns = s.columns;
    const int rows = RULES_getSummaryRowCount() - 2;
    // A copy, because the headers frame may be sent after the rule set's own list has changed.
    const std::vector<int> keys(*cols);
    const bool wasIdle = s.frames.empty();
    s.frames.push_back([id, columns, rows] { NETWORK_sendSummaryId(id, columns, rows); });
    s.frames.push_back([id, columns, keys] { NETWORK_sendSummaryHeaders(id, columns, keys.data()); });

    // The table is read now, whole: the frames then carry this moment's counts.
    tagSUMMARY_CELL cell;
    RULES_getSummaryCell(0, 0, &cell, -1);
    for (int row = 1;; ++row) {
        // A negative result for the first cell marks the end of the table; in the inner loop it
        // marks the end of the row.
        if (RULES_getSummaryCell(row, 0, &cell, -1) < 0)
            break;
        std::vector<std::string> texts;
        unsigned flags = cell.flags;
        texts.push_back(cell.text);
        for (int c = 1; RULES_getSummaryCell(row, c, &cell, -1) >= 0; ++c) {
            flags = cell.flags;
            // Without breakdown, cells outside the totals and the score are sent as "0 ", which
            // keeps the number of cells in the row. The first cell of a row keeps its text.
            if (s.noBreakdown && !(cell.flags & (SUMMARY_TOTALS | SUMMARY_SCORE)))
                texts.push_back("0 ");
            else
                texts.push_back(cell.text);
        }
        s.frames.push_back([id, texts, row, flags] { NETWORK_sendSummaryScore(id, texts, row, flags); });
    }
    // A queue that already held frames has its next call pending, so the new frames just wait
    // their turn. Sending here as well would break the spacing.
    if (wasIdle)
        SUMMARY_sendNextFrame();
}

bool SUMMARY_sendNextFrame()
{
    SummaryState& s = summaryState();
    if (s.frames.empty())
        return false;
    // The frame leaves the queue before it runs, so the queue is already consistent if the send
    // leads back into this module.
    std::function<void()> frame = std::move(s.frames.front());
    s.frames.pop_front();
    frame();
    // After the last frame no pause is requested; the empty queue tells the next broadcast to
    // start the sending itself.
    if (s.frames.empty())
        return false;
    s.hooks.schedulePace(SUMMARY_FRAME_SPACING_MS);
    return true;
}

int SUMMARY_getPendingFrames() { return int(summaryState().frames.size()); }
int SUMMARY_getLastId() { return summaryState().lastId; }

// Switching on sends a table at once and then starts the timer if the period is positive.
// Switching off stops the timer, but frames already queued still go out.
void SUMMARY_setBroadcastEnabled(bool on)
{
    SummaryState& s = summaryState();
    s.enabled = on;
    QxSettings().WriteSettingBool(SECTION_Summary, KEY_Summary_BroadcastEnabled, on ? 1 : 0);
    if (on) {
        SUMMARY_broadcast();
        if (s.period > 0)
            summaryStartTimer();
    } else {
        summaryKillTimer();
    }
}

void SUMMARY_setBroadcastPeriod(int seconds)
{
    SummaryState& s = summaryState();
    s.period = seconds;
    QxSettings().WriteSettingInt(SECTION_Summary, KEY_Summary_BroadcastPeriod, seconds);
    // The old timer is stopped in every case, so a period of 0 or less ends the periodic sending
    // while the enabled setting stays as it was.
    summaryKillTimer();
    if (s.enabled && s.period > 0) {
        SUMMARY_broadcast();
        summaryStartTimer();
    }
}

void SUMMARY_setIncludeDupes(bool on)
{
    QxSettings().WriteSettingBool(SECTION_Summary, KEY_Summary_IncludeDupesInQsoCount, on ? 1 : 0);
}

bool SUMMARY_isBroadcastEnabled() { return summaryState().enabled; }
int SUMMARY_getBroadcastPeriod() { return summaryState().period; }

bool SUMMARY_isNetworkLog()
{
    // The station has other computers to tell: several operators share the log, or the
    // header's network flag (time distribution) is set, or the LAN is up. A single
    // operator alone has nobody to send the table to.
    if (LOG_getFilePath().empty())
        return false;
    const tagLOG_HEADER* h = LOG_getHeader();
    return (h && h->nTimeDistribution != 0) || !RULES_isSingleOperatorCategory() || NETWORK_getUdpTransport() != nullptr;
}
