/*
 * Answers a cluster's login prompt with the station's call and decides when the connection is
 * ready for the lines held back meanwhile. Reset begins a connection, OnReceived consumes its text
 * and returns what to send, and once IsTaken reports true TakeHeld yields the queue. Lines held
 * before the first login are also remembered and queued again on later connections.
 */
#include "cluster/cluster_login.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

// A prompt is short; a longer unfinished line is cut to its end.
constexpr size_t kLineLimit = 256;

std::string lowerTrimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    // The casts matter: the cctype functions are undefined for negative char values.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    std::string out = text.substr(begin, end - begin);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool endsWith(const std::string& text, const char* tail)
{
    const std::string t = tail;
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

} // namespace

bool CClusterLogin::IsLoginPrompt(const std::string& line)
{
    const std::string text = lowerTrimmed(line);
    return endsWith(text, "login:") || endsWith(text, "call:") || text.find("please enter your call") != std::string::npos;
}

void CClusterLogin::Reset(Clock::time_point now)
{
    if (m_loggedInOnce) {
        // A connection after the first: the start-up commands go ahead of what waited for it.
        m_held.insert(m_held.begin(), m_startup.begin(), m_startup.end());
        // Trimmed from the back, so the start-up commands just put in front outlast the newest
        // waiting lines.
        while (m_held.size() > HELD_LIMIT)
            m_held.pop_back();
    }
    m_connectedOnce = true;
    m_taken = false;
    m_promptSeen = false;
    m_answers = 0;
    m_answeredLine = false;
    m_connected = now;
    m_line.clear();
    m_call.clear();
}

std::string CClusterLogin::OnReceived(const std::string& text, const std::string& ownCall)
{
    if (m_taken)
        return {};
    std::string answer;
    auto answerPrompt = [&] {
        m_promptSeen = true;
        // One answer per line: "login:" may be answered while unfinished and be seen again when
        // its line end arrives. The count limits repeated prompts within a connection.
        if (m_answeredLine || m_answers >= ANSWER_LIMIT || ownCall.empty())
            return;
        m_answeredLine = true;
        ++m_answers;
        m_call = ownCall;
        answer = ownCall + "\r\n";
    };
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find('\n', start);
        // Text arrives in arbitrary pieces, so "log" followed by "in:" is joined here before
        // matching.
        m_line.append(text, start, (lf == std::string::npos ? text.size() : lf) - start);
        if (m_line.size() > kLineLimit)
            m_line.erase(0, m_line.size() - kLineLimit);
        if (lf == std::string::npos)
            break;
        // A whole line: a prompt, or after the call the cluster's first words to the station.
        const std::string line = lowerTrimmed(m_line);
        // After the call was sent, an empty line or the bare call echoed back does not count as
        // the cluster's reply.
        if (IsLoginPrompt(m_line)) {
            answerPrompt();
        } else if (!m_call.empty() && !line.empty() && line != lowerTrimmed(m_call)) {
            m_taken = true;
            m_line.clear();
            return answer;
        }
        m_line.clear();
        m_answeredLine = false;
        start = lf + 1;
    }
    // A prompt usually waits without a line end, so the unfinished line is tested too.
    if (IsLoginPrompt(m_line))
        answerPrompt();
    return answer;
}

bool CClusterLogin::IsTaken(Clock::time_point now)
{
    // A cluster that never prompts is taken once GRACE has passed; a prompt rules this out, even
    // if there was no call to answer with.
    if (!m_taken && !m_promptSeen && now - m_connected >= GRACE)
        m_taken = true;
    // Only this call ends the recording of start-up lines in Hold, and not before Reset has begun
    // a connection.
    if (m_taken && m_connectedOnce)
        m_loggedInOnce = true;
    return m_taken;
}

void CClusterLogin::Hold(const std::string& line)
{
    m_held.push_back(line);
    // When full, the oldest line is dropped.
    while (m_held.size() > HELD_LIMIT)
        m_held.pop_front();
    if (!m_loggedInOnce) {
        m_startup.push_back(line);
        while (m_startup.size() > HELD_LIMIT)
            m_startup.pop_front();
    }
}

// The exchange leaves the queue empty, so no line is handed out twice.
std::deque<std::string> CClusterLogin::TakeHeld() { return std::exchange(m_held, {}); }
