// The Advanced SO2R scenario editor on a started program: opened from "Modify the
// scenarios..." on the current scenario's tab, what it reads from SO2R_Advanced.ini, what the
// wizard buttons fill in, what OK writes (and the SO2R state reads again) and that Cancel
// writes nothing.
#include "app/ui/main_frame.h"
#include "app/ui/operating_menu.h"
#include "foundation/settings_store.h"
#include "log/file/log_accessors.h"
#include "platform/ini_store.h"
#include "control/so2r/so2r_operating.h"
#include "control/so2r/ui/so2r_scenario_dlg.h"
#include "rules/rules_tables.h"
#include "so2r_ui_support.h"
#include "station/so2r_settings.h"
#include "test_support.h"
#include "ui_start.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

namespace {

// Drives the scenario editor of a running program and compares its fields, the ini file and the
// SO2R state. A test calls start first: it writes both ini files, starts the frame and sets the
// path in file that later checks read. The test then hands runEditor a lambda that runs inside the
// open modal dialog, types or presses wizard buttons there and has to close it through OK or
// Cancel, since the menu command returns only after that. Message boxes land in the recorder,
// where a test can look at their text.
struct So2rScenarioEditor : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root = dir.path() + "root/";
    std::string file;
    std::unique_ptr<qxui::CQxFrame> frame;

    // Both files have to be in place before startQx, so that the program finds them as it starts.
    // The scenarios are then read explicitly, so the state matches the file before a test picks a
    // scenario.
    void start(const std::string& scenarios)
    {
        const std::string cfg = qxtest::dataFolder(root, "cfg/");
        qxtest::writeFile(cfg + "qx.ini", "[Operating]\r\nTechnique=2\r\n");
        file = cfg + "SO2R_Advanced.ini";
        qxtest::writeFile(file, scenarios);
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
        SO2R_readAdvancedScenarios();
    }
    // A false result means that no editor opened, so act did not run and none of its checks were
    // made; the expectation turns that silent skip into a failure.
    void runEditor(int mode, const std::function<void(CAdvSo2rEditCwScenariiDlg&)>& act)
    {
        EXPECT_TRUE(so2rtest::runScenarioEditor(*frame, mode, act));
    }
    // A wizard button's object name is its number in decimal. The search begins at one page
    // because the pages carry buttons with the same numbers, and a search from the dialog could
    // hit another tab.
    static void press(QWidget* page, int id) { page->findChild<QPushButton*>(QString::number(id))->click(); }
    static QDialogButtonBox* buttons(QDialog& d) { return d.findChild<QDialogButtonBox*>(); }
};

} // namespace

