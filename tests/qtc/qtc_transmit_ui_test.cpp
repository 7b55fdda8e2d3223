// The QTC transmit window and the WAE messages editor in the started program: WAE logs (CW
// and RTTY) with QSOs and QTC files on disk, the window opened with Ctrl+L and driven by its
// keys, the texts it hands to the keyer, the relayed QSOs read back from the log file at
// their record offsets, the lines from the QTC file, and the QSO updates and "QTC:" lines
// caught by a second socket on the loopback LAN; the editor's grids, files and OK/Cancel.
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/cw/morse_engine.h"
#include "qtc/qtc_messages.h"
#include "qtc/qtc_store.h"
#include "qtc/ui/qtc_frame_commands.h"
#include "qtc/ui/qtc_small_dlgs.h"
#include "qtc/ui/qtc_transmit_dlg.h"
#include "qtc/ui/wae_messages_dlg.h"
#include "qtc_ui_fixture.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <cstring>

namespace {

using namespace qtctest;
using T = CQtcTransmitDlg;

constexpr uint32_t kGrey = 0xC8C8C8, kYellow = 0xA0FFFF, kGreen = 0xA0FFA0;

struct QtcTransmitWindow : QtcWindowTest {
    static T* modalWindow() { return qobject_cast<T*>(QApplication::activeModalWidget()); }
    // Ctrl+L on the entry line, then the body with the modal window; closed after it if the
    // body left it open.
    template <typename B>
    void withWindow(B body)
    {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            if (!waitFor([] { return modalWindow() != nullptr; }))
                return;
            T* w = modalWindow();
            settle(30);
            body(w);
            ran = true;
            if (modalWindow() == w)
                w->done(2);
        });
        QTest::keyClick(entry(), Qt::Key_L, Qt::ControlModifier);
        ASSERT_TRUE(ran) << "no QTC transmit window";
    }
    static void press(T* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(w, k, m);
        settle(20);
    }
    // F9, then a key in the count dialog.
    static void chooseCount(T* w, Qt::Key k)
    {
        qxtest::onModal<CQtcChooseTxCountDlg>([k](CQtcChooseTxCountDlg* d) { QTest::keyClick(d, k); });
        press(w, Qt::Key_F9);
    }
    // The QTC series field (+18) of logged QSO i in the log file.
    uint16_t seriesInLog(int i) const
    {
        const std::string bytes = qxtest::readFile(log);
        uint16_t series = 0;
        std::memcpy(&series, bytes.data() + kHeader + size_t(i) * kRecord + 18, 2);
        return series;
    }
    // A CW row as the keyer gets it: time, callsign, serial, each part abbreviated.
    static std::string cwRow(const char* time, const char* call, int serial)
    {
        std::string t = time, s = MORSE_formatSerial(serial);
        MORSE_applyCutNumbers(t);
        MORSE_applyCutNumbers(s);
        MORSE_spaceDigits(s);
        return t + " " + call + " " + s;
    }
};

// A DX station's CW log: eleven Europeans that can be relayed, then the correspondent.
const char* const kEuCalls[] = {"DL1AA", "F5AA", "G4XYZ", "OH2AA", "SP1AA", "OK1AA", "HA1AA", "I1AA", "EA1AA", "ON4AA", "PA1AA"};
std::vector<Qso> cwLog()
{
    std::vector<Qso> qsos;
    for (int i = 0; i < 11; ++i)
        qsos.push_back({kEuCalls[i], B20, 0, k20m, "5990" + std::to_string(10 + i), 1 + i});
    qsos.push_back({"DL2ZZ", B20, 0, k20m, "599050", 20});
    return qsos;
}

// Three lines already sent to DL2ZZ in series 1.
std::string oldLines()
{
    std::string qtc;
    const char* calls[] = {"W1AA", "W2AA", "W3AA"};
    for (int r = 0; r < 10; ++r) {
        tagQTC_LINE l = r < 3 ? qtcLine("2300", calls[r], "005", kStart - 600, k20m, 1, "1/3") : qtcLine("", "", "", 0, 0, 0);
        std::strcpy(l.szStationCall, "DL2ZZ");
        qtc += bytesOf(l);
    }
    return qtc;
}

} // namespace

