/*
 * Keys queued text as Morse on a thread of its own and keeps other keyers informed of the same
 * text. Callers put text, aborts and carrier requests into one shared state and wake the thread.
 * The thread takes one character at a time, either from the queue or from the live callsign, and
 * turns it into timed key and PTT calls. Bytes from 0x80 up are commands inside the text, carried
 * out when their turn comes. MORSE_init has to run before text can be keyed, and MORSE_stopThread
 * ends the thread by joining it.
 */
#include "keying/cw/morse_engine.h"
#include "keying/cw/morse_schedule.h"

#include "foundation/frame_messages.h"
#include "foundation/key_codes.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/cw_message_store.h"
#include "keying/keyer_device_access.h"
#include "keying/messages/quick_qsl.h"
#include "keying/send_buffer_text.h"
#include "station/entry_state.h"
#include "log/index/dupe_sheet.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "platform/post_queue.h"
#include "ports/ports_config.h"
#include "control/transmit/interlock.h"
#include "control/transmit/transmit_lines.h"
#include "radio/radio_station_services.h"
#include "refdata/extra_data.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using MorseClock = std::chrono::steady_clock;

constexpr int kMorseMinSpeed = 12, kMorseMaxSpeed = 60;
constexpr int kMorseDefaultSpeed = 30, kMorseLowStoredSpeed = 34;
constexpr int kMorseSpeedStep = 2, kMorseBurstStep = 4;
constexpr int kMorseScriptPollMs = 20, kMorseTuneStepMs = 25;
constexpr int kMorseDeviceWaitSteps = 100, kMorseDeviceWaitMs = 10, kMorseWinkeyTailMs = 250;
constexpr int kMorseCustomTableSize = 10;
constexpr int kMorseRealtimePriority = 50;
// A deadline missed by more than this is not caught up: timing starts again from now.
constexpr auto kMorseLateLimit = std::chrono::milliseconds(10);

constexpr uint32_t kMorseProgressMsg = QXM_TO_MODAL_DIALOG; // 32810
constexpr uint32_t kMorseScriptMsg = QXM_SCRIPT_STEP;       // 32815
constexpr uint32_t kMorseEntrySpaceMsg = QXM_FEED_SPACE_CHAR; // 32783
constexpr uint32_t kMorseEntryKeyMsg = QXM_FEED_SPACE_KEY;    // 32791
constexpr intptr_t kMorseKeyFromKeyer = 0xFFFF;

// Shared by the keying thread and its callers. The atomics can be read without a lock; the strings
// belong to the lock named beside them, or to the UI thread.
struct MorseState {
    // Locks, taken in this order where two are held: buffer before display.
    std::mutex bufferLock, displayLock, callLock, timingLock, smartLock, noCorrectLock, scriptLock;

    // sendBuffer holds what is still to be keyed, its first byte next. heldText is the unsent rest
    // that a transmit-radio switch puts aside until the reset is handled.
    std::string sendBuffer, heldText;   // buffer lock
    // A copy of sendBuffer, so that drawing the remaining text needs no buffer lock.
    std::string displayBuffer;          // display lock
    std::deque<std::string> scriptCalls; // script lock
    // The answer to a dupe check, taken on the UI thread when the text was queued: the log
    // belongs to that thread, the keying thread only uses the answer.
    bool dupeAnswer = false;            // buffer lock
    std::string qsoB4Text;              // buffer lock

    // callToSend follows the entry field, and nextCall collects typing while a logged QSO's call
    // is still to be replaced. lastSentCall is what went out, and messageCall is the snapshot that
    // a correction compares with it.
    std::string callToSend[2], nextCall[2], lastSentCall[2], messageCall[2]; // call lock
    // Index of the next character of callToSend to key, per radio.
    size_t callPos[2] = {0, 0};
    // Set when a QSO is logged and cleared when the thread moves nextCall into callToSend.
    int pending[2] = {0, 0};

    // While callActive is 1 the thread reads callToSend instead of sendBuffer. transmitting is 1
    // only while this engine has the PTT on for text; the carrier does not set it.
    std::atomic<int> callActive{0}, txRadio{0}, transmitting{0};
    std::atomic<int> resetRequest{0}, stopFlag{0}, waitFlag{0}, tuneMode{0};

    // Settings.
    std::atomic<int> cutMode{1}, noLeadingZeros{0}, noSound{1}, weight{30}, ctSpace{0};
    std::atomic<int> smartCorrect{0}, noCorrect{0}, spacedDigits{0}, customLzOnly{0};
    std::atomic<int> workDupes{1}, speedBursts{1};
    std::string customTable = "0123456789"; // UI thread

    // Timing.
    std::atomic<int> speedMirror{kMorseDefaultSpeed}; // the header speed as the thread sees it
    // speedOffset is the sum of the "+" and "-" marks met so far. lastBase is the speed without
    // it, so that each new mark is worked out from the same base.
    std::atomic<int> speedOffset{0}, lastBase{kMorseDefaultSpeed}, lastEffective{kMorseDefaultSpeed};
    // The values for 30 WPM at weight 30: 1200 / 30 = 40 ms, and 40 * 30 / 10 = 120 ms.
    std::atomic<int> ditMs{40}, dahMs{120};

    std::atomic<int> keyerKind{MORSE_KEYER_SOFTWARE};
    std::atomic<bool> initialised{false}, threadExists{false}, realtime{false}, realtimeWanted{true};
    std::thread thread;

    std::mutex wakeLock;
    std::condition_variable wake;
    // The condition variable's memory: a wake that comes while the thread is busy stays noted
    // until its next idle wait.
    bool wakeFlag = false;
};

// Never destroyed: a program that ends without closing its ports leaves the keying thread
// running into the exit, and it must not find its locks gone. A forked child has no keying
// thread (and may have copied a lock the thread held): it starts from a fresh state.
MorseState* g_morseState = nullptr;
// The parent's copy is put aside, not destroyed (a lock copied while held must not be),
// and not dropped either: the child's leak checks would count it lost (volatile: a store
// nothing reads would otherwise be optimised away with it).
MorseState* volatile g_parentMorseState = nullptr;

// Runs in the child right after a fork. The new state has free locks and no thread, so MORSE_init
// can be called there afresh.
void morseForkChild()
{
    g_parentMorseState = g_morseState;
    g_morseState = new MorseState;
}

MorseState& morse()
{
    // A local static is initialised once even when several threads arrive together, so there is
    // one state and one fork handler. The pointer is read anew on each call because the fork
    // handler replaces it.
    static const bool made = [] {
        g_morseState = new MorseState;
        pthread_atfork(nullptr, nullptr, morseForkChild);
        return true;
    }();
    (void)made;
    return *g_morseState;
}

// The character table: patterns of '.', '-', ' ' (word space) and '^' (half gap).
const std::string& morsePattern(unsigned char c)
{
    // Stands for bytes from 128 up, which have no place in the table. A character without a
    // pattern gives an empty string too, and the keying loop skips it.
    static const std::string empty;
    static std::string patterns[128];
    static std::once_flag once;
    std::call_once(once, [] {
        const char* const letters[26] = {".-",   "-...", "-.-.", "-..",  ".",    "..-.", "--.",  "....", "..",
                                         ".---", "-.-",  ".-..", "--",   "-.",   "---",  ".--.", "--.-", ".-.",
                                         "...",  "-",    "..-",  "...-", ".--",  "-..-", "-.--", "--.."};
        const char* const digits[10] = {"-----", ".----", "..---", "...--", "....-",
                                        ".....", "-....", "--...", "---..", "----."};
        for (int i = 0; i < 26; ++i)
            patterns['A' + i] = letters[i];
        for (int i = 0; i < 10; ++i)
            patterns['0' + i] = digits[i];
        patterns[int('/')] = "-..-.";
        patterns[int('?')] = "..--..";
        patterns[int('.')] = ".-.-.-";
        patterns[int(',')] = "--..--";
        patterns[int(';')] = "-.-.-";
        patterns[int(':')] = "---...";
        patterns[int('-')] = "-...-";
        patterns[int('\'')] = ".----.";
        patterns[int(' ')] = " ";
        // '^' and '|' both give the half gap: an element that waits without keying.
        patterns[int('^')] = "^";
        patterns[int('|')] = "^";
    });
    return c < 128 ? patterns[c] : empty;
}

