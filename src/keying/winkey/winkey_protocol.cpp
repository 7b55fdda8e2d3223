/*
 * Holds the message text for a WinKeyer chip and turns it into the chip's bytes a character at a
 * time. WINKEY_queueText stores a text and, if the buffer was empty, fetches the first bytes;
 * after that the chip's echo reaches WINKEY_onChipByte, which asks WINKEY_nextBytes for more until
 * the empty buffer ends the message. Control characters are carried out on the way: radio
 * switches, the live callsign, commands, speed steps. Callers' threads and the port's reader
 * thread share one state, guarded by four locks and atomics. WINKEY_init has to come first, as
 * queueing and fetching do nothing before it.
 */
#include "keying/winkey/winkey_protocol.h"

#include "foundation/frame_messages.h"
#include "platform/hook_default.h"
#include "foundation/key_codes.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw_message_store.h"
#include "keying/keyer_device_access.h"
#include "keying/messages/quick_qsl.h"
#include "keying/send_buffer_text.h"
#include "keying/winkey/winkey_port.h"
#include "log/index/dupe_sheet.h"
#include "platform/post_queue.h"
#include "ports/ports_config.h"
#include "control/transmit/transmit_lines.h"
#include "radio/radio_station_services.h"
#include "refdata/extra_data.h"
#include "station/entry_state.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace {

constexpr uint32_t kWinkeyProgressMsg = QXM_TO_MODAL_DIALOG;  // 32810
constexpr uint32_t kWinkeyEventMsg = QXM_SCRIPT_STEP;         // 32815
constexpr uint32_t kWinkeyEntrySpaceMsg = QXM_FEED_SPACE_CHAR; // 32783
constexpr uint32_t kWinkeyEntryKeyMsg = QXM_FEED_SPACE_KEY;    // 32791
constexpr intptr_t kWinkeyKeyFromKeyer = 0xFFFF;
constexpr uintptr_t kWinkeySpeedRefresh = QX_WND_RATE; // the rate window shows the CW speed
constexpr int kWinkeyWaitStepMs = 20, kWinkeySwitchPauseMs = 50;
constexpr int kWinkeyDeviceWaitSteps = 100, kWinkeyDeviceWaitMs = 10;
// What one '+' or '-' in a message changes the speed by.
constexpr int kWinkeySpeedStep = 4;

void postCommandItem();

// Lock order: the send lock is the outer one. The display, call and command locks may be taken
// inside it, and while one of those is held this code takes no other. The mutexes are not
// recursive, so a function that takes the send lock must be called without it.
struct WinkeyState {
    std::mutex sendLock, displayLock, callLock, commandLock;

    std::string sendBuffer;  // send lock
    std::string display;     // display lock
    // The dupe check's answer, taken on the caller's thread when the text was queued: the
    // log belongs to the UI thread, the reader thread only uses the answer.
    bool dupeAnswer = false; // send lock
    std::string qsoB4Text;   // send lock

    // Indexed by radio. entryCall is the callsign to key, deferredCall a newer one held back while
    // deferred is set, sentCall the one that went out last.
    std::string entryCall[2], deferredCall[2], sentCall[2]; // call lock
    // Index of the next letter of entryCall to key.
    int callPos[2] = {0, 0};                                 // call lock
    int deferred[2] = {0, 0};                                // call lock
    int callsignMode = 0;                                    // call lock

    std::deque<std::string> commands; // command lock
    std::function<void()> commandHandler = postCommandItem; // command lock

    // pendingSpeed is a change the chip has not been told yet; speedOffset is the sum of the
    // current message's steps, undone at its end.
    std::atomic<int> initialised{0}, radio{0}, pendingSpeed{0}, speedOffset{0}, speed{30};
    // lastBuffered -1 makes the next buffered speed go out whatever its value. potSpeedSent is 1
    // from handing the speed to the pot until a text sets a speed again.
    std::atomic<int> lastBuffered{-1}, sending{0}, potSpeedSent{0}, radio2Output{0}, version{0};
    std::atomic<int> hangKind{0}, potSpeed{0}, independentSpeed{1}, syncSpeedMode{0}, useLptPtt{0};
    // wait is 1 while a command item holds up the message, inStart is 1 while WINKEY_queueText
    // fetches the first bytes on its caller's thread.
    std::atomic<int> wait{0}, inStart{0}, potMinimum{20};
};

WinkeyState& wk()
{
    static WinkeyState* state = new WinkeyState; // outlives a reader thread at exit
    return *state;
}

void wkPost(uint32_t message, uintptr_t wParam, intptr_t lParam) { platform::postMessage(message, wParam, lParam); }

// Without a window's handler the command item goes to the UI thread (the caller, which
// could not run it while waiting) and the wait ends.
void postCommandItem()
{
    wkPost(kWinkeyEventMsg, 0, 0);
    // wkCommandItem sets the flag before it calls the handler, so clearing it here ends its loop
    // at once.
    wk().wait.store(0);
}
void wkProgress(intptr_t c) { wkPost(kWinkeyProgressMsg, 0, c); }

int wkReadInt(unsigned section, unsigned key, int fallback)
{
    // Starts as the fallback, so the default is returned when the read leaves v untouched.
    int v = fallback;
    QxSettings().GetSettingInt(section, key, fallback, v);
    return v;
}

int wkReadBool(unsigned section, unsigned key, int fallback)
{
    int v = fallback;
    QxSettings().GetSettingBool(section, key, fallback, v);
    return v ? 1 : 0;
}

void wkWriteText(unsigned key, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    QxSettings().WriteSettingString(SECTION_WinKey, key, text);
}

// An outlier becomes 0, not the nearest bound: with the range 0 to 3, a 7 gives 0.
int wkInRange(int v, int low, int high) { return v < low || v > high ? 0 : v; }

void wkCopyDisplayLocked(WinkeyState& s) // send lock held
{
    // The copy has a lock of its own, so that a reader of the display need not wait for the send
    // lock.
    std::lock_guard display(s.displayLock);
    s.display = s.sendBuffer;
}

// Bounds of the speed pot after their limits, smaller first.
void wkPotRange(int& low, int& high)
{
    // Settings of 60 and 20 in the wrong order still give 20 to 60, which keeps high - low from
    // going negative in the pot set-up.
    const int a = WINKEY_getPotMinWpm(), b = WINKEY_getPotMaxWpm();
    low = std::min(a, b);
    high = std::max(a, b);
}

