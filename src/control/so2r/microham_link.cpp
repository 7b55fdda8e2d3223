/*
 * Runs two serial links with the same code, one MhLink for each device family, and the public
 * functions choose the link. Received lines go from the port through mhReceive to mhOnLine, which
 * feeds the handshake while initState is waiting and afterwards turns reports into atomics and
 * posted messages. Where a command needs an answer, the caller sends it and then sleeps in
 * mhWaitWhile until the line handler has stored the expected value. mhOpen has to come first: it
 * resets the state, opens the port, waits for the handshake and then, for the MK2R, pushes out
 * band outputs, transmit radio and receive audio.
 */
#include "control/so2r/microham_link.h"
#include "control/control_up_hooks.h"
#include "control/so2r/so2r_matrix.h"

#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "platform/post_queue.h"
#include "ports/com_port_error_dlg.h"
#include "ports/serial_config.h"
#include "control/so2r/so2r_line_port.h"
#include "station/operator_state.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr int kMhStatusSlot = 4;
constexpr unsigned kMhInitErrorString = 58854;
constexpr uintptr_t kMhSecondaryRadioRefresh = 22;
constexpr int kMhWaitSteps = 100, kMhWaitMs = 10; // the handshake and a transmit-radio report: 1 s
// Start value of lastMask. It differs from a mask of 0, so even an all-off mask is sent the first
// time.
constexpr int kMhUnsent = -1;

// The lock is held only while fields are read or updated; Send and postMessage run after its
// release, so a slow write does not keep the other threads from the state.
struct MhLink {
    MhLink(int f, int k, unsigned e) : family(f), kind(k), openError(e) {}
    const int family;
    const int kind;
    const unsigned openError;
    CSo2rLinePort port;
    std::atomic<int> started{0}, initState{MICROHAM_INIT_IDLE}, model{0}, transmitting{0}, txRadio{0};
    std::atomic<int> dvkEnabled{1};
    std::mutex lock; // firmware, DVK bank, footswitches, receive audio, band outputs
    std::string firmware, lastBank;
    int footSwitch[2] = {0, 0};
    tagSO2R_RX_MEMORY rx;
    // Indexed by band, then by radio (0 or 1); mhReadBandTable fills it when the MK2R opens.
    int bandMask[SO2R_MASK_BANDS][2] = {};
    int lastMask[2] = {kMhUnsent, kMhUnsent};
};

MhLink& mk2r()
{
    static MhLink* link = new MhLink(MICROHAM_FAMILY_MK2R, DEVICE_KIND_MK2R, CComPortErrorDlg::MSG_UNABLE_TO_OPEN_MK2R);
    return *link; // outlives a reader thread at exit
}

MhLink& microKeyer()
{
    static MhLink* link =
        new MhLink(MICROHAM_FAMILY_MICROKEYER, DEVICE_KIND_MICROKEYER, CComPortErrorDlg::MSG_UNABLE_TO_OPEN_MICROKEYER);
    return *link;
}

// A family other than the MK2R falls to the microKEYER link.
MhLink& linkOf(int family) { return family == MICROHAM_FAMILY_MK2R ? mk2r() : microKeyer(); }

void mhSleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls up to 100 times with 10 ms between, and returns at once if busy() is already false. It
// gives no result, so a caller that must tell success from a timeout tests the value again, as
// mhOpen does.
template <class Busy>
void mhWaitWhile(Busy busy)
{
    for (int i = 0; i < kMhWaitSteps && busy(); ++i)
        mhSleep(kMhWaitMs);
}

void mhOnInitLine(MhLink& l, const tagMICROHAM_LINE& r)
{
    switch (r.kind) {
    case MHLINE_MODEL:
        // A model of 0 means not reported and must not replace a code received earlier.
        if (r.model)
            l.model.store(r.model);
        return;
    case MHLINE_FIRMWARE: {
        std::lock_guard lock(l.lock);
        l.firmware = r.firmware;
        return;
    }
    case MHLINE_HANDSHAKE: {
        // A handshake before the model is known does not count: the open reports its error.
        if (!l.model.load())
            return;
        std::string firmware;
        {
            std::lock_guard lock(l.lock);
            firmware = l.firmware;
        }
        FRAME_setStatusText(kMhStatusSlot, MICROHAM_detectedText(l.model.load(), firmware));
        l.port.Send("I1\r");
        // Stored last, because this value ends the wait in mhOpen: I1 is then on its way before
        // mhOpen sends its own commands.
        l.initState.store(MICROHAM_INIT_DONE);
        return;
    }
    default: return;
    }
}

