// The File menu's archive, exchange-database, merge, clean and explore items, the Help menu
// with its toggles, command-line text and about box, and the language choice with its
// restart question, all reached through the started program's own menu items.
#include "foundation/settings_by_name.h"
#include "app/qx_app.h"
#include "app/ui/choose_language_dlg.h"
#include "app/ui/frame_file_commands.h"
#include "app/ui/help_commands.h"
#include "app/ui/main_frame.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/settings_store.h"
#include "foundation/system_services.h"
#include "log/ui/merge_dlg.h"
#include "refdata/ui/data_file_servers_dlg.h"
#include "log_lifecycle/cqww_log_fixture.h"
#include "platform/message_box.h"
#include "menu_bar.h"
#include "test_support.h"
#include "ui_start.h"
#include "ui_wait.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QFontInfo>
#include <QFontMetrics>
#include <QDialog>
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <functional>
#include <set>

namespace {

namespace fs = std::filesystem;
using qxtest::onModal;
using qxtest::waitFor;

// The fixture builds a scratch data tree with a country file and a 20-QSO CQ WW log, starts the
// real main window on it, and lets the tests trigger actions and read back what happened. SetUp
// only writes files; a test picks its settings and calls start(), which also swaps in the desktop
// and Shift hooks. Effects are then collected from message boxes, status texts, settings and the
// two string lists the hooks fill. A dialog handler has to be registered with onModal before the
// item is triggered, because the modal dialog runs inside the trigger call.
struct FileHelpCommands : ::testing::Test {
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    std::string root, log;
    std::unique_ptr<qxui::CQxFrame> frame;
    std::vector<std::string> opened, copied;
    bool shift = false;
    // Both hooks outlive a single test, so their values are kept at construction, before start()
    // or a test replaces them, and TearDown puts them back. The replacements capture this fixture
    // or a test's locals and would dangle otherwise.
    std::function<bool()> savedShift = qxui::FILECMD_shiftHeldHook();
    std::function<std::string(qxui::CQxFrame*, const std::string&)> savedClean = qxui::FILECMD_chooseLogToCleanHook();

