/*
 * Follows one operating frequency, stored under m_currentVfo because these frames do not name a
 * VFO. A frequency reply sets the receive and, without split, the transmit frequency and writes
 * the mode request; nothing is reported until the mode reply completes the pair. The radio's
 * unsolicited frames skip that pairing: each is reported at once, with the other value taken from
 * what was stored last.
 */
#include "radio/drivers/icom/radio_icom.h"

#include "radio/frequency_offsets.h"

namespace {
constexpr uint8_t kIcomTransceiveFrequency = 0x00;
constexpr uint8_t kIcomTransceiveMode = 0x01;
constexpr uint8_t kIcomReadFrequency = 0x03;
constexpr uint8_t kIcomReadMode = 0x04;
constexpr int kIcomDataAt = 5;
} // namespace

std::string CRadioIcomGeneric::StatusRequest() const { return Frame({kIcomReadFrequency}); }

void CRadioIcomGeneric::SetSplit(uint32_t transmitFrequency)
{
    CRadioCivDriver::SetSplit(transmitFrequency);
    if (!transmitFrequency)
        RefreshRadioWindow();
}

void CRadioIcomGeneric::ParseFrame(const uint8_t* frame, int length)
{
    switch (frame[civ::kCommandAt]) {
    case kIcomReadFrequency:
        OnFrequencyReply(frame, length);
        break;
    case kIcomReadMode:
        OnModeReply(frame, length);
        break;
    case kIcomTransceiveFrequency:
        if (m_civTransceive)
            OnTransceiveFrequency(frame, length);
        break;
    case kIcomTransceiveMode:
        if (m_civTransceive)
            OnTransceiveMode(frame, length);
        break;
    default: // NG and the rest: an unconfirmed command goes out again on its timeout
        break;
    }
}

void CRadioIcomGeneric::OnFrequencyReply(const uint8_t* frame, int length)
{
    uint64_t hz = 0;
    // With five frequency bytes the reply is 5 + 5 + 1 = 11 bytes, the last being the end byte. A
    // rejected reply writes no mode request, so this cycle ends without a report.
    if (length != kIcomDataAt + m_frequencyBytes + 1 || !CIV_readBcd(frame + kIcomDataAt, m_frequencyBytes, &hz))
        return;
    // Kept apart from m_vfoFreq so that OnModeReply can still see whether the dial moved. In steps
    // of 100 Hz, 14025370 becomes 140253 before the offset; m_vfoHz keeps the full value.
    m_lastFrequency = FREQOFFSET_toLog(m_radio, uint32_t(hz / 100));
    m_vfoHz[m_currentVfo] = hz;
    if (!m_split)
        m_txFreq = m_lastFrequency;
    m_rxFreq = m_lastFrequency;
    WriteNow(Frame({kIcomReadMode}));
    m_awaitingFirstFrequency = false;
}

void CRadioIcomGeneric::OnModeReply(const uint8_t* frame, int length)
{
    const bool accepted = m_modeReplyLength == -1 ? length == 7 || length == 8 : length == m_modeReplyLength;
    if (!accepted)
        return;
    const int vfo = m_currentVfo;
    const int mode = CIV_modeOfByte(frame[kIcomDataAt], m_vfoMode[vfo], &m_cwReverse);
    // With m_answerSkip at 2 the first mode reply lowers it to 1 and is not reported, the second
    // reaches 0 and is. CI-V transceive reports without waiting.
    if (m_answerSkip == 0 || --m_answerSkip == 0 || m_civTransceive) {
        if (m_lastFrequency != m_vfoFreq[vfo] || mode != m_vfoMode[vfo]) {
            m_vfoMode[vfo] = mode;
            OnFrequencyReport(vfo, mode, m_lastFrequency, 0);
        }
    }
    ShortenNextRequest();
    ResetPollTimer();
}

void CRadioIcomGeneric::OnTransceiveFrequency(const uint8_t* frame, int length)
{
    uint64_t hz = 0;
    if (length < kIcomDataAt + m_frequencyBytes + 1 || !CIV_readBcd(frame + kIcomDataAt, m_frequencyBytes, &hz))
        return;
    const uint32_t frequency = FREQOFFSET_toLog(m_radio, uint32_t(hz / 100));
    m_vfoHz[m_currentVfo] = hz;
    if (!m_split)
        m_txFreq = frequency;
    m_rxFreq = frequency;
    OnFrequencyReport(m_currentVfo, m_vfoMode[m_currentVfo], frequency, 0);
}

void CRadioIcomGeneric::OnTransceiveMode(const uint8_t* frame, int length)
{
    if (length <= kIcomDataAt + 1)
        return;
    const int vfo = m_currentVfo;
    m_vfoMode[vfo] = CIV_modeOfByte(frame[kIcomDataAt], m_vfoMode[vfo], &m_cwReverse);
    OnFrequencyReport(vfo, m_vfoMode[vfo], m_vfoFreq[vfo], 0);
}
