/*
 * Keeps the pass frequencies as one list per mode, with entries in the order of the contest's
 * bands. PASSFREQ_load rebuilds the lists from the contest's bands and modes, taking a usable
 * stored value or else the built-in default. Later reads and changes turn a band into its position
 * in the contest and use that as the list index, so the lists must be loaded again when the
 * contest's bands change. Typed text ends in PASSFREQ_setFrequency, which updates both the list
 * and the settings.
 */
#include "radio/pass_freq.h"

#include "foundation/band_utils.h"
#include "foundation/settings_store.h"
#include "radio/band_plan.h"
#include "radio/radio_up_hooks.h"
#include "rules/rules_access.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kPassFreqLists = 7; // modes 0..5, and FT8 and FT4 together
// Index of the list modes 6 and 7 share, and of the last column of the defaults table.
constexpr int kPassFreqSharedList = 6;
constexpr const char* kPassFreqSection = "PassFreq";

// Per band index: CW, SSB, RTTY, FM, PSK, PKT, FT8/FT4 (100 Hz units).
constexpr uint32_t kPassFreqDefaults[BAND_COUNT][kPassFreqLists] = {
    {1365, 1375, 1365, 1375, 1365, 1365, 1365},
    {18350, 18450, 18300, 18400, 18300, 18300, 18400},
    {35400, 37950, 35900, 37750, 35900, 35900, 35730},
    {70350, 70950, 70400, 70800, 70400, 70400, 70560},
    {101000, 101000, 101000, 101000, 101000, 101000, 101320},
    {140900, 143400, 140900, 142000, 140900, 140900, 140740},
    {180680, 181100, 180680, 181100, 180680, 180680, 181000},
    {210900, 214400, 210900, 212000, 210900, 210900, 210740},
    {248900, 249300, 248900, 249300, 248900, 248900, 249150},
    {281400, 287000, 281000, 284000, 281000, 281000, 280740},
    {500000, 501000, 500000, 501000, 500000, 500000, 503100},
    {702000, 702000, 702000, 702000, 702000, 702000, 701000},
    {1440400, 1443900, 1440000, 1455000, 1440000, 1440000, 1441740},
    {2221000, 2222000, 2221000, 2222000, 2221000, 2221000, 2220650},
    {4320500, 4322500, 4320000, 4322000, 4320000, 4320000, 4320650},
    {9031000, 9031000, 9031000, 9031000, 9031000, 9031000, 9031000},
    {12960000, 12962000, 12960000, 12962000, 12960000, 12960000, 12960000},
    {23200000, 23200000, 23200000, 23200000, 23200000, 23200000, 23200000},
    {34001000, 34001000, 34001000, 34001000, 34001000, 34001000, 34001000},
    {57600000, 57600000, 57600000, 57600000, 57600000, 57600000, 57600000},
    {103681000, 103681000, 103681000, 103681000, 103681000, 103681000, 103681000},
    {240482000, 240482000, 240482000, 240482000, 240482000, 240482000, 240482000},
    {470880000, 470880000, 470880000, 470880000, 470880000, 470880000, 470880000},
    {760000000, 760000000, 760000000, 760000000, 760000000, 760000000, 760000000},
    {1222500000, 1222500000, 1222500000, 1222500000, 1222500000, 1222500000, 1222500000},
    {1450000000, 1450000000, 1450000000, 1450000000, 1450000000, 1350000000, 1350000000},
    {2410000000u, 2410000000u, 2410000000u, 2410000000u, 2410000000u, 2410000000u, 2410000000u},
    {53540, 53540, 53540, 53540, 53540, 53540, 53540},
};

std::vector<uint32_t> g_passFreqLists[kPassFreqLists];

// Modes 0 to 5 map to themselves, 6 and 7 to list 6. Callers check the range 0..7 first, because a
// negative mode would come back as a negative index.
int passFreqList(int mode) { return mode < kPassFreqSharedList ? mode : kPassFreqSharedList; }
bool passFreqFtMode(int mode) { return mode == 6 || mode == 7; }

std::string passFreqKey(int band, int mode)
{
    char key[16];
    std::snprintf(key, sizeof key, "B%dM%d", band, mode);
    return key;
}

// The stored frequency of a band and mode, 0 when none (or not one plain number).
uint32_t passFreqStored(int band, int mode)
{
    std::string text;
    QxSettings().GetSettingStringByName(kPassFreqSection, passFreqKey(band, mode).c_str(), "0", text);
    // strtoull would accept signs, leading blanks and trailing text, so anything but digits is
    // refused here. Ten digits are enough for the largest 32-bit value and cannot overflow the
    // 64-bit result.
    if (text.empty() || text == "0" || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10)
        return 0;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    // 4294967295 still passes; 4294967296 has ten digits too but gives 0, which the callers treat
    // as nothing stored.
    return value <= UINT32_MAX ? uint32_t(value) : 0;
}

} // namespace

