// The application object: the command line and the start-up of the data folders. It is
// the program's one settings store (foundation/settings_store.h): the folders, the INI
// file and the typed settings accessors are the store's, which every layer reads through
// QxSettings(); the application works out what they are and hands them down. Toolkit-free:
// the Qt main() owns a CQxApp and calls InitPaths before it builds the main window.
#pragma once
#include "foundation/settings_store.h"

#include <string>
#include <vector>

class CQxApp : public CQxSettings {
public:
    CQxApp();
    ~CQxApp();

    // A restart keeps the log open when it was asked for (the program comes back on it).
    void RequestRestart();
    void CancelRestart() { m_restart = false; }
    bool IsRestartRequested() const { return m_restart; }
    bool IsNoAutoLoad() const { return m_noAutoLoad; }
    // The options a restart starts the program with: the data root (-a) and the settings
    // file (-i) this one was given, then the log open when the restart was asked, or -n
    // when this one had it and no log was open.
    std::vector<std::string> RestartArguments() const;

    // Start-up up to the main window: data root and its six folders, the INI path, the
    // command line (the arguments after the program name, joined as one text). Returns
    // false, after a message box, when the data root cannot be made; the program then ends.
    bool InitPaths(const std::string& commandLine);

private:
    void ParseCommandLine(std::string text);

    std::string m_dataRootBase;
    CQxSettings* m_previousStore = nullptr;
    bool m_noAutoLoad = false;
    bool m_dataRootGiven = false;
    bool m_iniGiven = false;
    std::string m_restartLog;
    bool m_restart = false;
    bool m_dataRootFailed = false;
};

// The one application object.
CQxApp& QxApp();
