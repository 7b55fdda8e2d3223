// What the text commands and the station-flag hot keys ask of the real main window:
// each switch the window owns acts and is saved, a request whose window or dialog is not
// built says so and answers "not done", and Alt+Y / Ctrl+F3 toggle the entry's station
// flag in the multi-operator categories.
#include "foundation/settings_by_name.h"
#include "app/qx_app.h"
#include "app/ui/main_frame.h"
#include "foundation/frame_messages.h"
#include "foundation/ui/generic_string_dlg.h"
#include "log/entry/text_commands.h"
#include "log/housekeeping/backup.h"
#include "output/ui/log_output_configuration_dlg.h"
#include "platform/message_box.h"
#include "network/gab_store.h"
#include "windows/ui/rate_wnd.h"
#include "platform/keyboard_layouts.h"
#include "log/file/log_file.h"
#include "platform/post_queue.h"
#include "radio/ui/pass_freq_dlg.h"
#include "radio/ui/split_frequency_dlg.h"
#include "station/entry_state.h"
#include "test_support.h"
#include "test_support_log.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <vector>

namespace {
using qxtest::settle;

constexpr size_t kHeader = 13944, kRecord = 544;

// The real main window on a CQ WW CW log of the test's own, typed into with key events.
struct FrameTextCommands : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string log;
    std::unique_ptr<qxui::CQxFrame> frame;

    std::string root;

    void SetUp() override
    {
        root = dir.path() + "root/";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        platform::takePostedMessages();
    }
    // Starts the program on a CQ WW log (CW unless a mode category is given) of the given
    // category named on its command line, as a user does.
    void start(int category, int modeCategory = 0)
    {
        log = dir.file("cqww" + std::to_string(category) + ".qx4");
        qxtest::writeLogHeader(log, [category, modeCategory](tagLOG_HEADER& header) {
            header.nCategoryId = category;
            header.nModeCategoryId = modeCategory;
        });
        frame = qxtest::startQx(root, {QString::fromStdString(log)});
        ASSERT_TRUE(frame);
        QElapsedTimer clock;
        clock.start();
        while (!frame->IsLogOpen() && clock.elapsed() < 5000)
            settle(20);
        ASSERT_TRUE(frame->IsLogOpen()) << (boxes.boxes.empty() ? "" : boxes.boxes.back().text);
    }
    void TearDown() override
    {
        frame.reset();
        unsetenv("XDG_RUNTIME_DIR");
    }
    QWidget* entry() { return reinterpret_cast<QWidget*>(frame->EntryWindow()); }
    void type(const char* text) { QTest::keyClicks(entry(), QString::fromLatin1(text)); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(entry(), k, m); }
    // A text command typed into the callsign field and sent with Enter.
    void command(const char* text)
    {
        type(text);
        key(Qt::Key_Return);
        settle(20);
    }
    // Logs a QSO with the exchange typed after the guessed zone is cleared; the stored text.
    std::string logWithExchange(const char* call, const char* exchange)
    {
        const int before = LOG_getQsoCount();
        type(call);
        key(Qt::Key_Space);
        key(Qt::Key_K, Qt::ControlModifier);
        type(exchange);
        key(Qt::Key_Return);
        settle(20);
        EXPECT_EQ(LOG_getQsoCount(), before + 1) << call;
        const std::string bytes = qxtest::readFile(log);
        if (bytes.size() < kHeader + size_t(before + 1) * kRecord)
            return {};
        return std::string(bytes.c_str() + kHeader + size_t(before) * kRecord + 50);
    }
};
} // namespace

