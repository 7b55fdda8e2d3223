/*
 * Turns message keys into recorded speech on the air. PlayMessage appends text tokens to m_queue;
 * a thread started by the constructor takes them off the front, about one every 50 ms, and plays a
 * message, switches radios or posts work to the main window. A stop is a flag that Stop raises and
 * finishStop lowers once devices and queue are cleared, so waiting for it to fall means waiting
 * for the stop to be complete. The sound layer's events come back on its threads and key and
 * release PTT, which playMessage watches to learn when a message is over. The VOICE_ functions and
 * the event handlers share one state object, voice().
 */
#include "keying/voice/voice_keyer.h"

#include "keying/voice/voice_sound.h"
#include "keying/voice/voice_tempo.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "platform/hook_default.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/keyer_device_access.h"
#include "keying/messages/quick_qsl.h"
#include "platform/post_queue.h"
#include "control/so2r/ezmaster_link.h"
#include "control/so2r/so2r_operating.h"
#include "station/operator_state.h"
#include "control/transmit/transmit_lines.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <utility>

#include <unistd.h>

namespace {

// Without a window the recording runs until CVoiceKeyer::StopRecording.
constexpr auto kNoRecordingDialog = [] { return false; };

constexpr int kVoiceKeyF1 = 368, kVoiceKeyF7 = 374, kVoiceKeyPlus = 43;
constexpr int kVoiceAdvancedSo2r = 2;
constexpr int kVoicePhoneColumn = 1;
constexpr uintptr_t kVoiceReselectRadio = 12;
constexpr uintptr_t kVoiceEnterKey = 13;
constexpr int kVoiceStatusSlot = 0;
constexpr const char* kVoiceMissingTempo = "Message at %d%% not available"; // 58731
constexpr size_t kVoiceMk2rMaxText = 250;

// One state for the whole process, used by the UI, the sequencer and the sound threads. Strings,
// the list and the dialog hook need the lock; the numbers are atomic, so that the event handlers
// can work without it.
struct tagVOICE_STATE {
    std::mutex lock; // folder, recording name, command list
    std::string messageFolder, recordingFileName;
    std::deque<std::string> commandList;
    std::atomic<int> level{0}, txRadio{0}, scriptWait{0}, dontMuteMic{0};
    // The meter is told once per sound that a level came: it looks at the level only
    // while there is one.
    std::atomic<bool> levelShown{false};
    std::atomic<bool> initialised{false};
    std::function<bool()> recordingDialog = kNoRecordingDialog;
};

// Built at the first call, which C++ makes safe when several threads come at once.
tagVOICE_STATE& voice()
{
    static tagVOICE_STATE state;
    return state;
}

void voiceSleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The function key codes follow one another, so 370 gives 370 - 368 + 1 = message 3. The plus key
// shares number 3 with F3, and 0 means that the key has no message.
int voiceMessageNumber(int key)
{
    if (key >= kVoiceKeyF1 && key <= kVoiceKeyF7)
        return key - kVoiceKeyF1 + 1;
    return key == kVoiceKeyPlus ? 3 : 0;
}

// The folder is stored with its closing slash, so the name is simply appended. While no folder is
// set the result is a bare "msg2.wav", relative to the working directory.
std::string voiceFileName(int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "msg%d.%s", n, "wav");
    return VOICE_getMessageFolder() + name;
}

bool voiceSoundCardEnabled()
{
    int on = 0;
    QxSettings().GetSettingBool(SECTION_Interfaces, KEY_Interfaces_SoundCardVoiceKeyer, 0, on);
    return on != 0;
}

// exchange returns the old flag, so a post goes out when the level leaves zero and not at each
// further value: the levels 0, 40, 55, 0, 30 post twice, at 40 and at 30.
void voiceSetLevel(tagVOICE_STATE& v, int value)
{
    v.level.store(value);
    if (value == 0)
        v.levelShown.store(false);
    else if (!v.levelShown.exchange(true))
        platform::postMessage(platform::WM_APP, QX_WND_VUMETER, 0);
}

