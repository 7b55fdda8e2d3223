// The rotator program's application object: where its configuration file lies (decided
// once at start-up from the data-root rule and the command line) and the profile
// functions through which every module reads and writes that file, key by key.
#pragma once
#include <string>

class CQxRotatorsApp {
public:
    // Settles the folders and the ini path. commandLine is the text after the program
    // name; the -a/--alternate-appdata and -i/--alternate-ini options are taken from its
    // start, and the first word that is not one of them ends the scan.
    void InitPaths(const std::string& commandLine);

    const std::string& IniPath() const { return m_iniPath; }
    const std::string& ModulePath() const { return m_modulePath; }
    const std::string& ProgramFolder() const { return m_programFolder; }
    const std::string& ConfigFolder() const { return m_configFolder; }

    // At most 1023 characters; returns the count read.
    int GetProfileString(const char* section, const char* key, const char* defaultText, std::string& out) const;
    // A missing key yields the default; a present value converts as a decimal number, so
    // a value that is not numeric reads 0.
    int GetProfileInt(const char* section, const char* key, int defaultValue) const;
    void WriteProfileString(const char* section, const char* key, const char* text) const;
    void WriteProfileInt(const char* section, const char* key, int value) const;
    void DeleteProfileSection(const char* section) const;

private:
    std::string m_iniPath;
    std::string m_modulePath;
    std::string m_programFolder;
    std::string m_configFolder;
};

// The one application object of the program.
CQxRotatorsApp& RotApp();

// What is wrong with the program's arguments (an option of no known name, an -a or -i with
// no value), or an empty text: the scan of InitPaths would stop at such a word unseen.
std::string ROT_commandLineFault(int argc, const char* const* argv);

// What the program does before its main dialog opens; main and the tests both start here.
// argv[1..] are joined by blanks into the command line.
void ROT_startUp(int argc, const char* const* argv);
