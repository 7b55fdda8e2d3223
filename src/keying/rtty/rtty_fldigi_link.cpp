/*
 * Talks to fldigi on one worker thread: the window's calls put commands in a queue, and Run
 * connects, sends the queue, polls and hands the results to the sink. The sink is called on that
 * worker with m_lock released, so it may queue commands itself. m_lock guards m_queue and
 * m_connected. Open starts the worker; Close joins it and then ends an fldigi the link started,
 * after which Open may be called again. The free function at the end prepares fldigi's settings
 * file.
 */
#include "keying/rtty/rtty_fldigi_link.h"

#include "keying/rtty/rtty_xmlrpc.h"
#include "foundation/file_utils.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Every method the link calls, as fldigi 4.1.23 lists them.
const std::vector<std::string> kFldigiMethods = {
    "fldigi.name_version", "fldigi.list", "modem.set_by_name", "main.tx",     "main.rx",            "main.abort",
    "text.clear_tx",       "text.add_tx", "rx.get_data",       "tx.get_data", "main.get_trx_state",
};

} // namespace

const std::vector<std::string>& CFldigiLink::RequiredMethods() { return kFldigiMethods; }

CFldigiLink::CFldigiLink(int port, tagFLDIGI_LAUNCH launch, int pollMs, int retryMs)
    : m_port(port), m_launch(std::move(launch)), m_pollMs(pollMs), m_retryMs(retryMs)
{
}

CFldigiLink::~CFldigiLink() { Close(); }

void CFldigiLink::Open(RttyLinkSink sink)
{
    // A second Open while the worker exists is ignored. The sink is stored before the thread
    // starts, since Emit reads it without a lock.
    if (m_thread.joinable())
        return;
    m_sink = std::move(sink);
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
}

// Must not be called from the sink: the worker cannot join itself. m_stop is set under m_lock so
// that Wait cannot test it, miss the notify and sleep its full time. The program is ended after
// the join because until then Run may still start one.
void CFldigiLink::Close()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    EndProgram();
}

void CFldigiLink::Queue(Command command, const std::string& text)
{
    {
        std::lock_guard lock(m_lock);
        // Nothing is kept for a fldigi that is not there: it would go out on reconnection.
        if (!m_connected)
            return;
        // SendChar queues one character at a time and neighbours are joined: C, Q and then
        // transmit off become the text CQ followed by CMD_RX, so the order against other commands
        // is kept.
        if (command == CMD_TEXT && !m_queue.empty() && m_queue.back().command == CMD_TEXT)
            m_queue.back().text += text;
        else
            m_queue.push_back({command, text});
    }
    m_wake.notify_all();
}

void CFldigiLink::SetTransmit(bool on) { Queue(on ? CMD_TX : CMD_RX); }
void CFldigiLink::Stop() { Queue(CMD_ABORT); }
void CFldigiLink::Flush() { Queue(CMD_CLEAR); }
void CFldigiLink::SendChar(unsigned char c) { Queue(CMD_TEXT, std::string(1, char(c))); }

void CFldigiLink::Emit(int kind, int value, const std::string& text)
{
    if (m_sink)
        m_sink(tagRTTY_LINK_EVENT {kind, value, text});
}

bool CFldigiLink::Wait(int ms, bool wakeOnWork)
{
    std::unique_lock lock(m_lock);
    m_wake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return m_stop.load() || (wakeOnWork && !m_queue.empty()); });
    return !m_stop;
}

// refused is set just for a missing method, when an fldigi did answer; a failed call leaves it
// false. Run starts a program in the second case and not in the first.
bool CFldigiLink::Handshake(CXmlRpcClient& client, std::string& identity, std::string& why, bool& refused)
{
    refused = false;
    tagXMLRPC_VALUE v;
    if (!client.Call("fldigi.name_version", {}, v)) {
        why = client.LastError();
        return false;
    }
    identity = v.text;
    if (!client.Call("fldigi.list", {}, v)) {
        why = client.LastError();
        return false;
    }
    std::vector<std::string> listed;
    for (const tagXMLRPC_VALUE& item : v.items)
        if (const tagXMLRPC_VALUE* name = item.Member("name"))
            listed.push_back(name->text);
    for (const std::string& method : kFldigiMethods)
        if (std::find(listed.begin(), listed.end(), method) == listed.end()) {
            why = "fldigi: " + identity + " does not offer " + method + ", link refused!";
            refused = true;
            client.Disconnect();
            return false;
        }
    if (!client.Call("modem.set_by_name", {"RTTY"}, v)) {
        why = client.LastError();
        return false;
    }
    // What arrived before the link is not this session's.
    client.Call("rx.get_data", {}, v);
    client.Call("tx.get_data", {}, v);
    return true;
}