    void SetUp() override
    {
        root = dir.path() + "root/";
        log = dir.path() + "contest/CQWW.qx4";
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
        // A log opens only with a country file, so the system's copy goes into the scratch tree
        // before the program starts.
        qxtest::writeFile(qxtest::dataFolder(root, "countryFiles/") + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        fs::create_directories(dir.path() + "contest");
        qxtest::writeFile(log, lifecycle::cqwwLog(lifecycle::cqwwQsos(20)));
    }
    // The settings go to disk first because the program reads them while starting. Without a log,
    // -n suppresses the automatic load, so a test can still name a last log in [Files] Path and
    // begin with none open.
    void start(const std::string& ini, bool withLog)
    {
        qxtest::writeFile(qxtest::dataFolder(root, "cfg/") + "qx.ini", ini);
        frame = qxtest::startQx(root, withLog ? QStringList{QString::fromStdString(log)} : QStringList{QStringLiteral("-n")});
        ASSERT_TRUE(frame);
        if (withLog) {
            // The log named on the command line may still be opening when startQx returns, so the
            // menus are not examined until it is open.
            ASSERT_TRUE(waitFor([&] { return frame->IsLogOpen(); }));
        }
        // Boxes raised during start-up are dropped, so tests count from zero. The language test
        // relies on this: its unknown code already causes a message at start.
        boxes.boxes.clear();
        tagDESKTOP_HOOKS hooks;
        // Returning true reports success to the caller while the address is only recorded, so no
        // browser or file manager comes up.
        hooks.openAddress = [this](const std::string& a) { opened.push_back(a); return true; };
        hooks.copyToClipboard = [this](const std::string& t) { copied.push_back(t); return true; };
        TOOLS_setDesktopHooks(std::move(hooks));
        // The lambda reads the member at each call, so a test can flip shift after the program has
        // started.
        qxui::FILECMD_shiftHeldHook() = [this] { return shift; };
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and the members they write to still exist.
        frame.reset();
        // The application object is shared by the tests of this process; a restart requested by a
        // Yes answer must not carry over into the next one.
        QxApp().CancelRestart();
        qxui::FILECMD_shiftHeldHook() = savedShift;
        qxui::FILECMD_chooseLogToCleanHook() = savedClean;
        unsetenv("XDG_RUNTIME_DIR");
    }
    // Actions are found by object name, "cmd" plus the command number, so item(33539) looks for
    // "cmd33539". The result is null when no such action exists, which the Help test uses to prove
    // an item is absent.
    QAction* item(int id) const { return frame->findChild<QAction*>(QStringLiteral("cmd%1").arg(id)); }
    QMenu* topMenu(const QString& title) const { return qxtest::menuTitled(frame->menuBar(), title); }
    // The File menu's visible texts in order, submenus by their title, separators left out.
    std::vector<std::string> visibleFileItems() const
    {
        QMenu* file = topMenu(QStringLiteral("File"));
        // Qt sends this signal when a menu pops up. The menu is never really opened here, so it is
        // emitted by hand to let the connected slots adjust the items before they are read.
        emit file->aboutToShow();
        std::vector<std::string> out;
        for (QAction* a : file->actions())
            if (a->isVisible() && !a->isSeparator())
                out.push_back(a->text().toStdString());
        return out;
    }
};

} // namespace

TEST_F(FileHelpCommands, TheFileMenuDiffersWithAndWithoutALog)
{
    start("", false);
    // Nothing to close without a log.
    EXPECT_EQ(visibleFileItems(), (std::vector<std::string>{"&New...\tCtrl+N", "&Open...", "Import", "Export",
                                                             "Merge logs...", "Clean log...", "Explore", "Recent files",
                                                             "&Quit"}));
    // The submenu is reached as the parent of one of its own actions, so its title does not
    // matter.
    auto* explore = qobject_cast<QMenu*>(item(33439)->parent());
    ASSERT_TRUE(explore);
    emit explore->aboutToShow();
    EXPECT_FALSE(item(33447)->isVisible());
    EXPECT_FALSE(item(33629)->isVisible());
    // The first window must be gone before the second start: start() assigns the new window only
    // after it has been built, so two would be alive together otherwise.
    frame.reset();

    start("", true);
    EXPECT_EQ(visibleFileItems(),
              (std::vector<std::string>{"&New...\tCtrl+N", "&Open...", "&Close", "Import", "Export", "Create log files...",
                                        "Backup contest", "Archive...", "Update exchanges database with this log...",
                                        "Explore", "Recent files", "&Quit"}));
    EXPECT_TRUE(item(33539)->isEnabled()) << "CQ WW keeps an exchange database";
    // The new window has its own submenu, so it is looked up and told to refresh again before
    // visibility is checked.
    emit qobject_cast<QMenu*>(item(33447)->parent())->aboutToShow();
    EXPECT_TRUE(item(33447)->isVisible());
    EXPECT_EQ(item(33629)->text().toStdString(), "Current op. directory");
}

TEST_F(FileHelpCommands, MergeAndCleanWithoutALogStartFromTheLastLog)
{
    start("[Files]\nPath=" + log + "\n", false);
    bool merged = false;
    onModal<CMergeDlg>([&](CMergeDlg* d) {
        merged = true;
        d->reject();
    });
    item(32862)->trigger();
    EXPECT_TRUE(merged);
    EXPECT_FALSE(frame->IsLogOpen());

    // The starting value "none" tells a chooser that was never called from one called with an
    // empty folder.
    std::string folder = "none";
    qxui::FILECMD_chooseLogToCleanHook() = [&](qxui::CQxFrame*, const std::string& f) {
        folder = f;
        return std::string(); // cancelled
    };
    item(32883)->trigger();
    EXPECT_EQ(folder, dir.path() + "contest");
    EXPECT_FALSE(frame->IsLogOpen());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(FileHelpCommands, ExploreOpensTheFolderOrWithShiftCopiesItsPath)
{
    start("", true);
    item(33440)->trigger();
    item(33447)->trigger();
    // This is an assertion, not an expectation, because the next lines index both entries.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], QxSettings().GetCfgPath());
    EXPECT_EQ(opened[1], dir.path() + "contest");
    EXPECT_TRUE(copied.empty());
    shift = true;
    item(33440)->trigger();
    EXPECT_EQ(opened.size(), 2u) << "Shift opens nothing";
    EXPECT_EQ(copied, std::vector<std::string>{QxSettings().GetCfgPath()});
}

TEST_F(FileHelpCommands, UpdateExchangesDatabaseCreatesThenBacksUpAndRewritesTheFile)
{
    start("", true);
    const std::string dtb = QxSettings().GetDatabasePath() + "CQWW.DTB";
    // Removing the file forces the create question; a file that is already absent is no error
    // here.
    fs::remove(dtb);
    boxes.answers = {platform::IDCANCEL};
    item(33539)->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "The exchange database file for this contest (CQWW.DTB) doesn't exist.\n\nDo you "
                                   "want to create and populate it with data from your log? ");
    EXPECT_EQ(boxes.boxes[0].flags, platform::MB_ICONQUESTION | platform::MB_OKCANCEL);
    EXPECT_FALSE(fs::exists(dtb)) << "Cancel writes nothing";

    boxes.answers = {platform::IDOK};
    item(33539)->trigger();
    ASSERT_TRUE(fs::exists(dtb));
    // rfind with position 0 is a starts-with test: it returns 0 only if the text begins with the
    // phrase. The next check rules out "(0 records", which this prefix alone would accept.
    EXPECT_EQ(frame->StatusText(2).rfind("* CQWW.DTB updated (", 0), 0u) << frame->StatusText(2);
    EXPECT_EQ(frame->StatusText(2).find("(0 records"), std::string::npos) << "the log's exchanges are written";

    // Now the file exists: the question names the backup, No ends, Yes copies then writes.
    boxes.boxes.clear();
    boxes.answers = {platform::IDNO};
    // The text command reaches the same update question as the menu item.
    frame->DoTextCommandAction(3);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].flags, platform::MB_ICONQUESTION | platform::MB_YESNO);
    EXPECT_NE(boxes.boxes[0].text.find("update the current exchange database CQWW.DTB"), std::string::npos);
    // Counts names beginning with "CQWW_". The database CQWW.DTB has a dot in that place and is
    // not counted, so the number goes from 0 after No to 1 after Yes.
    auto backups = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(QxSettings().GetDatabasePath()))
            n += e.path().filename().string().starts_with("CQWW_");
        return n;
    };
    EXPECT_EQ(backups(), 0);
    boxes.answers = {platform::IDYES};
    frame->DoTextCommandAction(3);
    EXPECT_EQ(backups(), 1);
}

