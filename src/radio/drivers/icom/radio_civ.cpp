/*
 * Sends commands to an Icom radio one at a time and reads its frames. Commands wait in
 * m_commandQueue; the one in flight sits in m_pendingCommand until the radio's OK arrives, and
 * m_waitTicks is 0 only while none is in flight. Poll drives it all: it sends or resends, takes in
 * bytes, handles frames and, when the line is quiet, asks for status. The tuning methods update
 * the stored VFO state at once, without waiting for the radio.
 */
#include "radio/drivers/icom/radio_civ.h"

#include "foundation/band_utils.h"
#include "radio/frequency_offsets.h"

#include <cstring>

namespace {
constexpr uint8_t kCivSetFrequency = 0x05;
constexpr uint8_t kCivSetMode = 0x06;
constexpr uint8_t kCivVfo = 0x07;
constexpr uint8_t kCivSplit = 0x0F;
constexpr uint8_t kCivSettings = 0x1A;
constexpr uint8_t kCivSettingsMenu = 0x05;
} // namespace

CRadioCivDriver::CRadioCivDriver()
{
    m_protocol = kProtocolIcom;
    // With SSB as the starting mode, the first SetFrequency on either VFO also sends a mode
    // command.
    m_vfoMode[0] = m_vfoMode[1] = kModeSsb;
}

void CRadioCivDriver::SendRaw(const char* bytes, int length)
{
    if (!bytes)
        return;
    // A negative length means zero-terminated text. Frames need their real length, since BCD data
    // and sub-commands may contain 00 bytes.
    if (length < 0)
        length = int(std::strlen(bytes));
    m_commandQueue.emplace_back(bytes, size_t(length));
    SendNextCommand();
}

void CRadioCivDriver::SendNextCommand()
{
    // An OK does not say which command it answers, so a second command must not go out before the
    // first is settled.
    if (m_waitTicks != 0 || m_commandQueue.empty())
        return;
    m_pendingCommand = std::move(m_commandQueue.front());
    m_commandQueue.pop_front();
    WriteNow(m_pendingCommand);
    m_waitTicks = 1;
}

void CRadioCivDriver::CountWaitingPass()
{
    if (++m_waitTicks <= kConfirmPasses)
        return;
    m_waitTicks = 1;
    WriteNow(m_pendingCommand);
    // The old count is compared, so the drop comes on resend kRetriesBeforeDrop + 2, just after
    // that write. The commands queued behind the unanswered one are discarded with it.
    if (m_retries++ > kRetriesBeforeDrop) {
        m_pendingCommand.clear();
        m_commandQueue.clear();
        m_waitTicks = 0;
        m_retries = 0;
    }
}

int CRadioCivDriver::Poll()
{
    if (m_waitTicks == 0)
        SendNextCommand();
    else
        CountWaitingPass();
    const int received = CRadioGeneric::Poll();
    // While polling is held, received bytes stay unparsed, though the sending and resending above
    // still run.
    if (IsPollHeld())
        return received;
    std::string frame;
    while (CIV_takeFrame(m_rxBuffer, &frame)) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(frame.data());
        const int length = int(frame.size());
        if (!CIV_isFromRadio(bytes, length, m_civAddress))
            continue;
        if (bytes[civ::kCommandAt] == civ::kOk) {
            // Only the bare six-byte OK settles the pending command; the next one leaves on a
            // later Poll or SendRaw.
            if (length == 6) {
                m_waitTicks = m_retries = 0;
                m_pendingCommand.clear();
            }
            continue;
        }
        ParseFrame(bytes, length);
    }
    if (MayRequestStatus() && received == 0 && !DrainInput()) {
        // With a period of 10 the request goes out on the eleventh quiet pass. It bypasses the
        // queue, so it is neither confirmed nor repeated.
        if (m_pollCounter++ >= m_requestPeriod) {
            m_pollCounter = 0;
            m_rxBuffer.Clear();
            WriteNow(StatusRequest());
        }
    }
    return received;
}

