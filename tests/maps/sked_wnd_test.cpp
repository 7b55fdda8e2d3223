// The skeds in the real program on the loopback LAN, a far station (a raw carrier on the
// same port, as another logger has it) on the other side: Alt+E takes a sked on the
// entry's QSO through the dialog's checks and sends it; the lock refuses while the far
// station holds it and the unlock command clears it; the far station's skeds are listed,
// turn due on the clock and remind once, are closed by a logged QSO; the window sorts,
// hides, scrolls, modifies and deletes under the lock, grabs on double click; the list
// comes back when the log is opened again.
#include "app/ui/main_frame.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "log/entry/text_commands.h"
#include "log/file/log_accessors.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "maps/sked_list.h"
#include "maps/ui/sked_dlg.h"
#include "maps/ui/sked_wnd.h"
#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "rules/contest_ids.h"
#include "station/entry_state.h"
#include "station/status_list_state.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr auto kFrequencyWanted = "The frequency in kHz, on a band of the contest: 14025.5 for example";
constexpr int64_t kNow = 1797076800 + 6 * 3600; // 2026-12-12 18:00:00 UTC

using qxtest::settle;

using qxtest::waitFor;

struct SkedProgram : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::unique_ptr<CEtherNetwork> far;
    std::string root, log;
    std::vector<std::string> heard; // texts this station sent that the far station received
    int64_t now = kNow;
    std::string header = lifecycle::cqwwHeader();

    void SetUp() override
    {
        root = dir.path() + "root/";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        const int port = qxtest::freeUdpPort();
        ASSERT_NE(port, 0);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                          "[DataFiles]\nCtyFile=0\n[Interfaces]\nETHERNET=1 127.255.255.255 " + std::to_string(port) + "\n");
        log = dir.file("cqww.qx4");
        qxtest::writeFile(log, lifecycle::cqwwLog({}, header));
        far = std::make_unique<CEtherNetwork>();
        ASSERT_EQ(far->Open("127.255.255.255", port), 1);
        SKED_setUtcClock([this] { return now; });
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        ASSERT_TRUE(waitFor([&] { return frame->IsLogOpen(); }, 5000))
            << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
        frame->findChild<QAction*>("cmd32940")->trigger();
        settle(50);
        ASSERT_TRUE(window() && window()->isVisible());
    }
    void TearDown() override
    {
        SKEDUI_setDialogRunner(nullptr);
        frame.reset();
        far.reset();
        SKED_setUtcClock(nullptr);
        unsetenv("XDG_RUNTIME_DIR");
    }
    CSkedWnd* window() { return static_cast<CSkedWnd*>(frame->GetChildWindow(QX_WND_SKED)); }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    void send(const std::string& text)
    {
        std::string sealed = text;
        PROTOCOL_seal(sealed);
        ASSERT_EQ(far->SendFrame(sealed.c_str(), sealed.size() + 1), 1);
    }
    bool hears(const std::string& start, int ms = 3000)
    {
        return waitFor([&] {
            char buffer[NETWORK_POLL_BUFFER], text[LAN_MAX_FRAME + 1];
            while (size_t n = far->ReceiveFrame(buffer, sizeof buffer)) {
                const std::string t(text, PROTOCOL_unseal(std::string(buffer, n).c_str(), text));
                if (t.find("SKED: \"STN1\"") != std::string::npos)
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
        std::vector<std::string> out;
        for (const auto& r : window()->DrawnRows())
            out.push_back(r.text);
        return out;
    }
    QPoint rowPoint(int row) { return window()->ClientRect().topLeft() + QPoint(40, row * window()->LineHeight() + 2); }
};

} // namespace

TEST_F(SkedProgram, TakeASkedChecksTheFieldsAndReachesTheOtherStation)
{
    // Alt+E on the entry's QSO: the callsign, the guessed exchange and the current time.
    QTest::keyClicks(entry(), QStringLiteral("DL1ABC"));
    QTest::keyClick(entry(), Qt::Key_Space);
    settle(50);
    int runs = 0;
    SKEDUI_setDialogRunner([&](CSkedDlg& d) {
        ++runs;
        d.show();
        EXPECT_EQ(d.windowTitle().toStdString().rfind("Take a sked", 0), 0u);
        EXPECT_EQ(d.CallsignEdit()->text(), QStringLiteral("DL1ABC"));
        EXPECT_EQ(d.TimeEdit()->text(), QStringLiteral("1800"));
        EXPECT_EQ(d.CommentsEdit()->text(), QStringLiteral("[14]"));
        EXPECT_FALSE(d.ModeCombo()->isEnabled()); // a CW-only contest
        EXPECT_TRUE(d.Plus24()->isEnabled());     // CQ WW lasts two days
        EXPECT_TRUE(d.FrequenciesGroup()->isHidden());
        // Each faulty field keeps the dialog open with the focus on it.
        const struct {
            const char *call, *frequency, *time;
            QLineEdit* faulty;
        } refused[] = {{"K", "14025", "1700", d.CallsignEdit()},
                       {"DL1ABC", "7", "1700", d.FrequencyEdit()},
                       {"DL1ABC", "1200", "1700", d.FrequencyEdit()}, // 120 kHz: no contest band
                       {"DL1ABC", "14025", "2460", d.TimeEdit()},
                       {"DL1ABC", "14025", "17", d.TimeEdit()}};
        for (const auto& r : refused) {
            QToolTip::hideText();
            d.CallsignEdit()->setText(QString::fromLatin1(r.call));
            d.FrequencyEdit()->setText(QString::fromLatin1(r.frequency));
            d.TimeEdit()->setText(QString::fromLatin1(r.time));
            d.accept();
            EXPECT_TRUE(d.isVisible()) << r.call << " " << r.frequency << " " << r.time;
            EXPECT_EQ(d.focusWidget(), r.faulty) << r.call << " " << r.frequency << " " << r.time;
            // A refused frequency says what the field takes.
            if (r.faulty == d.FrequencyEdit()) {
                EXPECT_TRUE(QToolTip::isVisible() && QToolTip::text() == QString::fromLatin1(kFrequencyWanted))
                    << r.frequency;
            }
        }
        // The kHz typed with a point, and a point typed as a comma, are taken as typed; the
        // point typed a second time is no number and stays out.
        for (const char* typed : {"14025.5", "14025,5", "14025..5"}) {
            d.FrequencyEdit()->clear();
            QTest::keyClicks(d.FrequencyEdit(), QString::fromLatin1(typed));
            EXPECT_EQ(d.FrequencyEdit()->text(), QStringLiteral("14025.5")) << typed;
        }
        EXPECT_EQ(SKED_getLockedSked(), 1);
        d.CallsignEdit()->setText(QStringLiteral("DL1ABC"));
        d.FrequencyEdit()->setText(QStringLiteral("14025.5"));
        d.TimeEdit()->setText(QStringLiteral("1700")); // earlier than now: tomorrow
        d.accept();
        return d.result();
    });
    QTest::keyClick(entry(), Qt::Key_E, Qt::AltModifier);
    settle(50);
    ASSERT_EQ(runs, 1);
    EXPECT_EQ(SKED_getLockedSked(), 0);
    ASSERT_EQ(SKED_getCount(), 1);
    const tagSKED s = *SKED_getAt(0);
    EXPECT_EQ(s.time, kNow + 23 * 3600);
    EXPECT_EQ(s.frequency, 140255u);
    EXPECT_STREQ(s.note, "[14]");
    EXPECT_TRUE(hears("LOCKSKED: \"STN1\" \"\" \"STN1\""));
    EXPECT_TRUE(hears("ADDSKED: \"STN1\" \"\" " + std::to_string(kNow + 23 * 3600) + " 140255 5 0 \"DL1ABC\" \"[14]\""));
    EXPECT_TRUE(hears("UNLOCKSKED: \"STN1\" \"\" \"STN1\""));
    EXPECT_EQ(qxtest::readFile(dir.file("cqww.skd")),
              "#\r\n# Sked file generated by Quoxtera - DO NOT EDIT -\r\n#\r\n# VERSION 100\r\n#\r\n"
              "0 2026/12/13 17:00     140255   CW DL1ABC         \"[14]\"\r\n");
    EXPECT_EQ(rows(), (std::vector<std::string>{" 17:00  14025.5   CW DL1ABC         [14]"}));

    // "+ 24 h" places it one day later again; with an empty entry the last QSO's call is taken.
    SKEDUI_setDialogRunner([&](CSkedDlg& d) {
        d.show();
        d.CallsignEdit()->setText(QStringLiteral("G4AAA"));
        d.FrequencyEdit()->setText(QStringLiteral("7025"));
        d.TimeEdit()->setText(QStringLiteral("1830"));
        d.Plus24()->setChecked(true);
        d.accept();
        return d.result();
    });
    frame->OnCommand(CSkedWnd::CMD_TAKE_SKED);
    ASSERT_EQ(SKED_getCount(), 2);
    EXPECT_EQ(SKED_getAt(1)->time, kNow + 1800 + 86400);
    EXPECT_EQ(rows()[1], "+18:30   7025.0   CW G4AAA          [14]");

    // While the far station holds the lock, Alt+E and Alt+D refuse on the status line.
    send("LOCKSKED: \"FAR\" \"\" \"FAR\"");
    ASSERT_TRUE(waitFor([] { return SKED_getLockedSked() == 1; }));
    runs = 0;
    SKEDUI_setDialogRunner([&](CSkedDlg&) { return ++runs, 2; });
    QTest::keyClick(entry(), Qt::Key_D, Qt::AltModifier);
    settle(50);
    frame->DrainPostedMessages();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(frame->StatusText(2), "* Skeds locked by FAR *");
    // The window refuses Modify and Delete meanwhile; the unlock command clears the lock.
    QMenu menu;
    window()->BuildMenu(menu, SKED_getAt(0));
    for (QAction* a : menu.actions()) {
        if (a->data().toInt() == CSkedWnd::CMD_MODIFY || a->data().toInt() == CSkedWnd::CMD_DELETE) {
            EXPECT_FALSE(a->isEnabled());
        }
    }
    LOG_processTextCommand("UNLOCKSKED", LOG_getKeyboardEntryQso(), nullptr);
    EXPECT_EQ(SKED_getLockedSked(), 0);
    // UNLOCKSKEDNET also tells the other stations.
    SKED_lock("FAR", 1);
    LOG_processTextCommand("UNLOCKSKEDNET", LOG_getKeyboardEntryQso(), nullptr);
    EXPECT_EQ(SKED_getLockedSked(), 0);
    heard.clear();
    EXPECT_TRUE(hears("UNLOCKSKED: \"STN1\" \"\" \"STN1\""));
    EXPECT_TRUE(boxes.boxes.empty()) << (boxes.boxes.empty() ? "" : boxes.boxes.front().text);
}

TEST_F(SkedProgram, FarSkedsTurnDueRemindOnceAndCloseWhenWorked)
{
    const std::string due = std::to_string(kNow + 600);
    send("ADDSKED: \"FAR\" \"\" " + due + " 140250 5 0 \"OK1RR\" \"jn79fx please\"");
    send("ADDSKED: \"FAR\" \"\" " + std::to_string(kNow + 3 * 86400) + " 35250 2 0 \"K1ZZ\" \"\"");
    send("ADDSKED: \"FAR\" \"\" " + std::to_string(kNow - 7200) + " 70250 3 0 \"JA1XX\" \"\"");
    ASSERT_TRUE(waitFor([&] { return rows().size() == 3; })) << rows().size();
    EXPECT_EQ(rows(), (std::vector<std::string>{" 16:00   7025.0   CW JA1XX          ",
                                                 " 18:10  14025.0   CW OK1RR          jn79fx please",
                                                 "+18:00   3525.0   CW K1ZZ           "}));
    EXPECT_EQ(window()->DrawnRows()[0].colour, 0xC0C0C0u);
    EXPECT_EQ(window()->DrawnRows()[1].colour, window()->Colors()[0]);

    // At 18:05:00 OK1RR turns due: its row turns yellow and the reminder shows, once.
    now = kNow + 300;
    frame->Ticks().Hooks().skedUpdateTimeStates();
    frame->DrainPostedMessages();
    EXPECT_EQ(frame->StatusText(2), "* SKED 14025.0 OK1RR 18:10z *");
    EXPECT_EQ(window()->DrawnRows().size(), 3u);
    rows();
    EXPECT_EQ(window()->DrawnRows()[1].colour, 0x60FFFFu);
    frame->SetStatusText(4, "", 0);
    frame->Ticks().Hooks().skedUpdateTimeStates();
    EXPECT_EQ(frame->StatusText(2), "");

    // Sorting by band (160 m first) with a separator, hiding past skeds; both settings kept.
    window()->OnCommand(CSkedWnd::CMD_SORT_BY_BAND);
    std::vector<std::string> r = rows();
    EXPECT_EQ(r[0].substr(21, 5), "K1ZZ ");
    EXPECT_EQ(r[1].substr(21, 5), "JA1XX");
    EXPECT_TRUE(window()->DrawnRows()[2].separator); // 20 m after 40 m
    window()->OnCommand(CSkedWnd::CMD_HIDE_PAST);
    EXPECT_EQ(rows().size(), 2u);
    const std::string ini = qxtest::readFile(root + "cfg/qx.ini");
    EXPECT_NE(ini.find("DisplayOrder=1"), std::string::npos);
    EXPECT_NE(ini.find("OldSkedsHidden=1"), std::string::npos);
    window()->OnCommand(CSkedWnd::CMD_SORT_BY_TIME);

    // A double click grabs the sked: the callsign into the entry, and in this contest
    // without locators the note stays as it is.
    window()->Scroll(120, Qt::ShiftModifier); // the reminder scrolled OK1RR to the top
    rows();
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, rowPoint(0));
    settle(50);
    EXPECT_STREQ(LOG_getKeyboardEntryQso()->szLoggedCall, "OK1RR");
    EXPECT_EQ(LOG_getKeyboardEntryQso()->dwFrequency, 140250u);

    // Logging OK1RR on 20 m CW closes the sked, and the file keeps it as done.
    QTest::keyClick(entry(), Qt::Key_Space);
    QTest::keyClicks(entry(), QStringLiteral("15"));
    QTest::keyClick(entry(), Qt::Key_Return);
    settle(50);
    ASSERT_EQ(LOG_getQsoCount(), 1);
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_NE(qxtest::readFile(dir.file("cqww.skd")).find("1 2026/12/12 18:10     140250   CW OK1RR"), std::string::npos);

    // Modify under the lock: a new time; Delete after the confirmation. Both go out.
    window()->repaint();
    tagSKED* k1zz = window()->SkedAt(40, 2);
    ASSERT_TRUE(k1zz);
    ASSERT_STREQ(k1zz->callsign, "K1ZZ");
    SKEDUI_setDialogRunner([&](CSkedDlg& d) {
        d.show();
        EXPECT_EQ(d.windowTitle().toStdString().rfind("Modify a sked", 0), 0u);
        EXPECT_EQ(d.FrequencyEdit()->text(), QStringLiteral("3525.0"));
        EXPECT_TRUE(d.Plus24()->isChecked());
        d.Plus24()->setChecked(false);
        d.TimeEdit()->setText(QStringLiteral("2000"));
        d.accept();
        return d.result();
    });
    QMenu menu;
    window()->BuildMenu(menu, k1zz);
    window()->OnCommand(CSkedWnd::CMD_MODIFY);
    EXPECT_TRUE(hears("UPDATESKED: \"STN1\" \"\" " + std::to_string(kNow + 3 * 86400) + " 35250 \"K1ZZ\" " +
                      std::to_string(kNow + 7200) + " 35250 2 0 \"K1ZZ\" \"\""));
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].substr(0, 6), " 20:00");
    boxes.answers.push_back(6); // Yes
    window()->BuildMenu(menu, window()->SkedAt(40, 2));
    window()->OnCommand(CSkedWnd::CMD_DELETE);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("Caution ! Sked deletion can't be revert", 0), 0u);
    EXPECT_TRUE(hears("DELETESKED: \"STN1\" \"\" " + std::to_string(kNow + 7200) + " 35250 \"K1ZZ\""));
    EXPECT_TRUE(rows().empty());

    // The log opened again restores the list, done skeds included.
    ASSERT_TRUE(frame->CloseLog());
    EXPECT_EQ(SKED_getCount(), 0);
    ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
    ASSERT_EQ(SKED_getCount(), 3);
    int done = 0;
    for (int i = 0; i < 3; ++i)
        done += SKED_getAt(i)->done;
    EXPECT_EQ(done, 2);
}