uint32_t PASSFREQ_getDefault(int band, int mode)
{
    if (band < 0 || band >= BAND_COUNT || mode < 0 || mode > 7)
        return 0;
    return kPassFreqDefaults[band][passFreqList(mode)];
}

void PASSFREQ_reset()
{
    for (auto& list : g_passFreqLists)
        list.clear();
}

// The mode comes before the band here, the reverse of the other functions. The 64-bit parameter
// leaves room for a negative mark beside every 32-bit frequency.
void PASSFREQ_add(int mode, int band, int64_t frequency)
{
    if (mode < 0 || mode > 7)
        return;
    // An entry is appended even when the default is 0 for a band outside the table, so the later
    // bands keep their positions.
    g_passFreqLists[passFreqList(mode)].push_back(frequency < 0 ? PASSFREQ_getDefault(band, mode) : uint32_t(frequency));
}

void PASSFREQ_load()
{
    PASSFREQ_reset();
    for (int p = 0; p < RULES_getBandCount(); ++p) {
        const int band = RULES_getBand(p);
        // FT8 and FT4 share one list: one entry per band, so positions stay the bands'.
        bool ftTaken = false;
        // Each contest mode in 0..7 adds one entry per band, with modes 6 and 7 counted together.
        // Bands are the outer loop, so entry p of a list belongs to contest band p.
        for (int m = 0; m < RULES_getModeCount(); ++m) {
            const int mode = RULES_getMode(m);
            if (mode < 0 || mode > 7)
                continue;
            if (passFreqFtMode(mode)) {
                if (ftTaken)
                    continue;
                ftTaken = true;
            }
            uint32_t stored = passFreqStored(band, mode);
            if (!stored && passFreqFtMode(mode)) {
                const int other = mode == 6 ? 7 : 6;
                // The other key counts just when its mode is in the contest too. If both modes
                // are, a value stored under either one reaches the shared list.
                if (RULES_isContestMode(other))
                    stored = passFreqStored(band, other);
            }
            PASSFREQ_add(mode, band, stored ? int64_t(stored) : -1);
        }
    }
}

uint32_t PASSFREQ_getFrequency(int band, int mode)
{
    if (mode < 0 || mode > 7)
        return 0;
    const int p = RULES_findBandPosition(band);
    const std::vector<uint32_t>& list = g_passFreqLists[passFreqList(mode)];
    // The list is empty for a mode the contest does not have, and a band outside the contest has a
    // negative position; both give 0.
    return p >= 0 && size_t(p) < list.size() ? list[size_t(p)] : 0;
}

void PASSFREQ_setFrequency(int band, int mode, uint32_t frequency)
{
    const int p = RULES_findBandPosition(band);
    if (p < 0 || mode < 0 || mode > 7)
        return;
    std::vector<uint32_t>& list = g_passFreqLists[passFreqList(mode)];
    // Without an entry at this position the list is left as it is, but the value is still saved
    // below for a later load.
    if (size_t(p) < list.size())
        list[size_t(p)] = frequency;
    const std::string value = std::to_string(frequency);
    QxSettings().WriteSettingStringByName(kPassFreqSection, passFreqKey(band, mode).c_str(), value.c_str());
    // The list FT8 and FT4 share reads the first of their keys that holds a value: both keys
    // follow a change, so the next opening reads what was set last.
    if (passFreqFtMode(mode)) {
        const int other = mode == 6 ? 7 : 6;
        if (RULES_isContestMode(other))
            QxSettings().WriteSettingStringByName(kPassFreqSection, passFreqKey(band, other).c_str(), value.c_str());
    }
}

// Takes the band from the typed frequency, not from the caller: 14025 kHz is 140250 units and
// selects the band that holds it.
int PASSFREQ_applyText(const char* text, int mode)
{
    const int64_t frequency = BANDPLAN_khzTextToUnits(text);
    // The range is checked before the cast, since 4294967296 would otherwise wrap to 0. Such input
    // is dropped without a message, unlike a frequency outside the contest's bands.
    if (frequency <= 0 || frequency > int64_t(UINT32_MAX))
        return 0;
    const int band = TOOLS_getBandFromFrequency(uint32_t(frequency));
    if (!RULES_isContestBand(band)) {
        RADIO_upHooks().showEntryStatus("Invalid frequency");
        return 0;
    }
    PASSFREQ_setFrequency(band, mode, uint32_t(frequency));
    return 1;
}
