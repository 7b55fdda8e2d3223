#include "app/qx_app.h"

#include "platform/data_folders.h"
#include "platform/message_box.h"

#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {
// An option value is read into a path-sized buffer: longer values are cut, never overrun.
constexpr size_t kMaxOptionValue = 259;

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

void trimLeft(std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
}

void trim(std::string& text)
{
    trimLeft(text);
    const size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
}

std::string stripQuotes(std::string value)
{
    const size_t first = value.find_first_not_of('"');
    if (first == std::string::npos)
        return {};
    const size_t last = value.find_last_not_of('"');
    return value.substr(first, last - first + 1);
}

// Takes one option value off the front of the text: a double-quoted value, else a word.
std::string takeValue(std::string& text)
{
    trimLeft(text);
    std::string value;
    if (!text.empty() && text[0] == '"') {
        const size_t close = text.find('"', 1);
        value = text.substr(1, close == std::string::npos ? std::string::npos : close - 1);
        text.erase(0, close == std::string::npos ? text.size() : close + 1);
    } else {
        const size_t blank = text.find(' ');
        value = text.substr(0, blank);
        text.erase(0, blank == std::string::npos ? text.size() : blank);
    }
    if (value.size() > kMaxOptionValue)
        value.resize(kMaxOptionValue);
    return stripQuotes(value);
}

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool fileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool endsWithNoCase(const std::string& text, const char* suffix)
{
    const size_t n = std::char_traits<char>::length(suffix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)text[text.size() - n + i]) != std::tolower((unsigned char)suffix[i]))
            return false;
    return true;
}
} // namespace

CQxApp& QxApp()
{
    static CQxApp app;
    return app;
}

// The application object is the settings store from before main() on, so no layer ever
// reads a store that start-up does not fill.
[[maybe_unused]] const bool kAppInstalled = (QxApp(), true);

CQxApp::CQxApp()
{
    m_previousStore = &QxSettings();
    SETTINGS_installStore(this);
}

// A second application object (a test's own) hands the store back as it goes, so every
// layer reads a living store again.
CQxApp::~CQxApp()
{
    if (&QxSettings() == this)
        SETTINGS_installStore(m_previousStore);
}

bool CQxApp::InitPaths(const std::string& commandLine)
{
    SetProgramFolders(platform::programFile(), platform::documentsFolder());
    m_dataRootBase = platform::applicationDataBase();
    // The default root is only named here (an -i name is taken in its cfg/) and made after
    // the command line, when -a did not choose another one.
    const std::string defaultRoot = m_dataRootBase + "Quoxtera/";
    m_dataRoot = defaultRoot;
    m_cfgPath = defaultRoot + "cfg/";
    m_iniPath = m_cfgPath + "qx.ini";
    m_dataRootFailed = false;

    ParseCommandLine(commandLine);
    if (m_dataRoot == defaultRoot) {
        const std::string ini = m_iniPath; // an -i file stays
        m_dataRootFailed = !SetDataRoot(defaultRoot);
        m_iniPath = ini;
    }

    if (m_dataRootFailed) {
        platform::messageBox("Unable to create the data folder " + m_dataRoot +
                                 "\n\nCheck the -a option and the folder's permissions.",
                             "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        return false;
    }
    // The settings file exists from the first start on, so the user can find and edit it.
    if (!fileExists(m_iniPath))
        if (FILE* f = std::fopen(m_iniPath.c_str(), "ab"))
            std::fclose(f);
    m_restart = false;
    return true;
}

void CQxApp::RequestRestart()
{
    m_restart = true;
    m_restartLog = GetLogFullPath();
}

std::vector<std::string> CQxApp::RestartArguments() const
{
    std::vector<std::string> arguments;
    if (m_dataRootGiven)
        arguments.insert(arguments.end(), {"-a", m_dataRoot});
    if (m_iniGiven)
        arguments.insert(arguments.end(), {"-i", m_iniPath});
    if (!m_restartLog.empty())
        arguments.push_back(m_restartLog);
    else if (m_noAutoLoad)
        arguments.push_back("-n");
    return arguments;
}

void CQxApp::ParseCommandLine(std::string text)
{
    trim(text);
    m_logPath.clear();
    m_dataRootGiven = m_iniGiven = m_noAutoLoad = false;
    m_restartLog.clear();
    while (!text.empty()) {
        trimLeft(text);
        if (startsWith(text, "-a ") || startsWith(text, "--alternate-appdata ")) {
            text.erase(0, text.find(' '));
            std::string value = takeValue(text);
            if (value.empty())
                continue;
            if (value.find('/') == std::string::npos)
                value = m_dataRootBase + value;
            m_dataRootFailed = !SetDataRoot(value);
            m_dataRootGiven = true;
            continue;
        }
        if (startsWith(text, "-i ") || startsWith(text, "--alternate-ini ")) {
            text.erase(0, text.find(' '));
            const std::string value = takeValue(text);
            if (!value.empty()) {
                m_iniPath = value.find('/') == std::string::npos ? m_cfgPath + value : value;
                m_iniGiven = true;
            }
            continue;
        }
        if (startsWith(text, "-n ") || startsWith(text, "--noautoload ")) {
            text.erase(0, text.find(' '));
            m_noAutoLoad = true;
            continue;
        }
        if (text == "-n" || text == "--noautoload") {
            m_noAutoLoad = true;
            break;
        }
        // Anything else is the log to open. A bare name is taken from the current folder,
        // which is where a Linux user means it to be.
        std::string path = stripQuotes(text);
        if (path.find('/') == std::string::npos) {
            std::error_code ec;
            path = std::filesystem::current_path(ec).string() + "/" + path;
        }
        const std::string name = path.substr(folderOf(path).size());
        if (!name.empty() && !endsWithNoCase(name, ".qx4") && !endsWithNoCase(name, ".qxb")) {
            if (fileExists(path) && std::rename(path.c_str(), (path + ".qx4").c_str()) != 0) {
                char message[1024];
                std::snprintf(message, sizeof message, "Unable to rename %s with the standard .qxb extension.", path.c_str());
                platform::messageBox(message, "Quoxtera", platform::MB_OK | platform::MB_ICONINFORMATION);
            }
            path += ".qx4";
        }
        SetLogPath(path);
        break;
    }
}