bool CFldigiLink::SendQueued(CXmlRpcClient& client)
{
    std::deque<Queued> work;
    {
        std::lock_guard lock(m_lock);
        // Taken over in one swap, so the lock is free during the calls and the window can go on
        // queuing.
        work.swap(m_queue);
    }
    // Indexed by Command, so the order here must match the enum.
    static const char* const methods[] = {"main.tx", "main.rx", "main.abort", "text.clear_tx", "text.add_tx"};
    tagXMLRPC_VALUE v;
    for (const Queued& q : work) {
        std::vector<std::string> params;
        if (q.command == CMD_TEXT)
            params.push_back(q.text);
        // A fault is an answer from fldigi, so the next command is still sent. Any other failure
        // ends the round, and the commands left in work are dropped.
        if (!client.Call(methods[q.command], params, v) && !client.IsFault())
            return false;
    }
    return true;
}

// Text and state come from separate calls, so their order has to be rebuilt. With m_transmitting 0
// and an answer of TX, received text goes out first, then RTTY_LINK_TX_STATE 1, then the sent
// text.
bool CFldigiLink::PollOnce(CXmlRpcClient& client)
{
    tagXMLRPC_VALUE state, received, sent;
    if (!client.Call("main.get_trx_state", {}, state) || !client.Call("rx.get_data", {}, received) ||
        !client.Call("tx.get_data", {}, sent))
        return false;
    const int transmitting = state.text == "TX" || state.text == "TUNE" ? 1 : 0;
    auto emitAll = [this](int kind, const std::string& text) {
        // Without the cast a byte such as 0xE9 would arrive as -23 where char is signed, not as
        // 233.
        for (char c : text)
            Emit(kind, static_cast<unsigned char>(c));
    };
    // The text of the old state first, then the change, then the text of the new state.
    const std::string& before = m_transmitting ? sent.text : received.text;
    const std::string& after = m_transmitting ? received.text : sent.text;
    const int beforeKind = m_transmitting ? RTTY_LINK_TRANSMITTED : RTTY_LINK_RECEIVED;
    const int afterKind = m_transmitting ? RTTY_LINK_RECEIVED : RTTY_LINK_TRANSMITTED;
    if (transmitting != m_transmitting) {
        emitAll(beforeKind, before);
        m_transmitting = transmitting;
        Emit(RTTY_LINK_TX_STATE, transmitting);
        emitAll(afterKind, after);
    } else {
        emitAll(RTTY_LINK_RECEIVED, received.text);
        emitAll(RTTY_LINK_TRANSMITTED, sent.text);
    }
    return true;
}

