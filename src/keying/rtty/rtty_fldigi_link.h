// The RTTY modem link to fldigi over its XML-RPC interface on a loopback port. One worker
// thread per link owns the XML-RPC client: it makes the handshake (identity, the methods
// this link uses must all be listed, RTTY mode), starts fldigi when asked and nothing
// answers, sends what the window queued and polls about every 50 ms for received and
// transmitted text and the transmit state. A lost connection is reported once and tried
// again; a fldigi this link started is ended with it (SIGTERM, bounded wait).
#pragma once
#include "keying/rtty/rtty_modem_link.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

class CXmlRpcClient;

constexpr int FLDIGI_DEFAULT_PORT = 7362;
constexpr const char* FLDIGI_DEFAULT_PROGRAM = "/usr/bin/fldigi";
// fldigi's settings file in its configuration folder; without it fldigi opens its first-run
// wizard and answers nobody until a person has gone through it.
constexpr const char* FLDIGI_DEFAULTS_FILE = "fldigi_def.xml";

// Prepares a configuration folder for an fldigi this program starts: when the folder has no
// settings file yet, it gets a copy of the user's own (userDefaults, their sound card and
// rig set-up) or, without one, a file naming the station's callsign. The XML-RPC port and
// the RTTY modem are given at each start (command line, handshake). An existing file is
// left alone. False when the folder or the file cannot be written.
bool FLDIGI_seedConfigDir(const std::string& folder, const std::string& callsign, const std::string& userDefaults);

struct tagFLDIGI_LAUNCH {
    std::string program;            // empty: attach to a running fldigi only
    std::vector<std::string> args;  // after the port option (a config folder, say)
    int startWaitMs = 15000;        // how long a started fldigi may take to answer
};

class CFldigiLink : public CRttyModemLink {
public:
    CFldigiLink(int port, tagFLDIGI_LAUNCH launch = {}, int pollMs = 50, int retryMs = 1000);
    ~CFldigiLink() override;

    void Open(RttyLinkSink sink) override;
    void Close() override;
    void SetTransmit(bool on) override;
    void Stop() override;
    void Flush() override;
    void SendChar(unsigned char c) override;

    // The methods the link calls; fldigi must list every one of them.
    static const std::vector<std::string>& RequiredMethods();
    // The started fldigi's process id, -1 when this link started none (or it ended).
    pid_t StartedPid() const { return m_pid.load(); }

private:
    enum Command : int { CMD_TX, CMD_RX, CMD_ABORT, CMD_CLEAR, CMD_TEXT };
    struct Queued {
        Command command;
        std::string text;
    };

    void Run();
    void Emit(int kind, int value = 0, const std::string& text = {});
    bool Handshake(CXmlRpcClient& client, std::string& identity, std::string& why, bool& refused);
    bool SendQueued(CXmlRpcClient& client);
    bool PollOnce(CXmlRpcClient& client);
    bool StartProgram(std::string& why);
    bool ProgramEnded();
    void EndProgram();
    void Queue(Command command, const std::string& text = {});
    // Sleeps up to ms, woken early by Close or queued work. False when closing.
    bool Wait(int ms, bool wakeOnWork);

    const int m_port;
    const tagFLDIGI_LAUNCH m_launch;
    const int m_pollMs;
    const int m_retryMs;
    RttyLinkSink m_sink;
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    std::atomic<pid_t> m_pid {-1};
    std::mutex m_lock; // m_queue, m_connected
    std::condition_variable m_wake;
    std::deque<Queued> m_queue;
    bool m_connected = false;
    int m_transmitting = 0; // worker thread only
};
