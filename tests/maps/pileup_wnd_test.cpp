// The partner list in the real program on the loopback LAN: a far station (a raw carrier
// on the same port, as another logger has it) adds, sets and announces callsigns that the
// Partner window shows; Alt+Enter, logging a QSO, picking an entry and the window's Delete
// go out as PILEUP: messages; the window's rows and the properties dialog follow the
// realtime settings.
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_store.h"
#include "log/file/log_accessors.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "maps/pileup.h"
#include "maps/ui/pileup_wnd.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "station/entry_state.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

using qxtest::settle;

using qxtest::waitFor;

struct PartnerProgram : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::unique_ptr<CEtherNetwork> far;
    std::string root;
    std::vector<std::string> heard; // PILEUP: texts the far station received

    void start(const std::string& extraIni = "", const std::string& colours = "")
    {
        root = dir.path() + "root/";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        const int port = qxtest::freeUdpPort();
        ASSERT_NE(port, 0);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                          "[DataFiles]\nCtyFile=0\n[Interfaces]\nETHERNET=1 127.255.255.255 " + std::to_string(port) + "\n" + extraIni +
                              (colours.empty() ? "" : "[Color]\nPartner=" + colours + "\n"));
        const std::string log = dir.file("cqww.qx4");
        qxtest::writeFile(log, lifecycle::cqwwLog({}));
        far = std::make_unique<CEtherNetwork>();
        ASSERT_EQ(far->Open("127.255.255.255", port), 1);
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        ASSERT_TRUE(waitFor([&] { return frame->IsLogOpen(); }, 5000))
            << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
        frame->findChild<QAction*>("cmd32923")->trigger();
        settle(50);
        ASSERT_TRUE(window() && window()->isVisible());
    }
    void TearDown() override
    {
        frame.reset();
        far.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    CPileUpWnd* window() { return static_cast<CPileUpWnd*>(frame->GetChildWindow(QX_WND_PARTNER)); }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    std::string band() { return std::to_string(LOG_getEntryBandId()); }
    std::string mode() { return std::to_string(LOG_getEntryModeId()); }
    // A message from the far station "FAR".
    void send(const std::string& text)
    {
        std::string sealed = text;
        PROTOCOL_seal(sealed);
        ASSERT_EQ(far->SendFrame(sealed.c_str(), sealed.size() + 1), 1);
    }
    // Takes what the far station heard; true once a PILEUP: text starting so arrived.
    bool hears(const std::string& start, int ms = 3000)
    {
        return waitFor([&] {
            char buffer[NETWORK_POLL_BUFFER], text[LAN_MAX_FRAME + 1];
            while (size_t n = far->ReceiveFrame(buffer, sizeof buffer)) {
                const std::string t(text, PROTOCOL_unseal(std::string(buffer, n).c_str(), text));
                if (t.rfind("PILEUP:", 0) == 0)
                    heard.push_back(t);
            }
            for (const std::string& t : heard)
                if (t.rfind(start, 0) == 0)
                    return true;
            return false;
        }, ms);
    }
    std::vector<std::string> rows()
    {
        window()->repaint();
        return window()->DrawnRows();
    }
    QPoint rowPoint(int row) { return window()->ClientRect().topLeft() + QPoint(40, row * window()->LineHeight() + 2); }
};

} // namespace