// While the handshake is pending, lines reach only mhOnInitLine, which drops PTT, transmit radio
// and footswitch reports.
void mhOnLine(MhLink& l, const std::string& line)
{
    const bool initialising = l.initState.load() == MICROHAM_INIT_WAITING;
    const tagMICROHAM_LINE r = MICROHAM_parseLine(line, l.family, initialising);
    if (initialising) {
        mhOnInitLine(l, r);
        return;
    }
    switch (r.kind) {
    case MHLINE_PTT:
        // A negative radio means that the PTT line names none; the last known transmit radio then
        // stays.
        if (r.txRadio >= 0)
            l.txRadio.store(r.txRadio);
        l.transmitting.store(r.transmitting);
        platform::postMessage(platform::WM_APP, kMhSecondaryRadioRefresh, 0);
        return;
    case MHLINE_TX_RADIO:
        l.txRadio.store(r.txRadio);
        return;
    case MHLINE_FOOTSWITCH: {
        tagSO2R_SCRIPT_EVENT events[4];
        int n;
        {
            std::lock_guard lock(l.lock);
            // l.footSwitch carries the switch states from one line to the next, hence the lock.
            // The events land in a local array and are posted once the lock is free.
            n = MICROHAM_footSwitchEvents(l.family, r, l.footSwitch, events);
        }
        for (int i = 0; i < n; ++i)
            platform::postMessage(QXM_SCRIPT_EVENT, uintptr_t(events[i].script), events[i].argument);
        return;
    }
    default: return;
    }
}

void mhReceive(MhLink& l)
{
    if (!l.started.load())
        return;
    l.port.Receive([&l](const std::string& line) { mhOnLine(l, line); });
}

// Cutting starts afresh with ClearLines, so half a line from an earlier session cannot join the
// first bytes of the new one.
void mhReset(MhLink& l)
{
    l.port.ClearLines();
    l.model.store(0);
    l.transmitting.store(0);
    l.initState.store(MICROHAM_INIT_IDLE);
    std::lock_guard lock(l.lock);
    l.firmware.clear();
    l.footSwitch[0] = l.footSwitch[1] = 0;
    l.rx = tagSO2R_RX_MEMORY{};
}

void mhReadBandTable(MhLink& l)
{
    std::lock_guard lock(l.lock);
    SO2R_readMaskTable(SO2R_getMatrixLayout(DEVICE_KIND_MK2R)->prefix, l.bandMask);
    // Forgetting the sent masks makes the next MICROHAM_setBandOutputs send for each radio, even
    // if the new table holds the same mask as before.
    l.lastMask[0] = l.lastMask[1] = kMhUnsent;
}

int mhOpen(MhLink& l)
{
    // Set before the port opens, since mhReceive ignores the port until then.
    l.started.store(1);
    mhReset(l);
    const CSo2rLinePort::OpenResult opened =
        l.port.Open(l.kind, l.openError, [&l] { mhReceive(l); });
    if (opened == CSo2rLinePort::OPEN_DISABLED_PERMANENTLY)
        return 1;
    if (opened == CSo2rLinePort::OPEN_OK) {
        // Must precede the V and C queries: an answer that arrived in any other state would go to
        // the normal handler and the handshake would never finish.
        l.initState.store(MICROHAM_INIT_WAITING);
        l.port.Send("V\r");
        l.port.Send("C\r");
        mhWaitWhile([&l] { return l.initState.load() != MICROHAM_INIT_DONE; });
        if (l.initState.load() != MICROHAM_INIT_DONE) {
            FRAME_setStatusText(kMhStatusSlot, APP_string(kMhInitErrorString, "MicroHAM Device Init Error"));
            // After a timeout the port stays open. Leaving the waiting state sends later lines to
            // the normal handler, so PTT and footswitches can still work.
            l.initState.store(MICROHAM_INIT_IDLE);
        }
    }
    int dvk = 1;
    QxSettings().GetSettingBool(SECTION_MK2R, KEY_MK2R_EnableDVK, 1, dvk);
    l.dvkEnabled.store(dvk ? 1 : 0);
    if (l.family == MICROHAM_FAMILY_MK2R && l.port.IsOpen()) {
        mhReadBandTable(l);
        MICROHAM_setBandOutputs(1, CONTROL_upHooks().radioBand(1));
        MICROHAM_setBandOutputs(0, CONTROL_upHooks().radioBand(0));
        // reapply is 1, so the receive audio follows the transmit radio, provided the device is
        // not reporting a transmission.
        MICROHAM_setTxRadio(CONTROL_upHooks().currentRadio(), 1);
    }
    return 0;
}

