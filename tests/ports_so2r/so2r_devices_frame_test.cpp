// The line-protocol SO2R devices through the real program: an MK2R and an OTRSP box, each
// a fake (fake_line_device.py) on a socat pseudo-terminal pair, set in the port table;
// opening a log starts them, the status line shows what was found, a footswitch and a
// contact run their scripts, and the main window's SO2R actions set their receive audio.
#include "foundation/settings_by_name.h"
#include "app/ui/main_frame.h"
#include "app/ui/operating_menu.h"
#include "foundation/key_codes.h"
#include "foundation/frame_messages.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "rules/rules_tables.h"
#include "platform/post_queue.h"
#include "station/so2r_settings.h"
#include "control/so2r/ezmaster_link.h"
#include "control/so2r/microham_link.h"
#include "control/so2r/otrsp_link.h"
#include "control/so2r/so2r_lines.h"
#include "control/so2r/so2r_operating.h"
#include "control/transmit/transmit_lines.h"
#include "scripting/lua_engine.h"
#include "so2r_ui_support.h"
#include "test_support.h"
#include "ui_start.h"
#include "../ports/serial_peers.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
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
        std::vector<std::string> argv{"python3", std::string(QX_TEST_DATA) + "/../ports_so2r/fake_line_device.py",
                                      arguments[0], pty.b, record, control};
        argv.insert(argv.end(), arguments.begin() + 1, arguments.end());
        return run(argv, log);
    }
    bool startEzmaster(const std::string& log)
    {
        return run({"python3", std::string(QX_TEST_DATA) + "/../ports_so2r/fake_ezmaster.py", pty.b, record, control},
                   log);
    }
    bool run(const std::vector<std::string>& argv, const std::string& log)
    {
        if (!pty.ok() || mkfifo(control.c_str(), 0600) != 0)
            return false;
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
    const std::string log = so2rtest::writeCqwwLog(dir);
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

// The Operating menu's headphone commands, chosen from the menu and typed as AltGr keys,
// reach both devices; split and toggle clear each other in memory only; SO1R resets and
// stores all three and makes the headphone commands do nothing.
TEST(So2rDevicesFrame, OperatingMenuHeadphoneCommandsReachEveryDevice)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    Fake mk2r(dir, "mk2r"), otrsp(dir, "otrsp");
    ASSERT_TRUE(mk2r.start({"microham", "--model", "2P", "--firmware", "0200"}, dir.file("mk2r.log")));
    ASSERT_TRUE(otrsp.start({"otrsp", "--supports", "NAME,FW"}, dir.file("otrsp.log")));
    const std::string root = dir.path() + "root/";
    qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                      qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
    const char* line = " 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000";
    // Stored latch and split are read back at start (no forced reset any more).
    qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                      "[Operating]\r\nTechnique=1\r\n[So2r]\r\nHeadphoneLatch=0\r\nHeadphoneSplit=0\r\n"
                      "HeadphoneToggle=1\r\n[Interfaces]\r\nCOM5=15" +
                          std::string(line) + "\r\nCOM6=17" + line + "\r\n[SerialDevices]\r\nCOM5=" + mk2r.pty.a +
                          "\r\nCOM6=" + otrsp.pty.a + "\r\n");
    platform::takePostedMessages();
    const std::string log = dir.file("cqww.qx4");
    tagLOG_HEADER header{};
    LOG_initHeader(&header);
    std::strcpy(header.szMyCall, "F5XYZ");
    header.nContestId = 200;
    LOG_saveHeader(&header, log.c_str());
    {
        auto frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->IsHeadphoneToggle());
        frame->SetLastLog(log);
        platform::postMessage(QXM_START_LOG);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->IsLogOpen(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([] { return MICROHAM_isOpen() && OTRSP_isOpen(); }, 5000));
        QTest::qWait(300);
        const auto ini = [](const char* key) { return APP_readSettingInt("So2r", key, -1); };
        QAction* split = frame->MenuCommand(ID_SO2R_HEADPHONE_SPLIT);
        QAction* latch = frame->MenuCommand(ID_SO2R_HEADPHONE_LATCH);
        ASSERT_TRUE(split && latch);

        // Split from the menu: stereo on both boxes, stored; toggle cleared in memory only.
        size_t mkSeen = mk2r.lines().size(), otSeen = otrsp.lines().size();
        split->trigger();
        EXPECT_TRUE(frame->IsHeadphoneSplit());
        EXPECT_FALSE(frame->IsHeadphoneToggle());
        EXPECT_TRUE(frame->IsManualHeadphoneControl());
        EXPECT_EQ(ini("HeadphoneSplit"), 1);
        EXPECT_EQ(ini("HeadphoneToggle"), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return mk2r.received("FRS", mkSeen) && otrsp.received("RX1S", otSeen); },
                                    3000));
        EXPECT_EQ(PORTS_getStereoRxAudio(), 1);
        // While a manual command is in force the devices' own audio actions are ignored.
        mkSeen = mk2r.lines().size();
        platform::postMessage(QXM_SO2R_ACTION, 1, 0);
        QTest::qWait(300);
        EXPECT_TRUE(frame->IsHeadphoneSplit());

        // AltGr+T: toggle on, split cleared in memory (its key keeps 1), the secondary radio heard.
        mkSeen = mk2r.lines().size(), otSeen = otrsp.lines().size();
        frame->RouteKey(KEY_VIRTUAL + 'T', 6);
        EXPECT_TRUE(frame->IsHeadphoneToggle());
        EXPECT_FALSE(frame->IsHeadphoneSplit());
        EXPECT_EQ(ini("HeadphoneToggle"), 1);
        EXPECT_EQ(ini("HeadphoneSplit"), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return mk2r.received("FR2", mkSeen) && otrsp.received("RX2", otSeen); }, 3000));
        EXPECT_EQ(PORTS_getStereoRxAudio(), 0);
        EXPECT_EQ(PORTS_getHeadphonesControl(), 1); // the secondary radio of radio 1

        // The latch needs a multi-keyer or an EZMaster: greyed and inert without them.
        QMenu* operating = nullptr;
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu() && top->menu()->objectName() == QLatin1String("menuOperating"))
                operating = top->menu();
        ASSERT_TRUE(operating);
        emit operating->aboutToShow();
        EXPECT_FALSE(frame->MenuCommand(ID_SO2R_HEADPHONE_LATCH)->isEnabled());
        frame->RouteKey(KEY_VIRTUAL + 'L', 6);
        EXPECT_FALSE(frame->IsHeadphoneLatch());
        // Revert to automatic control only in Advanced SO2R.
        EXPECT_FALSE(frame->MenuCommand(ID_SO2R_AUTOMATIC_HEADPHONES)->isEnabled());
        frame->OnCommand(ID_SO2R_TECHNIQUE_ADVANCED);
        emit operating->aboutToShow();
        EXPECT_TRUE(frame->MenuCommand(ID_SO2R_AUTOMATIC_HEADPHONES)->isEnabled());
        EXPECT_TRUE(frame->MenuCommand(ID_SO2R_TECHNIQUE_ADVANCED)->isChecked());
        frame->RouteKey(KEY_VIRTUAL + 'R', 6);
        EXPECT_FALSE(frame->IsManualHeadphoneControl());

        // SO1R: everything back to the primary radio and stored, then the commands are inert.
        mkSeen = mk2r.lines().size(), otSeen = otrsp.lines().size();
        frame->OnCommand(ID_SO2R_TECHNIQUE_SO1R);
        EXPECT_EQ(SO2R_getTechnique(), SO2R_TECHNIQUE_SO1R);
        EXPECT_FALSE(frame->IsHeadphoneToggle() || frame->IsHeadphoneSplit() || frame->IsHeadphoneLatch());
        for (const char* key : {"HeadphoneToggle", "HeadphoneSplit", "HeadphoneLatch"})
            EXPECT_EQ(ini(key), 0) << key;
        EXPECT_TRUE(QTest::qWaitFor([&] { return mk2r.received("FR1", mkSeen) && otrsp.received("RX1", otSeen); }, 3000));
        frame->OnCommand(ID_SO2R_HEADPHONE_SPLIT);
        EXPECT_FALSE(frame->IsHeadphoneSplit());
        emit operating->aboutToShow();
        EXPECT_FALSE(frame->MenuCommand(ID_SO2R_HEADPHONE_SPLIT)->isEnabled());
        EXPECT_TRUE(frame->MenuCommand(ID_SO2R_TECHNIQUE_SO1R)->isChecked());
    }
    unsetenv("XDG_RUNTIME_DIR");
}

