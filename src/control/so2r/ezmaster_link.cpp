/*
 * Runs the EZMaster link over one serial port: it opens the port, sends framed commands and sorts
 * what comes back. Received bytes collect in an assembly buffer on the port's reader thread, are
 * cut into frames and go by channel to the control, WinKey or data handler. Those handlers update
 * shared state that callers on other threads read or wait on. Framed output meets in
 * EZMASTER_sendFrame, whose lock also lets EZMASTER_close take the port away between writes.
 */
#include "control/so2r/ezmaster_link.h"
#include "control/control_up_hooks.h"
#include "control/so2r/so2r_matrix.h"
#include "ports/serial_config.h"

#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "platform/post_queue.h"
#include "ports/byte_buffer.h"
#include "ports/com_port_error_dlg.h"
#include "ports/ports_config.h"
#include "ports/serial.h"
#include "control/so2r/ezmaster_frames.h"
#include "control/so2r/so2r_operating.h"
#include "station/entry_state.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kEzReadChunk = 4095;       // bytes taken from the port, and looked at per frame
constexpr int kEzStatusSlot = 4;
constexpr unsigned kEzDetectedString = 58055;
constexpr uintptr_t kEzSecondaryRadioRefresh = 22;
constexpr int kEzSelectWaitSteps = 100, kEzSelectWaitMs = 10;   // radio selection: 1 s at most
constexpr int kEzBreakInSteps = 50, kEzBreakInStepMs = 10;      // CW text: 500 ms of break-in at most
constexpr int kEzTxWaitSteps = 100, kEzTxWaitMs = 10, kEzSwitchPauseMs = 100;
constexpr int kEzCalibratePauseMs = 100;
constexpr int kEzSetupBytes = 128, kEzQueueBytes = 16;
constexpr uint8_t kEzWinkeyEcho = 0x55;
constexpr unsigned kEzEntryKeys[EZMASTER_ENTRIES] = {KEY_EZMaster_CatRadio1SerialCfg,
                                                   KEY_EZMaster_CatRadio2SerialCfg, KEY_EZMaster_TncSerialCfg};
constexpr int kEzNoEntry = -1;

// State shared by the reader thread and the callers. Each atomic is read and written alone, so two
// of them never form a consistent pair. sendLock keeps frames whole on the wire, channelLock keeps
// appending and reading of channel data apart, and bandLock covers the band table with the masks
// last sent.
struct EzLink {
    std::atomic<int> started{0};
    std::atomic<CSerial*> port{nullptr};
    tagEZMASTER_CONFIG config; // written at open, before the reader can run
    std::atomic<int> linkState{EZMASTER_LINK_CLOSED};
    std::atomic<int> selected{-1}, transmitting{0}, pendingSelect{0}, breakIn{0}, echoSeen{0};
    std::atomic<int> audioState{EZMASTER_AUDIO_RADIO1}, programSpeed{0};
    std::atomic<int> lastRadio{0}, lastReapply{0};
    std::atomic<int> headphoneLatch{0}, headphoneSplit{0}, headphoneToggle{0};
    uint16_t bandTable[EZMASTER_BANDS][4] = {}; // r1 rx, r1 tx, r2 rx, r2 tx; written at open
    std::mutex bandLock;
    uint8_t lastBand[2][4] = {};
    CBuffer assembly;                              // the reader thread's
    std::array<CBuffer, EZMASTER_ENTRIES> received;
    std::array<std::atomic<int>, EZ_DATA_CHANNELS> channelEntry{};
    std::mutex channelLock, sendLock, versionLock;
    std::string version;
};

EzLink& ezLink()
{
    static EzLink* link = new EzLink; // outlives a reader thread at exit
    return *link;
}

// Set while this thread handles received bytes, so EZMASTER_selectRadio knows that waiting would
// hold up the very report it needs.
thread_local bool t_onReader = false;

void ezSleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls until busy() is false or the steps run out, and does not tell which; a caller that cares
// must test again, as EZMASTER_winkeySendText does with breakIn.
template <class Busy>
void ezWaitWhile(Busy busy, int steps, int stepMs)
{
    for (int i = 0; i < steps && busy(); ++i)
        ezSleep(stepMs);
}

void ezSendControl(uint8_t command, std::initializer_list<uint8_t> data)
{
    EZMASTER_sendFrame(EZ_CHANNEL_CONTROL, command, data.begin(), int(data.size()));
}

void ezWinkeyWrite(const uint8_t* bytes, int count) { EZMASTER_sendWinkey(bytes, count); }