// Absolute deadlines on the monotonic clock, so that the small delays of each switch do not
// add up over a message. Used by the keying thread only.
thread_local MorseClock::time_point t_morseDeadline{};
// How far the deadlines moved on from missed ones since the timing started.
thread_local MorseClock::duration t_morseSlip{};

void morseRestartClock()
{
    // The zero time point means "not started": the next wait then counts from the moment it is
    // called.
    t_morseDeadline = MorseClock::time_point{};
    t_morseSlip = MorseClock::duration{};
}

// Waits to a point in time, not for a span. With a deadline of 1000 and 40 ms the wait ends at
// 1040; if the thread wakes at 1042, the next 40 ms still end at 1080, so the 2 ms do not add up.
void morseWaitMs(int ms)
{
    const auto now = MorseClock::now();
    if (t_morseDeadline == MorseClock::time_point{}) {
        t_morseDeadline = now;
    } else if (now - t_morseDeadline > kMorseLateLimit) {
        // Example: deadline 1040, now 1060. The 20 ms exceed the limit, so they go into the slip
        // and the next 40 ms end at 1100. Without this the following elements would be squeezed
        // together to catch up.
        t_morseSlip += now - t_morseDeadline;
        t_morseDeadline = now;
    }
    t_morseDeadline += std::chrono::milliseconds(ms);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t_morseDeadline.time_since_epoch()).count();
    timespec ts{};
    ts.tv_sec = time_t(ns / 1000000000);
    ts.tv_nsec = long(ns % 1000000000);
    // A signal may interrupt the sleep. As the time is absolute, the same call can simply be
    // repeated without making the wait longer.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

void morseWake()
{
    MorseState& m = morse();
    {
        // The flag is set under the lock, so a wake cannot fall between the sleeper's test and its
        // sleep and be lost.
        std::lock_guard lock(m.wakeLock);
        m.wakeFlag = true;
    }
    m.wake.notify_all();
}

// The idle wait: sleeps until text, a reset, a carrier, a logged QSO's call or the stop
// arrives (each of them wakes it), with no wake-up of its own.
void morseIdleWait()
{
    MorseState& m = morse();
    std::unique_lock lock(m.wakeLock);
    m.wake.wait(lock, [&] { return m.wakeFlag; });
    // Several wakes before this point count as one, so the keying loop has to look at all its
    // conditions again after each return.
    m.wakeFlag = false;
    // The idle time is no missed deadline: the next element starts from a fresh clock.
    morseRestartClock();
}

void morsePost(uint32_t message, uintptr_t wParam, intptr_t lParam) { platform::postMessage(message, wParam, lParam); }

void morseCopyDisplayLocked(MorseState& m) // buffer lock held
{
    std::lock_guard display(m.displayLock);
    m.displayBuffer = m.sendBuffer;
}

void morseWriteBool(unsigned key, int flag) { QxSettings().WriteSettingBool(SECTION_Options, key, flag ? 1 : 0); }

int morseReadBool(unsigned key, int fallback)
{
    int v = fallback;
    QxSettings().GetSettingBool(SECTION_Options, key, fallback, v);
    return v ? 1 : 0;
}

int morseReadInt(unsigned section, unsigned key, int fallback)
{
    int v = fallback;
    QxSettings().GetSettingInt(section, key, fallback, v);
    return v;
}

// The speed from the log header. With no header, or a stored value below 12, the answer is 34.
int morseHeaderSpeed()
{
    const tagLOG_HEADER* h = LOG_getHeader();
    const int stored = h ? h->nCwSpeed : 0;
    return stored < kMorseMinSpeed ? kMorseLowStoredSpeed : stored;
}

