/*
 * Turns queued message characters into keyer bytes and clocks them out over a serial port's modem
 * lines. Callers append characters under the text lock; the send thread takes them off one at a
 * time, carries out control bytes, and holds PTT from the first character until the queue is empty
 * and the keyer no longer reports busy. Speed, weight, band and mode commands go out on the
 * calling thread under the port lock. An abort, or a radio change during a message, is left as a
 * flag for the send thread. init has to run before characters are accepted.
 */
#include "keying/multikeyer/multikeyer.h"

#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/key_codes.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/cw/morse_engine.h"
#include "keying/messages/quick_qsl.h"
#include "keying/multikeyer/multikeyer_codes.h"
#include "keying/multikeyer/multikeyer_link.h"
#include "keying/send_buffer_text.h"
#include "platform/post_queue.h"
#include "ports/ports_config.h"
#include "ports/serial.h"
#include "control/so2r/so2r_operating.h"
#include "radio/radio_manager.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <strings.h>
#include <thread>

namespace {

constexpr int kMkSpeedStep = 4;
constexpr int kMkIdleSleepMs = 10, kMkProbeSleepMs = 1;
constexpr intptr_t kMkKeyFromKeyer = 0xFFFF; // the main window takes WM_KEYDOWN from keyers by this mark

struct MultiKeyerState {
    // Not recursive: code that holds it must not call an operation that takes it itself, such as
    // MULTIKEYER_sendMode.
    std::mutex portLock; // every byte and probe on the lines
    std::mutex textLock;
    std::string text;    // text lock
    std::thread sender;  // UI thread: started by init, joined by stop
    CSerial* port = nullptr; // port lock

