/*
 * Turns plain inputs into display values; each function works from its arguments alone, and
 * CLOCK_widthChars takes its base width from CLOCK_middleColumn.
 */
#include "windows/info/clock_state.h"

#include "rules/rules_tables.h"

#include <cctype>
#include <cstdio>

int CLOCK_middleColumn(const tagCLOCK_LAYOUT_INPUT& in)
{
    // Tested first, so a locator contest or HF DXpedition log gets column 1 even when the QTC
    // condition below also holds.
    if (in.locatorContest || in.hfDxpedition)
        return 1;
    if (in.qtcs && (in.ownStationDx || in.modeCategory == QX_MODECATEGORY_RTTY))
        return 2;
    return 0;
}

int CLOCK_widthChars(const tagCLOCK_LAYOUT_INPUT& in)
{
    // Indexed by the middle column, so it needs an entry for each value CLOCK_middleColumn can
    // return. Column 1 without the VHF display but with search and pounce gives 32 + 18 + 4 = 54.
    static const int base[] = {25, 32, 35};
    int width = base[CLOCK_middleColumn(in)];
    if (!in.vhfDisplay)
        width += 18;
    if (in.searchAndPounce)
        width += 4;
    return width;
}

int CLOCK_timeState(int minute)
{
    if (minute == 0)
        return CLOCK_TIME_FULL_HOUR;
    if (minute == 1 || minute == 59)
        return CLOCK_TIME_NEAR_HOUR;
    return CLOCK_TIME_NORMAL;
}

bool CLOCK_shakesAt(bool wizz, int64_t utc)
{
    return wizz && ((utc % 3600) + 3600) % 3600 == 0;
}

std::string CLOCK_formatTime(int64_t utc)
{
    // The second modulo brings negative times into 0..86399: -1 becomes 86399 and prints 23:59:59.
    const int64_t day = ((utc % 86400) + 86400) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(day / 3600), int(day / 60 % 60), int(day % 60));
    return text;
}

int CLOCK_sunMinute(const char* hhmmz)
{
    if (!hhmmz)
        return -1;
    // The terminator is no digit, so a short string returns before anything past its end is read;
    // "0630" gives 390.
    for (int i = 0; i < 4; ++i)
        if (!std::isdigit(static_cast<unsigned char>(hhmmz[i])))
            return -1;
    return ((hhmmz[0] - '0') * 10 + (hhmmz[1] - '0')) * 60 + (hhmmz[2] - '0') * 10 + (hhmmz[3] - '0');
}

tagCLOCK_SUN_FLAGS CLOCK_sunFlags(int sunriseMinute, int sunsetMinute, int sunState)
{
    tagCLOCK_SUN_FLAGS f;
    if (sunriseMinute < 0 || sunsetMinute < 0)
        return f;
    f.nearSunrise = sunState == 2;
    f.veryNearSunrise = sunState == 3;
    f.nearSunset = sunState == 4;
    f.veryNearSunset = sunState == 5;
    return f;
}

std::string CLOCK_formatQtc(int sendable)
{
    if (sendable < 1)
        return "QTC: ----";
    char text[32];
    std::snprintf(text, sizeof text, "QTC: %d", sendable);
    return text;
}