bool ezWinkeyUsable()
{
    EzLink& l = ezLink();
    return l.port.load() && l.config.enableWinkey;
}

int ezEntryOfPortCode(int portCode)
{
    return portCode >= EZMASTER_PORT_CAT1 && portCode <= EZMASTER_PORT_TNC ? portCode - EZMASTER_PORT_CAT1 : kEzNoEntry;
}

bool ezEntryEnabled(const tagEZMASTER_CONFIG& c, int entry)
{
    switch (entry) {
    case 0: return c.enableCatRadio1 != 0;
    case 1: return c.enableCatRadio2 != 0;
    case 2: return c.enableTnc != 0;
    default: return false;
    }
}

bool ezValidChannel(int channel) { return channel >= 1 && channel <= EZ_DATA_CHANNELS; }

void ezAssignChannels()
{
    EzLink& l = ezLink();
    for (int k = 1; k <= EZ_DATA_CHANNELS; ++k) {
        int target = kEzNoEntry;
        // The lowest enabled entry wins a channel set twice: if entries 0 and 1 both name channel
        // 1, entry 0 receives its bytes and entry 1 none.
        for (int e = 0; e < EZMASTER_ENTRIES && target == kEzNoEntry; ++e)
            if (ezEntryEnabled(l.config, e) && l.config.channel[e] == k)
                target = e;
        l.channelEntry[size_t(k - 1)].store(target);
    }
}

// Must run before bytes can arrive, since it clears the assembly buffer that belongs to the reader
// thread. It also empties the band table, so EZMASTER_readMatrix has to come later.
void ezResetState(int linkState)
{
    EzLink& l = ezLink();
    l.linkState.store(linkState);
    l.assembly.Clear();
    {
        std::lock_guard lock(l.bandLock);
        std::memset(l.bandTable, 0, sizeof l.bandTable);
        // FF differs from the masks of an empty table entry, so even all-zero outputs are sent the
        // first time.
        std::memset(l.lastBand, 0xFF, sizeof l.lastBand);
    }
    for (CBuffer& b : l.received)
        b.Clear();
    l.transmitting.store(0);
    STATION_setFootSwitch2Pressed(0);
    l.pendingSelect.store(0);
    l.breakIn.store(0);
    l.echoSeen.store(0);
    // -1 matches neither radio, so the first selection is sent whichever radio it names.
    l.selected.store(-1);
    for (auto& c : l.channelEntry)
        c.store(kEzNoEntry);
}

// Receive audio while transmitting and after it, as the headphone settings ask.
void ezFollowTransmission(bool transmitting)
{
    EzLink& l = ezLink();
    // exchange takes and clears the request in one step, so a selection put off during
    // transmission is replayed once. The caller has already stored transmitting as 0; otherwise
    // EZMASTER_selectRadio would put it off again.
    if (!transmitting && l.pendingSelect.exchange(0))
        EZMASTER_selectRadio(EZMASTER_SELECT_LAST, 1);
    if (!l.headphoneLatch.load())
        return;
    // Radios count from 0 here and from 1 in the audio names. With currentRadio() 1, transmitting
    // routes EZMASTER_AUDIO_RADIO1, and receiving returns to EZMASTER_AUDIO_RADIO2 unless split
    // asks for stereo.
    const bool radio2 = CONTROL_upHooks().currentRadio() == 1;
    if (transmitting)
        EZMASTER_setAudioRouting(radio2 ? EZMASTER_AUDIO_RADIO1 : EZMASTER_AUDIO_RADIO2);
    else if (l.headphoneSplit.load())
        EZMASTER_setStereo(1);
    else
        EZMASTER_setAudioRouting(radio2 ? EZMASTER_AUDIO_RADIO2 : EZMASTER_AUDIO_RADIO1);
}

void ezOnControl(const uint8_t* content, int n)
{
    EzLink& l = ezLink();
    const tagEZ_REPLY reply = EZMASTER_parseControlReply(content, n);
    if (reply.hasVersion) {
        {
            std::lock_guard lock(l.versionLock);
            l.version = reply.version;
        }
        char text[128];
        std::snprintf(text, sizeof text, APP_string(kEzDetectedString, "EZMaster %s detected").c_str(), reply.version);
        FRAME_setStatusText(kEzStatusSlot, text);
    } else if (reply.toggleRadio) {
        // The radio manager belongs to the UI thread: the swap goes there.
        platform::postMessage(QXM_SO2R_ACTION, SO2R_ACTION_SWAP_RADIOS, 0);
    } else if (reply.hasTransmit) {
        l.transmitting.store(reply.transmitting ? 1 : 0);
        ezFollowTransmission(reply.transmitting);
        platform::postMessage(platform::WM_APP, kEzSecondaryRadioRefresh, 0);
    } else if (reply.hasSelected) {
        l.selected.store(reply.selected);
    } else if (reply.hasFootSwitch) {
        STATION_setFootSwitch2Pressed(EZMASTER_isOpen() && reply.footSwitch);
    }
}

