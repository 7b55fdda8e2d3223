// The keyer on the real main window with a CQ WW CW log: the CW line of an "Other
// interface" port on a pseudo-terminal, the message edit box, the keys that play, stop and
// speed up, and the entry line's callsign reaching the keyer.
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw/morse_keyer.h"
#include "keying/cw_message_store.h"
#include "keying/keyer.h"
#include "foundation/ui/generic_string_dlg.h"
#include "keying/messages/custom_variables.h"
#include "keying/messages/quick_qsl.h"
#include "keying/ui/custom_variables_dlg.h"
#include "keying/ui/morse_message_dlg.h"
#include "keying/ui/quick_qsl_dlg.h"
#include "platform/message_box.h"
#include "scripting/lua_engine.h"
#include "keying_fixture.h"
#include "keying_frame.h"
#include "station/entry_state.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "network/network_transport.h"
#include "test_support.h"
#include "ui_start.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QTabWidget>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <lua.h>
#include <cstring>

using namespace qxtest;


// The box is modal, so the key click that opens it returns only once the box has closed. The
// lambda that fills it in must therefore be queued first; it then runs in the box's own event
// loop.
TEST_F(KeyingFrame, TheEditBoxStoresAnUpperCaseMessageOfAtMost120CharactersInTheLog)
{
    std::string title, shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<CMorseMessageDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle().toStdString();
        box->Edit()->selectAll();
        // 14 typed characters and 130 x make 144, so the box has to stop at 120: the first 14 and
        // 106 X. Selecting everything beforehand lets the typing replace whatever message the slot
        // already held.
        QTest::keyClicks(box->Edit(), "cq test f5xyz " + QString(130, 'x'));
        shown = box->Edit()->text().toStdString();
        box->ValidateButton()->click();
    });
    QTest::keyClick(entry(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(title, "Message associated with the key F3");
    ASSERT_EQ(shown.size(), 120u);
    EXPECT_EQ(shown.substr(0, 14), "CQ TEST F5XYZ ");
    // Slots count from 0, so F3 is slot 2. Comparing with the text read from the box shows that
    // the store neither shortened nor changed it.
    EXPECT_EQ(MORSEMSG_getText(2, MORSEMSG_SET_RUN), shown);
    // Written to the log file at once, so the message travels with the log.
    const std::string file = readFile(log);
    EXPECT_NE(file.find(shown), std::string::npos);

    // Escape leaves the stored text as it was.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<CMorseMessageDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // The text goes into the edit field but Escape goes to the box itself, so the box closes
        // with an unsaved change in it. The check below still expects the text of the first round.
        QTest::keyClicks(box->Edit(), "junk");
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QTest::keyClick(entry(), Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(MORSEMSG_getText(2, MORSEMSG_SET_RUN), shown);
}

TEST_F(KeyingFrame, TextSentThroughTheKeyerIsKeyedAndEscapeStopsIt)
{
    ASSERT_NE(frame->Keyer(), nullptr);
    // The custom key takes its text from the last argument instead of from a message slot.
    frame->Keyer()->PlayMessage(KEYER_KEY_CUSTOM, 0, "CQ TEST");
    EXPECT_EQ(frame->Keyer()->GetBackEndKind(), KEYER_BACKEND_CW);
    EXPECT_EQ(frame->Keyer()->GetTxRadio(), 0);
    EXPECT_EQ(sent(), "CQ TEST");

    frame->Keyer()->SendText("TEST TEST TEST TEST", 0);
    // Four edges are two finished elements, the dah of T and the dit of E, so Escape lands early
    // in the first word. The whole text is 105 dits of 50 ms, over five seconds, and the
    // one-second limit on the PTT below can only be met if the sending is really cut.
    ASSERT_TRUE(qxtest::waitFor([&] { return lineEdges(lines.peek(), fd, true).size() >= 4; }));
    QTest::keyClick(entry(), Qt::Key_Escape);
    ASSERT_TRUE(qxtest::waitFor([&] { return lineEdges(lines.peek(), fd, false).size() >= 2; }, 1000));
    // 50 is the dit in ms at the fixture's 24 WPM, 1200 / 24. At most three characters means that
    // not even the first TEST was completed.
    const std::string keyed = decodeMorse(lineEdges(lines.take(), fd, true), 50);
    EXPECT_LE(keyed.size(), 3u) << keyed;
}

TEST_F(KeyingFrame, TheTypedCallsignIsTheKeyersLiveCallsign)
{
    QTest::keyClicks(entry(), "dl1abc");
    // Text is keyed only by the CW back-end, so the mode is set before SendText. The result is
    // ignored because SetMode also returns null when the mode is unchanged and the back-end is
    // simply kept.
    frame->Keyer()->SetMode(0);
    // The control character stands in the text in place of the call, and the keyer puts in what
    // the entry line holds. The call typed in lower case is keyed in upper case.
    frame->Keyer()->SendText(std::string(1, char(MORSE_CTL_LIVE_CALL)) + " 5NN", 0);
    EXPECT_EQ(sent(), "DL1ABC 5NN");
}

TEST_F(KeyingFrame, SpeedKeysChangeTheLogsSpeedWithinItsLimits)
{
    // Each key press moves the speed by 2 WPM from the log's 24: up to 26, then down twice to 22.
    // The header and the running engine are both checked, since the one is saved with the log and
    // the other sets the keying.
    QTest::keyClick(entry(), Qt::Key_F10, Qt::AltModifier);
    EXPECT_EQ(LOG_getHeader()->nCwSpeed, 26);
    QTest::keyClick(entry(), Qt::Key_F9, Qt::AltModifier);
    QTest::keyClick(entry(), Qt::Key_F9, Qt::AltModifier);
    EXPECT_EQ(LOG_getHeader()->nCwSpeed, 22);
    EXPECT_EQ(MORSE_getSpeed(), 22);
}

TEST_F(KeyingFrame, APostedScriptCallRunsAndReleasesTheKeyer)
{
    frame->Keyer()->SetMode(0);
    std::string text = "E";
    text += char(MORSE_CTL_SCRIPT);
    text += "noSuchScript(1)";
    text += char(MORSE_CTL_SCRIPT_END);
    text += "T";
    frame->Keyer()->SendText(text, 0);
    // The main window drains the keyer's message, runs the (missing) script and lets go;
    // how long that took shows only as the length of the pause.
    std::string keyed = sent();
    // The wait for the script lies between E and T. From five dits, 250 ms here, decodeMorse reads
    // a gap as a word space, so blanks are dropped to keep the result independent of the script's
    // duration.
    keyed.erase(std::remove(keyed.begin(), keyed.end(), ' '), keyed.end());
    EXPECT_EQ(keyed, "ET");
    EXPECT_EQ(MORSE_isWaitingForScript(), 0);
}

TEST_F(KeyingFrame, APhoneQsoHasTheVoiceBackEndAndCustomTextsWaitTogether)
{
    frame->Keyer()->SetMode(0);
    // This local variable hides the fixture's entry() method, so the entry widget cannot be
    // reached by that name in the rest of this test.
    tagQSO_v4* entry = LOG_getEntryQso(0);
    ASSERT_NE(entry, nullptr);
    // Only the record changes here; SetMode is not called again. The voice back-end found below
    // shows that PlayMessage takes the mode from the entry QSO and switches the back-end itself.
    entry->nModeID = 1; // SSB: the voice back-end, which keys no custom text
    frame->Keyer()->PlayMessage(KEYER_KEY_CUSTOM, 0, "CQ ");
    frame->Keyer()->PlayMessage(KEYER_KEY_CUSTOM, 0, "TEST");
    EXPECT_EQ(frame->Keyer()->GetBackEndKind(), KEYER_BACKEND_VOICE);
    EXPECT_EQ(frame->Keyer()->GetMode(), 1);
    std::string pending;
    frame->Keyer()->TakePendingText(pending);
    EXPECT_EQ(pending, "CQ TEST");
    // The condition never holds, so this is a fixed wait of 300 ms that gives any wrongly started
    // keying time to reach the recorder.
    qxtest::waitFor([] { return false; }, 300);
    EXPECT_TRUE(lines.take().empty()); // nothing keyed
}

TEST_F(KeyingFrame, F1KeysTheExpandedMessageAndCrStoresTheQsoAtOnce)
{
    // The new log got the contest's default messages, saved in its header.
    EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_RUN), "$RSTEXCHSENT CQ $MYCALL $MYCALL ++TEST--");
    EXPECT_EQ(MORSEMSG_getText(1, MORSEMSG_SET_RUN), "$SETEXCHSENT ++$RST-- $ZONE");
    EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_SP), "DE $MYCALL");
    // Building a string from the pointer stops at the first zero byte, so only this one message is
    // compared. The slots are 121 bytes apart, room for 120 characters and the terminator, and
    // this is slot 8, the plus key.
    EXPECT_EQ(std::string(readFile(log).data() + 2263 + 8 * 121), "$CORRECT ++TU-- $CR $MYCALL");

    MORSEMSG_setText(0, MORSEMSG_SET_RUN, "test $mycall");
    QTest::keyClick(entry(), Qt::Key_F1);
    EXPECT_EQ(sent(), "TEST F5XYZ");

    // "$CR" stores the QSO while the message is expanded, before anything is keyed; the
    // tokens after it read the new entry, so "$LOGGED" names the QSO just stored.
    MORSEMSG_setText(1, MORSEMSG_SET_RUN, "tu $CR $LOGGED");
    QTest::keyClicks(entry(), "dl1abc");
    QTest::keyClick(entry(), Qt::Key_Space);
    // Checked before F2 so that the QSO counted afterwards can only come from the $CR in the
    // message, not from the space key.
    ASSERT_EQ(LOG_getQsoCount(), 0);
    QTest::keyClick(entry(), Qt::Key_F2);
    ASSERT_EQ(LOG_getQsoCount(), 1);
    EXPECT_STREQ(LOG_getQso(0)->szLoggedCall, "DL1ABC");
    EXPECT_EQ(LOG_getEntryQso(0)->szLoggedCall[0], 0);
    EXPECT_EQ(sent(), "TU DL1ABC");
}

