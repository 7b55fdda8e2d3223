// The application object: the command line and the start-up of the data folders. It is
// the program's one settings store (foundation/settings_store.h): the folders, the INI
// file and the typed settings accessors are the store's, which every layer reads through
// QxSettings(); the application works out what they are and hands them down. Toolkit-free:
// the Qt main() owns a CQxApp and calls InitPaths before it builds the main window.
#pragma once
#include "foundation/settings_store.h"

#include <string>

class CQxApp : public CQxSettings {
public:
    CQxApp();
    ~CQxApp();

    void RequestRestart() { m_restart = true; }
    void CancelRestart() { m_restart = false; }
    bool IsRestartRequested() const { return m_restart; }
    bool IsNoAutoLoad() const { return m_noAutoLoad; }

    // Start-up up to the main window: data root and its six folders, the INI path, the
    // command line (the arguments after the program name, joined as one text). Returns
    // false, after a message box, when the data root cannot be made; the program then ends.
    bool InitPaths(const std::string& commandLine);

private:
    void ParseCommandLine(std::string text);

    std::string m_dataRootBase;
    CQxSettings* m_previousStore = nullptr;
    bool m_noAutoLoad = false;
    bool m_restart = false;
    bool m_dataRootFailed = false;
};

// The one application object.
CQxApp& QxApp();
