/*
 * Gives the state and default behaviour shared by the transceiver drivers: two VFOs, a frequency
 * memory per band, VFO and mode, and the line to the rig. The setters here change that state and
 * send notices but put no bytes on the line; bytes leave through SendRaw. Poll collects incoming
 * bytes in the receive buffer, and OnFrequencyReport carries a frequency into the memory, the
 * message queue and the VFO state. Open loads the memory and settings and marks the driver as
 * opened, which the destructor needs before it saves its closing state.
 */
#include "radio/radio_generic.h"

#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_store.h"
#include "platform/post_queue.h"
#include "ports/com_port_error_dlg.h"
#include "ports/ports_config.h"
#include "control/control_text_command_services.h"
#include "radio/radio_station_services.h"
#include "rules/rules_tables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
std::string bandModeKey(int band, int mode)
{
    char key[16];
    std::snprintf(key, sizeof key, "B%dM%d", band, mode);
    return key;
}

// Guards the band memory indexes: a frequency outside the known bands or an unset mode of -1 must
// not reach the arrays.
bool isBandMode(int band, int mode)
{
    return band >= 0 && band < CRadioGeneric::kBands && mode >= 0 && mode < CRadioGeneric::kModes;
}
} // namespace

CRadioGeneric::~CRadioGeneric()
{
    // Forced, because changes from the last seconds may still be waiting for the flush interval to
    // pass.
    FlushBandMemory(true);
    if (m_opened) {
        char init[32];
        // Saves the bands of both VFOs, not their frequencies; those are in the band memories. The
        // radio manager reads this pair at the next opening.
        std::snprintf(init, sizeof init, "%d %d", TOOLS_getBandFromFrequency(m_vfoFreq[0]),
                      TOOLS_getBandFromFrequency(m_vfoFreq[1]));
        const std::string section = Section();
        QxSettings().WriteSettingStringByName(section.c_str(), "Init", init);
        QxSettings().WriteSettingStringByName(section.c_str(), "CwReverse", m_cwReverse ? "1" : "0");
    }
    m_serial.Close();
    m_portOpen = 0;
}

void CRadioGeneric::SendRaw(const char* bytes, int length)
{
    if (!bytes)
        return;
    // The terminating zero sets the length here, so a binary command that may contain zero bytes
    // must come with its own length.
    if (length < 0)
        length = int(std::strlen(bytes));
    // Port code 0 stands for the driver's own serial port. Bytes for a closed port or any code
    // other than the two EZMaster channels are dropped silently.
    if (m_portCode == 0) {
        if (m_portOpen)
            m_serial.SendData(bytes, length);
    } else if (m_portCode == kEzMasterRadio1 || m_portCode == kEzMasterRadio2) {
        EZMASTER_writeChannel(m_portCode, bytes, length);
    }
}

void CRadioGeneric::SetFrequencyAndSplit(uint32_t frequency, uint32_t transmitFrequency, int splitOn)
{
    SetFrequency(frequency);
    // The order matters: SetFrequency makes the transmit frequency equal to the new one, so a
    // split set earlier would be lost. With split off, that equality is the wanted result and the
    // base SetSplit has nothing to add.
    SetSplit(splitOn ? transmitFrequency : 0);
}

void CRadioGeneric::SetFrequencyAndMode(uint32_t frequency, int mode)
{
    m_vfoMode[m_currentVfo] = mode;
    SetFrequency(frequency);
}

void CRadioGeneric::SetMode(int mode, int) { m_vfoMode[m_currentVfo] = mode; }

void CRadioGeneric::SetSplit(uint32_t transmitFrequency)
{
    if (!transmitFrequency)
        return;
    m_txFreq = transmitFrequency;
    // The other VFO holds the transmit frequency: with 140250 on the current VFO and 140300 passed
    // in, the other one becomes 140300 and the current one stays.
    m_vfoFreq[1 - m_currentVfo] = transmitFrequency;
}

int CRadioGeneric::SelectVfo(int vfo)
{
    if (vfo < 0)
        vfo = 1 - m_currentVfo;
    vfo &= 1;
    // Posts the stored frequency and mode of the VFO being selected, so the program sees the
    // switch without waiting for a report.
    PostFrequency(m_vfoFreq[vfo], m_vfoMode[vfo]);
    m_currentVfo = vfo;
    return vfo;
}

