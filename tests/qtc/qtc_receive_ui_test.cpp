// The QTC receive window in the started program: WAE logs (CW and RTTY) with QSOs and QTC
// files on disk, the window opened with Alt+L from the entry line and driven by keys, its
// lines read back from the QTC file at their record offsets and caught as "QTC:" messages
// by a second socket on the loopback LAN, and the texts it hands to the keyer; the two
// small QTC dialogs and the two controls' edge cases.
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/ui/color_picker.h"
#include "qtc/qtc_messages.h"
#include "qtc/qtc_store.h"
#include "qtc/ui/qtc_controls.h"
#include "qtc/ui/qtc_frame_commands.h"
#include "qtc/ui/qtc_receive_dlg.h"
#include "qtc/ui/qtc_small_dlgs.h"
#include "qtc/ui/wae_messages_dlg.h"
#include "keying/ui/keyboard_mode_dlg.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "qtc_ui_fixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

namespace {

using namespace qtctest;
using qxtest::settle;
using qxtest::waitFor;
using F = CQtcReceiveDlg;

// Opens the receive window the way the operator does and runs a test body while it is modal. The
// key press that opens it doesn't return until the window closes, so the body has to be queued
// before the key is sent.
struct QtcReceiveWindow : QtcWindowTest {
    static CQtcReceiveDlg* modalWindow() { return qobject_cast<CQtcReceiveDlg*>(QApplication::activeModalWidget()); }
    // Alt+L on the entry line, then the body with the modal window; closed after it if the
    // body left it open.
    template <typename B>
    void withWindow(B body, bool typeAltL = true)
    {
        // Without this flag a window that didn't open would skip the body, and the test would pass
        // with nothing checked.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            if (!waitFor([] { return modalWindow() != nullptr; }))
                return;
            CQtcReceiveDlg* w = modalWindow();
            // The window can be active before one of its fields has the focus, and keys typed then
            // would miss the fields.
            waitFor([] { return qobject_cast<CEditQtc*>(QApplication::focusWidget()) != nullptr; }, 2000);
            settle(30);
            body(w);
            ran = true;
            // A body that leaves the window open would keep its modal loop, and so the test, from
            // ever returning. The pointer is compared because the body may have closed it already.
            if (modalWindow() == w)
                w->done(2);
        });
        if (typeAltL)
            QTest::keyClick(entry(), Qt::Key_L, Qt::AltModifier);
        ASSERT_TRUE(ran) << "no QTC receive window";
    }
};

// W1AW stands last, so it is the correspondent the window takes when the entry line is empty.
const std::vector<Qso> kCwQsos = {
    {"JA1XX", B20, 0, k20m, "599012", 5},
    {"W1AW", B20, 0, k20m, "599034", 10},
};

} // namespace

TEST_F(QtcReceiveWindow, AltLOpensForThePreviousQsoFromTheCommandsMenuAndRefusesAEuropean)
{
    start(0, kCwQsos);
    // Menu actions are found by their object name, "cmd" and the command number.
    auto* item = frame->findChild<QAction*>(QStringLiteral("cmd33046"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(frame->QtcCommands()->MenuAction()->isVisible());
    withWindow([](CQtcReceiveDlg* w) {
        EXPECT_EQ(w->GetCorrespondent(), "W1AW"); // the entry line is empty: the last QSO
        EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("1243"))->text(), QStringLiteral("W1AW"));
        EXPECT_EQ(focused(), w->Field(0, F::FIELD_GRNUM));
        EXPECT_TRUE(w->IsMarkerShown(0));
        EXPECT_FALSE(w->IsMarkerShown(1));
        // The rows start under their header at the top and follow one another closely.
        const QWidget* first = w->Field(0, F::FIELD_CALL);
        EXPECT_LE(first->y(), 2 * first->height() + 24) << "no empty band above the rows";
        EXPECT_LE(w->Field(1, F::FIELD_CALL)->y() - first->y(), first->height() + 12);
        key(Qt::Key_L, Qt::AltModifier); // nothing typed: it closes without a question
        EXPECT_FALSE(w->isVisible());
    });
    // The close box closes it the same way; its place is kept for the next opening.
    withWindow([](CQtcReceiveDlg* w) {
        w->close();
        EXPECT_FALSE(w->isVisible());
    });
    // Covers both closings above: with nothing typed, neither Alt+L nor the close box may ask
    // about saving.
    EXPECT_TRUE(boxes.boxes.empty());
    std::string position;
    QxSettings().GetSettingString(SECTION_Position, KEY_Position_QtcReceiveDlg, "", position);
    EXPECT_EQ(position.size(), 9u) << position; // "%04d %04d"
    // Typed in the entry line: the callsign of the QSO being entered.
    QTest::keyClicks(entry(), QStringLiteral("OH2BH"));
    // Sent directly and not through withWindow, as no window is expected and the helper would
    // report that as a failure.
    QTest::keyClick(entry(), Qt::Key_L, Qt::AltModifier);
    settle(50);
    EXPECT_EQ(modalWindow(), nullptr);
    EXPECT_EQ(frame->StatusText(0), "* Not allowed to receive QTC from OH2BH *");
    // The menu item runs the same command.
    item->trigger();
    // The entry line still holds OH2BH, so the menu item is refused as well. A window opened here
    // would block the trigger call.
    EXPECT_EQ(modalWindow(), nullptr);
}