TEST_F(KeyingFrame, TheCustomVariablesDialogNamesDeletesAndCancelRestores)
{
    auto* command = frame->findChild<QAction*>("cmd33419");
    ASSERT_NE(command, nullptr);
    // A double click on the first label names it; the value is typed in its box.
    // `then` runs once the double click's own dialog and question are answered and gone.
    auto rename = [&](const char* typed, int answer, std::function<void(CCustomVariablesDlg*)> then) {
        // The arguments are captured by value because rename has already returned when the timer
        // fires; references to them would dangle. The variables of the test itself outlive the
        // dialog and may be captured by reference.
        QTimer::singleShot(0, [&, typed, answer, then] {
            auto* dialog = qobject_cast<CCustomVariablesDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            boxes.answers = {answer};
            // The double click below blocks until the name dialog is closed, so the lambda that
            // answers it has to be queued before the click.
            QTimer::singleShot(0, [typed] {
                auto* ask = qobject_cast<CGenericStringDlg*>(QApplication::activeModalWidget());
                ASSERT_NE(ask, nullptr);
                ask->Edit()->setText(QString::fromLatin1(typed));
                static_cast<QDialog*>(ask)->accept();
            });
            QTest::mouseDClick(dialog->NameLabel(0), Qt::LeftButton);
            then(dialog);
        });
    };
    std::string label, readOnly;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CCustomVariablesDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->NameLabel(0)->text().toStdString(), "Not defined");
        EXPECT_TRUE(dialog->ValueBox(0)->isReadOnly());
        // The typed name loses all its blanks, goes to upper case and gets a leading dollar sign:
        // " my var " becomes "$MYVAR". Only a named variable has a writable value box, hence the
        // checks before and after.
        rename(" my var ", platform::IDYES, [&](CCustomVariablesDlg* shown) {
            label = shown->NameLabel(0)->text().toStdString();
            EXPECT_FALSE(shown->ValueBox(0)->isReadOnly());
            QTest::keyClicks(shown->ValueBox(0), "john");
            shown->OkButton()->click();
        });
    });
    command->trigger();
    EXPECT_EQ(label, "$MYVAR");
    std::string value;
    QxSettings().GetSettingStringByName("CustomVariables", "Name0", "", value);
    EXPECT_EQ(value, "$MYVAR");
    QxSettings().GetSettingStringByName("CustomVariables", "Value0", "", value);
    EXPECT_EQ(value, "JOHN");
    MORSEMSG_setText(0, MORSEMSG_SET_RUN, "$MYVAR");
    QTest::keyClick(entry(), Qt::Key_F1);
    EXPECT_EQ(sent(), "JOHN");

    // Deleting asks first; Cancel then takes back what the dialog changed.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CCustomVariablesDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // An empty name means deletion, which the queued IDYES confirms. The label is read before
        // reject, so it shows the deletion inside the dialog, while the lists checked at the end
        // show that Cancel undid it.
        rename("", platform::IDYES, [&](CCustomVariablesDlg* shown) {
            label = shown->NameLabel(0)->text().toStdString();
            shown->reject();
        });
    });
    const size_t before = boxes.boxes.size();
    command->trigger();
    ASSERT_EQ(boxes.boxes.size(), before + 1);
    EXPECT_EQ(boxes.boxes.back().text, "Do you really want to delete this variable?");
    EXPECT_EQ(label, "Not defined");
    EXPECT_EQ(CUSTOMVARS_names()[0], "$MYVAR");
    EXPECT_EQ(CUSTOMVARS_values()[0], "JOHN");
}