TEST_F(FileHelpCommands, HelpTogglesAreWrittenAndTakeEffectAtOnce)
{
    // A settings file that asked for online documentation loads; the manual is still the
    // shipped one, and no item offers a web site the project does not have.
    start("[Options]\nRemoteHelp=1\n", false);
    QMenu* help = topMenu(QStringLiteral("Help"));
    ASSERT_TRUE(help);
    emit help->aboutToShow();
    EXPECT_FALSE(item(33554)->isEnabled()) << "no update check";
    EXPECT_FALSE(item(33018)) << "no online documentation to switch to";
    EXPECT_TRUE(item(33392)->isChecked());

    item(33017)->trigger(); // no local page installed: said so, nothing opened
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Unable to find a default browser or the documentation files.");

    item(33392)->trigger();
    EXPECT_FALSE(frame->IsTextCommandTips());
    // The fallback passed here is "1", so reading "0" proves the toggle was stored and not merely
    // defaulted.
    EXPECT_EQ(APP_readSetting("Options", "TextCommandTips", "1"), "0");

    // The project has no web pages: no item leads to one.
    for (QAction* action : help->actions())
        EXPECT_FALSE(action->text().contains(QStringLiteral("home page")) || action->text().contains(QStringLiteral("online")))
            << action->text().toStdString();
    // The command line in columns: a fixed-pitch font, each line whole on one line.
    std::string usage;
    // The flags start at their failing values, so a dialog that never appears or has no label
    // fails the checks below.
    bool fixedPitch = false, wraps = true, fits = false;
    onModal<QDialog>([&](QDialog* d) {
        EXPECT_EQ(d->objectName(), QStringLiteral("commandLineArguments"));
        if (auto* text = d->findChild<QLabel*>()) {
            usage = text->text().toStdString();
            fixedPitch = QFontInfo(text->font()).fixedPitch();
            wraps = text->wordWrap();
            // The widest line is measured in the label's own font and compared with its inner
            // width; a narrower label would cut off the end of an option.
            int widest = 0;
            for (const QString& line : text->text().split(QLatin1Char('\n')))
                widest = std::max(widest, QFontMetrics(text->font()).horizontalAdvance(line));
            fits = text->contentsRect().width() >= widest;
        }
        d->accept();
    });
    // The box about missing documentation is cleared, so an empty list afterwards shows that the
    // usage text came in a dialog, not a message box.
    boxes.boxes.clear();
    item(33620)->trigger();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(usage.rfind("Usage:\n\nqx [-a|--alternate-appdata FOLDER] [-i|--alternate-ini FILE] [-n|--noautoload] [LOG]\n", 0),
              0u)
        << usage;
    EXPECT_TRUE(fixedPitch) << "the columns of options line up";
    EXPECT_FALSE(wraps) << "no option is broken in two";
    EXPECT_TRUE(fits);

    std::string versionLine;
    onModal<qxui::CAboutQxDlg>([&](qxui::CAboutQxDlg* d) {
        versionLine = d->Control(qxui::CAboutQxDlg::IDC_VERSION)->text().toStdString();
        d->accept();
    });
    item(32775)->trigger();
    EXPECT_NE(versionLine.find("version " + frame->GetVersionText()), std::string::npos) << versionLine;
}