    std::atomic<int> active{0}, stop{0};
    // keyerSpeed can differ from the program's speed during a message, because "+" and "-" move
    // it.
    std::atomic<int> keyerSpeed{MULTIKEYER_DEFAULT_WPM}, weight{MULTIKEYER_WEIGHT_NORMAL}, pttDelay{50};
    std::atomic<int> sending{0}, abortRequest{0}, tune{0};
    std::atomic<int> band[2] = {-1, -1};
    // pendingTxRadio keeps a radio until the message ends, -1 for none; pendingSo2r keeps one
    // action byte until the next character or the end, 0 for none.
    std::atomic<int> txRadio{0}, pendingTxRadio{-1}, pendingSo2r{0};
    std::atomic<int> latch{0}, split{0}, toggle{0};
    // Kept while the driver is stopped, so that init can copy them into the three flags above.
    std::atomic<int> frameLatch{0}, frameSplit{0}, frameToggle{0};
    std::atomic<int> autoLetterSpace{0}, sidetonePaddles{1}, sidetoneSent{1};
};

MultiKeyerState& mk()
{
    static MultiKeyerState* state = new MultiKeyerState; // outlives a send thread at exit
    return *state;
}

// Port lock held. Runs `use` on the device the port holds now; nothing while the device is
// gone (the port has said so on the status line).
template <class F> void mkUseLines(F use)
{
    if (CSerial* port = mk().port)
        port->UseHandle(use);
}

// Port lock held. A command whose byte went unanswered is dropped whole: the keyer would
// read its remaining groups as another value.
bool mkSendLocked(const MultiKeyerBytes& bytes)
{
    for (uint8_t b : bytes)
        if (MULTIKEYER_sendByte(b) < 0)
            return false;
    return true;
}

// Holds the lock for the whole command, so that another thread's bytes cannot fall between its
// data groups and its command byte.
void mkSendCommand(const MultiKeyerBytes& bytes)
{
    std::lock_guard lock(mk().portLock);
    mkSendLocked(bytes);
}

void mkSleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// "yes" (case ignored) in a [MultiKeyer] key, which is written back so that it shows in
// the file.
bool mkReadYes(unsigned key)
{
    std::string value;
    QxSettings().GetSettingString(SECTION_MultiKeyer, key, "no", value);
    QxSettings().WriteSettingString(SECTION_MultiKeyer, key, value.c_str());
    return strcasecmp(value.c_str(), "yes") == 0;
}

// The keyer answers a character with the units of its own speed when its knob moved.
void mkTakeCharacterAnswer(int answer)
{
    MultiKeyerState& s = mk();
    const int speed = s.keyerSpeed.load();
    // Compared in the keyer's units: at 26 WPM the expected answer is 2340 / 26 = 90, and 90
    // changes nothing. An answer of 117 gives 20 WPM, which is taken over.
    if (answer == MULTIKEYER_TIME_BASE / (speed ? speed : MULTIKEYER_DEFAULT_WPM))
        return;
    const int wpm = MULTIKEYER_TIME_BASE / answer;
    // Answers of 46 to 255 give 50 down to 9 WPM; 45 already gives 52 and is dropped.
    if (wpm < MULTIKEYER_MIN_WPM || wpm > MULTIKEYER_MAX_WPM)
        return; // no speed the keyer can run at: a garbled answer
    // Kept as the keyer's speed, so that the same answer to the next characters does not
    // store the log header again each time.
    s.keyerSpeed.store(wpm);
    MORSE_setSpeed(wpm, 0, 0);
    platform::postMessage(platform::WM_APP, QX_WND_RATE, 0);
}

// Probes until the keyer takes another character, within the probe bound; a stop or an
// abort ends the wait at once.
void mkWaitReady()
{
    MultiKeyerState& s = mk();
    // The lock is taken for one probe and let go for the sleep, so that other threads' commands
    // get through during a wait that can last over a second. With the device gone `ready` stays 0
    // and the count runs out.
    for (int i = 0; i < MULTIKEYER_READY_PROBES; ++i) {
        if (s.stop.load() || s.abortRequest.load())
            return;
        {
            std::lock_guard lock(s.portLock);
            int ready = 0;
            mkUseLines([&](int fd) { ready = MULTIKEYER_probeReady(fd); });
            if (ready)
                return;
        }
        mkSleep(kMkProbeSleepMs);
    }
}

void mkSendCharacter(unsigned char c, bool& speedDue)
{
    MultiKeyerState& s = mk();
    if (speedDue) {
        // Cleared first, so that a speed the encoder refuses is not tried again with the next
        // character.
        speedDue = false;
        mkWaitReady();
        const MultiKeyerBytes change = MULTIKEYER_encodeBufferedSpeed(s.keyerSpeed.load());
        if (!change.empty())
            mkSendCommand(change);
    }
    mkWaitReady();
    // The wait also returns early for an abort or a stop; the character is then dropped.
    if (s.abortRequest.load() || s.stop.load())
        return;
    std::lock_guard lock(s.portLock);
    // A character without a table entry, the space among them, goes out as code 0.
    MULTIKEYER_sendByte(MULTIKEYER_charCode(c));
}

void mkHandOverSo2r()
{
    if (const int action = mk().pendingSo2r.exchange(0))
        SO2R_postMessageAction((unsigned char)action, 1);
}

// The text is cleared before the request flag, so that nothing queued before the abort is sent
// after it. `sending` stays set: the loop then finds the queue empty and ends the message with PTT
// off once the keyer is no longer busy.
void mkServeAbort()
{
    MultiKeyerState& s = mk();
    {
        std::lock_guard lock(s.portLock);
        mkSendLocked(MULTIKEYER_encodeCommand(MULTIKEYER_CMD_ABORT));
        // A tune carrier has no message end that would release PTT.
        if (s.tune.exchange(0))
            mkSendLocked(MULTIKEYER_encodeCommand(MULTIKEYER_CMD_PTT_OFF));
    }
    {
        std::lock_guard lock(s.textLock);
        s.text.clear();
    }
    s.abortRequest.store(0);
}

// `sending` has to fall before the held radio is applied, or MULTIKEYER_setTxRadio would just
// store it as pending again. Restoring the speed undoes the "+" and "-" steps of this message.
void mkEndMessage(bool& speedDue)
{
    MultiKeyerState& s = mk();
    mkSendCommand(MULTIKEYER_encodeCommand(MULTIKEYER_CMD_PTT_OFF));
    s.sending.store(0);
    // A "+" or "-" at the very end of the text must not carry a speed change into the next
    // message.
    speedDue = false;
    mkHandOverSo2r();
    MULTIKEYER_restoreSpeed();
    if (SO2R_getTechnique() != SO2R_TECHNIQUE_ADVANCED)
        MULTIKEYER_sendMode();
    const int radio = s.pendingTxRadio.exchange(-1);
    if (radio >= 0)
        MULTIKEYER_setTxRadio(radio, 1);
}

// `sending` is set before the first byte, so that a radio change from another thread now waits for
// the end of the message. The PTT delay is slept outside the lock, which leaves the lines free for
// other commands.
void mkStartMessage()
{
    MultiKeyerState& s = mk();
    s.sending.store(1);
    {
        std::lock_guard lock(s.portLock);
        mkSendLocked(MULTIKEYER_encodeCommand(MULTIKEYER_CMD_PTT_ON));
        mkSendLocked(MULTIKEYER_encodeCommand(MULTIKEYER_CMD_MESSAGE_START));
        mkSendLocked(MULTIKEYER_encodeCommand(s.latch.load() ? MULTIKEYER_CMD_HEADPHONE_LATCH
                                                           : MULTIKEYER_CMD_UNLATCHED_START));
    }
    mkSleep(s.pttDelay.load());
}

// Control bytes of the CW send stream and the "&" pairs; any other character is sent.
void mkTakeCharacter(unsigned char c, bool& speedDue)
{
    MultiKeyerState& s = mk();
    switch (c) {
    // Swallowed, so that they are not keyed as characters.
    case MORSE_CTL_TX_RADIO1:
    case MORSE_CTL_TX_RADIO2:
    case MORSE_CTL_CORRECT:
    case MORSE_CTL_DUPE_CHECK:
    case MORSE_CTL_LIVE_CALL:
        return;
    case MORSE_CTL_QQSL_RESET:
        QQSL_markLongSent();
        return;
    case MORSE_CTL_GRAB_SPOT:
        platform::postMessage(QXM_FEED_SPACE_KEY, 0, 0);
        return;
    case MORSE_CTL_GUESS_EXCHANGE:
        platform::postMessage(QXM_FEED_SPACE_CHAR, 0, 0);
        return;
    case MORSE_CTL_KEY: {
        std::lock_guard lock(s.textLock);
        int key = 0, second = 0;
        // Two numbers must follow the control byte, but only the first is posted as the key.
        // Without them just the control byte is dropped and the rest is taken as ordinary text.
        if (std::sscanf(s.text.c_str(), "%d %d", &key, &second) == 2 && KEYBUF_cutAfter(s.text, MORSE_CTL_KEY_END)) {
            platform::postMessage(WM_KEYDOWN, uintptr_t(key), kMkKeyFromKeyer);
            KEYBUF_dropLeadingBlank(s.text);
        }
        return;
    }
    case '+':
    case '-':
        // Nothing is sent yet, so several signs in a row become one change: "++" at 20 WPM sends
        // 28 with the next character.
        s.keyerSpeed.fetch_add(c == '+' ? kMkSpeedStep : -kMkSpeedStep);
        speedDue = true;
        return;
    case '&': {
        std::lock_guard lock(s.textLock);
        // With fewer than two characters queued, the "&" alone is dropped.
        if (s.text.size() < 2)
            return;
        const char stands = MULTIKEYER_prosignOf(s.text[0], s.text[1]);
        if (!stands)
            return; // the pair goes out as two plain characters
        s.text.erase(0, 2);
        c = (unsigned char)stands;
        // Leaves the switch without going through it again: "&AA" stands for "+", which is keyed
        // here as a character and not taken as a speed step. The text lock ends with this block,
        // before the wait for the keyer.
        break;
    }
    default:
        break;
    }
    // An action is held, not run at once: it is posted when the next character is taken or the
    // message ends.
    if (SO2R_actionOfByte(c)) {
        s.pendingSo2r.store(c);
        return;
    }
    mkSendCharacter(c, speedDue);
}

void mkSendThread()
{
    MultiKeyerState& s = mk();
    bool speedDue = false; // a "+" or "-" waits for the next character
    while (!s.stop.load()) {
        if (s.abortRequest.load()) {
            mkServeAbort();
            continue;
        }
        unsigned char c = 0;
        bool empty;
        {
            std::lock_guard lock(s.textLock);
            empty = s.text.empty();
        }
        if (empty) {
            // An empty queue alone does not end the message: PTT stays on while the keyer is busy,
            // and text added meanwhile continues the same message. With the device gone `busy`
            // stays 0, so the message still ends.
            if (s.sending.load()) {
                int busy = 0;
                {
                    std::lock_guard lock(s.portLock);
                    mkUseLines([&](int fd) { busy = MULTIKEYER_probeBusy(fd); });
                }
                if (!busy)
                    mkEndMessage(speedDue);
            }
            mkSleep(kMkIdleSleepMs);
            continue;
        }
        if (!s.sending.load())
            mkStartMessage();
        {
            std::lock_guard lock(s.textLock);
            if (s.text.empty())
                continue; // an abort emptied it meanwhile
            c = (unsigned char)s.text[0];
            s.text.erase(0, 1);
        }
        // Folds the case of ASCII; higher bytes pass unchanged whatever the locale.
        if (c < 0x80)
            c = (unsigned char)std::toupper(c);
        // A held action goes out ahead of this character, and one space right after the action is
        // swallowed.
        if (s.pendingSo2r.load()) {
            mkHandOverSo2r();
            if (c == ' ')
                continue;
        }
        // An abort that came after the character was taken drops it here; the next turn serves the
        // abort.
        if (s.abortRequest.load())
            continue;
        mkTakeCharacter(c, speedDue);
    }
    // A transmitter must not stay keyed by a keyer the program no longer drives.
    const bool sending = s.sending.exchange(0) != 0, tuning = s.tune.exchange(0) != 0;
    // The port is still set here, because MULTIKEYER_stop joins this thread before it clears the
    // pointer.
    if (sending || tuning) {
        std::lock_guard lock(s.portLock);
        mkSendLocked(MULTIKEYER_encodeCommand(MULTIKEYER_CMD_ABORT));
        mkSendLocked(MULTIKEYER_encodeCommand(MULTIKEYER_CMD_PTT_OFF));
    }
}

int mkBandOfRadio(int radio) { return TOOLS_getBandFromFrequency(RADIO_getRxFrequency(radio)); }

} // namespace

