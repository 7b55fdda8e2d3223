// A model 6000 radio in the real main window: the port start connects radio 1 to the
// rigctld its settings name, the dummy rig's changes made with rigctl move the entry line
// (through the frequency offset of the entry line's band), a frequency typed in the entry
// line reaches the rig, and the server's dialog moves the link to another server.
#include "app/ui/main_frame.h"
#include "foundation/ui/generic_string_dlg.h"
#include "foundation/band_utils.h"
#include "log/file/log_accessors.h"
#include "radio/drivers/rigctld/omnirig_link.h"
#include "radio/drivers/rigctld/radio_omnirig.h"
#include "radio/radio_manager.h"
#include "radio/ui/rigctld_dlg.h"
#include "radio_frame_start.h"
#include "rigctld_peers.h"
#include "station/entry_state.h"
#include "ui_wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

TEST(RigctldInTheFrame, RigChangesMoveTheEntryLineAndATypedFrequencyTunesTheRig)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    qxtest::RigctldServer server(dir, qxtest::freeRigctldPort());
    ASSERT_TRUE(server.Start());
    server.Rigctl("V VFOA S 0 VFOA F 7025000 M CW 500");

    // 20 m runs through a transverter 1 kHz below the log's frequency.
    auto frame = qxtest::startWithRadio(dir, "/dev/null", 6000, 2,
                                        "[RADIO1]\nRigctldPort=" + std::to_string(server.port()) +
                                            "\n[FrequencyOffset]\nIsEnabled=1\nR0B5=10\n");
    ASSERT_TRUE(frame);
    ASSERT_TRUE(qxtest::waitFor([&] { return frame->IsLogOpen(); }))
        << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    ASSERT_NE(dynamic_cast<CRadioOmniRig*>(RADIO_getDriver(0)), nullptr);

    const int band40 = TOOLS_getBandFromFrequency(70250);
    const int band20 = TOOLS_getBandFromFrequency(140250);
    EXPECT_TRUE(qxtest::waitFor(
        [&] { return LOG_getEntryQso(0)->nBandID == band40 && LOG_getEntryQso(0)->nModeID == 0; }));

    server.Rigctl("F 14024000 M USB 2400");
    EXPECT_TRUE(qxtest::waitFor(
        [&] { return LOG_getEntryQso(0)->nBandID == band20 && LOG_getEntryQso(0)->nModeID == 1; }));
    server.Rigctl("F 14026000");
    EXPECT_TRUE(qxtest::waitFor([&] { return RADIO_getFrequency(0) == 140270u; })) << RADIO_getFrequency(0);

    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    QTest::keyClicks(entry, QStringLiteral("14010"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_TRUE(qxtest::waitFor([&] { return server.Rigctl("f") == "14009000"; })) << server.Rigctl("f");
    EXPECT_EQ(RADIO_getFrequency(0), 140100u);

    // The server's dialog: its state, then a server that is not there.
    const int nobody = qxtest::freeRigctldPort();
    bool seenConnected = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<CRigctldDlg*>(QApplication::activeModalWidget());
        if (!d)
            return;
        seenConnected = d->State()->text().contains(QStringLiteral("connected"));
        d->Port()->setValue(nobody);
        d->accept();
    });
    OMNIRIG_showDialog(1, 1);
    EXPECT_TRUE(seenConnected);
    EXPECT_TRUE(qxtest::waitFor([&] {
        return OMNIRIG_getStateText(1).find(std::to_string(nobody) + " not available") != std::string::npos;
    })) << OMNIRIG_getStateText(1);
    server.Rigctl("F 14030000");
    qxtest::settle(300);
    EXPECT_EQ(RADIO_getFrequency(0), 140100u);
    frame.reset();
    unsetenv("XDG_RUNTIME_DIR");
}

// A server that goes away leaves no frequency on show as if the radio still were there: the
// radio window greys its readout and marks it while the status line says the server is
// gone, and shows the frequency again once the server is back.
TEST(RigctldInTheFrame, TheRadioWindowMarksItsReadoutWhileTheServerIsGone)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    qxtest::RigctldServer server(dir, qxtest::freeRigctldPort());
    ASSERT_TRUE(server.Start());
    server.Rigctl("V VFOA S 0 VFOA F 7025000 M CW 500");
    auto frame = qxtest::startWithRadio(dir, "/dev/null", 6000, 2,
                                        "[RADIO1]\nRigctldPort=" + std::to_string(server.port()) + "\n");
    ASSERT_TRUE(frame);
    ASSERT_TRUE(qxtest::waitFor([&] { return frame->IsLogOpen(); }))
        << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    CRadioWnd* w = qxtest::showRadio1Window(*frame);
    ASSERT_NE(w, nullptr);
    qxtest::PaintCounter counter;
    w->installEventFilter(&counter);
    ASSERT_TRUE(qxtest::waitFor([&] { return RADIO_getFrequency(0) == 70250u; })) << RADIO_getFrequency(0);
    EXPECT_GT(qxtest::vfoADigitPixels(*w), 0);

    server.Stop();
    ASSERT_TRUE(qxtest::waitFor([&] {
        const std::string& status = frame->StatusText(2);
        return status.find("went away") != std::string::npos || status.find("not available") != std::string::npos;
    })) << frame->StatusText(2);
    const int paints = counter.paints;
    EXPECT_TRUE(qxtest::waitFor([&] { return counter.paints > paints; })) << "the window was not repainted";
    EXPECT_EQ(qxtest::vfoADigitPixels(*w), 0);

    // Back: the worker tries the server again every 3 s.
    ASSERT_TRUE(server.Start());
    EXPECT_TRUE(qxtest::waitFor([&] { return OMNIRIG_isConnected(1) != 0; }, 10000))
        << OMNIRIG_getStateText(1);
    EXPECT_TRUE(qxtest::waitFor([&] { return qxtest::vfoADigitPixels(*w) > 0; }));
    w->removeEventFilter(&counter);
    frame.reset();
    unsetenv("XDG_RUNTIME_DIR");
}

