#include "network/gab_store.h"

#include "cluster/packet_stream.h"
#include "foundation/file_utils.h"
#include "foundation/fixed_field.h"
#include "foundation/last_error.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "network/lan_clock.h"
#include "network/protocol_messages.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <memory>
#include <vector>

namespace {

std::vector<std::unique_ptr<tagGAB>> s_gab;
std::string s_gabFilePath;
std::string s_gabOwnName;
int s_gabTaskbarFlashing = 0;

// The longest line the file reader takes; the rest of a longer line is dropped, never
// read as a line of its own.
constexpr size_t kGabMaxFileLine = 255;
// Columns of the sender in a file line.
constexpr size_t kGabSenderColumns = sizeof(tagGAB::szFrom) - 1;

// Chat lines taken from the LAN within a minute: from one sender, and from all of them.
constexpr auto kGabLanWindow = std::chrono::seconds(60);
constexpr size_t kGabLanLinesPerSender = 20;
constexpr size_t kGabLanLinesTotal = 120;
std::deque<std::pair<std::chrono::steady_clock::time_point, std::string>> s_gabLanLines;
std::chrono::steady_clock::time_point s_gabRefusalSaid{};
bool s_gabRefusedOnce = false;
// This station's own lines sent to the LAN within the window: the other stations take
// kGabLanLinesPerSender of them.
std::deque<std::chrono::steady_clock::time_point> s_gabOwnLines;

std::string gabText(const char* text)
{
    std::string out = text ? text : "";
    // Texts come from other computers and the cluster: a line break or another control
    // byte would write a line of its own into the file.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return out;
}

bool gabStartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

std::string gabField(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

std::string gabMyCallsign()
{
    const char* call = LOG_getMyCallsign();
    return call ? call : "";
}

// The kind of a private line, by who sent it to whom.
int gabPrivateKind(const std::string& from, const std::string& to)
{
    if (from != s_gabOwnName)
        return GAB_KIND_PRIVATE_RECEIVED;
    return to != s_gabOwnName ? GAB_KIND_PRIVATE_SENT : GAB_KIND_PRIVATE_RECEIVED;
}

// A chat from another operator written in capitals only shouts for attention.
bool gabIsShouted(const std::string& text)
{
    bool letter = false;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80)
            continue;
        if (std::islower(u))
            return false;
        letter |= std::isalpha(u) != 0;
    }
    return letter;
}

std::string gabNowText()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::string gabPadded(const std::string& text)
{
    return text.size() >= kGabSenderColumns ? text : std::string(kGabSenderColumns - text.size(), ' ') + text;
}

} // namespace

tagGAB_HOOKS& GAB_hooks()
{
    static tagGAB_HOOKS hooks;
    return hooks;
}

void GAB_init(const std::string& logPath)
{
    s_gabFilePath = logPath;
    TOOLS_truncateExtension(s_gabFilePath);
    if (!s_gabFilePath.empty())
        s_gabFilePath += "gab";
    const tagLOG_HEADER* header = LOG_getHeader();
    s_gabOwnName = header ? gabField(header->szStationName, sizeof header->szStationName) : std::string();
    s_gabOwnName.resize(std::min<size_t>(s_gabOwnName.size(), 10));
    QxSettings().GetSettingBool(SECTION_Gab, KEY_Gab_TaskbarFlashing, 0, s_gabTaskbarFlashing);
    s_gabLanLines.clear();
    s_gabRefusedOnce = false;
    s_gabOwnLines.clear();
}

void GAB_free() { s_gab.clear(); }

void GAB_noteOwnLanLine() { s_gabOwnLines.push_back(LAN_now()); }

std::string GAB_ownLineRefusal()
{
    const auto now = LAN_now();
    while (!s_gabOwnLines.empty() && now - s_gabOwnLines.front() > kGabLanWindow)
        s_gabOwnLines.pop_front();
    if (s_gabOwnLines.size() < kGabLanLinesPerSender)
        return {};
    const auto wait = kGabLanWindow - (now - s_gabOwnLines[s_gabOwnLines.size() - kGabLanLinesPerSender]);
    const long seconds = std::max(1L, long(std::chrono::ceil<std::chrono::seconds>(wait).count()));
    char text[96];
    std::snprintf(text, sizeof text, "Gab not sent: the stations take %zu lines a minute from one station; wait %ld s",
                  kGabLanLinesPerSender, seconds);
    return text;
}