// argv points into the strings of args, so args must not change once argv is filled. posix_spawn
// makes no PATH search, so m_launch.program must be a path, and it returns its error code
// directly.
bool CFldigiLink::StartProgram(std::string& why)
{
    std::vector<std::string> args = {m_launch.program, "--xmlrpc-server-address", "127.0.0.1", "--xmlrpc-server-port",
                                     std::to_string(m_port)};
    args.insert(args.end(), m_launch.args.begin(), m_launch.args.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int code = posix_spawn(&pid, m_launch.program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (code != 0) {
        why = std::strerror(code);
        return false;
    }
    m_pid = pid;
    return true;
}

// Reaps the child if it has exited and clears m_pid, so that EndProgram cannot signal a process id
// the system has since reused.
bool CFldigiLink::ProgramEnded()
{
    const pid_t pid = m_pid.load();
    if (pid <= 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
        m_pid = -1;
        return true;
    }
    return false;
}

void CFldigiLink::EndProgram()
{
    const pid_t pid = m_pid.exchange(-1);
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    // 300 tries at 10 ms give fldigi about 3 seconds to exit on SIGTERM; SIGKILL cannot be
    // ignored, so the blocking wait after it just reaps the child.
    for (int i = 0; i < 300; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

void CFldigiLink::Run()
{
    CXmlRpcClient client("127.0.0.1", m_port, 500, 3000);
    std::string identity, why;
    bool refused = false;
    bool up = Handshake(client, identity, why, refused);
    // An fldigi that answered but lacks a method is not joined by a second one, as it holds the
    // port. A program is started at this point alone; after a later loss the loop below just
    // retries.
    if (!up && refused) {
        Emit(RTTY_LINK_STATUS, 0, why);
    } else if (!up && !m_launch.program.empty() && !m_stop) {
        if (!StartProgram(why)) {
            Emit(RTTY_LINK_START_FAILED, 0, why);
        } else {
            const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_launch.startWaitMs);
            // With the default 15000 ms and 250 ms per wait this makes at most about 60
            // handshakes.
            while (!up && !refused && Clock::now() < deadline && !ProgramEnded() && Wait(250, false))
                up = Handshake(client, identity, why, refused);
            if (!up && !m_stop)
                Emit(refused ? RTTY_LINK_STATUS : RTTY_LINK_NO_ANSWER, 0, why);
        }
    } else if (!up && !m_stop) {
        Emit(RTTY_LINK_NO_ANSWER, 0, why);
    }
    // Every outage is reported once: the start's failure above, or the loss below.
    bool announced = false;
    while (!m_stop) {
        if (!up) {
            if (!Wait(m_retryMs, false))
                break;
            up = Handshake(client, identity, why, refused);
            if (!up)
                continue;
        }
        // m_connected is set before RTTY_LINK_READY goes out, so commands the sink queues in
        // answer to it are kept.
        if (!announced) {
            {
                std::lock_guard lock(m_lock);
                m_connected = true;
            }
            m_transmitting = 0;
            announced = true;
            Emit(RTTY_LINK_IDENTITY, 0, identity);
            Emit(RTTY_LINK_READY);
        }
        if (!SendQueued(client) || !PollOnce(client)) {
            {
                std::lock_guard lock(m_lock);
                m_connected = false;
                m_queue.clear();
            }
            up = false;
            announced = false;
            Emit(RTTY_LINK_STATUS, 0, "fldigi: Connection lost (" + client.LastError() + "), trying again...");
            // The sink last heard that fldigi transmits and no poll can correct that now, so the
            // end is reported here.
            if (m_transmitting) {
                m_transmitting = 0;
                Emit(RTTY_LINK_TX_STATE, 0);
            }
            continue;
        }
        Wait(m_pollMs, true);
    }
    std::lock_guard lock(m_lock);
    m_connected = false;
    m_queue.clear();
}

bool FLDIGI_seedConfigDir(const std::string& folder, const std::string& callsign, const std::string& userDefaults)
{
    const std::string path = folder + "/" + FLDIGI_DEFAULTS_FILE;
    if (::access(path.c_str(), F_OK) == 0)
        return true;
    if (!TOOLS_makePath(path, true))
        return false;
    std::string bytes;
    if (std::ifstream user(userDefaults, std::ios::binary); !userDefaults.empty() && user) {
        bytes.assign(std::istreambuf_iterator<char>(user), std::istreambuf_iterator<char>());
    } else {
        std::string call;
        // The three characters that would break the XML are dropped, not escaped: A&B1C becomes
        // AB1C.
        for (char c : callsign)
            if (c != '<' && c != '>' && c != '&')
                call += c;
        bytes = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FLDIGI_DEFS>\n<MYCALL>" + call +
                "</MYCALL>\n</FLDIGI_DEFS>\n";
    }
    // An incomplete file would pass the existence test above at the next start and be kept, hence
    // the atomic write.
    return platform::writeFileAtomically(path, bytes);
}