void CRadioCivDriver::SetFrequencyAndMode(uint32_t frequency, int mode)
{
    // Must be stored before SetFrequency, which reads it to decide whether to send the SSB mode
    // and what to report. That is also why SSB needs no SetMode below.
    m_vfoMode[m_currentVfo] = mode;
    SetFrequency(frequency);
    if (mode != kModeSsb)
        SetMode(mode, TOOLS_getBandFromFrequency(frequency));
}

void CRadioCivDriver::SetMode(int mode, int band)
{
    const uint8_t modeByte = CIV_modeByte(mode, band, m_cwReverse);
    if (mode == 0 && m_cwFilter >= 0)
        Queue(Frame({kCivSetMode, modeByte, uint8_t(m_cwFilter)}));
    else
        Queue(Frame({kCivSetMode, modeByte}));
    m_answerSkip = kCommandSkip;
    m_vfoMode[m_currentVfo] = mode;
}

void CRadioCivDriver::SetSplit(uint32_t transmitFrequency)
{
    if (transmitFrequency) {
        Queue(Frame({kCivVfo, uint8_t(m_mainSubCommands ? 0xB1 : 0xA0)}));
        Queue(Frame({kCivSplit, 0x01}));
        // Kept aside and put back after VFO 1 is tuned, so that m_rxFreq ends up unchanged by the
        // steps between.
        const uint32_t receive = m_rxFreq;
        SelectVfo(1);
        // SetFrequency uses the mode of the current VFO, so VFO 1 needs its copy first.
        m_vfoMode[1] = m_vfoMode[0];
        SetFrequency(transmitFrequency);
        m_txFreq = transmitFrequency;
        SelectVfo(0);
        m_rxFreq = receive;
        m_split = 1;
    } else {
        Queue(Frame({kCivSplit, 0x00}));
        m_split = 0;
        m_txFreq = m_rxFreq;
    }
    m_answerSkip = kCommandSkip;
}

int CRadioCivDriver::SelectVfo(int vfo)
{
    const int selected = CRadioGeneric::SelectVfo(vfo);
    const uint8_t which = m_mainSubCommands ? uint8_t(0xD0 + selected) : uint8_t(selected);
    Queue(Frame({kCivVfo, which}));
    m_answerSkip = kCommandSkip;
    return selected;
}

void CRadioCivDriver::SetFrequency(uint32_t frequency)
{
    CRadioGeneric::SetFrequency(frequency);
    // Hz in 64 bits: 100 Hz units of 2^31 Hz and more are still sent right.
    const uint64_t hz = uint64_t(FREQOFFSET_toRadio(m_radio, frequency)) * 100;
    m_vfoHz[m_currentVfo] = hz;
    Queue(CIV_frame(m_civAddress, {kCivSetFrequency}, hz, m_frequencyBytes));
    // The sideband depends on the band, so SSB is sent again with every frequency: LSB on band 3,
    // USB on band 4.
    if (m_vfoMode[m_currentVfo] == kModeSsb)
        SetMode(kModeSsb, TOOLS_getBandFromFrequency(frequency));
    // Reports the program's own frequency, not the offset one sent to the radio.
    OnFrequencyReport(m_currentVfo, m_vfoMode[m_currentVfo], frequency, 0);
    m_answerSkip = kCommandSkip;
}

void CRadioCivDriver::RecallBandMemory(int band, int mode)
{
    if (band < 0 || band >= kBands || mode < 0 || mode >= kModes)
        return;
    CRadioGeneric::RecallBandMemory(band, mode);
    m_vfoMode[m_currentVfo] = mode;
    SetMode(mode, band);
    // Read after the base class's recall, so it is the value that call left there.
    const uint32_t frequency = m_vfoFreq[0];
    SetFrequency(frequency);
    OnFrequencyReport(m_currentVfo, mode, frequency, 0);
    m_answerSkip = kCommandSkip;
}

void CRadioCivDriver::ApplyCivTransceive()
{
    if (m_transceiveMenuItem < 0)
        return;
    // Written directly, with no confirmation or resend. Item 0x0071 switched on at address 94 is
    // FE FE 94 E0 1A 05 00 71 01 FD.
    WriteNow(Frame({kCivSettings, kCivSettingsMenu, uint8_t(m_transceiveMenuItem >> 8), uint8_t(m_transceiveMenuItem),
                    uint8_t(m_civTransceive ? 1 : 0)}));
}
