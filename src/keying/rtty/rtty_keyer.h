// CRttyKeyer: the digital back-end of the keyer facade. It sends text one character at a
// time through the radio's RTTY window to its modem, paced by the modem's echo of every
// transmitted character, carries out the control bytes the message expander
// (rtty_message_macros.cpp) writes into the text, and switches the transmitter of the
// right radio on and off. The windows reach it through CRttyTransmitSide, which the UI's
// CRttyWnd implements and attaches per radio. Also the two RTTY keying switches: the
// serial-number format and work-dupes.
#pragma once
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class CKeyer;

// What the keyer asks of a radio's RTTY window. The transmit calls and the state
// questions come from the keyer's thread; GrabCallsign from the UI thread.
class CRttyTransmitSide {
public:
    virtual ~CRttyTransmitSide() = default;
    virtual void SetTransmit(int on) = 0;
    virtual void StopTransmit() = 0;
    virtual void FlushModem() = 0;
    virtual void SendChar(int ch) = 0;
    virtual int IsModemTransmitting() const = 0;
    virtual int IsTransmitRequested() const = 0;
    virtual int IsModemReady() const = 0;
    virtual int GrabCallsign(char* buffer, int length) = 0;
};

// A window attaches itself for its radio (0 or 1) when created and detaches (null) before
// it goes; the keyer's calls into it hold the same lock, so a window never goes mid-call.
void RTTY_attachWindow(int radio, CRttyTransmitSide* side);
void RTTY_detachWindow(const CRttyTransmitSide* side);

// The modem transmit state of the radio the keyer last switched on (any thread).
int RTTY_isTxRadioTransmitting();
// The radio (0 or 1) whose modem reports transmitting, whoever keyed it; -1 when none does.
int RTTY_getModemTransmittingRadio();

void RTTY_loadKeyerSettings();
int RTTY_getWorkDupes();
void RTTY_setWorkDupes(int flag);
int RTTY_getNoLeadingZeros();
void RTTY_setNoLeadingZeros(int flag);
// "%d" with no leading zeros set, else "%03d"; at most length characters, the buffer
// holds length + 1.
char* RTTY_formatSerial(int number, char* buffer, int length);

class CRttyKeyer {
public:
    explicit CRttyKeyer(CKeyer* owner);
    virtual ~CRttyKeyer();
    CRttyKeyer(const CRttyKeyer&) = delete;
    CRttyKeyer& operator=(const CRttyKeyer&) = delete;

    void AddText(const std::string& text, int radio);
    void Insert(const std::string& text);
    void OnCharTransmitted();
    void TakeScriptCall(std::string& out);
    void ReleaseScriptWait() { m_scriptWait = 0; }
    void GrabHighlightedCallsign(int radio);
    int IsKeyboardMode() const;
    int IsTransmitting(int radio) const;
    void SetTransmit(int radio, int on);
    void SendChar(int ch);
    void FlushRadio(int radio);
    void StopRadio(int radio);
    void Flush();
    void Stop();
    void EditMessage(int key);
    // Expands a message (or, key -1, the given text) and queues it; with a text the result
    // goes back into it instead (key -1: replaces it; a key: appended to it).
    void PlayMessage(int key, int radio, int otherRadio, int nested, std::string* text);
    // Whether radio's modem link is up and takes text (-1: any radio).
    static int IsModemReady(int radio);
    // Whether the keyer asked radio's window to transmit.
    static int IsTransmitRequested(int radio);

    int GetTxRadio() const { return m_txRadio; }
    int GetOutstandingCount();
    bool IsBufferEmpty();
    std::string GetSentCall(int radio);
    void SetSentCall(int radio, const std::string& call);

private:
    void Run();
    bool DrainWait();
    void SwitchSo2rDevice(int radio);
    void WaitWhileTransmitting(int radio);
    void ControlByte(unsigned char b);
    void StartScriptCall();
    void KeyPress();
    void MicrohamCommand();
    void DupeCheck();

    std::atomic<int> m_scriptWait {0};
    std::deque<std::string> m_scriptCalls; // m_scriptLock
    std::atomic<int> m_flushRequest {0};
    int m_requestedRadio = -1;             // m_textLock
    std::atomic<int> m_stopRequest {0};
    int m_count = 0;                       // m_counterLock
    int m_lastCount = 0;                   // worker; -1 after a flush or a dupe answer
    std::atomic<int> m_txRadio {0};
    std::string m_text;                    // m_textLock
    // The dupe check's answer, taken on the UI thread when the text holding it is queued:
    // the worker never reads the log.
    bool m_dupe = false;                   // m_textLock
    std::string m_qsoB4;                   // m_textLock
    std::atomic<int> m_exitRequest {0};
    std::string m_sentCall[2];             // UI thread
    CKeyer* m_owner;
    std::mutex m_textLock, m_counterLock, m_scriptLock;
    std::thread m_worker;
};
