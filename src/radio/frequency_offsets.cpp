/*
 * Holds one offset per band and radio in a table and uses it to move a frequency between the rig's
 * scale and the log's. FREQOFFSET_load fills the table from the settings; before its first run the
 * entries are zero and both conversions return their input. FREQOFFSET_toRadio finds the band from
 * the log frequency itself, while FREQOFFSET_toLog has to work it out from the entry line.
 */
#include "radio/frequency_offsets.h"

#include "foundation/band_utils.h"
#include "foundation/settings_store.h"
#include "station/entry_state.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
constexpr int kOffsetBands = 28;
constexpr const char* kOffsetSection = "FrequencyOffset";
uint32_t g_offsets[kOffsetBands][2] = {};

// Tells whether a frequency lies in a band the table has a row for; FREQOFFSET_toLog judges its
// candidates by it.
bool offsetFitsBand(uint32_t frequency)
{
    const int band = TOOLS_getBandFromFrequency(frequency);
    return band >= 0 && band < kOffsetBands;
}
} // namespace

const char* FREQOFFSET_keyName(int radio, int band, char* buffer, int size)
{
    std::snprintf(buffer, size_t(size), "R%dB%d", radio, band);
    return buffer;
}

int FREQOFFSET_isEnabled()
{
    std::string text;
    QxSettings().GetSettingStringByName(kOffsetSection, "IsEnabled", "1", text);
    return text != "0";
}

void FREQOFFSET_load()
{
    const bool enabled = FREQOFFSET_isEnabled();
    for (int band = 0; band < kOffsetBands; ++band)
        for (int radio = 0; radio < 2; ++radio) {
            // Clearing first means that a load with the offsets switched off leaves no old value
            // behind.
            g_offsets[band][radio] = 0;
            if (!enabled)
                continue;
            char key[16];
            std::string text;
            QxSettings().GetSettingStringByName(kOffsetSection, FREQOFFSET_keyName(radio, band, key, sizeof key), "0",
                                                text);
            g_offsets[band][radio] = uint32_t(std::strtoul(text.c_str(), nullptr, 10));
        }
}

void FREQOFFSET_setEnabled(int on)
{
    QxSettings().WriteSettingStringByName(kOffsetSection, "IsEnabled", on ? "1" : "0");
    // The reload makes the table follow the switch at once; the stored offsets themselves stay in
    // the settings.
    FREQOFFSET_load();
}

uint32_t FREQOFFSET_get(int radio, int band)
{
    if (band < 0 || band >= kOffsetBands)
        return 0;
    return g_offsets[band][radio & 1];
}

uint32_t FREQOFFSET_toRadio(int radio, uint32_t logFrequency)
{
    const int band = TOOLS_getBandFromFrequency(logFrequency);
    if (band < 0 || band >= kOffsetBands)
        return logFrequency;
    // Unsigned subtraction undoes the wrapped addition: an offset stored as 4294966296 acts as
    // -1000, so 140250 becomes 141250.
    return logFrequency - g_offsets[band][radio & 1];
}

uint32_t FREQOFFSET_toLog(int radio, uint32_t radioFrequency)
{
    // The rig's own band says nothing about the log's: the entry line's band is tried first.
    radio &= 1;
    const tagQSO_v4* entry = LOG_getEntryQso(radio);
    if (!entry)
        return radioFrequency;
    const int band = entry->nBandID;
    if (band < 0 || band >= kOffsetBands)
        return radioFrequency;
    const uint32_t offset = g_offsets[band][radio];
    if (!offset)
        return radioFrequency;
    // With an offset of 1160000, a rig reading of 280500 becomes 1440500.
    const uint32_t first = radioFrequency + offset;
    if (offsetFitsBand(first))
        return first;
    // The entry's band may be out of date after the rig has moved, so the radio's other offsets
    // are tried; the lowest band index that fits wins.
    for (int other = 0; other < kOffsetBands; ++other) {
        if (other == band || !g_offsets[other][radio])
            continue;
        const uint32_t candidate = radioFrequency + g_offsets[other][radio];
        if (offsetFitsBand(candidate))
            return candidate;
    }
    return first;
}