TEST_F(SkedProgram, TheWindowScrollsAndShowsTheDueSkedOnTop)
{
    for (int i = 0; i < 120; ++i)
        SKED_add([&] {
            tagSKED s {};
            s.time = kNow + 3600 + i * 60;
            s.frequency = 140100 + uint32_t(i);
            s.band = TOOLS_getBandFromFrequency(s.frequency);
            std::snprintf(s.callsign, sizeof s.callsign, "K%dA", i);
            return s;
        }(), 1, 1);
    window()->update();
    rows();
    EXPECT_EQ(window()->ScrollTop(), 0);
    window()->Scroll(-120, Qt::NoModifier);
    EXPECT_EQ(window()->ScrollPosition(Qt::Vertical), QApplication::wheelScrollLines() * window()->LineHeight());
    window()->Scroll(120, Qt::ShiftModifier);
    EXPECT_EQ(window()->ScrollPosition(Qt::Vertical), 0);
    // The clock passes K30A's time, the earlier skeds are past: the reminder brings it to
    // the top row.
    now = kNow + 3600 + 30 * 60 + 540;
    SKED_updateTimeStates();
    rows();
    ASSERT_TRUE(window()->SkedAt(40, 2));
    EXPECT_STREQ(window()->SkedAt(40, 2)->callsign, "K30A");
    EXPECT_EQ(window()->ScrollPosition(Qt::Vertical), 30 * window()->LineHeight());
    EXPECT_EQ(frame->StatusText(2), "* SKED 14013.0 K30A 19:30z *");
}