// The answer of a text that holds the dupe check, on the caller's (UI) thread.
void wkTakeDupeAnswer(const std::string& text, int radio, bool& asked, bool& dupe, std::string& qsoB4)
{
    asked = text.find(char(MORSE_CTL_DUPE_CHECK)) != std::string::npos;
    dupe = false;
    if (!asked)
        return;
    // Without an entry the answer is no dupe. The replacement text is fetched for a dupe alone.
    const tagQSO_v4* entry = LOG_getEntryQso(radio & 1);
    dupe = entry && DUPE_isDupeBefore(entry, LOG_getCurrentQsoIndex());
    if (dupe)
        MORSEMSG_getQsoB4(&qsoB4);
}

int wkApplyPendingSpeed(WinkeyState& s, uint8_t* out, int capacity)
{
    // Taking and zeroing are one step, so a change is applied once. Several steps make one
    // command: "++" at 30 gives a pending 8 and the bytes 1C 26, that is 38.
    const int pending = s.pendingSpeed.exchange(0);
    if (pending == 0)
        return 0;
    s.speed.fetch_add(pending);
    return WINKEY_buildBufferedSpeed(s.speed.load(), out, capacity);
}

// Other characters are dropped from the text without a byte.
bool wkKeyable(unsigned char c) { return std::isalnum(c) || std::strchr("?/.,| ", c) != nullptr; }

template <class Pred>
void wkWaitWhile(Pred busy)
{
    for (int i = 0; i < kWinkeyDeviceWaitSteps && busy(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(kWinkeyDeviceWaitMs));
}

// 0xA0 ... 0xA1: the command item. Returns with the wait over.
void wkCommandItem(WinkeyState& s)
{
    {
        std::lock_guard lock(s.sendLock);
        std::string command;
        // Without an end mark no command is queued and the message does not wait.
        if (!KEYBUF_cutAfter(s.sendBuffer, MORSE_CTL_SCRIPT_END, &command))
            return;
        {
            std::lock_guard commands(s.commandLock);
            s.commands.push_back(command);
        }
        // Set before the handler runs or the event is posted; otherwise a release that comes at
        // once would be overwritten and the loop below would go on waiting. A command that begins
        // with '@' does not hold up the message, an empty one does.
        s.wait.store(command.empty() || command[0] != '@' ? 1 : 0);
        KEYBUF_dropLeadingBlank(s.sendBuffer);
        wkCopyDisplayLocked(s);
    }
    // During a start this is the caller's own thread, which could not take a posted event while it
    // waits here, so the handler is called directly. On the reader thread the event is posted.
    if (s.inStart.load()) {
        std::function<void()> handler;
        {
            std::lock_guard lock(s.commandLock);
            // Copied out so that the handler runs without the lock, which WINKEY_takeQueuedCommand
            // needs.
            handler = s.commandHandler;
        }
        handler();
    } else {
        wkPost(kWinkeyEventMsg, 0, 0);
    }
    // The shut-down ends the wait too: an item that never comes back must not hold the
    // port's reader thread, which the close joins.
    while (s.wait.load() && s.initialised.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(kWinkeyWaitStepMs));
}

// The end of the message: pot speed back, the speed offset undone.
int wkEndOfMessage(WinkeyState& s, uint8_t* out, int capacity)
{
    // Runs with the send lock held by WINKEY_nextBytes, so nothing here may take it.
    int n = 0;
    if (s.independentSpeed.load())
        n += WINKEY_buildPotSpeed(out + n, capacity - n);
    // A text "+TEST" ends with an offset of 4, and 0x1E undoes it. With "+TEST-" the offset is
    // back at 0, but the last -4 is still pending and goes out as a buffered speed.
    if (s.speedOffset.load() != 0) {
        if (n < capacity) {
            out[n++] = 0x1E;
            s.speedOffset.store(0);
        }
    } else {
        n += wkApplyPendingSpeed(s, out + n, capacity - n);
    }
    s.sending.store(0);
    // The next message's first buffered speed must go out even if it equals the last one of this
    // message.
    s.lastBuffered.store(-1);
    if (s.useLptPtt.load())
        PORTS_pttOff();
    return n;
}

} // namespace

// Life.

void WINKEY_init()
{
    WinkeyState& s = wk();
    int radio = 0;
    {
        std::lock_guard lock(s.sendLock);
        s.sendBuffer.clear();
        s.dupeAnswer = false;
        s.qsoB4Text.clear();
        wkCopyDisplayLocked(s);
    }
    {
        std::lock_guard lock(s.callLock);
        for (int r = 0; r < 2; ++r) {
            s.callPos[r] = 0;
            s.deferred[r] = 0;
            s.entryCall[r].clear();
            s.deferredCall[r].clear();
            s.sentCall[r].clear();
        }
        s.callsignMode = 0;
        // Read before the radio is reset below, so that the last sent call is cleared for the
        // radio that was in use.
        radio = s.radio.load();
    }
    MORSE_setLastSentCall(radio, "");
    {
        std::lock_guard lock(s.commandLock);
        s.commands.clear();
    }
    s.radio.store(0);
    s.wait.store(0);
    s.inStart.store(0);
    s.sending.store(0);
    s.radio2Output.store(0);
    s.version.store(0);
    // A chip just opened knows nothing of an earlier session's speeds.
    s.hangKind.store(0);
    s.potSpeedSent.store(0);
    s.pendingSpeed.store(0);
    s.speedOffset.store(0);
    // These settings are cached here; a later change of independent speed or sync mode is also
    // picked up when the set-up is built.
    s.independentSpeed.store(WINKEY_getIndependantSpeed());
    s.syncSpeedMode.store(WINKEY_readSyncSpeedMode());
    s.useLptPtt.store(WINKEY_getUseLptPtt());
    int low = 0, high = 0;
    wkPotRange(low, high);
    s.potMinimum.store(low);
    s.lastBuffered.store(-1);
    // Comes last: until then a text or an echo finds the module closed and leaves the half-reset
    // state alone.
    s.initialised.store(1);
}

void WINKEY_shutdown()
{
    WinkeyState& s = wk();
    if (!s.initialised.load())
        return;
    // The loop in wkCommandItem tests this flag as well, so it ends even if wait is set again just
    // after the line below.
    s.initialised.store(0);
    s.wait.store(0);
}

