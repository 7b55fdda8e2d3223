// A fake device in python3 on the far end of a socat pseudo-terminal pair, started by the
// test: it records what it receives in a file, one line per unit (a frame or a command),
// and takes its cues through a FIFO. The ports are opened and closed by the port start-up
// as the program does it, with the device's port line in the port table.
#pragma once
#include "app/qx_app.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_store.h"
#include "network/network_transport.h"
#include "platform/post_queue.h"
#include "../ports/serial_peers.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace qxtest {

using Lines = std::vector<std::string>;
// Script events posted to the main window: (script, argument).
using Events = std::vector<std::pair<uintptr_t, intptr_t>>;

struct FakeDeviceTest : ::testing::Test {
    TempDir dir;
    PtyPair pty{dir};
    ChildProcess device;
    std::string record = dir.file("received.txt"), control = dir.file("control");
    int controlFd = -1;
    size_t seen = 0; // record lines taken so far
    bool opened = false;
    Events scripts;     // script events posted and not yet taken
    int refreshes = 0;  // secondary-radio window refreshes (WM_APP 22) posted

    // The device on COM5 with this port-table line.
    void setUpPort(const char* portLine)
    {
        ASSERT_TRUE(pty.ok()) << "socat did not give two pseudo-terminals";
        SETTINGS_initNames();
        QxApp().SetDataRoot(dir.path());
        QxApp().WriteSettingStringByName("SerialDevices", "COM5", pty.a.c_str());
        QxApp().WriteSettingStringByName("Interfaces", "COM5", portLine);
        platform::takePostedMessages();
    }
    void TearDown() override
    {
        if (opened)
            NETWORK_closePorts(0);
        if (controlFd >= 0)
            ::close(controlFd);
        device.Stop();
        platform::takePostedMessages();
        QxApp().SetIniPath("");
    }
    void startDevice(const std::string& script, std::vector<std::string> arguments)
    {
        ASSERT_EQ(mkfifo(control.c_str(), 0600), 0);
        std::vector<std::string> argv{"python3", std::string(QX_TEST_DATA) + "/../ports_so2r/" + script};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ASSERT_TRUE(device.Start(argv, dir.file("device.log")));
        controlFd = ::open(control.c_str(), O_WRONLY); // waits for the device to open it
        ASSERT_GE(controlFd, 0);
        ASSERT_TRUE(waitFor([&] { return access(record.c_str(), F_OK) == 0; }));
    }
    void open()
    {
        NETWORK_openPorts("", 0);
        opened = true;
    }
    void close()
    {
        NETWORK_closePorts(0);
        opened = false;
    }
    void tell(const std::string& line)
    {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(controlFd, text.data(), text.size()), ssize_t(text.size()));
    }
    Lines all(const std::string& path)
    {
        Lines out;
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    Lines all() { return all(record); }
    // The lines received since the last take, once `count` of them came (or the time is up).
    Lines take(size_t count, int ms = 10000)
    {
        Lines got;
        waitFor([&] { return all().size() >= seen + count; }, ms);
        Lines lines = all();
        for (size_t i = seen; i < lines.size(); ++i)
            got.push_back(lines[i]);
        seen = lines.size();
        return got;
    }
    // Takes the posted messages: script events and secondary-radio refreshes are kept.
    void collect()
    {
        for (const auto& m : platform::takePostedMessages()) {
            if (m.message == QXM_SCRIPT_EVENT)
                scripts.emplace_back(m.wParam, m.lParam);
            if (m.message == platform::WM_APP && m.wParam == 22)
                ++refreshes;
        }
    }
    // The script events once `count` of them came (0: after a short while), taken.
    Events waitScripts(size_t count)
    {
        waitFor([&] {
            collect();
            return count && scripts.size() >= count;
        }, count ? 3000 : 200);
        return std::exchange(scripts, {});
    }
    // Nothing more arrives within a short while.
    Lines quiet(int ms = 300)
    {
        usleep(useconds_t(ms) * 1000);
        return take(0, 0);
    }
};

} // namespace qxtest