TEST_F(SkedProgram, PassAStationTakesAFrequencyTheOtherStationReports)
{
    send("STATUS: \"FAR\" \"\" 0 5 0 0 140250 0 0 1 140300 \"OP\"");
    send("STATUS: \"S40\" \"\" 0 3 0 0 70250 0 0 1 0 \"\"");
    ASSERT_TRUE(waitFor([] { return STATUS_findStation("FAR") && STATUS_findStation("S40"); }));
    QTest::keyClicks(entry(), QStringLiteral("DL1ABC"));
    now = kNow + 25; // the sked starts at the current minute
    int runs = 0;
    SKEDUI_setDialogRunner([&](CSkedDlg& d) {
        ++runs;
        d.show();
        EXPECT_EQ(d.windowTitle().toStdString().rfind("Pass a station", 0), 0u);
        EXPECT_FALSE(d.TimeEdit()->isEnabled());
        EXPECT_FALSE(d.Plus24()->isEnabled());
        EXPECT_TRUE(d.FrequenciesGroup()->isVisible());
        EXPECT_EQ(d.BandFilterCombo()->itemText(0), QStringLiteral("All"));
        EXPECT_GE(d.StationCombo()->findText(QStringLiteral("S40")), 0);
        // Only the 20 m stations under the 20 m filter.
        d.BandFilterCombo()->setCurrentIndex(d.BandFilterCombo()->findText(QStringLiteral("20")));
        EXPECT_LT(d.StationCombo()->findText(QStringLiteral("S40")), 0);
        d.StationCombo()->setCurrentIndex(d.StationCombo()->findText(QStringLiteral("FAR")));
        EXPECT_EQ(d.FrequencyButton(0)->text(), QStringLiteral("QSY freq. = 14030.0"));
        EXPECT_EQ(d.FrequencyButton(1)->text(), QStringLiteral("Radio 1 = 14025.0"));
        EXPECT_EQ(d.FrequencyButton(2)->text(), QStringLiteral("-----"));
        EXPECT_FALSE(d.FrequencyButton(2)->isEnabled());
        d.FrequencyButton(0)->click();
        EXPECT_EQ(d.FrequencyEdit()->text(), QStringLiteral("14030.0"));
        d.accept();
        return d.result();
    });
    QTest::keyClick(entry(), Qt::Key_D, Qt::AltModifier);
    settle(50);
    ASSERT_EQ(runs, 1);
    ASSERT_EQ(SKED_getCount(), 1);
    EXPECT_EQ(SKED_getAt(0)->time, kNow);
    EXPECT_EQ(SKED_getAt(0)->frequency, 140300u);
    // Due at once: the reminder shows here, and the far station gets the sked.
    EXPECT_EQ(frame->StatusText(2), "* SKED 14030.0 DL1ABC 18:00z *");
    EXPECT_TRUE(hears("ADDSKED: \"STN1\" \"\" " + std::to_string(kNow) + " 140300 5 0 \"DL1ABC\""));
}