TEST_F(QtcTransmitWindow, CtrlLShowsTheOldRowsAndTheCandidatesAndF9ChangesTheCount)
{
    start(0, cwLog(), oldLines(), "K1ABC");
    auto* item = frame->findChild<QAction*>(QStringLiteral("cmd33047"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    EXPECT_FALSE(frame->findChild<QAction*>(QStringLiteral("cmd33046"))->isVisible()); // a DX station sends
    withWindow([](T* w) {
        EXPECT_EQ(w->GetCorrespondent(), "DL2ZZ");
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("1284"))->text(), QStringLiteral("DL2ZZ"));
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("1286"))->text(), QStringLiteral("2/7"));
        EXPECT_EQ(w->GetOldRows(), 3);
        EXPECT_EQ(w->GetCountToSend(), 7);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(w->RowState(r), T::STATE_OLD);
            EXPECT_EQ(w->Cell(r, T::COL_CALL)->GetBkColor(), kGrey);
        }
        EXPECT_TRUE(w->RowLabel(0)->isVisible());
        EXPECT_EQ(w->RowLabel(0)->text(), QStringLiteral("1/3"));
        EXPECT_FALSE(w->RowLabel(1)->isVisible());
        // The candidates in log order: time without its colon, serial after the RST.
        EXPECT_EQ(w->Cell(3, T::COL_TIME)->text(), QStringLiteral("0001"));
        EXPECT_EQ(w->Cell(3, T::COL_CALL)->text(), QStringLiteral("DL1AA"));
        EXPECT_EQ(w->Cell(3, T::COL_SERIAL)->text(), QStringLiteral("010"));
        EXPECT_EQ(w->Cell(9, T::COL_CALL)->text(), QStringLiteral("HA1AA"));
        EXPECT_EQ(w->RowLabel(3)->text(), QStringLiteral("1"));
        EXPECT_EQ(w->RowLabel(9)->text(), QStringLiteral("7"));
        // The rows lie one under the other, the cells' height apart.
        const int pitch = w->Cell(4, T::COL_CALL)->y() - w->Cell(3, T::COL_CALL)->y();
        EXPECT_GT(pitch, 0);
        EXPECT_LE(pitch, w->Cell(3, T::COL_CALL)->height() + 12);
        EXPECT_EQ(w->Cell(3, T::COL_CALL)->GetBkColor(), kYellow); // the current row
        EXPECT_EQ(w->Cell(4, T::COL_CALL)->GetBkColor(), kGreen);
        EXPECT_EQ(w->RowState(4), T::STATE_TO_SEND);
        EXPECT_EQ(w->MessageButton(1)->text(), QStringLiteral("F2 ... &QTC 2/7"));
        EXPECT_FALSE(w->MessageButton(2)->isEnabled()); // F3 has no text

        chooseCount(w, Qt::Key_3);
        EXPECT_EQ(w->GetSeriesText(), "2/3");
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("1286"))->text(), QStringLiteral("2/3"));
        EXPECT_TRUE(w->Cell(5, T::COL_CALL)->isVisible());
        EXPECT_FALSE(w->Cell(6, T::COL_CALL)->isVisible());
        EXPECT_FALSE(w->CtrlButton(6)->isVisible());
        EXPECT_EQ(w->MessageButton(1)->text(), QStringLiteral("F2 ... QTC 2/3"));
        chooseCount(w, Qt::Key_S);
        EXPECT_EQ(w->GetShownRows(), 3);
        EXPECT_FALSE(w->Cell(3, T::COL_CALL)->isVisible());
        EXPECT_TRUE(w->Cell(2, T::COL_CALL)->isVisible());
        // Nothing to send: Esc closes at once.
        press(w, Qt::Key_Escape);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_TRUE(boxes.boxes.empty());
    // The series number came back: the next window shows it again; nothing sent, no question.
    withWindow([](T* w) {
        EXPECT_EQ(w->GetSeriesNumber(), 2);
        press(w, Qt::Key_L, Qt::ControlModifier);
        EXPECT_FALSE(w->isVisible());
    });
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(QTC_getSerial(), 1);
    // A station the rules refuse.
    QTest::keyClicks(entry(), QStringLiteral("W1AW"));
    QTest::keyClick(entry(), Qt::Key_L, Qt::ControlModifier);
    settle(50);
    EXPECT_EQ(modalWindow(), nullptr);
    EXPECT_EQ(frame->StatusText(0), "* Not allowed to transmit QTC to W1AW *");
}