int WINKEY_isInitialised() { return wk().initialised.load(); }
void WINKEY_setVersion(int version) { wk().version.store(version); }
int WINKEY_getVersion() { return wk().version.load(); }

// Set-up builders.

int WINKEY_buildSidetone(uint8_t* out, int capacity)
{
    // The builders return the number of bytes written, and 0 without writing if the room is too
    // small, so that a caller can add the results up.
    if (capacity < 2)
        return 0;
    out[0] = 0x01;
    // The index is limited to 0 to 9, so the byte runs from 10 down to 1: index 4 gives 6.
    out[1] = uint8_t(10 - WINKEY_getSidetoneFrequency());
    return 2;
}

int WINKEY_buildRatio(uint8_t* out, int capacity)
{
    if (capacity < 2)
        return 0;
    // Adding 0.5 before the cut to an integer rounds: a weight of 30 gives 50.48 and so 50. The
    // result is held within 33 to 66, so a weight of 15 gives 33.
    double ratio = MORSE_getWeight() * 1.666 + 0.5;
    ratio = std::max(std::min(ratio, 66.0), 33.0);
    out[0] = 0x17;
    out[1] = uint8_t(int(ratio));
    return 2;
}

int WINKEY_buildPttTiming(uint8_t* out, int capacity)
{
    if (capacity < 3)
        return 0;
    WinkeyState& s = wk();
    const int version = s.version.load();
    // The delays go out in units of 10 ms. An off delay of 50 ms is 5, and 6 from version 20 on.
    int tail = PORTS_getPttOffDelay() / 10;
    if (version >= 20)
        ++tail;
    // WINKEY_buildPinConfig reads this, so the PTT timing has to be built before it.
    s.hangKind.store(version < 20 ? 0 : WINKEY_getWk2PttTailControl());
    out[0] = 0x04;
    out[1] = uint8_t(PORTS_getPttOnDelay() / 10);
    out[2] = uint8_t(tail);
    return 3;
}

int WINKEY_buildPinConfig(uint8_t* out, int capacity)
{
    if (capacity < 2)
        return 0;
    WinkeyState& s = wk();
    int pins = 0x05;
    int radio2 = 0;
    // With an EZMASTER open, the second output setting is not used.
    if (!EZMASTER_isOpen()) {
        switch (WINKEY_get2ndOutput()) {
        case 1: pins = 0x06; break;
        case 2:
            // The key output follows the radio, so radio2Output makes WINKEY_queueText send the
            // pins again at the start of a message.
            pins = WINKEYPORT_getRadio() == 1 ? 0x08 : 0x04;
            radio2 = 1;
            break;
        default: break;
        }
    }
    s.radio2Output.store(radio2);
    // The tail kind is added to the output bits: radio 1 with kind 3 gives 0x08 | 0x21 = 0x29.
    switch (s.hangKind.load()) {
    case 1: pins |= 0x01; break;
    case 2: pins |= 0x11; break;
    case 3: pins |= 0x21; break;
    case 4: pins |= 0x31; break;
    // Also reached by a stored tail kind outside 1 to 4, since that setting is read without a
    // range check.
    default:
        if (s.version.load() >= 20)
            pins |= 0x01;
        break;
    }
    out[0] = 0x09;
    out[1] = uint8_t(pins);
    return 2;
}

int WINKEY_buildPotSetup(uint8_t* out, int capacity)
{
    if (capacity < 4)
        return 0;
    int low = 0, high = 0;
    wkPotRange(low, high);
    // The pot's replies count from this bound, and wkOnPotByte adds it back.
    wk().potMinimum.store(low);
    out[0] = 0x05;
    out[1] = uint8_t(low);
    // The chip takes the width, not the upper bound: 20 to 60 goes out as 05 14 28 FF.
    out[2] = uint8_t(high - low);
    out[3] = 0xFF;
    return 4;
}

int WINKEY_buildMode(uint8_t* out, int capacity)
{
    if (capacity < 2)
        return 0;
    // Indexed by the keying setting, which is limited to 0 to 3. With the default settings the
    // mode byte is 0x04 | 0x80 | 0x10 = 0x94.
    static const uint8_t keying[4] = {0x10, 0x00, 0x20, 0x30};
    uint8_t mode = 0x04; // the chip echoes every character it sends: the sender runs on it
    if (WINKEY_getPaddleWatchdog())
        mode |= 0x80;
    mode |= keying[WINKEY_getKeyingMode()];
    if (WINKEY_getSwapPaddles())
        mode |= 0x08;
    if (WINKEY_getAutospace())
        mode |= 0x02;
    if (WINKEY_getCtSpace())
        mode |= 0x01;
    out[0] = 0x0E;
    out[1] = mode;
    return 2;
}

int WINKEY_buildGetPot(uint8_t* out, int capacity)
{
    if (capacity < 1)
        return 0;
    out[0] = 0x07;
    return 1;
}

int WINKEY_buildPotSpeed(uint8_t* out, int capacity)
{
    if (capacity < 2)
        return 0;
    WinkeyState& s = wk();
    // Exchanged after the room check, so the flag is not set without the bytes being written. A
    // second call yields nothing until a text has set a speed and cleared the flag.
    if (s.potSpeedSent.exchange(1))
        return 0;
    out[0] = 0x02;
    out[1] = 0x00;
    return 2;
}

int WINKEY_buildSetup(uint8_t* out, int capacity)
{
    // The parts add up to 2 + 2 + 3 + 2 + 4 + 2 + 1 = 16 bytes, and 2 more for the pot speed with
    // independent speed.
    if (capacity < 18)
        return 0;
    WinkeyState& s = wk();
    int n = 0;
    n += WINKEY_buildSidetone(out + n, capacity - n);
    n += WINKEY_buildRatio(out + n, capacity - n);
    // The timing stores the tail kind that the pin configuration on the next line uses.
    n += WINKEY_buildPttTiming(out + n, capacity - n);
    n += WINKEY_buildPinConfig(out + n, capacity - n);
    n += WINKEY_buildPotSetup(out + n, capacity - n);
    n += WINKEY_buildMode(out + n, capacity - n);
    n += WINKEY_buildGetPot(out + n, capacity - n);
    // Unknown until the chip answers the pot request just added.
    s.potSpeed.store(0);
    s.syncSpeedMode.store(WINKEY_readSyncSpeedMode());
    s.independentSpeed.store(WINKEY_getIndependantSpeed());
    if (s.independentSpeed.load())
        n += WINKEY_buildPotSpeed(out + n, capacity - n);
    return n;
}