// The keying thread's waits on the devices that answer for the transmit state.
template <class Pred>
void morseWaitWhile(Pred busy)
{
    // At most 100 polls of 10 ms, about one second; then the caller goes on even if the device is
    // still busy. MORSE_sendText uses this as well, so its caller can be held up that long for
    // each wait.
    for (int i = 0; i < kMorseDeviceWaitSteps && busy(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(kMorseDeviceWaitMs));
}

int morseKeyerKindFromPorts()
{
    auto config = std::make_unique<tagINTERFACES_CONFIG>();
    PORTS_readConfig(config.get());
    tagEZMASTER_CONFIG ez;
    EZMASTER_readSettings(&ez);
    int kind = MORSE_KEYER_SOFTWARE;
    for (int i = 0; i < PORT_COUNT; ++i) {
        // The ports are read in order and a later match replaces an earlier one, so the last keyer
        // found decides. An EZMASTER port counts only with its Winkey enabled; with no match the
        // software keyer stays.
        if (config->kind[i] == DEVICE_KIND_MULTIKEYER)
            kind = MORSE_KEYER_MULTIKEYER;
        else if (config->kind[i] == DEVICE_KIND_WINKEY)
            kind = MORSE_KEYER_WINKEY;
        else if (config->kind[i] == DEVICE_KIND_EZMASTER && ez.enableWinkey)
            kind = MORSE_KEYER_EZMASTER;
    }
    return kind;
}

// Step 2 of a pass: the abort (or a transmit-radio switch) reaches the thread.
void morseHandleReset(int& noGap)
{
    MorseState& m = morse();
    // Cleared first, so that an abort arriving during the steps below sets it again and gets a
    // pass of its own.
    m.resetRequest.store(0);
    m.callActive.store(0);
    noGap = 0;
    m.waitFlag.store(0);
    // Only the PTT this engine put on: an abort must not cut another keyer's transmission.
    if (m.transmitting.exchange(0))
        PORTS_pttOff();
    // Drops any speed burst: the marks that would have ended it may have gone with the aborted
    // text.
    MORSE_resetTiming();
    std::lock_guard lock(m.bufferLock);
    // Text put aside by MORSE_switchTxRadio returns to the queue only here, after the PTT of the
    // old radio is off, and the next passes key it on the new one.
    if (!m.heldText.empty()) {
        m.sendBuffer = std::move(m.heldText);
        m.heldText.clear();
    }
}

// Split of a callsign after its area digit: the index after the digit, -1 when none.
int morseCallSplit(const std::string& call)
{
    if (call.size() < 2)
        return -1;
    // The scan starts at index 1, so a leading digit is not taken for the area digit. It stops at
    // the first other character once a digit at index 2 or later was seen: "DL1ABC" gives 3. A
    // digit at index 1 can still be replaced by a later one; "K1ABC" has none and gives 2.
    int kept = -1;
    for (size_t i = 1; i < call.size(); ++i) {
        if (std::isdigit((unsigned char)call[i]))
            kept = int(i);
        else if (kept >= 2)
            break;
    }
    return kept < 0 ? -1 : kept + 1;
}

// Returns 0, with out untouched, when correction is off or the snapshot equals the sent call.
// Otherwise it returns 1, with out the whole new call or, under smart correction, just the part
// that changed.
int morseBuildCorrectionLocked(const std::string& sentCall, int radio, std::string& out) // call lock held
{
    MorseState& m = morse();
    {
        std::lock_guard lock(m.noCorrectLock);
        if (m.noCorrect.load())
            return 0;
    }
    const std::string& fresh = m.messageCall[radio & 1];
    if (fresh == sentCall)
        return 0;
    std::lock_guard lock(m.smartLock);
    out = fresh;
    if (!m.smartCorrect.load())
        return 1;
    // If either call cannot be split, the whole new call is sent.
    const int a = morseCallSplit(sentCall), b = morseCallSplit(fresh);
    if (a < 0 || b < 0)
        return 1;
    const std::string oldPrefix = sentCall.substr(0, size_t(a)), oldSuffix = sentCall.substr(size_t(a));
    const std::string newPrefix = fresh.substr(0, size_t(b)), newSuffix = fresh.substr(size_t(b));
    // Same prefix: sent "DL1ABC", now "DL1ABD", gives "ABD". A new suffix of a single character is
    // too short to stand alone, so the whole call goes out.
    if (oldPrefix == newPrefix) {
        if (oldSuffix == newSuffix || newSuffix.size() < 2)
            return 1;
        out = newSuffix;
        // If just the part from the slash on differs, that part is enough: "DL1ABC/P" corrected to
        // "DL1ABC/M" gives "/M".
        const size_t so = oldSuffix.find('/', 1), sn = newSuffix.find('/', 1);
        if (so != std::string::npos && sn != std::string::npos && oldSuffix.compare(0, so, newSuffix, 0, sn) == 0 &&
            oldSuffix.substr(so) != newSuffix.substr(sn))
            out = newSuffix.substr(sn);
        return 1;
    }
    // Same suffix: sent "DL2ABC", now "DL1ABC", gives "DL1". If both parts differ, out still holds
    // the whole call from above.
    if (oldSuffix == newSuffix)
        out = newPrefix;
    return 1;
}

// Carries out one command byte, which the loop has already taken off the queue; its arguments, if
// it has any, are now at the front of sendBuffer. The caller holds no lock, as the cases take the
// ones they need.
void morseControlByte(unsigned char c, int& noGap)
{
    MorseState& m = morse();
    const int tx = m.txRadio.load() & 1;
    const int kind = m.keyerKind.load();
    switch (c) {
    // Inserts nothing into the queue: from the next pass on the characters come from callToSend,
    // so letters typed during the sending still go out.
    case MORSE_CTL_LIVE_CALL: {
        std::lock_guard lock(m.callLock);
        m.callActive.store(1);
        m.callPos[tx] = 0;
        return;
    }
    case MORSE_CTL_CORRECT: {
        std::lock_guard call(m.callLock);
        std::string out;
        if (morseBuildCorrectionLocked(m.lastSentCall[tx], tx, out)) {
            std::lock_guard buffer(m.bufferLock);
            // The correction goes before the rest of the message with a blank between them: "ABD"
            // before "599" becomes "ABD 599". A '~' at the front of the rest suppresses the blank.
            if (m.sendBuffer.empty())
                m.sendBuffer = out;
            else
                m.sendBuffer = out + (m.sendBuffer[0] == '~' ? "" : " ") + m.sendBuffer;
        }
        // From here on the new call counts as sent, so a second correction byte in the same
        // message finds no difference and adds nothing.
        m.lastSentCall[tx] = m.messageCall[tx];
        return;
    }
    case MORSE_CTL_DUPE_CHECK: {
        std::lock_guard lock(m.bufferLock);
        if (!m.dupeAnswer)
            return;
        // The rest of the message is about to be replaced. The last SO2R byte in it, searched from
        // the end, is kept and put after the new text so that its action still takes place.
        char so2r = 0;
        for (size_t i = m.sendBuffer.size(); i-- > 0;) {
            const unsigned char b = (unsigned char)m.sendBuffer[i];
            if ((b >= MORSE_CTL_SO2R_FIRST && b <= 0x85) || b == MORSE_CTL_SO2R_9) {
                so2r = char(b);
                break;
            }
        }
        m.sendBuffer = m.qsoB4Text;
        if (so2r)
            m.sendBuffer += so2r;
        return;
    }
    case MORSE_CTL_QQSL_RESET:
        QQSL_markLongSent();
        return;
    case MORSE_CTL_EXTRA: {
        std::lock_guard lock(m.bufferLock);
        int n = 0;
        if (std::sscanf(m.sendBuffer.c_str(), "%d", &n) != 1 || !KEYBUF_cutAfter(m.sendBuffer, MORSE_CTL_EXTRA_END))
            return;
        std::string callsign;
        {
            std::lock_guard call(m.callLock);
            // The call that was really keyed goes before the entry field, which the operator may
            // have changed since.
            callsign = m.lastSentCall[tx].empty() ? m.callToSend[tx] : m.lastSentCall[tx];
        }
        std::string value;
        // The value is put in front of the rest of the queue, so it is keyed next, like ordinary
        // text. A failed lookup or an empty value adds nothing.
        if (EXTRAINFO_lookup(callsign, value, n) == 0 && !value.empty())
            m.sendBuffer = value + (m.sendBuffer.empty() ? "" : " ") + m.sendBuffer;
        return;
    }
    case MORSE_CTL_KEY: {
        std::lock_guard lock(m.bufferLock);
        int key = 0, second = 0;
        if (std::sscanf(m.sendBuffer.c_str(), "%d %d", &key, &second) != 2 ||
            m.sendBuffer.find(char(MORSE_CTL_KEY_END)) == std::string::npos)
            return;
        // With another keyer no key is posted from here, but the command's text is cut out below
        // all the same, so that its digits are not keyed as Morse.
        if (kind == MORSE_KEYER_SOFTWARE)
            morsePost(WM_KEYDOWN, uintptr_t(key), kMorseKeyFromKeyer);
        KEYBUF_cutAfter(m.sendBuffer, MORSE_CTL_KEY_END);
        KEYBUF_dropLeadingBlank(m.sendBuffer);
        return;
    }
    case MORSE_CTL_MICROHAM: {
        std::lock_guard lock(m.bufferLock);
        std::string command;
        if (KEYBUF_cutAfter(m.sendBuffer, MORSE_CTL_MICROHAM_END, &command))
            MICROHAM_send(command + "\r", -1);
        return;
    }
    case MORSE_CTL_GUESS_EXCHANGE:
        if (kind == MORSE_KEYER_SOFTWARE)
            morsePost(kMorseEntrySpaceMsg, 0, 0);
        return;
    case MORSE_CTL_GRAB_SPOT:
        if (kind == MORSE_KEYER_SOFTWARE)
            morsePost(kMorseEntryKeyMsg, 0, 0);
        return;
    case MORSE_CTL_SCRIPT: {
        {
            std::lock_guard lock(m.bufferLock);
            std::string call;
            if (!KEYBUF_cutAfter(m.sendBuffer, MORSE_CTL_SCRIPT_END, &call))
                return;
            {
                std::lock_guard script(m.scriptLock);
                // The call waits in a queue of its own; the message posted below tells the UI
                // thread to fetch it with MORSE_takeScriptCall.
                m.scriptCalls.push_back(call);
            }
            // A call that starts with '@' is not waited for. The flag has to be set before the
            // message is posted, or a quick MORSE_releaseScriptWait could come first and be
            // overwritten. The buffer lock is released before the wait, so the script itself can
            // queue text.
            m.waitFlag.store(call.empty() || call[0] != '@' ? 1 : 0);
            KEYBUF_dropLeadingBlank(m.sendBuffer);
        }
        morsePost(kMorseScriptMsg, 0, 0);
        // The stop and the abort end the wait too: a script call that never comes back
        // must not hold the port shut-down.
        while (m.waitFlag.load() && !m.stopFlag.load() && !m.resetRequest.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(kMorseScriptPollMs));
        // The script may have taken seconds, and the next element must not count them as a missed
        // deadline.
        morseRestartClock();
        return;
    }
    case MORSE_CTL_SCRIPT_END:
        return;
    case MORSE_CTL_TX_RADIO1:
    case MORSE_CTL_TX_RADIO2:
        // The switch aborts and locks the buffer by itself, so no lock may be held here. The
        // unsent text comes back when the next pass handles the reset.
        if (kind == MORSE_KEYER_SOFTWARE)
            MORSE_switchTxRadio(c == MORSE_CTL_TX_RADIO2 ? 1 : 0);
        return;
    default:
        // '&' leaves out the letter gap after the next character: "&AR" keys A and R as one sign,
        // with the usual one-dit pause between them.
        if ((c >= MORSE_CTL_SO2R_FIRST && c <= MORSE_CTL_SO2R_LAST) || c == MORSE_CTL_SO2R_9)
            SO2R_postMessageAction(c, kind == MORSE_KEYER_SOFTWARE);
        else if (c == '&')
            noGap = 1;
        return;
    }
}

// Holds the carrier until the mode returns to 0 or the stop arrives. Mode 2 keys 25 ms on and 25
// ms off, and the other modes keep the key down. The mode is read again at each step, so it can
// change while the carrier is on.
void morseTune()
{
    MorseState& m = morse();
    const bool software = m.keyerKind.load() == MORSE_KEYER_SOFTWARE;
    PORTS_pttOn(m.txRadio.load() & 1);
    MULTIKEYER_tune();
    morseRestartClock();
    bool down = false;
    while (m.tuneMode.load() && !m.stopFlag.load()) {
        if (software && !down) {
            PORTS_cwKeyDown();
            down = true;
        }
        morseWaitMs(kMorseTuneStepMs);
        if (m.tuneMode.load() == 2) {
            if (software) {
                PORTS_cwKeyUp();
                down = false;
            }
            morseWaitMs(kMorseTuneStepMs);
        }
    }
    // Done whatever the last step was: in the steady mode the key is still down when the loop
    // ends.
    PORTS_cwKeyUp();
    PORTS_pttOff();
    MULTIKEYER_abort();
}

// Runs once at the start of each transmission: with the software keyer it first brings the open
// switching devices to the right radio, then puts the PTT on. A device that is still transmitting
// is waited for, so that the radio is not changed under it.
void morseStartTransmitting()
{
    MorseState& m = morse();
    const int tx = m.txRadio.load() & 1;
    if (m.keyerKind.load() == MORSE_KEYER_SOFTWARE) {
        if (EZMASTER_isOpen()) {
            morseWaitWhile([] { return EZMASTER_isTransmitting() != 0; });
            const int was = EZMASTER_getSelectedRadio();
            EZMASTER_selectRadio(tx, 0);
            // After a real change of radio the device gets 10 ms before the PTT goes on.
            if (was != tx)
                std::this_thread::sleep_for(std::chrono::milliseconds(kMorseDeviceWaitMs));
        }
        if (MICROHAM_isOpen()) {
            morseWaitWhile([] { return MICROHAM_isTransmitting() != 0; });
            MICROHAM_setTxRadio(tx, 1);
        }
        if (OTRSP_isOpen()) {
            if (OTRSP_getUsePttEvents() && OTRSP_hasPttEvents())
                morseWaitWhile([] { return OTRSP_isTransmitting() != 0; });
            OTRSP_setTxRadio(tx, 1);
        }
    }
    PORTS_setActiveRadio(tx);
    PORTS_pttOn(tx);
    morseRestartClock();
    MORSE_computeTiming(m.lastBase.load());
    // Set after the PTT is on, as a mark that the end of the text or a reset has to take it off
    // again.
    m.transmitting.store(1);
    std::lock_guard lock(m.bufferLock);
    // The first character is announced here; the loop then announces each following one while its
    // predecessor is being keyed, so MULTIKEYER is one character ahead.
    if (!m.sendBuffer.empty())
        MULTIKEYER_addChar(m.sendBuffer[0]);
}

// One element; '^' sets no-gap. Key down and key up at absolute deadlines.
void morseKeyElement(char e, int& noGap)
{
    MorseState& m = morse();
    // Compensation lengthens the key-down time and takes the same amount from the pause, so the
    // speed stays the same. With a dit of 40 ms and 5 ms of compensation: 45 down, 35 up, together
    // still 80.
    const int c = PORTS_getCwKeyingCompensation();
    const int dit = m.ditMs.load(), dah = m.dahMs.load();
    int ctSpace;
    {
        std::lock_guard lock(m.timingLock);
        ctSpace = m.ctSpace.load();
    }
    switch (e) {
    case '.':
        MORSE_keyTone(1, dit + c);
        MORSE_keyTone(0, dit - c);
        break;
    case '-':
        MORSE_keyTone(1, dah + c);
        MORSE_keyTone(0, dit - c);
        break;
    case ' ':
        // The character before has already left 3 dits of pause and 2 more follow this element.
        // With its own 2 dits that makes a word space of 7 dits, or 6 with ctSpace on: 280 or 240
        // ms at 30 WPM.
        if (!ctSpace)
            MORSE_keyTone(0, dit);
        MORSE_keyTone(0, dit - c);
        break;
    case '^':
        // At 30 WPM and weight 30 this adds 60 ms to the 120 ms letter gap, 180 in all, or 40 ms
        // with ctSpace on. The no-gap mark keeps the loop from adding another letter gap after it.
        MORSE_keyTone(0, ctSpace ? dit : dah / 2);
        noGap = 1;
        break;
    default:
        break;
    }
}

// Each pass looks at stop, reset, the logged QSO's call and the carrier, in this order, before it
// keys one character. An abort therefore takes effect before more text is read.
void morseKeyingThread()
{
    MorseState& m = morse();
    sched_param param{};
    param.sched_priority = kMorseRealtimePriority;
    // Real-time priority needs CAP_SYS_NICE; without it the thread runs at normal priority.
    m.realtime.store(m.realtimeWanted.load() && pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0);
    int noGap = 0;
    for (;;) {
        if (m.stopFlag.load())
            break;
        if (m.resetRequest.load()) {
            morseHandleReset(noGap);
            continue;
        }
        int tx = m.txRadio.load() & 1;
        // The swap waits until the live call has been keyed to its end, or its remaining letters
        // would come from the next station's call.
        if (!m.callActive.load()) {
            std::lock_guard lock(m.callLock);
            if (m.pending[tx]) {
                // If nothing was typed since the QSO was logged, nextCall is empty and the live
                // call becomes empty too.
                m.callToSend[tx] = std::move(m.nextCall[tx]);
                m.nextCall[tx].clear();
                m.callPos[tx] = 0;
                m.pending[tx] = 0;
            }
        }
        if (m.tuneMode.load()) {
            morseTune();
            continue;
        }
        bool empty;
        {
            std::lock_guard lock(m.bufferLock);
            empty = m.sendBuffer.empty();
        }
        // Nothing left to key: this is where a transmission normally ends, the PTT goes off and
        // the thread sleeps.
        if (empty && !m.callActive.load()) {
            m.resetRequest.store(0);
            if (m.transmitting.load()) {
                m.transmitting.store(0);
                PORTS_pttOff();
                {
                    std::lock_guard lock(m.displayLock);
                    m.displayBuffer.clear();
                }
                morsePost(kMorseProgressMsg, 0, 0);
            }
            morseIdleWait();
            noGap = 0;
            continue;
        }
        if (!m.transmitting.load())
            morseStartTransmitting();
        // Read again because the start may have waited on devices, and MORSE_sendText can change
        // the radio meanwhile.
        tx = m.txRadio.load() & 1;

        unsigned char ch = 0;
        bool wasLast = false;
        if (m.callActive.load()) {
            std::lock_guard call(m.callLock);
            // Position and length are compared anew for each character, so a call that grows from
            // "DL1" to "DL1AB" while it is being keyed is sent in full.
            if (m.callPos[tx] < m.callToSend[tx].size()) {
                ch = (unsigned char)m.callToSend[tx][m.callPos[tx]++];
                if (ch < 0x80)
                    ch = (unsigned char)std::toupper(ch);
                MULTIKEYER_addChar(char(ch));
            } else {
                m.callActive.store(0);
                // Records what really went out; a later correction byte compares the message's
                // snapshot with this.
                m.lastSentCall[tx] = m.callToSend[tx];
                std::lock_guard buffer(m.bufferLock);
                // Separates the call from the text that follows, unless that begins with a blank
                // or with '~', which asks for none.
                if (!m.sendBuffer.empty() && m.sendBuffer[0] != ' ' && m.sendBuffer[0] != '~')
                    m.sendBuffer.insert(0, 1, ' ');
                continue;
            }
        } else {
            std::lock_guard lock(m.bufferLock);
            // An abort may have emptied the queue since it was tested above; the next pass then
            // handles the reset.
            if (m.sendBuffer.empty())
                continue;
            ch = (unsigned char)m.sendBuffer[0];
            m.sendBuffer.erase(0, 1);
            if (ch < 0x80)
                ch = (unsigned char)std::toupper(ch);
            // The character taken now was announced earlier, so the one after it is announced
            // here.
            if (!m.sendBuffer.empty())
                MULTIKEYER_addChar(m.sendBuffer[0]);
            wasLast = m.sendBuffer.empty();
        }
        // A blank at the very end is not keyed: it would only hold the PTT longer.
        if (ch == ' ' && wasLast) {
            morsePost(kMorseProgressMsg, 0, ' ');
            MORSE_resetTiming();
            continue;
        }
        // A speed mark, not keyed: each one changes the speed by 4 WPM until the timing is reset.
        // From 30 WPM "++" gives 38, a dit of 32 ms.
        if (ch == '+' || ch == '-') {
            morsePost(kMorseProgressMsg, 0, ch);
            m.speedOffset.fetch_add(ch == '+' ? kMorseBurstStep : -kMorseBurstStep);
            MORSE_computeTiming(m.lastBase.load());
            continue;
        }
        {
            std::lock_guard lock(m.bufferLock);
            // Copied after the character was taken, so the display shows only what is still to
            // come.
            morseCopyDisplayLocked(m);
        }
        morsePost(kMorseProgressMsg, 0, ch);

        if (ch >= 0x80 || ch == '&') {
            morseControlByte(ch, noGap);
            continue;
        }
        const std::string& pattern = morsePattern(ch);
        if (pattern.empty())
            continue;
        for (char e : pattern) {
            morseKeyElement(e, noGap);
            // Tested after each element, not each character, so an abort cuts in within a dit or
            // dah and its pause.
            if (m.stopFlag.load())
                break;
            if (m.resetRequest.load()) {
                morseHandleReset(noGap);
                break;
            }
        }
        if (m.stopFlag.load())
            continue;
        {
            std::lock_guard lock(m.bufferLock);
            empty = m.sendBuffer.empty();
        }
        // Each element already ends with a pause of one dit; two more make the letter gap of
        // three. After the last character the gap is left out, so that the PTT goes off sooner.
        // The no-gap mark serves for one character and is then cleared.
        if (noGap)
            noGap = 0;
        else if (!(empty && !m.callActive.load()))
            MORSE_keyTone(0, 2 * m.ditMs.load());
        // Speed marks do not outlast the queue: the next text starts at the header speed.
        if (empty)
            MORSE_resetTiming();
    }
    // Never leave the transmitter keyed behind.
    PORTS_cwKeyUp();
    if (m.transmitting.exchange(0))
        PORTS_pttOff();
}

// asked tells "not a dupe" from "this text holds no dupe check".
struct MorseDupeAnswer {
    bool asked = false;
    bool dupe = false;
    std::string qsoB4;
};

// Taken on the UI thread for a text that holds the dupe check.
MorseDupeAnswer morseDupeAnswer(const std::string& text, int radio)
{
    MorseDupeAnswer a;
    if (text.find(char(MORSE_CTL_DUPE_CHECK)) == std::string::npos)
        return a;
    a.asked = true;
    const tagQSO_v4* entry = LOG_getEntryQso(radio & 1);
    // Without an entry QSO the answer is "not a dupe", and the message runs on unchanged.
    a.dupe = entry && DUPE_isDupeBefore(entry, LOG_getCurrentQsoIndex());
    if (a.dupe)
        MORSEMSG_getQsoB4(&a.qsoB4);
    return a;
}

void morseKeepDupeAnswer(MorseState& m, const MorseDupeAnswer& a) // buffer lock held
{
    // A text without the check must not overwrite the answer for an earlier one that is still in
    // the queue.
    if (!a.asked)
        return;
    m.dupeAnswer = a.dupe;
    m.qsoB4Text = a.qsoB4;
}

} // namespace

