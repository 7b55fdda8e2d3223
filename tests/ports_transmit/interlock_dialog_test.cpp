// The interlock dialog from the Options menu of the real main window: it opens on the stored
// values, "Enable interlock" enables the rest, the track bar shows its number, and OK
// stores the five keys and applies them at once.
#include "log_lifecycle/cqww_log_fixture.h"

#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "platform/post_queue.h"
#include "control/transmit/interlock.h"
#include "ports/ui/interlock_setup_dlg.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

using namespace lifecycle;

namespace {

// Opens a prepared log in a real main window, changes the interlock settings through the Options
// menu and compares the stored keys with the running state. SetUp writes the log file,
// startWithLog starts the program and has it open that log, and stored reads one key back.
// Settings that the program should find at its start have to be written before startWithLog.
struct InterlockDialog : LifecycleTest {
    void SetUp() override
    {
        LifecycleTest::SetUp();
        qxtest::writeFile(path(), cqwwLog(cqwwQsos(2)));
    }
    // The last log is set before the message that opens it. The wait ends after 3 seconds without
    // reporting, so the caller has to check both the pointer and IsLogOpen.
    std::unique_ptr<qxui::CQxFrame> startWithLog()
    {
        auto frame = qxtest::startQx(QxApp().GetDataRoot());
        if (!frame)
            return frame;
        frame->SetLastLog(path());
        platform::postMessage(QXM_START_LOG);
        qxtest::waitFor([&] { return frame->IsLogOpen(); }, 3000);
        return frame;
    }
    // -1 stands for a missing key, so a stored 0 can be told apart from nothing stored.
    int stored(unsigned key)
    {
        int value = -1;
        QxSettings().GetSettingInt(SECTION_Interlock, key, -1, value);
        return value;
    }
};

} // namespace

TEST_F(InterlockDialog, OptionsMenuEditsTheFiveSettings)
{
    QxApp().WriteSettingInt(SECTION_Options, KEY_Options_InterlockFeature, 1);
    QxSettings().WriteSettingInt(SECTION_Interlock, KEY_Interlock_Priority, 2);
    QxSettings().WriteSettingInt(SECTION_Interlock, KEY_Interlock_TxStaleTimeout, 7);
    auto frame = startWithLog();
    ASSERT_TRUE(frame && frame->IsLogOpen());
    EXPECT_EQ(INTERLOCK_getPriority(), 2) << "read at the ports' start with the feature on";
    QAction* item = frame->menuBar()->findChild<QAction*>(QStringLiteral("cmd33644"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Interlock configuration..."));

    bool shown = false;
    // Prepared before the trigger, because the callback has to work while the modal dialog blocks
    // it.
    qxtest::onModal<CInterlockSetupDlg>([&](CInterlockSetupDlg* d) {
        shown = true;
        EXPECT_FALSE(d->Check(CInterlockSetupDlg::IDC_ENABLE)->isChecked());
        // Neither box has a stored value, so these are the defaults: interlock off, band only on.
        EXPECT_TRUE(d->Check(CInterlockSetupDlg::IDC_BAND_ONLY)->isChecked());
        EXPECT_FALSE(d->Check(CInterlockSetupDlg::IDC_BAND_ONLY)->isEnabled());
        EXPECT_FALSE(d->Priority()->isEnabled());
        EXPECT_EQ(d->PriorityValue()->text(), QStringLiteral("2"));
        EXPECT_EQ(d->Stale()->value(), 7);
        d->Check(CInterlockSetupDlg::IDC_ENABLE)->setChecked(true);
        EXPECT_TRUE(d->Check(CInterlockSetupDlg::IDC_BLOCK_TUNE)->isEnabled());
        EXPECT_TRUE(d->Stale()->isEnabled());
        d->Priority()->setValue(7);
        EXPECT_EQ(d->PriorityValue()->text(), QStringLiteral("7"));
        // Moves away from the default, so the 0 expected below can only come from the save.
        d->Check(CInterlockSetupDlg::IDC_BAND_ONLY)->setChecked(false);
        d->Check(CInterlockSetupDlg::IDC_BLOCK_TUNE)->setChecked(true);
        d->Stale()->setValue(12);
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    item->trigger();
    // Without this, a dialog that did not open would skip the checks in the callback unnoticed.
    EXPECT_TRUE(shown);
    EXPECT_EQ(stored(KEY_Interlock_InterlockEnabled), 1);
    EXPECT_EQ(stored(KEY_Interlock_BandOnly), 0);
    EXPECT_EQ(stored(KEY_Interlock_BlockTune), 1);
    EXPECT_EQ(stored(KEY_Interlock_TxStaleTimeout), 12);
    EXPECT_EQ(stored(KEY_Interlock_Priority), 7);
    // The running state is asked without a restart, so OK has to apply the values as well as store
    // them.
    EXPECT_EQ(INTERLOCK_isEnabled(), 1);
    EXPECT_EQ(INTERLOCK_isBlockTune(), 1);
    EXPECT_EQ(INTERLOCK_isBandOnly(), 0);
    EXPECT_EQ(INTERLOCK_getTxStaleTimeout(), 12);
    EXPECT_EQ(INTERLOCK_getPriority(), 7);
    frame->CloseLog();
}