// Link builders.

int WINKEY_buildEchoTest(uint8_t* out, int capacity)
{
    if (capacity < 3)
        return 0;
    out[0] = 0x00;
    out[1] = 0x04;
    // The chip sends this byte back, and WINKEYPORT_onReceive waits for exactly this value.
    out[2] = 0x55;
    return 3;
}

int WINKEY_buildHostOpen(uint8_t* out, int capacity)
{
    if (capacity < 2)
        return 0;
    out[0] = 0x00;
    out[1] = 0x02;
    return 2;
}

int WINKEY_buildHostClose(uint8_t* out, int capacity)
{
    if (capacity < 2)
        return 0;
    out[0] = 0x00;
    out[1] = 0x03;
    return 2;
}

int WINKEY_buildOpenSequence(uint8_t* out, int capacity)
{
    if (capacity < 5)
        return 0;
    // The echo comes first and the version reply to the host open second; the port's states expect
    // them in that order. The bytes are 00 04 55 00 02.
    const int n = WINKEY_buildEchoTest(out, capacity);
    return n + WINKEY_buildHostOpen(out + n, capacity - n);
}

int WINKEY_buildTuneOn(uint8_t* out)
{
    // There is no capacity to check: the caller must give room for two bytes.
    out[0] = 0x0B;
    out[1] = 0x01;
    return 2;
}

// Speed builders.

int WINKEY_buildBufferedSpeed(int speed, uint8_t* out, int capacity)
{
    if (capacity < 2)
        return 0;
    WinkeyState& s = wk();
    // Compared and remembered as asked for, before the limits: 102 goes out as 99, and a second
    // 102 sends nothing.
    if (speed == s.lastBuffered.load())
        return 0;
    s.lastBuffered.store(speed);
    speed = std::max(5, std::min(speed, 99));
    s.speed.store(speed);
    out[0] = 0x1C;
    out[1] = uint8_t(speed);
    return 2;
}

int WINKEY_buildSetSpeed(uint8_t* out, int /*capacity*/, int speed)
{
    // Sets the program's speed too, so chip and Morse engine agree. The buffer must hold two
    // bytes, as the capacity is not looked at.
    MORSE_setSpeed(speed, 0, 1);
    wkPost(platform::WM_APP, kWinkeySpeedRefresh, 0);
    out[0] = 0x02;
    out[1] = uint8_t(speed);
    return 2;
}

// Text operations.

int WINKEY_queueText(int radio, const std::string& text, uint8_t* out, int capacity, int join)
{
    // Returns the bytes to write now. They are 0 if the buffer already held text, because the
    // echoes of the running message will reach the new text by themselves.
    WinkeyState& s = wk();
    if (!s.initialised.load())
        return 0;
    radio &= 1;
    bool asked = false, dupe = false;
    std::string qsoB4;
    // Asked before the send lock is taken, so the log lookups do not hold up the reader thread.
    wkTakeDupeAnswer(text, radio, asked, dupe, qsoB4);
    bool wasEmpty = false;
    {
        std::lock_guard lock(s.sendLock);
        wasEmpty = s.sendBuffer.empty();
        std::string& b = s.sendBuffer;
        // A '~' at the end of the waiting text asks for no gap: "CQ~" followed by "TEST" becomes
        // "CQ", end mark, "TEST", with no blank even if join is set.
        if (b.size() >= 2 && b[b.size() - 2] == '~' && (unsigned char)b.back() == WINKEY_END_MARK) {
            b.erase(b.size() - 2, 1);
            join = 0;
        }
        if (b.empty()) {
            b = text;
        } else {
            if (join)
                b += ' ';
            b += text;
        }
        b += char(WINKEY_END_MARK);
        // Without a check in the new text the old answer stays, as a text queued earlier may still
        // need it.
        if (asked) {
            s.dupeAnswer = dupe;
            s.qsoB4Text = qsoB4;
        }
        wkCopyDisplayLocked(s);
    }
    wkProgress(0);
    if (!wasEmpty)
        return 0;

    s.radio.store(radio);
    s.sending.store(1);
    if (s.useLptPtt.load())
        PORTS_pttOn(radio);
    s.pendingSpeed.store(0);
    s.speed.store(MORSE_getSpeed());

    int n = 0;
    if (s.radio2Output.load())
        n += WINKEY_buildPinConfig(out + n, capacity - n);
    // Clears the chip's buffer before the first character.
    if (n < capacity)
        out[n++] = 0x0A;
    // The chip runs on its pot, so the program's speed has to be set before the text.
    if (s.potSpeedSent.load() && n + 2 <= capacity) {
        out[n++] = 0x02;
        out[n++] = uint8_t(s.speed.load());
        s.potSpeedSent.store(0);
    }
    // Tells a command item at the head of the text that it runs on the caller's thread.
    s.inStart.store(1);
    n += WINKEY_nextBytes(out + n, capacity - n);
    s.inStart.store(0);
    return n;
}