TEST_F(QtcTransmitWindow, CwKeysSendTheRowsAndSavingMarksTheRelayedQsosInTheLogAndOnTheLan)
{
    start(0, cwLog(), oldLines(), "K1ABC");
    const int speedBefore = MORSE_getSpeed();
    const int qtcSpeed = speedBefore + 7;
    QxSettings().WriteSettingInt(SECTION_QTC, KEY_QTC_CwSpeed, qtcSpeed);
    withWindow([this, qtcSpeed](T* w) {
        EXPECT_EQ(MORSE_getSpeed(), qtcSpeed); // the QTC speed holds while the window is open
        keyed.clear();
        press(w, Qt::Key_1); // new row 1
        EXPECT_EQ(keyed, (std::vector<std::string>{cwRow("0001", "DL1AA", 10) + " "}));
        EXPECT_EQ(w->RowState(3), T::STATE_SENT);
        EXPECT_EQ(w->RowState(4), T::STATE_TO_SEND);
        // Ctrl+F5: row 5 becomes current and goes out with the CR message.
        keyed.clear();
        press(w, Qt::Key_F5, Qt::ControlModifier);
        EXPECT_EQ(w->GetCurrentRow(), 4);
        EXPECT_EQ(keyed, (std::vector<std::string>{cwRow("0002", "F5AA", 11), " "}));
        EXPECT_EQ(w->RowState(4), T::STATE_SENT);
        // The row's Ctrl button.
        keyed.clear();
        w->CtrlButton(5)->click();
        settle(20);
        EXPECT_EQ(keyed, (std::vector<std::string>{cwRow("0003", "G4XYZ", 12) + " "}));
        EXPECT_EQ(w->GetCurrentRow(), 5);
        // INS moves on from a sent row and sends the next one, to the last shown row ("$DONE"
        // leaves its blank).
        for (int r = 6; r < 10; ++r) {
            keyed.clear();
            press(w, Qt::Key_Insert);
            EXPECT_EQ(w->GetCurrentRow(), r);
            const std::string time = "000" + std::to_string(r - 2);
            EXPECT_EQ(keyed, (std::vector<std::string>{" " + cwRow(time.c_str(), kEuCalls[r - 3], 7 + r), " "})) << r;
            EXPECT_EQ(w->RowState(r), T::STATE_SENT);
        }
        // Past the last row: the row macros give nothing; then "+" ("TU $SAVE") saves.
        press(w, Qt::Key_Insert);
        EXPECT_EQ(w->GetCurrentRow(), 10);
        EXPECT_TRUE(w->isVisible());
        keyed.clear();
        press(w, Qt::Key_Insert);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(w->IsFinished());
        EXPECT_EQ(keyed, (std::vector<std::string>{"TU ", " "}));
    });
    EXPECT_TRUE(boxes.boxes.empty());
    // The old speed is back; the QTC speed is kept.
    EXPECT_EQ(MORSE_getSpeed(), speedBefore);
    int kept = 0;
    QxSettings().GetSettingInt(SECTION_QTC, KEY_QTC_CwSpeed, 0, kept);
    EXPECT_EQ(kept, qtcSpeed);
    // The seven relayed QSOs carry series 2 in the log file; the others none.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(seriesInLog(i), i < 7 ? 2 : 0) << i;
    const std::string file = qxtest::readFile(log + ".qtc");
    ASSERT_EQ(file.size(), 10 * QTC_LINE_SIZE);
    for (size_t r = 0; r < 10; ++r) {
        EXPECT_EQ(textAt(file, r, 12), "DL2ZZ") << r;
        EXPECT_EQ(textAt(file, r, 26), r < 3 ? "1/3" : "2/7") << r;
        EXPECT_EQ(file[r * QTC_LINE_SIZE + 64], 1) << r; // sent
        EXPECT_EQ(textAt(file, r, 41), r < 3 ? (r == 0 ? "W1AA" : r == 1 ? "W2AA" : "W3AA") : kEuCalls[r - 3]) << r;
    }
    EXPECT_EQ(textAt(file, 9, 36), "0007");
    EXPECT_EQ(textAt(file, 9, 55), "016");
    EXPECT_EQ(QTC_getSerial(), 2);
    ASSERT_TRUE(waitFor([this] {
        lan->drain();
        return lan->qtcMessages.size() >= 10 && lan->qsoUpdates.size() >= 7;
    })) << lan->qtcMessages.size() << " " << lan->qsoUpdates.size();
    EXPECT_NE(lan->qtcMessages[9].find("\"HA1AA\""), std::string::npos) << lan->qtcMessages[9];
    EXPECT_NE(lan->qsoUpdates[0].find("\"DL1AA\""), std::string::npos) << lan->qsoUpdates[0];
}

