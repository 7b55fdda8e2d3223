// The callsign reports in the running program, through Tools > Check log: the uniques
// report with its options taking effect at F5 and the search limit put back, the
// distinct callsigns report with its groups, type-ahead and copy, and the syntax check
// that drops a corrected callsign at Refresh.
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/system_services.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "output/log_check/uniques_report.h"
#include "output/output_log_fixture.h"
#include "output/ui/distinct_calls_report_dlg.h"
#include "output/ui/uniques_report_dlg.h"
#include "platform/post_queue.h"
#include "refdata/scp/scp_files.h"
#include "refdata/scp/scp_search.h"
#include "refdata/ui/callsigns_syntax_report_dlg.h"
#include "rules/contest_ids.h"
#include "rules/rules_tables.h"
#include "station/entry_state.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

using namespace qxtest;

constexpr int k20 = 5, k40 = 3, kCW = 0;

struct CallsignReports : ::testing::Test {
    TempDir dir;
    MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;

    void start(const std::vector<outtest::Qso>& qsos, const char* patterns = nullptr)
    {
        const std::string root = dir.path() + "root/";
        writeFile(dataFolder(root, "countryFiles/") + "cty.dat", readFile("/usr/share/hamradio-files/cty.dat"));
        writeFile(dataFolder(root, "databases/") + "MASTER.SCP", readFile("/usr/share/hamradio-files/MASTER.SCP"));
        if (patterns)
            writeFile(dataFolder(root, "extras/") + "CALLSIGN.PAT", patterns);
        writeFile(dataFolder(root, "cfg/") + "qx.ini", "");
        outtest::Station s;
        s.contest = QX_CONTEST_CQWW_DX;
        const std::string log = dir.file("cqww.qx4");
        writeFile(log, outtest::logBytes(s, qsos));
        frame = startQx(root);
        ASSERT_TRUE(frame);
        frame->SetLastLog(log);
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
        ASSERT_TRUE(SCP_isOpen());
        // The master file is read once the entry line has been drawn.
        ASSERT_TRUE(qxtest::waitFor([] { return SCP_isLoading() == 0; }));
    }
    void TearDown() override
    {
        TOOLS_setDesktopHooks({});
        frame.reset();
        SCP_close();
    }
    QAction* command(const char* name)
    {
        auto* a = frame->findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name;
        for (QMenu* m : frame->findChildren<QMenu*>())
            if (m->title() == QStringLiteral("Check log"))
                emit m->aboutToShow();
        return a;
    }
    static outtest::Qso q(const char* call, int band, int minute)
    {
        return outtest::Qso{call, band, kCW, uint32_t(band == k20 ? 140250 : 70250), "59914", minute};
    }
    static std::vector<std::string> row(QTreeWidget* list, int r, int from = 2)
    {
        std::vector<std::string> cells;
        for (int c = from; c < list->columnCount(); ++c)
            cells.push_back(list->topLevelItem(r)->text(c).toStdString());
        return cells;
    }
};