uint64_t CRadioGeneric::GetFrequencyHz(int vfo)
{
    vfo &= 1;
    // Widened before multiplying, because 103681000 units are 10368100000 Hz, more than 32 bits
    // hold.
    m_vfoHz[vfo] = uint64_t(m_vfoFreq[vfo]) * 100;
    return m_vfoHz[vfo];
}

void CRadioGeneric::SetFrequency(uint32_t frequency)
{
    m_vfoFreq[m_currentVfo] = frequency;
    m_rxFreq = m_txFreq = frequency;
    BandChange(TOOLS_getBandFromFrequency(frequency), 0);
}

void CRadioGeneric::RecallBandMemory(int band, int mode)
{
    if (!isBandMode(band, mode))
        return;
    // Both VFOs are refilled and VFO A becomes current; the VFO modes stay as they were.
    // RestoreBandMemory calls this very version, even if a driver overrides it.
    m_vfoFreq[0] = m_bandMemory[band][0][mode];
    m_vfoFreq[1] = m_bandMemory[band][1][mode];
    m_rxFreq = m_txFreq = m_vfoFreq[0];
    m_currentVfo = 0;
    BandChange(band, 0);
}

int CRadioGeneric::Poll()
{
    // One call takes at most this many bytes; what remains on the line waits for the next pass.
    char chunk[1023];
    int n = 0;
    if (m_portCode == 0) {
        if (!m_portOpen)
            return 0;
        n = m_serial.ReadData(chunk, int(sizeof chunk));
        // Armed after every read of the own port, also when the read brought nothing.
        m_serial.ArmNotify();
    } else if (m_portCode == kEzMasterRadio1 || m_portCode == kEzMasterRadio2) {
        n = EZMASTER_readChannel(m_portCode, chunk, int(sizeof chunk));
    } else {
        return 0;
    }
    if (n > 0)
        m_rxBuffer.Append(chunk, n);
    return n > 0 ? n : 0;
}

// Returns 0 when the operator disables the port for good, and the manager then deletes the driver.
// In that case m_opened stays false, so the destructor does not write "Init" or "CwReverse".
int CRadioGeneric::Open(const tagSERIAL_CONFIG* settings, int radio)
{
    m_radio = radio & 1;
    const int port = settings ? settings->port : 0;
    if (port >= 1 && port <= PORT_COUNT) {
        m_portCode = 0;
        // Each retry goes through the whole opening again, until the port opens or the operator
        // makes another choice.
        for (;;) {
            if (m_serial.Open(settings)) {
                m_portOpen = 1;
                break;
            }
            CComPortErrorDlg dialog;
            dialog.m_messageId = CComPortErrorDlg::MSG_UNABLE_TO_OPEN_RADIO;
            dialog.m_port = port;
            dialog.m_extra = m_radio + 1;
            const int choice = dialog.DoModal();
            if (choice == CComPortErrorDlg::RESULT_RETRY)
                continue;
            if (choice == CComPortErrorDlg::RESULT_DISABLE_PERMANENTLY) {
                PORTS_resetPort(port);
                return 0;
            }
            break; // this session only: the driver goes on without its port
        }
    } else {
        // Covers the EZMaster channels 200 and 201, and port 0, which leaves the driver without a
        // line but with its memories and settings loaded below.
        m_portCode = port;
    }
    m_opened = true;
    for (int band = 0; band < kBands; ++band)
        for (int mode = 0; mode < kModes; ++mode)
            LoadBandMemory(band, mode);
    const std::string section = Section();
    std::string text;
    QxSettings().GetSettingStringByName(section.c_str(), "PollingRate", "0", text);
    // Starting the tick at the full rate lets the first poll through; IsPollHeld holds back while
    // the tick is lower.
    m_pollingRate = m_pollTick = std::atoi(text.c_str());
    QxSettings().GetSettingStringByName(section.c_str(), "CwReverse", "0", text);
    m_cwReverse = text == "1" ? 1 : 0;
    // Comes last, so a driver's override finds the memories and settings loaded.
    AfterOpen();
    return 1;
}