void ezOnWinkeyVersion(int version)
{
    EzLink& l = ezLink();
    l.echoSeen.store(0);
    CONTROL_upHooks().winkey.setVersion(version);
    l.linkState.store(EZMASTER_LINK_WINKEY_OPEN);
    EZMASTER_winkeyLoadDefaults();
}

// While the link waits for the chip, echo and version may share a frame or come in two: hex 55 17
// gives version 17 at once, while 55 alone sets echoSeen and a following 17 is then the version.
// Content ahead of the echo is ignored.
void ezOnWinkey(const uint8_t* content, int n)
{
    EzLink& l = ezLink();
    if (!l.config.enableWinkey || n < 1)
        return;
    const int state = l.linkState.load();
    if (state == EZMASTER_LINK_WAIT_WINKEY) {
        if (content[0] == kEzWinkeyEcho) {
            l.echoSeen.store(1);
            if (n >= 2)
                ezOnWinkeyVersion(content[1]);
        } else if (l.echoSeen.load()) {
            ezOnWinkeyVersion(content[0]);
        }
        return;
    }
    if (state != EZMASTER_LINK_WINKEY_OPEN)
        return;
    // A nonzero answer from onChipByte drops the rest of this frame. The hook gets breakIn by
    // reference, so it can change the flag EZMASTER_winkeySendText waits on.
    for (int i = 0; i < n; ++i)
        if (CONTROL_upHooks().winkey.onChipByte(content[i], l.programSpeed.load(), l.breakIn, ezWinkeyWrite))
            return;
}

void ezOnData(uint8_t channel, const uint8_t* content, int n)
{
    EzLink& l = ezLink();
    const int k = EZMASTER_dataChannelOf(channel);
    if (!k || n <= 0)
        return;
    // The lock keeps this Append apart from the Read in EZMASTER_readChannel. Bytes of a channel
    // without an entry are dropped.
    std::lock_guard lock(l.channelLock);
    const int entry = l.channelEntry[size_t(k - 1)].load();
    if (entry != kEzNoEntry)
        l.received[size_t(entry)].Append(content, n);
}

void ezHandleFrame(uint8_t channel, const uint8_t* content, int n)
{
    if (channel == EZ_CHANNEL_CONTROL)
        ezOnControl(content, n);
    else if (channel == EZ_CHANNEL_WINKEY)
        ezOnWinkey(content, n);
    else
        ezOnData(channel, content, n);
}

// Works through the buffer until too little is left or a frame is incomplete. Peek leaves the
// bytes in place, so the remainder waits for the next call.
void ezCutFrames()
{
    EzLink& l = ezLink();
    std::vector<uint8_t> look(kEzReadChunk);
    while (l.assembly.GetLength() > EZ_FRAME_HEADER + EZ_FRAME_TRAILER) {
        const int m = l.assembly.Peek(look.data(), kEzReadChunk);
        const tagEZ_CUT cut = EZMASTER_cutFrame(look.data(), m);
        if (cut.result == EZCUT_SKIP) {
            // Dropping one byte at a time finds the next header again: two stray bytes before a
            // frame cost two passes.
            l.assembly.ReadByte();
            continue;
        }
        if (cut.result == EZCUT_WAIT) {
            // A header whose trailer is not within the bytes looked at never completes:
            // it is garbage, or the buffer would grow without end.
            if (m >= kEzReadChunk) {
                l.assembly.ReadByte();
                continue;
            }
            return;
        }
        std::vector<uint8_t> content(look.begin() + cut.contentStart,
                                     look.begin() + cut.contentStart + cut.contentLength);
        std::vector<uint8_t> drop(size_t(cut.consumed));
        // consumed counts header and trailer too, so two content bytes remove ten.
        l.assembly.Read(drop.data(), cut.consumed);
        ezHandleFrame(cut.channel, content.data(), int(content.size()));
    }
}