// Alt+H in the text fields of a dialog built on the dialog base (Download servers, which
// had no page) and of a plain dialog: help opens, nothing is typed.
TEST_F(FileHelpCommands, AltHInADialogsTextFieldTypesNothing)
{
    start("", true);
    // Both dialogs are locals with the window as parent. They are destroyed at the end of the
    // test, before TearDown deletes the window, and so leave its child list in time.
    CDataFileServersDlg servers(frame.get());
    QDialog plain(frame.get());
    auto* plainField = new QLineEdit(QStringLiteral("text"), &plain);
    plainField->setObjectName(QStringLiteral("plain"));
    int fields = 0;
    for (QDialog* dialog : {static_cast<QDialog*>(&servers), &plain}) {
        dialog->show();
        for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) {
            ++fields;
            const QString before = field->text();
            field->setFocus();
            QTest::keyClick(field, Qt::Key_H, Qt::AltModifier);
            EXPECT_EQ(field->text(), before) << dialog->windowTitle().toStdString() << " " << field->objectName().toStdString();
        }
        dialog->hide();
    }
    // The plain dialog supplies one field, so more than two means the servers dialog gave at least
    // two; the loop cannot pass by finding nothing.
    EXPECT_GT(fields, 2);
}

TEST_F(FileHelpCommands, LanguageMappingsAndTexts)
{
    // Codes and radio button positions differ only in the first two: code 0 sits at position 1 and
    // code 1, English, at position 0, while 2 to 4 match. Unknown codes such as 7 and -1 fall to
    // position 0, and positions outside 0 to 4 give code 1.
    const int codes[] = {0, 1, 2, 3, 4, 7, -1};
    const int positions[] = {1, 0, 2, 3, 4, 0, 0};
    for (size_t i = 0; i < std::size(codes); ++i)
        EXPECT_EQ(qxui::LANGCMD_codeToPosition(codes[i]), positions[i]) << codes[i];
    const int back[] = {1, 0, 2, 3, 4, 1, 1};
    const int fromPositions[] = {0, 1, 2, 3, 4, 5, -1};
    for (size_t i = 0; i < std::size(back); ++i)
        EXPECT_EQ(qxui::LANGCMD_positionToCode(fromPositions[i]), back[i]) << fromPositions[i];
    EXPECT_STREQ(qxui::LANGCMD_restartText(7), qxui::LANGCMD_restartText(1));
}