// Each unit of the Quick QSL thresholds stands right after its own field, before the next
// one: "seconds" after the time, "QSO" after the count.
TEST_F(KeyingFrame, TheQuickQslUnitsStandAfterTheirOwnFields)
{
    auto* command = frame->findChild<QAction*>("cmd33302");
    ASSERT_NE(command, nullptr);
    QRect time, count, seconds, qso;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CIntelligentQuickQslDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Positions are final only once the window is shown and laid out, so the geometry is read
        // after it is exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // Coordinates are mapped to the dialog, since a widget's own position is relative to its
        // parent and fields and labels need not share one.
        auto place = [dialog](const QWidget* w) { return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()); };
        time = place(dialog->TimeBox(0));
        count = place(dialog->CountBox(0));
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            if (label->text() == "seconds")
                seconds = place(label);
            if (label->text() == "QSO")
                qso = place(label);
        }
        dialog->reject();
    });
    command->trigger();
    // A label that was not found leaves its rectangle null; stopping here keeps the comparisons
    // below from working on an empty position.
    ASSERT_FALSE(seconds.isNull());
    ASSERT_FALSE(qso.isNull());
    const int gap = 20; // the spacing of a layout, and some
    EXPECT_GE(seconds.left(), time.right());
    // QRect::right() is the last pixel inside, so a field at 100 with width 40 ends at 139 and its
    // unit may start anywhere from 139 to 159.
    EXPECT_LE(seconds.left() - time.right(), gap) << "\"seconds\" stands apart from the time field";
    EXPECT_LT(seconds.right(), count.left() - gap) << "\"seconds\" sits against the count field";
    EXPECT_GE(qso.left(), count.right());
    EXPECT_LE(qso.left() - count.right(), gap) << "\"QSO\" stands apart from the count field";
}

