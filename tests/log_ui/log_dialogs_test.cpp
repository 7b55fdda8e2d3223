// The operator log-in, operator correction and time-shift dialogs, driven by key events
// over a CQ WW log written by the test; what OK applies is read back from the file.
#include "log_lifecycle/cqww_log_fixture.h"

#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "log/entry/entry_keys.h"
#include "log/operators.h"
#include "log/log_recount.h"
#include "log/ui/combo_completion.h"
#include "log/ui/log_correction_commands.h"
#include "log/ui/operator_login_dlg.h"
#include "log/ui/operator_replace_dlg.h"
#include "log/ui/time_shift_dlg.h"
#include "log/ui/qso_correction_dlgs.h"
#include "log/qso_corrections.h"
#include "log/entry/entry_operations.h"
#include "foundation/band_utils.h"
#include "foundation/key_codes.h"
#include "log/store/log_header.h"
#include "platform/post_queue.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace lifecycle;

namespace {

using qxtest::onModal;
using qxtest::waitFor;

// The click runs the dialog's own OK handler before returning, so a refusing dialog is still
// visible afterwards and the caller can check its focus and messages. The dialog must have a
// button box with an OK button, because neither lookup is checked for null.
void clickOk(QDialog* d) { d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }

// Fixture in which a test starts with a file of six QSOs already open and four known operators.
// Changes are made through dialogs or log calls and then checked mostly against the bytes of the
// file, so a correction that stayed in memory would fail. Tests that need the main window call
// startWithLog.
struct LogDialogs : LifecycleTest {
    void SetUp() override
    {
        LifecycleTest::SetUp();
        qxtest::writeFile(path(), cqwwLog(cqwwQsos(6)));
        ASSERT_EQ(LOG_openLog(path(), 1), 1);
        // The order matters: F5ABC comes before F5AXY, so a typed "f" or "f5" is completed to
        // F5ABC. K1ZZ has an empty nickname, to show that a known operator may have none.
        for (auto [call, nick] : {std::pair{"F5ABC", "Bob"}, {"F5AXY", "Zed"}, {"DL1XX", "Hans"}, {"K1ZZ", ""}})
            OPERATOR_addOrUpdate(call, nick, nullptr, nullptr);
        OPERATOR_saveFile();
        owner = std::make_unique<QWidget>();
    }
    void TearDown() override
    {
        // The login test registers a dialog with the owner widget. The registration is dropped
        // here because the owner is destroyed with the fixture, which happens only after TearDown.
        OPERATOR_setLoginDialog(nullptr);
        LifecycleTest::TearDown();
    }
    // The operator of every QSO as the file holds it.
    std::vector<std::string> operatorsOnDisk()
    {
        const std::string bytes = qxtest::readFile(path());
        std::vector<std::string> out;
        // Only whole records are read: a partial one at the end is skipped, and a file no longer
        // than the header gives an empty list. Each operator is taken up to its terminating null.
        for (size_t at = kHeader; at + kRecord <= bytes.size(); at += kRecord)
            out.push_back(bytes.c_str() + at + offsetof(tagQSO_v4, szOperator));
        return out;
    }
    // Sets the operators of the first QSOs, one list entry for each, whatever operator they had.
    // An empty string clears the operator, and QSOs past the end of the list are left alone: {"",
    // "", "DL1XX"} gives QSO 3 its operator and does not touch QSOs 4 to 6.
    void setOperators(std::initializer_list<const char*> ops)
    {
        int i = 0;
        for (const char* op : ops) {
            tagOPERATOR_CORRECTION c;
            c.anyOperator = true;
            c.newOperator = op;
            // First and last are zero-based indices here and equal, so each pass corrects exactly
            // one QSO. The dialogs count from 1 instead.
            c.first = c.last = i++;
            c.local = true;
            LOG_applyOperatorCorrection(c);
        }
    }
    // The program started as main starts it, with the test's log opened by the frame.
    std::unique_ptr<qxui::CQxFrame> startWithLog()
    {
        LOG_openLog("", 1);
        auto frame = qxtest::startQx(QxApp().GetDataRoot());
        if (!frame)
            return frame;
        // The path has to be set before the start message is handled, which happens while waitFor
        // runs the event loop. A timeout is not reported here: the frame is returned anyway, so
        // callers check both the pointer and IsLogOpen.
        frame->SetLastLog(path());
        platform::postMessage(QXM_START_LOG);
        waitFor([&] { return frame->IsLogOpen(); }, 3000);
        return frame;
    }
    // Reads one record afresh from the file; the index counts from 0, as in LOG_getQso. The index
    // is not compared with the file size, so the caller must be sure that the record exists.
    const tagQSO_v4 recordOnDisk(int index)
    {
        const std::string bytes = qxtest::readFile(path());
        tagQSO_v4 q {};
        // Copied byte by byte because a record inside the string need not be aligned for the
        // structure, and because the string is gone once the method returns.
        std::memcpy(&q, bytes.data() + kHeader + kRecord * size_t(index), sizeof q);
        return q;
    }
    std::unique_ptr<QWidget> owner;
};

TEST_F(LogDialogs, CallsignCompletesFromTheListUpperCasedAndTheNicknameFollows)
{
    // The keys in "keys" are typed first, then those in "then" are pressed. "text" is the whole
    // content of the edit afterwards and "selected" the part of it that completion added, which
    // stays selected.
    struct Case {
        const char* keys;
        std::vector<Qt::Key> then;
        const char* text;
        const char* selected;
        const char* nickname;
    };
    // In the second case "f5a" first shows F5ABC with "BC" selected; the "x" replaces that
    // selection, giving F5AX, which completes to F5AXY with only "Y" selected and brings the
    // nickname Zed. K1ZZ typed in full leaves nothing to select.
    const Case cases[] = {
        {"f", {}, "F5ABC", "5ABC", "Bob"},           // first entry in list order
        {"f5ax", {}, "F5AXY", "Y", "Zed"},
        {"d", {}, "DL1XX", "L1XX", "Hans"},
        {"k1zz", {}, "K1ZZ", "", ""},
        {"g3", {}, "G3", "", ""},                     // no entry: typed text only
        {"f5x", {}, "F5X", "", ""},                   // left the list: nickname emptied
        {"f5a", {Qt::Key_Backspace}, "F5A", "", "Bob"}, // Backspace removes the completion only
        {"f5", {Qt::Key_Delete}, "F5", "", "Bob"},
        {"f#5 -a.", {}, "F5ABC", "BC", "Bob"},       // refused characters never arrive
    };
    // A fresh dialog for each case, so no text or nickname is carried over from the one before.
    for (const Case& c : cases) {
        COperatorLoginDlg dialog(owner.get());
        dialog.show();
        QLineEdit* edit = dialog.Callsign()->lineEdit();
        // The characters arrive one at a time, so completion runs after each and the next
        // character types over the proposed tail. Setting the text in one go would not exercise
        // this.
        QTest::keyClicks(edit, QString::fromLatin1(c.keys));
        for (Qt::Key k : c.then)
            QTest::keyClick(edit, k);
        EXPECT_EQ(edit->text().toStdString(), c.text) << c.keys;
        EXPECT_EQ(edit->selectedText().toStdString(), c.selected) << c.keys;
        EXPECT_EQ(dialog.Nickname()->text().toStdString(), c.nickname) << c.keys;
    }
}

TEST_F(LogDialogs, LoginThroughTheDialogKeepsTheNicknameAndWritesTheOperatorsFile)
{
    LOG_installOperatorLoginDialog(owner.get());
    // The answer is set up before the dialog is started, because the call that runs a modal dialog
    // does not return until the dialog is closed. The other tests keep the same order.
    onModal<COperatorLoginDlg>([](COperatorLoginDlg* d) {
        // The last letter is left to completion, so OK must take the completed call F5AXY and not
        // just the four typed characters.
        QTest::keyClicks(d->Callsign()->lineEdit(), QStringLiteral("f5ax"));
        clickOk(d);
    });
    OPERATOR_runLoginDialog();
    ASSERT_NE(OPERATOR_getLoggedOperator(), nullptr);
    EXPECT_STREQ(OPERATOR_getLoggedOperator()->szCallsign, "F5AXY");
    // Zed was never typed in this dialog, so finding it shows that logging in kept the known
    // nickname. The column padding is part of the text searched for, so a change of the widths
    // fails here too.
    EXPECT_NE(qxtest::readFile(OPERATOR_getFilePath()).find("F5AXY    Zed            \"STN1\" \"STN1\""),
              std::string::npos);

    // A new operator with a nickname typed; "-" and blanks do not get into it.
    onModal<COperatorLoginDlg>([](COperatorLoginDlg* d) {
        QTest::keyClicks(d->Callsign()->lineEdit(), QStringLiteral("on4ab"));
        QTest::keyClicks(d->Nickname(), QStringLiteral("Jo-e 2"));
        clickOk(d);
    });
    OPERATOR_runLoginDialog();
    ASSERT_NE(OPERATOR_find("ON4AB"), nullptr);
    EXPECT_STREQ(OPERATOR_find("ON4AB")->szNickname, "Joe2");
    // Pointers are compared: the logged operator has to be the list's own entry, not merely one
    // with the same call.
    EXPECT_EQ(OPERATOR_getLoggedOperator(), OPERATOR_find("ON4AB"));

    onModal<COperatorLoginDlg>([](COperatorLoginDlg* d) {
        QTest::keyClicks(d->Callsign()->lineEdit(), QStringLiteral("k1zz"));
        // A complete, known call is in the edit when the dialog is cancelled, yet ON4AB from the
        // previous login must stay logged in.
        d->reject();
    });
    OPERATOR_runLoginDialog();
    EXPECT_EQ(OPERATOR_getLoggedOperator(), OPERATOR_find("ON4AB"));
}

TEST_F(LogDialogs, OperatorCorrectionAppliesToTheRangeBandsAndModesChosen)
{
    // QSOs 1 and 6 hold the old operator but lie outside the range 2 to 5 chosen below. QSOs 3 and
    // 5 lie inside it with another operator or none. Only QSOs 2 and 4 can change, and QSO 2 only
    // if it shares the band of QSO 4.
    setOperators({"F5ABC", "F5ABC", "", "F5ABC", "DL1XX", "F5ABC"});
    const int band = LOG_getQso(3)->nBandID;
    std::vector<std::string> expected = operatorsOnDisk();
    // Indices 1 to 4 are the QSOs numbered 2 to 5 in the dialog.
    for (int i = 1; i <= 4; ++i)
        if (expected[size_t(i)] == "F5ABC" && LOG_getQso(i)->nBandID == band)
            expected[size_t(i)] = "K1ZZ";
    // Makes sure the correction has something to do; otherwise a dialog that changed nothing would
    // pass. QSO 4 always qualifies, as the band is taken from it.
    ASSERT_NE(expected, operatorsOnDisk());

    onModal<COperatorReplaceDlg>([band](COperatorReplaceDlg* d) {
        d->OldOperator()->setCurrentText(QStringLiteral("F5ABC"));
        d->NewOperator()->setCurrentText(QStringLiteral("K1ZZ"));
        QTest::keyClicks(d->First(), QStringLiteral("2"));
        QTest::keyClicks(d->Last(), QStringLiteral("5"));
        // All bands are unticked first, then the one wanted is ticked by the band ID stored in the
        // item's user data, so the test does not depend on the order of the rows.
        d->findChild<QPushButton*>(QStringLiteral("1407"))->click(); // bands: none
        for (int row = 0; row < d->Bands()->count(); ++row)
            if (d->Bands()->item(row)->data(Qt::UserRole).toInt() == band)
                d->Bands()->item(row)->setCheckState(Qt::Checked);
        d->Local()->setChecked(true);
        clickOk(d);
    });
    // The result is 1 when a correction was applied and 0 after a cancel, as the next test shows.
    EXPECT_EQ(LOG_replaceOperator(owner.get()), 1);
    EXPECT_EQ(operatorsOnDisk(), expected);
    EXPECT_TRUE(boxes.boxes.empty());

    // "Any operator" by "Not specified" over the whole log clears every operator.
    onModal<COperatorReplaceDlg>([](COperatorReplaceDlg* d) {
        QTest::keyClicks(d->First(), QStringLiteral("1"));
        d->LastButton()->click();
        d->Local()->setChecked(true);
        clickOk(d);
    });
    EXPECT_EQ(LOG_replaceOperator(owner.get()), 1);
    EXPECT_EQ(operatorsOnDisk(), std::vector<std::string>(6));
}

TEST_F(LogDialogs, OperatorCorrectionRefusesABadRangeOnTheFieldAtFaultAndCancelChangesNothing)
{
    setOperators({"F5ABC", "F5ABC", "F5ABC", "F5ABC", "F5ABC", "F5ABC"});
    const std::string before = qxtest::readFile(path());
    struct Case {
        const char *first, *last;
        int focused;
    };
    // The third value is the object name of the edit that must get the focus. 5 to 3 has both
    // numbers within 1 to 6 but is refused on the first edit because the order is wrong. 7 to 7
    // fails on both ends and the first is reported; 2 to 7 fails on the last alone.
    const Case cases[] = {{"0", "3", 1575}, {"5", "3", 1575}, {"7", "7", 1575}, {"2", "7", 1576}, {"", "", 1575}};
    for (const Case& c : cases) {
        boxes.boxes.clear();
        onModal<COperatorReplaceDlg>([c](COperatorReplaceDlg* d) {
            d->First()->setText(QString::fromLatin1(c.first));
            d->Last()->setText(QString::fromLatin1(c.last));
            clickOk(d);
            EXPECT_TRUE(d->isVisible()) << c.first << ".." << c.last;
            ASSERT_TRUE(d->focusWidget());
            EXPECT_EQ(d->focusWidget()->objectName().toInt(), c.focused) << c.first << ".." << c.last;
            // The refused dialog is still open, so it has to be cancelled for LOG_replaceOperator
            // to return.
            d->reject();
        });
        EXPECT_EQ(LOG_replaceOperator(owner.get()), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "The QSO range must be between 1 and 6.");
    }
    // The whole file is compared, so a refused range may not alter any byte, header included.
    EXPECT_EQ(qxtest::readFile(path()), before);
}

TEST_F(LogDialogs, OperatorCorrectionProposesTheCursorQsoAndStepsNumbersWithTheKeys)
{
    // Only QSO 3 gets an operator. QSO 2 stays without one, which the text checked after the key
    // steps relies on.
    setOperators({"", "", "DL1XX"});
    OPERATOR_setLoggedOperator(OPERATOR_find("F5AXY"));
    // LOG_gotoQso counts from 1 while LOG_getQso counts from 0, so this is the QSO read as
    // LOG_getQso(2) below.
    LOG_gotoQso(3);
    onModal<COperatorReplaceDlg>([](COperatorReplaceDlg* d) {
        EXPECT_EQ(d->First()->text(), QStringLiteral("3"));
        EXPECT_EQ(d->OldOperator()->currentText(), QStringLiteral("DL1XX"));
        EXPECT_EQ(d->NewOperator()->currentText(), QStringLiteral("F5AXY"));
        const QRegularExpression described(QStringLiteral("^.+ - 00:02z - \\S+ \\S+ - %1 - Op\\. DL1XX$")
                                               .arg(QString::fromLatin1(LOG_getQso(2)->szLoggedCall)));
        EXPECT_TRUE(described.match(d->FirstText()->text()).hasMatch()) << d->FirstText()->text().toStdString();
        // Starting from 3: Up gives 4, Page Up the last QSO, 6, and Page Down the first, 1. Down
        // then stays at 1 instead of leaving the range, and Up gives 2. The number is selected
        // after each step, so a digit typed next replaces it.
        const std::pair<Qt::Key, const char*> steps[] = {
            {Qt::Key_Up, "4"}, {Qt::Key_PageUp, "6"}, {Qt::Key_PageDown, "1"}, {Qt::Key_Down, "1"}, {Qt::Key_Up, "2"}};
        for (auto [key, number] : steps) {
            QTest::keyClick(d->First(), key);
            EXPECT_EQ(d->First()->text().toStdString(), number);
            EXPECT_EQ(d->First()->selectedText().toStdString(), number);
        }
        // The steps ended on QSO 2, so the description has followed the number and shows a QSO
        // without an operator.
        EXPECT_TRUE(d->FirstText()->text().endsWith(QStringLiteral("Op. Not specified")));
        // 9 is beyond the six QSOs and is called invalid as soon as it stands in the edit, without
        // OK. An empty edit is not called invalid and just has no description.
        d->Last()->setText(QStringLiteral("9"));
        EXPECT_EQ(d->LastText()->text(), QStringLiteral("Invalid QSO number"));
        d->Last()->clear();
        EXPECT_EQ(d->LastText()->text(), QString());
        d->reject();
    });
    EXPECT_EQ(LOG_replaceOperator(owner.get()), 0);
}

TEST_F(LogDialogs, TimeShiftMovesTheRangeChosenAndRefusesABadOne)
{
    // Taken before any shift, as the reference for both the refused and the applied dialog.
    std::vector<int64_t> times;
    for (int i = 0; i < LOG_getQsoCount(); ++i)
        times.push_back(LOG_getQso(i)->lgmtTime);

    // A single station: "several stations" is not offered. First 5 and last 3: refused on
    // the first edit.
    onModal<CTimeShiftDlg>([this](CTimeShiftDlg* d) {
        EXPECT_FALSE(d->Radio(CTimeShiftDlg::IDC_SEVERAL_STATIONS)->isEnabled());
        EXPECT_EQ(d->Radio(CTimeShiftDlg::IDC_THIS_STATION)->text(), QStringLiteral("QSO entered on STN1 only"));
        EXPECT_FALSE(d->Edit(CTimeShiftDlg::IDC_FIRST)->isEnabled());
        d->Radio(CTimeShiftDlg::IDC_RANGE)->click();
        EXPECT_TRUE(d->Edit(CTimeShiftDlg::IDC_FIRST)->isEnabled());
        d->Edit(CTimeShiftDlg::IDC_FIRST)->setText(QStringLiteral("5"));
        d->Edit(CTimeShiftDlg::IDC_LAST)->setText(QStringLiteral("3"));
        clickOk(d);
        EXPECT_EQ(d->focusWidget(), d->Edit(CTimeShiftDlg::IDC_FIRST));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "The QSO range must be between 1 and 6.");
        // The range is corrected to 2 to 3 in the same step, so the only thing left to refuse is
        // the 24 hours, and the focus must move to that edit.
        d->Edit(CTimeShiftDlg::IDC_HOURS)->setText(QStringLiteral("24"));
        d->Edit(CTimeShiftDlg::IDC_FIRST)->setText(QStringLiteral("2"));
        clickOk(d);
        EXPECT_EQ(d->focusWidget(), d->Edit(CTimeShiftDlg::IDC_HOURS));
        d->reject();
    });
    const std::string before = qxtest::readFile(path());
    EXPECT_EQ(LOG_shiftTimes(owner.get()), 0);
    EXPECT_EQ(qxtest::readFile(path()), before);

