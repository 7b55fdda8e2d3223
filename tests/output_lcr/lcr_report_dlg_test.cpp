// The log-check report in the running program: Tools > Check log opens the linked report
// in the viewer over a real log; copy gives text and SYLK, keys typed in the report reach
// the entry line, double-clicks move to the QSO, Save links a file after confirmation,
// Open hands the report to the desktop, and the picture refuses a window off-screen.
#include "foundation/frame_text_command_hooks.h"
#include "foundation/system_services.h"
#include "station/entry_state.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "rules/lcr_template.h"
#include "output/output_log_fixture.h"
#include "output/ui/lcr_report_dlg.h"
#include "refdata/ui/callsigns_syntax_report_dlg.h"
#include "rules/contest_ids.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace qxtest;

const std::string kData = std::string(QX_TEST_DATA) + "/lcr/";

struct LcrFrame : ::testing::Test {
    TempDir dir;
    MessageBoxRecorder boxes;
    std::string log;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::vector<std::string> opened;

    void SetUp() override
    {
        const std::string root = dir.path() + "root/";
        writeFile(dataFolder(root, "countryFiles/") + "cty.dat", readFile("/usr/share/hamradio-files/cty.dat"));
        writeFile(dataFolder(root, "cfg/") + "qx.ini", "[Options]\nPrivateFeatures=1\n");
        outtest::Station s;
        s.contest = QX_CONTEST_CQWW_DX;
        s.sent = "14";
        log = dir.file("cqww.qx4");
        writeFile(log, outtest::logBytes(s, {{"OH2BH", 5, 0, 140250, "599 15", 12},
                                             {"DL1ABC", 3, 0, 70120, "599 14", 90},
                                             {"K1AR", 5, 0, 140300, "599 05", 200},
                                             {"OH2BH", 3, 0, 70100, "599 15", 300}}));
        frame = startQx(root);
        ASSERT_TRUE(frame);
        frame->SetLastLog(log);
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
        ASSERT_TRUE(frame->IsLogOpen());
        TOOLS_setDesktopHooks({nullptr, [this](const std::string& address) {
                                   opened.push_back(address);
                                   return true;
                               }});
    }
    void TearDown() override
    {
        TOOLS_setDesktopHooks({});
        frame.reset();
    }
    QAction* command(const char* name)
    {
        auto* a = frame->findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    // Enables the Check log items as opening the menu does.
    void refreshMenu(QAction*)
    {
        for (QMenu* m : frame->findChildren<QMenu*>())
            if (m->title() == QStringLiteral("Check log"))
                emit m->aboutToShow();
    }
};

TEST_F(LcrFrame, LinkedReportOpensFromTheMenuAndWorksWithTheEntryLine)
{
    QAction* linked = command("cmd33543");
    ASSERT_TRUE(linked);
    refreshMenu(linked);
    EXPECT_FALSE(linked->isEnabled()) << "no report linked yet";
    EXPECT_TRUE(command("cmd33544")->isEnabled());
    writeFile(dir.file("cqww.lcr"), readFile(kData + "cqww.txt"));
    refreshMenu(linked);
    ASSERT_TRUE(linked->isEnabled());

    bool ran = false;
    onModal<CLcrReportDlg>([&](CLcrReportDlg* d) {
        ran = true;
        // The report closes whatever fails below, so that the test never hangs on it.
        const std::unique_ptr<CLcrReportDlg, void (*)(CLcrReportDlg*)> closer(d, [](CLcrReportDlg* dlg) {
            QTimer::singleShot(0, dlg, &QDialog::reject);
        });
        EXPECT_EQ(FRAME_textCommandOp(FRAMEOP_IS_REPORT_OPEN), 1) << "the main window knows a report is open";
        QTreeWidget* list = d->List();
        ASSERT_EQ(list->topLevelItemCount(), 5);
        EXPECT_EQ(list->topLevelItem(1)->text(6).toStdString(), "DL1ABC");

        // Copy: from the first copied column, as text and as SYLK.
        QApplication::clipboard()->clear();
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_TRUE(data);
        const std::string text = data->text().toStdString();
        EXPECT_EQ(text.substr(0, text.find("\r\n")), "Date\tTime\tBand\tMode\tCallsign\tExch\tRemark");
        EXPECT_NE(text.find("2025-11-28\t0600\t80\tCW\t9Z9ZZ\t33\tUnique\r\n"), std::string::npos);
        QByteArray sylk;
        for (const QString& f : data->formats())
            if (f.contains(QStringLiteral("sylk"), Qt::CaseInsensitive))
                sylk = data->data(f);
        const std::string s = sylk.toStdString();
        EXPECT_EQ(s.rfind("ID;Quoxtera\r\nC;Y1;X1;K\"Date\"\r\nF;P0;FG0C\r\n", 0), 0u) << s;
        EXPECT_NE(s.find("C;Y6;X5;K\"OH2BH\"\r\n"), std::string::npos);
        EXPECT_EQ(s.substr(s.size() - 3), "E\r\n");

        // A letter goes to the entry line; Shift+letter stays in the report.
        QTest::keyClick(list, Qt::Key_K);
        QTest::keyClick(list, Qt::Key_1);
        QTest::keyClick(list, Qt::Key_Z, Qt::ShiftModifier);
        waitFor([] { return std::string(LOG_getKeyboardEntryQso()->szLoggedCall) == "K1"; }, 2000);
        EXPECT_STREQ(LOG_getKeyboardEntryQso()->szLoggedCall, "K1");

        // Double-click goes to the QSO; with Ctrl the call is looked up on the web.
        d->OnRowDoubleClicked(2, Qt::NoModifier);
        EXPECT_EQ(LOG_getCurrentQsoIndex(), 3);
        d->OnRowDoubleClicked(3, Qt::ControlModifier); // no QSO: nothing
        EXPECT_TRUE(opened.empty());
        d->OnRowDoubleClicked(1, Qt::ControlModifier);
        EXPECT_EQ(LOG_getCurrentQsoIndex(), 1);
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_NE(opened[0].find("/db?tquery=DL1ABC"), std::string::npos) << opened[0];
        EXPECT_NE(opened[1].find("/search.php?s=DL1ABC&x=2&y=4"), std::string::npos) << opened[1];

        // Open LCR: a text file with CR LF goes to the desktop's text program.
        opened.clear();
        QTest::keyClick(list, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(opened, std::vector<std::string> {"file://" + dir.file("cqww.lcr")});

        // Save over the linked file asks first.
        const size_t before = boxes.boxes.size();
        boxes.answers = {platform::IDNO};
        d->OnBnClickedSaveLCR();
        ASSERT_EQ(boxes.boxes.size(), before + 1);
        EXPECT_EQ(boxes.boxes.back().text,
                  "An LCR file is already attached to this contest log.\n\nDo you want to replace it?");

        // The picture refuses a window partly off the screen.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The dialog is kept on the screen once, when it is first framed (a window manager
        // frames it as it shows); the operator's drag comes after.
        d->move(screen.topLeft() + QPoint(10, 10));
        qxtest::settle();
        d->move(screen.right() - 50, screen.top() + 10);
        EXPECT_FALSE(d->CopyPictureToClipboard());
        EXPECT_EQ(boxes.boxes.back().text, "Unable to copy to clipboard.\n\nThe window must be fully visible.");
        d->move(screen.topLeft() + QPoint(10, 10));
        d->resize(d->width(), 300);
        EXPECT_TRUE(d->CopyPictureToClipboard());
        EXPECT_TRUE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("image/png")));
    });
    linked->trigger();
    EXPECT_TRUE(ran);
    EXPECT_EQ(FRAME_textCommandOp(FRAMEOP_IS_REPORT_OPEN), 0);
}