TEST_F(QtcReceiveWindow, FieldsMoveAroundTheRingUpperCaseAndFilterWhatIsTyped)
{
    start(0, kCwQsos);
    withWindow([](CQtcReceiveDlg* w) {
        // Each move sets its own starting field, so the cases don't depend on each other. Tab goes
        // through gr/num, time, callsign and serial and round again, leaving out a hidden gr/num.
        // Space in the serial goes straight to the time, even where gr/num is shown. Up and Down
        // wrap between rows 0 and 9.
        struct Move {
            int row, field;
            Qt::Key key;
            Qt::KeyboardModifiers mods;
            int toRow, toField;
        } moves[] = {
            {0, F::FIELD_GRNUM, Qt::Key_Space, {}, 0, F::FIELD_TIME},
            {0, F::FIELD_TIME, Qt::Key_Space, {}, 0, F::FIELD_CALL},
            {0, F::FIELD_CALL, Qt::Key_Tab, {}, 0, F::FIELD_SERIAL},
            {0, F::FIELD_SERIAL, Qt::Key_Space, {}, 0, F::FIELD_TIME},
            {0, F::FIELD_SERIAL, Qt::Key_Tab, {}, 0, F::FIELD_GRNUM},
            {1, F::FIELD_SERIAL, Qt::Key_Tab, {}, 1, F::FIELD_TIME}, // row 2 has no gr/num field
            {0, F::FIELD_TIME, Qt::Key_Up, {}, 9, F::FIELD_TIME},
            {9, F::FIELD_CALL, Qt::Key_Down, {}, 0, F::FIELD_CALL},
            {0, F::FIELD_CALL, Qt::Key_Left, Qt::AltModifier, 0, F::FIELD_TIME},
            {1, F::FIELD_CALL, Qt::Key_Up, Qt::AltModifier, 0, F::FIELD_CALL},
            {3, F::FIELD_SERIAL, Qt::Key_Right, Qt::AltModifier, 3, F::FIELD_SERIAL}, // to a hidden gr/num: stays
            {4, F::FIELD_TIME, Qt::Key_Down, Qt::ControlModifier, 5, F::FIELD_TIME},
        };
        for (const Move& m : moves) {
            w->Field(m.row, m.field)->setFocus();
            settle(20);
            key(m.key, m.mods);
            EXPECT_EQ(focused(), w->Field(m.toRow, m.toField)) << m.row << "/" << m.field << " key " << m.key;
            EXPECT_EQ(w->GetCurrentRow(), m.toRow);
            EXPECT_TRUE(w->IsMarkerShown(m.toRow));
        }
        // The focused field is light yellow until it is left, then the row's colour again.
        EXPECT_EQ(w->Field(5, F::FIELD_TIME)->GetBkColor(), QTC_COLOR_FOCUS);
        // The last move ended in the time field of row 5, so this is the step that takes the focus
        // colour away from it.
        w->Field(0, F::FIELD_CALL)->setFocus();
        settle(20);
        EXPECT_EQ(w->Field(5, F::FIELD_TIME)->GetBkColor(), QTC_COLOR_WHITE);
        // The "#" and "-" are dropped, the slash is kept, and letters come out in upper case.
        type("dl1a#-/p");
        EXPECT_EQ(w->Field(0, F::FIELD_CALL)->text(), QStringLiteral("DL1A/P"));
        key(Qt::Key_Backspace, Qt::ShiftModifier); // everything before the caret
        EXPECT_EQ(w->Field(0, F::FIELD_CALL)->text(), QString());
        type("g4xyz");
        // Ctrl+A puts the caret at the start, Ctrl+F moves it over one character and Ctrl+K
        // deletes from there to the end, which leaves the G of G4XYZ. Ctrl+W then deletes the word
        // before the caret.
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_F, Qt::ControlModifier);
        key(Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(w->Field(0, F::FIELD_CALL)->text(), QStringLiteral("G"));
        key(Qt::Key_W, Qt::ControlModifier);
        EXPECT_EQ(w->Field(0, F::FIELD_CALL)->text(), QString());
        // The Esc after typing does nothing.
        key(Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
    });
}

TEST_F(QtcReceiveWindow, RowsAreCompletedAndCheckedAsTheOperatorCopiesThem)
{
    start(0, kCwQsos);
    withWindow([](CQtcReceiveDlg* w) {
        // A short time replaces the last digits of the time in the row above; if the result would
        // be earlier, the next hour is taken. So 45 after 1230 is 1245, but after 1250 it is 1345,
        // and 10 after 2350 passes midnight to 0010. Four digits are left as typed. A serial is
        // filled up with zeros to three digits and may have at most four.
        struct Case {
            const char *previous, *typed, *time;
            bool timeOk;
            const char *serial, *shown;
            bool serialOk;
        } cases[] = {
            {"1250", "45", "1345", true, "7", "007", true},   {"1230", "45", "1245", true, "12", "012", true},
            {"1234", "7", "1237", true, "1234", "1234", true}, {"2350", "10", "0010", true, "12345", "12345", false},
            {"1200", "2400", "2400", false, "1", "001", true}, {"1200", "1290", "1290", false, "X1", "X1", false},
            {"1200", "0000", "0000", true, "", "", false},     {"1200", "2359", "2359", true, "9999", "9999", true},
        };
        for (const Case& c : cases) {
            w->Field(0, F::FIELD_TIME)->setText(QString::fromLatin1(c.previous));
            w->Field(1, F::FIELD_TIME)->setText(QString::fromLatin1(c.typed));
            w->Field(1, F::FIELD_CALL)->setText(QStringLiteral("DL1AA"));
            w->Field(1, F::FIELD_SERIAL)->setText(QString::fromLatin1(c.serial));
            // The check rewrites the time and serial in the fields and returns the first field in
            // error, or -1 when the row is good.
            const int error = w->CheckRow(1);
            EXPECT_EQ(w->Field(1, F::FIELD_TIME)->text(), QString::fromLatin1(c.time)) << c.typed;
            EXPECT_EQ(w->Field(1, F::FIELD_SERIAL)->text(), QString::fromLatin1(c.shown)) << c.serial;
            EXPECT_EQ(error, !c.timeOk ? F::FIELD_TIME : !c.serialOk ? F::FIELD_SERIAL : -1) << c.typed << " " << c.serial;
            EXPECT_EQ(w->Field(1, F::FIELD_TIME)->GetBkColor(), c.timeOk ? QTC_COLOR_WHITE : QTC_COLOR_ERROR);
            // Takes the error colours off again, so that a field marked in one case isn't still
            // marked in the next.
            for (int f = 0; f < 4; ++f)
                w->Field(1, f)->SetNormalBkColor(QTC_COLOR_WHITE);
        }
        // A bad callsign; a row's time is never completed at the start of the series.
        w->Field(0, F::FIELD_TIME)->setText(QStringLiteral("45"));
        w->Field(0, F::FIELD_CALL)->setText(QStringLiteral("12"));
        w->Field(0, F::FIELD_SERIAL)->setText(QStringLiteral("1"));
        // Row 0 has no row above to complete 45 from, so the time is wrong and is the field
        // returned. The callsign is marked all the same: the check goes on after the first error.
        EXPECT_EQ(w->CheckRow(0), F::FIELD_TIME);
        EXPECT_EQ(w->Field(0, F::FIELD_CALL)->GetBkColor(), QTC_COLOR_ERROR);
    });
}

TEST_F(QtcReceiveWindow, CtrlEnterStoresTheTenRowsAndSendsEachUsedRowOnTheLan)
{
    start(0, kCwQsos);
    withWindow([this](CQtcReceiveDlg* w) {
        // The blanks are Space keys, each moving to the next field, so one string fills gr/num,
        // time, callsign and serial.
        type("1/3 1250 dl1aa 7");
        EXPECT_EQ(focused(), w->Field(0, F::FIELD_SERIAL));
        // The series colours its rows once its gr/num field is left.
        EXPECT_EQ(w->Field(1, F::FIELD_CALL)->GetNormalBkColor(), QTC_COLOR_GROUP);
        // 1/3 announces three lines, which are rows 0 to 2; row 3 is the first one outside the
        // series.
        EXPECT_EQ(w->Field(3, F::FIELD_CALL)->GetNormalBkColor(), QTC_COLOR_WHITE);
        w->Field(1, F::FIELD_TIME)->setFocus();
        settle(20);
        // The short times are completed down the rows: 45 after 1250 becomes 1345, and 7 in the
        // next row then becomes 1347, as the file shows below.
        type("45 f5aa 12");
        w->Field(2, F::FIELD_TIME)->setFocus();
        settle(20);
        type("7 w2xx 3");
        // A row outside the series with a callsign and no time.
        w->Field(3, F::FIELD_CALL)->setFocus();
        settle(20);
        type("g4xyz");
        // The answer has to be queued before Ctrl+Enter, which brings up the question about
        // errors. No means to save as it is and go back to the log.
        boxes.answers.push_back(platform::IDNO);
        key(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "One or more errors were detected. Do you want to correct them?\n"
                                       "Clicking NO, the QTC will be saved and you will turn over to the log.");
        EXPECT_FALSE(w->isVisible());
        // The lines are stored, but a reception saved with errors doesn't count as finished.
        EXPECT_FALSE(w->IsFinished());
    });
    const std::string file = qxtest::readFile(log + ".qtc");
    // A block is written as ten records, however few of its rows are used.
    ASSERT_EQ(file.size(), 10 * QTC_LINE_SIZE);
    // The expected text of the first four rows, with one last entry that stands for all the unused
    // rows. A row with a callsign but no time gets "*" as its time.
    struct Row {
        const char *series, *time, *call, *serial;
    } rows[] = {{"1/3", "1250", "DL1AA", "007"}, {"", "1345", "F5AA", "012"}, {"", "1347", "W2XX", "003"},
                {"", "*", "G4XYZ", ""},          {"", "", "", ""}};
    for (size_t r = 0; r < 10; ++r) {
        const Row& want = rows[std::min<size_t>(r, 4)];
        // The unused records carry the correspondent, the station name and the frequency too; only
        // their series, time, callsign and serial are empty.
        EXPECT_EQ(textAt(file, r, 12), "W1AW") << r;
        EXPECT_EQ(textAt(file, r, 26), want.series) << r;
        EXPECT_EQ(textAt(file, r, 36), want.time) << r;
        EXPECT_EQ(textAt(file, r, 41), want.call) << r;
        EXPECT_EQ(textAt(file, r, 55), want.serial) << r;
        EXPECT_EQ(file[r * QTC_LINE_SIZE + 64], 0) << r; // received
        EXPECT_EQ(textAt(file, r, 68), "STN1") << r;
        int32_t frequency = 0;
        // Copied out byte by byte, as a position inside a string need not be aligned for an
        // int32_t.
        std::memcpy(&frequency, file.data() + r * QTC_LINE_SIZE + 8, 4);
        EXPECT_EQ(frequency, k20m) << r;
    }
    ASSERT_TRUE(waitFor([this] {
        lan->drain();
        return lan->qtcMessages.size() >= 4;
    }));
    // The wait above ends at the fourth message. This pause leaves time for a fifth, which would
    // mean that an unused row had been sent.
    settle(200);
    lan->drain();
    ASSERT_EQ(lan->qtcMessages.size(), 4u);
    EXPECT_NE(lan->qtcMessages[0].find("\"W1AW\""), std::string::npos) << lan->qtcMessages[0];
    EXPECT_NE(lan->qtcMessages[0].find("\"DL1AA\""), std::string::npos) << lan->qtcMessages[0];
    EXPECT_NE(lan->qtcMessages[3].find("\"G4XYZ\""), std::string::npos) << lan->qtcMessages[3];
}

TEST_F(QtcReceiveWindow, ReopeningGreysTheReceivedRowsAndStartsAtTheNextSeries)
{
    // The QTC file on disk holds two blocks of ten records, W1AW's with a series of four lines and
    // JA1XX's with one line.
    std::string qtc;
    const char* calls[] = {"DL1AA", "F5AA", "G4XYZ", "OH2AA"};
    for (int r = 0; r < 10; ++r) {
        tagQTC_LINE l = r < 4 ? qtcLine("1200", calls[r], "001", kStart + 600, k20m, 0, r == 0 ? "3/4" : "")
                              : qtcLine("", "", "");
        // qtcLine marks a line as sent unless told otherwise, so the empty rows need the flag
        // cleared to count as a received block.
        l.nSent = 0;
        std::strcpy(l.szStationCall, "W1AW");
        qtc += bytesOf(l);
    }
    tagQTC_LINE other = qtcLine("1300", "SP1AA", "002", kStart + 600, k20m, 0, "1/1");
    std::strcpy(other.szStationCall, "JA1XX");
    qtc += bytesOf(other);
    // Nine zero records after JA1XX's line fill its block up to ten.
    qtc += std::string(9 * QTC_LINE_SIZE, '\0');
    start(0, kCwQsos, qtc);
    withWindow([this](CQtcReceiveDlg* w) {
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(w->Field(r, F::FIELD_CALL)->GetNormalBkColor(), QTC_COLOR_RECEIVED) << r;
        EXPECT_EQ(w->Field(4, F::FIELD_CALL)->GetNormalBkColor(), QTC_COLOR_WHITE);
        // Series 3/4 takes rows 0 to 3, so the next one can start in row 4.
        EXPECT_EQ(w->GetSeriesStartRow(), 4);
        EXPECT_EQ(focused(), w->Field(4, F::FIELD_GRNUM));
        EXPECT_TRUE(w->Field(0, F::FIELD_GRNUM)->isVisible());
        // The gr/num field shows only where a series starts, here in rows 0 and 4.
        for (int r : {1, 2, 3, 5, 9})
            EXPECT_FALSE(w->Field(r, F::FIELD_GRNUM)->isVisible()) << r;
        // "&Station:" refuses a callsign that already has lines, then takes a new one.
        auto change = [w](const char* call) {
            // The dialog's answer is set up before the button is clicked, because the click
            // doesn't return until the dialog has closed.
            qxtest::onModal<CQtcChangeCallsignDlg>([call](CQtcChangeCallsignDlg* d) {
                auto* edit = d->findChild<QLineEdit*>(QStringLiteral("1001"));
                edit->selectAll();
                QTest::keyClicks(edit, QString::fromLatin1(call));
                EXPECT_EQ(edit->text(), QString::fromLatin1(call).toUpper());
                d->accept();
            });
            w->findChild<QPushButton*>(QStringLiteral("1292"))->click();
        };
        change("ja1xx");
        // JA1XX already has a block in the file, so the change is refused with a message and the
        // correspondent stays.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text.rfind("The program is not able to modify the callsign with one\n", 0), 0u);
        EXPECT_EQ(w->GetCorrespondent(), "W1AW");
        change("w9zz");
        EXPECT_EQ(w->GetCorrespondent(), "W9ZZ");
        // The block is renamed in the store at once, before anything is saved, which is why
        // closing without saving has to rename it back.
        EXPECT_GE(QTC_findBlock("W9ZZ"), 0);
        EXPECT_LT(QTC_findBlock("W1AW"), 0);
        // Alt+L asks; Cancel keeps the window, No undoes the change and closes.
        boxes.answers = {platform::IDCANCEL, platform::IDNO};
        // The first Alt+L takes the Cancel answer and the second takes the No.
        key(Qt::Key_L, Qt::AltModifier);
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[1].text, "Save QTC changes?");
        EXPECT_TRUE(w->isVisible());
        key(Qt::Key_L, Qt::AltModifier);
        EXPECT_FALSE(w->isVisible());
        EXPECT_GE(QTC_findBlock("W1AW"), 0);
        EXPECT_LT(QTC_findBlock("W9ZZ"), 0);
    });
    // The file on disk has W1AW again as well, not only the block list in memory.
    EXPECT_EQ(textAt(qxtest::readFile(log + ".qtc"), 0, 12), "W1AW");
}

