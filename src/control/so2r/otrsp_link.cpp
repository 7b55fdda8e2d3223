/*
 * Drives one OTRSP device over a serial line. OTRSP_open sends the first query, and from there the
 * chain runs on the receiving side: each answer handled by otOnQueryAnswer stores a result, moves
 * queryState on and sends the next query, until otFinishChain enables the supported reports.
 * Outside the chain otOnLine hands lines to otOnEvent, which updates the atomics and posts
 * messages. The commands for transmit radio, receive audio and band outputs go through OTRSP_send
 * and do nothing while the port is closed. Settings must be loaded before the first query, because
 * the send delay and the user's start commands come from them.
 */
#include "control/so2r/otrsp_link.h"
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

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

namespace {

constexpr int kOtStatusSlot = 4;
constexpr unsigned kOtDetectedString = 58946, kOtInitErrorString = 58853;
constexpr uintptr_t kOtSecondaryRadioRefresh = 22;
// The limit covers the whole chain with its pauses, not a single answer.
constexpr int kOtInitSteps = 150, kOtInitStepMs = 10;     // the query chain: 1.5 s
constexpr int kOtReportSteps = 100, kOtReportStepMs = 10; // a TX event: 1 s
constexpr int kOtPolls = 50, kOtPollMs = 20;              // "?TX" polls: 1 s
constexpr int kOtNamePauseMs = 100, kOtFwPauseMs = 20, kOtQueryPauseMs = 10, kOtEtxPauseMs = 20;
constexpr int kOtNoBand = -1;

// Atomics carry what the line handler reports to waiting callers; the fields after the lock are
// touched only while it is held, apart from references passed to textOf.
struct OtLink {
    CSo2rLinePort port;
    std::atomic<int> started{0}, queryState{OTRSP_QUERY_IDLE}, transmitting{0}, txRadio{0};
    std::atomic<int> rxEvents{0}, txEvents{0};
    std::array<std::atomic<int>, OTRSP_CONTACTS> contacts{};
    std::atomic<int> usePttEvents{1}, sendDelay{0}, dontCheckTx{0};
    std::atomic<int> noPauses{0}; // fuzzing: the chain's pauses skipped
    std::mutex lock;              // texts, contact values, receive audio, band outputs
    std::string name, firmware, initString;
    // Last value of each contact, which OTRSP_contactEvents gets along with the new one.
    uint8_t lastContact[OTRSP_CONTACTS] = {};
    tagSO2R_RX_MEMORY rx;
    int auxMask[SO2R_MASK_BANDS][2] = {};
    // Remembers the band, not the mask, that was last sent for each radio.
    int lastBand[2] = {kOtNoBand, kOtNoBand};
};

OtLink& otLink()
{
    static OtLink* link = new OtLink; // outlives a reader thread at exit
    return *link;
}

bool otStartsWith(const std::string& line, const std::string& prefix) { return line.rfind(prefix, 0) == 0; }

// Used between commands of the query chain. It sleeps on the thread that handles the lines, so the
// next answer is not processed until the pause is over.
void otPause(int ms)
{
    if (!otLink().noPauses.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void otCommand(const std::string& text, int pauseMs)
{
    OTRSP_send(text);
    otPause(pauseMs);
}

// The end of the chain: the supported reports enabled, then the user's own commands.
void otFinishChain(OtLink& l)
{
    if (l.rxEvents.load())
        otCommand("ERX1\r", kOtQueryPauseMs);
    if (l.txEvents.load())
        otCommand("ETX1\r", kOtEtxPauseMs);
    // Only contacts whose query was accepted get their report enabled; contact 2, for example,
    // gives "ECR21", the contact number followed by 1 for on.
    for (int k = 0; k < OTRSP_CONTACTS; ++k)
        if (l.contacts[size_t(k)].load())
            otCommand("ECR" + std::to_string(k) + "1\r", kOtQueryPauseMs);
    std::string init;
    {
        std::lock_guard lock(l.lock);
        // Copied so that the lock is not held while the commands are sent with their pauses.
        init = l.initString;
    }
    // Empty pieces ("A;;B", a trailing ";") would send bare CRs: they are skipped.
    for (size_t at = 0; at < init.size();) {
        // With "A;;B" the first pass sends A and moves to 2, the second finds the semicolon at 2
        // and sends nothing, and the third starts at 3, finds no more semicolons and sends B.
        const size_t semicolon = init.find(';', at);
        const size_t end = semicolon == std::string::npos ? init.size() : semicolon;
        if (end > at)
            otCommand(init.substr(at, end - at) + "\r", kOtQueryPauseMs);
        at = end + 1;
    }
    // Ends the wait in OTRSP_open and turns the following lines into events, so it comes after the
    // last start command.
    l.queryState.store(OTRSP_QUERY_DONE);
}

// An answer that repeats the query with its question mark counts as not supported. In each step
// the new state is stored before the next query goes out, or a quick answer would be read as the
// reply to the previous one.
void otOnQueryAnswer(OtLink& l, int state, const std::string& line)
{
    if (state == OTRSP_QUERY_NAME) {
        std::string name;
        if (!otStartsWith(line, "?NAME")) {
            // "NAMEBox" and a bare "Box" both give "Box".
            name = otStartsWith(line, "NAME") ? line.substr(4) : line;
            std::lock_guard lock(l.lock);
            l.name = name;
        }
        FRAME_setStatusText(kOtStatusSlot,
                            SO2R_formatString(kOtDetectedString, "OTRSP Compatible Device Detected: %s", name));
        otPause(kOtNamePauseMs);
        l.queryState.store(OTRSP_QUERY_FW);
        otCommand("?FW\r", kOtFwPauseMs);
    } else if (state == OTRSP_QUERY_FW) {
        if (!otStartsWith(line, "?FW")) {
            std::lock_guard lock(l.lock);
            // Drops the first two characters, the FW of the answer: "FW1.2" becomes "1.2", and a
            // line of two characters or fewer gives an empty text.
            l.firmware = line.size() > 2 ? line.substr(2) : std::string();
        }
        l.queryState.store(OTRSP_QUERY_ERX);
        otCommand("?ERX\r", kOtQueryPauseMs);
    } else if (state == OTRSP_QUERY_ERX) {
        l.rxEvents.store(!otStartsWith(line, "?ERX"));
        l.queryState.store(OTRSP_QUERY_ETX);
        otCommand("?ETX\r", kOtQueryPauseMs);
    } else if (state == OTRSP_QUERY_ETX) {
        l.txEvents.store(!otStartsWith(line, "?ETX"));
        l.queryState.store(OTRSP_QUERY_ECR0);
        otCommand("?ECR0\r", kOtQueryPauseMs);
    } else {
        // Turns the state into a contact number; otOnLine admits only states below
        // OTRSP_QUERY_END, which keeps the index within the array.
        const int k = state - OTRSP_QUERY_ECR0;
        l.contacts[size_t(k)].store(!otStartsWith(line, "?ECR" + std::to_string(k)));
        const int next = state + 1;
        l.queryState.store(next);
        if (next < OTRSP_QUERY_END)
            otCommand("?ECR" + std::to_string(k + 1) + "\r", kOtQueryPauseMs);
        else
            otFinishChain(l);
    }
}

void otPost(const tagSO2R_SCRIPT_EVENT* events, int n)
{
    for (int i = 0; i < n; ++i)
        platform::postMessage(QXM_SCRIPT_EVENT, uintptr_t(events[i].script), events[i].argument);
}

void otOnEvent(OtLink& l, const std::string& line)
{
    const tagOTRSP_LINE r = OTRSP_parseEventLine(line);
    switch (r.kind) {
    case OTRSP_LINE_CONTACT: {
        // With PTT events in use, contact 0 is the transmit state and raises no script event. With
        // them off it is handled like the other contacts.
        if (r.contact == 0 && l.usePttEvents.load()) {
            l.transmitting.store(r.value ? 1 : 0);
            platform::postMessage(platform::WM_APP, kOtSecondaryRadioRefresh, 0);
            return;
        }
        tagSO2R_SCRIPT_EVENT events[4];
        int n;
        {
            std::lock_guard lock(l.lock);
            // Reads and updates the remembered contact values, so it needs the lock; posting waits
            // until after it.
            n = OTRSP_contactEvents(r.contact, r.value, l.lastContact, events);
        }
        otPost(events, n);
        return;
    }
    case OTRSP_LINE_TX:
        l.txRadio.store(r.txRadio);
        platform::postMessage(platform::WM_APP, kOtSecondaryRadioRefresh, 0);
        return;
    case OTRSP_LINE_RX: platform::postMessage(platform::WM_APP, kOtSecondaryRadioRefresh, 0); return;
    default: return;
    }
}

void otOnLine(OtLink& l, const std::string& line)
{
    const int state = l.queryState.load();
    if (state >= OTRSP_QUERY_NAME && state < OTRSP_QUERY_END)
        otOnQueryAnswer(l, state, line);
    else
        otOnEvent(l, line);
}

void otReceive()
{
    OtLink& l = otLink();
    if (l.started.load())
        l.port.Receive([&l](const std::string& line) { otOnLine(l, line); });
}

// Leaves queryState to the callers, which set it themselves. The start commands are cleared too,
// so otReadSettings has to run afterwards.
void otReset(OtLink& l)
{
    l.port.ClearLines();
    l.transmitting.store(0);
    l.rxEvents.store(0);
    l.txEvents.store(0);
    for (auto& c : l.contacts)
        c.store(0);
    std::lock_guard lock(l.lock);
    l.name.clear();
    l.firmware.clear();
    l.initString.clear();
    std::fill(std::begin(l.lastContact), std::end(l.lastContact), uint8_t(0));
    l.rx = tagSO2R_RX_MEMORY{};
}

void otReadSettings(OtLink& l)
{
    CQxSettings& s = QxSettings();
    int use = 1, delay = 0, dontCheck = 0;
    std::string init;
    s.GetSettingBool(SECTION_OTRSP, KEY_OTRSP_UsePttEvents, 1, use);
    s.GetSettingString(SECTION_OTRSP, KEY_OTRSP_InitString, "", init);
    s.GetSettingInt(SECTION_OTRSP, KEY_OTRSP_SendDelay, 0, delay);
    s.GetSettingInt(SECTION_OTRSP, KEY_OTRSP_DontCheckTxSwitching, 0, dontCheck);
    l.usePttEvents.store(use ? 1 : 0);
    l.sendDelay.store(delay);
    l.dontCheckTx.store(dontCheck);
    std::lock_guard lock(l.lock);
    l.initString = init;
}

void otReadAuxTable(OtLink& l)
{
    std::lock_guard lock(l.lock);
    SO2R_readMaskTable(SO2R_getMatrixLayout(DEVICE_KIND_OTRSP)->prefix, l.auxMask);
    // Makes the next OTRSP_setBandOutputs send for both radios, so a changed table takes effect
    // even on the same band.
    l.lastBand[0] = l.lastBand[1] = kOtNoBand;
}

// Tests once more after the last sleep, so an answer that comes in during it still counts as
// success.
template <class Done>
bool otWaitFor(Done done, int steps, int stepMs)
{
    for (int i = 0; i < steps && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
    return done();
}

// Takes a reference on purpose: the copy is then made under the lock, whereas a by-value parameter
// would be copied before it.
std::string textOf(const std::string& value)
{
    std::lock_guard lock(otLink().lock);
    return value;
}

} // namespace

int OTRSP_open()
{
    OtLink& l = otLink();
    l.noPauses.store(0);
    l.started.store(1);
    otReset(l);
    const CSo2rLinePort::OpenResult opened =
        l.port.Open(DEVICE_KIND_OTRSP, CComPortErrorDlg::MSG_UNABLE_TO_OPEN_OTRSP, [] { otReceive(); });
    if (opened == CSo2rLinePort::OPEN_DISABLED_PERMANENTLY)
        return 1;
    // After otReset, which empties the start commands, and before the first query, which already
    // uses the send delay.
    otReadSettings(l);
    if (opened == CSo2rLinePort::OPEN_OK) {
        // Set before the query is sent, so that the answer enters the chain instead of being
        // parsed as an event.
        l.queryState.store(OTRSP_QUERY_NAME);
        OTRSP_send("?NAME\r");
        if (!otWaitFor([&l] { return l.queryState.load() == OTRSP_QUERY_DONE; }, kOtInitSteps, kOtInitStepMs)) {
            FRAME_setStatusText(kOtStatusSlot, APP_string(kOtInitErrorString, "OTRSP Device Init Error"));
            // Leaves the chain after a timeout; the port stays open and the commands below are
            // still sent.
            l.queryState.store(OTRSP_QUERY_IDLE);
        }
    } else {
        l.queryState.store(OTRSP_QUERY_IDLE);
    }
    otReadAuxTable(l);
    // These calls return at once if the port did not open. The band memory was just cleared, so an
    // open port gets the outputs of both radios.
    OTRSP_setBandOutputs(1, CONTROL_upHooks().radioBand(1));
    OTRSP_setBandOutputs(0, CONTROL_upHooks().radioBand(0));
    OTRSP_setTxRadio(CONTROL_upHooks().currentRadio(), 1);
    return 0;
}

int OTRSP_close()
{
    OtLink& l = otLink();
    l.started.store(0);
    l.port.Close(DEVICE_KIND_OTRSP);
    l.queryState.store(OTRSP_QUERY_IDLE);
    return 0;
}

int OTRSP_isOpen() { return otLink().port.IsOpen() ? 1 : 0; }
int OTRSP_isTransmitting() { return otLink().transmitting.load(); }
int OTRSP_getTxRadio() { return otLink().txRadio.load(); }
int OTRSP_hasPttEvents() { return otLink().contacts[0].load(); }
int OTRSP_getUsePttEvents() { return otLink().usePttEvents.load(); }
int OTRSP_getQueryState() { return otLink().queryState.load(); }
int OTRSP_supportsRxEvents() { return otLink().rxEvents.load(); }
int OTRSP_supportsTxEvents() { return otLink().txEvents.load(); }
int OTRSP_supportsContact(int contact)
{
    return contact >= 0 && contact < OTRSP_CONTACTS ? otLink().contacts[size_t(contact)].load() : 0;
}
std::string OTRSP_getDeviceName() { return textOf(otLink().name); }
std::string OTRSP_getFirmwareVersion() { return textOf(otLink().firmware); }

int OTRSP_send(const std::string& text, int length)
{
    OtLink& l = otLink();
    const std::string bytes = SO2R_commandText(text, length);
    const int delay = l.sendDelay.load();
    // A positive delay selects the slow send; a run without a port skips it, like the pauses.
    return delay > 0 && !l.noPauses.load() ? l.port.SendSlowly(bytes, delay) : l.port.Send(bytes);
}

void OTRSP_setTxRadio(int radio, int reapply)
{
    OtLink& l = otLink();
    if (!l.port.IsOpen())
        return;
    const int want = radio ? 1 : 0;
    // The transmit radio is not switched during a transmission, but the receive audio below is
    // re-applied all the same.
    if (!l.transmitting.load()) {
        OTRSP_send(want ? "TX2\r" : "TX1\r");
        // Three ways to learn the result: take the request as done, wait up to 1 s for the
        // device's own TX report, or ask with "?TX" up to 50 times, 20 ms apart. In the last two
        // otOnEvent stores the radio, so the caller must not be the thread that delivers the
        // lines.
        if (l.dontCheckTx.load()) {
            l.txRadio.store(want);
        } else if (l.txEvents.load()) {
            otWaitFor([&l, want] { return l.txRadio.load() == want; }, kOtReportSteps, kOtReportStepMs);
        } else {
            for (int i = 0; i < kOtPolls; ++i) {
                OTRSP_send("?TX\r");
                if (l.txRadio.load() == want)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(kOtPollMs));
            }
        }
    }
    if (reapply)
        OTRSP_setRx(4, -1);
}

void OTRSP_setRx(int what, int value)
{
    OtLink& l = otLink();
    if (!l.port.IsOpen())
        return;
    int output;
    {
        std::lock_guard lock(l.lock);
        // The hook is called with the lock held and must not re-enter a function here that takes
        // it.
        output = SO2R_applyRx(l.rx, what, value, CONTROL_upHooks().currentRadio());
    }
    switch (output) {
    case SO2R_RX_RADIO1: OTRSP_send("RX1\r"); return;
    case SO2R_RX_RADIO2: OTRSP_send("RX2\r"); return;
    case SO2R_RX_STEREO: OTRSP_send("RX1S\r"); return;
    case SO2R_RX_REVERSED: OTRSP_send("RX1R\r"); return;
    default: return;
    }
}

void OTRSP_setBandOutputs(int radio, int band)
{
    OtLink& l = otLink();
    if (!l.port.IsOpen() || band < 0 || band >= SO2R_MASK_BANDS || (radio != 0 && radio != 1))
        return;
    int mask;
    {
        std::lock_guard lock(l.lock);
        // A repeated band is skipped, but two bands with equal masks are both sent.
        if (band == l.lastBand[radio])
            return;
        l.lastBand[radio] = band;
        mask = l.auxMask[band][radio] & 0xFFFF;
    }
    // Cuts the 16-bit mask into four groups of four bits, lowest first. Mask 0x4321 gives 1, 2, 3
    // and 4, so radio 0 sends 1 to port 1 and 3 to port 3, and radio 1 sends 2 to port 2 and 4 to
    // port 4.
    auto group = [mask](int g) { return (mask >> (4 * g)) & 0xF; };
    // Radio 1 owns the auxiliary ports 1 and 3, radio 2 the ports 2 and 4.
    if (radio == 0) {
        OTRSP_send(OTRSP_auxCommand(1, group(0)));
        OTRSP_send(OTRSP_auxCommand(3, group(2)));
    } else {
        OTRSP_send(OTRSP_auxCommand(2, group(1)));
        OTRSP_send(OTRSP_auxCommand(4, group(3)));
    }
}

void OTRSP_startWithoutPort(int queryState, int usePttEvents)
{
    OtLink& l = otLink();
    otReset(l);
    // Without this the chain would sleep between its steps and slow each run.
    l.noPauses.store(1);
    l.usePttEvents.store(usePttEvents ? 1 : 0);
    l.queryState.store(queryState);
    // Stored last, since OTRSP_takeBytes drops its input until the link counts as started.
    l.started.store(1);
}

void OTRSP_takeBytes(const uint8_t* bytes, int n)
{
    OtLink& l = otLink();
    if (l.started.load())
        l.port.Take(bytes, n, [&l](const std::string& line) { otOnLine(l, line); });
}