// Takes a port number from 1, while port objects are indexed from 0. After a failure the user may
// retry with the same object; declining closes it, and EZMASTER_open goes on to the next EZMaster
// port.
bool ezOpenPort(int port)
{
    EzLink& l = ezLink();
    auto config = std::make_unique<tagINTERFACES_CONFIG>();
    PORTS_readConfig(config.get());
    const int i = port - 1;
    CSerial* serial = PORTS_createPortObject(i);
    const tagSERIAL_CONFIG sc = PORTS_makeSerialConfig(*config, port, DEVICE_KIND_EZMASTER);
    for (;;) {
        // The callback may run at once: the port must be known before it opens.
        l.port.store(serial);
        if (serial->Open(&sc, [] { EZMASTER_onReceive(); }))
            return true;
        // Cleared while the question is on screen, so senders find no port and drop their frames.
        l.port.store(nullptr);
        STATION_setFootSwitch2Pressed(0);
        if (CComPortErrorDlg::AskRetry(CComPortErrorDlg::MSG_UNABLE_TO_OPEN_EZMASTER, port))
            continue;
        PORTS_closePortObject(i);
        return false;
    }
}

// Sends the device commands, the host close, the calibrate bytes and the open sequence in that
// order. It does not wait for the chip's answer: ezOnWinkey takes echo and version on the reader
// thread and sends the setup from there.
void ezStartWinkey()
{
    EzLink& l = ezLink();
    for (uint8_t command : {EZ_CMD_WINKEY_112, EZ_CMD_WINKEY_66, EZ_CMD_WINKEY_68, EZ_CMD_WINKEY_71})
        ezSendControl(command, {0});
    ezSendControl(EZ_CMD_LINK_74, {1});
    l.programSpeed.store(CONTROL_upHooks().winkey.getKeyerSpeed());
    CONTROL_upHooks().winkey.init();
    uint8_t b[8];
    ezWinkeyWrite(b, CONTROL_upHooks().winkey.buildHostClose(b, sizeof b));
    const uint8_t calibrate[2] = {0x00, 0x00};
    ezWinkeyWrite(calibrate, 2);
    ezSleep(kEzCalibratePauseMs);
    const uint8_t ff = 0xFF;
    ezWinkeyWrite(&ff, 1);
    // The echo may come back before the write returns: the state must be set first.
    l.linkState.store(EZMASTER_LINK_WAIT_WINKEY);
    ezWinkeyWrite(b, CONTROL_upHooks().winkey.buildOpenSequence(b, sizeof b));
}

} // namespace

void EZMASTER_readSettings(tagEZMASTER_CONFIG* config)
{
    if (!config)
        return;
    *config = tagEZMASTER_CONFIG{};
    CQxSettings& s = QxSettings();
    s.GetSettingBool(SECTION_EZMaster, KEY_EZMaster_EnableWinkey, 1, config->enableWinkey);
    s.GetSettingBool(SECTION_EZMaster, KEY_EZMaster_EnableCatRadio1, 0, config->enableCatRadio1);
    s.GetSettingBool(SECTION_EZMaster, KEY_EZMaster_EnableCatRadio2, 0, config->enableCatRadio2);
    s.GetSettingBool(SECTION_EZMaster, KEY_EZMaster_EnableTnc, 0, config->enableTnc);
    s.GetSettingBool(SECTION_EZMaster, KEY_EZMaster_DontPollWhenTXingRadio1, 0, config->dontPollWhenTxing[0]);
    s.GetSettingBool(SECTION_EZMaster, KEY_EZMaster_DontPollWhenTXingRadio2, 0, config->dontPollWhenTxing[1]);
    for (int e = 0; e < EZMASTER_ENTRIES; ++e) {
        std::string text;
        // This default text has four numbers, not five, so the parser keeps its own values: speed
        // 4, bits 1, parity 0, stop 0 and channel e + 1, which puts entry 0 on channel 1.
        s.GetSettingString(SECTION_EZMaster, kEzEntryKeys[e], "9600 8 0 0", text);
        const tagEZ_CHANNEL_SERIAL line = EZMASTER_parseChannelLine(text.c_str(), e + 1);
        config->speed[e] = line.speed;
        config->bits[e] = line.bits;
        config->parity[e] = line.parity;
        config->stop[e] = line.stop;
        config->channel[e] = line.channel;
    }
}