TEST_F(QtcTransmitWindow, RttyRowsGoOutWithDashesAndSeriesMarksEveryRow)
{
    // A European RTTY station sends to other continents.
    start(3,
          {{"JA1XX", B20, 2, k20m, "599012", 1},
           {"W1AW", B20, 2, k20m, "599034", 2},
           {"VK2AA", B20, 2, k20m, "599056", 3},
           {"K2AA", B20, 2, k20m, "599078", 4}},
          {}, "DL1ABC");
    withWindow([this](T* w) {
        EXPECT_EQ(w->GetCorrespondent(), "K2AA");
        EXPECT_EQ(w->GetSeriesText(), "1/3");
        keyed.clear();
        w->CtrlButton(0)->click();
        settle(20);
        EXPECT_EQ(keyed, (std::vector<std::string>{"\r0001-JA1XX-012"}));
        // A click on a cell sends the whole row in RTTY.
        keyed.clear();
        w->OnCellClick(1, T::COL_CALL);
        settle(20);
        EXPECT_EQ(keyed, (std::vector<std::string>{"\r0002-W1AW-034"}));
        // INS sends the whole series.
        keyed.clear();
        press(w, Qt::Key_Insert);
        ASSERT_EQ(keyed.size(), 2u);
        EXPECT_EQ(keyed[0], "QTC: 1/3 QTC: 1/3\r0001-JA1XX-012\r0002-W1AW-034\r0003-VK2AA-056\r~QSL? DE DL1ABC KKK");
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(w->RowState(r), T::STATE_SENT) << r;
        // Esc after sending asks.
        boxes.answers.push_back(platform::IDCANCEL);
        press(w, Qt::Key_Escape);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "Save QTC?");
        EXPECT_TRUE(w->isVisible());
        keyed.clear();
        press(w, Qt::Key_Plus);
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(keyed, (std::vector<std::string>{"TU DE DL1ABC ", " "}));
    });
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(seriesInLog(i), i < 3 ? 1 : 0) << i;
    // The RTTY editor opens on the receive page.
    bool seen = false;
    qxtest::onModal<CWaeMessagesConfigurationDlg>([&seen](CWaeMessagesConfigurationDlg* d) {
        seen = true;
        EXPECT_TRUE(d->IsRtty());
        EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("RTTY WAE Messages configuration...")));
        EXPECT_EQ(d->Tabs()->currentIndex(), 0);
        d->reject();
    });
    frame->OnCommand(33365);
    EXPECT_TRUE(seen);
}

