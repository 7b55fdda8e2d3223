// The login of one network cluster connection. A telnet cluster takes the first line it
// receives as the callsign at its login prompt: the station's call must answer that
// prompt before any command goes out, and commands made meanwhile (the solar window's
// show command at log opening, a typed one) wait until the cluster has taken the login.
// A connection that shows no prompt within the grace period is taken to need none. The
// commands that waited for the first login are the connection's start-up commands: every
// later connection (the cluster came back after an outage) gets them again after its own
// login, as a fresh start would send them.
// UI thread only.
#pragma once
#include <chrono>
#include <cstddef>
#include <deque>
#include <string>

class CClusterLogin {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds GRACE{10};
    // Commands kept while waiting; more push out the oldest.
    static constexpr size_t HELD_LIMIT = 32;
    // Answers per connection: a cluster that keeps asking is not fed the call forever.
    static constexpr int ANSWER_LIMIT = 3;

    // A new connection: its login is still to come, and after it, on a connection after the
    // first, the start-up commands again.
    void Reset(Clock::time_point now);
    // Received text of the connection. Returns the line to send at once (the call and a
    // line end) when the text ends a login prompt, else an empty text.
    std::string OnReceived(const std::string& text, const std::string& ownCall);
    // The cluster took the login, or the connection showed no prompt within the grace.
    bool IsTaken(Clock::time_point now);
    void Hold(const std::string& line);
    // The held commands, oldest first; the list is emptied.
    std::deque<std::string> TakeHeld();

    // A line (without its line end) or an unfinished line that asks for the callsign.
    static bool IsLoginPrompt(const std::string& line);

private:
    bool m_taken = true; // a port never connected holds nothing back
    bool m_promptSeen = false;
    int m_answers = 0;
    bool m_answeredLine = false; // the current unfinished line was answered already
    Clock::time_point m_connected{};
    std::string m_line; // the text after the last line feed
    std::string m_call; // the call last sent, without line end
    std::deque<std::string> m_held;
    std::deque<std::string> m_startup; // what waited for the first login
    bool m_connectedOnce = false;
    bool m_loggedInOnce = false;
};