TEST_F(KeyingFrame, TheQuickQslDialogRefusesValuesOutOfRangeAndReloadsOnOk)
{
    auto* command = frame->findChild<QAction*>("cmd33302");
    ASSERT_NE(command, nullptr);
    bool stayedOpen = false;
    int page = -1;
    bool rowsEnabled = true;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CIntelligentQuickQslDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        page = dialog->Pages()->currentIndex();
        rowsEnabled = dialog->TimeBox(1)->isEnabled();
        // 0 lies just below the range of 1 to 300, and the rate of 1000 further down just above 0
        // to 999. Each must bring up one message and leave the dialog open; the third OK has valid
        // values and closes it.
        dialog->TimeBox(0)->setText("0");
        dialog->OkButton()->click();
        stayedOpen = dialog->isVisible();
        dialog->TimeBox(0)->setText("15");
        dialog->AdaptiveBox()->setChecked(true);
        dialog->RateBox(3)->setText("1000");
        dialog->OkButton()->click();
        stayedOpen = stayedOpen && dialog->isVisible();
        dialog->RateBox(3)->setText("200");
        // The letter is added to the text already in the box and put in upper case, which gives
        // the EER expected below.
        QTest::keyClicks(dialog->MessageBox(QQSL_CLASS_CW, 0), "r");
        dialog->OkButton()->click();
    });
    const size_t before = boxes.boxes.size();
    command->trigger();
    EXPECT_EQ(page, 0); // a CW entry shows the CW page first
    EXPECT_FALSE(rowsEnabled);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.boxes.size(), before + 2);
    EXPECT_EQ(boxes.boxes[before].text, "Enter an integer between 1 and 300.");
    EXPECT_EQ(boxes.boxes[before + 1].text, "Enter an integer between 0 and 999.");
    std::string value;
    QxSettings().GetSettingStringByName("IntelligentQuickQsl", "QsltTime", "", value);
    // The six values of a kind are stored as one string separated by blanks. Time box 0 changed
    // the first number here, and rate box 3 the fourth one below.
    EXPECT_EQ(value, "15 20 30 40 50 60");
    QxSettings().GetSettingStringByName("IntelligentQuickQsl", "QslRate", "", value);
    EXPECT_EQ(value, "0 60 120 200 240 300");
    QxSettings().GetSettingStringByName("IntelligentQuickQsl", "CwShortMessage", "", value);
    EXPECT_EQ(value, "EER");
    // These calls read the values in use rather than the settings, so they show that OK also
    // reloaded them.
    EXPECT_EQ(QQSL_getThreshold(0, QQSL_KIND_TIME), 15);
    EXPECT_EQ(QQSL_isAdaptive(), 1);
    EXPECT_EQ(QQSL_getMessage(QQSL_CLASS_CW, 0), "EER");
}

