// The message dialogs on the real main window with a CQ WW CW log: the standard messages
// (MESSAGES, the Options menu) editing the log's sets and options on OK only, reading and
// writing ".smsg" files and other logs; the additional messages (Alt+C) sending with their
// keys and buttons, keeping their settings on Cancel and reading and writing ".amsg" files.
// Files are chosen in the real file dialog.
#include "app/ui/main_frame.h"
#include "foundation/ui/flex_grid.h"
#include "keying/cw_message_store.h"
#include "keying/ui/keyboard_mode_dlg.h"
#include "keying/ui/memory_keyer_dlg.h"
#include "keying/ui/set_cw_messages_dlg.h"
#include "keying_frame.h"
#include "log/store/log_header.h"
#include "control/transmit/transmit_lines.h"
#include "ui_wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace qxtest;

namespace {

// Runs the body in the next modal dialog, which must be a T; it is closed afterwards if
// the body left it open.
template <typename T>
void onDialog(const std::function<void(T*)>& body)
{
    qxtest::onModal<T>([body](T* dialog) {
        body(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// The next file dialog takes the path.
void chooseFile(const std::string& path)
{
    QTimer::singleShot(0, [path] {
        auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!chooser) {
            ADD_FAILURE() << "no file dialog";
            return;
        }
        chooser->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(chooser)->accept();
    });
}

std::string setting(const char* key)
{
    std::string value;
    QxSettings().GetSettingStringByName("MemoryKeyer", key, "(none)", value);
    return value;
}

struct MessageDialogs : KeyingFrame {
    MessageDialogs()
    {
        // F5 acts as F2.
        extraIni = "[MemoryKeyer]\nF2=AGN\n[RedefinedKeys]\nKey0=372 0 369 0\n";
    }
};

} // namespace

TEST_F(MessageDialogs, AdditionalMessagesSendWithTheirKeysAndCancelKeepsTheSettings)
{
    bool keyboardMode = false;
    onDialog<CMemoryKeyerDlg>([&](CMemoryKeyerDlg* d) {
        EXPECT_EQ(d->windowTitle().toStdString(), "Other CW messages... [Alt+H for help]");
        EXPECT_EQ(d->MessageEdit(2)->text().toStdString(), "AGN");
        ASSERT_TRUE(d->AutoCloseBox()->isChecked());
        d->AutoCloseBox()->click();
        QTest::keyClicks(d->MessageEdit(5), "qrl?");
        EXPECT_EQ(d->MessageEdit(5)->text().toStdString(), "QRL?");
        // F5 is redefined as F2: MSG2 goes out, and the dialog stays.
        QTest::keyClick(d->MessageEdit(5), Qt::Key_F5);
        EXPECT_EQ(sent(), "AGN");
        d->SendButton(5)->click();
        EXPECT_EQ(sent(), "QRL?");
        // Escape stops a sending and leaves the dialog open.
        QTest::keyClicks(d->MessageEdit(7), "test test test test");
        d->SendButton(7)->click();
        ASSERT_TRUE(qxtest::waitFor([&] { return lineEdges(lines.peek(), fd, true).size() >= 4; }));
        QTest::keyClick(d->MessageEdit(7), Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        ASSERT_TRUE(qxtest::waitFor([] { return PORTS_isTransmitting() == 0; }));
        // Stopped before its end: how far it got is the machine's.
        const std::string keyed = decodeMorse(lineEdges(lines.take(), fd, true), 50);
        EXPECT_LT(keyed.size(), std::string("TESTTESTTESTTEST").size()) << keyed;
        // Alt+K opens the keyboard mode while the dialog does not close by itself.
        QTimer::singleShot(0, [&] {
            auto* kbd = qobject_cast<CKeyboardModeDlg*>(QApplication::activeModalWidget());
            keyboardMode = kbd && kbd->m_mode == 0;
            if (kbd)
                kbd->accept();
        });
        QTest::keyClick(d->MessageEdit(1), Qt::Key_K, Qt::AltModifier);
        // Nothing transmits: Escape is Cancel.
        QTest::keyClick(d->MessageEdit(1), Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
    });
    QTest::keyClick(entry(), Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(keyboardMode);
    EXPECT_EQ(setting("F5"), "(none)");
    EXPECT_EQ(setting("AutoClose"), "(none)");
}

TEST_F(MessageDialogs, AdditionalMessagesFilesAreReadAndWrittenAndOkStoresTheTwelveTexts)
{
    const std::string in = dir.file("in.amsg"), out = dir.file("out.amsg");
    writeFile(in, "F4 before the section\r\n[ADDITIONAL]\r\nF1 qrz?\r\nX12 last one\r\nF13 no\r\n");
    onDialog<CMemoryKeyerDlg>([&](CMemoryKeyerDlg* d) {
        chooseFile(in);
        d->LoadButton()->click();
        EXPECT_EQ(d->MessageEdit(1)->text().toStdString(), "QRZ?");
        EXPECT_EQ(d->MessageEdit(2)->text().toStdString(), "AGN");
        EXPECT_EQ(d->MessageEdit(4)->text().toStdString(), "");
        EXPECT_EQ(d->MessageEdit(12)->text().toStdString(), "LAST ONE");
        QTest::keyClicks(d->MessageEdit(4), "extra");
        chooseFile(out);
        d->SaveAsButton()->click();
        boxes.boxes.clear(); // the start-up's notes
        EXPECT_FALSE(d->ImportFrom(dir.file("missing.amsg")));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text.rfind("[AdditionalMsgsImport]\nProblem opening file, cause:\n", 0), 0u);
        d->findChild<QPushButton*>(QStringLiteral("1"))->click(); // OK
    });
    frame->OnCommand(33015);
    EXPECT_EQ(readFile(out), "#\n# Additional Messages File generated by Quoxtera\n#\n[ADDITIONAL]\n"
                             "F1 QRZ?\nF2 AGN\nF3 \nF4 EXTRA\nF5 \nF6 \nF7 \nF8 \nF9 \nF10 \nF11 \nF12 LAST ONE\n");
    EXPECT_EQ(setting("F1"), "QRZ?");
    EXPECT_EQ(setting("F4"), "EXTRA");
    EXPECT_EQ(setting("F12"), "LAST ONE");
    EXPECT_EQ(setting("F3"), "");
    EXPECT_EQ(setting("AutoClose"), "1");
}

TEST_F(MessageDialogs, StandardMessagesChangeTheLogOnOkOnly)
{
    const std::string f1 = MORSEMSG_getText(0, MORSEMSG_SET_RUN);
    const auto edit = [](CSetCwMessagesDlg* d) {
        CQXFlexGrid* grid = d->Tabs()->Messages()->Grid();
        EXPECT_EQ(d->windowTitle().toStdString(), "Standard CW messages configuration... [Alt+H for help]");
        EXPECT_EQ(d->Tabs()->Messages()->Text(MORSEMSG_SET_RUN, 0), MORSEMSG_getText(0, MORSEMSG_SET_RUN));
        // The Run F2 cell edited in place.
        const QRect cell = grid->GetCellRect(1, 2, CQXFlexGrid::CELL_RECT).translated(-grid->viewport()->pos());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClicks(grid->Editor(), "qrz?");
        QTest::keyClick(grid->Editor(), Qt::Key_Return);
        EXPECT_EQ(d->Tabs()->Messages()->Text(MORSEMSG_SET_RUN, 1), "QRZ?");
        d->Tabs()->Messages()->SetText(MORSEMSG_SET_SP, 8, "tu agn");
        d->Tabs()->Options()->QsoB4Edit()->setText("dupe");
        d->Tabs()->Options()->SprintBox()->setChecked(false);
        d->Tabs()->Options()->RunOnlyBox()->setChecked(true);
    };
    // MESSAGES posts the menu command: the dialog opens once the main window drains it.
    bool opened = false;
    QTest::keyClicks(entry(), "messages");
    QTest::keyClick(entry(), Qt::Key_Return);
    onDialog<CSetCwMessagesDlg>([&](CSetCwMessagesDlg* d) {
        opened = true;
        edit(d);
        QTest::keyClick(d, Qt::Key_Escape);
    });
    ASSERT_TRUE(qxtest::waitFor([&] { return opened; }));
    EXPECT_EQ(MORSEMSG_getText(1, MORSEMSG_SET_RUN), "$SETEXCHSENT ++$RST-- $ZONE");
    EXPECT_EQ(MORSEMSG_getQsoB4(), "QSOB4");
    EXPECT_EQ(MORSEMSG_getIgnoreSearchAndPounceMsgs(), 0);

    onDialog<CSetCwMessagesDlg>([&](CSetCwMessagesDlg* d) {
        edit(d);
        d->findChild<QPushButton*>(QStringLiteral("1"))->click(); // OK
    });
    frame->OnCommand(32842);
    EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_RUN), f1);
    EXPECT_EQ(MORSEMSG_getText(1, MORSEMSG_SET_RUN), "QRZ?");
    EXPECT_EQ(MORSEMSG_getText(8, MORSEMSG_SET_SP, -1), "TU AGN");
    EXPECT_EQ(MORSEMSG_getQsoB4(), "dupe");
    EXPECT_EQ(MORSEMSG_getSprintLogic(), 0);
    EXPECT_EQ(MORSEMSG_getIgnoreSearchAndPounceMsgs(), 1);
    // The header was written: the messages travel with the log.
    const std::string file = readFile(log);
    EXPECT_EQ(std::string(file.data() + 2263 + 121), "QRZ?");
    EXPECT_EQ(std::string(file.data() + 3957 + 8 * 121), "TU AGN");
}

TEST_F(MessageDialogs, StandardMessagesFilesAndOtherLogsFillTheDialogOnly)
{
    const std::string smsg = dir.file("in.smsg"), out = dir.file("out.smsg");
    writeFile(smsg, "#\r\n[RUN]\r\nF1 cq test\r\n[S&P]\r\nPLUS tu\r\n[MISC]\r\nQSOB4 wkd\r\n");
    tagLOG_HEADER other{};
    LOG_initHeader(&other);
    other.nContestId = 1; // another contest
    std::strcpy(other.aszRunMessages[4], "OTHER F5");
    const std::string otherLog = dir.file("other.qx4"), shortLog = dir.file("short.qx4");
    LOG_saveHeader(&other, otherLog.c_str());
    writeFile(shortLog, readFile(otherLog).substr(0, 13943));
    const std::string f1 = MORSEMSG_getText(0, MORSEMSG_SET_RUN);
    const std::string f5 = MORSEMSG_getText(4, MORSEMSG_SET_RUN);
    onDialog<CSetCwMessagesDlg>([&](CSetCwMessagesDlg* d) {
        CCwMessagesMessagesTabDlg* page = d->Tabs()->Messages();
        chooseFile(smsg);
        d->LoadButton()->click();
        EXPECT_EQ(page->Text(MORSEMSG_SET_RUN, 0), "CQ TEST");
        EXPECT_EQ(page->Text(MORSEMSG_SET_SP, 8), "TU");
        EXPECT_EQ(d->Tabs()->Options()->QsoB4Edit()->text().toStdString(), "WKD");
        // Saved from what the dialog shows, not from the log.
        chooseFile(out);
        d->SaveAsButton()->click();
        const std::string written = readFile(out);
        EXPECT_EQ(written.rfind("#\n# Standard Messages File generated by Quoxtera\n#\n[RUN]\nF1 CQ TEST\nF2 ", 0), 0u);
        EXPECT_NE(written.find("\nPLUS TU\n#\n[MISC]\nQSOB4 WKD\n"), std::string::npos);
        // Another contest's log: only after Yes.
        boxes.boxes.clear(); // the start-up's notes
        boxes.answers = {platform::IDNO};
        chooseFile(otherLog);
        d->LoadButton()->click();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "The contest related to this file doesn't match with the current contest.\n\n"
                                       "Do you want to import these messages anyway?");
        EXPECT_EQ(page->Text(MORSEMSG_SET_RUN, 4), f5);
        boxes.answers = {platform::IDYES};
        chooseFile(otherLog);
        d->LoadButton()->click();
        EXPECT_EQ(page->Text(MORSEMSG_SET_RUN, 4), "OTHER F5");
        EXPECT_EQ(page->Text(MORSEMSG_SET_RUN, 0), "");
        // A file shorter than a log header is refused, with nothing taken from it.
        page->SetText(MORSEMSG_SET_RUN, 0, "KEPT");
        chooseFile(shortLog);
        d->LoadButton()->click();
        ASSERT_EQ(boxes.boxes.size(), 3u);
        EXPECT_EQ(boxes.boxes[2].text, "[StdMsgsImport]\nThis file is too short to be a log: no message was imported.");
        EXPECT_EQ(page->Text(MORSEMSG_SET_RUN, 0), "KEPT");
        EXPECT_EQ(page->Text(MORSEMSG_SET_RUN, 4), "OTHER F5");
    });
    frame->OnCommand(32842);
    EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_RUN), f1);
    EXPECT_EQ(MORSEMSG_getText(4, MORSEMSG_SET_RUN), f5);
    EXPECT_EQ(MORSEMSG_getQsoB4(), "QSOB4");
}
