#include "radio/drivers/flex/radio_flex6000.h"

#include "foundation/band_utils.h"
#include "log/log_accessors.h"
#include "radio/drivers/text_cat.h"
#include "radio/frequency_offsets.h"

#include <cstdio>

namespace {
constexpr int kModelFlex6000 = 4001;
constexpr int kProtocolFlexRadio = 6;
constexpr size_t kZzIfLength = 41;
constexpr size_t kZzVfoLength = 16;
constexpr int kFlexCommandSkip = 2;
constexpr long kFlexStepHoldMs = 1000;

char flexVfoLetter(int vfo) { return vfo ? 'B' : 'A'; }

int flexModeOfValue(int value, int* cwReverse)
{
    switch (value) {
    case 3:
        *cwReverse = 1;
        return 0;
    case 4:
        *cwReverse = 0;
        return 0;
    case 5:
    case 11:
        return 3;
    case 30:
        return 2;
    default:
        return 1;
    }
}
} // namespace

CRadioFlex6000::CRadioFlex6000()
{
    m_model = kModelFlex6000;
    m_protocol = kProtocolFlexRadio;
    m_vfoMode[0] = m_vfoMode[1] = 0;
    m_hasVfoB = 1;
    m_hasRit = 1;
    m_vfoBNotReported = 1;
}

int CRadioFlex6000::GetModeDigit(int band, int mode) const
{
    switch (mode) {
    case 0:
        return m_cwReverse ? 3 : 4;
    case 1:
        return band < 4 ? 0 : 1;
    case 2:
        return 30;
    case 3:
        return 5;
    case 4:
    case 5:
    case 6:
    case 7:
        return 7;
    default:
        return 1;
    }
}

void CRadioFlex6000::ClearRit() { Send("ZZRC;"); }

void CRadioFlex6000::RitUpDown(int steps)
{
    std::string text;
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i)
        text += steps < 0 ? "ZZRD;" : "ZZRU;";
    if (!text.empty())
        Send(text.c_str());
}

void CRadioFlex6000::MoveFrequency(int deltaHz)
{
    const uint32_t moved = uint32_t(int64_t(m_vfoFreq[m_currentVfo]) + deltaHz / 100);
    char text[32];
    std::snprintf(text, sizeof text, "ZZF%c%09u00;", flexVfoLetter(m_currentVfo),
                  unsigned(FREQOFFSET_toRadio(m_radio, moved)));
    Send(text);
    OnFrequencyReport(m_currentVfo, m_vfoMode[m_currentVfo], moved, 0);
    m_holdUntil = TOOLS_clock() + kFlexStepHoldMs;
}

int CRadioFlex6000::SetOtherVfoFrequency(uint32_t frequency, int)
{
    char text[32];
    std::snprintf(text, sizeof text, "ZZF%c%09u00;", flexVfoLetter(1 - m_currentVfo),
                  unsigned(FREQOFFSET_toRadio(m_radio, frequency)));
    Send(text);
    m_answerSkip = kFlexCommandSkip;
    return 1;
}

void CRadioFlex6000::SetMode(int mode, int band)
{
    char text[32];
    std::snprintf(text, sizeof text, "ZZMD%02d;", GetModeDigit(band, mode));
    Send(text);
    m_vfoMode[m_currentVfo] = mode;
    m_answerSkip = kFlexCommandSkip;
}

void CRadioFlex6000::SetSplit(uint32_t transmitFrequency)
{
    CRadioGeneric::SetSplit(transmitFrequency);
    char text[48];
    if (!transmitFrequency) {
        std::snprintf(text, sizeof text, "FT%d;", m_currentVfo);
        m_split = 0;
    } else {
        const int other = 1 - m_currentVfo;
        std::snprintf(text, sizeof text, "ZZF%c%09u00;FT%d;", flexVfoLetter(other),
                      unsigned(FREQOFFSET_toRadio(m_radio, transmitFrequency)), other);
        m_split = 1;
    }
    Send(text);
    m_answerSkip = kFlexCommandSkip;
}

int CRadioFlex6000::SelectVfo(int vfo)
{
    vfo = vfo < 0 ? 1 - m_currentVfo : vfo & 1;
    if (vfo != m_currentVfo) {
        char text[32];
        std::snprintf(text, sizeof text, "FR%d;FT%d;", vfo, vfo);
        Send(text);
        m_answerSkip = kFlexCommandSkip;
    }
    return CRadioGeneric::SelectVfo(vfo);
}

uint64_t CRadioFlex6000::GetFrequencyHz(int vfo) { return m_vfoHz[vfo & 1]; }