TEST_F(QtcReceiveWindow, MessageKeysExpandTheReceiveSetForTheKeyer)
{
    start(0, kCwQsos);
    // Index 1 of the receive set is F2. The text is changed after the log is open, since opening a
    // log loads the messages from the settings.
    QTC_setMessageText(QTC_SET_RECEIVE, 1, "QRV #AB CD");
    withWindow([this](CQtcReceiveDlg* w) {
        EXPECT_EQ(w->MessageButton(8)->text(), QStringLiteral("F9 ... QSL gr/nr"));
        // A doubled "&" is how Qt writes a plain one on a button; a single one would mark a
        // shortcut letter.
        EXPECT_EQ(w->MessageButton(14)->text(), QStringLiteral("+    ... TU && Save"));
        type("2/5");
        keyed.clear();
        key(Qt::Key_F9);
        key(Qt::Key_F2);
        key(Qt::Key_Insert);
        key(Qt::Key_F4);
        settle(100);
        // A blank follows each text as an entry of its own, so four keys give eight entries. The
        // F2 text has lost the blank after AB, which ended the marked word.
        const std::vector<std::string> want = {"QSL 2/5", " ", "QRV \xA0" "AB\xA1" "CD", " ", "GROUP?", " ", "002", " "};
        EXPECT_EQ(keyed, want);
        EXPECT_EQ(focused(), w->Field(0, F::FIELD_GRNUM));
        // CR: "$NEXT R" moves on to the time, then sends the rest of the text.
        keyed.clear();
        key(Qt::Key_Return);
        settle(50);
        EXPECT_EQ(focused(), w->Field(0, F::FIELD_TIME));
        EXPECT_EQ(keyed, (std::vector<std::string>{" R", " "}));
        // "+" with an incomplete series sends nothing; complete, "TU $SAVE" stores and finishes.
        keyed.clear();
        key(Qt::Key_Plus);
        EXPECT_TRUE(keyed.empty());
        EXPECT_TRUE(w->isVisible());
        type("1250 dl1aa 7");
        // 2/5 needs five lines: row 0 was typed above, and these are the other four.
        for (int r = 1; r < 5; ++r) {
            w->Field(r, F::FIELD_TIME)->setText(QStringLiteral("1300"));
            w->Field(r, F::FIELD_CALL)->setText(QStringLiteral("F5AA"));
            w->Field(r, F::FIELD_SERIAL)->setText(QString::number(r));
        }
        key(Qt::Key_Plus);
        settle(50);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(w->IsFinished());
        // $SAVE adds no characters of its own, so only "TU " is keyed, followed by the usual
        // blank.
        EXPECT_EQ(keyed, (std::vector<std::string>{"TU ", " "}));
    });
    EXPECT_EQ(QTC_getFilledLineCount("W1AW"), 5);
}

