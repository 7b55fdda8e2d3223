/*
 * Drives a WinKeyer chip on a serial port. Opening takes an atomic state from starting through the
 * echo and the version reply to running: the caller's thread writes the commands, the port's
 * reader thread advances the state on the replies. Once running, received bytes go to
 * WINKEY_onChipByte, which answers through the same write function the callers use. The protocol
 * module owns the message text and builds the command bytes; kept here are the port pointer, the
 * state, the break-in flag, the program speed and the radio.
 */
#include "keying/winkey/winkey_port.h"

#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "keying/cw/morse_engine.h"
#include "keying/keyer_device_access.h"
#include "keying/winkey/winkey_protocol.h"
#include "platform/post_queue.h"
#include "ports/byte_buffer.h"
#include "ports/com_port_error_dlg.h"
#include "ports/ports_config.h"
#include "ports/serial.h"
#include "control/transmit/transmit_lines.h"
#include "radio/radio_station_services.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int kWinkeyStatusSlot = 4;
constexpr int kWinkeyReadChunk = 255, kWinkeySetupBytes = 128, kWinkeyQueueBytes = 16;
// Steps times pause is the longest wait: 25 x 20 ms = 0.5 s for the paddle, 100 x 10 ms = 1 s for
// the chip's handshake and 1 s for another device to stop transmitting.
constexpr int kWinkeyBreakInSteps = 25, kWinkeyBreakInStepMs = 20;
constexpr int kWinkeyOpenSteps = 100, kWinkeyOpenStepMs = 10;
constexpr int kWinkeyPortWaitSteps = 100, kWinkeyPortWaitMs = 10;
constexpr int kWinkeyRadioPauseMs = 50, kWinkeyBufferedSpeedPauseMs = 10;

struct WinkeyPort {
    // Borrowed: the PORTS_ functions make and close the object. Null stands for a closed port.
    std::atomic<CSerial*> port{nullptr};
    std::unique_ptr<CBuffer> received; // UI thread: made at open, deleted at close
    // breakIn is nonzero while the paddle is in use, syncSpeed is the program's speed that the
    // receiver may put back on the chip, and radio -1 means that none was chosen since the open.
    std::atomic<int> state{WINKEYPORT_FAILED}, breakIn{0}, syncSpeed{30}, radio{-1};
    // A write goes out whole: the reader thread and the callers write in turn.
    std::mutex writeLock;
};

WinkeyPort& wp()
{
    static WinkeyPort* port = new WinkeyPort; // outlives a reader thread at exit
    return *port;
}

std::chrono::milliseconds wpOpenPause(int ms) { return std::chrono::milliseconds(ms); }

void wpSleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Gives up after about 1 s even if the device is still busy; the callers then go on.
template <class Pred>
void wpWaitWhile(Pred busy)
{
    for (int i = 0; i < kWinkeyPortWaitSteps && busy(); ++i)
        wpSleep(kWinkeyPortWaitMs);
}

void wpWrite(const uint8_t* bytes, int count) { WINKEYPORT_write(bytes, count); }

} // namespace