// Raw CAT on a model 6000 radio in the real main window: a script bound to a text command
// sends text and hex bytes with qxRadio, and both reach rigctld as "w" (send_cmd) lines, as
// does a CAT command typed in the Ctrl+X box as a text command's argument. A band typed in
// the entry line sends the band's mode and frequency; a typed frequency sends the frequency
// alone.
TEST(RigctldInTheFrame, RawCatOfAScriptAndATextCommandArriveAsSendCmd)
{
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::mutex lock;
    std::vector<std::string> orders;
    qxtest::FakeRigctld fake([&](const std::string& line) -> std::string {
        if (line == "+\\dump_caps")
            return "dump_caps:\nCan set Frequency:\tY\nCan get Mode:\tY\nCan set Mode:\tY\nMode list: CW USB LSB\n"
                   "RPRT 0\n";
        const char first = line.size() > 1 ? line[1] : 0;
        if (first == 'w' || first == 'F' || first == 'M') {
            std::lock_guard g(lock);
            orders.push_back(line.substr(1));
            return "done:\nRPRT 0\n";
        }
        return qxtest::dummyRigctldReply(line, "7025000", "CW");
    });
    auto taken = [&] {
        std::lock_guard g(lock);
        return std::exchange(orders, {});
    };
    auto count = [&] {
        std::lock_guard g(lock);
        return orders.size();
    };
    const std::string root = dir.path() + "root/";
    qxtest::writeFile(qxtest::dataFolder(root, "scripts/") + "rawcat.qxs",
                      "qxRadio:Send(\"FA00014010000;\")\nqxRadio:SendHex(\"fefe94e003fd\")\n");
    qxtest::writeFile(qxtest::dataFolder(root, "scripts/") + "cat.qxs", "qxRadio:Send(qxArgument)\n");
    auto frame = qxtest::startWithRadio(dir, "/dev/null", 6000, 0,
                                        "[RADIO1]\nRigctldPort=" + std::to_string(fake.port()) +
                                            "\n[ScriptKeys]\nKey0=0 0\nArgument0=\nScript0=rawcat\nTextCmd0=RAWCAT\n"
                                            "Key1=0 0\nArgument1=\nScript1=cat\nTextCmd1=CAT\n");
    ASSERT_TRUE(frame);
    ASSERT_TRUE(qxtest::waitFor([&] { return frame->IsLogOpen(); }))
        << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    ASSERT_TRUE(qxtest::waitFor([&] { return RADIO_getFrequency(0) == 70250u; })) << RADIO_getFrequency(0);
    qxtest::settle(300);
    taken();

    auto* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    QTest::keyClicks(entry, QStringLiteral("RAWCAT"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_TRUE(qxtest::waitFor([&] { return count() >= 2; }));
    EXPECT_EQ(taken(), (std::vector<std::string>{"w FA00014010000;", "w \\0xFE\\0xFE\\0x94\\0xE0\\0x03\\0xFD"}));

    QTest::keyClicks(entry, QStringLiteral("14010"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_TRUE(qxtest::waitFor([&] { return count() >= 1; }));
    qxtest::settle(300);
    EXPECT_EQ(taken(), std::vector<std::string>{"F 14010000"});

    // The same bytes typed as the argument of a text command in the Ctrl+X box: every
    // character of a CAT command reaches the rig, the box only raises the letters.
    bool typed = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<CGenericStringDlg*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QTest::keyClicks(box->Edit(), QStringLiteral("CAT/fa00014010000;"));
        typed = true;
        QTest::keyClick(box->Edit(), Qt::Key_Return);
    });
    QTest::keyClick(entry, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(typed);
    EXPECT_TRUE(qxtest::waitFor([&] { return count() >= 1; }));
    qxtest::settle(300);
    EXPECT_EQ(taken(), std::vector<std::string>{"w FA00014010000;"});

    QTest::keyClicks(entry, QStringLiteral("40"));
    QTest::keyClick(entry, Qt::Key_Return);
    EXPECT_TRUE(qxtest::waitFor([&] { return count() >= 2; }));
    const std::vector<std::string> recall = taken();
    ASSERT_EQ(recall.size(), 2u);
    EXPECT_EQ(recall[0], "M CW 0");
    EXPECT_EQ(recall[1].rfind("F 70", 0), 0u) << recall[1];
    frame.reset();
    unsetenv("XDG_RUNTIME_DIR");
}