// Sends the set-up commands while no send thread exists, clears what an earlier run left, then
// sets `active` and starts the thread. The station outputs come last, because their operations do
// nothing until `active` is set. An unsuitable port returns before the stop, so a running driver
// keeps going.
void MULTIKEYER_init(CSerial* port)
{
    MultiKeyerState& s = mk();
    if (!port || !port->IsOpen() || port->GetImplementation()->GetConfig().transport != SERIAL_TRANSPORT_LOCAL)
        return;
    // The join inside is needed too: assigning to a std::thread that is still joinable terminates
    // the program.
    MULTIKEYER_stop(); // a start while running replaces the running driver
    {
        std::lock_guard lock(s.portLock);
        s.port = port;
    }
    s.keyerSpeed.store(MORSE_getSpeed());
    s.weight.store(MULTIKEYER_WEIGHT_NORMAL);
    s.pttDelay.store(PORTS_getPttOnDelay());
    s.autoLetterSpace.store(mkReadYes(KEY_MultiKeyer_CwAutoLtrSpace) ? 1 : 0);
    // The setting turns the sidetone off while the flag says it is on, so "yes" gives 0.
    s.sidetonePaddles.store(mkReadYes(KEY_MultiKeyer_CwSidetonePaddles) ? 0 : 1);
    s.sidetoneSent.store(mkReadYes(KEY_MultiKeyer_CwSidetoneMachineSent) ? 0 : 1);
    {
        std::lock_guard lock(s.portLock);
        mkSendLocked(MULTIKEYER_encodeConstant());
        MULTIKEYER_setSpeed(s.keyerSpeed.load());
        mkSendLocked(MULTIKEYER_encodePttLead(s.pttDelay.load()));
    }
    {
        std::lock_guard lock(s.textLock);
        s.text.clear();
    }
    s.sending.store(0);
    s.abortRequest.store(0);
    s.tune.store(0);
    s.pendingTxRadio.store(-1);
    s.pendingSo2r.store(0);
    // Must be clear before the thread starts, or its loop would end at once.
    s.stop.store(0);
    s.active.store(1);
    s.sender = std::thread(mkSendThread);

    MULTIKEYER_setTxRadio(RADIO_getCurrentRadio(), 1);
    // Forgets the bands of an earlier run; an unchanged band would otherwise count as already
    // sent.
    s.band[0].store(-1);
    s.band[1].store(-1);
    MULTIKEYER_setBandOutput(0, mkBandOfRadio(0));
    MULTIKEYER_setBandOutput(1, mkBandOfRadio(1));
    MULTIKEYER_setHeadphoneLatch(s.frameLatch.load());
    // Stored directly, so that the one mode command below carries it.
    s.split.store(s.frameSplit.load());
    s.toggle.store(s.frameToggle.load());
    MULTIKEYER_sendMode();
    // The port start-up starts the Morse engine before the radios, so the weight it handed
    // on at its start found no keyer: take it now.
    MULTIKEYER_changeWeight(MORSE_getWeight());
}