TEST_F(LcrFrame, SaveLinksAnotherReportAndAnEmptyReportCannotBeCopied)
{
    const size_t before = boxes.boxes.size();
    writeFile(dir.file("other.txt"), readFile(kData + "cqww.txt"));
    writeFile(dir.file("nothing.txt"), "no line of this file is known\r\n");
    {
        CLcrReportDlg d(dir.file("other.txt"), "", "", frame.get());
        ASSERT_EQ(d.List()->topLevelItemCount(), 5);
        d.OnBnClickedSaveLCR();
        EXPECT_EQ(boxes.boxes.size(), before) << "nothing linked yet: no question";
        EXPECT_EQ(readFile(dir.file("cqww.lcr")), readFile(kData + "cqww.txt"));
    }
    {
        CLcrReportDlg d(dir.file("nothing.txt"), "", "", frame.get());
        EXPECT_EQ(d.List()->topLevelItemCount(), 0);
        auto* copy = d.findChild<QPushButton*>(QStringLiteral("4"));
        ASSERT_TRUE(copy);
        EXPECT_FALSE(copy->isEnabled());
        std::string plain, sylk;
        d.BuildCopyTexts(plain, sylk);
        EXPECT_TRUE(plain.empty());
    }
    // A downloaded report opens at its address; an HTML file goes to the browser.
    writeFile(dir.file("page.txt"), std::string(600, 'x') + "<html>");
    CLcrReportDlg web(dir.file("nothing.txt"), "", "https://example.invalid/r.htm", frame.get());
    web.OnOpenInNotepad();
    CLcrReportDlg html(dir.file("page.txt"), "", "", frame.get());
    html.OnOpenInNotepad();
    EXPECT_EQ(opened, (std::vector<std::string> {"https://example.invalid/r.htm", "file://" + dir.file("page.txt")}));
}

