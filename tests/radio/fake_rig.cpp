/*
 * A reader thread, started once the pty opens, logs incoming bytes and answers them, while the
 * test's thread adds rules and copies the log out. One mutex covers rules, log and pending text;
 * the flags are atomic. Replies leave after the mutex is released.
 */
#include "fake_rig.h"

#include <poll.h>
#include <unistd.h>

namespace qxtest {

FakeRig::FakeRig(const std::string& farEnd) : m_fd(openPeer(farEnd))
{
    if (m_fd >= 0)
        m_thread = std::thread([this] { Run(); });
}

FakeRig::~FakeRig()
{
    // The thread finishes its current pass first; it must be joined before the descriptor it reads
    // is closed.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
}

void FakeRig::AddRule(const Rule& rule)
{
    std::lock_guard lock(m_lock);
    m_rules.push_back(rule);
}

void FakeRig::Send(const std::string& bytes)
{
    if (m_fd >= 0 && !bytes.empty())
        (void)!::write(m_fd, bytes.data(), bytes.size());
}

std::string FakeRig::ReceivedText()
{
    std::lock_guard lock(m_lock);
    std::string text;
    for (const Received& r : m_log)
        text += char(r.byte);
    return text;
}

std::vector<FakeRig::Received> FakeRig::ReceivedLog()
{
    std::lock_guard lock(m_lock);
    return m_log;
}

void FakeRig::Run()
{
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0)
            continue;
        char chunk[256];
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n <= 0)
            continue;
        const auto now = std::chrono::steady_clock::now();
        std::vector<Rule> fired;
        {
            std::lock_guard lock(m_lock);
            for (ssize_t i = 0; i < n; ++i)
                m_log.push_back({now, uint8_t(chunk[i])});
            m_pending.append(chunk, size_t(n));
            // Earlier rules win and skipped text is lost: with rules "F;" then "M;", pending
            // "M;F;" matches "F;" at 2, erases all four bytes and leaves "M;" unanswered.
            for (bool matched = true; matched;) {
                matched = false;
                for (const Rule& rule : m_rules) {
                    const size_t at = m_pending.find(rule.request);
                    if (at == std::string::npos)
                        continue;
                    m_pending.erase(0, at + rule.request.size());
                    fired.push_back(rule);
                    matched = true;
                    break;
                }
            }
        }
        if (m_echo)
            Send(std::string(chunk, size_t(n)));
        // Matched requests are already consumed, so their replies are dropped, not postponed.
        if (m_silent)
            continue;
        for (const Rule& rule : fired) {
            // Delays of several matches add up, and nothing is read meanwhile.
            if (rule.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(rule.delayMs));
            Send(rule.reply);
        }
    }
}

} // namespace qxtest
