// The Multi-Keyer on the real main window: COM2 of kind "W5XD Multi-Keyer" carries radio
// 1's CAT line on a pseudo-terminal, a simulated keyer answers on its modem lines, and the
// message keys of a CQ WW CW log reach it through the Morse engine.
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "keying/cw/morse_engine.h"
#include "keying/multikeyer/multikeyer.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "multikeyer_sim.h"
#include "network/network_transport.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "test_support.h"
#include "ui_start.h"
#include "../ports/serial_peers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

using namespace qxtest;

namespace {

struct MultiKeyerFrame : ::testing::Test {
    TempDir dir;
    MessageBoxRecorder boxes;
    SimMultiKeyer keyer;
    PtyPair pty{dir};
    std::unique_ptr<qxui::CQxFrame> frame;
    CSerialLineDriver* previous = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        previous = SERIAL_setLineDriver(&keyer);
        const std::string root = dir.path() + "root/";
        writeFile(dataFolder(root, "countryFiles/") + "cty.dat", readFile("/usr/share/hamradio-files/cty.dat"));
        writeFile(dataFolder(root, "cfg/") + "qx.ini",
                  "[Interfaces]\nCOM2=6 9600 3 0 0 0 0 4 4 0 0 0 \"-empty-\" 7000\nRADIO1=9999\nRADIO2=0\n"
                  "PTTOnDelay=0\n[SerialDevices]\nCOM2=" + pty.a + "\n");
        const std::string log = dir.file("cqww.qx4");
        tagLOG_HEADER header{};
        LOG_initHeader(&header);
        std::strcpy(header.szMyCall, "F5XYZ");
        header.nContestId = 200;
        header.nModeCategoryId = 0;
        header.nCwSpeed = 24;
        LOG_saveHeader(&header, log.c_str());
        frame = startQx(root);
        ASSERT_TRUE(frame);
        frame->SetLastLog(log);
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
        ASSERT_TRUE(frame->IsLogOpen());
    }
    void TearDown() override
    {
        frame.reset();
        NETWORK_closePorts(0);
        SERIAL_setLineDriver(previous);
        unsetenv("XDG_RUNTIME_DIR");
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
};

} // namespace

TEST_F(MultiKeyerFrame, OpeningTheLogStartsTheKeyerAndF1KeysTheCqMessageOnIt)
{
    ASSERT_EQ(MULTIKEYER_isActive(), 1);
    ASSERT_TRUE(keyer.waitBytes("E0 E2 E4 E0 CA " + SimMultiKeyer::hexOf(MULTIKEYER_encodeSpeed(24))));
    keyer.take();

    QTest::keyClick(entry(), Qt::Key_F1);
    ASSERT_TRUE(qxtest::waitFor([&] { return SimMultiKeyer::textOf(keyer.events()).find("F5XYZ") != std::string::npos; }));
    ASSERT_TRUE(qxtest::waitFor([&] { return SimMultiKeyer::bytesOf(keyer.events()).find("C9") != std::string::npos; }));
    // The keyer falls quiet once the message is over (PTT off, speed and mode sent again).
    // Quiet alone is not the end: on a busy machine the send thread can stall mid-message.
    size_t seen = 0;
    QElapsedTimer still;
    still.start();
    ASSERT_TRUE(qxtest::waitFor([&] {
        const std::vector<int> now = keyer.events();
        if (now.size() != seen) {
            seen = now.size();
            still.restart();
        }
        const std::string bytes = SimMultiKeyer::bytesOf(now);
        return still.elapsed() > 400 && bytes.size() >= 5 && bytes.compare(bytes.size() - 5, 5, "E7 C6") == 0;
    })) << SimMultiKeyer::bytesOf(keyer.events());
    const std::vector<int> events = keyer.take();
    EXPECT_EQ(SimMultiKeyer::bytesOf(events).substr(SimMultiKeyer::bytesOf(events).size() - 5), "E7 C6");
    EXPECT_EQ(SimMultiKeyer::bytesOf(events).rfind("C8 C5 CF", 0), 0u) << SimMultiKeyer::bytesOf(events);

    // The SO2R receive actions of a message switch the keyer's headphones: both radios
    // (split in the mode byte), the other radio (split off, toggle on), the primary radio.
    for (int action : {2, 3, 1})
        platform::postMessage(QXM_SO2R_ACTION, uintptr_t(action), 0);
    const std::string headphones = "EF C6 E7 C6 E8 CE E0 CE";
    EXPECT_TRUE(qxtest::waitFor([&] { return SimMultiKeyer::bytesOf(keyer.events()) == headphones; }));
    EXPECT_EQ(keyer.takeBytes(), headphones);

    // Closing the log stops the ports and with them the keyer's send thread.
    frame->CloseLog();
    EXPECT_EQ(MULTIKEYER_isActive(), 0);
}