// Life.

void MORSE_init()
{
    MorseState& m = morse();
    // The old thread has to be joined first: assigning to a std::thread that is still joinable
    // ends the program.
    if (m.threadExists.load())
        MORSE_stopThread();
    m.initialised.store(true);
    (void)morsePattern('A');
    {
        std::lock_guard lock(m.callLock);
        for (int r = 0; r < 2; ++r) {
            m.callToSend[r].clear();
            m.nextCall[r].clear();
            m.lastSentCall[r].clear();
            m.messageCall[r].clear();
            m.callPos[r] = 0;
            m.pending[r] = 0;
        }
    }
    m.callActive.store(0);
    m.txRadio.store(0);
    m.tuneMode.store(0);
    m.waitFlag.store(0);

    m.noSound.store(1); // no PC speaker: a plain timed line
    m.noLeadingZeros.store(morseReadBool(KEY_Options_CwNoLeadingZeros, 0));
    // Values from the settings are brought into range here, as they may have been stored by hand:
    // the mode to 0..4, the weight to 20..40.
    m.cutMode.store(std::clamp(morseReadInt(SECTION_Options, KEY_Options_CwAbbrevMode, 1), 0, 4));
    m.weight.store(std::clamp(morseReadInt(SECTION_Options, KEY_Options_CwWeight, 30), 20, 40));
    MULTIKEYER_changeWeight(m.weight.load());
    m.ctSpace.store(morseReadBool(KEY_Options_CwCtSpace, 0));
    m.smartCorrect.store(morseReadBool(KEY_Options_CwSmartCorrect, 0));
    m.noCorrect.store(morseReadBool(KEY_Options_CwNoCorrect, 0));
    m.spacedDigits.store(morseReadBool(KEY_Options_CwSpacedDigits, 0));
    MORSE_loadCustomTable();
    m.workDupes.store(morseReadBool(KEY_Options_CwWorkDupes, 1));
    m.speedBursts.store(morseReadBool(KEY_Options_CwSpeedBursts, 1));

    {
        std::lock_guard lock(m.bufferLock);
        m.sendBuffer.clear();
        m.heldText.clear();
        std::lock_guard display(m.displayLock);
        m.displayBuffer.clear();
    }
    {
        std::lock_guard lock(m.scriptLock);
        m.scriptCalls.clear();
    }
    m.stopFlag.store(0);
    m.resetRequest.store(0);
    m.transmitting.store(0);
    m.speedOffset.store(0);
    // Has to come before the speed is set, because MORSE_computeTiming treats the MULTIKEYER kind
    // differently. A change of ports is seen only by another MORSE_init.
    m.keyerKind.store(morseKeyerKindFromPorts());
    // Speed 0 means "use the stored one"; only a header that holds 0 gets the default of 30.
    MORSE_setSpeed(0, 0, 0);

    // Flags and buffers are all set by now, since the thread reads them as soon as it starts.
    m.threadExists.store(true);
    m.thread = std::thread(morseKeyingThread);
}