// CW cut numbers: "5N" is 59 once the translation is on, and stays as typed once it is off
// again; the switch is the window's and is saved in the settings at once.
TEST_F(FrameTextCommands, CutOnAndOffSwitchTheTranslationOfTheStoredExchange)
{
    start(1);
    ASSERT_TRUE(frame->IsCwCutNumbersTranslationDisabled()); // the default
    EXPECT_EQ(logWithExchange("dl1abc", "5N"), "5995N");

    command("CUTON");
    EXPECT_EQ(std::string(LOG_getEntryQso(-1)->szLoggedCall), "") << "taken as a command";
    EXPECT_FALSE(frame->IsCwCutNumbersTranslationDisabled());
    EXPECT_EQ(APP_readSettingInt("Options", "DisableCwCutNumbersTranslation", -1), 0);
    EXPECT_EQ(logWithExchange("dl2xyz", "5N"), "59959");
    EXPECT_EQ(logWithExchange("dl3xyz", "TA"), "59901");

    command("CUTOFF");
    EXPECT_TRUE(frame->IsCwCutNumbersTranslationDisabled());
    EXPECT_EQ(APP_readSettingInt("Options", "DisableCwCutNumbersTranslation", -1), 1);
    EXPECT_EQ(logWithExchange("dl4xyz", "5N"), "5995N");
}

// Always on top, by each of its words and by its menu item, on and off: the main window
// stays shown (a changed flag took it down for good), the flag follows, and the entry
// line still logs.
TEST_F(FrameTextCommands, AlwaysOnTopOnAndOffKeepsTheMainWindowShown)
{
    start(1);
    ASSERT_TRUE(frame->isVisible());
    QAction* item = frame->findChild<QAction*>(QStringLiteral("cmd33482"));
    ASSERT_TRUE(item);
    const std::pair<std::function<void()>, bool> steps[] = {
        {[&] { command("ONTOPON"); }, true},  {[&] { command("ONTOPOFF"); }, false},
        {[&] { command("ONTOP"); }, true},    {[&] { command("NOONTOP"); }, false},
        {[&] { item->trigger(); }, true},     {[&] { item->trigger(); }, false},
    };
    int step = 0;
    for (const auto& [run, on] : steps) {
        SCOPED_TRACE(step++);
        run();
        settle(50);
        EXPECT_TRUE(frame->isVisible()) << "the main window went away";
        EXPECT_FALSE(frame->isHidden());
        EXPECT_EQ(frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint), on);
        EXPECT_EQ(std::string(LOG_getEntryQso(-1)->szLoggedCall), "") << "taken as a command";
    }
    EXPECT_EQ(logWithExchange("dl1abc", "14"), "59914");
}

// REOPEN and RELOAD show the contest configuration again before the log opens anew; Cancel
// there keeps the log open as it was, as Cancel in File > New does, and the next QSO is
// stored in it.
TEST_F(FrameTextCommands, ReopenOrReloadThenCancelKeepsTheLogOpen)
{
    start(1);
    for (const char* word : {"REOPEN", "RELOAD"}) {
        SCOPED_TRACE(word);
        std::string asked;
        qxtest::onModal<QDialog>([&](QDialog* dialog) {
            asked = dialog->windowTitle().toStdString();
            dialog->reject();
        });
        command(word);
        EXPECT_TRUE(qxtest::waitFor([&] { return !asked.empty() && frame->IsLogOpen(); }, 20000))
            << "the log is not open again after Cancel in \"" << asked << "\"";
        EXPECT_NE(asked.find("Contest configuration"), std::string::npos) << asked;
        EXPECT_EQ(std::string(LOG_getFilePath()), log);
    }
    EXPECT_EQ(logWithExchange("dl1abc", "14"), "59914");
}

// With one radio the frequency swap is greyed in the menu; SWAP and Ctrl+S refuse as it
// does and say why, and the entry line stays on radio 1: the next QSO is stored whole.
TEST_F(FrameTextCommands, SwapWithOneRadioIsRefusedAndTheNextQsoIsStored)
{
    start(1);
    command("SWAP");
    EXPECT_EQ(frame->StatusText(0), "* SWAP: one radio: Operating > Technique is SO1R *");
    EXPECT_EQ(std::string(LOG_getEntryQso(-1)->szLoggedCall), "") << "emptied for the next call: the status line names the word";
    key(Qt::Key_F11);
    key(Qt::Key_S, Qt::ControlModifier);
    settle(20);
    EXPECT_EQ(frame->StatusText(0), "* Swap: one radio: Operating > Technique is SO1R *");
    EXPECT_EQ(LOG_getEntryQso(-1)->byRadio, 0);
    EXPECT_EQ(LOG_getActiveRadio(), 0);
    EXPECT_EQ(logWithExchange("dl1abc", "14"), "59914");
}