// Callers are shut out first, then the thread is joined, and the port is let go last, since the
// thread may still need it to release PTT. The port lock must not be held during the join: the
// thread takes it itself, and both would wait for ever.
void MULTIKEYER_stop()
{
    MultiKeyerState& s = mk();
    s.active.store(0);
    s.stop.store(1);
    if (s.sender.joinable())
        s.sender.join();
    std::lock_guard lock(s.portLock);
    s.port = nullptr;
}

int MULTIKEYER_isActive() { return mk().active.load(); }

void MULTIKEYER_addChar(char c)
{
    MultiKeyerState& s = mk();
    if (!s.active.load())
        return;
    std::lock_guard lock(s.textLock);
    s.text += c;
}

// Leaves a request and returns without waiting. Characters added before the send thread serves it
// are thrown away with the rest.
void MULTIKEYER_abort()
{
    if (mk().active.load())
        mk().abortRequest.store(1);
}

// Sleeps on the caller's thread, so that PTT leads the carrier by the set delay. The `tune` flag
// lets a later abort or stop release PTT.
void MULTIKEYER_tune()
{
    MultiKeyerState& s = mk();
    if (!s.active.load())
        return;
    mkSendCommand(MULTIKEYER_encodeCommand(MULTIKEYER_CMD_PTT_ON));
    mkSleep(s.pttDelay.load());
    mkSendCommand(MULTIKEYER_encodeCommand(MULTIKEYER_CMD_SWITCH, MULTIKEYER_GROUP_TUNE, 1));
    s.tune.store(1);
}