void CRadioGeneric::OnFrequencyReport(int vfo, int mode, uint32_t frequency, int keepCurrent)
{
    vfo &= 1;
    const int band = TOOLS_getBandFromFrequency(frequency);
    if (isBandMode(band, mode)) {
        m_bandMemory[band][vfo][mode] = frequency;
        m_bandMemoryDirty[band][mode] = true;
        // Writes at most once per interval; a report that comes too soon stays marked as changed
        // for a later flush.
        FlushBandMemory(false);
    }
    const bool other = keepCurrent && vfo != m_currentVfo;
    // With keepCurrent, a report for the VFO not in use posts 0 instead of its frequency, while
    // that VFO's stored frequency is still updated below.
    PostFrequency(other ? 0 : frequency, mode);
    if (!keepCurrent)
        m_currentVfo = vfo;
    m_vfoFreq[vfo] = frequency;
    // Just the current VFO moves the station outputs. The 1 marks a change that came from the rig,
    // where the setters pass 0.
    if (vfo == m_currentVfo)
        BandChange(band, 1);
}

void CRadioGeneric::SaveBandMemory(int band, int mode)
{
    if (!isBandMode(band, mode))
        return;
    char text[32];
    std::snprintf(text, sizeof text, "%lu %lu", static_cast<unsigned long>(m_bandMemory[band][0][mode]),
                  static_cast<unsigned long>(m_bandMemory[band][1][mode]));
    QxSettings().WriteSettingStringByName(Section().c_str(), bandModeKey(band, mode).c_str(), text);
}

void CRadioGeneric::FlushBandMemory(bool force)
{
    const auto now = std::chrono::steady_clock::now();
    // If reports come 0.5 and 2.1 seconds after a write, the first returns here and the second
    // writes the changes of both.
    if (!force && now - m_lastBandMemoryFlush < kBandMemoryFlushInterval)
        return;
    m_lastBandMemoryFlush = now;
    for (int band = 0; band < kBands; ++band)
        for (int mode = 0; mode < kModes; ++mode)
            if (m_bandMemoryDirty[band][mode]) {
                m_bandMemoryDirty[band][mode] = false;
                SaveBandMemory(band, mode);
            }
}

void CRadioGeneric::LoadBandMemory(int band, int mode)
{
    if (!isBandMode(band, mode))
        return;
    const uint32_t d = RULES_getDefaultFrequency(band, mode);
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "%lu %lu", static_cast<unsigned long>(d), static_cast<unsigned long>(d));
    std::string text;
    QxSettings().GetSettingStringByName(Section().c_str(), bandModeKey(band, mode).c_str(), fallback, text);
    unsigned long a = 0, b = 0;
    // A partly readable value is used as far as it goes: "140250" sets VFO A, and VFO B takes the
    // default.
    const int n = std::sscanf(text.c_str(), "%lu %lu", &a, &b);
    m_bandMemory[band][0][mode] = n >= 1 ? uint32_t(a) : d;
    m_bandMemory[band][1][mode] = n >= 2 ? uint32_t(b) : d;
}

// Each held call adds 10: after ResetPollTimer, a rate of 50 holds five calls and lets the sixth
// through. The gate then stays open until the next reset.
int CRadioGeneric::IsPollHeld()
{
    if (m_dontPoll)
        return 0;
    if (m_pollTick < m_pollingRate) {
        m_pollTick += 10;
        return 1;
    }
    return 0;
}

int CRadioGeneric::DrainInput()
{
    if (m_portCode != 0 || !m_portOpen)
        return 0;
    char scrap[15];
    return m_serial.ReadData(scrap, int(sizeof scrap)) > 0;
}

void CRadioGeneric::RefreshRadioWindow() const
{
    platform::postMessage(platform::WM_APP, m_radio ? QX_WND_RADIO2 : QX_WND_RADIO1, 0);
}

void CRadioGeneric::SetCivTransceive(int on)
{
    // Stored first, so that an overriding ApplyCivTransceive can read the new value.
    m_civTransceive = on;
    ApplyCivTransceive();
}

void CRadioGeneric::PostFrequency(uint32_t frequency, int mode) const
{
    platform::postMessage(m_radio ? QXM_RADIO2_FREQUENCY : QXM_RADIO1_FREQUENCY, frequency, intptr_t(mode));
}

void CRadioGeneric::BandChange(int band, int fromRadio) const { PORTS_onBandChange(m_radio, band, fromRadio); }