TEST_F(So2rScenarioEditor, OpensOnTheCurrentScenarioFillsFromTheWizardAndSavesInOrderOnOk)
{
    start("[CW Scenario 1]\r\nName=Mine\r\nPrimary F1=$R1R1 $F1\r\nExtra=kept\r\n"
          "[CW Scenario 2]\r\nName=Second\r\n");
    // Scenarios count from 0 here, so 2 is the tab "Scenario 3".
    SO2R_setScenario(2);
    runEditor(QX_MODE_CW, [](CAdvSo2rEditCwScenariiDlg& d) {
        CScenarioTabCtrl* tabs = d.Tabs();
        EXPECT_EQ(d.windowTitle().toStdString().rfind("Scenarios configuration (CW)", 0), 0u);
        ASSERT_EQ(tabs->count(), 8);
        EXPECT_EQ(tabs->tabText(7), QStringLiteral("Scenario 8"));
        EXPECT_EQ(tabs->currentIndex(), 2);
        CAdvSo2rCwScenarioDlg* first = tabs->Page(0);
        EXPECT_EQ(first->Edit(CAdvSo2rCwScenarioDlg::STRING_NAME)->text(), QStringLiteral("Mine"));
        EXPECT_EQ(first->Edit(0)->text(), QStringLiteral("$R1R1 $F1"));
        EXPECT_TRUE(first->Edit(7)->isEnabled()) << "INSERT is edited in CW";
        // Typing is upper case only.
        QTest::keyClicks(first->Edit(1), "$f2 abc");
        EXPECT_EQ(first->Edit(1)->text(), QStringLiteral("$F2 ABC"));

        // Each wizard gets a page of its own, so its texts can be checked without another one
        // overwriting them.
        press(tabs->Page(2), 1105); // Check band
        press(tabs->Page(3), 1103); // Multiplier
        press(tabs->Page(4), 1104); // Alternate CQ
        CAdvSo2rCwScenarioDlg* page = tabs->Page(2);
        struct Case {
            CAdvSo2rCwScenarioDlg* page;
            // 0 to 6 are primary F1 to F7, 7 and 8 primary Insert and Plus, 9 to 17 the same keys
            // for secondary, 18 the name. So 12 is secondary F4: 12 - 9 = 3, the fourth key.
            int string;
            const char* text;
        };
        for (const Case& c : {
                 Case{page, 18, "Check Band"},
                 Case{page, 0, "$RESET $R2R2 $F1 $R1R2 $TR2 $MSG1"},
                 Case{page, 5, "$R2R2 $F6 $R1R2"},
                 Case{page, 8, "$RESET $R2R2 $PLUS $R1R2 $TR2 $MSG1"},
                 Case{page, 9, "$RESET $R1R1 $F1 $R1R2"},
                 Case{page, 17, "$RESET $R1R1 $PLUS $R1R2"},
                 Case{tabs->Page(3), 18, "Work Multiplier"},
                 Case{tabs->Page(3), 2, "$RESET $R2R2 $F3 $RESET $R1R1"},
                 Case{tabs->Page(3), 7, "$RESET $R2R2 $INSERT $RESET $R1R2"},
                 Case{tabs->Page(3), 10, "$R1R1 $F2 $R2R2 $TR2 $MSG1 $R1R2"},
                 Case{tabs->Page(3), 11, "$R1R1 $F3 $R1R2"},
                 Case{tabs->Page(3), 12, "$R1R1 $F4 $R2R2 $TR2 $MSG1 $R1R2"},
                 Case{tabs->Page(3), 15, "$R1R1 $F7 $R1R2"},
                 Case{tabs->Page(4), 0, "$TR2 $RESET $R1R1 $F1 $ALTERNATECQ"},
                 Case{tabs->Page(4), 3, "$R2R2 $F4 $R1R1"},
                 Case{tabs->Page(4), 8, "$R2R2 $PLUS $CQ"},
                 Case{tabs->Page(4), 17, "$R1R1 $PLUS $R1R2"},
             })
            EXPECT_EQ(c.page->Edit(c.string)->text().toStdString(), c.text) << c.string;
        buttons(d)->button(QDialogButtonBox::Ok)->click();
    });
    // Every section is written, its keys in order, keys the editor does not know kept.
    const auto keys = platform::getProfileSection("CW Scenario 1", file);
    // The editor's 19 keys plus the foreign Extra. Keys already in the section hold their place
    // and new ones follow, which puts Primary F2 behind Extra at index 3.
    ASSERT_EQ(keys.size(), 20u);
    EXPECT_EQ(keys[0].first, "Name");
    EXPECT_EQ(keys[1], (std::pair<std::string, std::string>{"Primary F1", "$R1R1 $F1"}));
    EXPECT_EQ(keys[2], (std::pair<std::string, std::string>{"Extra", "kept"}));
    EXPECT_EQ(keys[3], (std::pair<std::string, std::string>{"Primary F2", "$F2 ABC"}));
    const auto eight = platform::getProfileSection("CW Scenario 8", file);
    // This section was not in the file, so its order is purely the writer's; empty texts are
    // written as keys too.
    ASSERT_EQ(eight.size(), 19u);
    const char* order[] = {"Name", "Primary F1", "Primary F2", "Primary F3", "Primary F4", "Primary F5", "Primary F6",
                           "Primary F7", "Primary Insert", "Primary Plus", "Secondary F1", "Secondary F2",
                           "Secondary F3", "Secondary F4", "Secondary F5", "Secondary F6", "Secondary F7",
                           "Secondary Insert", "Secondary Plus"};
    for (size_t i = 0; i < eight.size(); ++i)
        EXPECT_EQ(eight[i].first, order[i]);
    EXPECT_TRUE(platform::getProfileSection("SSB Scenario 1", file).empty()) << "only the mode's sections";
    // The SO2R state reads the file again.
    EXPECT_EQ(SO2R_getScenarioName(2, 0), "Check Band");
    // Scenario 3, F4 (3 from 0), CW (0), secondary (1): the text shown as string 12 of that page
    // above.
    EXPECT_EQ(SO2R_getScenarioString(3, 3, 0, 1), "$R1R1 $F4 $R2R2 $TR2 $MSG1 $R1R2");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(So2rScenarioEditor, SsbKeepsInsertAndPlusAndCancelWritesNothing)
{
    const std::string original = "[SSB Scenario 4]\r\nName=Phone\r\nPrimary Insert=$R1R1 $INSERT\r\n"
                                 "Secondary Plus=$R2R2 $PLUS\r\n";
    start(original);
    SO2R_setScenario(0);
    // Cancel after a wizard: the file stays as it was.
    runEditor(QX_MODE_SSB, [](CAdvSo2rEditCwScenariiDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString().rfind("Scenarios configuration (SSB)", 0), 0u);
        press(d.Tabs()->Page(2), 1105);
        buttons(d)->button(QDialogButtonBox::Cancel)->click();
    });
    // The whole text is compared, so a rewrite with equal values but another key order would fail
    // too.
    EXPECT_EQ(qxtest::readFile(file), original);

    runEditor(QX_MODE_SSB, [](CAdvSo2rEditCwScenariiDlg& d) {
        for (int p = 0; p < 8; ++p)
            for (int s : {7, 8, 16, 17})
                EXPECT_FALSE(d.Tabs()->Page(p)->Edit(s)->isEnabled()) << p << " " << s;
        CAdvSo2rCwScenarioDlg* page = d.Tabs()->Page(3);
        // "SSB Scenario 4" is page 3. A disabled field still has to load its text, because OK
        // writes it back and an empty field would wipe the stored message.
        EXPECT_EQ(page->Edit(7)->text(), QStringLiteral("$R1R1 $INSERT"));
        press(d.Tabs()->Page(5), 1344); // Plain pile up fills the disabled texts too
        // Enter in an edit acts for the whole editor: OK.
        QTest::keyClick(page->Edit(CAdvSo2rCwScenarioDlg::STRING_NAME), Qt::Key_Return);
    });
    const auto read = [&](const char* section, const char* key) {
        char buffer[1024];
        platform::getProfileString(section, key, "<none>", buffer, sizeof buffer, file);
        return std::string(buffer);
    };
    EXPECT_EQ(read("SSB Scenario 4", "Primary Insert"), "$R1R1 $INSERT") << "kept, not erased";
    EXPECT_EQ(read("SSB Scenario 4", "Secondary Plus"), "$R2R2 $PLUS");
    EXPECT_EQ(read("SSB Scenario 4", "Primary Plus"), "");
    EXPECT_EQ(read("SSB Scenario 6", "Primary Insert"), "$R2R2 $INSERT $R1R2");
    EXPECT_EQ(read("SSB Scenario 6", "Name"), "Plain Pile up");
    EXPECT_EQ(read("SSB Scenario 3", "Name"), "") << "the cancelled wizard left nothing";
    EXPECT_EQ(SO2R_getScenarioName(5, 1), "Plain Pile up");
}

TEST_F(So2rScenarioEditor, AWriteFailureIsReportedAndTheEditorStaysOpen)
{
    start("");
    // A folder where the file should be: nothing can be written.
    std::remove(file.c_str());
    // mkdir fails while the plain file still exists, so 0 also confirms that the removal worked.
    ASSERT_EQ(::mkdir(file.c_str(), 0755), 0);
    runEditor(QX_MODE_CW, [this](CAdvSo2rEditCwScenariiDlg& d) {
        press(d.Tabs()->Page(0), 1344);
        buttons(d)->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(d.isVisible());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, "The scenarios could not be written to SO2R_Advanced.ini.");
        // The refused OK left the modal loop running; without this Cancel the menu command would
        // not return.
        buttons(d)->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(SO2R_getScenarioName(0, 0), "");
}