TEST_F(CallsignReports, UniquesFromTheMenuWithOptionsAtRefresh)
{
    start({q("G3XTT", k20, 0), q("G3XTT", k20, 1), q("G3XTU", k20, 2), q("K1AR", k40, 3)});
    QxSettings().WriteSettingBool(SECTION_UniqueReport, KEY_UniqueReport_HideCallsignsOfDatabase, 0);
    QxSettings().WriteSettingInt(SECTION_UniqueReport, KEY_UniqueReport_SearchFilter, 0);
    SCP_setNp1LimitSearches(1);
    QAction* uniques = command("cmd33340");
    ASSERT_TRUE(uniques);
    ASSERT_TRUE(uniques->isEnabled());

    int shown = 0;
    std::string file;
    std::vector<std::string> second;
    std::function<void(CUniqueReportDlg*)> check = [&](CUniqueReportDlg* d) {
        ++shown;
        QTreeWidget* list = d->List();
        file = d->m_reportFile;
        EXPECT_EQ(std::filesystem::path(file).filename().string().rfind("QX_", 0), 0u) << file;
        if (shown == 1) {
            EXPECT_FALSE(d->HideBox()->isChecked());
            EXPECT_TRUE(d->FilterButton(0)->isChecked());
            ASSERT_EQ(list->topLevelItemCount(), 2);
            EXPECT_EQ(row(list, 0), (std::vector<std::string>{"3", "2025-11-28", "00:02", RULES_getBandName(k20),
                                                              "G3XTU", "G3XTT(D 2)"}));
            EXPECT_EQ(row(list, 1).at(4), "K1AR");
            EXPECT_NE(readFile(file).find("G3XTU         : G3XTT(D 2)\n"), std::string::npos) << readFile(file);
            // A double-click moves the entry line to the row's QSO.
            d->OnRowActivated(1, Qt::NoModifier);
            EXPECT_EQ(LOG_getCurrentQsoIndex(), 3);
            // New options: written at once, searched at F5.
            d->HideBox()->click();
            d->FilterButton(2)->click();
            int hide = 0, filter = 0;
            QxSettings().GetSettingBool(SECTION_UniqueReport, KEY_UniqueReport_HideCallsignsOfDatabase, 0, hide);
            QxSettings().GetSettingInt(SECTION_UniqueReport, KEY_UniqueReport_SearchFilter, 0, filter);
            EXPECT_EQ(hide, 1);
            EXPECT_EQ(filter, 2);
            EXPECT_EQ(list->topLevelItemCount(), 2) << "the rows change only at Refresh";
            onModal<CUniqueReportDlg>(check);
            QTest::keyClick(list, Qt::Key_F5);
        } else {
            EXPECT_TRUE(d->HideBox()->isChecked());
            EXPECT_TRUE(d->FilterButton(2)->isChecked());
            ASSERT_EQ(list->topLevelItemCount(), 1) << "K1AR is in MASTER.SCP";
            second = row(list, 0);
            d->reject();
        }
    };
    onModal<CUniqueReportDlg>(check);
    uniques->trigger();
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(second.size(), 6u);
    EXPECT_EQ(second[4], "G3XTU");
    EXPECT_NE(second[5].find("G3XTT(D 2)"), std::string::npos);
    EXPECT_NE(second[5].find(' '), std::string::npos) << "master candidates besides the log's: " << second[5];
    EXPECT_EQ(SCP_getNp1LimitSearches(), 1) << "the search limit is back";
    EXPECT_EQ(UNIQUES_size(), 0u) << "the index is empty after the command";
    EXPECT_FALSE(std::filesystem::exists(file));

    // Every call now worked twice: the message, no dialog.
    std::strcpy(LOG_getQso(2)->szLoggedCall, "K1AR");
    const size_t before = boxes.boxes.size();
    uniques->trigger();
    ASSERT_EQ(boxes.boxes.size(), before + 1);
    EXPECT_EQ(boxes.boxes.back().text, "No unique found!");
    EXPECT_EQ(SCP_getNp1LimitSearches(), 1);
}

TEST_F(CallsignReports, DistinctCallsignsGroupsTypeAheadAndCopy)
{
    start({q("DL1AB", k20, 0), q("DL1AB", k40, 1), q("DL1AB", k20, 2), q("DL2CC", k20, 3), q("K1AR", k20, 4),
           q("QA1X", k20, 5), q("QA1X", k40, 6), q("G3XTT", k20, 7), q("K1AR", k20, 8), q("JA1XY", k20, 9)});
    QAction* distinct = command("cmd33390");
    ASSERT_TRUE(distinct);
    ASSERT_TRUE(distinct->isEnabled());
    bool ran = false;
    onModal<CDistinctReportDlg>([&](CDistinctReportDlg* d) {
        ran = true;
        EXPECT_EQ(d->Label()->text().toStdString(), "6 distinct callsigns out of 10 QSO (60.0 %)");
        QTreeWidget* list = d->List();
        ASSERT_EQ(list->topLevelItemCount(), 6);
        EXPECT_EQ(row(list, 0, 0)[0], "DL1AB");
        EXPECT_EQ(row(list, 0, 0)[1], "2");

        // By count: the most slots first.
        d->OnSortChanged(1);
        EXPECT_EQ(row(list, 0, 0)[0], "DL1AB");
        EXPECT_EQ(row(list, 1, 0)[0], "QA1X");

        // By country: a group row before each entity's calls, its totals, "???" last.
        d->SortBox()->setCurrentIndex(2);
        d->OnSortChanged(2);
        const int rows = list->topLevelItemCount();
        ASSERT_GT(rows, 6);
        EXPECT_EQ(row(list, rows - 2, 0), (std::vector<std::string>{"<<< ??? >>>", "2 / 1", "Unknown DXCC"}));
        EXPECT_EQ(row(list, rows - 1, 0)[0], "QA1X");
        int dl = -1;
        for (int r = 0; r < rows; ++r)
            if (list->topLevelItem(r)->text(0) == QStringLiteral("<<< DL >>>"))
                dl = r;
        ASSERT_GE(dl, 0);
        EXPECT_EQ(row(list, dl, 0)[1], "3 / 2") << "DL1AB's two slots and DL2CC's one";
        QTreeWidgetItem* first = list->topLevelItem(0);
        d->OnSortChanged(2);
        EXPECT_EQ(list->topLevelItem(0), first) << "the same order again does not refill";

        // Type-ahead: D then L within a second finds the DL group.
        list->setFixedHeight(80);
        QTest::keyClick(list, Qt::Key_D);
        QTest::keyClick(list, Qt::Key_L);
        EXPECT_EQ(d->TypeAheadText(), "DL");
        EXPECT_EQ(list->indexOfTopLevelItem(list->itemAt(1, 1)), dl);
        EXPECT_TRUE(waitFor([d] { return d->TypeAheadText().empty(); }, 3000));
        QTest::keyClick(list, Qt::Key_J);
        EXPECT_EQ(d->TypeAheadText(), "J") << "after a second the next letter starts anew";

        // Copy: all three columns, group rows included.
        QApplication::clipboard()->clear();
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
        const std::string copied = QApplication::clipboard()->text().toStdString();
        EXPECT_NE(copied.find("<<< ??? >>>\t2 / 1\tUnknown DXCC\r\n"), std::string::npos) << copied;
        const std::string b20 = RULES_getBandName(k20), b40 = RULES_getBandName(k40),
                          cw = RULES_getModeTextOf(kCW, 0);
        EXPECT_NE(copied.find("K1AR\t1\t" + b20 + " " + cw + " (2)\r\n"), std::string::npos) << copied;

        // The Notepad file.
        std::vector<std::string> opened;
        TOOLS_setDesktopHooks({nullptr, [&opened](const std::string& address) {
                                   opened.push_back(address);
                                   return true;
                               }});
        std::string path;
        EXPECT_TRUE(d->OnOpenInNotepad(&path));
        const std::string text = readFile(path);
        EXPECT_NE(text.find("<<< ??? >>>     2 / 1  Unknown DXCC\n"), std::string::npos) << text;
        EXPECT_NE(text.find("K1AR              1  " + b20 + " " + cw + " (2)\n"), std::string::npos) << text;
        std::filesystem::remove(path);
        d->reject();
    });
    distinct->trigger();
    EXPECT_TRUE(ran);
}

