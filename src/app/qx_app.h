// The application object: the folders and files every subsystem asks for, the command
// line, and the typed settings accessors over the one INI file. Toolkit-free: the Qt
// main() owns a CQxApp and calls InitPaths before it builds the main window.
#pragma once
#include <string>

class CQxApp {
public:
    // Folders end with '/'.
    std::string GetAppPath() const { return m_appPath; }
    std::string GetCfgPath() const { return m_cfgPath; }
    std::string GetCountryFilesPath() const { return m_countryFilesPath; }
    std::string GetDatabasePath() const { return m_databasePath; }
    std::string GetOpPath() const { return m_opPath; }
    std::string GetScriptPath() const { return m_scriptPath; }
    std::string GetExtraPath() const { return m_extraPath; }
    std::string GetDataRoot() const { return m_dataRoot; }
    std::string GetLogPath() const { return m_logFolder; }
    std::string GetLogFileName() const { return m_logFileName; }
    std::string GetLogFullPath() const { return m_logPath; }
    std::string GetDocumentsPath() const { return m_documentsPath; }
    std::string GetIniPath() const { return m_iniPath; }
    std::string GetIniFileName() const;
    std::string GetProgramFile() const { return m_programFile; }
    // The log path with its last three characters replaced by the three-letter extension.
    std::string GetLogPathWithExtension(const std::string& extension) const;

    void SetLogPath(const std::string& path);
    void SetIniPath(const std::string& path) { m_iniPath = path; }
    void RequestRestart() { m_restart = true; }
    bool IsRestartRequested() const { return m_restart; }
    bool IsNoAutoLoad() const { return m_noAutoLoad; }

    // Start-up up to the main window: data root and its six folders, the INI path, the
    // command line (the arguments after the program name, joined as one text). Returns
    // false, after a message box, when the data root cannot be made; the program then ends.
    bool InitPaths(const std::string& commandLine);

    // Chooses the data root (normally applicationDataBase() + "Quoxtera/") and creates it
    // with its sub-folders and sets the INI path. False when a folder cannot be created.
    bool SetDataRoot(const std::string& root);

    // Typed settings accessors (the section/key id table and the INI store stand behind).
    int GetSettingString(unsigned section, unsigned key, const char* defaultText, std::string& out) const;
    int GetSettingStringByName(const char* section, const char* key, const char* defaultText, std::string& out) const;
    int GetSettingBool(unsigned section, unsigned key, int defaultFlag, int& out) const;
    int GetSettingInt(unsigned section, unsigned key, int defaultValue, int& out) const;
    void WriteSettingString(unsigned section, unsigned key, const char* text) const;
    void WriteSettingStringByName(const char* section, const char* key, const char* text) const;
    void WriteSettingBool(unsigned section, unsigned key, int flag) const;
    void WriteSettingInt(unsigned section, unsigned key, int value) const;

private:
    void ParseCommandLine(std::string text);

    std::string m_programFile, m_appPath, m_documentsPath;
    std::string m_dataRootBase, m_dataRoot;
    std::string m_cfgPath, m_countryFilesPath, m_databasePath, m_opPath, m_scriptPath, m_extraPath;
    std::string m_iniPath;
    std::string m_logPath, m_logFolder, m_logFileName;
    bool m_noAutoLoad = false;
    bool m_restart = false;
    bool m_dataRootFailed = false;
};

// The one application object.
CQxApp& QxApp();