TEST_F(QtcTransmitWindow, TheEditorWritesOnOkDiscardsOnCancelAndExportsAndImportsItsGrids)
{
    start(0, cwLog(), {}, "K1ABC");
    auto* item = frame->findChild<QAction*>(QStringLiteral("cmd33364"));
    ASSERT_NE(item, nullptr);
    const std::string exported = dir.file("sets.waemsg");
    const std::string imported = dir.file("in.waemsg");
    const std::string longLabel(40, 'L'), longText(80, 'm');
    qxtest::writeFile(imported, "F1 \"before\" any section\n"
                                "[TX]\r\n"
                                "F1 \"Hello \"you\" there\" qrv pse\r\n"
                                "F8 \"eight\" EIGHT\n"
                                "F2 no quotes\n"
                                "# a comment\n"
                                "PLUS \"" + longLabel + "\" " + longText + "\n"
                                // Cut at 255 characters: its tail is not a line of its own.
                                "F5 \"ok\" " + std::string(250, 'a') + "F4 \"tail\" TAIL\n"
                                "[XX]\n"
                                "F3 \"unknown\" UNKNOWN\n"
                                "[RX]\n"
                                "CR \"Roger\" r\n");
    const std::string receiveLabel = QTC_getMessageLabel(QTC_SET_RECEIVE, 13);
    // Cancel after an import leaves the sets as they were.
    qxtest::onModal<CWaeMessagesConfigurationDlg>([&](CWaeMessagesConfigurationDlg* d) {
        EXPECT_FALSE(d->IsRtty());
        EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("CW WAE Messages configuration...")));
        EXPECT_EQ(d->Tabs()->currentIndex(), 1); // a DX station opens on what it sends
        CWaeMessagesTabPage* tx = d->Tabs()->Page(1);
        CWaeMessagesTabPage* rx = d->Tabs()->Page(0);
        ASSERT_EQ(rx->Rows(), 15);
        ASSERT_EQ(tx->Rows(), 13);
        EXPECT_EQ(tx->Grid()->item(7, 0)->text(), QStringLiteral("F10 "));
        EXPECT_EQ(tx->Label(0), "Q&RV?");
        EXPECT_EQ(tx->Text(12), "TU $SAVE");
        EXPECT_TRUE(d->ImportFrom(imported));
        EXPECT_EQ(tx->Label(0), "Hello \"you\" there"); // the greedy label
        EXPECT_EQ(tx->Text(0), "QRV PSE");
        EXPECT_EQ(tx->Label(1), "&QTC $QTC"); // malformed: skipped
        EXPECT_EQ(tx->Label(2), "Not used");  // only in an unknown section
        EXPECT_EQ(tx->Label(12), std::string(31, 'L'));
        EXPECT_EQ(tx->Text(12), std::string(63, 'M'));
        EXPECT_EQ(tx->Label(4), "ok");
        EXPECT_EQ(tx->Text(4), std::string(63, 'A'));
        EXPECT_EQ(tx->Label(3), "Not used");
        EXPECT_EQ(rx->Label(13), "Roger");
        EXPECT_EQ(rx->Text(13), "R");
        EXPECT_EQ(rx->Label(0), "QTC?"); // "before any section" is ignored
        EXPECT_FALSE(d->ImportFrom(dir.file("missing.waemsg")));
        EXPECT_EQ(boxes.boxes.back().text.rfind("[WaeMsgsImport]\nProblem opening file, cause:\n", 0), 0u);
        d->reject();
    });
    item->trigger();
    EXPECT_EQ(QTC_getMessageLabel(QTC_SET_RECEIVE, 13), receiveLabel);
    EXPECT_EQ(QTC_getMessageLabel(QTC_SET_TRANSMIT, 0), "Q&RV?");
    // Export then import gives the same grids, the messages in upper case; OK writes them.
    qxtest::onModal<CWaeMessagesConfigurationDlg>([&](CWaeMessagesConfigurationDlg* d) {
        CWaeMessagesTabPage* tx = d->Tabs()->Page(1);
        tx->SetRow(3, "Lower", "qrl?");
        ASSERT_TRUE(d->ExportTo(exported));
        const std::string bytes = qxtest::readFile(exported);
        EXPECT_EQ(bytes.rfind("#\r\n# WAE Messages File generated by Quoxtera\r\n#\r\n[RX]\r\nF1 \"QTC?\" QTC?\r\n", 0), 0u);
        EXPECT_NE(bytes.find("#\r\n[TX]\r\nF1 \"Q&RV?\" QRV?\r\n"), std::string::npos);
        EXPECT_NE(bytes.find("\r\nF12 \"Not used\" \r\nINSERT"), std::string::npos);
        std::vector<std::pair<std::string, std::string>> before[2];
        for (int set = 0; set < 2; ++set)
            for (int r = 0; r < d->Tabs()->Page(set)->Rows(); ++r)
                before[set].emplace_back(d->Tabs()->Page(set)->Label(r), d->Tabs()->Page(set)->Text(r));
        tx->SetRow(3, "changed", "CHANGED");
        ASSERT_TRUE(d->ImportFrom(exported));
        for (int set = 0; set < 2; ++set)
            for (int r = 0; r < d->Tabs()->Page(set)->Rows(); ++r) {
                std::string upper = before[set][size_t(r)].second;
                for (char& c : upper)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
                EXPECT_EQ(d->Tabs()->Page(set)->Label(r), before[set][size_t(r)].first) << set << "/" << r;
                EXPECT_EQ(d->Tabs()->Page(set)->Text(r), upper) << set << "/" << r;
            }
        d->accept();
    });
    item->trigger();
    EXPECT_EQ(QTC_getMessageLabel(QTC_SET_TRANSMIT, 3), "Lower");
    EXPECT_EQ(QTC_getMessageText(QTC_SET_TRANSMIT, 3), "QRL?");
    const std::string ini = qxtest::readFile(QxSettings().GetIniPath());
    EXPECT_NE(ini.find("=QRL?"), std::string::npos);
}