int mhClose(MhLink& l)
{
    // Cleared before the port closes, so that data arriving meanwhile is dropped by mhReceive.
    l.started.store(0);
    l.port.Close(l.kind);
    l.initState.store(MICROHAM_INIT_IDLE);
    return 0;
}

int mhSend(MhLink& l, const std::string& text, int length)
{
    return l.port.Send(SO2R_commandText(text, length));
}

bool mhDvkReady(MhLink& l) { return l.port.IsOpen() && l.dvkEnabled.load(); }

// The logged-in operator's messages: the bank follows the operator.
void mhSelectDvkBank(MhLink& l)
{
    const tagOPERATOR* op = OPERATOR_getLoggedOperator();
    if (!op)
        return;
    // strnlen keeps the read inside the array even if the callsign fills it without a terminating
    // zero.
    const std::string callsign(op->szCallsign, strnlen(op->szCallsign, sizeof op->szCallsign));
    {
        std::lock_guard lock(l.lock);
        // The bank command goes out only when the callsign changes: two messages in a row by one
        // operator cost one MB command.
        if (callsign.empty() || callsign == l.lastBank)
            return;
        l.lastBank = callsign;
    }
    l.port.Send("MB" + callsign + "\r");
}

// A negative message leaves the number out. With "MP" and 3 the device gets "MP3" and a carriage
// return, with "MA" and -1 just "MA" and the return. The bank is chosen first, so that the number
// refers to the current operator's messages.
int mhDvk(MhLink& l, const char* command, int message, bool bank)
{
    if (!mhDvkReady(l))
        return 0;
    if (bank)
        mhSelectDvkBank(l);
    std::string text = command;
    if (message >= 0)
        text += std::to_string(message);
    l.port.Send(text + "\r");
    return 1;
}

// The returned copy is made before the lock is released, so the reader cannot change the text
// halfway.
std::string firmwareOf(MhLink& l)
{
    std::lock_guard lock(l.lock);
    return l.firmware;
}

} // namespace

void MICROHAM_checkRouter()
{
    int check = 0;
    QxSettings().GetSettingBool(SECTION_MK2R, KEY_MK2R_CheckMicrohamRouter, 0, check);
    // The router is a Windows program: there is nothing to look for, start or wait for.
    if (check)
        FRAME_setStatusText(kMhStatusSlot, "The microHAM router check is not available on this system");
}

int MICROHAM_open() { return mhOpen(mk2r()); }
int MICROHAM_close() { return mhClose(mk2r()); }
int MICROKEYER_open() { return mhOpen(microKeyer()); }
int MICROKEYER_close() { return mhClose(microKeyer()); }

int MICROHAM_isOpen() { return mk2r().port.IsOpen() ? 1 : 0; }
int MICROHAM_isMicroKeyerOpen() { return microKeyer().port.IsOpen() ? 1 : 0; }
int MICROHAM_isTransmitting() { return mk2r().transmitting.load(); }
int MICROHAM_getTxRadio() { return mk2r().txRadio.load(); }
int MICROKEYER_isTransmitting() { return microKeyer().transmitting.load(); }
int MICROHAM_getInitState() { return mk2r().initState.load(); }
int MICROKEYER_getInitState() { return microKeyer().initState.load(); }
int MICROHAM_getDeviceType() { return mk2r().model.load(); }
int MICROKEYER_getDeviceType() { return microKeyer().model.load(); }
std::string MICROHAM_getFirmwareVersion() { return firmwareOf(mk2r()); }
std::string MICROKEYER_getFirmwareVersion() { return firmwareOf(microKeyer()); }