// The sound layer's play events (its threads).
void voiceOnPlayEvent(int code, int value, int)
{
    tagVOICE_STATE& v = voice();
    if (code == LIBDVK_EVENT_STARTED) {
        // LIBDVK_onStartPlaying sends this event before it starts its thread, so PTT is keyed
        // before the first sample goes out.
        PORTS_pttOn(v.txRadio.load());
    } else if (code == LIBDVK_EVENT_ENDED) {
        PORTS_pttOff();
        // The microphone was set for the length of the message by playMessage; here it goes back
        // to the general setting, 1 for open and 0 for muted.
        LIBDVK_enableMicrophone(v.dontMuteMic.load());
        voiceSetLevel(v, 0);
    } else if (code == LIBDVK_EVENT_LEVEL) {
        voiceSetLevel(v, value);
    }
}

// Recording keys PTT like playing does. The microphone is left alone here:
// CVoiceKeyer::StopRecording mutes it, unless the setting keeps it open.
void voiceOnRecordEvent(int code, int value, int)
{
    tagVOICE_STATE& v = voice();
    if (code == LIBDVK_EVENT_STARTED) {
        PORTS_pttOn(v.txRadio.load());
    } else if (code == LIBDVK_EVENT_ENDED) {
        PORTS_pttOff();
        SOUNDTOUCH_resetOffset();
        voiceSetLevel(v, 0);
    } else if (code == LIBDVK_EVENT_LEVEL) {
        voiceSetLevel(v, value);
    }
}

// The script call at the queue's start (after "#"): up to a blank or "~", or up to and
// including ")", outside quotes. Returns the characters taken with the separators after it.
size_t voiceScriptCall(const std::string& queue, std::string& call)
{
    // Starts behind the "#". For "#say('a b') $F1 " the blank inside the quotes does not end the
    // call, the ")" does: call becomes "say('a b')" and the result is 12, which leaves "$F1 ". A
    // quote without its partner runs to the end of the queue.
    size_t i = 1;
    char quote = 0;
    for (; i < queue.size(); ++i) {
        const char c = queue[i];
        if (quote) {
            if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            continue;
        }
        if (c == ' ' || c == '~')
            break;
        if (c == ')') {
            ++i;
            break;
        }
    }
    call = queue.substr(1, i - 1);
    while (i < queue.size() && (queue[i] == ' ' || queue[i] == '~'))
        ++i;
    return i;
}

// Searching backwards from position 0 can match at the start and nowhere else, so this is a prefix
// test without a scan of the whole text.
bool voiceStartsWith(const std::string& text, const char* token) { return text.rfind(token, 0) == 0; }

} // namespace

// Keyer.

CVoiceKeyer::CVoiceKeyer(CKeyer* keyer) : m_keyer(keyer)
{
    // Read once, so a changed setting takes effect with the next CVoiceKeyer. The member is no
    // atomic and must have its value before the sequencer starts.
    m_soundCardEnabled = voiceSoundCardEnabled();
    if (m_soundCardEnabled)
        VOICE_setMessageFolder();
    int flag = 0;
    QxSettings().GetSettingBool(SECTION_VoiceKeyer, KEY_VoiceKeyer_DontMuteMic, 0, flag);
    m_dontMuteMic.store(flag);
    voice().dontMuteMic.store(flag);
    flag = 0;
    QxSettings().GetSettingBool(SECTION_VoiceKeyer, KEY_VoiceKeyer_DontMuteMicWhenPlaying, 0, flag);
    m_dontMuteMicWhenPlaying.store(flag);
    if (m_dontMuteMic.load())
        SetMicrophone(1);
    // Started last, because the thread reads the members set above.
    m_sequencer = std::thread([this] { sequencer(); });
}