// Waits for the keying thread to finish, so it must not be called from that thread. It does
// nothing before MORSE_init or when called twice.
void MORSE_stopThread()
{
    MorseState& m = morse();
    if (!m.initialised.load())
        return;
    // The stop flag goes first, so that the thread finds it set as soon as it leaves the script
    // wait or the idle wait, which has no timeout.
    m.stopFlag.store(1);
    m.waitFlag.store(0);
    morseWake();
    if (m.thread.joinable())
        m.thread.join();
    m.threadExists.store(false);
    m.initialised.store(false);
    m.tuneMode.store(0);
}

int MORSE_isRunning() { return morse().threadExists.load() ? 1 : 0; }

// Queueing.

void MORSE_sendText(int radio, const std::string& text, int addBlank)
{
    MorseState& m = morse();
    radio &= 1;
    const int kind = m.keyerKind.load();
    // Read before the abort below clears the WinKey, after which it would no longer tell whether a
    // tail is to be waited for.
    const int winkeyWasSending = WINKEYPORT_isSending();
    // Text for the other radio ends what is being sent on this one, and the keyer concerned gets
    // time to fall silent before the radio changes.
    if (radio != m.txRadio.load()) {
        MORSE_abort();
        if (kind == MORSE_KEYER_SOFTWARE) {
            if (EZMASTER_isOpen()) {
                morseWaitWhile([] { return EZMASTER_isTransmitting() != 0; });
                EZMASTER_selectRadio(radio, 0);
                morseWaitWhile([radio] { return EZMASTER_getSelectedRadio() != radio; });
            } else {
                morseWaitWhile([] { return PORTS_isTransmitting() != 0; });
            }
        } else if (kind == MORSE_KEYER_WINKEY) {
            morseWaitWhile([] { return WINKEYPORT_isSending() != 0; });
            if (winkeyWasSending)
                std::this_thread::sleep_for(std::chrono::milliseconds(kMorseWinkeyTailMs));
        }
    }
    PORTS_setActiveRadio(radio);
    MICROHAM_setTxRadio(radio, 1);
    OTRSP_setTxRadio(radio, 1);

    // Worked out before the buffer lock is taken: the log lookup would otherwise hold up the
    // keying thread.
    const MorseDupeAnswer answer = morseDupeAnswer(text, radio);
    {
        std::lock_guard lock(m.bufferLock);
        m.txRadio.store(radio);
        bool joined = false;
        // A '~' at the end of the queued text joins the next text to it: "CQ~" and "TEST" give
        // "CQTEST", while "CQ" with addBlank gives "CQ TEST".
        if (!m.sendBuffer.empty() && m.sendBuffer.back() == '~') {
            m.sendBuffer.pop_back();
            joined = true;
        }
        morseKeepDupeAnswer(m, answer);
        // With a WinKey the text goes out through its port below, and this queue stays as it is.
        if (kind != MORSE_KEYER_WINKEY) {
            if (m.sendBuffer.empty()) {
                // New text on an empty queue replaces what a radio switch had put aside, which
                // would otherwise overwrite it at the reset.
                m.heldText.clear();
                m.sendBuffer = text;
            } else {
                if (addBlank && !joined)
                    m.sendBuffer += ' ';
                m.sendBuffer += text;
            }
        }
        morseCopyDisplayLocked(m);
    }
    morsePost(kMorseProgressMsg, 0, 0);
    morseWake();
    WINKEYPORT_sendText(radio, text, addBlank);
    EZMASTER_winkeySendText(radio, text);
}