// The weight follows the speed because it is encoded in units of that speed: weight 33 is 117 * 3
// / 30 = 11 units at 20 WPM but 58 * 3 / 30 = 5 at 40. The speed is stored first, since
// MULTIKEYER_setWeight reads it.
void MULTIKEYER_changeSpeed(int wpm)
{
    MultiKeyerState& s = mk();
    if (!s.active.load())
        return;
    s.keyerSpeed.store(wpm);
    std::lock_guard lock(s.portLock);
    MULTIKEYER_setSpeed(wpm);
    MULTIKEYER_setWeight(s.weight.load());
}

void MULTIKEYER_changeWeight(int weight)
{
    MultiKeyerState& s = mk();
    if (!s.active.load())
        return;
    s.weight.store(weight);
    std::lock_guard lock(s.portLock);
    MULTIKEYER_setWeight(weight);
}

void MULTIKEYER_restoreSpeed() { MULTIKEYER_changeSpeed(MORSE_getSpeed()); }

void MULTIKEYER_setTxRadio(int radio, int send)
{
    MultiKeyerState& s = mk();
    if (!s.active.load())
        return;
    // A second change during the message replaces the first. mkEndMessage applies the last one and
    // sends the mode, whatever `send` says here.
    if (s.sending.load()) {
        s.pendingTxRadio.store(radio & 1);
        return;
    }
    s.txRadio.store(radio & 1);
    if (send)
        MULTIKEYER_sendMode();
}

