#include "rot_test_support.h"

#include "platform/ini_store.h"
#include "rotators/rot_app.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace rottest {

RotStart::RotStart(const std::vector<std::string>& words)
{
    m_base = m_dir.path() + "appdata/";
    ::mkdir(m_base.c_str(), 0777);
    if (const char* old = std::getenv("XDG_DATA_HOME")) {
        m_hadXdg = true;
        m_oldXdg = old;
    }
    ::setenv("XDG_DATA_HOME", m_base.substr(0, m_base.size() - 1).c_str(), 1);
    std::vector<const char*> argv{"qxRotators"};
    for (const auto& w : words)
        argv.push_back(w.c_str());
    // Settings cached from an earlier test's folder would otherwise be used in place of this
    // one's.
    platform::clearProfileCache();
    ROT_startUp(static_cast<int>(argv.size()), argv.data());
}

RotStart::~RotStart()
{
    if (m_hadXdg)
        ::setenv("XDG_DATA_HOME", m_oldXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    platform::clearProfileCache();
}

std::string RotStart::ini() const
{
    return RotApp().IniPath();
}

// Recorded twice: in the host's list across readouts and in this readout's own.
void RecordingReadout::Update(int what, int value)
{
    m_host.readouts.push_back({what, value, m_host.tick});
    updates.push_back({what, value, m_host.tick});
}

std::unique_ptr<IRotatorReadout> RecordingHost::MakeReadout(int, const std::string& name, CControllersMngGeneric&,
                                                            int x, int y)
{
    readoutX = x;
    readoutY = y;
    auto r = std::make_unique<RecordingReadout>(*this, name, x, y);
    // The caller owns the readout; these plain pointers are valid only while it keeps it.
    readout = r.get();
    made.push_back(r.get());
    return r;
}

std::vector<int> RecordingHost::positions() const
{
    std::vector<int> out;
    for (const auto& r : readouts)
        if (r.what == IRotatorReadout::UPDATE_POSITION)
            out.push_back(r.value);
    return out;
}

std::vector<int> RecordingHost::links() const
{
    std::vector<int> out;
    for (const auto& r : readouts)
        if (r.what == IRotatorReadout::UPDATE_LINK)
            out.push_back(r.value);
    return out;
}

std::vector<int> RecordingHost::statusHeadings() const
{
    std::vector<int> out;
    // The heading is the number after the last space; a line without a space is read from its
    // start, as npos + 1 is 0.
    for (const auto& s : statuses)
        out.push_back(std::atoi(s.line.substr(s.line.rfind(' ') + 1).c_str()));
    return out;
}

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool pumpFor(CControllersMngGeneric& c, RecordingHost& host, int ms)
{
    // The condition never holds, so the full time is spent: 100 ms give 11 ticks, at 0, 10 and so
    // on to 100.
    return pump(c, host, [] { return false; }, ms);
}

} // namespace rottest