// Blocks its caller: 1.2 s of fixed pauses once a port is open, then up to about 1 s for the
// handshake that WINKEYPORT_onReceive completes.
void WINKEYPORT_open()
{
    WinkeyPort& p = wp();
    // Until the echo test goes out, the receiver throws away what the chip sends.
    p.state.store(WINKEYPORT_STARTING);
    p.received = std::make_unique<CBuffer>();
    p.radio.store(-1);
    p.breakIn.store(0);

    auto config = std::make_unique<tagINTERFACES_CONFIG>();
    PORTS_readConfig(config.get());
    CSerial* opened = nullptr;
    // Port numbers count from 1, the configuration's arrays and the port objects from 0: port 3
    // has index 2.
    for (int port = 1; port <= PORT_COUNT; ++port) {
        const int i = port - 1;
        if (config->kind[i] != DEVICE_KIND_WINKEY)
            continue;
        CSerial* serial = PORTS_createPortObject(i);
        const tagSERIAL_CONFIG sc = PORTS_makeSerialConfig(*config, port, DEVICE_KIND_WINKEY);
        for (;;) {
            // The callback may run at once: the port must be known before it opens.
            p.port.store(serial);
            if (serial->Open(&sc, [] { WINKEYPORT_onReceive(); })) {
                opened = serial;
                break;
            }
            // While the retry question is up, the pointer must not name the port that failed to
            // open.
            p.port.store(opened);
            if (CComPortErrorDlg::AskRetry(CComPortErrorDlg::MSG_UNABLE_TO_OPEN_WINKEY, port))
                continue;
            // A retry uses the same object again, so it is closed after a refusal and not before.
            PORTS_closePortObject(i);
            break;
        }
    }
    p.port.store(opened);
    if (!opened) {
        p.state.store(WINKEYPORT_FAILED);
        return;
    }

    p.syncSpeed.store(MORSE_getSpeed());
    // Has to precede the open sequence: it zeroes the version, which the chip's reply then sets.
    WINKEY_init();
    std::this_thread::sleep_for(wpOpenPause(1000));
    uint8_t b[8];
    WINKEYPORT_write(b, WINKEY_buildHostClose(b, sizeof b));
    std::this_thread::sleep_for(wpOpenPause(100));
    // The 0xFF that belongs to these two bytes follows 100 ms later as a write of its own.
    const uint8_t calibrate[2] = {0x00, 0x00};
    WINKEYPORT_write(calibrate, 2);
    std::this_thread::sleep_for(wpOpenPause(100));
    const uint8_t ff = 0xFF;
    WINKEYPORT_write(&ff, 1);

    // Set before the write, because the reply can reach the reader thread at once, and in the
    // starting state it would be discarded.
    p.state.store(WINKEYPORT_WAIT_ECHO);
    WINKEYPORT_write(b, WINKEY_buildOpenSequence(b, sizeof b));
    for (int i = 0; i < kWinkeyOpenSteps && p.state.load() != WINKEYPORT_RUNNING; ++i)
        wpSleep(kWinkeyOpenStepMs);
    if (p.state.load() != WINKEYPORT_RUNNING) {
        FRAME_setStatusText(kWinkeyStatusSlot, "Winkey Device Init Error");
        p.state.store(WINKEYPORT_FAILED);
    }
}

// The order matters: first the protocol module lets a waiting reader thread go, then the pointer
// is cleared so that new calls do nothing, then the port objects are closed, and the receive
// buffer is freed last.
void WINKEYPORT_close()
{
    WinkeyPort& p = wp();
    // A command item the reader thread waits for ends with the module: the close joins it.
    WINKEY_shutdown();
    // The exchange also tells whether a port was known; if none was, the state stays as it is.
    const bool wasOpen = p.port.exchange(nullptr) != nullptr;
    auto config = std::make_unique<tagINTERFACES_CONFIG>();
    PORTS_readConfig(config.get());
    for (int i = 0; i < PORT_COUNT; ++i)
        if (config->kind[i] == DEVICE_KIND_WINKEY)
            PORTS_closePortObject(i);
    if (wasOpen)
        p.state.store(WINKEYPORT_FAILED);
    // The receiver clears this buffer on the reader thread, so it must outlive the ports.
    p.received.reset();
}

// A count of 0 is normal: the builders return it when nothing needs sending, so callers pass their
// result on unchecked.
void WINKEYPORT_write(const uint8_t* bytes, int count)
{
    WinkeyPort& p = wp();
    CSerial* port = p.port.load();
    if (!port || !bytes || count <= 0)
        return;
    std::lock_guard lock(p.writeLock);
    // The bytes 1C 19 41 go out as 1C 19, a 10 ms pause, then 41. The lock is held through the
    // pause, so no other write gets in between.
    if (bytes[0] == 0x1C && count >= 2) {
        // The chip takes a buffered speed change best on its own.
        port->SendData(bytes, 2);
        if (count == 2)
            return;
        wpSleep(kWinkeyBufferedSpeedPauseMs);
        port->SendData(bytes + 2, count - 2);
        return;
    }
    port->SendData(bytes, count);
}