// The words of the Rate and Gab windows' own menu items do what the items do: the rate's
// unit and filter follow each word and are saved; CLEARGAB empties the gab, and says
// there is nothing to clear when it is empty.
TEST_F(FrameTextCommands, TheWordsOfAWindowsOwnMenuDoWhatItsItemsDo)
{
    start(1);
    auto* rate = dynamic_cast<CRateWnd*>(frame->GetChildWindow(QX_WND_RATE));
    ASSERT_TRUE(rate);
    struct Case {
        const char* word;
        int unit, filter; // -1: not this one
    };
    const Case cases[] = {
        {"POINTRATE", 3, -1},    {"QSORATE", 0, -1},       {"AVGRATE", 2, -1}, {"QSOSRATE", 0, -1},
        {"QSOPOINTRATE", 1, -1}, {"POINTSRATE", 3, -1},    {"QSOPOINTSRATE", 1, -1},
        {"BANDRATE", -1, 1},     {"ALLRATE", -1, 0},       {"TRACKINGRATE", -1, 2}, {"ALLRATE", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        command(c.word);
        EXPECT_EQ(std::string(LOG_getEntryQso(-1)->szLoggedCall), "") << "taken as a command";
        if (c.unit >= 0) {
            EXPECT_EQ(rate->Options().unit, c.unit);
            EXPECT_EQ(APP_readSettingInt("Rate", "Unit", -1), c.unit);
        } else {
            EXPECT_EQ(rate->Options().bandModeDisplay, c.filter);
            EXPECT_EQ(APP_readSettingInt("Rate", "BandModeDisplay", -1), c.filter);
        }
    }

    command("CLEARGAB");
    EXPECT_EQ(frame->StatusText(0), "* CLEARGAB: the Gab window is empty *");
    key(Qt::Key_F11);
    GAB_addMessage("STN2", "hello", "", 0);
    ASSERT_EQ(GAB_getLastIndex(), 0);
    command("CLEARGAB");
    EXPECT_EQ(GAB_getLastIndex(), -1);
    EXPECT_EQ(std::string(LOG_getEntryQso(-1)->szLoggedCall), "");
}

// A restart, by RESTART or by a placement mode that asks for one, starts the program again
// on the data root, the settings file and the log this one runs on: started again with
// the restart's options, the program is back on all three.
TEST_F(FrameTextCommands, ARestartKeepsTheDataRootTheSettingsFileAndTheLog)
{
    const std::string ini = dir.file("own.ini");
    log = dir.file("cqww.qx4");
    qxtest::writeLogHeader(log, [](tagLOG_HEADER& header) { header.nCategoryId = 1; });
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"RESTART", [&] { command("RESTART"); }},
        {"Floating", [&] {
             boxes.answers.push_back(platform::IDYES);
             frame->findChild<QAction*>(QStringLiteral("cmd32860"))->trigger();
         }},
        {"Included", [&] {
             boxes.answers.push_back(platform::IDYES);
             frame->findChild<QAction*>(QStringLiteral("cmd32859"))->trigger();
         }},
    };
    QStringList options{QStringLiteral("-i"), QString::fromStdString(ini), QString::fromStdString(log)};
    for (const auto& [road, run] : roads) {
        SCOPED_TRACE(road);
        frame = qxtest::startQx(root, options);
        ASSERT_TRUE(frame);
        ASSERT_TRUE(qxtest::waitFor([&] { return frame->IsLogOpen(); }, 5000));
        const std::string dataRoot = QxApp().GetDataRoot();
        EXPECT_EQ(QxApp().GetIniPath(), ini);
        run();
        ASSERT_TRUE(qxtest::waitFor([&] { return !frame->isVisible(); }, 5000)) << "the program did not close";
        ASSERT_TRUE(QxApp().IsRestartRequested());
        const std::vector<std::string> expected{"-a", dataRoot, "-i", ini, log};
        EXPECT_EQ(QxApp().RestartArguments(), expected);
        frame.reset();
        options.clear();
        for (const std::string& argument : QxApp().RestartArguments())
            options << QString::fromStdString(argument);
        QxApp().CancelRestart();
        // The next road starts as the restart would.
        frame = qxui::startProgram(QStringList{QStringLiteral("qx")} + options);
        ASSERT_TRUE(frame);
        ASSERT_TRUE(qxtest::waitFor([&] { return frame->IsLogOpen(); }, 5000));
        EXPECT_EQ(QxApp().GetDataRoot(), dataRoot);
        EXPECT_EQ(QxApp().GetIniPath(), ini);
        EXPECT_EQ(LOG_getFilePath(), log);
        frame.reset();
        platform::takePostedMessages();
    }
}

