/*
 * Turns frequencies, times and mult flags into pixels, texts and colour numbers for the radio
 * window. Frequencies are in 100 Hz units, and the scale's ticks start from the same formula that
 * places any single frequency. Apart from the first-multiplier format, which asks the contest
 * rules, a result depends on the arguments alone.
 */
#include "radio/band_map_geometry.h"

#include "radio/bandmap_spot.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int BANDMAP_yOf(uint32_t F, uint32_t f, int yc, int s)
{
    // The smaller value is subtracted from the larger because the unsigned difference would wrap
    // otherwise. Dividing by 10 turns 100 Hz units into kHz: with f 140250, yc 200 and s 10, F
    // 140300 gives 50 * 10 / 10 = 50, so y is 250.
    if (F > f)
        return int(double(yc) + double(uint32_t((F - f) * uint32_t(s))) / 10.0);
    if (F < f)
        return int(double(yc) - double(uint32_t((f - F) * uint32_t(s))) / 10.0);
    return yc;
}

tagBANDMAP_SCALE BANDMAP_computeScale(uint32_t f, int yc, int top, int bottom, int s)
{
    tagBANDMAP_SCALE scale;
    // With s at zero or less, y would never reach the bottom in the second loop.
    if (f == 0 || s <= 0)
        return scale;
    // k0 is the whole kHz at or below f, so its tick lies at or above yc: f 140253 gives k0 14025
    // and, with yc 200 and s 10, y0 197.
    const int k0 = int(f / 10);
    const int y0 = BANDMAP_yOf(uint32_t(k0) * 10, f, yc, s);
    auto tick = [](int k, int y) {
        const int length = k % 10 == 0 ? 15 : k % 5 == 0 ? 10 : 5;
        return tagBANDMAP_TICK {k, y, length};
    };
    int smallest = k0, largest = k0;
    for (int k = k0, y = y0; y > top && k >= 0; --k, y -= s) {
        scale.ticks.push_back(tick(k, y));
        smallest = k;
    }
    for (int k = k0 + 1, y = y0 + s; y < bottom + s; ++k, y += s) {
        scale.ticks.push_back(tick(k, y));
        largest = k;
    }
    // The range reaches one kHz past the outermost ticks, but the low end stops at 0 because the
    // value is unsigned.
    scale.visibleLow = uint32_t(std::max(0, smallest - 1)) * 10;
    scale.visibleHigh = uint32_t(largest + 1) * 10;
    return scale;
}

std::string BANDMAP_tickLabel(int khz, bool khzOnly)
{
    std::string text = std::to_string(khz);
    if (khzOnly && text.size() > 3)
        text = text.substr(text.size() - 3);
    return text;
}

int BANDMAP_nextLabelRow(int y, int previousRow, int ascent) { return std::max(y, previousRow + ascent - 1); }

int BANDMAP_spotAgeMinutes(const char* timeText, int nowMinutes)
{
    if (!timeText || std::strlen(timeText) != 5)
        return -1;
    int digits[4];
    for (int i = 0; i < 4; ++i) {
        if (timeText[i] < '0' || timeText[i] > '9')
            return -1;
        digits[i] = timeText[i] - '0';
    }
    const int hours = 10 * digits[0] + digits[1];
    const int minutes = 10 * digits[2] + digits[3];
    if (hours > 23 || minutes > 59)
        return -1;
    // The shorter way round the clock is taken, so a spot time slightly ahead of now also gives a
    // small age. At 00:05 a spot of 23:55 gives 5 - 1435 = -1430, and adding 1440 makes 10; a spot
    // of 00:08 gives -3, returned as 3.
    const int d = nowMinutes - (hours * 60 + minutes);
    if (d < -720)
        return d + 1440;
    if (d < 0)
        return -d;
    if (d > 720)
        return 1440 - d;
    return d;
}

int BANDMAP_spotColorIndex(const tagBANDMAP_SPOT& spot)
{
    const bool first = spot.bMult1 || spot.bMult3;
    if (first && spot.bMult2)
        return 5;
    if (first)
        return 3;
    if (spot.bMult2)
        return 4;
    if (spot.bNewQso)
        return 2;
    return 6;
}

std::string VFO_frequencyText(uint32_t frequency, bool unavailable)
{
    if (frequency == 0)
        return {};
    if (unavailable)
        return "-.---.- ";
    char text[32];
    std::snprintf(text, sizeof text, "%u.%03u.%u ", frequency / 10000, (frequency % 10000) / 10, frequency % 10);
    return text;
}

std::string VFO_ritText(bool on, int offsetHz)
{
    if (!on)
        return "--.---";
    // Clamping keeps one digit before the point. The sign is written apart from the magnitude,
    // since -250 / 1000 is 0 and would lose it; -250 gives "-0.250".
    const int clamped = std::clamp(offsetHz, -9999, 9999);
    const int magnitude = std::abs(clamped);
    char text[16];
    std::snprintf(text, sizeof text, "%c%d.%03d", clamped >= 0 ? '+' : '-', magnitude / 1000, magnitude % 1000);
    return text;
}

int VFO_ritLedSide(bool on, int offsetHz)
{
    if (!on || offsetHz == 0)
        return 0;
    return offsetHz > 0 ? 1 : -1;
}

tagVFO_LAYOUT VFO_layout(const tagVFO_RECT& box, int clientTop, int clientRight, bool showRit)
{
    tagVFO_LAYOUT layout;
    layout.hasRit = showRit;
    layout.vfoA = layout.vfoB = layout.rit = box;
    tagVFO_RECT* fields[] = {&layout.vfoA, &layout.vfoB, &layout.rit};
    const int count = showRit ? 3 : 2;
    const int width = box.Width(), height = box.Height();
    for (int i = 1; i < count; ++i) {
        const tagVFO_RECT& previous = *fields[i - 1];
        // Later fields get the same place for now and are moved on in their own pass, so a final
        // place depends on the field just before. With a box from 10 to 110 and clientRight 250,
        // VFO B fits at 115 to 215, but the RIT field needs 325 and starts a new row at 10.
        for (int j = i; j < count; ++j) {
            tagVFO_RECT& r = *fields[j];
            if (clientRight < previous.right + width + 10) {
                r.top = previous.top + height + 5;
                r.bottom = r.top + height;
                r.left = box.left;
                r.right = box.right;
            } else {
                r.top = previous.top;
                r.bottom = previous.bottom;
                r.left = previous.left + width + 5;
                r.right = r.left + width;
            }
        }
    }
    layout.areaBottom = clientTop + fields[count - 1]->bottom + 5;
    return layout;
}

const char* BANDMAP_firstMultFormat()
{
    // The letter of what the band map's label names: a locator contest that counts no grid
    // squares marks countries.
    if (RULES_spotMultIsGridSquare())
        return "%dL";
    switch (RULES_getSpotMultLabel()) {
    case RulesSpotMultLabel::Prefix:
        return "%dP";
    case RulesSpotMultLabel::PrefixWhenDx:
        return RULES_isOwnStationDx() ? "%dP" : "%dC";
    case RulesSpotMultLabel::Iota:
        return "%dI";
    case RulesSpotMultLabel::CountryOrMultiplier:
        return RULES_isOwnStationDx() ? "%dC" : "%dM";
    case RulesSpotMultLabel::Country:
    case RulesSpotMultLabel::None:
        break;
    }
    return "%dC";
}
