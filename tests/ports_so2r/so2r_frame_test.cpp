// The SO2R state through the real main window: Ctrl+Tab and Ctrl+Shift+Tab switch the
// keyboard radio between Run and S&P, the S&P option governs what every radio reads, and
// the private messages of the secondary-radio window (0x8006) and of the keyers and devices
// (0x8014) reach the entry records and the headphone state.
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "log/file/log_file.h"
#include "platform/post_queue.h"
#include "so2r_ui_support.h"
#include "station/entry_state.h"
#include "station/so2r_settings.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using qxtest::settle;

struct So2rFrame : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::unique_ptr<qxui::CQxFrame> frame;

    void SetUp() override
    {
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        const std::string root = dir.path() + "root/";
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini",
                          "[Options]\r\nSearchAndPounceEnabled=1\r\n[Operating]\r\nTechnique=1\r\n");
        platform::takePostedMessages();
        const std::string log = so2rtest::writeCqwwLog(dir);
        frame = qxtest::startQx(root);
        ASSERT_TRUE(frame);
        // Keys go to the entry line of the active window, as when the operator types.
        frame->activateWindow();
        ASSERT_TRUE(qxtest::waitFor([&] { return frame->isActiveWindow(); }));
        settle();
        frame->SetLastLog(log);
        platform::postMessage(QXM_START_LOG);
        settle(300);
        ASSERT_TRUE(frame->IsLogOpen());
        reinterpret_cast<QWidget*>(frame->EntryWindow())->setFocus();
        settle();
    }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m)
    {
        QTest::keyClick(reinterpret_cast<QWidget*>(frame->EntryWindow()), k, m);
    }
    int spFlag() { return LOG_getEntryQso(-1)->byEntryFlags & QSO_ENTRY_SEARCH_AND_POUNCE; }
};

} // namespace

TEST_F(So2rFrame, CtrlTabSwitchesTheKeyboardRadioBetweenRunAndSp)
{
    EXPECT_EQ(SO2R_getTechnique(), 1) << "read at the log's opening";
    ASSERT_EQ(SO2R_getOperatingMode(0), SO2R_MODE_RUN);
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(SO2R_getOperatingMode(0), SO2R_MODE_SP);
    EXPECT_EQ(spFlag(), QSO_ENTRY_SEARCH_AND_POUNCE);
    EXPECT_EQ(SO2R_getOperatingMode(1), SO2R_MODE_RUN);
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(SO2R_getOperatingMode(0), SO2R_MODE_RUN);
    EXPECT_EQ(spFlag(), 0);

    // The secondary-radio window's message sets a radio's mode on its entry record.
    platform::postMessage(QXM_SET_OPERATING_MODE, 0, SO2R_MODE_SP);
    settle();
    EXPECT_EQ(SO2R_getOperatingMode(0), SO2R_MODE_SP);
    EXPECT_EQ(spFlag(), QSO_ENTRY_SEARCH_AND_POUNCE);

    // With the S&P option off every radio runs.
    frame->SetSearchAndPounceEnabled(false);
    EXPECT_EQ(SO2R_getOperatingMode(0), SO2R_MODE_RUN);
    key(Qt::Key_Tab, Qt::ControlModifier);
    // The toggle reads Run, so the record goes to S&P; the radio still reads as Run.
    EXPECT_EQ(spFlag(), QSO_ENTRY_SEARCH_AND_POUNCE);
    EXPECT_EQ(SO2R_getOperatingMode(0), SO2R_MODE_RUN);
    frame->SetSearchAndPounceEnabled(true);
    EXPECT_EQ(SO2R_getOperatingMode(0), SO2R_MODE_RUN) << "switching the option sets both entries to Run";
}

TEST_F(So2rFrame, So2rActionsAndScenarioMessages)
{
    struct Case {
        int action;
        bool split, toggle;
    };
    for (const Case& c : {Case{2, true, false}, Case{3, false, true}, Case{4, true, false}, Case{1, false, false}}) {
        platform::postMessage(QXM_SO2R_ACTION, uintptr_t(c.action), 0);
        settle(50);
        EXPECT_EQ(frame->IsHeadphoneSplit(), c.split) << c.action;
        EXPECT_EQ(frame->IsHeadphoneToggle(), c.toggle) << c.action;
    }
    platform::postMessage(QXM_SO2R_ACTION, 5, 0);
    settle(50);
    EXPECT_FALSE(frame->IsHeadphoneLatch());

    // The secondary-radio window's scenario buttons.
    platform::postMessage(QXM_SO2R_SCENARIO, 3, 0);
    settle(50);
    EXPECT_EQ(SO2R_getScenario(), 3);
    EXPECT_EQ(SO2R_getDefaultScenario(), 3);
}