// The other switches the window owns act and are saved.
TEST_F(FrameTextCommands, ScrollInMyLogAndRunSpSwitchingActAndAreSaved)
{
    start(1);
    struct Case {
        const char* text;
        bool (qxui::CQxFrame::*get)() const;
        const char* key;
        bool on;
    };
    const Case cases[] = {
        {"SCROLLMYLOG", &qxui::CQxFrame::IsScrollInMyLog, "ScrollInMyLog", true},
        {"NOMOVEINMYLOG", &qxui::CQxFrame::IsScrollInMyLog, "ScrollInMyLog", false},
        {"RUNSP", &qxui::CQxFrame::IsSearchAndPounceEnabled, "SearchAndPounceEnabled", true},
        {"RUNSPOFF", &qxui::CQxFrame::IsSearchAndPounceEnabled, "SearchAndPounceEnabled", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LOG_processTextCommand(c.text, nullptr, nullptr), 1) << c.text;
        EXPECT_EQ((frame.get()->*c.get)(), c.on) << c.text;
        EXPECT_EQ(APP_readSettingInt("Options", c.key, -1), c.on ? 1 : 0) << c.text;
    }
}

// The headers and the CQ repeat's Escape switch act.
TEST_F(FrameTextCommands, HeaderAndRepeatEscapeSwitchesAct)
{
    start(1);
    EXPECT_EQ(LOG_processTextCommand("NOHEADERS", nullptr, nullptr), 1);
    EXPECT_TRUE(frame->AreHeadersHidden());
    EXPECT_EQ(LOG_processTextCommand("RPTESCONLY", nullptr, nullptr), 1);
    EXPECT_TRUE(frame->IsHaltWithEsc());
    EXPECT_EQ(LOG_processTextCommand("NORPTESCONLY", nullptr, nullptr), 1);
    EXPECT_FALSE(frame->IsHaltWithEsc());
}

// PASSFREQ and SPLIT open their dialogs, as the '-' key does for the split.
TEST_F(FrameTextCommands, PassAndSplitFrequencyCommandsOpenTheirDialogs)
{
    start(1);
    for (const char* text : {"PASSFREQ", "SPLIT"}) {
        const bool wantSplit = std::string(text) == "SPLIT";
        bool right = false, seen = false;
        QTimer::singleShot(50, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            seen = modal != nullptr;
            right = wantSplit ? dynamic_cast<CSplitFrequencyDlg*>(modal) != nullptr
                              : dynamic_cast<CPassFreqDlg*>(modal) != nullptr;
            if (auto* d = qobject_cast<QDialog*>(modal))
                d->reject();
        });
        EXPECT_EQ(LOG_processTextCommand(text, nullptr, nullptr), 1) << text;
        EXPECT_TRUE(seen && right) << text;
    }
    // The key's command is posted: its dialog comes up when the main window drains the queue.
    bool split = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&split] {
        if (auto* d = dynamic_cast<CSplitFrequencyDlg*>(QApplication::activeModalWidget())) {
            split = true;
            d->reject();
        }
    });
    poll.start(20);
    key(Qt::Key_Minus, Qt::NoModifier);
    qxtest::waitFor([&split] { return split; }, 3000);
    EXPECT_TRUE(split);
}