TEST_F(CallsignReports, SyntaxCheckFromTheMenuDropsACorrectedCall)
{
    start({q("DL12AB", k20, 0), q("G3XTT", k20, 1), q("QA1X", k40, 2)},
          "Error - Two digits after the prefix\n:A:A:D:D\nWarning - Q prefix\nQ\n");
    QAction* syntax = command("cmd33462");
    ASSERT_TRUE(syntax);
    ASSERT_TRUE(syntax->isEnabled());
    int shown = 0;
    std::function<void(CCallsignsSyntaxReportDlg*)> check = [&](CCallsignsSyntaxReportDlg* d) {
        ++shown;
        QTreeWidget* list = d->List();
        if (shown == 1) {
            ASSERT_EQ(list->topLevelItemCount(), 2);
            EXPECT_EQ(row(list, 0), (std::vector<std::string>{"1", "2025-11-28", "00:00", RULES_getBandName(k20),
                                                              "DL12AB", "Two digits after the prefix"}));
            EXPECT_EQ(readFile(d->m_reportFile).substr(0, 6), "    1 ");
            // Ctrl+Alt on a row: the entry line goes to its QSO and the main window gets an Enter.
            platform::takePostedMessages();
            d->OnRowActivated(1, Qt::ControlModifier | Qt::AltModifier);
            EXPECT_EQ(LOG_getCurrentQsoIndex(), 2);
            int enters = 0;
            for (const platform::PostedMessage& m : platform::takePostedMessages())
                enters += m.message == uint32_t(QXM_ROUTE_KEY) && m.wParam == 13u;
            EXPECT_EQ(enters, 1);
            std::strcpy(LOG_getQso(0)->szLoggedCall, "DL1AB");
            onModal<CCallsignsSyntaxReportDlg>(check);
            QTest::keyClick(list, Qt::Key_F5);
        } else {
            ASSERT_EQ(list->topLevelItemCount(), 1);
            EXPECT_EQ(row(list, 0).at(4), "QA1X");
            d->reject();
        }
    };
    onModal<CCallsignsSyntaxReportDlg>(check);
    syntax->trigger();
    EXPECT_EQ(shown, 2);

    std::strcpy(LOG_getQso(2)->szLoggedCall, "G3XTU");
    const size_t before = boxes.boxes.size();
    syntax->trigger();
    ASSERT_EQ(boxes.boxes.size(), before + 1);
    EXPECT_EQ(boxes.boxes.back().text, "No callsigns syntax error found!");
}

} // namespace