// Handles one step of the handshake per call, reading a single byte in each waiting state, so that
// a version byte that came together with the echo is still there for the next call.
void WINKEYPORT_onReceive()
{
    WinkeyPort& p = wp();
    CSerial* port = p.port.load();
    if (!port)
        return;
    switch (p.state.load()) {
    case WINKEYPORT_WAIT_ECHO: {
        uint8_t byte = 0;
        // Another byte than 0x55 is used up and the wait for the echo goes on.
        if (port->ReadData(&byte, 1) == 1 && byte == 0x55)
            p.state.store(WINKEYPORT_WAIT_VERSION);
        return;
    }
    case WINKEYPORT_WAIT_VERSION: {
        uint8_t version = 0;
        if (port->ReadData(&version, 1) != 1)
            return;
        // The set-up sent below depends on the version, in the PTT timing and the pin
        // configuration.
        WINKEY_setVersion(version);
        char text[64];
        std::snprintf(text, sizeof text, "WinKey v%d detected", int(version));
        FRAME_setStatusText(kWinkeyStatusSlot, text);
        if (p.received)
            p.received->Clear();
        WINKEYPORT_sendSetup();
        // Stored after the set-up was written, since WINKEYPORT_open returns as soon as it sees
        // this state.
        p.state.store(WINKEYPORT_RUNNING);
        return;
    }
    case WINKEYPORT_RUNNING:
        break;
    default: {
        // Starting or failed: what comes is ignored. It is taken off the port all the same,
        // so that the reader does not find it waiting again and again.
        uint8_t discard[kWinkeyReadChunk];
        while (port->ReadData(discard, kWinkeyReadChunk) > 0) {
        }
        return;
    }
    }
    uint8_t bytes[kWinkeyReadChunk];
    const int n = port->ReadData(bytes, kWinkeyReadChunk);
    for (int i = 0; i < n; ++i)
        if (WINKEY_onChipByte(bytes[i], p.syncSpeed.load(), p.breakIn, wpWrite))
            return; // the rest of this read was sent before the echoed character
}

// Waits up to 0.5 s for the paddle to come free and then drops the text. A change of radio is
// carried out before the text is queued.
void WINKEYPORT_sendText(int radio, const std::string& text, int join)
{
    WinkeyPort& p = wp();
    if (!p.port.load())
        return;
    for (int i = 0; i < kWinkeyBreakInSteps && p.breakIn.load(); ++i)
        wpSleep(kWinkeyBreakInStepMs);
    if (p.breakIn.load())
        return; // the operator is on the paddle
    radio &= 1;
    // The first text after an open finds -1 here and so selects its radio in any case.
    if (radio != p.radio.load()) {
        p.radio.store(radio);
        // The rest of a running message must not be keyed on the other radio.
        if (WINKEY_isSending())
            WINKEYPORT_clear();
        wpSleep(kWinkeyRadioPauseMs);
        PORTS_setActiveRadio(radio);
        MICROHAM_setTxRadio(radio, 1);
        OTRSP_setTxRadio(radio, 1);
    }
    uint8_t b[kWinkeyQueueBytes];
    // While an earlier message is still waiting the builder returns 0 and nothing is written: the
    // text is fetched later, on the chip's echoes.
    WINKEYPORT_write(b, WINKEY_queueText(radio, text, b, kWinkeyQueueBytes, join));
}

void WINKEYPORT_insertText(const std::string& text)
{
    // Nothing is written here; the text waits in the protocol module's buffer.
    if (wp().port.load())
        WINKEY_insertText(text);
}

void WINKEYPORT_setEntryCallsign(int radio, const char* text, int editPosition)
{
    if (wp().port.load())
        WINKEY_setEntryCallsign(radio, text ? text : "", editPosition);
}

void WINKEYPORT_deferCallsign(int radio)
{
    if (wp().port.load())
        WINKEY_deferCallsign(radio);
}