// Settings and reset come before the port opens, because the reader thread can deliver bytes at
// once. The first port that opens is used. The call can block on the retry question, the pause in
// ezStartWinkey and the wait in EZMASTER_selectRadio.
void EZMASTER_open()
{
    EzLink& l = ezLink();
    l.started.store(1);
    EZMASTER_readSettings(&l.config);
    ezResetState(EZMASTER_LINK_CLOSED);

    auto config = std::make_unique<tagINTERFACES_CONFIG>();
    PORTS_readConfig(config.get());
    for (int port = 1; port <= PORT_COUNT && !l.port.load(); ++port)
        if (config->kind[port - 1] == DEVICE_KIND_EZMASTER)
            ezOpenPort(port);
    CSerial* port = l.port.load();
    if (!port)
        return;

    {
        std::lock_guard lock(l.sendLock);
        // These four bytes go out raw, not in a frame, so sendLock is taken here.
        const uint8_t modeSwitch[4] = {'M', 'O', 'D', 2};
        port->SendData(modeSwitch, sizeof modeSwitch);
    }
    EZMASTER_requestVersion();
    EZMASTER_readMatrix();

    if (l.config.enableWinkey) {
        ezStartWinkey();
    } else {
        l.linkState.store(EZMASTER_LINK_NO_WINKEY);
        for (uint8_t command : {EZ_CMD_WINKEY_66, EZ_CMD_WINKEY_68, EZ_CMD_WINKEY_71, EZ_CMD_LINK_74})
            ezSendControl(command, {1});
    }

    EZMASTER_setBandOutputs(1, CONTROL_upHooks().radioBand(1));
    EZMASTER_setBandOutputs(0, CONTROL_upHooks().radioBand(0));
    EZMASTER_selectRadio(CONTROL_upHooks().currentRadio(), 1);

    for (int e = 0; e < EZMASTER_ENTRIES; ++e)
        if (ezEntryEnabled(l.config, e) && ezValidChannel(l.config.channel[e]))
            EZMASTER_setChannelSerial(l.config.channel[e], l.config.speed[e], l.config.bits[e], l.config.parity[e],
                                      l.config.stop[e]);
    // Until this runs no channel has an entry and received data is dropped, so nothing is queued
    // before the serial settings are sent.
    ezAssignChannels();
}

// Clearing started first makes late receive calls return early. The pointer is swapped for null
// under sendLock, so a frame being written is finished before the port object closes, and later
// senders find no port. The chip's shutdown runs once the reader thread has ended.
void EZMASTER_close()
{
    EzLink& l = ezLink();
    l.started.store(0);
    CSerial* port;
    {
        std::lock_guard lock(l.sendLock);
        port = l.port.exchange(nullptr);
    }
    STATION_setFootSwitch2Pressed(0);
    if (port) {
        auto config = std::make_unique<tagINTERFACES_CONFIG>();
        PORTS_readConfig(config.get());
        // Closing the port object ends its reader thread.
        for (int i = 0; i < PORT_COUNT; ++i)
            if (config->kind[i] == DEVICE_KIND_EZMASTER)
                PORTS_closePortObject(i);
        if (l.linkState.load() != EZMASTER_LINK_NO_WINKEY)
            CONTROL_upHooks().winkey.shutdown();
    }
    l.linkState.store(EZMASTER_LINK_CLOSED);
    l.assembly.Clear();
}

void EZMASTER_onReceive()
{
    EzLink& l = ezLink();
    CSerial* port = l.port.load();
    if (!l.started.load() || !port)
        return;
    std::vector<uint8_t> chunk(kEzReadChunk);
    const int n = port->ReadData(chunk.data(), kEzReadChunk);
    EZMASTER_takeBytes(chunk.data(), n);
}

// Takes received bytes, with or without a port. Calls must not overlap, as the assembly buffer has
// no lock. A frame may be split anywhere between calls.
void EZMASTER_takeBytes(const uint8_t* bytes, int n)
{
    EzLink& l = ezLink();
    if (!l.started.load() || !bytes || n <= 0)
        return;
    t_onReader = true;
    l.assembly.Append(bytes, n);
    ezCutFrames();
    t_onReader = false;
}

// Prepares the state for bytes given straight to EZMASTER_takeBytes. started is set last, once the
// settings and the channel map are in place. No port is set here.
void EZMASTER_startWithoutPort(const tagEZMASTER_CONFIG& config, int linkState)
{
    EzLink& l = ezLink();
    l.config = config;
    ezResetState(linkState);
    ezAssignChannels();
    l.started.store(1);
}

int EZMASTER_isOpen() { return ezLink().port.load() ? 1 : 0; }
int EZMASTER_isTransmitting() { return ezLink().transmitting.load(); }
// Follows the device's reports, not the commands sent; -1 until the first report.
int EZMASTER_getSelectedRadio() { return ezLink().selected.load(); }
int EZMASTER_getAudioState() { return ezLink().audioState.load(); }
int EZMASTER_getLinkState() { return ezLink().linkState.load(); }