TEST_F(KeyingFrame, LoadmsgsReadsTheChosenStandardMessagesFile)
{
    const std::string file = dir.file("run.smsg");
    writeFile(file, "#\n[RUN]\nF1 CQ FROM FILE\n[MISC]\nQSOB4 B4\n");
    QTimer::singleShot(0, [&] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        chooser->selectFile(QString::fromStdString(file));
        // QFileDialog declares accept() as protected, so it is called through QDialog, where it is
        // public; being virtual, the file dialog's own version still runs.
        static_cast<QDialog*>(chooser)->accept();
    });
    QTest::keyClicks(entry(), "loadmsgs");
    QTest::keyClick(entry(), Qt::Key_Return);
    EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_RUN), "CQ FROM FILE");
    EXPECT_EQ(MORSEMSG_getQsoB4(), "B4");
    EXPECT_EQ(std::string(readFile(log).data() + 2263), "CQ FROM FILE");
}

TEST_F(KeyingFrame, AScriptItemOfAMessageRunsItsScriptWhenKeyingReachesIt)
{
    // The script copies its argument into a global variable, which outlives the run and can be
    // read from the Lua state afterwards.
    writeFile(dataFolder(dir.path() + "root/", "scripts/") + "mark.qxs", "markArg = qxArgument\n");
    MORSEMSG_setText(3, MORSEMSG_SET_RUN, "e #mark('a b') t");
    QTest::keyClick(entry(), Qt::Key_F4);
    std::string keyed = sent();
    keyed.erase(std::remove(keyed.begin(), keyed.end(), ' '), keyed.end());
    EXPECT_EQ(keyed, "ET");
    lua_State* L = LUA_getState();
    ASSERT_NE(L, nullptr);
    // The value is pushed on the Lua stack. The string pointer is only sure to be valid while the
    // value stays there, so the comparison comes before the pop, which also leaves the stack as it
    // was.
    lua_getfield(L, LUA_GLOBALSINDEX, "markArg");
    EXPECT_STREQ(lua_tostring(L, -1), "A B"); // the quoted blank stayed inside the item
    lua_pop(L, 1);
    EXPECT_EQ(MORSE_isWaitingForScript(), 0);
}
