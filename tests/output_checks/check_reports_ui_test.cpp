// The log checks in the running program: Tools > Check log runs the QSY-rule checks and
// the bad-exchange search on a real log, shows the findings, reruns them at Refresh, says
// so when the log is clean, and the checked-exchanges report keeps its check box's setting
// at once and moves the entry line to a row's QSO (with Shift to the earlier QSO).
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/system_services.h"
#include "log/file/log_file.h"
#include "output/output_log_fixture.h"
#include "output/ui/bad_exchanges_report_dlg.h"
#include "output/ui/qsy_rules_report_dlg.h"
#include "rules/contest_ids.h"
#include "rules/rules_tables.h"
#include "station/entry_state.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace qxtest;

// Builds a program folder in a temporary directory, writes a log into it and opens that log in a
// real main frame, whose menu commands the tests then trigger. Each test calls start first and
// looks its commands up by object name afterwards. A test hands onModal a callback before it
// triggers a command, and the callback does its checks inside the open dialog and then closes it.
// Message boxes go to the recorder, which the tests read for texts and fill with answers.
struct ChecksFrame : ::testing::Test {
    TempDir dir;
    MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;

    void start(const std::vector<outtest::Qso>& qsos, const char* ini = "")
    {
        const std::string root = dir.path() + "root/";
        writeFile(dataFolder(root, "countryFiles/") + "cty.dat", readFile("/usr/share/hamradio-files/cty.dat"));
        // The settings must be on disk before startQx, because a test passes in the values it
        // wants the commands to find.
        writeFile(dataFolder(root, "cfg/") + "qx.ini", ini);
        outtest::Station s;
        s.contest = QX_CONTEST_CQWW_DX;
        s.category = QX_CATEGORY_MULTI_SINGLE;
        const std::string log = dir.file("cqww.qx4");
        writeFile(log, outtest::logBytes(s, qsos));
        frame = startQx(root);
        ASSERT_TRUE(frame);
        frame->SetLastLog(log);
        ASSERT_EQ(frame->OpenAndStartLog(1, 0), 0);
    }
    void TearDown() override
    {
        // A test's hook may hold a reference to one of its local variables, which is gone by now,
        // so the hooks are cleared before the frame is destroyed.
        TOOLS_setDesktopHooks({});
        frame.reset();
    }
    // Emits aboutToShow as opening the menu would, so a command's text and state are up to date
    // when the test reads them. An unknown name records a failure and returns null.
    QAction* command(const char* name)
    {
        auto* a = frame->findChild<QAction*>(name);
        EXPECT_NE(a, nullptr) << name;
        for (QMenu* m : frame->findChildren<QMenu*>())
            if (m->title() == QStringLiteral("Check log"))
                emit m->aboutToShow();
        return a;
    }
    // Starts at column 1, so an expected row leaves out the text of column 0.
    static std::vector<std::string> row(QTreeWidget* list, int r)
    {
        std::vector<std::string> cells;
        for (int c = 1; c < list->columnCount(); ++c)
            cells.push_back(list->topLevelItem(r)->text(c).toStdString());
        return cells;
    }
};

