// The File menu around the log beyond opening and output: the archive, the exchange
// database update, merging and cleaning logs, and the shell's view of the data folders.
#pragma once
#include <functional>
#include <string>

class QMenu;

namespace qxui {

class CQxFrame;

// Adds "Archive..." to "Explore" to the File menu at its end, registers their command ids,
// and shows each with the menu (with a log, or without one) it belongs to.
void FILECMD_addCommands(CQxFrame& frame, QMenu* menu);

// "Update exchanges database with this log...": the question, the backup of the current
// file, the rewrite, and the result on the entry window's status line.
void FILECMD_updateExchangeDatabase(CQxFrame& frame);

// Opens a folder in the desktop's file manager, or with Shift held puts its path on the
// clipboard instead.
void FILECMD_exploreFolder(const std::string& path);

// Whether Shift is held at the moment of the command; tests replace it.
std::function<bool()>& FILECMD_shiftHeldHook();

} // namespace qxui

namespace qxui {
// The file-open dialog of "Clean log..." (parent, starting folder): the chosen path, empty
// when cancelled. Tests put their own choice here.
std::function<std::string(class CQxFrame*, const std::string&)>& FILECMD_chooseLogToCleanHook();
} // namespace qxui