// Alt+Y and Ctrl+F3: Run 2 in a two-transmitter log, Mult in a single-transmitter log of
// a contest with mult stations, nothing for a single operator.
TEST_F(FrameTextCommands, StationFlagHotKeysToggleRun2OrMult)
{
    struct Case {
        int category;
        int flag; // the bit the key sets, 0 for none
    };
    for (const Case& c : {Case{4, 1}, Case{3, 2}, Case{1, 0}}) {
        SCOPED_TRACE(c.category);
        start(c.category);
        for (Qt::Key k : {Qt::Key_Y, Qt::Key_F3}) {
            const Qt::KeyboardModifiers m = k == Qt::Key_Y ? Qt::AltModifier : Qt::ControlModifier;
            ASSERT_EQ(LOG_getEntryStationFlags(), 0);
            key(k, m);
            EXPECT_EQ(LOG_getEntryStationFlags(), c.flag);
            key(k, m);
            EXPECT_EQ(LOG_getEntryStationFlags(), 0);
        }
        // A QSO logged while the flag is on carries it.
        if (c.flag) {
            key(Qt::Key_Y, Qt::AltModifier);
            logWithExchange("dl1abc", "14");
            const std::string bytes = qxtest::readFile(log);
            ASSERT_GE(bytes.size(), kHeader + kRecord);
            EXPECT_EQ(uint8_t(bytes[kHeader + 108]), c.flag);
        }
        frame.reset();
        platform::takePostedMessages();
    }
}

// A command that cannot be carried out now says why in the first status line and what it
// takes; the text stays in the callsign field and no QSO is logged with it.
TEST_F(FrameTextCommands, RefusedCommandsSayWhyAndAreNotLogged)
{
    start(1); // CQ WW CW, single operator: no self-spotting, no run station, no phone
    const std::vector<platform::KeyboardLayout> layouts = platform::keyboardLayouts();
    std::string installed;
    for (const auto& layout : layouts)
        installed += (installed.empty() ? "" : ", ") + layout.abbreviation;
    const std::string timer = "TIMER: at most 48H59: TIMER/2, TIMER/1H30, TIMER/45M";
    const std::string noOtherLayout = "no other keyboard layout to switch to";
    const std::pair<const char*, std::string> cases[] = {
        {"TIMER/99H", timer},
        {"TIMER/1H75", timer},
        {"TIMER/0", timer},
        {"SELFSPOT", "SELFSPOT: this contest does not allow self-spotting"},
        {"SSON", "SSON: this contest does not allow self-spotting"},
        {"KEYB/XXQ", layouts.size() <= 1 ? "KEYB: " + noOtherLayout
                                         : "KEYB/XXQ: no such layout; KEYB/ takes " + installed},
        {"KEYB", layouts.size() <= 1 ? "KEYB: " + noOtherLayout : std::string()},
        {"RUN", "RUN: not in this log's category"},
        {"LOGIN", "LOGIN: only in a multi-operator log"},
        {"MIC", "MIC: only in SSB and FM"},
        {"INTERLOCKSETU", "INTERLOCKSETU: off (InterlockFeature=1 in qx.ini)"},
        {"REMOTE", "REMOTE: no other station on the network"},
        {"NCDXF", "NCDXF: no radio under CAT control to tune"},
        {"INVENTORY", "INVENTORY: the network is off (Configure interfaces)"},
        {"INVLAN", "INVLAN: the network is off (Configure interfaces)"},
        {"PTTON", "PTTON: not available: the keyers key the PTT"},
        {"PTTOFF", "PTTOFF: not available: the keyers key the PTT"},
    };
    for (const auto& [text, why] : cases) {
        if (why.empty())
            continue; // the desktop offers layouts: KEYB opens the chooser instead
        SCOPED_TRACE(text);
        const int count = LOG_getQsoCount();
        command(text);
        EXPECT_EQ(frame->StatusText(0), "* " + why + " *");
        EXPECT_LE(frame->StatusText(0).size(), 60u) << "the status line shows 60 characters";
        EXPECT_EQ(std::string(LOG_getEntryQso(-1)->szLoggedCall), "") << "emptied for the next call: the status line names " << text;
        EXPECT_EQ(LOG_getQsoCount(), count);
        key(Qt::Key_F11); // the entry line emptied for the next one
    }
    // A command carried out leaves no refusal behind.
    command("CUTON");
    EXPECT_EQ(LOG_getTextCommandRefusal(), "");
    EXPECT_EQ(std::string(LOG_getEntryQso(-1)->szLoggedCall), "");
}

