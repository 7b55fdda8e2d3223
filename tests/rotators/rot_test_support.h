// Helpers of the rotator tests: the program started as main starts it in a data folder of
// the test's own, a main-dialog stand-in that records what controllers send it, and
// pseudo-terminal pairs (socat) whose far end plays a controller.
#pragma once
#include "rotators/controller_generic.h"
#include "pty_pair.h"
#include "test_support.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace rottest {

// Points the application-data base at a temporary folder and runs the start-up with the
// given command-line words.
class RotStart {
public:
    explicit RotStart(const std::vector<std::string>& words = {});
    ~RotStart();
    const std::string& base() const { return m_base; }
    std::string ini() const;

private:
    qxtest::TempDir m_dir;
    std::string m_base;
    std::string m_oldXdg;
    bool m_hadXdg = false;
};

struct ReadoutRecord {
    int what;
    int value;
    int tick;
};

class RecordingHost;

class RecordingReadout : public IRotatorReadout {
public:
    RecordingReadout(RecordingHost& host, const std::string& name, int x, int y) : m_host(host), name(name), x(x), y(y) {}
    void Update(int what, int value) override;
    void SetGlobalOffset(int offset) override { globalOffset = offset; }
    void GetPlace(int& px, int& py) override { px = x; py = y; }
    void StackBehind(const void*) override {}

    RecordingHost& m_host;
    std::string name;
    std::vector<ReadoutRecord> updates; // this readout's own
    int x, y;
    int globalOffset = -12345;
};

struct StatusRecord {
    std::string line;
    int tick;
};

// The main dialog as far as controllers see it; its clock is the test's.
class RecordingHost : public IRotatorHost {
public:
    void LogText(int, const std::string& text) override { logs.push_back(text); }
    void StatusLine(const std::string& line) override { statuses.push_back({line, tick}); }
    std::unique_ptr<IRotatorReadout> MakeReadout(int controller, const std::string& name, CControllersMngGeneric&,
                                                 int x, int y) override;
    void MaxTrackSize(int& w, int& h) override { w = 1920; h = 1080; }
    int64_t Now() override { return now; }

    std::vector<int> positions() const;   // readout position updates (tenths)
    std::vector<int> links() const;       // readout link updates
    std::vector<int> statusHeadings() const; // rotator heading of each status line

    std::vector<std::string> logs;
    std::vector<StatusRecord> statuses;
    std::vector<ReadoutRecord> readouts;
    RecordingReadout* readout = nullptr; // the last made
    std::vector<RecordingReadout*> made;
    int readoutX = -1, readoutY = -1;
    int64_t now = 100000;
    int tick = 0;
};

// Calls ReadReplies (one timer tick) until pred holds or timeoutMs pass; true when it held.
template <class Pred>
bool pump(CControllersMngGeneric& c, RecordingHost& host, Pred pred, int timeoutMs = 10000);
bool pumpFor(CControllersMngGeneric& c, RecordingHost& host, int ms);
void sleepMs(int ms);

template <class Pred>
bool pump(CControllersMngGeneric& c, RecordingHost& host, Pred pred, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 10) {
        ++host.tick;
        c.ReadReplies();
        if (pred())
            return true;
        sleepMs(10);
    }
    return false;
}

} // namespace rottest