TEST_F(ChecksFrame, QsyRuleChecksFromTheMenu)
{
    // Run station 20, 15, 20 within 5 minutes; the multiplier station logs one non-multiplier.
    start({{"DL1ABC", 5, 0, 140250, "59914", 1},
           {"JA1XYZ", 7, 0, 210300, "59925", 3},
           {"K1AR", 5, 0, 140300, "59905", 5},
           {"DL2ZZ", 3, 0, 70250, "59914", 6, "", 0, "", "STN1", 2},
           {"DL3ZZ", 3, 0, 70260, "59914", 8, "", 0, "", "STN1", 2}});
    QAction* minimum = command("cmd33241");
    ASSERT_TRUE(minimum);
    ASSERT_GT(RULES_getQsyRuleSeconds(), 0);
    // Whole minutes: a rule of 600 seconds would give "10 min QSY rule check".
    const std::string text = std::to_string(RULES_getQsyRuleSeconds() / 60) + " min QSY rule check";
    EXPECT_TRUE(minimum->isVisible());
    EXPECT_TRUE(minimum->isEnabled());
    EXPECT_EQ(minimum->text().toStdString(), text);

    int shown = 0;
    std::string reportFile;
    // A std::function, because the callback has to name itself to be queued again for the second
    // showing.
    std::function<void(CQsyViolationReportDlg*)> check = [&](CQsyViolationReportDlg* d) {
        ++shown;
        EXPECT_EQ(d->windowTitle().toStdString(), text);
        QTreeWidget* list = d->List();
        // The run station changes band at 00:03 and 00:05, each after 2 minutes. The two 40 m QSOs
        // of the other station change no band and add no row.
        ASSERT_EQ(list->topLevelItemCount(), 2);
        EXPECT_EQ(row(list, 0), (std::vector<std::string>{"1", "RUN", "2", "2025-11-28", "00:03", "15", "JA1XYZ",
                                                          "QSY: 2 min"}));
        // Copied out, since the dialog is gone when the file's removal is checked.
        reportFile = d->m_reportFile;
        EXPECT_EQ(readFile(reportFile), "RUN      2 2025-11-28 00:03  15 JA1XYZ        : QSY 2 min\n"
                                        "RUN      3 2025-11-28 00:05  20 K1AR          : QSY 2 min\n");
        // Row 1 is QSO number 3, which has index 2 because indexes start at 0.
        d->OnRowActivated(1, Qt::NoModifier);
        EXPECT_EQ(LOG_getCurrentQsoIndex(), 2);
        // The next callback is queued before F5 is sent, because that key brings up the second
        // showing; there the else branch ends the dialog.
        if (shown == 1) {
            onModal<CQsyViolationReportDlg>(check);
            QTest::keyClick(list, Qt::Key_F5); // the log is checked again and shown anew
        } else {
            d->reject();
        }
    };
    onModal<CQsyViolationReportDlg>(check);
    minimum->trigger();
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(std::filesystem::exists(reportFile)) << "the command's file goes with it";

    // The multiplier station's second QSO is no new country.
    onModal<CQsyViolationReportDlg>([&](CQsyViolationReportDlg* d) {
        // Germany and zone 14 are new on 40 m with DL2ZZ, so only DL3ZZ is listed.
        EXPECT_EQ(d->List()->topLevelItemCount(), 1);
        EXPECT_EQ(row(d->List(), 0).back(), "Not a mult");
        d->reject();
    });
    QAction* mults = command("cmd33243");
    ASSERT_TRUE(mults->isEnabled());
    mults->trigger();

    // A compliant log gets the message and no report.
    QAction* hourly = command("cmd33242");
    if (hourly->isVisible()) {
        const size_t before = boxes.boxes.size();
        hourly->trigger();
        ASSERT_EQ(boxes.boxes.size(), before + 1);
        EXPECT_EQ(boxes.boxes.back().text, "This log is compliant with the QSY rules!");
    }
}

TEST_F(ChecksFrame, BadExchangesWithTheDiscrepanciesQuestionAndTheReport)
{
    // K1AR sends zone 04 where the country file gives 05. The setting starts at 1 so that the test
    // can see the answer Yes clear it.
    start({{"DL1ABC", 5, 0, 140250, "59914", 1}, {"K1AR", 5, 0, 140300, "59904", 5}},
          "[Options]\nPrivateFeatures=1\n[BadExchangesReport]\nLogDiscrepanciesOnly=1\n");
    std::vector<std::string> opened;
    TOOLS_setDesktopHooks({nullptr, [&opened](const std::string& address) {
                               opened.push_back(address);
                               return true;
                           }});
    QAction* bad = command("cmd33339");
    ASSERT_TRUE(bad);
    ASSERT_TRUE(bad->isEnabled());
    boxes.answers = {platform::IDYES};
    // Shows that the callback ran; without it a dialog that never opened would skip the checks
    // inside unnoticed.
    bool ran = false;
    onModal<CZonesReportDlg>([&](CZonesReportDlg* d) {
        ran = true;
        QTreeWidget* list = d->List();
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(row(list, 0), (std::vector<std::string>{"1", "2", "2025-11-28", "00:05", "20", "K1AR", "04",
                                                          "CTY expects CQ Zone: 05"}));
        QCheckBox* box = d->DiscrepanciesBox();
        EXPECT_FALSE(box->isChecked()) << "Yes to the question cleared the setting";
        box->click();
        int on = 0;
        // The default passed is 0, so a 1 can come only from the stored setting.
        QxSettings().GetSettingBool(SECTION_BadExchangesReport, KEY_BadExchangesReport_LogDiscrepanciesOnly, 0, on);
        EXPECT_EQ(on, 1) << "written at once";
        EXPECT_EQ(list->topLevelItemCount(), 1) << "the rows change only at Refresh";
        // Shift goes to the earlier QSO of a row that names one.
        d->m_otherQsos[0] = 1;
        // m_otherQsos holds QSO numbers counted from 1, so its 1 leads to index 0, while the row's
        // own QSO 2 has index 1.
        d->OnRowActivated(0, Qt::ShiftModifier);
        EXPECT_EQ(LOG_getCurrentQsoIndex(), 0);
        d->OnRowActivated(0, Qt::NoModifier);
        EXPECT_EQ(LOG_getCurrentQsoIndex(), 1);
        // Ctrl looks the row's callsign up on the web.
        EXPECT_TRUE(opened.empty());
        d->OnRowActivated(0, Qt::ControlModifier);
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_NE(opened[0].find("/db?tquery=K1AR"), std::string::npos) << opened[0];
        d->reject();
    });
    bad->trigger();
    EXPECT_TRUE(ran);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().text, "No log discrepancies.\n\nDo you want to check against the databases?");
}

} // namespace