bool GAB_admitLanLine(const char* senderIn, std::string& refusal)
{
    const auto now = LAN_now();
    while (!s_gabLanLines.empty() && now - s_gabLanLines.front().first > kGabLanWindow)
        s_gabLanLines.pop_front();
    std::string sender = gabText(senderIn);
    sender.resize(std::min(sender.size(), kGabSenderColumns));
    const size_t fromSender = size_t(std::count_if(s_gabLanLines.begin(), s_gabLanLines.end(),
                                                   [&](const auto& line) { return line.second == sender; }));
    refusal.clear();
    if (fromSender < kGabLanLinesPerSender && s_gabLanLines.size() < kGabLanLinesTotal) {
        s_gabLanLines.emplace_back(now, sender);
        return true;
    }
    // Said once a minute at most: a flood would otherwise flood the status line.
    if (!s_gabRefusedOnce || now - s_gabRefusalSaid > kGabLanWindow) {
        s_gabRefusedOnce = true;
        s_gabRefusalSaid = now;
        char text[96];
        if (fromSender >= kGabLanLinesPerSender)
            std::snprintf(text, sizeof text, "Gab from %s refused: %zu lines a minute from one station", sender.c_str(),
                          kGabLanLinesPerSender);
        else
            std::snprintf(text, sizeof text, "Gab from %s refused: %zu lines a minute from the LAN", sender.c_str(),
                          kGabLanLinesTotal);
        refusal = text;
    }
    return false;
}

void GAB_addRecord(int kind, const char* time, const char* from, const char* to, const char* text)
{
    auto record = std::make_unique<tagGAB>();
    std::memset(record.get(), 0, sizeof(tagGAB));
    record->kind = kind;
    TOOLS_copyField(record->szTime, time ? time : "");
    TOOLS_copyField(record->szFrom, from ? from : "");
    TOOLS_copyField(record->szTo, to ? to : "");
    TOOLS_copyField(record->szText, text ? text : "");
    s_gab.push_back(std::move(record));
}

void GAB_addMessage(const char* fromIn, const char* textIn, const char* toIn, int fromCluster)
{
    std::string from = gabText(fromIn), to = gabText(toIn);
    const std::string text = gabText(textIn);
    const std::string time = gabNowText();
    // The file gives the sender ten columns (the mark of a cluster line among them) and the
    // addressee its record's width: a longer name is cut here, before its kind is judged,
    // so that memory and the file read back hold the same line.
    to.resize(std::min(to.size(), sizeof(tagGAB::szTo) - 1));
    from.resize(std::min(from.size(), kGabSenderColumns));
    int kind = GAB_KIND_ALL;
    if (!to.empty())
        kind = gabPrivateKind(from, to);
    else if (fromCluster)
        kind = from == gabMyCallsign()                                           ? GAB_KIND_TALK_SENT
               : gabStartsWith(text, "[ALL] ") || gabStartsWith(text, "[LOCAL] ") ? GAB_KIND_ANNOUNCEMENT
                                                                                  : GAB_KIND_TALK_RECEIVED;
    if (kind == GAB_KIND_TALK_SENT || kind == GAB_KIND_TALK_RECEIVED || kind == GAB_KIND_ANNOUNCEMENT)
        from.resize(std::min(from.size(), kGabSenderColumns - 1));
    GAB_addRecord(kind, time.c_str(), from.c_str(), to.c_str(), text.c_str());

    std::string line = "[" + time + "] ";
    switch (kind) {
    case GAB_KIND_TALK_SENT:
    case GAB_KIND_TALK_RECEIVED: line += gabPadded("@" + from) + ": " + text; break;
    case GAB_KIND_ANNOUNCEMENT: line += gabPadded("*" + from) + ": " + text; break;
    case GAB_KIND_PRIVATE_SENT:
    case GAB_KIND_PRIVATE_RECEIVED: line += gabPadded(from) + ": @" + to + ": " + text + "@"; break;
    default: line += gabPadded(from) + ": " + text; break;
    }
    GAB_saveLine(line);

    const tagGAB_HOOKS& hooks = GAB_hooks();
    if (!hooks.isMainMinimized()) {
        const bool chat = kind == GAB_KIND_ALL || kind == GAB_KIND_PRIVATE_RECEIVED;
        hooks.showNewLine(chat && from != s_gabOwnName && gabIsShouted(text));
    }
    if (s_gabTaskbarFlashing == 1)
        hooks.startFlashing();
}