int WINKEY_nextBytes(uint8_t* out, int capacity)
{
    // Gives the commands that are due and, as a rule, one character to key, then returns: the echo
    // of that character brings the next call. Control characters that produce nothing to key loop
    // on.
    WinkeyState& s = wk();
    if (!s.initialised.load())
        return 0;
    {
        const int r = s.radio.load() & 1;
        std::lock_guard lock(s.callLock);
        // A held-back callsign is taken over here, but not while one is being keyed, as the
        // letters would then change under way.
        if (s.deferred[r] && !s.callsignMode) {
            s.entryCall[r] = s.deferredCall[r];
            s.callPos[r] = 0;
            s.deferred[r] = 0;
        }
    }
    if (capacity <= 2)
        return 0;
    int n = 0;
    for (;;) {
        // Leaves room for at least three bytes, the length of the longest single item, the merged
        // pair below.
        if (n + 2 >= capacity)
            return n;
        // Read anew in each pass, because a switch mark in the text changes it.
        const int r = s.radio.load() & 1;

        bool inCall = false;
        bool complete = false;
        char next = 0;
        std::string sent;
        {
            std::lock_guard lock(s.callLock);
            // One letter per call, straight from entryCall: letters typed while the callsign is
            // being keyed still go out, until the position reaches the end.
            if (s.callsignMode) {
                inCall = true;
                if (s.callPos[r] < int(s.entryCall[r].size())) {
                    next = s.entryCall[r][size_t(s.callPos[r]++)];
                } else {
                    complete = true;
                    s.callsignMode = 0;
                    // Kept so that a later correction can compare it with the callsign as it then
                    // stands.
                    s.sentCall[r] = s.entryCall[r];
                    sent = s.sentCall[r];
                    MORSE_setLastSentCall(r, sent);
                }
            }
        }
        if (inCall) {
            if (!complete) {
                out[n++] = uint8_t(next);
                wkProgress(next);
                return n;
            }
            {
                // Puts a blank between the callsign and what follows, looking past one end mark:
                // "TU" becomes " TU", while "~TU" stays as it is.
                std::lock_guard lock(s.sendLock);
                std::string& b = s.sendBuffer;
                if (!b.empty()) {
                    const size_t i = ((unsigned char)b[0] == WINKEY_END_MARK && b.size() >= 2) ? 1 : 0;
                    if (b[i] != ' ' && b[i] != '~')
                        b.insert(b.begin(), ' ');
                }
            }
            wkProgress(0);
            continue;
        }

        unsigned char c = 0;
        {
            std::lock_guard lock(s.sendLock);
            // wkEndOfMessage runs while this lock is still held.
            if (s.sendBuffer.empty())
                return n + wkEndOfMessage(s, out + n, capacity - n);
            c = (unsigned char)s.sendBuffer[0];
            // Removed before it is acted on, so the cases below find their arguments at the front
            // of the buffer.
            s.sendBuffer.erase(0, 1);
            wkCopyDisplayLocked(s);
        }
        // Codes from 0x80 up are passed on as negative numbers.
        wkProgress(intptr_t(int8_t(c)));

        switch (c) {
        // Keys the next two characters as one: "&AR" gives 1B 41 52.
        case '&': {
            std::lock_guard lock(s.sendLock);
            if (s.sendBuffer.size() < 2)
                return n;
            out[n++] = 0x1B;
            for (int i = 0; i < 2; ++i) {
                const char m = char(std::toupper((unsigned char)s.sendBuffer[size_t(i)]));
                out[n++] = uint8_t(m);
                wkProgress(m);
            }
            s.sendBuffer.erase(0, 2);
            wkCopyDisplayLocked(s);
            return n;
        }
        case '+':
        case '-': {
            // Nothing is sent yet; the sum goes out ahead of the next character or live callsign.
            const int step = c == '+' ? kWinkeySpeedStep : -kWinkeySpeedStep;
            s.pendingSpeed.fetch_add(step);
            s.speedOffset.fetch_add(step);
            continue;
        }
        // Older chips get nothing for this mark. The loop goes on, so the '|' leaves together with
        // the next character.
        case '^':
            if (s.version.load() >= 9)
                out[n++] = '|';
            continue;
        case MORSE_CTL_TX_RADIO1:
        case MORSE_CTL_TX_RADIO2: {
            // Called without the send lock: the switch clears the chip through WINKEY_abort, which
            // takes that lock and empties the buffer, and then puts the text back.
            WINKEY_switchRadio(c == MORSE_CTL_TX_RADIO2 ? 1 : 0);
            {
                std::lock_guard lock(s.sendLock);
                if (s.sendBuffer.size() > 1 && s.sendBuffer[0] == ' ')
                    s.sendBuffer.erase(0, 1);
                wkCopyDisplayLocked(s);
            }
            // The speed is sent again after the switch, since the chip may have been cleared.
            if (c == MORSE_CTL_TX_RADIO1) {
                out[n++] = 0x1C;
                out[n++] = uint8_t(s.speed.load());
            } else {
                n += WINKEY_buildBufferedSpeed(s.speed.load(), out + n, capacity - n);
            }
            continue;
        }
        case MORSE_CTL_GRAB_SPOT:
            // Posted, because the entry line belongs to the UI thread and this may be the reader
            // thread.
            wkPost(kWinkeyEntryKeyMsg, 0, 0);
            continue;
        case MORSE_CTL_GUESS_EXCHANGE:
            wkPost(kWinkeyEntrySpaceMsg, 0, 0);
            continue;
        case MORSE_CTL_CORRECT: {
            // Built under the call lock, applied under the send lock: the send lock is never
            // taken inside the call lock.
            std::string correction;
            int due = 0;
            {
                std::lock_guard lock(s.callLock);
                due = MORSE_buildCorrection(s.sentCall[r], r, correction);
                // Updated whether or not a correction is due, so a second correction mark compares
                // with the new callsign.
                s.sentCall[r] = MORSE_getMessageCall(r);
            }
            if (due) {
                std::lock_guard lock(s.sendLock);
                std::string& b = s.sendBuffer;
                if (b.empty())
                    b = correction;
                else
                    b = correction + (b[0] == '~' ? "" : " ") + b;
                wkCopyDisplayLocked(s);
            }
            continue;
        }
        case MORSE_CTL_DUPE_CHECK: {
            std::lock_guard lock(s.sendLock);
            std::string& b = s.sendBuffer;
            // No dupe: the message goes on after the mark. For a dupe the whole remaining text is
            // replaced.
            if (!s.dupeAnswer) {
                KEYBUF_dropLeadingBlank(b);
            } else {
                char so2r = 0;
                // Searched from the end: the last such code of the discarded text is kept behind
                // the new one, so that its action still takes place.
                for (size_t i = b.size(); i-- > 0;) {
                    const unsigned char x = (unsigned char)b[i];
                    if ((x >= MORSE_CTL_SO2R_FIRST && x <= 0x85) || x == MORSE_CTL_SO2R_9) {
                        so2r = char(x);
                        break;
                    }
                }
                b = s.qsoB4Text;
                if (so2r)
                    b += so2r;
                b += char(WINKEY_END_MARK);
            }
            wkCopyDisplayLocked(s);
            continue;
        }
        case MORSE_CTL_LIVE_CALL: {
            {
                std::lock_guard lock(s.callLock);
                s.callsignMode = 1;
                s.callPos[r] = 0;
            }
            // Sent now, because the letters of the callsign are returned without looking at a
            // pending speed.
            n += wkApplyPendingSpeed(s, out + n, capacity - n);
            continue;
        }
        case MORSE_CTL_QQSL_RESET:
            QQSL_markLongSent();
            continue;
        case MORSE_CTL_SCRIPT:
            // May hold this thread until the command is done, so no lock is held here.
            wkCommandItem(s);
            continue;
        case MORSE_CTL_SCRIPT_END:
        case WINKEY_END_MARK:
            continue;
        case MORSE_CTL_KEY: {
            std::lock_guard lock(s.sendLock);
            int key = 0, second = 0;
            std::string& b = s.sendBuffer;
            // Two numbers and the end mark must be there; the first one is the key that is posted.
            // Otherwise the text stays in the buffer and is treated as message text.
            if (std::sscanf(b.c_str(), "%d %d", &key, &second) == 2 && b.find(char(MORSE_CTL_KEY_END)) != std::string::npos) {
                wkPost(WM_KEYDOWN, uintptr_t(key), kWinkeyKeyFromKeyer);
                KEYBUF_cutAfter(b, MORSE_CTL_KEY_END);
                KEYBUF_dropLeadingBlank(b);
                wkCopyDisplayLocked(s);
            }
            continue;
        }
        case MORSE_CTL_MICROHAM: {
            std::lock_guard lock(s.sendLock);
            std::string command;
            // The command leaves the buffer together with its end mark and is sent with a carriage
            // return added.
            if (KEYBUF_cutAfter(s.sendBuffer, MORSE_CTL_MICROHAM_END, &command)) {
                MICROHAM_send(command + "\r", -1);
                wkCopyDisplayLocked(s);
            }
            continue;
        }
        case MORSE_CTL_EXTRA: {
            std::lock_guard lock(s.sendLock);
            std::string& b = s.sendBuffer;
            int file = 0;
            if (std::sscanf(b.c_str(), "%d", &file) != 1 || !KEYBUF_cutAfter(b, MORSE_CTL_EXTRA_END))
                continue;
            std::string callsign;
            {
                std::lock_guard call(s.callLock);
                // The callsign that was keyed counts first; the entry's callsign stands in until
                // one was sent. The call lock inside the send lock keeps to the lock order.
                callsign = s.sentCall[r].empty() ? s.entryCall[r] : s.sentCall[r];
            }
            std::string value;
            if (EXTRAINFO_lookup(callsign, value, file) == 0 && !value.empty())
                b = b.empty() ? value : value + " " + b;
            wkCopyDisplayLocked(s);
            continue;
        }
        default:
            break;
        }
        if ((c >= MORSE_CTL_SO2R_FIRST && c <= MORSE_CTL_SO2R_LAST) || c == MORSE_CTL_SO2R_9) {
            SO2R_postMessageAction(c, 1);
            continue;
        }
        // Must come before the character, as the new speed is meant to apply from it on.
        n += wkApplyPendingSpeed(s, out + n, capacity - n);
        c = (unsigned char)std::toupper(c);
        if (!wkKeyable(c))
            continue;
        // The chip still runs on its pot, for instance after a break-in, so the message's speed is
        // set first.
        if (s.potSpeedSent.load() && n + 3 <= capacity) {
            out[n++] = 0x02;
            out[n++] = uint8_t(s.speed.load());
            s.potSpeedSent.store(0);
        }
        if (n < capacity)
            out[n++] = c;
        return n;
    }
}