TEST_F(QtcReceiveWindow, AltKOpensTheKeyboardModeForTheQsosRadio)
{
    start(0, kCwQsos);
    withWindow([](CQtcReceiveDlg* w) {
        // -2 is a value the test doesn't expect from the dialog, so the wait below can tell that
        // the keyboard window was really reached.
        int radio = -2, mode = -2;
        // Over the QTC window, itself modal.
        qxtest::onModalWithin<CKeyboardModeDlg>(qxtest::modalAnswerBoundMs(), [&](CKeyboardModeDlg* keyboard) {
            radio = keyboard->m_radio;
            mode = keyboard->m_mode;
            QTest::keyClick(keyboard, Qt::Key_K, Qt::AltModifier); // closes it
        });
        key(Qt::Key_K, Qt::AltModifier);
        ASSERT_TRUE(waitFor([&] { return radio != -2; }, qxtest::modalAnswerBoundMs())) << "no keyboard mode window";
        EXPECT_EQ(radio, 0);
        EXPECT_EQ(mode, 0);
        // Closing the inner dialog must leave the QTC window beneath it open.
        EXPECT_TRUE(w->isVisible());
    });
}

TEST_F(QtcReceiveWindow, TheRttyWindowIsModelessFilledByPicksAndMovedByTheEntryLine)
{
    // W1AW's block starts with one line this station sent, 4/1, followed by nine rows without
    // text, so a received series has to start in row 1.
    std::string qtc;
    for (int r = 0; r < 10; ++r) {
        tagQTC_LINE l = r == 0 ? qtcLine("1100", "K2AA", "009", kStart + 300, k20m, 1, "4/1") : qtcLine("", "", "");
        std::strcpy(l.szStationCall, "W1AW");
        qtc += bytesOf(l);
    }
    start(3, {{"W1AW", B20, 2, k20m, "599034", 10}}, qtc);
    // State 1 is no window on screen and 2 is an open one; it goes back to 1 after the save at the
    // end.
    EXPECT_EQ(frame->GetQtcReceiveDialogState(), 1);
    // A series header picked from the RTTY screen opens the window for the last QSO.
    platform::postMessage(QXM_QTC_ACTION, 6, reinterpret_cast<intptr_t>("7/3"));
    ASSERT_TRUE(waitFor([this] { return frame->GetQtcReceiveDialogState() == 2; }))
;
    // This window has no modal loop, so the test drives it directly and withWindow isn't needed.
    CQtcReceiveDlg* w = frame->QtcCommands()->ModelessReceiveDlg();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(modalWindow(), nullptr);
    // The line this station sent is shown read-only and takes no focus.
    EXPECT_TRUE(w->Field(0, F::FIELD_CALL)->isReadOnly());
    EXPECT_EQ(w->GetSeriesStartRow(), 1);
    EXPECT_EQ(w->Field(1, F::FIELD_GRNUM)->text(), QStringLiteral("7/3"));
    // Then the display sends the focus to the series: its three rows take their colour.
    platform::postMessage(QXM_QTC_ACTION, 5, 0);
    ASSERT_TRUE(waitFor([w] { return w->GetCurrentRow() == 1; }));
    // 7/3 started in row 1 covers rows 1 to 3, so row 4 is the first to stay white.
    for (int r = 1; r < 5; ++r)
        EXPECT_EQ(w->Field(r, F::FIELD_CALL)->GetNormalBkColor(), r < 4 ? QTC_COLOR_GROUP : QTC_COLOR_WHITE) << r;
    w->Field(0, F::FIELD_CALL)->setFocus();
    settle(30);
    // The row of the sent line can't become the current one: the attempt to focus it leaves row 1
    // in place.
    EXPECT_EQ(w->GetCurrentRow(), 1);
    EXPECT_NE(w->Field(0, F::FIELD_CALL)->GetBkColor(), QTC_COLOR_FOCUS);
    // The posts carry only pointers, so the texts must still exist when the queue is worked off.
    // Actions 2, 3 and 4 fill the time, callsign and serial of the current row.
    static const char* const picks[] = {"1234", "DL1AA", "5"};
    for (int i = 0; i < 3; ++i)
        platform::postMessage(QXM_QTC_ACTION, uintptr_t(2 + i), reinterpret_cast<intptr_t>(picks[i]));
    settle(50);
    EXPECT_EQ(w->Field(1, F::FIELD_TIME)->text(), QStringLiteral("1234"));
    // A picked serial stays as it came; it isn't filled up to three digits at this point.
    EXPECT_EQ(w->Field(1, F::FIELD_SERIAL)->text(), QStringLiteral("5"));
    // The entry line's Down and Up move the current row.
    frame->activateWindow();
    entry()->setFocus();
    QTest::keyClick(entry(), Qt::Key_Down);
    ASSERT_TRUE(waitFor([w] { return w->GetCurrentRow() == 2; }));
    EXPECT_TRUE(w->IsMarkerShown(2));
    QTest::keyClick(entry(), Qt::Key_Up);
    ASSERT_TRUE(waitFor([w] { return w->GetCurrentRow() == 1; }));
    // Row 0 holds the sent line, so Up at the series start stays in row 1 and doesn't wrap as it
    // does inside the window.
    QTest::keyClick(entry(), Qt::Key_Up); // not above the series start
    settle(50);
    EXPECT_EQ(w->GetCurrentRow(), 1);
    // Saved: the sent line goes back unchanged, the picked row is stored; the window goes,
    // the object stays.
    boxes.answers.push_back(platform::IDNO);
    // Only one of the three announced lines is filled, so saving asks about errors; the queued No
    // stores it as it is.
    w->findChild<QPushButton*>(QStringLiteral("10"))->click();
    settle(50);
    EXPECT_EQ(frame->GetQtcReceiveDialogState(), 1);
    const std::string file = qxtest::readFile(log + ".qtc");
    EXPECT_EQ(file.substr(0, QTC_LINE_SIZE), qtc.substr(0, QTC_LINE_SIZE));
    EXPECT_EQ(textAt(file, 1, 26), "7/3");
    EXPECT_EQ(textAt(file, 1, 41), "DL1AA");
}

