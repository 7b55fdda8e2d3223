/*
 * Stands in for a rig by answering each change with the report a rig would send. Recall and VFO
 * choice both end in OnFrequencyReport, which updates the band memory, posts the frequency to the
 * main window and passes the band to the outputs. The settings are read when a driver is built and
 * written whenever a report falls on a known band and mode. The two drivers are built on demand
 * and shared by all callers until they are dropped.
 */
#include "radio/radio_none.h"

#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_store.h"
#include "platform/post_queue.h"
#include "ports/ports_text_command_services.h"
#include "rules/rules_tables.h"

#include <cinttypes>
#include <cstdio>
#include <memory>

namespace {
std::unique_ptr<CRadioNone> g_drivers[2];

std::string sectionOf(int radio)
{
    return "RADIO" + std::to_string(radio + 1);
}

std::string keyOf(int band, int mode)
{
    return "B" + std::to_string(band) + "M" + std::to_string(mode);
}
} // namespace

CRadioNone::CRadioNone(int radio) : m_radio(radio & 1)
{
    for (int band = 0; band < kBands; ++band)
        for (int mode = 0; mode < kModes; ++mode)
            LoadBandMemory(band, mode);
}

void CRadioNone::LoadBandMemory(int band, int mode)
{
    const uint32_t d = RULES_getDefaultFrequency(band, mode);
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "%" PRIu32 " %" PRIu32, d, d);
    std::string text;
    QxSettings().GetSettingStringByName(sectionOf(m_radio).c_str(), keyOf(band, mode).c_str(), fallback, text);
    unsigned long a = 0, b = 0;
    // The text holds VFO A, then VFO B: "140250 140300" fills both, "140250" alone leaves VFO B on
    // the default, and text without a number leaves both on it.
    const int n = std::sscanf(text.c_str(), "%lu %lu", &a, &b);
    m_bandMemory[band][0][mode] = n >= 1 ? uint32_t(a) : d;
    m_bandMemory[band][1][mode] = n >= 2 ? uint32_t(b) : d;
}

// Both VFOs share one settings value, so the pair is written even when only one changed.
void CRadioNone::SaveBandMemory(int band, int mode) const
{
    char text[32];
    std::snprintf(text, sizeof text, "%lu %lu", (unsigned long)m_bandMemory[band][0][mode],
                  (unsigned long)m_bandMemory[band][1][mode]);
    QxSettings().WriteSettingStringByName(sectionOf(m_radio).c_str(), keyOf(band, mode).c_str(), text);
}

void CRadioNone::OnFrequencyReport(int vfo, int mode, uint32_t frequency, int keepCurrent)
{
    vfo &= 1;
    const int band = TOOLS_getBandFromFrequency(frequency);
    // The memory is filed under the band of the frequency itself. Mode -1, which a VFO has until a
    // recall sets it, skips the store, but the report still goes out.
    if (band >= 0 && band < kBands && mode >= 0 && mode < kModes) {
        m_bandMemory[band][vfo][mode] = frequency;
        SaveBandMemory(band, mode);
    }
    const bool other = keepCurrent && vfo != m_currentVfo;
    platform::postMessage(m_radio ? QXM_RADIO2_FREQUENCY : QXM_RADIO1_FREQUENCY, other ? 0 : frequency, intptr_t(mode));
    m_vfoFreq[vfo] = frequency;
    if (!keepCurrent)
        m_currentVfo = vfo;
    if (!other)
        PORTS_onBandChange(m_radio, band, 1);
}

void CRadioNone::SetFrequency(uint32_t frequency)
{
    // No rig to tune: the VFO takes the frequency as if the rig had reported it.
    OnFrequencyReport(m_currentVfo, m_vfoMode[m_currentVfo], frequency, 0);
}

void CRadioNone::RecallBandMemory(int band, int mode)
{
    if (band < 0 || band >= kBands || mode < 0 || mode >= kModes)
        return;
    m_vfoFreq[0] = m_bandMemory[band][0][mode];
    m_vfoFreq[1] = m_bandMemory[band][1][mode];
    // VFO A must be current before the mode is set, because the mode goes to the current VFO; VFO
    // B keeps its earlier mode.
    m_currentVfo = 0;
    PORTS_onBandChange(m_radio, band, 0);
    m_vfoMode[m_currentVfo] = mode;
    SetFrequency(m_vfoFreq[m_currentVfo]);
    m_vfoMode[m_currentVfo] = mode; // the mode order, which a rig would obey at once
    OnFrequencyReport(m_currentVfo, mode, m_vfoFreq[m_currentVfo], 0);
}

int CRadioNone::SelectVfo(int vfo)
{
    // With VFO 1 current, -1 gives 1 - 1 = 0.
    if (vfo < 0)
        vfo = 1 - m_currentVfo;
    vfo &= 1;
    platform::postMessage(m_radio ? QXM_RADIO2_FREQUENCY : QXM_RADIO1_FREQUENCY, m_vfoFreq[vfo], intptr_t(m_vfoMode[vfo]));
    m_currentVfo = vfo;
    OnFrequencyReport(vfo, m_vfoMode[vfo], m_vfoFreq[vfo], 0);
    return vfo;
}

CRadioNone& RADIO_noneDriver(int radio)
{
    std::unique_ptr<CRadioNone>& driver = g_drivers[radio & 1];
    if (!driver)
        driver = std::make_unique<CRadioNone>(radio & 1);
    return *driver;
}

// References obtained from RADIO_noneDriver dangle after this, so callers must fetch the driver
// again.
void RADIO_dropNoneDrivers()
{
    g_drivers[0].reset();
    g_drivers[1].reset();
}
