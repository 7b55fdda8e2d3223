// The summary broadcast: the [Summary] settings, the periodic sending of this station's
// score summary table to the other computers as SUMMARY: frames (ID, HEADERS, then one
// ROW or SCORE per table row), and the dupes option of the summary's QSO counts.
// The frames of one broadcast go 25 ms apart; the pauses come from a timer the main
// window runs (the pacing hook), so nothing waits on the window thread. The default hooks
// (tests, no main window) run no timer: the caller sends the queued frames with
// SUMMARY_sendNextFrame.
#pragma once
#include <functional>

struct tagSUMMARY_TIMER_HOOKS {
    std::function<void(int ms)> startPeriodic = [](int) {}; // timer 20
    std::function<void()> killPeriodic = [] {};
    std::function<void(int ms)> schedulePace = [](int) {}; // call SUMMARY_sendNextFrame after ms
};
// A member left empty gets its default.
void SUMMARY_setTimerHooks(tagSUMMARY_TIMER_HOOKS hooks);

// Spacing between the frames of one broadcast, in milliseconds.
constexpr int SUMMARY_FRAME_SPACING_MS = 25;

void SUMMARY_init();
void SUMMARY_reset();
void SUMMARY_broadcast();
// Sends the next queued frame; true while more remain (their pause is then scheduled).
bool SUMMARY_sendNextFrame();
int SUMMARY_getPendingFrames();
// The id of the last broadcast, 0 before the first.
int SUMMARY_getLastId();

void SUMMARY_setBroadcastEnabled(bool on);
void SUMMARY_setBroadcastPeriod(int seconds);
void SUMMARY_setIncludeDupes(bool on);
bool SUMMARY_isBroadcastEnabled();
int SUMMARY_getBroadcastPeriod();
// The broadcast menu may be used: a multi-computer entry or the header's network flag.
bool SUMMARY_isNetworkLog();