TEST_F(PartnerProgram, CallsComeAndGoOnBothStations)
{
    start();
    ASSERT_EQ(rows().size(), 9u);
    EXPECT_EQ(rows()[0], "1:");

    // The far station's call on this band and mode is listed; one for another band is not.
    send("PILEUP: \"FAR\" \"\" \"ADD\" " + band() + " " + mode() + " 255 \"DL?ABC\"");
    send("PILEUP: \"FAR\" \"\" \"ADD\" " + std::to_string(LOG_getEntryBandId() == 1 ? 2 : 1) + " " + mode() + " 255 \"JA1XX\"");
    ASSERT_TRUE(waitFor([&] { return rows()[0] == "1:DL?ABC"; })) << rows()[0];
    settle(200);
    EXPECT_EQ(rows()[1], "2:");
    EXPECT_EQ(PILEUP_getEntry(0).colour, 255u);

    // Alt+Enter puts the typed call in the next slot and tells the far station.
    QTest::keyClicks(entry(), QStringLiteral("K1ZZ"));
    QTest::keyClick(entry(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(rows()[1], "2:K1ZZ");
    EXPECT_TRUE(hears("PILEUP: \"STN1\" \"\" \"ADD\" " + band() + " " + mode() + " 0 \"K1ZZ\""));

    // Logging DL1ABC clears DL?ABC; a REMOVE from the far station clears K1ZZ.
    QTest::keyClicks(entry(), QStringLiteral("DL1ABC"));
    QTest::keyClick(entry(), Qt::Key_Space);
    QTest::keyClicks(entry(), QStringLiteral("14"));
    QTest::keyClick(entry(), Qt::Key_Return);
    settle(50);
    ASSERT_EQ(LOG_getQsoCount(), 1);
    EXPECT_EQ(rows()[0], "1:");
    send("PILEUP: \"FAR\" \"\" \"REMOVE\" " + band() + " " + mode() + " \"K1ZZ\"");
    EXPECT_TRUE(waitFor([&] { return rows()[1] == "2:"; }));

    // A double click picks an entry into the entry line and sends its REMOVE; Ctrl+double
    // click deletes one; Delete all sends INIT.
    send("PILEUP: \"FAR\" \"\" \"SETAT\" " + band() + " " + mode() + " 4 0 \"OK1RR\"");
    send("PILEUP: \"FAR\" \"\" \"SETAT\" " + band() + " " + mode() + " 42 0 \"BAD\""); // no such slot
    ASSERT_TRUE(waitFor([&] { return rows()[4] == "5:OK1RR"; }));
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, rowPoint(4));
    settle(50);
    EXPECT_STREQ(LOG_getKeyboardEntryQso()->szLoggedCall, "OK1RR");
    EXPECT_EQ(rows()[4], "5:");
    EXPECT_TRUE(hears("PILEUP: \"STN1\" \"\" \"REMOVE\" " + band() + " " + mode() + " \"OK1RR\""));
    PILEUP_add("G4AAA");
    EXPECT_EQ(rows()[0], "1:G4AAA");
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::ControlModifier, rowPoint(0));
    EXPECT_EQ(rows()[0], "1:");
    window()->OnCommand(CPileUpWnd::CMD_DELETE_ALL);
    EXPECT_TRUE(hears("PILEUP: \"STN1\" \"\" \"INIT\" " + band() + " " + mode()));
    EXPECT_TRUE(boxes.boxes.empty()) << (boxes.boxes.empty() ? "" : boxes.boxes.front().text);
}

TEST_F(PartnerProgram, RealtimeSlotsShowWhatTheOtherStationsWork)
{
    start("[PileUp]\nRealTime=1\nRealTimeSlots=3\n", "B1EAFD 000000 0000FF C8C8C8");
    // The list saved with four colours has the Mark colour added in third place.
    EXPECT_EQ(qxtest::readFile(root + "cfg/qx.ini").find("Partner=B1EAFD 000000 FF0000 0000FF C8C8C8") != std::string::npos,
              true);
    std::vector<std::string> r = rows();
    ASSERT_EQ(r.size(), 13u); // three support slots, the separator, nine stack slots
    EXPECT_EQ(r[3], "STACK");
    EXPECT_EQ(window()->ClientRect().height(), 13 * window()->LineHeight());

    // The call being typed here goes out to the support stations.
    QTest::keyClicks(entry(), QStringLiteral("VK2"));
    EXPECT_TRUE(hears("PILEUP: \"STN1\" \"\" \"RTRUN\" " + band() + " " + mode() + " 0 \"VK2\""));

    // A support station's call lands in its slot; Alt+Space takes it into the entry line.
    QTest::keyClick(entry(), Qt::Key_Escape);
    send("PILEUP: \"FAR\" \"\" \"RTSUPPORT\" " + band() + " " + mode() + " 0 16711680 \"ZL1AA\"");
    send("PILEUP: \"FAR\" \"\" \"RTSUPPORT\" " + band() + " " + mode() + " 7 16711680 \"ZL9ZZ\""); // no such slot
    ASSERT_TRUE(waitFor([&] { return rows()[0] == "ZL1AA"; }));
    QTest::keyClick(entry(), Qt::Key_Space, Qt::AltModifier);
    settle(50);
    EXPECT_STREQ(LOG_getKeyboardEntryQso()->szLoggedCall, "ZL1AA");
    EXPECT_EQ(rows()[0], "");

    // The properties dialog: realtime off writes its setting and the window shrinks to nine rows.
    CPileUpPropertiesDlg dialog(window());
    EXPECT_TRUE(dialog.RealTime()->isChecked());
    EXPECT_EQ(dialog.RunnerSlots()->currentIndex(), 2);
    dialog.RealTime()->click();
    EXPECT_FALSE(dialog.RunnerSlots()->isEnabled());
    dialog.NoFiltering()->setChecked(true);
    dialog.Apply();
    window()->FitToContent(0, 0);
    EXPECT_EQ(rows().size(), 9u);
    const std::string ini = qxtest::readFile(root + "cfg/qx.ini");
    EXPECT_NE(ini.find("RealTime=0"), std::string::npos);
    EXPECT_NE(ini.find("NoFiltering=1"), std::string::npos);
}
