// The backup and the archive as the user reaches them in the started program: ARCHIVE typed
// into the entry line runs the archive dialog and puts the ZIP file's path on the
// clipboard, the audio questions, a failed addition, the frame's timers held off the LAN and
// the log file during an addition, File > Backup contest into the backup folder with the
// writer's question answered by the main window, and the automatic-backup dialog.
#include "foundation/settings_by_name.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/ui/dir_tree_ctrl.h"
#include "log/housekeeping/archive.h"
#include "log/housekeeping/backup.h"
#include "log/ui/archive_dlg.h"
#include "log/ui/automatic_backup_dlg.h"
#include "log/file/log_file.h"
#include "log_housekeeping/zip_reader.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <minizip/zip.h>

namespace {

namespace fs = std::filesystem;
using qxtest::onModal;
using qxtest::waitFor;

// Fixture that gives each test its own temporary tree, with the program's data under root/ and the
// log in contest/, and a recorder that takes the message boxes and supplies their answers. SetUp
// only lays out files. A test calls start() itself, because the settings it needs must be on disk
// before the program runs.
struct Housekeeping : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root, folder, log;
    std::unique_ptr<qxui::CQxFrame> frame;

    void SetUp() override
    {
        root = dir.path() + "root/";
        folder = dir.path() + "contest/";
        log = folder + "CQWW.qx4";
        // Points the per-user runtime directory into the temporary tree for the whole process, so
        // it has to be set before start() creates the frame.
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        fs::create_directories(folder);
        qxtest::writeFile(log, lifecycle::cqwwLog(lifecycle::cqwwQsos(40)));
    }
    // Writes the settings first, then starts the program with the log on its command line and
    // waits until it is open. The clipboard and the recorded boxes are emptied last, so a test
    // sees only what its own actions cause.
    void start(const std::string& ini = "")
    {
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini", ini);
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        ASSERT_TRUE(waitFor([&] { return frame->IsLogOpen(); }))
            << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
        QGuiApplication::clipboard()->clear();
        boxes.boxes.clear(); // what the opening said
    }
    void TearDown() override
    {
        // The frame has the log open inside the temporary tree, so it goes while that tree and the
        // runtime directory still exist.
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    // Looks only at the log's own folder, not below it, and in no particular order. The tests
    // therefore check that there is exactly one file before they use the first.
    std::vector<std::string> zips() const
    {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".zip")
                out.push_back(entry.path().string());
        return out;
    }
    // An archive that cannot be read comes back from readZip as the single name "BAD", so it fails
    // a comparison instead of passing for an empty archive.
    std::set<std::string> entriesOf(const std::string& zip) const
    {
        std::set<std::string> names;
        for (const auto& [name, info] : qxtest::readZip(zip))
            names.insert(name);
        return names;
    }
    // Runs the archive command with the dialog accepted as the mask stands.
    void archive()
    {
        // Armed before the command, because ARCHIVE_run stays inside the dialog until something
        // closes it.
        onModal<CArchiveDlg>([](CArchiveDlg* d) { d->accept(); });
        ARCHIVE_run();
    }
    std::string clipboard() const { return QGuiApplication::clipboard()->text().toStdString(); }
};