void WINKEY_insertText(const std::string& text)
{
    WinkeyState& s = wk();
    if (!s.initialised.load() || text.empty())
        return; // an empty text would leave a lone end mark that holds up the next message
    bool asked = false, dupe = false;
    std::string qsoB4;
    // The lookup runs before the lock, as in WINKEY_queueText.
    wkTakeDupeAnswer(text, s.radio.load(), asked, dupe, qsoB4);
    {
        std::lock_guard lock(s.sendLock);
        std::string& b = s.sendBuffer;
        const unsigned char head = b.empty() ? 0 : (unsigned char)b[0];
        // "TU" put before "73" gives "TU 73". Before '~' or another control character no blank is
        // added.
        const bool spaced = head && (std::isalnum(head) || head == ' ' || head == MORSE_CTL_DUPE_CHECK ||
                                     head == MORSE_CTL_LIVE_CALL);
        b = text + (spaced ? " " : "") + b;
        // Text that already waited brings its own end mark, so one is added just for an empty
        // buffer.
        if ((unsigned char)b.back() != WINKEY_END_MARK)
            b += char(WINKEY_END_MARK);
        if (asked) {
            s.dupeAnswer = dupe;
            s.qsoB4Text = qsoB4;
        }
        wkCopyDisplayLocked(s);
    }
    wkProgress(0);
}

int WINKEY_abort(uint8_t* out, int capacity, int emitClear)
{
    WinkeyState& s = wk();
    if (!s.initialised.load())
        return 0;
    // Resets the message but keeps the callsigns and the speed settings. With emitClear the chip's
    // clear command is returned for the caller to write.
    s.sending.store(0);
    if (s.useLptPtt.load())
        PORTS_pttOff();
    // Lets a reader thread waiting in a command item go on; it then finds the buffer empty.
    s.wait.store(0);
    {
        std::lock_guard lock(s.sendLock);
        s.sendBuffer.clear();
        wkCopyDisplayLocked(s);
    }
    wkProgress(0);
    {
        std::lock_guard lock(s.callLock);
        s.callsignMode = 0;
        s.callPos[0] = s.callPos[1] = 0;
    }
    s.lastBuffered.store(-1);
    s.speedOffset.store(0);
    if (capacity >= 3 && emitClear && out) {
        out[0] = 0x0A;
        return 1;
    }
    return 0;
}

void WINKEY_setEntryCallsign(int radio, const std::string& text, int editPosition)
{
    WinkeyState& s = wk();
    radio &= 1;
    std::lock_guard lock(s.callLock);
    // While deferred, the new callsign is parked, and WINKEY_nextBytes takes it over when no
    // callsign is being keyed.
    if (s.deferred[radio]) {
        s.deferredCall[radio] = text;
        return;
    }
    if (text == s.entryCall[radio])
        return;
    s.entryCall[radio] = text;
    // Moves the position along when a letter is typed before it: with "K1A" of "K1AB" keyed, an X
    // at position 1 gives "KX1AB", and position 4 instead of 3 still names the B.
    if (s.callsignMode && editPosition >= 0 && s.callPos[radio] >= editPosition)
        ++s.callPos[radio];
}

void WINKEY_deferCallsign(int radio)
{
    WinkeyState& s = wk();
    std::lock_guard lock(s.callLock);
    s.deferred[radio & 1] = 1;
}

