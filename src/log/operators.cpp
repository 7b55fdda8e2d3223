#include "log/operators.h"

#include "foundation/file_utils.h"
#include "foundation/frame_messages.h"
#include "platform/hook_default.h"
#include "foundation/last_error.h"
#include "foundation/regexp/reg_exp.h"
#include "foundation/settings_store.h"
#include "foundation/system_services.h"
#include "keying/keyer.h"
#include "log/file/log_file.h"
#include "log/log_events.h"
#include "log/store/log_header.h"
#include "platform/atomic_file.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"
#include "rules/rules_tables.h"
#include "station/lan_outbox.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// Without a window nobody logs in.
constexpr auto kNoLogin = [](std::string&, std::string&) { return false; };

struct State {
    std::vector<std::unique_ptr<tagOPERATOR>> list;
    std::string filePath;
    std::string contestPattern, generalPattern; // "%s" stands for the operator
    std::string contestFolder, generalFolder, defaultContestFolder, defaultGeneralFolder;
    OperatorLoginDialog dialog = kNoLogin;
};

State& st()
{
    static State s;
    return s;
}

void copyText(char* out, size_t size, const char* text, size_t limit, bool upper = false)
{
    std::memset(out, 0, size);
    if (!text)
        return;
    const size_t n = std::min(std::strlen(text), std::min(limit, size - 1));
    for (size_t i = 0; i < n; ++i)
        out[i] = upper ? char(std::toupper(static_cast<unsigned char>(text[i]))) : text[i];
}

std::string fill(const std::string& pattern, const std::string& name)
{
    std::string out = pattern;
    const size_t at = out.find("%s");
    if (at != std::string::npos)
        out.replace(at, 2, name);
    return out;
}

// Lower case with every "/" made "_": the operator's (or the own station's) folder name.
std::string folderName(const char* callsign)
{
    std::string out = callsign ? callsign : "";
    for (char& c : out)
        c = c == '/' ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A field as the operators file reads it back: a callsign of upper-case letters, digits
// and "/", a nickname of letters, digits, "#", "-", "/" and "@", a station without a
// control byte (a line break would split the record). Names come from the LAN too: any
// other character would make a record the reader skips, and the operator would vanish at
// the next opening.
enum class OpField { Callsign, Nickname, Station };

std::string fileField(const char* text, OpField kind)
{
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const bool alnum = c < 0x80 && std::isalnum(c);
        if (kind == OpField::Callsign && (alnum || c == '/'))
            out += char(std::toupper(c));
        else if (kind == OpField::Nickname && (alnum || std::strchr("#-/@", c)))
            out += char(c);
        else if (kind == OpField::Station)
            out += c < 0x20 || c == 0x7F ? ' ' : char(c);
    }
    return out;
}

std::unique_ptr<tagOPERATOR> newOperator(const char* callsign, const char* nickname, const char* last,
                                         const char* current)
{
    auto op = std::make_unique<tagOPERATOR>();
    copyText(op->szCallsign, sizeof op->szCallsign, fileField(callsign, OpField::Callsign).c_str(), 7, true);
    copyText(op->szNickname, sizeof op->szNickname, fileField(nickname, OpField::Nickname).c_str(), 13);
    copyText(op->szLastStation, sizeof op->szLastStation, fileField(last, OpField::Station).c_str(), 10);
    copyText(op->szCurrentStation, sizeof op->szCurrentStation, fileField(current, OpField::Station).c_str(), 10);
    return op;
}

std::string stationName()
{
    const tagLOG_HEADER* h = LOG_getHeader();
    return h ? std::string(h->szStationName, strnlen(h->szStationName, sizeof h->szStationName)) : std::string();
}

void runScripts(const char* name)
{
    const auto run = LOG_roadHooks().runScriptFile;
    const bool in = OPERATOR_getLoggedOperator() != nullptr;
    const std::string file = std::string(name) + ".qxs";
    run((in ? st().generalFolder : st().defaultGeneralFolder) + file);
    run((in ? st().contestFolder : st().defaultContestFolder) + file);
}

// The operator's own item "op_<name>" (any extension) in the operator's folder or the ops
// folder, opened by the desktop's default program, as a double click in a file manager
// would: nothing is run by name through a shell.
void openOperatorItem(const std::string& name)
{
    const std::string stem = "op_" + name;
    for (const std::string& folder : {st().generalFolder, QxSettings().GetOpPath()}) {
        DIR* dir = opendir(folder.c_str());
        if (!dir)
            continue;
        std::string found;
        while (const dirent* e = readdir(dir)) {
            const std::string entry = e->d_name;
            if (entry == stem || (entry.size() > stem.size() && entry.compare(0, stem.size(), stem) == 0 &&
                                  entry[stem.size()] == '.')) {
                found = folder + entry;
                break;
            }
        }
        closedir(dir);
        if (found.empty())
            continue;
        if (!TOOLS_openWithDesktop("file://" + found)) {
            char text[300];
            std::snprintf(text, sizeof text, "Unable to execute %s (%d).", stem.c_str(), 0);
            platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONWARNING);
        }
        return;
    }
}