void CRadioFlex6000::SetFrequency(uint32_t frequency)
{
    CRadioGeneric::SetFrequency(frequency);
    char text[48];
    std::snprintf(text, sizeof text, "ZZF%c%09u00;ZZMD%02d;", flexVfoLetter(m_currentVfo),
                  unsigned(FREQOFFSET_toRadio(m_radio, frequency)),
                  GetModeDigit(TOOLS_getBandFromFrequency(frequency), LOG_getCurrentModeId()));
    Send(text);
    m_answerSkip = kFlexCommandSkip;
    OnFrequencyReport(m_currentVfo, m_vfoMode[m_currentVfo], frequency, 0);
    if (m_ritOn)
        ClearRit();
}

void CRadioFlex6000::RecallBandMemory(int band, int mode)
{
    if (band < 0 || band >= kBands || mode < 0 || mode >= kModes)
        return;
    CRadioGeneric::RecallBandMemory(band, mode);
    char text[96];
    std::snprintf(text, sizeof text, "FR0;FT0;ZZFA%09u00;ZZFB%09u00;ZZMD%02d;",
                  unsigned(FREQOFFSET_toRadio(m_radio, m_vfoFreq[0])),
                  unsigned(FREQOFFSET_toRadio(m_radio, m_vfoFreq[1])), GetModeDigit(band, mode));
    Send(text);
    m_answerSkip = kFlexCommandSkip;
}

int CRadioFlex6000::Poll()
{
    const int received = CRadioGeneric::Poll();
    if (IsPollHeld())
        return received;
    const int c = m_requestCounter++;
    if (c >= m_requestPeriod) {
        m_requestCounter = 0;
        m_rxBuffer.Clear();
        SendRaw("ZZIF;", -1);
        SendRaw(m_currentVfo == 0 ? "ZZFB;" : "ZZFA;", -1);
    }
    std::string answer;
    if (TEXTCAT_takeAnswer(m_rxBuffer, &answer))
        ParseAnswer(answer);
    return received;
}

void CRadioFlex6000::AfterOpen() { SendRaw("ZZFA;ZZFB;", -1); }

void CRadioFlex6000::ParseAnswer(const std::string& answer)
{
    const char* a = answer.c_str();
    if (a[0] == '?') {
        // The rig refused a request; the only one it can refuse is the "ZZFB;" of a rig
        // without a usable VFO B. It ends the polling cycle as an answer would.
        m_vfoBNotReported = 1;
        m_requestCounter = m_requestPeriod - m_requestShortcut;
        ResetPollTimer();
        return;
    }
    if (answer.size() == kZzIfLength && answer.compare(0, 4, "ZZIF") == 0) {
        if (TOOLS_clock() < m_holdUntil)
            return;
        uint64_t hz = 0, units = 0, modeValue = 0;
        int rit = 0;
        const bool ritOn = a[25] == '1';
        if (!TEXTCAT_readDigits(a + 4, 11, &hz) || !TEXTCAT_readDigits(a + 4, 9, &units) ||
            !TEXTCAT_readDigits(a + 31, 2, &modeValue) || (ritOn && !TEXTCAT_readSigned(a + 19, 5, &rit)))
            return;
        const int vfo = a[33] == '1' ? 1 : 0;
        m_vfoHz[vfo] = hz;
        const uint32_t frequency = FREQOFFSET_toLog(m_radio, uint32_t(units));
        m_ritOn = ritOn;
        m_ritOffset = ritOn ? rit : 0;
        const int mode = flexModeOfValue(int(modeValue), &m_cwReverse);
        if (a[35] == '0') {
            m_split = 0;
            m_txFreq = frequency;
        } else {
            m_split = 1;
        }
        m_rxFreq = frequency;
        if (m_answerSkip != 0 && --m_answerSkip != 0)
            return;
        if (!m_firstReport && frequency == m_vfoFreq[vfo] && mode == m_vfoMode[vfo] && vfo == m_currentVfo)
            return;
        m_firstReport = 0;
        m_vfoMode[vfo] = mode;
        OnFrequencyReport(vfo, mode, frequency, 0);
        return;
    }
    if (answer.size() == kZzVfoLength && (answer.compare(0, 4, "ZZFA") == 0 || answer.compare(0, 4, "ZZFB") == 0)) {
        uint64_t hz = 0, units = 0;
        if (!TEXTCAT_readDigits(a + 4, 11, &hz) || !TEXTCAT_readDigits(a + 4, 9, &units))
            return;
        const int vfo = a[3] == 'B' ? 1 : 0;
        m_vfoHz[vfo] = hz;
        m_vfoFreq[vfo] = FREQOFFSET_toLog(m_radio, uint32_t(units));
        if (vfo == 1)
            m_vfoBNotReported = 0;
        if (!m_split)
            m_txFreq = m_rxFreq;
        else if (vfo != m_currentVfo)
            m_txFreq = m_vfoFreq[vfo];
        m_requestCounter = m_requestPeriod - m_requestShortcut;
        ResetPollTimer();
    }
}