TEST_F(QtcReceiveWindow, TheChooseCountDialogTakesItsKeys)
{
    start(0, kCwQsos);
    // Result 1 is a choice and 2 is Esc. A digit chooses that many, Return all that are available,
    // and S none, which is 0; after Esc the choice stays at -1. With nothing available, only S and
    // Esc close the dialog.
    struct Case {
        int available;
        Qt::Key key;
        int result, chosen;
    } cases[] = {
        {3, Qt::Key_2, 1, 2}, {3, Qt::Key_Return, 1, 3}, {3, Qt::Key_S, 1, 0}, {3, Qt::Key_Escape, 2, -1},
        {0, Qt::Key_S, 1, 0}, {0, Qt::Key_Escape, 2, -1},
    };
    for (const Case& c : cases) {
        CQtcChooseTxCountDlg d(frame.get());
        d.m_available = c.available;
        int result = 0;
        // Keys go to whichever widget has the focus, as they would from a real keyboard, or to the
        // dialog if none has it.
        auto target = [&d]() -> QWidget* { return QApplication::focusWidget() ? QApplication::focusWidget() : &d; };
        QTimer::singleShot(0, [&] {
            waitFor([&] { return d.isVisible(); });
            if (c.available == 3) {
                for (int n = 1; n <= 10; ++n)
                    EXPECT_EQ(d.Button(n)->isEnabled(), n <= 3) << n;
                QTest::keyClick(target(), Qt::Key_7); // more than available: nothing
                EXPECT_TRUE(d.isVisible());
            } else {
                EXPECT_EQ(d.windowTitle().toStdString().rfind("No more QTC available...", 0), 0u);
                // Neither a digit nor Return may close the dialog when there is nothing to choose.
                QTest::keyClick(target(), Qt::Key_5);
                QTest::keyClick(target(), Qt::Key_Return);
                EXPECT_TRUE(d.isVisible());
            }
            QTest::keyClick(target(), c.key);
            // Ends the modal loop if the key didn't. No case expects 9, so the result check then
            // fails and the test doesn't hang.
            if (d.isVisible())
                d.done(9);
        });
        result = d.DoModal();
        EXPECT_EQ(result, c.result) << c.available << " " << c.key;
        EXPECT_EQ(d.m_chosen, c.chosen) << c.available << " " << c.key;
    }
}