TEST_F(LcrFrame, SylkCellsKeepTheirRecordsAndRefreshKeysReachTheReport)
{
    CCallsignsSyntaxReportDlg d(frame.get());
    d.m_qsoNumbers = {"1", "2"};
    d.m_dates = {"2025-11-28", "2025-11-28"};
    d.m_times = {"00:12", ""};
    d.m_bandModes = {"20 CW", ""};
    d.m_callsigns = {"OH2BH", "A;B"};
    d.m_remarks = {"a \"quoted\" remark", ""};
    d.FillList();
    std::string plain, sylk;
    d.BuildCopyTexts(plain, sylk);
    EXPECT_EQ(plain, "QSO #\tDate\tTime\tBand\tCallsign\tRemark\r\n"
                     "1\t2025-11-28\t00:12\t20 CW\tOH2BH\ta \"quoted\" remark\r\n"
                     "2\t2025-11-28\t\t\tA;B\r\n")
        << "no trailing tabs";
    EXPECT_NE(sylk.find("C;Y3;X5;K\"A;;B\"\r\n"), std::string::npos) << "a ';' cannot end the record";
    EXPECT_NE(sylk.find("C;Y2;X6;K\"a \"quoted\" remark\"\r\n"), std::string::npos);
    d.m_firstCopiedColumn = -1;
    d.BuildCopyTexts(plain, sylk);
    EXPECT_TRUE(plain.empty());

    int shown = 0;
    std::vector<int> results;
    for (int key : {int(Qt::Key_F5), int(Qt::Key_R)}) {
        onModal<CCallsignsSyntaxReportDlg>([&, key](CCallsignsSyntaxReportDlg* dlg) {
            ++shown;
            QTest::keyClick(dlg->List(), Qt::Key(key), key == Qt::Key_R ? Qt::ControlModifier : Qt::NoModifier);
        });
        CCallsignsSyntaxReportDlg again(frame.get());
        results.push_back(again.DoModal());
    }
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(results, (std::vector<int> {1377, 1377}));
}

} // namespace