TEST_F(Housekeeping, ArchiveTypedInTheEntryLineArchivesTheChosenTypesAndPutsThePathOnTheClipboard)
{
    start();
    qxtest::writeFile(folder + "CQWW.not", "a note\n");
    qxtest::writeFile(folder + "CQWW.log", "START-OF-LOG: 3.0\n");
    // The checks in the handler count only if the dialog really came up, which this flag proves at
    // the end.
    bool shown = false;
    onModal<CArchiveDlg>([&](CArchiveDlg* d) {
        shown = true;
        // The default mask: log, timestamped logs, error files, QTC, timestamped QTCs, notes.
        for (int bit = 0; bit < ARCHIVE_TYPE_COUNT; ++bit)
            EXPECT_EQ(d->m_boxes[bit]->isChecked(), bool(ARCHIVE_DEFAULT_MASK >> bit & 1)) << bit;
        // The log itself cannot be deselected, which is why it is also the one box still checked
        // after Ctrl+Shift+A.
        EXPECT_FALSE(d->m_boxes[ARCHIVE_BIT_LOG]->isEnabled());
        EXPECT_EQ(d->m_labels[ARCHIVE_BIT_LOG], "Log (.qx4)");
        EXPECT_EQ(d->m_labels[ARCHIVE_BIT_AUDIO], "Audio Recordings (.mp3)");
        // This shortcut goes to one of the check boxes and the next one to the dialog itself, so
        // both ways in are covered.
        QTest::keyClick(d->m_boxes[5], Qt::Key_A, Qt::ControlModifier);
        for (int bit = 0; bit < ARCHIVE_TYPE_COUNT; ++bit)
            EXPECT_EQ(d->m_boxes[bit]->isChecked(), bit != ARCHIVE_BIT_AUDIO) << "Ctrl+A " << bit;
        // Ctrl+A leaves audio out, so it is checked by hand here. Otherwise Ctrl+Shift+A would not
        // be seen to clear it.
        d->m_boxes[ARCHIVE_BIT_AUDIO]->setChecked(true);
        QTest::keyClick(d, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        for (int bit = 0; bit < ARCHIVE_TYPE_COUNT; ++bit)
            EXPECT_EQ(d->m_boxes[bit]->isChecked(), bit == ARCHIVE_BIT_LOG) << "Ctrl+Shift+A " << bit;
        d->m_boxes[5]->setChecked(true);
        d->m_boxes[12]->setChecked(true);
        d->accept();
    });
    QWidget* entry = reinterpret_cast<QWidget*>(frame->EntryWindow());
    QTest::keyClicks(entry, QStringLiteral("ARCHIVE"));
    QTest::keyClick(entry, Qt::Key_Return);
    // The clipboard was emptied in start(), so the first text to appear on it is the path of this
    // archive.
    ASSERT_TRUE(waitFor([&] { return !clipboard().empty(); }, 10000));
    EXPECT_TRUE(shown);
    // The accepted choice is stored as a bit mask: 1 + 32 + 4096 = 4129 for the log and the boxes
    // 5 and 12.
    EXPECT_EQ(APP_readSettingInt("Archive", "FileList", 0), 1 | 1 << 5 | 1 << 12);
    const auto made = zips();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(clipboard(), made[0]);
    EXPECT_EQ(fs::path(made[0]).filename().string().substr(0, 7), "CQWW_20");
    EXPECT_EQ(entriesOf(made[0]), (std::set<std::string>{"CQWW/CQWW.qx4", "CQWW/CQWW.log", "CQWW/CQWW.not"}));
    // With audio not chosen, the question about large recordings is not asked.
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(Housekeeping, TheAudioQuestionsLeaveOutOrTakeTheRecordingsAndCancelLeavesNoArchive)
{
    start("[Archive]\nFileList=" + std::to_string(1 | 1 << ARCHIVE_BIT_AUDIO) + "\n");
    // One byte repeated 300000 times would shrink to almost nothing if compressed, so the stored
    // entry checked below cannot come about by chance.
    qxtest::writeFile(folder + "CQWW-1.mp3", std::string(300000, '\x55'));
    const std::string question = "Audio recordings (mp3) are often very large and it can take some time to compress "
                                 "them. Do you want to proceed anyway?\n\n- [Yes] to continue\n- [No] not to archive "
                                 "the audio recordings (.mp3)\n- [Cancel] to cancel the archiving process.";
    // An empty set means that no ZIP file may exist at all, not that an empty one is expected.
    const std::pair<int, std::set<std::string>> cases[] = {
        {platform::IDCANCEL, {}},
        {platform::IDNO, {"CQWW/CQWW.qx4"}},
        {platform::IDYES, {"CQWW/CQWW.qx4", "CQWW/CQWW-1.mp3"}},
    };
    for (const auto& [answer, entries] : cases) {
        boxes.boxes.clear();
        boxes.answers = {answer};
        archive();
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, question);
        EXPECT_EQ(boxes.boxes[0].flags, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION);
        const auto made = zips();
        if (entries.empty()) {
            EXPECT_TRUE(made.empty()) << "Cancel leaves no archive";
            continue;
        }
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(entriesOf(made[0]), entries);
        if (answer == platform::IDYES) {
            // Reads as method 0, a CRC that holds, and the full 300000 bytes.
            EXPECT_EQ(qxtest::readZip(made[0]).at("CQWW/CQWW-1.mp3"), "0 1 300000") << "stored";
        }
        // Each round expects exactly one ZIP file in the folder, so this one must be gone before
        // the next answer is tried.
        fs::remove(made[0]);
    }
}

TEST_F(Housekeeping, AFailedAdditionEndsTheArchiveWhichKeepsWhatWentInAndItsPathOnTheClipboard)
{
    start("[Archive]\nFileList=" + std::to_string(1 | 1 << 5 | 1 << 12) + "\n");
    qxtest::writeFile(folder + "CQWW.not", "a note\n");
    // A directory that bears the export file's name is found like the file but cannot be read as
    // one, which makes the addition fail midway, after the log and before the notes.
    fs::create_directories(folder + "CQWW.log");
    archive();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The system's error text comes first, then a blank line and the file name without its folder.
    EXPECT_EQ(boxes.boxes[0].text, "Is a directory\n\nCQWW.log");
    const auto made = zips();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(entriesOf(made[0]), std::set<std::string>{"CQWW/CQWW.qx4"}) << "the notes come after the failure";
    EXPECT_EQ(clipboard(), made[0]);
}

TEST_F(Housekeeping, DuringAnAdditionTheFramesTimersLeaveTheLanAndTheLogFileAlone)
{
    start();
    tagFRAME_TICK_HOOKS& hooks = frame->Ticks().Hooks();
    int polls = 0, flushes = 0, hookCalls = 0;
    // Counters take the place of the real work, so each tick that gets through shows up as a
    // number.
    hooks.networkPoll = [&] { ++polls; };
    hooks.flushQsos = [&] { ++flushes; };
    CZipWriter zip;
    ASSERT_TRUE(zip.Create(dir.path() + "ticks.zip"));
    // The writer calls this in the middle of an addition, the moment at which timers could fire
    // while events are pumped.
    zip.SetProgressHook([&] {
        ++hookCalls;
        // What the pumped timers would do now.
        frame->Ticks().OnFastTick();
        EXPECT_TRUE(frame->Ticks().OnMinuteTick());
    });
    ASSERT_EQ(ARCHIVE_addType(zip, ARCHIVE_BIT_LOG, 0), 0);
    // Without at least one call of the hook, the two zeros below would prove nothing.
    EXPECT_GT(hookCalls, 0);
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(flushes, 0);
    // The same ticks must get through again as soon as the addition is over, even though the ZIP
    // file is not closed yet.
    frame->Ticks().OnFastTick();
    frame->Ticks().OnMinuteTick();
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(zip.Close(), ZIP_OK);
}

TEST_F(Housekeeping, BackupContestWritesIntoTheBackupFolderAndTheWritersQuestionCanTurnTheBackupsOff)
{
    // Starts with automatic backups on, so that the 0 awaited at the end is a real change.
    start("[Options]\nAutomaticBackup=5\n");
    // The menu actions carry their command number as object name.
    QAction* backup = frame->findChild<QAction*>(QStringLiteral("32798"));
    ASSERT_TRUE(backup);
    // The default folder "a:" reads as the folder beside the log.
    backup->trigger();
    // The backup is written apart from the trigger, so the file may be compared only once the
    // writer is done.
    BACKUP_waitForWriter();
    ASSERT_EQ(LOG_saveLog(), 1); // the file as the log in memory stands
    EXPECT_TRUE(qxtest::readFile(folder + "backup/CQWW.qx4.bak") == qxtest::readFile(log));

    // The running program takes up the new setting with the next backup, which adds a dated file
    // beside the undated one.
    APP_writeSettingInt("Options", "OneFilePerBackup", 1);
    backup->trigger();
    BACKUP_waitForWriter();
    int dated = 0;
    for (const auto& entry : fs::directory_iterator(folder + "backup/")) {
        const std::string name = entry.path().filename().string();
        if (name != "CQWW.qx4.bak") {
            ++dated;
            // The sample name serves only for its length: 8 characters of log name, an underscore,
            // 14 digits and ".bak" make 27.
            EXPECT_EQ(name.size(), std::string("CQWW.qx4_20251129120000.bak").size()) << name;
            EXPECT_EQ(name.substr(0, 11), "CQWW.qx4_20") << name;
        }
    }
    EXPECT_EQ(dated, 1);

    // A folder that cannot be written: the main window asks, Yes turns the backups off.
    APP_writeSetting("Files", "BackupPath", (dir.path() + "no/such/folder").c_str());
    boxes.answers = {platform::IDYES};
    backup->trigger();
    BACKUP_waitForWriter();
    // The question reaches the user through the main window's event loop, so waiting for the
    // writer is not enough. The default of -1 keeps a missing setting from passing for 0.
    ASSERT_TRUE(waitFor([&] { return APP_readSettingInt("Options", "AutomaticBackup", -1) == 0; }));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // "Error opening file " has 19 characters, so 20 plus the folder's length reaches just past
    // the "n" of "no/such/folder".
    EXPECT_EQ(boxes.boxes[0].text.substr(0, 20 + dir.path().size()), "Error opening file " + dir.path() + "n");
}

TEST_F(Housekeeping, TheAutomaticBackupDialogKeepsItsRangeEnablingFolderAndWarning)
{
    start();
    fs::create_directories(dir.path() + "usb");
    int minutes = 0;
    onModal<CAutomaticBackupDlg>([&](CAutomaticBackupDlg* d) {
        EXPECT_EQ(d->Period()->minimum(), 1);
        EXPECT_EQ(d->Period()->maximum(), 120);
        EXPECT_EQ(d->Period()->value(), 1);
        EXPECT_FALSE(d->Period()->isEnabled());
        EXPECT_TRUE(d->Radio(CAutomaticBackupDlg::IDC_DISABLE)->isChecked());
        EXPECT_EQ(d->Location()->text().toStdString(), "a:");
        // The drive letter says nothing on Linux: the dialog tells where it puts the backups.
        EXPECT_EQ(d->Destination()->text().toStdString(), "Backups go into: " + folder + "backup/");
        d->Radio(CAutomaticBackupDlg::IDC_ENABLE)->click();
        EXPECT_TRUE(d->Period()->isEnabled());
        // The spin box clamps to its range, so 500 becomes 120.
        d->Period()->setValue(500);
        EXPECT_EQ(d->Period()->value(), 120);
        d->Period()->setValue(15);
        // The chooser starts at the folder the drive stands for.
        std::string started;
        // Armed inside the outer handler, before the click on Browse, which returns only after the
        // chooser has closed.
        onModal<CDirTreeDlg>([&](CDirTreeDlg* tree) {
            started = tree->Tree()->GetSelectedPath();
            // With this path emptied, the folder the dialog shows afterwards can come only from
            // the tree, now set to usb.
            tree->m_folderPath.clear();
            tree->Tree()->Initialize(dir.path() + "usb");
            tree->accept();
        });
        d->Browse()->click();
        EXPECT_EQ(started, folder + "backup");
        EXPECT_EQ(d->Location()->text().toStdString(), dir.path() + "usb");
        EXPECT_EQ(d->Period()->value(), 15) << "the controls survive the chooser";
        d->Check(CAutomaticBackupDlg::IDC_LOGSEARCH)->click();
        EXPECT_EQ(boxes.boxes.size(), 1u);
        // An ASSERT here would leave the handler before accept() and the dialog would stay open,
        // so the size is checked with EXPECT and the access is guarded.
        if (!boxes.boxes.empty()) {
            EXPECT_EQ(boxes.boxes[0].flags, platform::MB_OK | platform::MB_ICONWARNING);
            EXPECT_EQ(boxes.boxes[0].text, "QX will be shortly unavailable during each LogSearch export. Thus\nit is not "
                                           "recommended to select this option on a running\nstation.");
        }
        d->Check(CAutomaticBackupDlg::IDC_NOTIFY)->click();
        d->accept();
    });
    // Runs the dialog with the handler above and hands the chosen period back through minutes,
    // while the other choices go into the settings.
    ASSERT_TRUE(BACKUP_editSettings(frame.get(), minutes));
    EXPECT_EQ(minutes, 15);
    EXPECT_EQ(APP_readSetting("Files", "BackupPath", ""), dir.path() + "usb");
    EXPECT_EQ(APP_readSettingInt("Options", "BackupLogSearchExport", 0), 1);
    EXPECT_EQ(APP_readSettingInt("Options", "BackupCompletedNotification", 0), 1);
    // Read with a default of 1, so the 0 shows that the dialog wrote the unchecked box too.
    EXPECT_EQ(APP_readSettingInt("Options", "OneFilePerBackup", 1), 0);

    // Through the frame's command: OK with the period set starts the backup timer.
    const std::string dirUsb = dir.path() + "usb";
    onModal<CAutomaticBackupDlg>([dirUsb](CAutomaticBackupDlg* d) {
        EXPECT_EQ(d->Location()->text().toStdString(), dirUsb);
        d->Radio(CAutomaticBackupDlg::IDC_ENABLE)->click();
        d->Period()->setValue(7);
        d->accept();
    });
    ASSERT_TRUE(frame->OnCommand(32799));
    bool running = false;
    // The timer is recognised by its interval among all those below the frame: 7 minutes are
    // 420000 ms.
    for (QTimer* t : frame->findChildren<QTimer*>())
        running |= t->isActive() && t->interval() == 7 * 60000;
    EXPECT_TRUE(running);
}

} // namespace