TEST_F(FileHelpCommands, LanguageChoiceAsksInBothLanguagesAndRestartsOnYes)
{
    start("[Options]\nLanguage=7\n", false);
    std::vector<std::string> offered;
    // Registers the dialog handler, then triggers the language item. The handler notes the offered
    // texts, with " -" added to disabled buttons, before it selects the wanted position.
    auto choose = [&](int position, bool* englishShown = nullptr) {
        onModal<qxui::CChooseLanguageDlg>([=, &offered](qxui::CChooseLanguageDlg* d) {
            if (englishShown)
                *englishShown = d->Button(0)->isChecked();
            offered.clear();
            for (int i = 0; i < 5; ++i)
                offered.push_back(d->Button(i)->text().toStdString() + (d->Button(i)->isEnabled() ? "" : " -"));
            // setChecked also works on a disabled button, so a language that is not installed can
            // still be chosen here.
            d->Button(position)->setChecked(true);
            d->accept();
        });
        item(33040)->trigger();
    };
    // A code without a language reads as English; the missing table was said at start.
    bool english = false;
    boxes.answers = {platform::IDNO};
    choose(2, &english);
    EXPECT_TRUE(english);
    // No language table is beside the test program: only English is offered.
    const std::vector<std::string> languages = {"English", "French (not installed) -", "German (not installed) -",
                                                "Spanish (not installed) -", "Italian (not installed) -"};
    EXPECT_EQ(offered, languages);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The question comes first in the current language, then in the chosen one: codes 1 and 2
    // here, and 2 and 3 at the next change.
    EXPECT_EQ(boxes.boxes[0].text, std::string(qxui::LANGCMD_restartText(1)) + "\n\n" + qxui::LANGCMD_restartText(2));
    EXPECT_EQ(boxes.boxes[0].flags, platform::MB_ICONWARNING | platform::MB_YESNO);
    // The choice is stored even after No; the answer decides only whether the program restarts
    // now.
    EXPECT_EQ(APP_readSetting("Options", "Language", ""), "2");
    EXPECT_FALSE(QxApp().IsRestartRequested()) << "No waits for the next start";

    // The language in use again: nothing said, nothing written.
    APP_writeSetting("Options", "Language", "9");
    choose(2);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(APP_readSetting("Options", "Language", ""), "9");

    boxes.answers = {platform::IDYES};
    choose(3);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, std::string(qxui::LANGCMD_restartText(2)) + "\n\n" + qxui::LANGCMD_restartText(3));
    // The accented letters reach the screen as letters, in every language.
    const QString shown = qxui::fromLocal8(boxes.boxes[1].text);
    EXPECT_TRUE(shown.contains(QString::fromUtf8("Möchten"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("efectuará en el próximo arranque del programa.\n¿Quiere")))
        << shown.toStdString();
    EXPECT_TRUE(qxui::fromLocal8(qxui::LANGCMD_restartText(0)).contains(QString::fromUtf8("après avoir redémarré")));
    EXPECT_TRUE(qxui::fromLocal8(qxui::LANGCMD_restartText(4)).contains(QString::fromUtf8("avrà")));
    EXPECT_EQ(APP_readSetting("Options", "Language", ""), "3");
    EXPECT_TRUE(QxApp().IsRestartRequested());
    EXPECT_FALSE(frame->isVisible()) << "the program quits to restart";
}