// A full stop comes first, then the end of the thread. With m_endThread raised first, the
// sequencer could leave its loop without lowering m_stopRequest, and the wait here would not end.
CVoiceKeyer::~CVoiceKeyer()
{
    m_stopRequest.store(true);
    while (m_stopRequest.load())
        voiceSleep(10);
    m_endThread.store(true);
    if (m_sequencer.joinable())
        m_sequencer.join();
    // Leaves the microphone open, whatever the last message or setting did to it.
    if (m_soundCardEnabled)
        SetMicrophone(1);
}

void CVoiceKeyer::SetMicrophone(int enable)
{
    if (m_soundCardEnabled)
        LIBDVK_enableMicrophone(enable);
}

void CVoiceKeyer::PlayMessage(int key, int radio, int otherRadio)
{
    const int n = voiceMessageNumber(key);
    if (n == 0)
        return;
    // The pulse goes out before the devices are checked: a station with none of the devices below
    // is done after it and queues nothing. Messages count from 0 here, so F1 is 0.
    PORTS_pulseDvk(n - 1, 1);
    if (!EZMASTER_isOpen() && !MICROHAM_isOpen() && !MICROHAM_isMicroKeyerOpen() && !m_soundCardEnabled)
        return;
    // The sequencer reads m_messageRadio while it works off tokens, so what is queued for the old
    // radio has to be gone before it changes. The caller is held until the stop is complete, then
    // 100 ms, then up to 100 x 10 ms for PTT to drop.
    if (radio != m_messageRadio) {
        Stop();
        while (m_stopRequest.load())
            voiceSleep(10);
        voiceSleep(100);
        for (int i = 0; i < 100 && PORTS_isTransmitting(); ++i)
            voiceSleep(10);
    }
    std::string scenario;
    // An empty scenario, as with the other techniques, falls through to the plain key token below.
    if (SO2R_getTechnique() == kVoiceAdvancedSo2r)
        scenario = SO2R_getScenarioString(n - 1, SO2R_getScenario(), kVoicePhoneColumn, otherRadio);
    m_messageRadio = radio;
    // The sequencer reads the stored tempo from here on; the log header stays the UI thread's.
    SOUNDTOUCH_noteStoredTempo();
    std::lock_guard lock(m_queueLock);
    if (!scenario.empty()) {
        m_queue += scenario;
        // The blank in front is part of the token searched for and is put back, so the separator
        // survives. The search goes on behind the inserted text; otherwise a replacement that
        // contains the token itself would be replaced without end.
        auto replace = [this](const std::string& token, const std::string& by) {
            for (size_t at = m_queue.find(token); at != std::string::npos; at = m_queue.find(token, at + 1 + by.size()))
                m_queue.replace(at, token.size(), " " + by);
        };
        replace(" $QQSLC", QQSL_chooseByCount(QQSL_CLASS_SSB));
        replace(" $QQSLT", QQSL_chooseByTime(QQSL_CLASS_SSB));
    } else if (key == kVoiceKeyPlus) {
        m_queue += QQSL_getSsbPlusMessage();
    } else {
        char token[8];
        // F3 queues "$F3 ". The closing blank separates it from the next token; turn drops it as a
        // character without meaning.
        std::snprintf(token, sizeof token, "$F%d ", n);
        m_queue += token;
    }
    // The count the reset takes is the log's, read here on the UI thread.
    if (m_queue.find("$QQSLRESET") != std::string::npos)
        QQSL_noteQsoCount();
}