    onModal<CTimeShiftDlg>([](CTimeShiftDlg* d) {
        d->Radio(CTimeShiftDlg::IDC_SUBTRACT)->click();
        d->Radio(CTimeShiftDlg::IDC_RANGE)->click();
        // The "\b" arrives as a Backspace and removes the character already in the edit, so the
        // digit replaces it instead of being added to it.
        QTest::keyClicks(d->Edit(CTimeShiftDlg::IDC_FIRST), QStringLiteral("\b2"));
        d->Edit(CTimeShiftDlg::IDC_LAST)->setText(QStringLiteral("2"));
        // Up steps the last QSO from 2 to 3, so the range is QSOs 2 and 3, which are indices 1 and
        // 2 in the check below.
        QTest::keyClick(d->Edit(CTimeShiftDlg::IDC_LAST), Qt::Key_Up);
        QTest::keyClicks(d->Edit(CTimeShiftDlg::IDC_HOURS), QStringLiteral("\b1"));
        QTest::keyClicks(d->Edit(CTimeShiftDlg::IDC_SECONDS), QStringLiteral("\b30"));
        d->Check(CTimeShiftDlg::IDC_LOCAL)->setChecked(true);
        clickOk(d);
    });
    EXPECT_EQ(LOG_shiftTimes(owner.get()), 1);
    // Reopening replaces the log in memory, so the times compared next come from the file.
    ASSERT_EQ(LOG_openLog(path(), 1), 1); // what the file holds
    for (int i = 0; i < 6; ++i) {
        // One hour and 30 seconds make 3630 seconds, subtracted from the two QSOs in the range;
        // the other four must keep their time.
        const int64_t want = times[size_t(i)] - (i == 1 || i == 2 ? 3630 : 0);
        EXPECT_EQ(LOG_getQso(i)->lgmtTime, want) << i;
    }
    // From 00:01:00, one hour less is 23:01:00 and 30 seconds less again 23:00:30, on the day
    // before. The text of the time has to be rewritten along with the numeric one.
    EXPECT_STREQ(LOG_getQso(1)->szTime, "23:00"); // one hour before 00:01, seconds dropped
}

