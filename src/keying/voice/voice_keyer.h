// CVoiceKeyer: the voice back-end of the keyer facade (SSB and FM). A message key queues a
// short command text ("$F2 ", a scenario's tokens); a sequencer thread works it off token
// by token: it plays the recorded messages on the first voice device the station has (the
// microHAM boxes' memories, the EZMaster, the parallel-port voice recorder or the sound
// card), keys PTT on the transmit radio, switches radios and SO2R audio, and hands script
// calls ("#name(args)") to the main window, waiting until it has run them.
//
// The VOICE_ functions hold the sound-card side: the message folder (the operator's),
// msg1.wav ... msg7.wav and their tempo variants, the transmit radio, the level the VU
// meter shows and the script calls waiting for the main window.
//
// Threads: the UI thread queues, records and stops; the sequencer thread plays; the sound
// layer's threads report levels and the end of a message. The queue is under the keyer's
// lock, the command list under the module's; flags are atomic. Stop and destruction also
// end a wait for a script call, so neither waits on a UI thread that waits on them.
#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class CKeyer;

constexpr int VOICE_SAMPLES_PER_SECOND = 22050;
constexpr int VOICE_BITS_PER_SAMPLE = 16;

class CVoiceKeyer {
public:
    explicit CVoiceKeyer(CKeyer* keyer);
    virtual ~CVoiceKeyer();
    CVoiceKeyer(const CVoiceKeyer&) = delete;
    CVoiceKeyer& operator=(const CVoiceKeyer&) = delete;

    void SetMicrophone(int enable);
    void PlayMessage(int key, int radio, int otherRadio);
    void RecordMessage(int key);
    void Stop();
    void StopRecording();
    void SetDontMuteMic(int value);
    void SetDontMuteMicWhenPlaying(int value);
    int GetDontMuteMic() const { return m_dontMuteMic.load(); }
    int GetDontMuteMicWhenPlaying() const { return m_dontMuteMicWhenPlaying.load(); }
    bool IsSoundCardEnabled() const { return m_soundCardEnabled; }

    // Tests: the queue as it stands, and whether the sequencer sits idle on an empty queue.
    std::string GetQueue();
    bool IsIdle() const { return m_idle.load(); }

private:
    void sequencer();
    void turn(bool& played);
    void finishStop();
    void waitWhile(const std::function<bool()>& condition, int stepMs, int maxSteps = -1);
    bool playMessage(int n);

    CKeyer* m_keyer;
    bool m_soundCardEnabled = false;
    std::atomic<int> m_messageRadio{0}; // set on the UI thread, read by the sequencer
    std::mutex m_queueLock;
    std::string m_queue;
    std::atomic<int> m_dontMuteMic{0}, m_dontMuteMicWhenPlaying{0};
    std::atomic<bool> m_stopRequest{false}, m_endThread{false}, m_idle{true};
    bool m_firstAfterIdle = true; // sequencer thread
    std::thread m_sequencer;
};

// The sound-card side.
void VOICE_init();
void VOICE_shutdown();
void VOICE_setMessageFolder();
std::string VOICE_getMessageFolder();
int VOICE_getLevel();
int VOICE_getTxRadio();
void VOICE_setTxRadio(int radio);
// The oldest script call waiting, removed; out stays as it was when none waits.
void VOICE_popCommand(std::string& out);
void VOICE_getNextCommand(std::string& out);
// The main window has run the script call: the sequencer goes on.
void VOICE_releaseScriptWait();
int VOICE_isScriptWait();
// 0 when playing started (the sound card plays msg<n>.wav or its tempo variant), 1 when not.
int VOICE_playFile(int n);
int VOICE_recordFile(int n);
void VOICE_stopPlaying();
// Stops a recording and starts making its tempo variants in the background.
void VOICE_stopRecording();
// Picks the transmit radio on the device in charge and remembers it.
void VOICE_selectTxRadio(int radio);
// The modal "Saving in progress..." dialog the UI installs; it returns true when the operator
// has pressed Stop. The default returns false at once: the recording runs until
// CVoiceKeyer::StopRecording.
void VOICE_setRecordingDialog(std::function<bool()> dialog);