// The plus key is refused although it maps to message 3. A microHAM device that accepts the
// recording takes it alone; otherwise the EZMaster and the sound card are both served when
// present.
void CVoiceKeyer::RecordMessage(int key)
{
    if (key < kVoiceKeyF1 || key > kVoiceKeyF7)
        return;
    const int n = voiceMessageNumber(key);
    if (!MICROHAM_dvkRecord(n) && !MICROKEYER_dvkRecord(n)) {
        if (EZMASTER_isOpen())
            EZMASTER_dvkMessage(n, 1);
        if (m_soundCardEnabled) {
            SetMicrophone(1);
            VOICE_recordFile(n);
        }
    }
    if (EZMASTER_isOpen())
        return;
    std::function<bool()> dialog;
    {
        // The hook is copied and then called without the lock. A modal dialog that held it would
        // block the sequencer, which needs the same lock for the message folder and the script
        // calls.
        std::lock_guard lock(voice().lock);
        dialog = voice().recordingDialog;
    }
    if (dialog())
        StopRecording();
}

void CVoiceKeyer::StopRecording()
{
    if (MICROHAM_dvkStopRecording() || MICROKEYER_dvkStopRecording())
        return;
    if (!m_soundCardEnabled)
        return;
    VOICE_stopRecording();
    // Undoes the SetMicrophone(1) of RecordMessage.
    if (!m_dontMuteMic.load())
        SetMicrophone(0);
}

void CVoiceKeyer::Stop() { m_stopRequest.store(true); }

void CVoiceKeyer::SetDontMuteMic(int value)
{
    if (!m_soundCardEnabled)
        return;
    m_dontMuteMic.store(value ? 1 : 0);
    // Kept a second time in voice(), because the play event handler has no keyer to ask.
    voice().dontMuteMic.store(value ? 1 : 0);
    QxSettings().WriteSettingBool(SECTION_VoiceKeyer, KEY_VoiceKeyer_DontMuteMic, value ? 1 : 0);
    SetMicrophone(value ? 1 : 0);
}

void CVoiceKeyer::SetDontMuteMicWhenPlaying(int value)
{
    if (!m_soundCardEnabled)
        return;
    // Takes effect with the next message, since playMessage reads it when a sound starts.
    m_dontMuteMicWhenPlaying.store(value ? 1 : 0);
    QxSettings().WriteSettingBool(SECTION_VoiceKeyer, KEY_VoiceKeyer_DontMuteMicWhenPlaying, value ? 1 : 0);
}

std::string CVoiceKeyer::GetQueue()
{
    std::lock_guard lock(m_queueLock);
    return m_queue;
}

// A negative maxSteps means no limit, so such a condition must itself watch m_stopRequest, or Stop
// could not end the wait. The condition is tested before each sleep: one that is false at the
// start costs no time.
void CVoiceKeyer::waitWhile(const std::function<bool()>& condition, int stepMs, int maxSteps)
{
    for (int i = 0; (maxSteps < 0 || i < maxSteps) && condition(); ++i)
        voiceSleep(stepMs);
}

void CVoiceKeyer::sequencer()
{
    // Lives across turns, so that the end of a run of messages can be told from an idle queue. A
    // stop raised during a turn is handled right after it.
    bool played = false;
    while (!m_endThread.load()) {
        turn(played);
        if (m_stopRequest.load())
            finishStop();
        voiceSleep(50);
    }
}

// Runs on the sequencer thread. The flag falls last, because PlayMessage and the destructor take
// its fall as the sign that devices, queue and script wait are all cleared.
void CVoiceKeyer::finishStop()
{
    if (EZMASTER_isOpen())
        EZMASTER_dvkStop();
    MICROHAM_dvkAbort();
    MICROKEYER_dvkAbort();
    PORTS_pulseDvkStop();
    // Joins the play thread, which sends the ended event before it exits, so PTT for a running
    // sound is released before the flag falls.
    if (m_soundCardEnabled)
        VOICE_stopPlaying();
    {
        std::lock_guard lock(m_queueLock);
        m_queue.clear();
    }
    voice().scriptWait.store(0);
    m_stopRequest.store(false);
}

