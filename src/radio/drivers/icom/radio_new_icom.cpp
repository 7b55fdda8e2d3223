/*
 * Keeps both VFOs current by letting each reply write the next request, so the cycle's position
 * lives in the replies and a lost one ends it until StatusRequest starts another. Frequencies,
 * RIT, band and split are stored as they arrive; the report waits for the last step, when the
 * selected band tells whose mode was read. An unsolicited frame enters the same chain at the band
 * query, and m_transceivePending then makes the split reply either apply the held frequency or go
 * on to the mode.
 */
#include "radio/drivers/icom/radio_new_icom.h"

#include "foundation/band_utils.h"
#include "radio/frequency_offsets.h"

namespace {
constexpr uint8_t kNewIcomTransceiveFrequency = 0x00;
constexpr uint8_t kNewIcomTransceiveMode = 0x01;
constexpr uint8_t kNewIcomReadMode = 0x04;
constexpr uint8_t kNewIcomBand = 0x07;
constexpr uint8_t kNewIcomSelectedBand = 0xD2;
constexpr uint8_t kNewIcomSplit = 0x0F;
constexpr uint8_t kNewIcomRit = 0x21;
constexpr uint8_t kNewIcomRitOffset = 0x00;
constexpr uint8_t kNewIcomRitOn = 0x01;
constexpr uint8_t kNewIcomVfoFrequency = 0x25;
constexpr uint8_t kNewIcomVfoMode = 0x26;
// Lengths of the replies whose data is read; a reply of another length still moves the
// status cycle on.
constexpr int kNewIcomVfoReplyLength = 12;
constexpr int kNewIcomRitOnReplyLength = 8;
constexpr int kNewIcomRitOffsetReplyLength = 10;
constexpr int kNewIcomBandReplyLength = 8;
constexpr int kNewIcomSplitReplyLength = 7;
constexpr int kNewIcomFrequencyBytes = 5;
} // namespace

CRadioNewIcomGeneric::CRadioNewIcomGeneric()
{
    m_hasRit = 1;
    m_hasVfoB = 1;
    m_cwReverse = 0;
}

std::string CRadioNewIcomGeneric::StatusRequest() const { return Frame({kNewIcomVfoFrequency, 0x00}); }

int CRadioNewIcomGeneric::SetOtherVfoFrequency(uint32_t frequency, int mode)
{
    // Log frequencies count 100 Hz steps: 140250 without an offset becomes 14025000 Hz. The
    // widening comes before the multiplication because 32 bits hold no more than about 4.29 GHz in
    // Hz.
    const uint64_t hz = uint64_t(FREQOFFSET_toRadio(m_radio, frequency)) * 100;
    Queue(CIV_frame(m_civAddress, {kNewIcomVfoFrequency, 0x01}, hz, kNewIcomFrequencyBytes));
    Queue(Frame({kNewIcomVfoMode, 0x01, CIV_modeByte(mode, TOOLS_getBandFromFrequency(frequency), m_cwReverse)}));
    return 1;
}

void CRadioNewIcomGeneric::ParseFrame(const uint8_t* frame, int length)
{
    // A frame from the radio has at least six bytes, so the sub-command byte is there.
    const uint8_t command = frame[civ::kCommandAt];
    const uint8_t sub = frame[civ::kSubCommandAt];
    switch (command) {
    case kNewIcomVfoFrequency:
        if (sub == 0x00) {
            OnVfoReply(0, frame, length);
            WriteNow(Frame({kNewIcomVfoFrequency, 0x01}));
        } else if (sub == 0x01) {
            OnVfoReply(1, frame, length);
            WriteNow(Frame({kNewIcomRit, kNewIcomRitOn}));
        }
        break;
    case kNewIcomRit:
        if (sub == kNewIcomRitOn) {
            if (length == kNewIcomRitOnReplyLength)
                m_ritOn = frame[6] != 0;
            WriteNow(Frame({kNewIcomRit, kNewIcomRitOffset}));
        } else if (sub == kNewIcomRitOffset) {
            OnRitOffsetReply(frame, length);
            WriteNow(Frame({kNewIcomBand, kNewIcomSelectedBand}));
        }
        break;
    case kNewIcomBand:
        if (sub == kNewIcomSelectedBand) {
            if (length == kNewIcomBandReplyLength)
                m_selectedBand = frame[6] != 0 ? 1 : 0;
            WriteNow(Frame({kNewIcomSplit}));
        }
        break;
    case kNewIcomSplit:
        OnSplitReply(frame, length);
        break;
    case kNewIcomReadMode:
        OnModeReply(frame);
        break;
    case kNewIcomTransceiveFrequency:
        if (m_civTransceive)
            OnTransceiveFrequency(frame, length);
        break;
    case kNewIcomTransceiveMode:
        if (m_civTransceive)
            OnTransceiveMode();
        break;
    default:
        break;
    }
}