std::string EZMASTER_getVersion()
{
    EzLink& l = ezLink();
    std::lock_guard lock(l.versionLock);
    return l.version;
}

// Polling stops when the radio's CAT entry is enabled, its setting asks for it and the device
// reports transmission. The transmit flag is shared, so it can block both radios at once.
int EZMASTER_isPollBlocked(int radio)
{
    EzLink& l = ezLink();
    if (!EZMASTER_isOpen() || (radio != 0 && radio != 1))
        return 0;
    const int enabled = radio ? l.config.enableCatRadio2 : l.config.enableCatRadio1;
    return enabled && l.config.dontPollWhenTxing[radio] && l.transmitting.load() ? 1 : 0;
}

// Only stores the flags: latch and split act at the next transmit report, toggle at the next
// EZMASTER_updateRxRadio.
void EZMASTER_setHeadphoneFlags(int latch, int split, int toggle)
{
    EzLink& l = ezLink();
    l.headphoneLatch.store(latch ? 1 : 0);
    l.headphoneSplit.store(split ? 1 : 0);
    l.headphoneToggle.store(toggle ? 1 : 0);
}

int EZMASTER_readChannel(int portCode, char* buffer, int maximum)
{
    EzLink& l = ezLink();
    const int entry = ezEntryOfPortCode(portCode);
    if (entry == kEzNoEntry || !buffer || maximum <= 0)
        return 0;
    std::lock_guard lock(l.channelLock);
    return l.received[size_t(entry)].Read(buffer, maximum);
}

// Sends the whole buffer as one frame. The result counts the caller's bytes only: a 10-byte write
// makes an 18-byte frame and returns 10.
int EZMASTER_writeChannel(int portCode, const char* bytes, int length)
{
    EzLink& l = ezLink();
    const int entry = ezEntryOfPortCode(portCode);
    if (!l.started.load() || !bytes || length <= 0 || entry == kEzNoEntry || !ezEntryEnabled(l.config, entry) ||
        !ezValidChannel(l.config.channel[entry]))
        return 0;
    const auto* b = reinterpret_cast<const uint8_t*>(bytes);
    EZMASTER_sendFrame(EZMASTER_dataChannelByte(l.config.channel[entry]), b[0], b + 1, length - 1);
    return length;
}

// The port is loaded inside the lock because EZMASTER_close clears it under the same lock; a
// pointer loaded earlier could be closed before SendData. Without a port the frame is dropped.
void EZMASTER_sendFrame(uint8_t channel, uint8_t first, const uint8_t* rest, int n)
{
    EzLink& l = ezLink();
    std::vector<uint8_t> frame;
    EZMASTER_buildFrame(channel, first, rest, n, frame);
    std::lock_guard lock(l.sendLock);
    if (CSerial* port = l.port.load())
        port->SendData(frame.data(), int(frame.size()));
}

void EZMASTER_sendWinkey(const uint8_t* bytes, int length)
{
    if (bytes && length > 0)
        EZMASTER_sendFrame(EZ_CHANNEL_WINKEY, bytes[0], bytes + 1, length - 1);
}

void EZMASTER_requestVersion()
{
    if (EZMASTER_isOpen())
        ezSendControl(EZ_CMD_VERSION, {});
}

void EZMASTER_readMatrix()
{
    EzLink& l = ezLink();
    std::lock_guard lock(l.bandLock);
    for (int band = 0; band < EZMASTER_BANDS; ++band) {
        char key[64];
        std::snprintf(key, sizeof key, "%s@%s", SO2R_getMatrixLayout(DEVICE_KIND_EZMASTER)->prefix, BAND_NAMES[band]);
        std::string text;
        QxSettings().GetSettingStringByName("EZMaster", key, "0 0 0 0", text);
        unsigned v[4];
        // Fewer than four numbers zero the band. Each number keeps its low 16 bits, so 65537
        // becomes 1.
        if (std::sscanf(text.c_str(), "%u %u %u %u", &v[0], &v[1], &v[2], &v[3]) == 4)
            for (int i = 0; i < 4; ++i)
                l.bandTable[band][i] = uint16_t(v[i]);
        else
            std::memset(l.bandTable[band], 0, sizeof l.bandTable[band]);
    }
}