TEST_F(LogDialogs, TheToolsMenuOfTheMainWindowRunsTheCorrection)
{
    LOG_openLog("", 1);
    auto frame = qxtest::startQx(QxApp().GetDataRoot());
    ASSERT_TRUE(frame);
    frame->SetLastLog(path());
    platform::postMessage(QXM_START_LOG);
    QElapsedTimer clock;
    clock.start();
    // The start message is only posted above, so events are processed for a while to let the frame
    // open the log.
    while (clock.elapsed() < 150)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(frame->IsLogOpen());
    // The menu action is found by its object name, which carries the command number, so the test
    // does not depend on the menu texts.
    QAction* command = frame->menuBar()->findChild<QAction*>(QStringLiteral("cmd33391"));
    ASSERT_NE(command, nullptr);
    bool shown = false;
    onModal<COperatorReplaceDlg>([&shown](COperatorReplaceDlg* d) {
        shown = true;
        d->First()->setText(QStringLiteral("1"));
        d->LastButton()->click();
        d->NewOperator()->setCurrentText(QStringLiteral("K1ZZ"));
        d->Local()->setChecked(true);
        clickOk(d);
    });
    command->trigger();
    clock.restart();
    // The dialog may come up only after trigger has returned, so events are processed until it has
    // been seen, for two seconds at most.
    while (!shown && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(shown);
    // The log is closed and the frame destroyed before the file is read, so the check sees what
    // the program leaves behind.
    frame->CloseLog();
    frame.reset();
    EXPECT_EQ(operatorsOnDisk(), std::vector<std::string>(6, "K1ZZ"));
}

TEST_F(LogDialogs, AltFCorrectsTimeFrequencyAndOperatorOfTheQsoUnderTheCursor)
{
    auto frame = startWithLog();
    ASSERT_TRUE(frame && frame->IsLogOpen());
    LOG_gotoQso(2);
    // A copy, not a pointer: the correction changes the record in the log, and the old values are
    // still needed afterwards.
    const tagQSO_v4 before = *LOG_getQso(1);
    // The record holds tenths of a kilohertz, so 140250 is shown as 14025.0.
    const double khz = before.dwFrequency / 10.0;
    const int64_t minuteLater = before.lgmtTime + 60;
    const tagQSO_DATE_TIME later = LOG_splitQsoTime(minuteLater);
    // A distance of 7000 kHz always leaves the band of the QSO: 14025.0 gives 7025.0 and 3525.0
    // gives 10525.0. Adding below 10000 keeps the result from going negative.
    const double offBand = khz < 10000 ? khz + 7000 : khz - 7000;
    bool shown = false;
    onModal<CSetQsoDateTimeDlg>([&](CSetQsoDateTimeDlg* d) {
        shown = true;
        const tagQSO_DATE_TIME was = LOG_splitQsoTime(before.lgmtTime);
        EXPECT_EQ(d->Edit(IDC_QSODT_MINUTE)->text().toInt(), was.minute);
        EXPECT_EQ(d->Edit(IDC_QSODT_FREQUENCY)->text(), QString::asprintf("%1.1f", khz));
        EXPECT_FALSE(d->Qsx()->isChecked());
        EXPECT_FALSE(d->Swap()->isEnabled());
        EXPECT_FALSE(d->MoreGroup()->isVisible());
        EXPECT_EQ(d->Operator()->itemText(0), QStringLiteral("Not specified"));
        EXPECT_EQ(d->Operator()->currentIndex(), 0); // the fixture's QSOs carry no operator

        // Another band is refused, for the frequency and for a QSX frequency alike.
        d->Edit(IDC_QSODT_FREQUENCY)->setText(QString::asprintf("%1.1f", offBand));
        clickOk(d);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "The Frequency is not on the QSO band");
        EXPECT_EQ(d->focusWidget(), d->Edit(IDC_QSODT_FREQUENCY));
        // The frequency is put back on the band before QSX is switched on, so the next refusal can
        // come only from the QSX frequency.
        d->Edit(IDC_QSODT_FREQUENCY)->setText(QString::asprintf("%1.1f", khz + 5));
        d->Qsx()->click();
        EXPECT_TRUE(d->Edit(IDC_QSODT_QSX_FREQUENCY)->isEnabled());
        d->Edit(IDC_QSODT_QSX_FREQUENCY)->setText(QString::asprintf("%1.1f", offBand));
        clickOk(d);
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[1].text, "QSX Frequency is not the QSO band");
        d->Qsx()->click(); // QSX off again: its value no longer matters
        EXPECT_FALSE(d->Swap()->isEnabled());

        // Minute, hour and day are all set because one minute later may already be in the next
        // hour or on the next day.
        d->Edit(IDC_QSODT_MINUTE)->setText(QString::number(later.minute));
        d->Edit(IDC_QSODT_HOUR)->setText(QString::number(later.hour));
        d->Edit(IDC_QSODT_DAY)->setText(QString::number(later.day));
        d->Operator()->setCurrentText(QStringLiteral("K1ZZ"));
        clickOk(d);
    });
    frame->RouteKey(KEY_VIRTUAL + 'F', KEYMOD_ALT);
    EXPECT_TRUE(shown);
    const tagQSO_v4 after = recordOnDisk(1);
    // Adding a minute leaves the seconds as they were, so the two seconds terms cancel and the
    // expected time is exactly 60 seconds later. A dialog that dropped the seconds of the QSO
    // would fail here.
    EXPECT_EQ(after.lgmtTime, minuteLater - later.second + LOG_splitQsoTime(before.lgmtTime).second);
    EXPECT_EQ(after.szTime, QString::asprintf("%02d:%02d", later.hour, later.minute).toStdString());
    // The 5 kHz added in the dialog are 50 units of the record.
    EXPECT_EQ(after.dwFrequency, before.dwFrequency + 50);
    // The off-band QSX frequency was still in its edit when OK was pressed, but with QSX off it
    // must not reach the record.
    EXPECT_EQ(after.dwRxFrequency, 0u);
    EXPECT_STREQ(after.szOperator, "K1ZZ");

    // "Not specified" clears the operator; a QSO without a time shows the current one.
    LOG_changeQso(1, [](tagQSO_v4& q) { q.lgmtTime = 0; }, 1);
    onModal<CSetQsoDateTimeDlg>([&](CSetQsoDateTimeDlg* d) {
        // A time of 0 stands for no time, and splitting it gives the current one. Only year and
        // hour are compared, since the minute may well change between the dialog's reading of the
        // clock and this one.
        const tagQSO_DATE_TIME now = LOG_splitQsoTime(0);
        EXPECT_EQ(d->Edit(IDC_QSODT_YEAR)->text().toInt(), now.year);
        EXPECT_EQ(d->Edit(IDC_QSODT_HOUR)->text().toInt(), now.hour);
        EXPECT_EQ(d->Operator()->currentText(), QStringLiteral("K1ZZ"));
        d->Operator()->setCurrentIndex(0);
        clickOk(d);
    });
    frame->RouteKey(KEY_VIRTUAL + 'F', KEYMOD_ALT);
    EXPECT_STREQ(recordOnDisk(1).szOperator, "");
    // Confirming without touching the time stores the proposed current time, so the record no
    // longer holds 0. Five seconds are allowed for the run of the test.
    EXPECT_LE(std::abs(recordOnDisk(1).lgmtTime - TOOLS_getUtcTime()), 5);
    frame->CloseLog();
}