void MORSE_insertText(const std::string& text)
{
    MorseState& m = morse();
    if (m.keyerKind.load() != MORSE_KEYER_WINKEY) {
        const MorseDupeAnswer answer = morseDupeAnswer(text, m.txRadio.load());
        std::lock_guard lock(m.bufferLock);
        morseKeepDupeAnswer(m, answer);
        const unsigned char head = m.sendBuffer.empty() ? 0 : (unsigned char)m.sendBuffer[0];
        // A blank is added only before something that starts a word: "DL1ABC" before "TEST" gives
        // "DL1ABC TEST", before "/P" it gives "DL1ABC/P".
        const bool spaced = head && (std::isalnum(head) || head == ' ' || head == MORSE_CTL_DUPE_CHECK ||
                                     head == MORSE_CTL_LIVE_CALL);
        m.sendBuffer = text + (spaced ? " " : "") + m.sendBuffer;
        morseCopyDisplayLocked(m);
    }
    morsePost(kMorseProgressMsg, 0, 0);
    morseWake();
    WINKEYPORT_insertText(text);
    EZMASTER_winkeyInsertText(text);
}

// Empties the queue at once on the caller's thread; the PTT, the live call and the timing are left
// to the keying thread through resetRequest. The element being keyed is finished first.
void MORSE_abort()
{
    MorseState& m = morse();
    {
        std::lock_guard lock(m.bufferLock);
        m.sendBuffer.clear();
        std::lock_guard display(m.displayLock);
        m.displayBuffer.clear();
    }
    morsePost(kMorseProgressMsg, 0, 0);
    m.resetRequest.store(1);
    morseWake();
    MULTIKEYER_abort();
    WINKEYPORT_clear();
    EZMASTER_winkeyClearBuffer();
}

void MORSE_switchTxRadio(int radio)
{
    MorseState& m = morse();
    radio &= 1;
    if (radio == m.txRadio.load())
        return;
    // Copied before MORSE_abort empties the buffer, and in a scope of its own: the abort takes the
    // same lock, which must not be locked twice by one thread.
    std::string held;
    {
        std::lock_guard lock(m.bufferLock);
        held = m.sendBuffer;
    }
    MORSE_abort();
    std::lock_guard lock(m.bufferLock);
    m.heldText = std::move(held);
    m.txRadio.store(radio);
}

int MORSE_getTxRadio()
{
    MorseState& m = morse();
    // MORSE_sendText changes radio and text under this lock, so the answer fits the text in the
    // queue.
    std::lock_guard lock(m.bufferLock);
    return m.txRadio.load();
}

void MORSE_getDisplayText(std::string& out)
{
    MorseState& m = morse();
    // The WinKey port keeps its own text. For EZMASTER out is left as the caller passed it.
    const int kind = m.keyerKind.load();
    if (kind == MORSE_KEYER_WINKEY) {
        WINKEYPORT_getDisplayText(out);
        return;
    }
    if (kind == MORSE_KEYER_EZMASTER)
        return;
    std::lock_guard lock(m.displayLock);
    out = m.displayBuffer;
}

void MORSE_takeScriptCall(std::string& out)
{
    MorseState& m = morse();
    const int kind = m.keyerKind.load();
    if (kind == MORSE_KEYER_WINKEY) {
        WINKEYPORT_takeQueuedCommand(out);
        return;
    }
    if (kind == MORSE_KEYER_EZMASTER)
        return;
    std::lock_guard lock(m.scriptLock);
    // Calls come out in the order they were met; with none waiting, out is left unchanged.
    if (m.scriptCalls.empty())
        return;
    out = std::move(m.scriptCalls.front());
    m.scriptCalls.pop_front();
}

// Called when the script is done. The keying thread polls the flag every 20 ms, so it needs no
// wake.
void MORSE_releaseScriptWait() { morse().waitFlag.store(0); }
int MORSE_isWaitingForScript() { return morse().waitFlag.load(); }

// Timing.

void MORSE_keyTone(int keyDown, int ms)
{
    // A compensation as long as the dit would leave a pause of zero or less; at least 1 ms is
    // kept.
    if (ms <= 0)
        ms = 1;
    // Only the software keyer works the key line. For the other kinds the thread just waits the
    // same time, so that progress messages and display keep pace.
    if (keyDown && morse().keyerKind.load() == MORSE_KEYER_SOFTWARE) {
        PORTS_cwKeyDown();
        morseWaitMs(ms);
        PORTS_cwKeyUp();
        return;
    }
    morseWaitMs(ms);
}

