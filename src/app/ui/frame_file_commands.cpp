/*
 * Fills a menu with log file commands and runs them: opening a merged or cleaned log, writing the
 * exchange database back from the open log, and showing program folders. A menu item sends a
 * number to OnCommand and the work is registered under that number, so the two are tied by the id
 * alone. Handlers that depend on whether a log is open ask the frame when they run, and the menus
 * ask it again each time they open, to show the fitting items. Merging and cleaning both end by
 * switching the frame to the resulting log. The Shift key and the file dialog are reached through
 * replaceable hooks.
 */
#include "app/ui/frame_file_commands.h"

#include "app/log_lifecycle_calls.h"
#include "app/ui/main_frame.h"
#include "foundation/ui/qt_platform.h"
#include "foundation/settings_store.h"
#include "foundation/system_services.h"
#include "log/ui/log_cleaning_dlgs.h"
#include "log/ui/merge_dlg.h"
#include "platform/message_box.h"
#include "refdata/exchange_db.h"
#include "rules/rules_access.h"
#include "station/operator_state.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace qxui {

namespace {

// The folder part of a path, or the whole path when it names no folder.
std::string logFolderOf(const std::string& path)
{
    // The cut drops the slash too: "/logs/a.qx4" gives "/logs", and "/a.qx4" gives an empty
    // string.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

std::string fileNameFrom(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The log folder is the process's current folder while a log is open; file dialogs may
// move it.
void enterLogFolder(CQxFrame& frame)
{
    const std::string folder = logFolderOf(frame.GetLastLogPath());
    // An unchanged result means the path had no slash, so it names a file and not a folder to
    // enter. An empty one is skipped as well, since chdir would fail on it.
    if (!folder.empty() && folder != frame.GetLastLogPath())
        if (chdir(folder.c_str()) != 0) {
            // The folder went away: the next file dialog starts elsewhere, nothing more.
        }
}

void openChosenLog(CQxFrame& frame, const std::string& path)
{
    // The path is stored first because enterLogFolder reads it back from the frame; in the other
    // order the process would enter the previous log's folder.
    frame.SetLastLog(path);
    enterLogFolder(frame);
    frame.SwitchToLog(fileNameFrom(path), path, false, false);
}

QAction* addCommand(CQxFrame& frame, QMenu* menu, const char* text, int id)
{
    // The frame is the connection's context object, so the connection goes when the frame does and
    // the captured reference isn't used after that. The id is sent at the click, so its handler
    // may be registered after the item is made.
    QAction* a = menu->addAction(QString::fromLatin1(text), &frame, [&frame, id] { frame.OnCommand(id); });
    // Gives the action a name findChild can look up, such as "cmd33539", whatever its visible text
    // is.
    a->setObjectName(QStringLiteral("cmd%1").arg(id));
    return a;
}

void runMerge(CQxFrame& frame)
{
    CMergeDlg dialog(&frame);
    // Three conditions must hold before a log is switched to: the dialog ended with OK, loading
    // the master was asked for, and the master has a path.
    if (dialog.DoModal() != platform::IDOK || !dialog.m_loadMaster || dialog.m_masterPath.empty())
        return;
    openChosenLog(frame, dialog.m_masterPath);
}

void runClean(CQxFrame& frame)
{
    // A last path naming a file starts in its folder; otherwise the path is a folder itself.
    const std::string& last = frame.GetLastLogPath();
    // With "/logs/a.qx4" the dialog starts in "/logs"; "/logs" has no dot and is used as it is.
    const std::string folder =
        last.find('/') != std::string::npos && last.find('.') != std::string::npos ? logFolderOf(last) : last;
    const std::string path = FILECMD_chooseLogToCleanHook()(&frame, folder);
    if (path.empty())
        return;
    // The log is opened only when CLEANLOG_run reports success; otherwise the frame keeps its
    // state and last path.
    if (CLEANLOG_run(path, &frame))
        openChosenLog(frame, path);
}

} // namespace

// Returns a reference to the stored function, so assigning to the result replaces the key test for
// later calls. The default is set up at the first call.
std::function<bool()>& FILECMD_shiftHeldHook()
{
    static std::function<bool()> hook = [] {
        return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
    };
    return hook;
}

std::function<std::string(CQxFrame*, const std::string&)>& FILECMD_chooseLogToCleanHook()
{
    static std::function<std::string(CQxFrame*, const std::string&)> hook = [](CQxFrame* parent,
                                                                              const std::string& folder) {
        QFileDialog dialog(parent, QString(), fromLocal8(folder));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters({QStringLiteral("QX version 4 (*.qx4)"), QStringLiteral("QX previous versions (*.qxb)")});
        dialog.setDefaultSuffix(QStringLiteral("qx4"));
        dialog.setOption(QFileDialog::ReadOnly, false);
        // A cancelled dialog gives an empty string, which runClean takes as nothing to do.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::string();
        return toLocal8(dialog.selectedFiles().front());
    };
    return hook;
}

void FILECMD_exploreFolder(const std::string& path)
{
    // With Shift held the path goes to the clipboard and no folder is opened. The key is read when
    // the command runs, not when the menu opens.
    if (FILECMD_shiftHeldHook()()) {
        TOOLS_copyToClipboard(path);
        return;
    }
    TOOLS_openWithDesktop(path); // nothing to say when the file manager does not come up
}

void FILECMD_updateExchangeDatabase(CQxFrame& frame)
{
    const char* name = RULES_getExchangeDbName();
    if (!frame.IsLogOpen() || !name || !*name)
        return;
    char text[1024];
    const std::string current = DTB_getPath();
    // The file on disk decides the question: an existing one is confirmed and backed up before it
    // is overwritten, a missing one is offered for creation and needs no backup.
    if (!current.empty() && std::filesystem::exists(current)) {
        std::snprintf(text, sizeof text,
                      "Do you really want to update the current exchange database %s with the exchanges of this "
                      "log?\n\nNote: For safety, the current database will be backed up.",
                      (std::string(name) + ".DTB").c_str());
        if (platform::messageBox(text, "Quoxtera", platform::MB_ICONQUESTION | platform::MB_YESNO) != platform::IDYES)
            return;
        // Must come before DTB_save: without a backup copy the existing file is left as it was.
        if (!DTB_backupCopy())
            return;
    } else {
        std::snprintf(text, sizeof text,
                      "The exchange database file for this contest (%s) doesn't exist.\n\nDo you want to create and "
                      "populate it with data from your log? ",
                      (std::string(name) + ".DTB").c_str());
        if (platform::messageBox(text, "Quoxtera", platform::MB_ICONQUESTION | platform::MB_OKCANCEL) != platform::IDOK)
            return;
    }
    // The open log's database already holds the file's records and every logged exchange:
    // writing it back is the rebuild.
    const int written = DTB_save();
    // A negative count is the failure mark; zero records written still reports an update.
    if (written < 0)
        std::snprintf(text, sizeof text, "Unable to update database");
    else
        std::snprintf(text, sizeof text, "%s updated (%d records written)", fileNameFrom(DTB_getPath()).c_str(), written);
    frame.SetStatusText(4, text, 0);
    if (frame.EntryWindow())
        frame.EntryWindow()->update();
}

void FILECMD_addCommands(CQxFrame& frame, QMenu* menu)
{
    // "Archive..." (33562) is registered with the timers, which watch the archive's busy flag.
    QAction* archive = addCommand(frame, menu, "Archive...", 33562);
    menu->addSeparator();
    frame.RegisterCommand(33539, [&frame] { FILECMD_updateExchangeDatabase(frame); });
    QAction* exchanges = addCommand(frame, menu, "Update exchanges database with this log...", 33539);
    // The log state is tested here as well as in the menu, because hiding an item doesn't stop its
    // id from reaching OnCommand another way.
    frame.RegisterCommand(32862, [&frame] {
        if (!frame.IsLogOpen())
            runMerge(frame);
    });
    frame.RegisterCommand(32883, [&frame] {
        if (!frame.IsLogOpen())
            runClean(frame);
    });
    QAction* merge = addCommand(frame, menu, "Merge logs...", 32862);
    QAction* clean = addCommand(frame, menu, "Clean log...", 32883);
    QAction* noLogSeparator = menu->addSeparator();

    QMenu* explore = menu->addMenu(QStringLiteral("Explore"));
    frame.RegisterCommand(33447, [&frame] {
        if (frame.IsLogOpen())
            FILECMD_exploreFolder(logFolderOf(frame.GetLastLogPath()));
    });
    frame.RegisterCommand(33629, [&frame] {
        if (frame.IsLogOpen())
            FILECMD_exploreFolder(OPERATOR_getCurrentOpPath());
    });
    QAction* logFolder = addCommand(frame, explore, "Log directory", 33447);
    QAction* logSeparator = explore->addSeparator();
    // Its handler is registered in the loop below, under the same 33439.
    addCommand(frame, explore, "Install directory", 33439);
    QAction* opSeparator = explore->addSeparator();
    QAction* currentOp = addCommand(frame, explore, "Current op. directory", 33629);
    QAction* folderSeparator = explore->addSeparator();
    // A row without text registers its handler and adds no item; 33439 has its item above already,
    // placed between the separators.
    const struct {
        int id;
        const char* text;
        std::string (CQxSettings::*path)() const;
    } folders[] = {
        {33439, nullptr, &CQxSettings::GetAppPath},
        {33440, "/cfg directory", &CQxSettings::GetCfgPath},
        {33441, "/countryFiles directory", &CQxSettings::GetCountryFilesPath},
        {33442, "/databases directory", &CQxSettings::GetDatabasePath},
        {33443, "/extras directory", &CQxSettings::GetExtraPath},
        {33444, "/ops directory", &CQxSettings::GetOpPath},
        {33445, "/scripts directory", &CQxSettings::GetScriptPath},
    };
    for (const auto& f : folders) {
        // The member pointer is copied into the handler because the table is gone when this
        // function returns. The settings are asked for the path at each run, so a changed folder
        // is followed.
        frame.RegisterCommand(f.id, [path = f.path] { FILECMD_exploreFolder((QxSettings().*path)()); });
        if (f.text)
            addCommand(frame, explore, f.text, f.id);
    }

    QObject::connect(menu, &QMenu::aboutToShow, &frame, [&frame, archive, exchanges, merge, clean, noLogSeparator] {
        const bool open = frame.IsLogOpen();
        archive->setVisible(open);
        exchanges->setVisible(open);
        const char* name = RULES_getExchangeDbName();
        // The same conditions under which FILECMD_updateExchangeDatabase goes on, so the item is
        // grey when the rules name no database.
        exchanges->setEnabled(open && name && *name);
        merge->setVisible(!open);
        clean->setVisible(!open);
        noLogSeparator->setVisible(!open);
    });
    QObject::connect(explore, &QMenu::aboutToShow, &frame,
                     [&frame, logFolder, logSeparator, currentOp, opSeparator, folderSeparator] {
                         const bool open = frame.IsLogOpen();
                         // Without an open log these four go, leaving the install directory on
                         // top, then the separator and the other folders.
                         for (QAction* a : {logFolder, logSeparator, currentOp, opSeparator})
                             a->setVisible(open);
                         folderSeparator->setVisible(true);
                         // Read at each opening, so the item names the operator of that moment, or
                         // has the general text when there is none.
                         const std::string op = LOGCALL_loggedOperator();
                         currentOp->setText(op.empty() ? QStringLiteral("Current op. directory")
                                                       : QStringLiteral("Current op. (%1) directory").arg(fromLocal8(op)));
                     });
}

} // namespace qxui