// Handles one step of the queue. The lock is given up before sleeping, playing or calling a
// device, so that the UI thread can go on queueing meanwhile.
void CVoiceKeyer::turn(bool& played)
{
    std::unique_lock lock(m_queueLock);
    if (m_queue.empty()) {
        lock.unlock();
        m_idle.store(true);
        m_firstAfterIdle = true;
        // Posted once after a run that played something, not at each idle turn.
        if (played) {
            platform::postMessage(QXM_SO2R_ACTION, kVoiceReselectRadio, 0);
            played = false;
        }
        return;
    }
    m_idle.store(false);
    const char first = m_queue[0];
    // Outside a token "+" and "-" shift the tempo and other characters, such as the blank behind
    // "$F1", are dropped one per turn.
    if (first != '$' && first != '#') {
        m_queue.erase(0, 1);
        lock.unlock();
        if (first == '+')
            SOUNDTOUCH_offsetUp();
        else if (first == '-')
            SOUNDTOUCH_offsetDown();
        return;
    }
    // The transmit radio is taken from the key press at the first token after idle. Later tokens
    // keep what "$TR2" or "$ACQ" has set.
    if (m_firstAfterIdle) {
        voice().txRadio.store(m_messageRadio);
        m_firstAfterIdle = false;
    }
    if (first == '#') {
        std::string call;
        m_queue.erase(0, voiceScriptCall(m_queue, call));
        lock.unlock();
        if (!call.empty()) {
            {
                // The call is in the list before the message is posted, so the main window finds
                // it there.
                std::lock_guard vlock(voice().lock);
                voice().commandList.push_back(call);
            }
            // Raised before the post: a release that came first would be overwritten and the wait
            // would go on. A call starting with "@" leaves the flag down and is not waited for.
            if (call[0] != '@')
                voice().scriptWait.store(1);
            platform::postMessage(QXM_SCRIPT_STEP, 0, 0);
            waitWhile([this] { return voice().scriptWait.load() == 1 && !m_stopRequest.load() && !m_endThread.load(); },
                      20);
            if (m_stopRequest.load())
                return; // what follows the call is dropped with the queue
        }
        // The lock was free during the wait and the queue may have changed, so it is looked at
        // afresh. A "$" token goes on in this turn; the rest waits for the next.
        lock.lock();
        if (m_queue.empty() || m_queue[0] != '$')
            return;
    }
    std::string& q = m_queue;
    int play = 0;
    auto take = [&q](size_t n) { q.erase(0, std::min(n, q.size())); };
    // "$MK2R=ab $F1 " has its blank at 8: "ab" and a carriage return are sent, and " $F1 " stays.
    // Without a blank the text runs to the end of the queue. Text beyond 250 characters is not
    // sent but is still removed.
    if (voiceStartsWith(q, "$MK2R=")) {
        size_t end = q.find(' ', 6);
        if (end == std::string::npos)
            end = q.size();
        const std::string text = q.substr(6, std::min(end - 6, kVoiceMk2rMaxText)) + "\r";
        take(end);
        lock.unlock();
        MICROHAM_send(text, -1);
        return;
    }
    if (q.size() >= 3 && q[1] == 'F' && q[2] >= '1' && q[2] <= '7') {
        play = q[2] - '0';
        take(3);
    } else if (voiceStartsWith(q, "$QQSLRESET")) {
        take(10);
        lock.unlock();
        QQSL_markLongSent();
        return;
    } else {
        // No token here is the beginning of another, so the order of the rows does not matter.
        static const std::pair<const char*, int> actions[] = {
            {"$R1R1", 129}, {"$R1R2", 130}, {"$R2R1", 132}, {"$R2R2", 131}, {"$RESET", 133},
            {"$LATCH", 138}, {"$ACQ", 134}, {"$ALTERNATECQ", 134}, {"$CQ", 135},
        };
        for (const auto& [token, code] : actions) {
            const std::string t = token;
            if (voiceStartsWith(q, token)) {
                take(t.size());
                lock.unlock();
                SO2R_postMessageAction(uint8_t(code), 1);
                // The radios are 0 and 1, so 1 - r is the other one.
                if (t == "$ACQ")
                    voice().txRadio.store(1 - voice().txRadio.load());
                return;
            }
        }
        // Counts from the radio the message was keyed for, not from a fixed radio: with
        // m_messageRadio 1, "$TR1" selects 1 and "$TR2" selects 0.
        if (voiceStartsWith(q, "$TR1")) {
            take(4);
            voice().txRadio.store(m_messageRadio);
            return;
        }
        if (voiceStartsWith(q, "$TR2")) {
            take(4);
            voice().txRadio.store(1 - m_messageRadio);
            return;
        }
        if (voiceStartsWith(q, "$CR")) {
            take(3);
            lock.unlock();
            platform::postMessage(QXM_ROUTE_KEY, kVoiceEnterKey, 0);
            return;
        }
        // Unknown token: dropping just the "$" keeps the queue moving, and the following turns
        // take its letters away one by one.
        take(1);
        return;
    }
    lock.unlock();
    if (play && playMessage(play))
        played = true;
}