// Works out dit and dah from a speed in WPM; weight is ten times the dah's length in dits. For
// MULTIKEYER the speed is raised: 30 WPM at weight 30 gives 3 + 6 = 9 more, so 39 WPM, a dit of 31
// ms and a dah of 93.
void MORSE_computeTiming(int wpm)
{
    MorseState& m = morse();
    const int weight = m.weight.load();
    const int extra = m.keyerKind.load() == MORSE_KEYER_MULTIKEYER ? weight / 10 + wpm / 5 : 0;
    m.lastBase.store(wpm);
    m.lastEffective.store(wpm + extra);
    // However many "-" marks follow each other, the speed stays at 1 WPM or more.
    const int effective = std::max(1, wpm + extra + m.speedOffset.load());
    const int dit = int(1200.0 / effective + 0.5);
    m.ditMs.store(dit);
    m.dahMs.store(dit * weight / 10);
}

void MORSE_resetTiming()
{
    MorseState& m = morse();
    m.speedOffset.store(0);
    // Takes the mirror, not the header: this also runs on the keying thread, which leaves the log
    // alone.
    MORSE_computeTiming(m.speedMirror.load());
}

int MORSE_getDitMs() { return morse().ditMs.load(); }
int MORSE_getDahMs() { return morse().dahMs.load(); }
int MORSE_getEffectiveSpeed() { return morse().lastEffective.load(); }

// Speed and weight.

int MORSE_getSpeed()
{
    const int speed = morseHeaderSpeed();
    // Asking for the speed also refreshes the mirror, and so decides what the next timing reset
    // uses.
    morse().speedMirror.store(speed);
    return speed;
}

void MORSE_setSpeed(int wpm, int mode, int noApply)
{
    tagLOG_HEADER* h = LOG_getHeader();
    // Speed 0 keeps a stored speed. The header is saved only when it is written to.
    if (h && (wpm != 0 || h->nCwSpeed == 0)) {
        h->nCwSpeed = wpm ? wpm : kMorseDefaultSpeed;
        LOG_saveHeader();
    }
    const int speed = MORSE_getSpeed();
    // The header and the mirror are already new, so the speed takes effect at the next timing
    // reset.
    if (noApply)
        return;
    MORSE_computeTiming(speed);
    // Mode 1 leaves the speed to the keyers' own pot; otherwise they are given the number.
    if (mode == 1) {
        WINKEYPORT_sendPotSpeed();
        EZMASTER_winkeyPotSpeed();
    } else {
        WINKEYPORT_setSpeed(speed);
        EZMASTER_winkeySetSpeed(speed);
    }
}

void MORSE_speedUp()
{
    if (WINKEYPORT_isOpen() && !WINKEYPORT_isIndependentSpeed() && WINKEYPORT_isSyncSpeedOff())
        return;
    // The step stops at the limit: 59 goes to 60, not 61.
    const int speed = std::min(MORSE_getSpeed() + kMorseSpeedStep, kMorseMaxSpeed);
    MORSE_setSpeed(speed, 0, 0);
    MULTIKEYER_changeSpeed(speed);
}

void MORSE_speedDown()
{
    if (WINKEYPORT_isOpen() && !WINKEYPORT_isIndependentSpeed() && WINKEYPORT_isSyncSpeedOff())
        return;
    const int speed = std::max(MORSE_getSpeed() - kMorseSpeedStep, kMorseMinSpeed);
    MORSE_setSpeed(speed, 0, 0);
    MULTIKEYER_changeSpeed(speed);
}

void MORSE_setWeight(int weight, int save)
{
    morse().weight.store(weight);
    MULTIKEYER_changeWeight(weight);
    WINKEYPORT_sendRatio();
    EZMASTER_winkeyWeight();
    // Recomputes the dah with the new weight, and ends a running speed burst as well.
    MORSE_resetTiming();
    if (save)
        QxSettings().WriteSettingInt(SECTION_Options, KEY_Options_CwWeight, weight);
}

int MORSE_getWeight() { return morse().weight.load(); }

// Carrier.

void MORSE_setCarrier(int mode)
{
    // The interlock can refuse only the switching on; mode 0 always gets through, so a carrier can
    // be ended.
    if (mode != 0 && INTERLOCK_isBlockTune() && !INTERLOCK_canTransmit()) {
        INTERLOCK_showLockedMessage(0);
        return;
    }
    morse().tuneMode.store(mode);
    if (mode) {
        WINKEYPORT_tuneOn();
        EZMASTER_winkeyTune();
    } else {
        WINKEYPORT_clear();
        EZMASTER_winkeyClearBuffer();
    }
    // An idle thread would not notice the new mode by itself.
    morseWake();
}

int MORSE_getCarrier() { return morse().tuneMode.load(); }

int MORSE_isTuneTimerEnabled()
{
    int v = 1;
    QxSettings().GetSettingBool(SECTION_Commands, KEY_Commands_TuneTimerEnabled, 1, v);
    return v ? 1 : 0;
}

void MORSE_setTuneTimerEnabled(int flag)
{
    QxSettings().WriteSettingBool(SECTION_Commands, KEY_Commands_TuneTimerEnabled, flag ? 1 : 0);
}

int MORSE_getTuneTimerDuration() { return morseReadInt(SECTION_Commands, KEY_Commands_TuneTimerDuration, 30); }

void MORSE_setTuneTimerDuration(int seconds)
{
    QxSettings().WriteSettingInt(SECTION_Commands, KEY_Commands_TuneTimerDuration, seconds);
}

// Live callsign and correction.

void MORSE_setEntryCallsign(int radio, const char* callsign, int caret)
{
    const std::string call = callsign ? callsign : "";
    // The other keyers hear of the call even when no keying thread is running; only the live call
    // below needs one.
    WINKEYPORT_setEntryCallsign(radio, call.c_str(), caret);
    EZMASTER_winkeySetCallsign(radio, call.c_str(), caret);
    SO2R_noteRunFrequency(radio, call.c_str());
    MorseState& m = morse();
    if (!m.threadExists.load())
        return;
    radio &= 1;
    std::lock_guard lock(m.callLock);
    // The old call may still be on the air: what is typed after logging waits in nextCall.
    if (m.pending[radio]) {
        m.nextCall[radio] = call;
        return;
    }
    if (call == m.callToSend[radio])
        return;
    m.callToSend[radio] = call;
    // A character typed before the sending position moves the rest along. With "DL1BC" and C next
    // at index 4, an A after the 1 gives "DL1ABC" with the caret at 4; the position goes to 5 and
    // C is still next, so B is not keyed twice.
    if (m.callActive.load() && caret >= 0 && m.callPos[radio] >= size_t(caret))
        ++m.callPos[radio];
}

// Marks the live call as finished with, so that clearing the entry field does not cut short a call
// still being sent.
void MORSE_onQsoLogged(int radio)
{
    WINKEYPORT_deferCallsign(radio);
    EZMASTER_winkeyMarkCallChanged(radio);
    MorseState& m = morse();
    if (!m.threadExists.load())
        return;
    {
        std::lock_guard lock(m.callLock);
        m.pending[radio & 1] = 1;
    }
    morseWake(); // the next call is taken up at once, not with the next text
}

void MORSE_snapshotCall(int radio)
{
    MorseState& m = morse();
    std::lock_guard lock(m.callLock);
    // Freezes the call as it is now, so that later typing does not change what a correction in
    // this message is compared with.
    m.messageCall[radio & 1] = m.callToSend[radio & 1];
}

std::string MORSE_getMessageCall(int radio)
{
    MorseState& m = morse();
    std::lock_guard lock(m.callLock);
    return m.messageCall[radio & 1];
}