void GAB_saveLine(const std::string& line)
{
    if (s_gabFilePath.empty())
        return;
    std::FILE* file = std::fopen(s_gabFilePath.c_str(), "a");
    if (!file) {
        const CLastError error;
        error.Show("[GAB_saveLine]\nProblem opening file, cause:", s_gabFilePath.c_str());
        return;
    }
    std::fseek(file, 0, SEEK_END);
    if (std::ftell(file) == 0)
        std::fprintf(file, "#\n# Gab file generated by Quoxtera - DO NOT EDIT -\n#\n# VERSION %d\n#\n", GAB_FILE_VERSION);
    std::fputs(line.c_str(), file);
    std::fputc('\n', file);
    std::fclose(file);
}

void GAB_loadLine(const std::string& line)
{
    if (line.empty())
        return;
    std::string time = "--:--:--", rest = line;
    if (line.size() > 18 && line[0] == '[' && line[3] == ':' && line[6] == ':' && line[9] == ']') {
        time = line.substr(1, 8);
        rest = line.substr(10);
    }
    std::string from = rest.substr(0, 11);
    from.erase(0, from.find_first_not_of(' ') == std::string::npos ? from.size() : from.find_first_not_of(' '));
    std::string text = rest.size() > 13 ? rest.substr(13) : std::string();
    std::string to;
    int kind = GAB_KIND_ALL;
    if (!from.empty() && from[0] == '@') {
        from.erase(0, 1);
        kind = from == gabMyCallsign() ? GAB_KIND_TALK_SENT : GAB_KIND_TALK_RECEIVED;
    } else if (!from.empty() && from[0] == '*') {
        from.erase(0, 1);
        kind = GAB_KIND_ANNOUNCEMENT;
    }
    if (text.size() > 1 && text.front() == '@' && text.back() == '@') {
        text = text.substr(1, text.size() - 2);
        const size_t colon = text.find(':');
        if (colon != std::string::npos && colon > 0) {
            to = text.substr(0, colon);
            text = colon + 2 <= text.size() ? text.substr(colon + 2) : std::string();
            kind = gabPrivateKind(from, to);
        }
    }
    GAB_addRecord(kind, time.c_str(), from.c_str(), to.c_str(), text.c_str());
}

void GAB_loadFile()
{
    if (s_gabFilePath.empty())
        return;
    std::ifstream in(s_gabFilePath, std::ios::binary);
    if (!in)
        return;
    for (std::string line; std::getline(in, line);) {
        if (line.size() > kGabMaxFileLine)
            line.resize(kGabMaxFileLine);
        if (line.empty() || line[0] == '\r' || line[0] == '#' || line[0] == '!')
            continue;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        GAB_loadLine(line);
    }
}

const tagGAB* GAB_getRecord(int index)
{
    return index >= 0 && size_t(index) < s_gab.size() ? s_gab[size_t(index)].get() : nullptr;
}

int GAB_getLastIndex() { return int(s_gab.size()) - 1; }
const std::string& GAB_getFilePath() { return s_gabFilePath; }
const std::string& GAB_getOwnName() { return s_gabOwnName; }

const tagGAB* GAB_findLastReplyable()
{
    // A line this station addressed to itself (its own inventory answer) is nobody to answer.
    for (size_t i = s_gab.size(); i-- > 0;)
        if ((s_gab[i]->kind == GAB_KIND_PRIVATE_RECEIVED || s_gab[i]->kind == GAB_KIND_TALK_RECEIVED) &&
            gabField(s_gab[i]->szFrom, sizeof s_gab[i]->szFrom) != s_gabOwnName)
            return s_gab[i].get();
    return s_gab.empty() ? nullptr : s_gab.front().get();
}

void GAB_grabSender(const tagGAB* record)
{
    if (record)
        GAB_hooks().sendGabTo(gabField(record->szFrom, sizeof record->szFrom));
}

void GAB_replyByTalk(const tagGAB* record)
{
    if (!record)
        return;
    std::string line = "t " + gabField(record->szFrom, sizeof record->szFrom) + " ";
    if (!GAB_hooks().editTalkLine(line))
        return;
    line += "\r";
    if (PACKET_sendLine(line.c_str()))
        NETWORK_sendPacket(line.c_str());
}

int GAB_getTaskbarFlashing() { return s_gabTaskbarFlashing; }

void GAB_setTaskbarFlashing(int on)
{
    s_gabTaskbarFlashing = on ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_Gab, KEY_Gab_TaskbarFlashing, s_gabTaskbarFlashing);
    if (!s_gabTaskbarFlashing)
        GAB_hooks().stopFlashing();
}