// Returns when the message is over or a stop is asked for; false means that the sound card did not
// start. The transmit radio is chosen first, because the start of the sound keys PTT on it.
bool CVoiceKeyer::playMessage(int n)
{
    VOICE_selectTxRadio(voice().txRadio.load());
    if (!MICROHAM_dvkPlay(n) && !MICROKEYER_dvkPlay(n)) {
        if (EZMASTER_isOpen())
            EZMASTER_dvkMessage(n, 0);
        if (m_soundCardEnabled) {
            // The sound's start keys PTT and its end releases it: an end that comes before
            // this thread runs again, as on a busy machine, must not be followed by a PTT on.
            if (VOICE_playFile(n) != 0)
                return false;
            SetMicrophone(m_dontMuteMicWhenPlaying.load());
        }
    }
    voiceSleep(100);
    if (MICROHAM_isMicroKeyerOpen())
        return true;
    // A sound-card message may be over before the first look: the end of the playback
    // counts as the transmission seen.
    const bool soundCard = m_soundCardEnabled && !MICROHAM_isOpen() && !EZMASTER_isOpen();
    // Two waits: first for PTT to come on, then for it to drop. With the second alone, a device
    // that is slow to key would look finished and the next token would run over its message.
    waitWhile([&] { return !PORTS_isTransmitting() && !m_stopRequest.load() && (!soundCard || LIBDVK_isPlaying()); }, 10);
    waitWhile([&] { return PORTS_isTransmitting() && !m_stopRequest.load(); }, 10);
    return true;
}

// Sound-card side.

void VOICE_init()
{
    tagVOICE_STATE& v = voice();
    int output = 0;
    QxSettings().GetSettingInt(SECTION_Interfaces, KEY_Interfaces_SoundCardVoiceKeyerID, 0, output);
    // Before this call the LIBDVK_ functions refuse to play, record or switch the microphone. The
    // input device is looked up from the output device at the first recording.
    LIBDVK_init(LIBDVK_INPUT_OF_OUTPUT, output);
    SOUNDTOUCH_resetOffset();
    VOICE_setMessageFolder();
    v.scriptWait.store(0);
    v.level.store(0);
    v.initialised.store(true);
}

void VOICE_shutdown()
{
    tagVOICE_STATE& v = voice();
    {
        std::lock_guard lock(v.lock);
        v.messageFolder.clear();
        v.recordingFileName.clear();
        v.commandList.clear();
    }
    LIBDVK_shutdown();
    SOUNDTOUCH_waitForFiles();
    v.initialised.store(false);
}

// Without an operator or a path the old folder stays. The closing slash is needed by
// voiceFileName, and the lock is taken after the disk work so that it is held briefly.
void VOICE_setMessageFolder()
{
    if (!OPERATOR_isInitialised())
        return;
    std::string folder = OPERATOR_getCurrentOpPath();
    if (folder.empty())
        return;
    if (folder.back() != '/')
        folder += '/';
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::lock_guard lock(voice().lock);
    voice().messageFolder = folder;
}

