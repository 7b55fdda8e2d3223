// The settings store: the table that names every settings id, the leading-integer
// conversion its integer settings use, and CQxSettings: the program's folders and the
// typed accessors over its one INI file (read and written through the platform's INI
// store). The application object is the one store of a running program: it derives from
// CQxSettings, works out the folders and the INI path from the command line at start-up
// and hands them down here, so every layer reads its settings without reaching up.
#pragma once
#include "foundation/settings_ids.h"

#include <cstddef>
#include <string>

// Fills the name table. Called once at start-up before any setting is read by id; until
// then every read by id returns 0 and writes by id do nothing.
void SETTINGS_initNames();

// The section or key name of an id; null when the table has no such id.
const char* SETTINGS_getName(unsigned id);

// The number of ids in the table.
size_t SETTINGS_getNameCount();

// The value of a text's leading decimal number: blanks and one sign may come first,
// reading stops at the first other character, no digits give 0. Saturates at the limits
// of int instead of overflowing.
int SETTINGS_parseInt(const char* text);

class CQxSettings {
public:
    CQxSettings() = default;
    CQxSettings(const CQxSettings&) = delete;
    CQxSettings& operator=(const CQxSettings&) = delete;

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

    // Makes the root the data root (a '/' is added when missing), creates it with its
    // sub-folders and sets the INI path to cfg/qx.ini in it. False when a folder cannot be
    // created.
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

protected:
    // The program file and the user's documents folder, as the platform names them.
    void SetProgramFolders(const std::string& programFile, const std::string& documentsPath);

    std::string m_programFile, m_appPath, m_documentsPath;
    std::string m_dataRoot;
    std::string m_cfgPath, m_countryFilesPath, m_databasePath, m_opPath, m_scriptPath, m_extraPath;
    std::string m_iniPath;
    std::string m_logPath, m_logFolder, m_logFileName;
};

// The store every layer reads: the one the application object installed, else (a program
// or test without one) a store of its own with no folders set.
CQxSettings& QxSettings();
// Called once by the application object as it is made.
void SETTINGS_installStore(CQxSettings* store);
