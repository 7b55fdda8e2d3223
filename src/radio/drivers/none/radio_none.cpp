#include "radio/drivers/none/radio_none.h"

#include "foundation/settings_store.h"
#include "log/file/log_accessors.h"
#include "rules/current_rules.h"

#include <cstdio>

CRadioNone::CRadioNone()
{
    m_hasCat = 0;
}

void CRadioNone::SetSplit(uint32_t transmitFrequency)
{
    CRadioGeneric::SetSplit(transmitFrequency);
    m_split = transmitFrequency != 0;
}

int CRadioNone::SelectVfo(int vfo)
{
    vfo = CRadioGeneric::SelectVfo(vfo);
    OnFrequencyReport(vfo, m_vfoMode[vfo], m_vfoFreq[vfo], 0);
    FlushBandMemory(true); // the operator's own order, not a stream of rig reports
    return vfo;
}

void CRadioNone::SetFrequency(uint32_t frequency)
{
    OnFrequencyReport(m_currentVfo, m_vfoMode[m_currentVfo], frequency, 0);
    FlushBandMemory(true); // the operator's own order, not a stream of rig reports
    // Without split the radio listens and transmits where it was tuned; a stale receive
    // frequency would put the band map, the next-spot grab and split offsets elsewhere.
    if (!m_split)
        m_rxFreq = m_txFreq = frequency;
    else
        m_rxFreq = frequency;
}

void CRadioNone::RecallBandMemory(int band, int mode)
{
    if (band < 0 || band >= kBands || mode < 0 || mode >= kModes)
        return;
    CRadioGeneric::RecallBandMemory(band, mode);
    m_vfoMode[m_currentVfo] = mode;
    SetFrequency(m_vfoFreq[m_currentVfo]);
    SetMode(mode, band);
    OnFrequencyReport(m_currentVfo, mode, m_vfoFreq[m_currentVfo], 0);
    FlushBandMemory(true);
}

int CRadioNone::Poll()
{
    // A "Dummy" port's bytes are read to keep the port's queue short, and dropped.
    const int n = CRadioGeneric::Poll();
    m_rxBuffer.Clear();
    return n;
}

void CRadioNone::AfterOpen()
{
    const int defaultBand = RULES_getDefaultBand();
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "%d %d", defaultBand, defaultBand);
    std::string text;
    QxSettings().GetSettingStringByName(Section().c_str(), "Init", fallback, text);
    int bandA = -1, bandB = -1;
    if (std::sscanf(text.c_str(), "%d %d", &bandA, &bandB) != 2)
        bandA = bandB = -1;
    const int entryBand = LOG_getCurrentBandId();
    if (bandA < 0 || bandA >= kBands)
        bandA = entryBand;
    if (bandB < 0 || bandB >= kBands)
        bandB = entryBand;
    const int mode = LOG_getCurrentModeId();
    const bool modeOk = mode >= 0 && mode < kModes;
    if (m_vfoFreq[0] == 0 && modeOk && bandA >= 0 && bandA < kBands)
        m_vfoFreq[0] = m_bandMemory[bandA][0][mode];
    if (m_vfoFreq[1] == 0 && modeOk && bandB >= 0 && bandB < kBands)
        m_vfoFreq[1] = m_bandMemory[bandB][1][mode];
    // The VFOs are in the mode whose memory they took, so that a frequency typed before
    // any mode order still lands in the band memory.
    if (modeOk)
        m_vfoMode[0] = m_vfoMode[1] = mode;
    m_rxFreq = m_txFreq = m_vfoFreq[0];
    m_currentVfo = 0;
    BandChange(bandA, 0);
}
