// The main window's table of information windows: what each window is created with, the
// order they are created in, and which windows each WM_APP refresh code repaints.
// Toolkit-free so the refresh protocol can be checked without a display.
#pragma once
#include "foundation/frame_messages.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct tagWINDOW_TABLE_ENTRY {
    int index;
    const char* settingsName; // settings section and key of the window in "Position"
    int titleId;              // string id of the title
    const char* title;        // the built-in English title
    const char* helpTopic;
    int left, top, right, bottom; // default rectangle
    bool titleBar;
    bool resizable;
    bool vScroll, hScroll;
};

// Entry of a window index 0..30; null outside.
const tagWINDOW_TABLE_ENTRY* WNDTABLE_get(int index);

// The Windows menu in its order: an item shows or hides a window (index 0..30), searches
// for worked multipliers (index -2) or closes every window (-3); an item without text is a
// separator. The "Default layout..." dialog names the windows as this menu does.
struct tagWINDOWS_MENU_ITEM {
    int id;            // command id
    const char* text;  // null for a separator
    const char* accel; // the accelerator's label, "" for none
    int index;
};
const std::vector<tagWINDOWS_MENU_ITEM>& WNDTABLE_windowsMenu();
// The Windows menu's text of a window's item (before the contest names its zone and
// country windows); the window table's title for a window the menu has no item for.
std::string WNDTABLE_menuText(int index);

// Creation order when a log starts. The RTTY receive tables are set up between the first
// part and the second.
const std::vector<int>& WNDTABLE_creationOrderFirst();
const std::vector<int>& WNDTABLE_creationOrderSecond();

// Windows a WM_APP refresh code repaints (the entry window aside). 22 (the secondary
// radio's status) and 23/24 with lParam 1 (RTTY text append) are reported separately.
struct tagREFRESH_ACTION {
    bool entry = false;                 // repaint the entry window
    std::vector<int> windows;           // windows to repaint (invalidate)
    bool secondaryStatus = false;       // repaint the secondary-radio window's status area
    int rttyAppend = -1;                // RTTY window index whose new text is appended
};
tagREFRESH_ACTION WNDTABLE_refreshAction(uintptr_t wParam, intptr_t lParam);

// The windows RefreshAllWindows repaints: always, and in addition without frequent-only.
const std::vector<int>& WNDTABLE_frequentWindows();
const std::vector<int>& WNDTABLE_slowWindows();

// Windows that show bands and re-lay themselves out together.
const std::vector<int>& WNDTABLE_bandWindows();

// A DefaultOpenedChildWnds text as window indexes in text order: words split at blanks
// and tabs, read as atoi does (a non-number reads 0); indexes out of 0..30 are dropped.
std::vector<int> WNDTABLE_parseDefaultOpened(const std::string& text);
