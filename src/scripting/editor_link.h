// The script editor link: opens script files in the outside editor (SciTE or another
// program started with configurable command lines) and sends the scripts' print output
// to SciTE's output pane. SciTE is driven through its director interface, which on
// Linux is a request pipe SciTE makes at a path we give it (-ipc.scite.name=...) and
// reads "command:argument" lines from; SciTE counts as found while that pipe has a
// reader. The settings live in [Scripts]; the main window loads them as it is made.
#pragma once
#include <string>

enum : int { SCRIPTEDITOR_SCITE = 0, SCRIPTEDITOR_OTHER = 1 };

void SCRIPTEDITOR_loadSettings();
// 0 on success, 1 on failure; line 1 or more places the caret on that line.
int SCRIPTEDITOR_openFile(const std::string& path, int line);
// 1 when the caller must show the text itself (message box), 0 when SciTE took it.
int SCRIPTEDITOR_print(const std::string& text);

int SCRIPTEDITOR_getEditorKind();
std::string SCRIPTEDITOR_getSciTEPath();
std::string SCRIPTEDITOR_getEditorPath();
std::string SCRIPTEDITOR_getOpenCommand();
std::string SCRIPTEDITOR_getOpenWithLineCommand();
bool SCRIPTEDITOR_isOutputAlertBox();
// The setters also write the settings.
void SCRIPTEDITOR_setEditorKind(int kind);
void SCRIPTEDITOR_setOutputAlertBox(bool on);
void SCRIPTEDITOR_setEditorPaths(const std::string& path, const std::string& open, const std::string& openWithLine);

// The director side, used inside the link and by its tests.
// The request pipe's path: $XDG_RUNTIME_DIR/quoxtera-scite.pipe (or /tmp/quoxtera-scite-<uid>.pipe).
std::string SCRIPTEDITOR_getSciteRequestPipe();
// The SciTE program actually run: SciTEPath, or /usr/bin/scite when it is empty.
std::string SCRIPTEDITOR_getSciteProgram();
// True when SciTE listens on the request pipe.
bool SCRIPTEDITOR_findSciteDirector();
// Finds SciTE or starts it and waits up to 3 s for its pipe.
bool SCRIPTEDITOR_getSciteDirector();
int SCRIPTEDITOR_sciteOpenFile(const std::string& path, int line);
int SCRIPTEDITOR_sciteOutput(const std::string& text);
std::string SCRIPTEDITOR_escapeForDirector(const std::string& text);
// The other editor's arguments for a file and line (line < 1: no line), after %F and
// %L are replaced; double quotes group words and are dropped.
std::string SCRIPTEDITOR_expandCommand(const std::string& path, int line);