// Selects a radio, or puts the selection off while the device transmits. Only the latest request
// is kept: after calls for radio 0 and then 1 during transmission, ezFollowTransmission replays
// radio 1. Off the reader thread it waits about 1 s at most for the device's report, then returns
// either way.
void EZMASTER_selectRadio(int radio, int reapply)
{
    EzLink& l = ezLink();
    if (!EZMASTER_isOpen())
        return;
    if (radio == EZMASTER_SELECT_LAST) {
        radio = l.lastRadio.load();
        reapply = l.lastReapply.load();
    } else {
        l.lastRadio.store(radio);
        l.lastReapply.store(reapply);
    }
    if (l.transmitting.load()) {
        l.pendingSelect.store(1);
        return;
    }
    if (l.selected.load() == radio)
        return;
    ezSendControl(EZ_CMD_SELECT_RADIO, {uint8_t(radio == 1)});
    if (reapply)
        EZMASTER_updateRxRadio();
    // On the reader thread the device's report cannot come in while it waits.
    if (!t_onReader)
        ezWaitWhile([&l, radio] { return l.selected.load() != radio; }, kEzSelectWaitSteps, kEzSelectWaitMs);
}

// Sends a radio's receive and transmit masks for a band, low byte first: radio 1 with rx 0x0102
// and tx 0x0004 gives 01 02 01 04 00. Masks equal to the last ones sent for that radio are
// skipped.
void EZMASTER_setBandOutputs(int radio, int band)
{
    EzLink& l = ezLink();
    if (!EZMASTER_isOpen() || band < 0 || band >= EZMASTER_BANDS || (radio != 0 && radio != 1))
        return;
    uint8_t bytes[5];
    {
        std::lock_guard lock(l.bandLock);
        const uint16_t rx = l.bandTable[band][radio * 2], tx = l.bandTable[band][radio * 2 + 1];
        const uint8_t masks[4] = {uint8_t(rx & 0xFF), uint8_t(rx >> 8), uint8_t(tx & 0xFF), uint8_t(tx >> 8)};
        if (std::memcmp(masks, l.lastBand[radio], 4) == 0)
            return;
        std::memcpy(l.lastBand[radio], masks, 4);
        bytes[0] = uint8_t(radio == 1);
        std::memcpy(bytes + 1, masks, 4);
    }
    EZMASTER_sendFrame(EZ_CHANNEL_CONTROL, EZ_CMD_BAND_OUTPUTS, bytes, 5);
}

void EZMASTER_setRxRadio(int radio)
{
    if (!EZMASTER_isOpen())
        return;
    ezSendControl(EZ_CMD_RX_RADIO, {uint8_t(radio == 1)});
    // Records what was asked for; no reply from the device changes it.
    ezLink().audioState.store(radio ? EZMASTER_AUDIO_RADIO2 : EZMASTER_AUDIO_RADIO1);
}

void EZMASTER_updateRxRadio()
{
    const int current = CONTROL_upHooks().currentRadio() == 1 ? 1 : 0;
    EZMASTER_setRxRadio(ezLink().headphoneToggle.load() ? 1 - current : current);
}

int EZMASTER_setStereo(int on)
{
    const int state = on ? EZMASTER_AUDIO_STEREO_ON : EZMASTER_AUDIO_STEREO_OFF;
    if (!EZMASTER_isOpen())
        return state;
    ezSendControl(EZ_CMD_STEREO, {uint8_t(on ? 1 : 0)});
    ezLink().audioState.store(state);
    return state;
}

int EZMASTER_setHeadphoneLatch(int on)
{
    const int state = on ? EZMASTER_AUDIO_LATCH_ON : EZMASTER_AUDIO_STEREO_OFF;
    if (!EZMASTER_isOpen())
        return state;
    ezSendControl(EZ_CMD_HEADPHONE_LATCH, {uint8_t(on ? 1 : 0)});
    ezLink().audioState.store(state);
    return state;
}

void EZMASTER_setAudioRouting(int routing)
{
    if (!EZMASTER_isOpen() || routing < 0 || routing > 3)
        return;
    // Bit 0 of routing sets the left byte and bit 1 the right: 1 sends FF 00, 2 sends 00 FF.
    const uint8_t left = (routing & 1) ? 0xFF : 0x00, right = (routing & 2) ? 0xFF : 0x00;
    ezSendControl(EZ_CMD_AUDIO_ROUTING, {left, right});
    ezLink().audioState.store(routing);
}

void EZMASTER_dvkMessage(int message, int record)
{
    if (EZMASTER_isOpen())
        ezSendControl(EZ_CMD_DVK_MESSAGE, {uint8_t(record ? 1 : 0), uint8_t(message)});
}

void EZMASTER_dvkStop()
{
    if (EZMASTER_isOpen())
        ezSendControl(EZ_CMD_DVK_STOP, {});
}