namespace {
// The IARU VHF contest: locators are exchanged.
struct SkedLocatorProgram : SkedProgram {
    SkedLocatorProgram()
    {
        lifecycle::putValue<int32_t>(header, 388, QX_CONTEST_IARU_VHF);
    }
};
} // namespace

TEST_F(SkedLocatorProgram, ADoubleClickPassesTheNotesLocator)
{
    send("ADDSKED: \"FAR\" \"\" " + std::to_string(kNow + 3600) + " 1443000 12 0 \"OK1KIR\" \"big gun jn79fx<\"");
    send("ADDSKED: \"FAR\" \"\" " + std::to_string(kNow + 7200) + " 1443100 12 0 \"OK2A\" \"in jn89, 6 el\"");
    ASSERT_TRUE(waitFor([&] { return rows().size() == 2; }));
    // The wider frequency column of the locator contests.
    EXPECT_EQ(rows()[0], " 19:00     144300.0   CW OK1KIR         big gun jn79fx<");
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, rowPoint(0));
    settle(50);
    EXPECT_STREQ(LOG_getKeyboardEntryQso()->szLoggedCall, "OK1KIR");
    EXPECT_STREQ(LOG_getKeyboardEntryQso()->szRcvd2, "JN79FX");
    EXPECT_STREQ(SKED_getAt(0)->note, "BIG GUN JN79FX<");
    QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, rowPoint(1));
    settle(50);
    EXPECT_STREQ(LOG_getKeyboardEntryQso()->szLoggedCall, "OK2A");
    EXPECT_STREQ(LOG_getKeyboardEntryQso()->szRcvd2, "JN89");

    // Taking a sked here starts its note with the locator and the bearing, "???" while the
    // entry has none yet.
    QString note;
    SKEDUI_setDialogRunner([&](CSkedDlg& d) {
        d.show();
        note = d.CommentsEdit()->text();
        return 2;
    });
    QTest::keyClick(entry(), Qt::Key_E, Qt::AltModifier);
    settle(50);
    EXPECT_EQ(note.toStdString(), "[JN89 - ???]");
}