// Alt+F on the new QSO line, typed into the real entry window: the QSO being entered gets
// the time, which it is then logged with (the key did nothing there).
TEST_F(LogDialogs, AltFOnTheNewQsoSetsTheTimeItIsLoggedWith)
{
    auto frame = startWithLog();
    ASSERT_TRUE(frame && frame->IsLogOpen());
    const int count = LOG_getQsoCount();
    // The cursor index counts from 0, so an index equal to the number of QSOs is the line after
    // the last one.
    ASSERT_EQ(LOG_getCursorIndex(), count) << "on the new QSO line";
    // Two hours back may fall on the previous day, month or year, which is why the dialog below
    // gets all five fields.
    const tagQSO_DATE_TIME earlier = LOG_splitQsoTime(TOOLS_getUtcTime() - 2 * 3600);
    bool shown = false;
    qxtest::onModalWithin<CSetQsoDateTimeDlg>(qxtest::modalAnswerBoundMs(), [&](CSetQsoDateTimeDlg* d) {
        shown = true;
        const tagQSO_DATE_TIME now = LOG_splitQsoTime(0);
        EXPECT_EQ(d->Edit(IDC_QSODT_YEAR)->text().toInt(), now.year) << "a QSO without a time proposes now";
        d->Edit(IDC_QSODT_YEAR)->setText(QString::number(earlier.year));
        d->Edit(IDC_QSODT_MONTH)->setText(QString::number(earlier.month));
        d->Edit(IDC_QSODT_DAY)->setText(QString::number(earlier.day));
        d->Edit(IDC_QSODT_HOUR)->setText(QString::number(earlier.hour));
        d->Edit(IDC_QSODT_MINUTE)->setText(QString::number(earlier.minute));
        clickOk(d);
    });
    QWidget* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    // The key goes to the entry window itself and not through RouteKey, so the way from the widget
    // to the command is tested as well.
    QTest::keyClick(entry, Qt::Key_F, Qt::AltModifier);
    // Both conditions are needed: the action may have run while the dialog is still closing, and
    // the keys typed next must reach the entry window.
    waitFor([&] { return shown && !QApplication::activeModalWidget(); }, qxtest::modalAnswerBoundMs());
    ASSERT_TRUE(shown);
    const std::string hhmm = QString::asprintf("%02d:%02d", earlier.hour, earlier.minute).toStdString();
    // The time is kept with the QSO being entered, and nothing is added to the log until Return is
    // pressed further down.
    EXPECT_EQ(std::string(LOG_getEntryQso(-1)->szTime), hhmm);
    EXPECT_EQ(LOG_getQsoCount(), count) << "nothing logged yet";

    QTest::keyClicks(entry, QStringLiteral("dl1abc"));
    QTest::keyClick(entry, Qt::Key_Space);
    QTest::keyClick(entry, Qt::Key_K, Qt::ControlModifier); // the guessed zone cut
    QTest::keyClicks(entry, QStringLiteral("14"));
    QTest::keyClick(entry, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return LOG_getQsoCount() == count + 1; }, 3000));
    // The old count is the index of the record just added.
    const tagQSO_v4 logged = recordOnDisk(count);
    EXPECT_STREQ(logged.szLoggedCall, "DL1ABC");
    EXPECT_EQ(std::string(logged.szTime), hhmm);
    // The text of the time was compared above; this checks that the numeric time agrees with it on
    // day and hour.
    const tagQSO_DATE_TIME at = LOG_splitQsoTime(logged.lgmtTime);
    EXPECT_EQ(at.day, earlier.day);
    EXPECT_EQ(at.hour, earlier.hour);
    frame->CloseLog();
}