int MICROHAM_send(const std::string& text, int length) { return mhSend(mk2r(), text, length); }
int MICROKEYER_send(const std::string& text, int length) { return mhSend(microKeyer(), text, length); }

int MICROHAM_dvkPlay(int message) { return mhDvk(mk2r(), "MP", message, true); }
int MICROHAM_dvkRecord(int message) { return mhDvk(mk2r(), "MR", message, true); }
int MICROHAM_dvkAbort() { return mhDvk(mk2r(), "MA", -1, false); }
int MICROHAM_dvkStopRecording() { return mhDvk(mk2r(), "MRS", -1, false); }
int MICROKEYER_dvkPlay(int message) { return mhDvk(microKeyer(), "MP", message, true); }
int MICROKEYER_dvkRecord(int message) { return mhDvk(microKeyer(), "MR", message, true); }
int MICROKEYER_dvkAbort() { return mhDvk(microKeyer(), "MA", -1, false); }
int MICROKEYER_dvkStopRecording() { return mhDvk(microKeyer(), "MRS", -1, false); }

int MICROHAM_setTxRadio(int radio, int reapply)
{
    MhLink& l = mk2r();
    if (!l.port.IsOpen())
        return 0;
    // During a transmission the switch is neither sent nor remembered.
    if (l.transmitting.load())
        return 1;
    const int want = radio ? 1 : 0;
    l.port.Send(want ? "FT2\r" : "FT1\r");
    // The report arrives through the line handler, so calling this from the reader thread would
    // block the very answer it waits for. Without a report the wait ends after 1 s and the
    // function still returns 1.
    mhWaitWhile([&l, want] { return l.txRadio.load() != want; });
    if (reapply)
        MICROHAM_setRx(4, -1);
    return 1;
}

void MICROHAM_setRx(int what, int value)
{
    MhLink& l = mk2r();
    if (!l.port.IsOpen())
        return;
    int output;
    {
        std::lock_guard lock(l.lock);
        // The current radio is asked for with the lock held, so that hook must not call back into
        // a function here that takes the same lock.
        output = SO2R_applyRx(l.rx, what, value, CONTROL_upHooks().currentRadio());
    }
    switch (output) {
    case SO2R_RX_RADIO1: l.port.Send("FR1\r"); return;
    case SO2R_RX_RADIO2: l.port.Send("FR2\r"); return;
    case SO2R_RX_STEREO:
    case SO2R_RX_REVERSED: l.port.Send("FRS\r"); return; // the MK2R has no reversed stereo
    default: return;
    }
}

void MICROHAM_setBandOutputs(int radio, int band)
{
    MhLink& l = mk2r();
    if (!l.port.IsOpen() || band < 0 || band >= SO2R_MASK_BANDS || (radio != 0 && radio != 1))
        return;
    int mask;
    {
        std::lock_guard lock(l.lock);
        mask = l.bandMask[band][radio];
        // Compares masks, not bands: if bands 3 and 4 share mask 5, moving between them sends
        // nothing.
        if (mask == l.lastMask[radio])
            return;
        l.lastMask[radio] = mask;
    }
    l.port.Send(MICROHAM_accessoryCommand(radio, mask));
}

void MICROHAM_startWithoutPort(int family, int initState)
{
    MhLink& l = linkOf(family);
    mhReset(l);
    // After mhReset, which puts the state back to idle.
    l.initState.store(initState);
    l.started.store(1);
}

void MICROHAM_takeBytes(int family, const uint8_t* bytes, int n)
{
    MhLink& l = linkOf(family);
    if (!l.started.load())
        return;
    l.port.Take(bytes, n, [&l](const std::string& line) { mhOnLine(l, line); });
}