void WINKEY_switchRadio(int radio)
{
    WinkeyState& s = wk();
    radio &= 1;
    // Copies the waiting text, since clearing the device empties the buffer. Both helpers take the
    // send lock, so the caller must not hold it.
    auto keep = [&s] {
        std::lock_guard lock(s.sendLock);
        return s.sendBuffer;
    };
    auto restore = [&s](const std::string& copy) {
        std::lock_guard lock(s.sendLock);
        s.sendBuffer = copy;
        wkCopyDisplayLocked(s);
    };
    if (EZMASTER_isOpen()) {
        const std::string copy = keep();
        EZMASTER_winkeyClearBuffer();
        // Both waits end after about 1 s at the latest, and the switch goes on.
        wkWaitWhile([] { return EZMASTER_isTransmitting() != 0; });
        EZMASTER_selectRadio(radio, 0);
        wkWaitWhile([radio] { return EZMASTER_getSelectedRadio() != radio; });
        restore(copy);
    } else if (WINKEYPORT_isOpen()) {
        const std::string copy = keep();
        WINKEYPORT_clear();
        // The pauses give the clear and the switch time to take effect before more is sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(kWinkeySwitchPauseMs));
        WINKEYPORT_selectRadio(radio);
        std::this_thread::sleep_for(std::chrono::milliseconds(kWinkeySwitchPauseMs));
        restore(copy);
    } else {
        // No device to switch: the radio stays as it was.
        return;
    }
    // The rest of the message (its live callsign too) belongs to the transmitting radio.
    s.radio.store(radio);
}

void WINKEY_takeQueuedCommand(std::string& out)
{
    WinkeyState& s = wk();
    std::lock_guard lock(s.commandLock);
    // An empty queue leaves out as the caller passed it. Commands come out in the order they stood
    // in the text.
    if (s.commands.empty())
        return;
    out = std::move(s.commands.front());
    s.commands.pop_front();
}

void WINKEY_releaseWait() { wk().wait.store(0); }
int WINKEY_isWaiting() { return wk().wait.load(); }

void WINKEY_getDisplayText(std::string& out)
{
    WinkeyState& s = wk();
    std::lock_guard lock(s.displayLock);
    out = s.display;
}

void WINKEY_setCommandHandler(std::function<void()> handler)
{
    WinkeyState& s = wk();
    std::lock_guard lock(s.commandLock);
    HOOK_install(s.commandHandler, std::move(handler), postCommandItem);
}

// State.

void WINKEY_onPotSpeed(int speed)
{
    WinkeyState& s = wk();
    // With independent speed the pot's value is just remembered; otherwise it becomes the
    // program's speed.
    if (s.independentSpeed.load())
        s.potSpeed.store(speed);
    else
        MORSE_setSpeed(speed, s.sending.load() ? 0 : 1);
    wkPost(platform::WM_APP, kWinkeySpeedRefresh, 0);
}

int WINKEY_isSending() { return wk().sending.load(); }
int WINKEY_getSpeedOffset() { return wk().speedOffset.load(); }
int WINKEY_getSpeed() { return wk().speed.load(); }
int WINKEY_getPotSpeed() { return wk().potSpeed.load(); }
int WINKEY_getIndependentSpeed() { return wk().independentSpeed.load(); }
int WINKEY_getSyncSpeedMode() { return wk().syncSpeedMode.load(); }
int WINKEY_getProgramSpeed() { return MORSE_getSpeed(); }
int WINKEY_getRadio() { return wk().radio.load(); }
int WINKEY_getPotMinimum() { return wk().potMinimum.load(); }

// Settings.

int WINKEY_getKeyingMode() { return wkInRange(wkReadInt(SECTION_WinKey, KEY_WinKey_KeyingMode, 0), 0, 3); }
void WINKEY_setKeyingMode(int mode) { wkWriteText(KEY_WinKey_KeyingMode, mode); }
int WINKEY_get2ndOutput() { return wkInRange(wkReadInt(SECTION_WinKey, KEY_WinKey_2ndOutput, 0), 0, 2); }
void WINKEY_set2ndOutput(int output) { wkWriteText(KEY_WinKey_2ndOutput, output); }
int WINKEY_getSidetoneFrequency()
{
    return wkInRange(wkReadInt(SECTION_WinKey, KEY_WinKey_SidetoneFrequency, 0), 0, 9);
}
void WINKEY_setSidetoneFrequency(int index) { wkWriteText(KEY_WinKey_SidetoneFrequency, index); }
int WINKEY_getPaddleWatchdog() { return wkReadBool(SECTION_WinKey, KEY_WinKey_PaddleWatchdog, 1); }
void WINKEY_setPaddleWatchdog(int flag) { QxSettings().WriteSettingBool(SECTION_WinKey, KEY_WinKey_PaddleWatchdog, flag); }
int WINKEY_getAutospace() { return wkReadBool(SECTION_WinKey, KEY_WinKey_Autospace, 0); }
void WINKEY_setAutospace(int flag) { QxSettings().WriteSettingBool(SECTION_WinKey, KEY_WinKey_Autospace, flag); }
int WINKEY_getIndependantSpeed() { return wkReadBool(SECTION_WinKey, KEY_WinKey_IndependantSpeed, 1); }
void WINKEY_setIndependantSpeed(int flag)
{
    QxSettings().WriteSettingBool(SECTION_WinKey, KEY_WinKey_IndependantSpeed, flag);
}
int WINKEY_getSwapPaddles() { return wkReadBool(SECTION_WinKey, KEY_WinKey_SwapPaddles, 0); }
void WINKEY_setSwapPaddles(int flag) { QxSettings().WriteSettingBool(SECTION_WinKey, KEY_WinKey_SwapPaddles, flag); }
int WINKEY_readSyncSpeedMode()
{
    std::string text;
    QxSettings().GetSettingString(SECTION_WinKey, KEY_WinKey_SyncSpeedMode, "0", text);
    // Kept as text: what is not a number reads as 0, values above 1 count as 2 and values below 1
    // as 0.
    const int v = std::atoi(text.c_str());
    return v > 1 ? 2 : v < 1 ? 0 : 1;
}
void WINKEY_setSyncSpeedMode(int mode)
{
    wkWriteText(KEY_WinKey_SyncSpeedMode, mode);
    // The cached copy follows at once, limited in the same way; the setting itself is written as
    // given.
    wk().syncSpeedMode.store(mode > 1 ? 2 : mode < 1 ? 0 : 1);
}
int WINKEY_getWk2Features() { return wkReadBool(SECTION_WinKey, KEY_WinKey_Wk2Features, 0); }
void WINKEY_setWk2Features(int flag) { QxSettings().WriteSettingBool(SECTION_WinKey, KEY_WinKey_Wk2Features, flag); }
int WINKEY_getWk2PttTailControl() { return wkReadInt(SECTION_WinKey, KEY_WinKey_Wk2PttTailControl, 0); }
void WINKEY_setWk2PttTailControl(int kind) { QxSettings().WriteSettingInt(SECTION_WinKey, KEY_WinKey_Wk2PttTailControl, kind); }
int WINKEY_getUseLptPtt() { return wkReadBool(SECTION_WinKey, KEY_WinKey_UseLptPtt, 0); }
// The lower limit is applied to this bound and the upper limit to the other; wkPotRange then sorts
// the two.
int WINKEY_getPotMinWpm() { return std::max(5, wkReadInt(SECTION_WinKey, KEY_WinKey_PotMinWpm, 20)); }
int WINKEY_getPotMaxWpm() { return std::min(99, wkReadInt(SECTION_WinKey, KEY_WinKey_PotMaxWpm, 60)); }
int WINKEY_getCtSpace() { return wkReadBool(SECTION_Options, KEY_Options_CwCtSpace, 0); }
void WINKEY_setCtSpace(int flag)
{
    // Through the Morse engine, which keeps the flag for its own timing and writes it.
    MORSE_setCtSpace(flag);
}