// On the wire stop comes before parity, unlike the arguments. Speed 4, bits 1, parity 1, stop 0
// goes out as 04 01 00 02. Each value is cut to one byte.
void EZMASTER_setChannelSerial(int channel, int speed, int bits, int parity, int stop)
{
    const uint8_t command = EZMASTER_serialCommandOf(channel);
    if (!EZMASTER_isOpen() || !command)
        return;
    ezSendControl(command, {uint8_t(speed), uint8_t(bits), uint8_t(stop), uint8_t(EZMASTER_deviceParity(parity))});
}

// Blocks up to about 500 ms for break-in and, for a change of radio, about 1 s for transmission to
// end, 100 ms of pause and 1 s for the selection. Those waits depend on the reader thread's
// updates, so it must not be called there.
void EZMASTER_winkeySendText(int radio, const std::string& text)
{
    EzLink& l = ezLink();
    if (!ezWinkeyUsable())
        return;
    ezWaitWhile([&l] { return l.breakIn.load() != 0; }, kEzBreakInSteps, kEzBreakInStepMs);
    if (l.breakIn.load())
        return; // the operator is on the paddle
    radio &= 1;
    if (radio != l.selected.load()) {
        if (CONTROL_upHooks().winkey.isSending())
            EZMASTER_winkeyClearBuffer();
        // A selection made during transmission would only be put off, and the text would go ahead
        // of it.
        ezWaitWhile([&l] { return l.transmitting.load() != 0; }, kEzTxWaitSteps, kEzTxWaitMs);
        ezSleep(kEzSwitchPauseMs);
        EZMASTER_selectRadio(radio, 0);
    }
    uint8_t b[kEzQueueBytes];
    EZMASTER_sendWinkey(b, CONTROL_upHooks().winkey.queueText(radio, text, b, kEzQueueBytes, 0));
}

void EZMASTER_winkeyLoadDefaults()
{
    if (!ezWinkeyUsable())
        return;
    uint8_t b[kEzSetupBytes];
    EZMASTER_sendWinkey(b, CONTROL_upHooks().winkey.buildSetup(b, kEzSetupBytes));
}

void EZMASTER_winkeyClearBuffer()
{
    if (!ezWinkeyUsable())
        return;
    uint8_t b[4];
    EZMASTER_sendWinkey(b, CONTROL_upHooks().winkey.abort(b, sizeof b, 1));
    // This also releases a sender waiting for break-in to end.
    ezLink().breakIn.store(0);
}

void EZMASTER_winkeyPotSpeed()
{
    uint8_t b[2];
    if (ezWinkeyUsable())
        EZMASTER_sendWinkey(b, CONTROL_upHooks().winkey.buildPotSpeed(b, sizeof b));
}

void EZMASTER_winkeyTune()
{
    uint8_t b[2];
    // buildTuneOn is given no capacity, so it has to keep within the two bytes of b.
    if (ezWinkeyUsable())
        EZMASTER_sendWinkey(b, CONTROL_upHooks().winkey.buildTuneOn(b));
}

void EZMASTER_winkeyMode()
{
    uint8_t b[2];
    if (ezWinkeyUsable())
        EZMASTER_sendWinkey(b, CONTROL_upHooks().winkey.buildMode(b, sizeof b));
}

void EZMASTER_winkeyWeight()
{
    uint8_t b[2];
    if (ezWinkeyUsable())
        EZMASTER_sendWinkey(b, CONTROL_upHooks().winkey.buildWeight(b, sizeof b));
}

void EZMASTER_winkeySetSpeed(int wpm)
{
    EzLink& l = ezLink();
    if (!ezWinkeyUsable())
        return;
    // Stored before the write, so onChipByte is handed the new speed if the chip answers at once.
    l.programSpeed.store(wpm);
    CONTROL_upHooks().winkey.writeSpeed(wpm, l.breakIn.load(), ezWinkeyWrite);
}

void EZMASTER_winkeyInsertText(const std::string& text)
{
    if (ezWinkeyUsable())
        CONTROL_upHooks().winkey.insertText(text);
}

// length reaches the hook as the edit position and does not bound the text, which must end in a
// zero. A null text becomes an empty string.
void EZMASTER_winkeySetCallsign(int radio, const char* text, int length)
{
    if (ezWinkeyUsable())
        CONTROL_upHooks().winkey.setCallsign(radio, text ? text : "", length);
}

void EZMASTER_winkeyMarkCallChanged(int radio)
{
    if (ezWinkeyUsable())
        CONTROL_upHooks().winkey.markCallChanged(radio);
}
