// The line-protocol SO2R devices through the real program: an MK2R and an OTRSP box, each
// a fake (fake_line_device.py) on a socat pseudo-terminal pair, set in the port table;
// opening a log starts them, the status line shows what was found, a footswitch and a
// contact run their scripts, and the main window's SO2R actions set their receive audio.
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "log/log_file.h"
#include "platform/post_queue.h"
#include "ports/so2r/microham_link.h"
#include "ports/so2r/otrsp_link.h"
#include "ports/so2r/so2r_lines.h"
#include "scripting/lua_engine.h"
#include "test_support.h"
#include "ui_start.h"
#include "../ports/serial_peers.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <lua.h>
}

namespace {

// One fake device with its pseudo-terminal pair, record file and cue FIFO.
struct Fake {
    explicit Fake(const qxtest::TempDir& dir, const std::string& name) : pty(dir)
    {
        record = dir.file(name + ".txt");
        control = dir.file(name + ".fifo");
    }
    bool start(const std::vector<std::string>& arguments, const std::string& log)
    {
        if (!pty.ok() || mkfifo(control.c_str(), 0600) != 0)
            return false;
        std::vector<std::string> argv{"python3", std::string(QX_TEST_DATA) + "/../ports_so2r/fake_line_device.py",
                                      arguments[0], pty.b, record, control};
        argv.insert(argv.end(), arguments.begin() + 1, arguments.end());
        if (!process.Start(argv, log))
            return false;
        fd = ::open(control.c_str(), O_WRONLY);
        return fd >= 0;
    }
    ~Fake()
    {
        if (fd >= 0)
            ::close(fd);
        process.Stop();
    }
    void tell(const std::string& line)
    {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(fd, text.data(), text.size()), ssize_t(text.size()));
    }
    std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        std::ifstream in(record);
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    bool received(const std::string& line, size_t from = 0)
    {
        const auto all = lines();
        return std::find(all.begin() + long(std::min(from, all.size())), all.end(), line) != all.end();
    }

    qxtest::PtyPair pty;
    qxtest::ChildProcess process;
    std::string record, control;
    int fd = -1;
};

std::string luaGlobal(const char* name)
{
    lua_State* L = LUA_getState();
    if (!L)
        return {};
    lua_getfield(L, LUA_GLOBALSINDEX, name);
    const char* text = lua_tostring(L, -1);
    std::string out = text ? text : "";
    lua_pop(L, 1);
    return out;
}

} // namespace

TEST(So2rDevicesFrame, OpeningALogStartsTheDevicesAndTheirEventsRunScripts)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    Fake mk2r(dir, "mk2r"), otrsp(dir, "otrsp");
    ASSERT_TRUE(mk2r.start({"microham", "--model", "2P", "--firmware", "0200"}, dir.file("mk2r.log")));
    ASSERT_TRUE(otrsp.start({"otrsp", "--supports", "NAME,FW,ECR3"}, dir.file("otrsp.log")));

    const std::string root = dir.path() + "root/";
    qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                      qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
    const std::string scripts = qxtest::dataFolder(root, "scripts/");
    qxtest::writeFile(scripts + "microhamFsOn.qxs", "fsOn = qxArgument\n");
    qxtest::writeFile(scripts + "onOtrspCrEvent.qxs", "crEvent = qxArgument\n");
    const char* line = " 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000";
    qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                      "[Operating]\r\nTechnique=1\r\n[Interfaces]\r\nCOM5=15" + std::string(line) +
                          "\r\nCOM6=17" + line + "\r\n[SerialDevices]\r\nCOM5=" + mk2r.pty.a + "\r\nCOM6=" +
                          otrsp.pty.a + "\r\n");
    platform::takePostedMessages();
    const std::string log = dir.file("cqww.qx4");
    tagLOG_HEADER header{};
    LOG_initHeader(&header);
    std::strcpy(header.szMyCall, "F5XYZ");
    header.nContestId = 200; // CQ WW DX
    LOG_saveHeader(&header, log.c_str());
    {
        auto frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
        frame->SetLastLog(log);
        platform::postMessage(QXM_START_LOG);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->IsLogOpen(); }, 10000));
        QTest::qWait(300);
        EXPECT_EQ(MICROHAM_isOpen(), 1);
        EXPECT_EQ(MICROHAM_getDeviceType(), MICROHAM_MODEL_MK2R_PLUS);
        EXPECT_EQ(OTRSP_getQueryState(), OTRSP_QUERY_DONE);
        EXPECT_EQ(OTRSP_getDeviceName(), "Fake SO2R Box");
        // Both found, in the order they opened, on the status line of slot 4 (line 2).
        EXPECT_TRUE(mk2r.received("I1"));
        EXPECT_TRUE(otrsp.received("ECR31"));
        EXPECT_EQ(frame->StatusText(2), "* OTRSP Compatible Device Detected: Fake SO2R Box *");

        // The footswitch and the contact run their scripts on the main window.
        mk2r.tell("send H01");
        otrsp.tell("send $CR37");
        EXPECT_TRUE(QTest::qWaitFor([] { return luaGlobal("fsOn") == "1" && luaGlobal("crEvent") == "775"; }, 5000))
            << luaGlobal("fsOn") << " " << luaGlobal("crEvent");

        // The SO2R action "both radios" sets both devices' receive audio to stereo.
        const size_t mkSeen = mk2r.lines().size(), otSeen = otrsp.lines().size();
        platform::postMessage(QXM_SO2R_ACTION, 2, 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return mk2r.received("FRS", mkSeen) && otrsp.received("RX1S", otSeen); },
                                    3000));
    }
    unsetenv("XDG_RUNTIME_DIR");
}