bool loadFile()
{
    std::ifstream in(st().filePath, std::ios::binary);
    if (!in)
        return false;
    CRegExp re("^(\\i+)\\b+(\\j+)\\b+\"(.*)\"\\b+\"(.*)\"");
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > 255)
            line.resize(255);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#' || line[0] == '\n' || line[0] == '\r')
            continue;
        if (!re.Match(line))
            continue;
        std::string nickname = re.GetGroup(2);
        if (!nickname.empty() && nickname[0] == '-')
            nickname.clear();
        OPERATOR_addOrUpdate(re.GetGroup(1).c_str(), nickname.c_str(), re.GetGroup(3).c_str(),
                             re.GetGroup(4).c_str());
    }
    return true;
}

} // namespace

void OPERATOR_init(const std::string& logPath)
{
    OPERATOR_clear();
    State& s = st();
    STATION_setOperatorsInitialised(1);
    const size_t dot = logPath.rfind('.');
    const size_t slash = logPath.rfind('/');
    s.filePath = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? logPath.substr(0, dot + 1)
                                                                                          : logPath + ".") +
                 "ops";
    const tagLOG_HEADER* h = LOG_getHeader();
    const std::string own = h ? folderName(std::string(h->szMyCall, strnlen(h->szMyCall, sizeof h->szMyCall)).c_str())
                              : std::string();
    const std::string ops = QxSettings().GetOpPath();
    s.contestPattern = ops + "%s/" + own + "/" + std::to_string(h ? h->nContestId : 0) + "/";
    s.generalPattern = ops + "%s/";
    s.defaultContestFolder = s.contestFolder = fill(s.contestPattern, "default");
    s.defaultGeneralFolder = s.generalFolder = fill(s.generalPattern, "default");
    STATION_setOperatorFolders(s.contestFolder, s.defaultContestFolder);
    STATION_setLoggedOperator(nullptr);
    if (loadFile() || !h || !OPERATOR_isMultiOperatorCategory(h->nCategoryId))
        return;
    std::string text(h->szOperators, strnlen(h->szOperators, sizeof h->szOperators));
    if (text.empty())
        return;
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    CRegExp word("^\\i+$");
    size_t i = 0;
    while (i < text.size()) {
        const size_t end = text.find_first_of(" ,-", i);
        const std::string token = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        if (!token.empty() && word.Match(token))
            OPERATOR_addOrUpdate(token.c_str(), "", nullptr, nullptr);
        if (end == std::string::npos)
            break;
        i = end + 1;
    }
    OPERATOR_saveFile();
}