// Ctrl+X on an empty callsign asks for the command in a one-line prompt: Alt keys type
// nothing there (Alt+S, as Alt+H before it, typed its letter), Alt+H opens its own page,
// and a refused command says why instead of "Error in field".
TEST_F(FrameTextCommands, TheTextCommandPromptTypesNoAltLetterAndSaysWhyACommandIsRefused)
{
    start(1);
    bool asked = false;
    qxtest::onModalWithin<CGenericStringDlg>(qxtest::modalAnswerBoundMs(), [&](CGenericStringDlg* d) {
        asked = true;
        EXPECT_EQ(d->windowTitle().toStdString(), "Text command [Alt+H for help]");
        EXPECT_EQ(d->GetHelpTopic(), "Entry_line#One-line_prompts");
        for (Qt::Key letter : {Qt::Key_S, Qt::Key_A, Qt::Key_H, Qt::Key_Q})
            QTest::keyClick(d->Edit(), letter, Qt::AltModifier);
        QTest::keyClick(d->Edit(), Qt::Key_S, Qt::AltModifier | Qt::ShiftModifier);
        EXPECT_EQ(d->Edit()->text(), QString());
        QTest::keyClicks(d->Edit(), QStringLiteral("timer/49"));
        QTest::keyClick(d->Edit(), Qt::Key_Return);
    });
    key(Qt::Key_X, Qt::ControlModifier);
    qxtest::waitFor([&] { return asked && !QApplication::activeModalWidget(); }, qxtest::modalAnswerBoundMs());
    EXPECT_TRUE(asked);
    EXPECT_EQ(frame->StatusText(0), "* TIMER: at most 48H59: TIMER/2, TIMER/1H30, TIMER/45M *");
}

// A word the Ctrl+X prompt does not know is said to be unknown, whatever the entry line
// holds: the prompt leaves nothing in the callsign field to mark.
TEST_F(FrameTextCommands, TheTextCommandPromptSaysAWordIsUnknown)
{
    start(1);
    bool asked = false;
    qxtest::onModalWithin<CGenericStringDlg>(qxtest::modalAnswerBoundMs(), [&](CGenericStringDlg* d) {
        asked = true;
        QTest::keyClicks(d->Edit(), QStringLiteral("nosuchword"));
        QTest::keyClick(d->Edit(), Qt::Key_Return);
    });
    key(Qt::Key_X, Qt::ControlModifier);
    qxtest::waitFor([&] { return asked && !QApplication::activeModalWidget(); }, qxtest::modalAnswerBoundMs());
    ASSERT_TRUE(asked);
    EXPECT_EQ(frame->StatusText(0), "* NOSUCHWORD: unknown text command *");
    EXPECT_EQ(std::string(LOG_getEntryQso(-1)->szLoggedCall), "");
    EXPECT_EQ(LOG_getQsoCount(), 0);
}

// A mode the log does not have, typed as a text command, says which modes it has instead of
// failing as a callsign; it stays in the field to be corrected, and a mode it has is taken.
TEST_F(FrameTextCommands, AModeTheContestDoesNotHaveNamesTheModesItHas)
{
    start(1, 2); // CQ WW, mixed: CW and SSB
    for (const char* mode : {"FM", "RTTY"}) {
        SCOPED_TRACE(mode);
        command(mode);
        EXPECT_EQ(frame->StatusText(0), "* " + std::string(mode) + ": this contest's modes are CW SSB *");
        EXPECT_EQ(std::string(LOG_getEntryQso(-1)->szLoggedCall), "") << "emptied for the next call: the status line names " << mode;
        EXPECT_EQ(LOG_getQsoCount(), 0);
        key(Qt::Key_F11);
    }
    command("SSB");
    EXPECT_EQ(LOG_getEntryQso(-1)->nModeID, 1);
    EXPECT_EQ(std::string(LOG_getEntryQso(-1)->szLoggedCall), "");
}