// With an EZMaster the latch is offered; latch and split go out as the EZMaster's frames.
TEST(So2rDevicesFrame, HeadphoneLatchAndSplitOnTheEzmaster)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    Fake ez(dir, "ezmaster");
    ASSERT_TRUE(ez.startEzmaster(dir.file("ezmaster.log")));
    const std::string root = dir.path() + "root/";
    qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                      qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
    qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                      "[Operating]\r\nTechnique=1\r\n[Interfaces]\r\nCOM7=12 9600 3 0 0 0 0 0 0 0 0 0 \"-empty-\" 7000"
                      "\r\n[SerialDevices]\r\nCOM7=" +
                          ez.pty.a + "\r\n");
    platform::takePostedMessages();
    const std::string log = dir.file("cqww.qx4");
    tagLOG_HEADER header{};
    LOG_initHeader(&header);
    std::strcpy(header.szMyCall, "F5XYZ");
    header.nContestId = 200;
    LOG_saveHeader(&header, log.c_str());
    auto frame = qxtest::startQx(root);
    ASSERT_TRUE(frame);
    frame->SetLastLog(log);
    platform::postMessage(QXM_START_LOG);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->IsLogOpen() && EZMASTER_isOpen(); }, 10000));
    QAction* latch = frame->MenuCommand(ID_SO2R_HEADPHONE_LATCH);
    ASSERT_TRUE(latch);
    for (QAction* top : frame->menuBar()->actions())
        if (top->menu() && top->menu()->objectName() == QLatin1String("menuOperating"))
            emit top->menu()->aboutToShow();
    EXPECT_TRUE(latch->isEnabled());
    const auto ctl = [](const char* content) { return std::string("FF F8 FF F8 ") + content + " F8 FF F8 FF"; };
    size_t seen = ez.lines().size();
    frame->RouteKey(KEY_VIRTUAL + 'L', 6);
    EXPECT_TRUE(frame->IsHeadphoneLatch());
    EXPECT_EQ(APP_readSettingInt("So2r", "HeadphoneLatch", -1), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ez.received(ctl("35 01"), seen) && ez.received(ctl("33 00"), seen); },
                                3000));
    seen = ez.lines().size();
    frame->RouteKey(KEY_VIRTUAL + 'S', 6);
    EXPECT_TRUE(frame->IsHeadphoneSplit());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ez.received(ctl("33 01"), seen); }, 3000));
    EXPECT_EQ(EZMASTER_getAudioState(), EZMASTER_AUDIO_STEREO_ON);
    // Back to the primary radio: latch and stereo off on the device.
    seen = ez.lines().size();
    frame->OnCommand(ID_SO2R_LISTEN_PRIMARY);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ez.received(ctl("35 00"), seen) && ez.received(ctl("33 00"), seen); },
                                3000));
    EXPECT_FALSE(frame->IsHeadphoneLatch() || frame->IsHeadphoneSplit());

    // The scenarios exist for CW, SSB and RTTY only: FM gets the error box and nothing else.
    frame->OnCommand(ID_SO2R_TECHNIQUE_ADVANCED);
    const int mode = LOG_getCurrentModeId();
    LOG_setCurrentModeId(QX_MODE_FM);
    boxes.boxes.clear();
    frame->OnCommand(ID_SO2R_EDIT_SCENARIOS);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Mode FM is not yet available in the scenarios!");
    LOG_setCurrentModeId(mode);
}