TEST_F(LogDialogs, GotoQsoEndsOnItsKeysAndTakesOnlyDigitsAndLetters)
{
    auto frame = startWithLog();
    ASSERT_TRUE(frame && frame->IsLogOpen());
    // Each case acts on the open dialog and names the zero-based cursor index expected afterwards.
    // End gives 6, the new QSO line after the six QSOs; a typed 3 gives index 2; Home gives 0.
    const struct {
        std::function<void(CGotoQsoDlg*)> type;
        int cursor;
    } cases[] = {
        {[](CGotoQsoDlg* d) {
             EXPECT_EQ(d->focusWidget(), d->Button(CGotoQsoDlg::IDC_END));
             QTest::keyClick(d->focusWidget(), Qt::Key_End);
         },
         6},
        {[](CGotoQsoDlg* d) {
             // Both characters are sent to the widget that has the focus at the start, the End
             // button, so the dialog itself has to pass the digit on to the edit.
             QTest::keyClicks(d->focusWidget(), QStringLiteral("#3"));
             EXPECT_EQ(d->Target()->text(), QStringLiteral("3")); // "#" dropped, the digit went to the edit
             QTest::keyClick(d->Target(), Qt::Key_Return);
         },
         2},
        {[](CGotoQsoDlg* d) { QTest::keyClick(d->focusWidget(), Qt::Key_Home); }, 0},
        {[](CGotoQsoDlg* d) { d->reject(); }, 3}, // cancelled: the cursor stays
    };
    for (const auto& c : cases) {
        // Each case starts from QSO 4, index 3, where none of the other cases ends, so a cancelled
        // dialog that moved the cursor would be noticed.
        LOG_gotoQso(4);
        bool shown = false;
        onModal<CGotoQsoDlg>([&](CGotoQsoDlg* d) {
            shown = true;
            c.type(d);
        });
        frame->RouteKey(KEY_VIRTUAL + 'G', KEYMOD_CTRL);
        EXPECT_TRUE(shown);
        EXPECT_EQ(LOG_getCursorIndex(), c.cursor);
    }
    frame->CloseLog();
}

