// The clock window's figures: its width in characters, the colour of the time by the
// minute, the sun-time warning flags, the full-hour shake and the blink of the recording
// indicator. Toolkit-free, with the time handed in.
#pragma once
#include <cstdint>
#include <string>

enum : int { CLOCK_TIME_NORMAL = 0, CLOCK_TIME_NEAR_HOUR = 1, CLOCK_TIME_FULL_HOUR = 2 };

struct tagCLOCK_LAYOUT_INPUT {
    bool locatorContest = false;
    bool hfDxpedition = false; // an HF DXpedition log
    bool qtcs = false;         // the contest sends and receives QTCs
    bool ownStationDx = false;
    int modeCategory = 0;
    bool vhfDisplay = false;
    bool searchAndPounce = false;
};

// The middle column: 0 none, 1 the own locator, 2 the QTC count.
int CLOCK_middleColumn(const tagCLOCK_LAYOUT_INPUT& in);
// The client width in character widths.
int CLOCK_widthChars(const tagCLOCK_LAYOUT_INPUT& in);
// The time colour state of a minute of the hour.
int CLOCK_timeState(int minute);
// Whether the window shakes at this moment (wizz on, hh:00:00).
bool CLOCK_shakesAt(bool wizz, int64_t utc);
// "%02d:%02d:%02d" of the UTC time of day.
std::string CLOCK_formatTime(int64_t utc);

// The sun columns: the minute of the day read from "hhmmz" (-1 for "--:--" or other
// text) and the warning flags of the state SUN_getState gives.
int CLOCK_sunMinute(const char* hhmmz);
struct tagCLOCK_SUN_FLAGS {
    bool nearSunrise = false, veryNearSunrise = false, nearSunset = false, veryNearSunset = false;
};
// Where the sun neither rises nor sets the minutes mean nothing: no warning then.
tagCLOCK_SUN_FLAGS CLOCK_sunFlags(int sunriseMinute, int sunsetMinute, int sunState);

// The recording indicator's phase: toggles every third 250 ms tick.
struct CClockBlink {
    int counter = 0;
    bool on = false;
    void Tick()
    {
        if (++counter > 2) {
            counter = 0;
            on = !on;
        }
    }
};

// "QTC: %d", or "QTC: ----" below 1.
std::string CLOCK_formatQtc(int sendable);