void CRadioNewIcomGeneric::OnVfoReply(int vfo, const uint8_t* frame, int length)
{
    uint64_t hz = 0;
    if (length != kNewIcomVfoReplyLength || !CIV_readBcd(frame + 6, kNewIcomFrequencyBytes, &hz))
        return;
    const uint32_t frequency = FREQOFFSET_toLog(m_radio, uint32_t(hz / 100));
    if (frequency == m_vfoFreq[vfo])
        return;
    m_vfoFreq[vfo] = frequency;
    m_vfoHz[vfo] = hz;
    // Stays set until a report for this VFO clears it, so a move read in a skipped cycle is still
    // told by a later one.
    m_movedSinceReport[vfo] = true;
}

void CRadioNewIcomGeneric::OnRitOffsetReply(const uint8_t* frame, int length)
{
    uint64_t hz = 0;
    if (length != kNewIcomRitOffsetReplyLength || !CIV_readBcd(frame + 6, 2, &hz))
        return;
    // The two BCD bytes give the size, low byte first, and the third gives the sign: 50 01 00 is
    // +150 Hz, 50 01 01 is -150 Hz.
    m_ritOffset = frame[8] == 0 ? int(hz) : -int(hz);
}

void CRadioNewIcomGeneric::OnSplitReply(const uint8_t* frame, int length)
{
    if (length == kNewIcomSplitReplyLength)
        m_split = frame[5] != 0;
    // In a plain status cycle both VFOs have been asked for by now, so the receive and transmit
    // frequencies can be set together from VFO A and the split state.
    if (!m_transceivePending) {
        m_rxFreq = m_vfoFreq[0];
        m_txFreq = m_split ? m_vfoFreq[1] : m_vfoFreq[0];
        WriteNow(Frame({kNewIcomReadMode}));
        return;
    }
    // Zero means that a mode frame started the query: the new mode still has to be read, and
    // OnModeReply makes the report.
    if (m_pendingFrequency == 0) {
        WriteNow(Frame({kNewIcomReadMode}));
        return;
    }
    // The unsolicited frame did not say which VFO it meant; the band reply just before this one
    // did. A move of VFO B touches the transmit frequency only under split, and never the receive
    // frequency.
    const int vfo = m_selectedBand;
    m_vfoFreq[vfo] = m_pendingFrequency;
    m_vfoHz[vfo] = m_pendingHz;
    if (vfo == 0) {
        m_rxFreq = m_pendingFrequency;
        if (!m_split)
            m_txFreq = m_pendingFrequency;
    } else if (m_split) {
        m_txFreq = m_pendingFrequency;
    }
    // The report below covers this move; left set, the flag would make the next mode reply report
    // it again.
    m_movedSinceReport[vfo] = false;
    OnFrequencyReport(vfo, m_vfoMode[vfo], m_pendingFrequency, 1);
    m_transceivePending = false;
    ResetPollTimer();
}

void CRadioNewIcomGeneric::OnModeReply(const uint8_t* frame)
{
    const int vfo = m_selectedBand;
    const int mode = CIV_modeOfByte(frame[5], m_vfoMode[vfo], &m_cwReverse);
    // A dial change alone is reported too, at the end of the cycle. The cycle that ends
    // first after an order of ours may have read the frequency before the radio took the
    // order: it is skipped, and the next one tells.
    const bool skipped = m_answerSkip != 0 && --m_answerSkip != 0;
    // A changed mode is reported even in a skipped cycle; only a move of the dial alone waits.
    // With m_answerSkip at 2, the first mode reply leaves 1 and is skipped, the second leaves 0
    // and counts.
    if (mode != m_vfoMode[vfo] || m_civTransceive || (m_movedSinceReport[vfo] && !skipped)) {
        m_vfoMode[vfo] = mode;
        m_movedSinceReport[vfo] = false;
        OnFrequencyReport(vfo, mode, m_vfoFreq[vfo], 1);
    }
    m_transceivePending = false;
    ShortenNextRequest();
    ResetPollTimer();
}

void CRadioNewIcomGeneric::OnTransceiveFrequency(const uint8_t* frame, int length)
{
    uint64_t hz = 0;
    if (length < 6 + kNewIcomFrequencyBytes || !CIV_readBcd(frame + 5, kNewIcomFrequencyBytes, &hz))
        return;
    m_pendingFrequency = FREQOFFSET_toLog(m_radio, uint32_t(hz / 100));
    m_pendingHz = hz;
    AskBandForTransceive();
}

void CRadioNewIcomGeneric::OnTransceiveMode()
{
    m_pendingFrequency = 0;
    // A query already under way is not started again: its split reply finds the zero and asks for
    // the mode.
    if (!m_transceivePending)
        AskBandForTransceive();
}

void CRadioNewIcomGeneric::AskBandForTransceive()
{
    // Frames already buffered behind this one describe the state before it.
    m_rxBuffer.Clear();
    WriteNow(Frame({kNewIcomBand, kNewIcomSelectedBand}));
    m_transceivePending = true;
    ResetPollTimer();
}
