// CKeyer: the keyer facade, the one object through which the program sends messages. It
// owns at most one back-end, chosen by the mode of the QSO on the transmitting radio: CW
// (CMorseKeyer over the Morse engine), voice for SSB and FM, digital for RTTY and the other
// data modes (CRttyKeyer). The main window owns it and hands it the few services
// of its own that the keyer uses.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CMorseKeyer;
class CVoiceKeyer;
class CRttyKeyer;

// Without a main window each does nothing and no message is edited.
struct tagKEYER_FRAME_LINK {
    std::function<void()> clearMessageInterrupted = [] {};
    // The SO2R receive-audio state to restore after sending.
    std::function<void()> saveReceiveAudio = [] {};
    std::function<void()> restartCqRepeat = [] {};
    std::function<void()> pressEnter = [] {};
    // Runs the message edit box with the title and text; true and the edited text on OK.
    std::function<bool(const std::string& title, std::string& text)> editMessage = [](const std::string&,
                                                                                       std::string&) { return false; };
    // Puts a grabbed callsign into the entry line (wParam 1 radio 1, 2 radio 2).
    std::function<void(int which, const std::string& call)> fillCallsign = [](int, const std::string&) {};
};

// Back-end kinds as other subsystems see them.
enum : int { KEYER_BACKEND_NONE = 0, KEYER_BACKEND_VOICE = 1, KEYER_BACKEND_CW = 2, KEYER_BACKEND_DIGITAL = 3 };

// The operator who logged in changed: the live keyer facade learns it.
void KEYER_onOperatorChanged();

class CKeyer;
// The facade the main window owns, null without one (UI thread).
CKeyer* KEYER_getLive();
// The live facade's back-end kind, for any thread; KEYER_BACKEND_NONE without a facade.
int KEYER_getLiveBackEndKind();
// The digital back-end's transmit state: the modem of its transmit radio.
int KEYER_isDigitalTransmitting();

class CKeyer {
public:
    explicit CKeyer(tagKEYER_FRAME_LINK link = {});
    ~CKeyer();
    CKeyer(const CKeyer&) = delete;
    CKeyer& operator=(const CKeyer&) = delete;

    // The back-end of the mode; null when the mode has none. The same mode keeps it.
    CMorseKeyer* SetMode(int mode);
    void DeleteBackEnd();
    void PlayMessage(int key, int radio, const std::string& customText = {});
    void SendText(const std::string& text, int radio);
    void Insert(const std::string& text);
    void Stop();
    // CW: edits the message text; voice: records the message.
    void EditMessage(int key, int second = 0);
    void RecordMessage(int key);
    // The voice keyer's microphone switches ([VoiceKeyer]); the back-end of the entry's
    // mode is made first, so they act in SSB and FM before any message was sent.
    int SetDontMuteMic(int value);
    int SetDontMuteMicWhenPlaying(int value);
    void RestoreMicrophone();
    CVoiceKeyer* GetVoiceKeyer() const { return m_voiceKeyer.get(); }
    void Reset();
    int GetBackEndKind() const;
    int GetMode() const { return m_mode; }
    int GetTxRadio() const { return m_lastTxRadio; }
    int GetRemapKeysInKbdMode(int mode) const;
    void SetRemapKeysInKbdMode(int flag, int mode);
    void SetKeyboardMode(int radio, int on);
    int GetKeyboardMode() const { return m_keyboardMode; }
    void GetSendDisplayText(std::string& out);
    void TakeScriptCall(std::string& out);
    void ReleaseScriptWait();
    void TakePendingText(std::string& out);
    void RestartCqRepeat();
    void PressEnter();
    // The voice back-end keeps its messages per operator; CW and the digital modes keep none.
    void OnOperatorChanged();
    // The digital back-end's side: the modem reported a transmitted character; the
    // outstanding echoes are in; the modem transmits; wait until the worker has flushed.
    void OnCharTransmitted();
    bool IsRttyBufferEmpty();
    int IsRttyTransmitting();
    void SyncRttyThread();
    CRttyKeyer* GetRttyKeyer() const { return m_rttyKeyer.get(); }

    tagKEYER_FRAME_LINK& FrameLink() { return m_link; }

private:
    // The voice back-end of the entry's mode, made when the mode has one.
    CVoiceKeyer* voiceBackEnd();

    std::atomic<int> m_keyboardMode {0}; // read by the digital back-end's thread
    std::string m_pendingText; // m_lock
    int m_digitalRemap = 0;
    int m_lastTxRadio = -1;
    int m_mode = -1;
    std::unique_ptr<CMorseKeyer> m_morseKeyer;
    std::unique_ptr<CVoiceKeyer> m_voiceKeyer;
    std::unique_ptr<CRttyKeyer> m_rttyKeyer;
    int m_cwRemap = 0;
    tagKEYER_FRAME_LINK m_link;
    std::mutex m_lock;
};
