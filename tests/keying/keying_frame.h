// The keying UI tests' station: the real main window with a CQ WW CW log, the CW line of
// an "Other interface" port on a pseudo-terminal whose line switches a recorder takes, and
// what was keyed read back as Morse.
#pragma once
#include "app/ui/main_frame.h"
#include "keying/cw/morse_engine.h"
#include "keying_fixture.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "network/network_transport.h"
#include "platform/message_box.h"
#include "ports/ports_config.h"
#include "test_support.h"
#include "ui_start.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace qxtest {

struct KeyingFrame : ::testing::Test {
    TempDir dir;
    MessageBoxRecorder boxes;
    TimedLineRecorder lines;
    PtyPair pty{dir};
    std::string log;
    std::unique_ptr<qxui::CQxFrame> frame;
    CSerialLineDriver* previous = nullptr;
    int fd = -1;
    // Set by a test's fixture before SetUp: more settings lines, the log's CW speed.
    std::string extraIni;
    int wpm = 24;

    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        previous = SERIAL_setLineDriver(&lines);
        const std::string root = dir.path() + "root/";
        writeFile(dataFolder(root, "countryFiles/") + "cty.dat", readFile("/usr/share/hamradio-files/cty.dat"));
        writeFile(dataFolder(root, "cfg/") + "qx.ini",
                  "[Interfaces]\nCOM2=10 9600 3 0 0 0 0 2 1 0 0 0 \"-empty-\" 7000\nPTTOnDelay=0\n"
                  "[SerialDevices]\nCOM2=" + pty.a + "\n" + extraIni);
        log = dir.file("cqww.qx4");
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        header.nContestId = 200;
        header.nModeCategoryId = 0;
        header.nCwSpeed = wpm;
        LOG_saveHeader(&header, log.c_str());
        frame = startQx(root);
        ASSERT_TRUE(frame);
        frame->SetLastLog(log);
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
        ASSERT_TRUE(frame->IsLogOpen());
        ASSERT_NE(PORTS_getPortObject(1), nullptr);
        fd = PORTS_getPortObject(1)->GetHandle();
        ASSERT_EQ(MORSE_isRunning(), 1);
        lines.take();
    }
    void TearDown() override
    {
        frame.reset();
        NETWORK_closePorts(0);
        SERIAL_setLineDriver(previous);
        unsetenv("XDG_RUNTIME_DIR");
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    // The text keyed between the PTT going on and off, read at the log's speed.
    std::string sent(int ms = 8000)
    {
        qxtest::waitFor([&] { return lineEdges(lines.peek(), fd, false).size() >= 2; }, ms);
        return decodeMorse(lineEdges(lines.take(), fd, true), 1200 / wpm);
    }
};

} // namespace qxtest
