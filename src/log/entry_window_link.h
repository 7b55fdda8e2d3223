// How the entry line reaches the window that shows it: the start-up wiring installs these
// calls once the main window is built (qxui::installFrameWiring, src/app/ui/ui_wiring.cpp;
// the text commands' part sets cutNumbersDisabled, the scripts' part capsLockOn) and
// qxui::uninstallFrameWiring puts the defaults back as the main window goes. Without a
// window the entry line takes no keys, and what it would show goes nowhere.
#pragma once
#include "station/entry_state.h"

#include <functional>
#include <string>

// The keyboard state (shiftDown, capsLockOn) is the station's: the link hands it there.
// Without the main window: the saved option.
bool LOG_savedCutNumbersDisabled();

struct tagENTRY_WINDOW_LINK : tagSTATION_KEYBOARD_LINK {
    // The main window shows the entry line; without it the entry line takes no keys.
    bool hasWindow = false;
    // Status line slot (line x 2, plus 1 for the secondary-radio window), text, colour kind.
    std::function<void(int slot, const std::string& text, int kind)> setStatusText = [](int, const std::string&, int) {};
    // Clears the three lines of the entry window (true) or of the secondary-radio window.
    std::function<void(bool entryWindow)> clearStatusTexts = [](bool) {};
    std::function<void()> repaint = [] {};
    // Ten where the log window is not there to ask.
    std::function<int()> visibleLines = [] { return 10; };
    std::function<bool()> scrollInMyLog = [] { return false; };
    // The main window's "Disable CW cut numbers translation" switch.
    std::function<bool()> cutNumbersDisabled = &LOG_savedCutNumbersDisabled;
    std::function<bool()> stayInField = [] { return false; };
    // The delayed entry action (timer 14): start or restart with milliseconds, kill.
    std::function<void(int ms)> startEntryTimer = [](int) {};
    std::function<void()> killEntryTimer = [] {};
    // Whether the information window of that index exists and is shown.
    std::function<bool(int index)> windowVisible = [](int) { return false; };
    // 0 no modeless QTC receive window, 1 one without its window, 2 its window open.
    std::function<int()> qtcReceiveDialogState = [] { return 0; };
};

// The installed link (its keyboard part is the station's, STATION_setKeyboardLink).
tagENTRY_WINDOW_LINK& LOG_entryWindowLink();
bool LOG_hasEntryWindow();

void LOG_setStatusText(int slot, const std::string& text, int kind);
void LOG_clearStatusTexts(int radio);
void LOG_repaintEntryWindow();
int LOG_getVisibleLines();
void LOG_startEntryTimer(int ms);
void LOG_killEntryTimer();
bool LOG_isWindowVisible(int index);