TEST_F(QtcTransmitWindow, InPhoneKeysOnlyMarkRowsAndSavingRelaysEveryShownRow)
{
    std::vector<Qso> qsos;
    for (int i = 0; i < 4; ++i)
        qsos.push_back({kEuCalls[i], B20, 1, k20m, "590" + std::to_string(21 + i), 1 + i});
    qsos.push_back({"DL2ZZ", B20, 1, k20m, "59050", 20});
    start(1, qsos, {}, "K1ABC");
    withWindow([this](T* w) {
        EXPECT_EQ(w->GetCountToSend(), 4);
        EXPECT_EQ(w->Cell(0, T::COL_SERIAL)->text(), QStringLiteral("021")); // after a two-character RST
        for (int i = 0; i < T::MESSAGES; ++i)
            EXPECT_EQ(w->MessageButton(i)->isEnabled(), i >= T::MSG_INS) << i;
        keyed.clear();
        press(w, Qt::Key_2);
        EXPECT_EQ(w->RowState(1), T::STATE_SENT);
        EXPECT_EQ(w->GetCurrentRow(), 1);
        press(w, Qt::Key_Insert); // marks and moves on
        EXPECT_EQ(w->GetCurrentRow(), 2);
        press(w, Qt::Key_Return);
        EXPECT_EQ(w->RowState(2), T::STATE_SENT);
        EXPECT_EQ(w->RowState(0), T::STATE_TO_SEND);
        EXPECT_TRUE(keyed.empty());
        press(w, Qt::Key_Plus);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(w->IsFinished());
    });
    // Rows never sent are relayed too.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(seriesInLog(i), i < 4 ? 1 : 0) << i;
    // The next window shows the series as lines already sent and has nothing left to send.
    withWindow([](T* w) {
        EXPECT_EQ(w->GetCountToSend(), 0);
        EXPECT_EQ(w->GetOldRows(), 4);
    });
    EXPECT_TRUE(boxes.boxes.empty());
}