// BACKUPNOW writes the backup and says so when it is written, whatever the notification
// option of the automatic backup says.
TEST_F(FrameTextCommands, BackupNowSaysWhenTheBackupIsWritten)
{
    start(1);
    logWithExchange("dl1abc", "14");
    const std::string backup = BACKUP_getFolder() + "cqww1.qx4.bak";
    std::remove(backup.c_str());
    command("BACKUPNOW");
    EXPECT_TRUE(qxtest::waitFor([&] { return frame->StatusText(2) == "* Backup completed *"; }, 5000))
        << frame->StatusText(2);
    const std::string copy = qxtest::readFile(backup);
    ASSERT_EQ(copy.size(), kHeader + kRecord);
    EXPECT_STREQ(copy.c_str() + kHeader + 32, "DL1ABC") << "the logged QSO is in the copy";
}

// Alt+P with nothing to answer says so instead of doing nothing.
TEST_F(FrameTextCommands, AltPWithoutAPrivateGabSaysThereIsNothingToReplyTo)
{
    start(1);
    key(Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(qxtest::waitFor([&] { return !frame->StatusText(0).empty(); }, 2000));
    EXPECT_EQ(frame->StatusText(0), "* No private gab or cluster talk to reply to *");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// WRITELOG typed over the callsign of a logged QSO, reached with Ctrl+G or left there by
// Edit > Delete QSO: the Cabrillo and ADIF files carry the QSO as it is stored, and so does
// the log, in memory and on the disk.
TEST_F(FrameTextCommands, ACommandTypedOverALoggedQsoIsNoCallsignOfTheFilesWritten)
{
    start(0);
    for (const char* call : {"OK1AAA", "DL1ABC", "OK1CCC", "OK1DDD"})
        ASSERT_FALSE(logWithExchange(call, "15").empty());
    const std::string base = log.substr(0, log.size() - 4);
    auto writeLogOver = [&] {
        key(Qt::Key_F11);
        type("WRITELOG");
        qxtest::onModal<CLogOutputConfigurationDlg>([](CLogOutputConfigurationDlg* d) { d->accept(); });
        key(Qt::Key_Return);
        settle(50);
    };
    auto carriesDl1abc = [&](const char* how) {
        SCOPED_TRACE(how);
        EXPECT_STREQ(LOG_getQso(LOG_getCursorIndex())->szLoggedCall, "DL1ABC");
        const std::string cabrillo = qxtest::readFile(base + ".log");
        const std::string adif = qxtest::readFile(base + ".adi");
        EXPECT_NE(cabrillo.find(" DL1ABC "), std::string::npos) << cabrillo;
        EXPECT_NE(adif.find("<CALL:6>DL1ABC"), std::string::npos) << adif;
        for (const std::string* file : {&cabrillo, &adif})
            EXPECT_EQ(file->find("WRITELOG"), std::string::npos) << *file;
        std::filesystem::remove(base + ".log");
        std::filesystem::remove(base + ".adi");
    };

    // The records: writing the files keeps their date in the header.
    auto records = [&] { return qxtest::readFile(log).substr(kHeader); };
    const std::string onDisk = records();
    type("2");
    key(Qt::Key_G, Qt::ControlModifier);
    ASSERT_EQ(LOG_getCursorIndex(), 1);
    writeLogOver();
    carriesDl1abc("Ctrl+G");
    key(Qt::Key_Up); // leaving the row stores nothing new
    EXPECT_TRUE(records() == onDisk);

    // The QSO before DL1ABC deleted: the cursor stands on DL1ABC.
    key(Qt::Key_Home, Qt::ControlModifier);
    ASSERT_EQ(LOG_getCursorIndex(), 0);
    boxes.answers.push_back(platform::IDYES); // "Caution! Deletion of a QSO is not reversible."
    frame->OnCommand(32882);                   // Edit > Delete QSO
    settle(50);
    ASSERT_EQ(LOG_getQsoCount(), 3);
    ASSERT_STREQ(LOG_getQso(LOG_getCursorIndex())->szLoggedCall, "DL1ABC");
    const std::string afterDeletion = records();
    writeLogOver();
    carriesDl1abc("Delete QSO");
    key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(records() == afterDeletion);
}