TEST_F(QtcReceiveWindow, InPhoneOnlyCrAndPlusActAndPlusFinishesTheReception)
{
    start(1, {{"W1AW", B20, 1, k20m, "5934", 10}});
    withWindow([this](CQtcReceiveDlg* w) {
        // Indexes 13 and 14 are CR and "+", the two messages that move through the fields and
        // save; the others only key text.
        for (int i = 0; i < CQtcReceiveDlg::MESSAGES; ++i)
            EXPECT_EQ(w->MessageButton(i)->isEnabled(), i == 13 || i == 14) << i;
        keyed.clear();
        type("1/1");
        // F1 is disabled in phone, so the focus must stay where it is.
        key(Qt::Key_F1);
        EXPECT_EQ(focused(), w->Field(0, F::FIELD_GRNUM));
        // CR walks the row: the time, then the callsign and the serial as they are empty.
        key(Qt::Key_Return);
        EXPECT_EQ(focused(), w->Field(0, F::FIELD_TIME));
        type("1250");
        key(Qt::Key_Return);
        EXPECT_EQ(focused(), w->Field(0, F::FIELD_CALL));
        type("dl1aa");
        key(Qt::Key_Return);
        type("7");
        key(Qt::Key_Return); // the row is checked and the next row's time is next
        EXPECT_EQ(w->Field(0, F::FIELD_SERIAL)->text(), QStringLiteral("007"));
        EXPECT_EQ(focused(), w->Field(1, F::FIELD_TIME));
        // 1/1 is complete after one row, so "+" stores it without a question, though the focus is
        // already in the empty row below.
        key(Qt::Key_Plus);
        EXPECT_FALSE(w->isVisible());
        EXPECT_TRUE(w->IsFinished());
        EXPECT_TRUE(keyed.empty()); // nothing is keyed in phone
    });
    const std::string file = qxtest::readFile(log + ".qtc");
    EXPECT_EQ(textAt(file, 0, 26), "1/1");
    EXPECT_EQ(textAt(file, 0, 41), "DL1AA");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(QtcReceiveWindow, AColouredTextReportsItsClicksAndTheCallsignDialogKeepsFourteenCharacters)
{
    start(0, kCwQsos);
    // Created hidden; the click on the cell is expected to show it.
    QWidget toggled;
    CStaticQtc cell;
    cell.setText(QStringLiteral("1200"));
    cell.resize(60, 20);
    std::vector<std::tuple<int, uintptr_t, intptr_t>> reports;
    cell.clickTarget = [&](int message, uintptr_t wParam, intptr_t lParam) { reports.emplace_back(message, wParam, lParam); };
    QTest::mouseClick(&cell, Qt::LeftButton);
    EXPECT_TRUE(reports.empty()); // no message id: no report
    // From here the cell has a message id, so the next click is reported, with both parameters
    // passed on as set.
    cell.clickMessage = 0x8024;
    cell.clickWParam = 3;
    cell.clickLParam = 7;
    cell.toggledWindow = &toggled;
    QTest::mouseClick(&cell, Qt::LeftButton);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], std::make_tuple(0x8024, uintptr_t(3), intptr_t(7)));
    EXPECT_TRUE(toggled.isVisible());
    // SetBkColor returns the colour that was set before; on a cell not yet coloured that is the
    // palette's button colour.
    EXPECT_EQ(cell.SetBkColor(QTC_COLOR_GROUP), COLOR_fromQColor(QApplication::palette().color(QPalette::Button)));
    EXPECT_EQ(cell.palette().color(QPalette::Window), COLOR_toQColor(QTC_COLOR_GROUP));

    CQtcChangeCallsignDlg dialog(frame.get());
    dialog.m_callsign = "W1AW";
    qxtest::onModal<CQtcChangeCallsignDlg>([](CQtcChangeCallsignDlg* d) {
        auto* edit = d->findChild<QLineEdit*>(QStringLiteral("1001"));
        EXPECT_EQ(edit->text(), QStringLiteral("W1AW"));
        edit->selectAll();
        // 18 characters are typed and the field stops at 14, so the last four, NOPQ, are lost.
        QTest::keyClicks(edit, QStringLiteral("ab1cdefghijklmnopq"));
        d->findChild<QPushButton*>(QStringLiteral("1"))->click();
    });
    ASSERT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(dialog.m_callsign, "AB1CDEFGHIJKLM");
}

TEST_F(QtcReceiveWindow, EditMessagesOpensTheEditorOnTheReceivePageOfAEuropeanCwStation)
{
    start(0, kCwQsos);
    withWindow([](CQtcReceiveDlg* w) {
        bool seen = false;
        qxtest::onModal<CWaeMessagesConfigurationDlg>([&seen](CWaeMessagesConfigurationDlg* d) {
            seen = true;
            EXPECT_FALSE(d->IsRtty());
            EXPECT_EQ(d->Tabs()->currentIndex(), 0);
            d->Tabs()->Page(0)->SetRow(0, "Ready?", "QRV?");
            d->accept();
        });
        w->findChild<QPushButton*>(QStringLiteral("1810"))->click();
        // The click returns only after the editor has closed, so the flag is final here; if it is
        // still false, no editor came up.
        EXPECT_TRUE(seen);
        // The button takes its new label as soon as the editor is accepted, without the window
        // being opened again.
        EXPECT_EQ(w->MessageButton(0)->text(), QStringLiteral("F1 ... Ready?"));
    });
    EXPECT_TRUE(boxes.boxes.empty()); // no stand-in message
}