// Shared handling of the chip's replies and of speed changes.

namespace {

void wkWriteSetSpeed(int speed, const WinkeyWrite& write)
{
    uint8_t b[2];
    write(b, WINKEY_buildSetSpeed(b, sizeof b, speed));
}

void wkOnPotByte(uint8_t byte, int programSpeed, int breakIn, const WinkeyWrite& write)
{
    // The low six bits count from the pot's lower bound: 0x8A with a bound of 20 is 10 + 20 = 30.
    const int speed = (byte & 0x3F) + WINKEY_getPotMinimum();
    if (WINKEY_getIndependentSpeed()) {
        WINKEY_onPotSpeed(speed);
        return;
    }
    if (WINKEY_readSyncSpeedMode() == 1) {
        // The program's commands own the speed: put it back on the chip.
        if (WINKEY_isSending()) {
            // During a message the message's own speed goes back, with its '+' and '-' steps in
            // it; when idle the program's speed does.
            const uint8_t b[2] = {0x1C, uint8_t(WINKEY_getSpeed())};
            write(b, 2);
        } else {
            wkWriteSetSpeed(programSpeed, write);
        }
        return;
    }
    uint8_t b[4];
    int n = WINKEY_buildSetSpeed(b, sizeof b, speed);
    if (WINKEY_isSending() && !breakIn) {
        // Written before the buffer is used again. With the pot at 30 and an offset of 4, 02 1E
        // goes out first and then 1C 22, so the message keeps its offset.
        write(b, n);
        n = WINKEY_buildBufferedSpeed(speed + WINKEY_getSpeedOffset(), b, sizeof b);
    }
    write(b, n);
}

void wkOnPaddleBreakIn(int programSpeed, const WinkeyWrite& write)
{
    // Stops a running message and clears the chip; then the program's speed is restored if its
    // commands own the speed, otherwise the pot takes over for the paddle.
    if (WINKEY_isSending()) {
        uint8_t b[4];
        write(b, WINKEY_abort(b, sizeof b, 1));
        if (!WINKEY_getIndependentSpeed() && WINKEY_readSyncSpeedMode() == 1)
            wkWriteSetSpeed(programSpeed, write);
        else
            write(b, WINKEY_buildPotSpeed(b, sizeof b));
    }
    // Posted even when no message was running.
    platform::postMessage(QXM_TX_ABORTED, 0, 0);
}

} // namespace

int WINKEY_onChipByte(uint8_t byte, int programSpeed, std::atomic<int>& breakIn, const WinkeyWrite& write)
{
    // The two top bits tell the kinds apart: 0x8A is the pot, 0xC2 a status with the break-in bit,
    // 0x41 the echo of an A. A 0x00 is ignored.
    if ((byte & 0xC0) == 0x80) {
        wkOnPotByte(byte, programSpeed, breakIn.load(), write);
    } else if ((byte & 0xC0) == 0xC0) {
        // A status without the bit sets the flag back to 0, which ends the break-in.
        breakIn.store(byte & 0x02);
        if (byte & 0x02)
            wkOnPaddleBreakIn(programSpeed, write);
    } else if (byte != 0x00) {
        uint8_t out[256];
        // The echo drives the message: the next character is written here, and the 1 returned
        // tells the caller to stop reading this chunk.
        write(out, WINKEY_nextBytes(out, sizeof out));
        return 1;
    }
    return 0;
}

void WINKEY_writeClear(int programSpeed, const WinkeyWrite& write)
{
    uint8_t b[4];
    write(b, WINKEY_abort(b, sizeof b, 1));
    // Where the program's commands own the speed, it is set again after the clear.
    if (!WINKEY_getIndependentSpeed() && WINKEY_readSyncSpeedMode() == 1)
        wkWriteSetSpeed(programSpeed, write);
}

void WINKEY_writeSpeed(int wpm, int breakIn, const WinkeyWrite& write)
{
    const uint8_t direct[2] = {0x02, uint8_t(wpm)};
    // Idle, the speed goes straight to the chip.
    if (!WINKEY_isSending() && !breakIn) {
        write(direct, 2);
        return;
    }
    uint8_t b[2];
    if (WINKEY_getIndependentSpeed()) {
        // During a message the steps taken so far are added: 25 with an offset of 4 goes out as 1C
        // 1D, that is 29.
        write(b, WINKEY_buildBufferedSpeed(wpm + WINKEY_getSpeedOffset(), b, sizeof b));
        return;
    }
    write(direct, 2);
    // The direct speed alone would not carry the message's offset, so a buffered one follows if
    // the program's commands own the speed and the paddle is free.
    if (!breakIn && WINKEY_readSyncSpeedMode() == 1)
        write(b, WINKEY_buildBufferedSpeed(wpm + WINKEY_getSpeedOffset(), b, sizeof b));
}
