/*
 * Settles where the program's settings live and gives the other modules keyed access to them.
 * Start-up joins the arguments into one line and InitPaths scans it, beginning with the default
 * folders and letting each option replace them. This has to run before the first profile call,
 * because every read and write goes to the path it leaves in m_iniPath.
 */
#include "rotators/rot_app.h"

#include "foundation/version_option.h"
#include "platform/data_folders.h"
#include "platform/ini_store.h"
#include "rotators/rot_utils.h"

#include <cstdio>
#include <cstdlib>

namespace {

const char* const kRotIniName = "qxRotators.ini";

// Tells a path from a bare name: a word with a slash is used as it stands, one without is placed
// under a default folder.
bool rotHasSeparator(const std::string& word)
{
    return word.find('/') != std::string::npos;
}

std::string rotWithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// Removes prefix from the front of line when it is there (case-sensitive).
bool rotTakePrefix(std::string& line, const char* prefix)
{
    // The prefixes passed in end with a blank, so -a matches only as a whole word and an option at
    // the very end of the line, with no value, does not match.
    std::string p(prefix);
    if (line.compare(0, p.size(), p) != 0)
        return false;
    line.erase(0, p.size());
    return true;
}

// The next run of non-blank characters, removed from line; empty when there is none.
std::string rotTakeWord(std::string& line)
{
    size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) {
        line.clear();
        return {};
    }
    size_t end = line.find(' ', start);
    std::string word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    line.erase(0, end == std::string::npos ? line.size() : end);
    return word;
}

} // namespace

CQxRotatorsApp& RotApp()
{
    static CQxRotatorsApp app;
    return app;
}

// Options apply from left to right: -a test -i my.ini ends with test/cfg/my.ini under the base
// folder. Each -a also resets the ini path to the standard file name, so an -i takes effect on top
// of the -a before it.
void CQxRotatorsApp::InitPaths(const std::string& commandLine)
{
    m_modulePath = platform::programFile();
    size_t slash = m_modulePath.rfind('/');
    m_programFolder = slash == std::string::npos ? std::string("./") : m_modulePath.substr(0, slash + 1);

    const std::string base = platform::applicationDataBase();
    // The default folders are made only when -a does not choose others (below).
    const std::string dataRoot = base + "Quoxtera/";
    m_configFolder = dataRoot + "cfg/";
    m_iniPath = m_configFolder + kRotIniName;

    std::string line = commandLine;
    for (;;) {
        size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos)
            break;
        line.erase(0, start);
        if (rotTakePrefix(line, "-a ") || rotTakePrefix(line, "--alternate-appdata ")) {
            std::string word = rotTakeWord(line);
            if (word.empty())
                break;
            std::string root = rotWithSlash(rotHasSeparator(word) ? word : base + word);
            m_configFolder = root + "cfg/";
            ROT_createPath(m_configFolder);
            m_iniPath = m_configFolder + kRotIniName;
        } else if (rotTakePrefix(line, "-i ") || rotTakePrefix(line, "--alternate-ini ")) {
            std::string word = rotTakeWord(line);
            if (word.empty())
                break;
            m_iniPath = rotHasSeparator(word) ? word : m_configFolder + word;
        } else {
            break;
        }
    }
    // Still equal when no -a moved the folder, so an -i alone also gets the default folders made.
    if (m_configFolder == dataRoot + "cfg/") {
        ROT_createPath(dataRoot);
        ROT_createPath(m_configFolder);
    }
}

int CQxRotatorsApp::GetProfileString(const char* section, const char* key, const char* defaultText,
                                     std::string& out) const
{
    char buffer[1024];
    int n = platform::getProfileString(section, key, defaultText, buffer, sizeof buffer, m_iniPath);
    out.assign(buffer, n);
    return n;
}

int CQxRotatorsApp::GetProfileInt(const char* section, const char* key, int defaultValue) const
{
    // The default travels as text, so a missing key goes through the same conversion as a stored
    // value. Conversion stops at the first character that is not part of the number: 12abc reads
    // 12.
    char def[16];
    std::snprintf(def, sizeof def, "%d", defaultValue);
    std::string text;
    GetProfileString(section, key, def, text);
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

void CQxRotatorsApp::WriteProfileString(const char* section, const char* key, const char* text) const
{
    platform::writeProfileString(section, key, text, m_iniPath);
}

void CQxRotatorsApp::WriteProfileInt(const char* section, const char* key, int value) const
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    WriteProfileString(section, key, text);
}

void CQxRotatorsApp::DeleteProfileSection(const char* section) const
{
    // A null key addresses the whole section instead of one entry.
    platform::writeProfileString(section, nullptr, nullptr, m_iniPath);
}

std::string ROT_commandLineFault(int argc, const char* const* argv)
{
    return TOOLS_commandLineFault(argc, argv, {"-a", "--alternate-appdata", "-i", "--alternate-ini"}, {});
}

void ROT_startUp(int argc, const char* const* argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            line += ' ';
        line += argv[i];
    }
    RotApp().InitPaths(line);
}