void WINKEYPORT_clear()
{
    WinkeyPort& p = wp();
    if (!p.port.load())
        return;
    WINKEY_writeClear(p.syncSpeed.load(), wpWrite);
    // Without this the next text would wait for a break-in that the clear has already dealt with.
    p.breakIn.store(0);
}

void WINKEYPORT_selectRadio(int radio)
{
    WinkeyPort& p = wp();
    if (!p.port.load())
        return;
    radio &= 1;
    // Must be stored before the pin configuration is built below, which reads it to pick the key
    // output of the radio.
    p.radio.store(radio);
    PORTS_setActiveRadio(radio);
    // An open microHAM device takes precedence over OTRSP; the switch waits until the device stops
    // transmitting, at most about 1 s.
    if (MICROHAM_isOpen()) {
        wpWaitWhile([] { return MICROHAM_isTransmitting() != 0; });
        MICROHAM_setTxRadio(radio, 1);
    } else if (OTRSP_isOpen()) {
        if (OTRSP_getUsePttEvents() && OTRSP_hasPttEvents())
            wpWaitWhile([] { return OTRSP_isTransmitting() != 0; });
        OTRSP_setTxRadio(radio, 1);
    }
    uint8_t b[2];
    WINKEYPORT_write(b, WINKEY_buildPinConfig(b, sizeof b));
}

void WINKEYPORT_setSpeed(int wpm)
{
    WinkeyPort& p = wp();
    if (!p.port.load())
        return;
    // Kept for the receiver, which puts this speed back on the chip when the pot is turned but the
    // program's commands own the speed.
    p.syncSpeed.store(wpm);
    WINKEY_writeSpeed(wpm, p.breakIn.load(), wpWrite);
}

void WINKEYPORT_sendSetup()
{
    if (!wp().port.load())
        return;
    uint8_t b[kWinkeySetupBytes];
    WINKEYPORT_write(b, WINKEY_buildSetup(b, kWinkeySetupBytes));
}

void WINKEYPORT_sendMode()
{
    uint8_t b[2];
    if (wp().port.load())
        WINKEYPORT_write(b, WINKEY_buildMode(b, sizeof b));
}

void WINKEYPORT_sendRatio()
{
    uint8_t b[2];
    if (wp().port.load())
        WINKEYPORT_write(b, WINKEY_buildRatio(b, sizeof b));
}

void WINKEYPORT_sendPotSpeed()
{
    uint8_t b[2];
    // The builder gives 0 bytes if the chip is already on its pot.
    if (wp().port.load())
        WINKEYPORT_write(b, WINKEY_buildPotSpeed(b, sizeof b));
}

void WINKEYPORT_tuneOn()
{
    uint8_t b[2];
    if (wp().port.load())
        WINKEYPORT_write(b, WINKEY_buildTuneOn(b));
}

void WINKEYPORT_takeQueuedCommand(std::string& out) { WINKEY_takeQueuedCommand(out); }
void WINKEYPORT_getDisplayText(std::string& out) { WINKEY_getDisplayText(out); }
void WINKEYPORT_releaseWait() { WINKEY_releaseWait(); }
int WINKEYPORT_isOpen() { return wp().port.load() ? 1 : 0; }
int WINKEYPORT_isSending() { return WINKEYPORT_isOpen() && WINKEY_isSending() ? 1 : 0; }
int WINKEYPORT_isTransmitting() { return WINKEYPORT_isSending(); }
int WINKEYPORT_isIndependentSpeed() { return WINKEY_getIndependentSpeed(); }
// Reads the setting afresh, so a change counts without a new set-up.
int WINKEYPORT_isSyncSpeedOff() { return WINKEY_readSyncSpeedMode() == 0 ? 1 : 0; }
int WINKEYPORT_isSpeedLocked()
{
    return WINKEYPORT_isOpen() && !WINKEYPORT_isIndependentSpeed() && WINKEYPORT_isSyncSpeedOff() ? 1 : 0;
}
int WINKEYPORT_getRadio() { return wp().radio.load(); }
int WINKEYPORT_getState() { return wp().state.load(); }