std::string VOICE_getMessageFolder()
{
    std::lock_guard lock(voice().lock);
    return voice().messageFolder;
}

int VOICE_getLevel() { return voice().level.load(); }
int VOICE_getTxRadio() { return voice().txRadio.load(); }
void VOICE_setTxRadio(int radio) { voice().txRadio.store(radio); }

void VOICE_popCommand(std::string& out)
{
    std::lock_guard lock(voice().lock);
    if (voice().commandList.empty())
        return;
    out = voice().commandList.front();
    voice().commandList.pop_front();
}

void VOICE_getNextCommand(std::string& out) { VOICE_popCommand(out); }
void VOICE_releaseScriptWait() { voice().scriptWait.store(0); }
int VOICE_isScriptWait() { return voice().scriptWait.load(); }

// With a stored tempo of -10 and no readable variant, the status line shows "Message at 90% not
// available" and the plain recording is played instead.
int VOICE_playFile(int n)
{
    const std::string file = voiceFileName(n);
    std::string variant;
    const int stored = SOUNDTOUCH_getStoredTempo();
    std::string chosen = file;
    if (SOUNDTOUCH_variantFileName(file, variant, stored, 1) == 0) {
        if (access(variant.c_str(), R_OK) == 0) {
            chosen = variant;
        } else {
            char text[64];
            std::snprintf(text, sizeof text, kVoiceMissingTempo, stored + 100);
            FRAME_setStatusText(kVoiceStatusSlot, text);
        }
    }
    return LIBDVK_onStartPlaying(chosen, voiceOnPlayEvent);
}

int VOICE_recordFile(int n)
{
    // The name is remembered because the stop needs it to make the tempo variants.
    const std::string file = voiceFileName(n);
    {
        std::lock_guard lock(voice().lock);
        voice().recordingFileName = file;
    }
    return LIBDVK_onStartRecording(file, VOICE_SAMPLES_PER_SECOND, VOICE_BITS_PER_SAMPLE, voiceOnRecordEvent);
}

void VOICE_stopPlaying() { LIBDVK_onStopPlaying(); }

void VOICE_stopRecording()
{
    // Asked before the stop, which clears the state. Without this test a stop with nothing running
    // would make the last file's variants again.
    const bool wasRecording = LIBDVK_isRecording() != 0;
    LIBDVK_onStopRecording();
    std::string file;
    {
        std::lock_guard lock(voice().lock);
        file = voice().recordingFileName;
    }
    if (wasRecording && !file.empty())
        SOUNDTOUCH_makeFilesAsync(file);
}

// The first device found open in this order does the switching; most branches ask for its radio
// first and act on a difference. The choice is stored in each case, since the event handlers key
// PTT by it.
void VOICE_selectTxRadio(int radio)
{
    if (EZMASTER_isOpen()) {
        if (EZMASTER_getSelectedRadio() != radio)
            EZMASTER_selectRadio(radio, 0);
    } else if (MICROHAM_isOpen()) {
        if (MICROHAM_getTxRadio() != radio)
            MICROHAM_setTxRadio(radio, 0);
    } else if (PORTS_getLptAddress() != 0) {
        PORTS_setActiveRadio(radio);
        voiceSleep(50);
    } else if (OTRSP_isOpen()) {
        if (OTRSP_getTxRadio() != radio)
            OTRSP_setTxRadio(radio, 0);
    } else {
        PORTS_setActiveRadio(radio); // the serial ports' active-radio lines
    }
    voice().txRadio.store(radio);
}

void VOICE_setRecordingDialog(std::function<bool()> dialog)
{
    // RecordMessage copies the hook under the same lock, so it does not see one half replaced.
    std::lock_guard lock(voice().lock);
    HOOK_install(voice().recordingDialog, std::move(dialog), kNoRecordingDialog);
}