void MULTIKEYER_setBandOutput(int radio, int band)
{
    MultiKeyerState& s = mk();
    // The band is noted even when no command exists for it, so going from band 5 to 0 and back
    // sends 5 again.
    if (!s.active.load() || radio < 0 || radio > 1 || s.band[radio].exchange(band) == band)
        return;
    const MultiKeyerBytes bytes = MULTIKEYER_encodeBandOutput(radio, band);
    if (!bytes.empty())
        mkSendCommand(bytes);
}

void MULTIKEYER_setHeadphoneLatch(int on)
{
    MultiKeyerState& s = mk();
    if (!s.active.load())
        return;
    s.latch.store(on ? 1 : 0);
    mkSendCommand(MULTIKEYER_encodeCommand(MULTIKEYER_CMD_HEADPHONE_LATCH));
}

void MULTIKEYER_setHeadphoneSplit(int on)
{
    MultiKeyerState& s = mk();
    if (!s.active.load())
        return;
    s.split.store(on ? 1 : 0);
    MULTIKEYER_sendMode();
}

void MULTIKEYER_setHeadphoneToggle(int on)
{
    MultiKeyerState& s = mk();
    if (!s.active.load())
        return;
    s.toggle.store(on ? 1 : 0);
    mkSendCommand(MULTIKEYER_encodeCommand(MULTIKEYER_CMD_SWITCH, on ? MULTIKEYER_GROUP_TOGGLE : 0, 1));
}

void MULTIKEYER_sendMode()
{
    MultiKeyerState& s = mk();
    if (!s.active.load())
        return;
    mkSendCommand(MULTIKEYER_encodeMode(MULTIKEYER_modeBits(s.autoLetterSpace.load(), s.split.load(), s.txRadio.load(),
                                                          s.sidetonePaddles.load(), s.sidetoneSent.load())));
}

void MULTIKEYER_setHeadphoneFlags(int latch, int split, int toggle)
{
    MultiKeyerState& s = mk();
    s.frameLatch.store(latch ? 1 : 0);
    s.frameSplit.store(split ? 1 : 0);
    s.frameToggle.store(toggle ? 1 : 0);
}

void MULTIKEYER_setSpeed(int wpm) { mkSendLocked(MULTIKEYER_encodeSpeed(wpm)); }

void MULTIKEYER_setWeight(int weight) { mkSendLocked(MULTIKEYER_encodeWeight(weight, mk().keyerSpeed.load())); }

// With the device gone the answer stays -1, as for a silent keyer, and mkSendLocked drops the rest
// of the command.
int MULTIKEYER_sendByte(uint8_t byte)
{
    int answer = -1;
    mkUseLines([&](int fd) { answer = MULTIKEYER_clockByte(fd, byte); });
    // Command and data bytes have the top bit set, so their answers are not read as a speed. An
    // answer of 0 is left out because the speed is found by dividing by it.
    if (byte < 0x80 && answer > 0)
        mkTakeCharacterAnswer(answer);
    return answer;
}
