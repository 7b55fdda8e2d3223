// How the entry line reaches the window that shows it: the main window installs these
// calls when it is built and removes them when it goes. Without a window the entry line
// takes no keys, and what it would show goes nowhere.
#pragma once
#include "station/entry_state.h"

#include <functional>
#include <string>

// The keyboard state (shiftDown, capsLockOn) is the station's: the link hands it there.
struct tagENTRY_WINDOW_LINK : tagSTATION_KEYBOARD_LINK {
    // Status line slot (line x 2, plus 1 for the secondary-radio window), text, colour kind.
    std::function<void(int slot, const std::string& text, int kind)> setStatusText;
    // Clears the three lines of the entry window (true) or of the secondary-radio window.
    std::function<void(bool entryWindow)> clearStatusTexts;
    std::function<void()> repaint;
    std::function<int()> visibleLines;
    std::function<bool()> scrollInMyLog;
    // The main window's "Disable CW cut numbers translation" switch.
    std::function<bool()> cutNumbersDisabled;
    std::function<bool()> stayInField;
    // The delayed entry action (timer 14): start or restart with milliseconds, kill.
    std::function<void(int ms)> startEntryTimer;
    std::function<void()> killEntryTimer;
    // Whether the information window of that index exists and is shown.
    std::function<bool(int index)> windowVisible;
    // 0 no modeless QTC receive window, 1 one without its window, 2 its window open.
    std::function<int()> qtcReceiveDialogState;
};

// The installed link; an empty link means there is no main window.
tagENTRY_WINDOW_LINK& LOG_entryWindowLink();
bool LOG_hasEntryWindow();

void LOG_setStatusText(int slot, const std::string& text, int kind);
void LOG_clearStatusTexts(int radio);
void LOG_repaintEntryWindow();
int LOG_getVisibleLines();
void LOG_startEntryTimer(int ms);
void LOG_killEntryTimer();
bool LOG_isWindowVisible(int index);