void MORSE_setLastSentCall(int radio, const std::string& text)
{
    MorseState& m = morse();
    std::lock_guard lock(m.callLock);
    m.lastSentCall[radio & 1] = text;
}

std::string MORSE_getLastSentCall(int radio)
{
    MorseState& m = morse();
    std::lock_guard lock(m.callLock);
    return m.lastSentCall[radio & 1];
}

int MORSE_buildCorrection(const std::string& sentCall, int radio, std::string& out)
{
    MorseState& m = morse();
    std::lock_guard lock(m.callLock);
    return morseBuildCorrectionLocked(sentCall, radio, out);
}

// Serial numbers.

std::string MORSE_formatSerial(int n, size_t size)
{
    char text[32];
    // 7 becomes "007", or "7" without leading zeros. The text is then cut from the right: 1234
    // with a size of 3 gives "123".
    std::snprintf(text, sizeof text, morse().noLeadingZeros.load() ? "%d" : "%03d", n);
    return std::string(text).substr(0, size);
}

// Replaces digits by shorter letters in place. It reads customTable without a lock, so it belongs
// on the UI thread.
void MORSE_applyCutNumbers(std::string& text)
{
    MorseState& m = morse();
    switch (m.cutMode.load()) {
    case 1:
        // Leading zeros only: "007" becomes "TT7", while "100" stays.
        for (char& c : text) {
            if (c != '0')
                break;
            c = 'T';
        }
        return;
    case 2:
        // Zeros and nines anywhere: "190" becomes "1NT".
        for (char& c : text)
            c = c == '0' ? 'T' : c == '9' ? 'N' : c;
        return;
    case 3: {
        // Indexed by the digit: "159" becomes "AEN", and 4 and 6 stay as they are.
        static const char pro[] = "TAUV4E6BDN";
        for (char& c : text)
            if (c >= '0' && c <= '9')
                c = pro[c - '0'];
        return;
    }
    case 4: {
        const std::string table = m.customTable;
        const bool lzOnly = m.customLzOnly.load() != 0;
        bool leading = true;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c != '0')
                leading = false;
            // With lzOnly a zero is replaced only before the first other character. If the table
            // has T for 0 and the rest unchanged, "0040" becomes "TT40".
            if (c < '0' || c > '9' || (c == '0' && lzOnly && !leading))
                continue;
            const size_t d = size_t(c - '0');
            // The table needs an entry for each digit used: at the first one without, the text
            // ends there.
            if (d >= table.size() || table[d] == '\0') {
                text.resize(i);
                return;
            }
            text[i] = table[d];
        }
        return;
    }
    default:
        return;
    }
}

void MORSE_spaceDigits(std::string& text)
{
    // "599" becomes "5^9^9", a half gap between each two characters. A single character needs
    // none.
    if (!morse().spacedDigits.load() || text.size() < 2)
        return;
    std::string spaced;
    spaced.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size(); ++i) {
        if (i)
            spaced += '^';
        spaced += text[i];
    }
    text = std::move(spaced);
}

void MORSE_loadCustomTable()
{
    std::string table;
    QxSettings().GetSettingString(SECTION_Options, KEY_Options_CwCustomTable, "0123456789", table);
    morse().customTable = table.substr(0, kMorseCustomTableSize);
    morse().customLzOnly.store(morseReadBool(KEY_Options_CwCustomLzOnly, 0));
}

std::string MORSE_getCustomTable() { return morse().customTable; }

void MORSE_setCustomTable(const std::string& text)
{
    morse().customTable = text.substr(0, kMorseCustomTableSize);
    QxSettings().WriteSettingString(SECTION_Options, KEY_Options_CwCustomTable, morse().customTable.c_str());
}

// Settings.

int MORSE_getCutNumberMode() { return morse().cutMode.load(); }
void MORSE_setCutNumberMode(int mode)
{
    // Taken as given; a mode outside 1..4 leaves the digits unchanged.
    morse().cutMode.store(mode);
    QxSettings().WriteSettingInt(SECTION_Options, KEY_Options_CwAbbrevMode, mode);
}

int MORSE_getNoLeadingZeros() { return morse().noLeadingZeros.load(); }
void MORSE_setNoLeadingZeros(int flag)
{
    morse().noLeadingZeros.store(flag ? 1 : 0);
    morseWriteBool(KEY_Options_CwNoLeadingZeros, flag);
}

int MORSE_getNoSound() { return morse().noSound.load(); }
void MORSE_setNoSound(int flag)
{
    // The live value stays 1 because the platform test answers 1; the settings still keep the flag
    // as it was asked for.
    morse().noSound.store(MORSE_isWindowsVistaOrLater() ? 1 : (flag ? 1 : 0));
    morseWriteBool(KEY_Options_CwNoSound, flag);
}

int MORSE_getCtSpace() { return morse().ctSpace.load(); }
void MORSE_setCtSpace(int flag)
{
    MorseState& m = morse();
    {
        std::lock_guard lock(m.timingLock);
        m.ctSpace.store(flag ? 1 : 0);
    }
    morseWriteBool(KEY_Options_CwCtSpace, flag);
    WINKEYPORT_sendMode();
    EZMASTER_winkeyMode();
}

int MORSE_getSmartCorrect() { return morse().smartCorrect.load(); }
void MORSE_setSmartCorrect(int flag)
{
    MorseState& m = morse();
    {
        std::lock_guard lock(m.smartLock);
        m.smartCorrect.store(flag ? 1 : 0);
    }
    morseWriteBool(KEY_Options_CwSmartCorrect, flag);
}

int MORSE_getNoCorrect()
{
    MorseState& m = morse();
    std::lock_guard lock(m.noCorrectLock);
    return m.noCorrect.load();
}
void MORSE_setNoCorrect(int flag)
{
    MorseState& m = morse();
    {
        std::lock_guard lock(m.noCorrectLock);
        m.noCorrect.store(flag ? 1 : 0);
    }
    morseWriteBool(KEY_Options_CwNoCorrect, flag);
}

int MORSE_getSpacedDigits() { return morse().spacedDigits.load(); }
void MORSE_setSpacedDigits(int flag)
{
    morse().spacedDigits.store(flag ? 1 : 0);
    morseWriteBool(KEY_Options_CwSpacedDigits, flag);
}

int MORSE_getCustomLzOnly() { return morse().customLzOnly.load(); }
void MORSE_setCustomLzOnly(int flag)
{
    morse().customLzOnly.store(flag ? 1 : 0);
    morseWriteBool(KEY_Options_CwCustomLzOnly, flag);
}

int MORSE_getWorkDupes() { return morse().workDupes.load(); }
void MORSE_setWorkDupes(int flag)
{
    morse().workDupes.store(flag ? 1 : 0);
    morseWriteBool(KEY_Options_CwWorkDupes, flag);
}

int MORSE_getSpeedBursts() { return morse().speedBursts.load(); }
void MORSE_setSpeedBursts(int flag)
{
    morse().speedBursts.store(flag ? 1 : 0);
    morseWriteBool(KEY_Options_CwSpeedBursts, flag);
}

int MORSE_isWindowsVistaOrLater() { return 1; }

int MORSE_getKeyerKind() { return morse().keyerKind.load(); }
int MORSE_hasRealtimePriority() { return morse().realtime.load() ? 1 : 0; }
// The keying thread reads this once as it starts, so it has to be set before MORSE_init.
void MORSE_setRealtimeWanted(int wanted) { morse().realtimeWanted.store(wanted != 0); }
// The deadline as it would be had none been missed: the slip is taken off again. Both values are
// per thread, so this is meaningful only on the keying thread; elsewhere, or with the clock
// stopped, it gives the zero time point.
std::chrono::steady_clock::time_point MORSE_keyingDeadline()
{
    return t_morseDeadline == MorseClock::time_point{} ? t_morseDeadline : t_morseDeadline - t_morseSlip;
}