std::string OPERATOR_formatList(const char* list)
{
    std::string out;
    for (const char* c = list; c && *c; ++c) {
        char ch = char(std::toupper(static_cast<unsigned char>(*c)));
        if (std::isalnum(static_cast<unsigned char>(ch)) == 0 && ch != '/' && ch != '-' && ch != '@')
            ch = ' ';
        if (ch == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out += ch;
    }
    return out;
}

void OPERATOR_clear()
{
    State& s = st();
    s.list.clear();
    STATION_setLoggedOperator(nullptr);
    STATION_setOperatorsInitialised(0);
}

tagOPERATOR* OPERATOR_addOrUpdate(const char* callsign, const char* nickname, const char* lastStation,
                                  const char* currentStation)
{
    auto& list = st().list;
    auto fresh = newOperator(callsign, nickname, lastStation, currentStation);
    for (size_t i = 0; i < list.size(); ++i) {
        const int order = std::strcmp(list[i]->szCallsign, fresh->szCallsign);
        if (order > 0) {
            list.insert(list.begin() + long(i), std::move(fresh));
            return list[i].get();
        }
        if (order == 0) {
            tagOPERATOR* op = list[i].get();
            std::memcpy(op->szNickname, fresh->szNickname, sizeof op->szNickname);
            std::memcpy(op->szLastStation, fresh->szLastStation, sizeof op->szLastStation);
            std::memcpy(op->szCurrentStation, fresh->szCurrentStation, sizeof op->szCurrentStation);
            return op;
        }
    }
    list.push_back(std::move(fresh));
    return list.back().get();
}

tagOPERATOR* OPERATOR_find(const char* callsign)
{
    if (!callsign)
        return nullptr;
    auto& list = st().list;
    for (size_t i = list.size(); i-- > 0;)
        if (std::strcmp(list[i]->szCallsign, callsign) == 0)
            return list[i].get();
    return nullptr;
}

tagOPERATOR* OPERATOR_getAt(int position)
{
    auto& list = st().list;
    return position < 0 || size_t(position) >= list.size() ? nullptr : list[size_t(position)].get();
}

int OPERATOR_getCount() { return int(st().list.size()); }
const std::string& OPERATOR_getFilePath() { return st().filePath; }

void OPERATOR_setLoggedOperator(tagOPERATOR* op)
{
    State& s = st();
    const std::string here = stationName();
    for (auto& o : s.list)
        if (here == o->szCurrentStation)
            o->szCurrentStation[0] = '\0';
    STATION_setLoggedOperator(op);
    if (op) {
        const std::string name = folderName(op->szCallsign);
        s.contestFolder = fill(s.contestPattern, name);
        s.generalFolder = fill(s.generalPattern, name);
        STATION_setOperatorFolders(s.contestFolder, s.defaultContestFolder);
        TOOLS_createDirectoryPath(s.contestFolder);
        TOOLS_createDirectoryPath(s.generalFolder);
        copyText(op->szLastStation, sizeof op->szLastStation, here.c_str(), 10);
        copyText(op->szCurrentStation, sizeof op->szCurrentStation, here.c_str(), 10);
        openOperatorItem(name);
    } else {
        s.contestFolder = s.defaultContestFolder;
        s.generalFolder = s.defaultGeneralFolder;
        STATION_setOperatorFolders(s.contestFolder, s.defaultContestFolder);
    }
    KEYER_onOperatorChanged();
    platform::postMessage(QXM_UPDATE_TITLE, 0, 0);
    OPERATOR_saveFile();
    runScripts("login");
}

void OPERATOR_login(tagOPERATOR* op)
{
    NETWORK_sendLogout();
    OPERATOR_logout(1);
    OPERATOR_setLoggedOperator(op);
    if (op)
        NETWORK_sendLogin(op->szCallsign, op->szNickname);
}

void OPERATOR_logout(int keep)
{
    if (OPERATOR_getLoggedOperator() && !keep)
        NETWORK_sendLogout();
    runScripts("logout");
    if (!keep)
        OPERATOR_setLoggedOperator(nullptr);
}

int OPERATOR_loginByNickname(const char* text)
{
    if (!text || !*text)
        return 0;
    auto& list = st().list;
    for (size_t i = list.size(); i-- > 0;)
        if (strcasecmp(list[i]->szNickname, text) == 0) {
            OPERATOR_login(list[i].get());
            return 1;
        }
    return 0;
}

void OPERATOR_setLoginDialog(OperatorLoginDialog dialog) { HOOK_install(st().dialog, std::move(dialog), kNoLogin); }

void OPERATOR_runLoginDialog()
{
    std::string callsign, nickname;
    if (!st().dialog(callsign, nickname) || callsign.empty())
        return;
    OPERATOR_login(OPERATOR_addOrUpdate(callsign.c_str(), nickname.c_str(), nullptr, nullptr));
}

void OPERATOR_onNetworkLogin(const char* callsign, const char* nickname, const char* station)
{
    // No callsign left of it: nobody to log in (the record would not read back).
    if (!callsign || !station || fileField(callsign, OpField::Callsign).empty())
        return;
    OPERATOR_clearStation(station, 1);
    const tagOPERATOR* logged = OPERATOR_getLoggedOperator();
    if (logged && std::strcmp(logged->szCallsign, callsign) == 0) {
        runScripts("logout");
        OPERATOR_setLoggedOperator(nullptr);
    }
    OPERATOR_addOrUpdate(callsign, nickname, station, station);
    OPERATOR_saveFile();
}

void OPERATOR_clearStation(const char* station, int noSave)
{
    if (!station)
        return;
    auto& list = st().list;
    for (size_t i = list.size(); i-- > 0;)
        if (std::strcmp(list[i]->szCurrentStation, station) == 0)
            list[i]->szCurrentStation[0] = '\0';
    if (!noSave)
        OPERATOR_saveFile();
}

void OPERATOR_loadFile() { loadFile(); }

void OPERATOR_saveFile()
{
    State& s = st();
    if (s.filePath.empty() || s.list.empty())
        return;
    std::string out = "#\n# Operators file generated by Quoxtera - DO NOT EDIT -\n#\n# VERSION 100\n#\n";
    char line[128];
    for (const auto& op : s.list) {
        std::snprintf(line, sizeof line, "%-8s %-14s \"%s\" \"%s\"\n", op->szCallsign,
                      op->szNickname[0] ? op->szNickname : "-", op->szLastStation, op->szCurrentStation);
        out += line;
    }
    if (!platform::writeFileAtomically(s.filePath, out)) {
        CLastError error;
        error.FormatText();
        error.Show("[OPERATOR_saveFile]\nProblem opening file, cause:", s.filePath.c_str());
    }
}

std::string OPERATOR_checkReplaceRange(int first, int last, int qsoCount)
{
    if (first < 1 || first > qsoCount || last < first || last > qsoCount)
        return "The QSO range must be between 1 and " + std::to_string(qsoCount) + ".";
    return std::string();
}