// Esc on the Goto QSO dialog changes nothing: the call typed next is a new QSO, not an
// edit of the first one.
TEST_F(LogDialogs, GotoQsoCancelledWithEscLeavesTheCursorOnTheNewQso)
{
    auto frame = startWithLog();
    ASSERT_TRUE(frame && frame->IsLogOpen());
    QWidget* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    const std::string before = qxtest::readFile(path());
    bool shown = false;
    onModal<CGotoQsoDlg>([&](CGotoQsoDlg* d) {
        shown = true;
        QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
    });
    QTest::keyClick(entry, Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(shown);
    // Index 6 is still the new QSO line. Had the cursor moved to index 0, the call typed next
    // would have changed QSO 1.
    EXPECT_EQ(LOG_getCursorIndex(), 6);
    QTest::keyClicks(entry, QStringLiteral("dl1aa"));
    QTest::keyClick(entry, Qt::Key_Space);
    QTest::keyClick(entry, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClicks(entry, QStringLiteral("14"));
    QTest::keyClick(entry, Qt::Key_Return);
    const std::string after = qxtest::readFile(path());
    // Compares just the bytes of the first record in both files; the header is left out of the
    // comparison.
    EXPECT_EQ(after.compare(kHeader, kRecord, before, kHeader, kRecord), 0)
        << "QSO 1 became " << recordOnDisk(0).szLoggedCall;
    // Exactly one record must have been added, which also makes the read of index 6 below valid.
    ASSERT_EQ(after.size(), before.size() + kRecord);
    EXPECT_STREQ(recordOnDisk(6).szLoggedCall, "DL1AA");
    frame->CloseLog();
}

TEST_F(LogDialogs, SerialNumberSentIsEditedOnTheQsoUnderTheCursor)
{
    auto frame = startWithLog();
    ASSERT_TRUE(frame && frame->IsLogOpen());
    LOG_gotoQso(3);
    onModal<CEditSerialNumberSentDlg>([this](CEditSerialNumberSentDlg* d) {
        EXPECT_EQ(d->Edit()->text(), QStringLiteral("1"));
        // These are the nearest values outside 1 to 99999. The dialog has to stay open with a
        // message for each, hence two messages in the end.
        for (const char* bad : {"0", "100000"}) {
            d->Edit()->setText(QString::fromLatin1(bad));
            clickOk(d);
            EXPECT_TRUE(d->isVisible());
        }
        ASSERT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes[1].text, "Please enter an integer between 1 and 99999.");
        d->Edit()->setText(QStringLiteral("1234"));
        clickOk(d);
    });
    EXPECT_TRUE(frame->OnCommand(33042));
    EXPECT_EQ(recordOnDisk(2).nSerialSent, 1234);
    // The QSO before the cursor keeps its number, so the edit did not spread to its neighbour.
    EXPECT_EQ(recordOnDisk(1).nSerialSent, 1);
    frame->CloseLog();
}

TEST_F(LogDialogs, AnArrlDxLogOfAStationAbroadAsksThePowerUntilItIsGiven)
{
    std::string header = cqwwHeader("F5XYZ");
    putValue<int32_t>(header, 388, 101); // ARRL DX
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(3), header));
    int shown = 0;
    // Declared before it is assigned because the function calls itself: each call sets up the
    // answer to just one dialog, so the first two steps have to prepare the following one.
    std::function<void()> answer;
    answer = [&] {
        // The opening may first show the master file's progress (the installed MASTER.SCP).
        qxtest::onModalWithin<CPowerDlg>(qxtest::modalAnswerBoundMs(), [&](CPowerDlg* d) {
            ++shown;
            if (shown == 1) {
                d->reject(); // Escape: asked again
                answer();
                return;
            }
            if (shown == 2) {
                // The dialog stays open, so the answer set up next meets this same dialog again.
                // The power is typed right after that, and the third step finds it filled in and
                // accepts it.
                clickOk(d); // an empty text does not close it
                EXPECT_TRUE(d->isVisible());
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Power [Alt+H for help]"));
                answer();
                // Alt keys are no characters of the power (Alt+S typed an 's').
                QTest::keyClick(d->Edit(), Qt::Key_S, Qt::AltModifier);
                QTest::keyClicks(d->Edit(), QStringLiteral("100W"));
                return;
            }
            clickOk(d);
        });
    };
    // The first answer has to be waiting before the program starts, because the power is asked
    // while the log is being opened, inside startWithLog.
    answer();
    auto frame = startWithLog();
    ASSERT_TRUE(frame && frame->IsLogOpen());
    // Counts the answers, not the dialogs: one cancel, one OK on an empty text and one OK on
    // "100W". A smaller number would mean that the cancel had been accepted as final.
    EXPECT_EQ(shown, 3);
    EXPECT_STREQ(LOG_getHeader()->szPower, "100W");
    // Read from the file while the log is still open, so the power is already written and does not
    // wait for closing.
    EXPECT_STREQ(qxtest::readFile(path()).c_str() + 9087, "100W");
    frame->CloseLog();
}

} // namespace
