// The cluster pattern table and the handlers of received and sent cluster lines.
#include "cluster/packet_stream.h"
#include "cluster/cluster_up_hooks.h"

#include "cluster/spot_store.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/regexp/reg_exp.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "maps/solar_data.h"
#include "station/status_list_state.h"
#include "station/lan_outbox.h"
#include "platform/post_queue.h"
#include "radio/band_plan.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

void PACKET_writePorts(const std::string& text);

namespace {
void addTalkMessage(const char* from, const char* text, const char* to, int fromCluster)
{
    CLUSTER_upHooks().addTalkMessage(from, text, to, fromCluster);
}


enum PacketSlot {
    P_SPOT = 0, P_SPOT_LIST, P_WWV1, P_WWV2, P_WWV_LIST, P_WCY, P_WCY_LIST1, P_WCY_LIST2, P_TALK, P_TALK_LOWER,
    P_TALK_OUT, P_SELFSPOT, P_ANNOUNCE, P_QSX, P_FT, P_COUNT
};

std::array<std::unique_ptr<CRegExp>, P_COUNT> s_packetPatterns;
std::string s_packetPendingLine;
// The station named by the last self-spot report from the LAN.
std::string s_packetLanSelfSpotSender;

// Sizes the talk and announcement texts are held to.
constexpr size_t kPacketSenderMax = 87;
constexpr size_t kPacketTextMax = 1023;

// The own call as literal pattern text: a call typed with a character the dialect gives a
// meaning must not change what the pattern matches.
std::string packetEscapeForPattern(const std::string& text)
{
    static const char kSpecial[] = "^$.[()|?+*\\";
    std::string out;
    for (char c : text) {
        if (c != '\0' && std::strchr(kSpecial, c))
            out += '\\';
        out += c;
    }
    return out;
}

CRegExp* packetPattern(int slot) { return s_packetPatterns[size_t(slot)].get(); }

bool packetMatch(int slot, const std::string& line)
{
    CRegExp* p = packetPattern(slot);
    return p && p->Match(line);
}

std::string packetGroup(int slot, int index) { return packetPattern(slot)->GetGroup(index); }

std::string packetTrimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool packetBeginsWith(const std::string& text, const char* word) { return text.rfind(word, 0) == 0; }

void packetClassify(const std::string& line)
{
    if (PACKET_spotFromLine(line) || PACKET_processWcy(line) || PACKET_processWwv(line) || PACKET_processTalk(line))
        return;
    PACKET_processAllLocal(line);
}

void packetUtcHourText(char* out, size_t size)
{
    const std::time_t now = std::time_t(TOOLS_getUtcTime());
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::snprintf(out, size, "%02d", utc.tm_hour);
}

} // namespace

void PACKET_compilePatterns()
{
    const std::string own = LOG_getMyCallsign() ? LOG_getMyCallsign() : "";
    std::string lower = own;
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::string OWN = packetEscapeForPattern(own), low = packetEscapeForPattern(lower);
    const std::string texts[P_COUNT] = {
        "DX de (\\j+):\\b*(\\e+)\\b+(\\i+) (.*) (\\d\\d\\d\\dZ)",
        "(\\e+)\\b+(\\i+)\\b+(\\j+)\\b+(\\d\\d\\d\\dZ)\\b+(.*)<(\\j+)>",
        "WWV de (\\j+) <\\b?(\\d?\\d)Z*>\\b?:\\b+SFI=\\b*(\\d+), A=\\b*(\\d+), K=\\b*(\\d), R?=?\\b*(\\d*)\\b*(\\q*)",
        "WWV de (\\k+):\\b+SFI=(\\d+) A=(\\d+) K=(\\d) R?=?\\b*(\\d*)\\b*(.*)\\b+(\\d\\d)\\d\\dZ",
        "(\\j+)\\b+(\\d\\d?)\\b+(\\d+)\\b*(\\d*)\\b+(\\d+)\\b+(\\d)\\b*R?=?\\b*(\\d*)\\b+(.*)\\b+<(\\j+)>",
        "WCY de (\\j+)\\b*<?(\\d?\\d?)>?\\b*:\\b*K=\\b*(\\d)\\b+[eE]xpK=\\b*(\\d)\\b+A=\\b*(\\d*)\\b+R=\\b*(\\d*)\\b+"
        "SFI=\\b*(\\d*)\\b+(SA=\\m*\\b+GMF=\\m*\\b+Au=\\q*)",
        "(\\j+)\\b+(\\d\\d?)\\b+(\\d+)\\b+(\\d+)\\b+(\\d)\\b+(\\d)\\b+(\\d+)\\b+(\\m*\\b+\\m*\\b+\\m*)\\b+<(\\j+)>",
        "(\\k+)\\b+(\\d\\d?)\\b+(\\d)\\b+(\\d)\\b+(\\d+)\\b+(\\d+)\\b+(\\d+)\\b+(\\m*\\b+\\m*\\b+\\m*)\\b+<(\\j+)>",
        OWN + "\\-?\\d?\\d? de (\\j+): (<\\d\\d\\d\\dZ> )?(\\q*)",
        low + "\\-?\\d?\\d? de (\\j+): (\\q*)",
        "^TA?L?K? (\\j+) (\\q*)",
        "^DX\\b+\\e*\\b*\\<" + OWN + "\\>",
        "^(ALL|LOCAL) de (\\j+):\\b+(\\q*\\H+(" + OWN + "|" + low + ")\\H+\\q*)",
        "([Qq][Ss][Xx])\\b+(\\e+)",
        "[Ff][Tt][48]",
    };
    for (int i = 0; i < P_COUNT; ++i) {
        try {
            s_packetPatterns[size_t(i)] = std::make_unique<CRegExp>(texts[i]);
        } catch (const CRegExpException&) {
            s_packetPatterns[size_t(i)].reset();
        }
    }
    // Without an own call the own-call patterns would match every talk line of anyone.
    if (own.empty())
        for (int slot : {P_TALK, P_TALK_LOWER, P_SELFSPOT, P_ANNOUNCE})
            s_packetPatterns[size_t(slot)].reset();
}

void PACKET_freePatterns()
{
    for (auto& p : s_packetPatterns)
        p.reset();
}

void PACKET_resetPendingLine() { s_packetPendingLine.clear(); }

void PACKET_processLine(const char* text)
{
    if (!text)
        return;
    std::string chunk;
    for (const char* p = text; *p; ++p)
        if (*p != '\r')
            chunk.push_back(*p);
    PACKET_appendTraffic(chunk);
    platform::postMessage(platform::WM_APP, QX_WND_PACKETCLUSTER);
    platform::postMessage(QXM_PACKET_WATCHDOG);
    PACKET_saveText(chunk.c_str(), 0);
    size_t start = 0;
    for (;;) {
        const size_t lf = chunk.find('\n', start);
        const size_t end = lf == std::string::npos ? chunk.size() : lf;
        s_packetPendingLine.append(chunk, start, end - start);
        // A line longer than the cap is classified in pieces: memory stays bounded.
        while (s_packetPendingLine.size() >= PACKET_PENDING_LIMIT) {
            const std::string piece = s_packetPendingLine.substr(0, PACKET_PENDING_LIMIT);
            s_packetPendingLine.erase(0, PACKET_PENDING_LIMIT);
            packetClassify(piece);
        }
        if (lf == std::string::npos)
            break;
        if (!s_packetPendingLine.empty()) {
            const std::string line = std::move(s_packetPendingLine);
            s_packetPendingLine.clear();
            packetClassify(line);
        }
        start = lf + 1;
    }
}

int PACKET_spotFromLine(const std::string& line)
{
    if (line.size() < 71 || line.size() > 84)
        return 0;
    std::string spotter, freqText, call, comment, timeText;
    if (packetMatch(P_SPOT, line)) {
        spotter = packetGroup(P_SPOT, 1);
        freqText = packetGroup(P_SPOT, 2);
        call = packetGroup(P_SPOT, 3);
        comment = packetGroup(P_SPOT, 4);
        timeText = packetGroup(P_SPOT, 5);
    } else if (packetMatch(P_SPOT_LIST, line)) {
        freqText = packetGroup(P_SPOT_LIST, 1);
        call = packetGroup(P_SPOT_LIST, 2);
        std::string date = packetGroup(P_SPOT_LIST, 3);
        timeText = packetGroup(P_SPOT_LIST, 4);
        comment = packetGroup(P_SPOT_LIST, 5);
        spotter = packetGroup(P_SPOT_LIST, 6);
        const int hours = (timeText[0] - '0') * 10 + (timeText[1] - '0');
        const int minutes = (timeText[2] - '0') * 10 + (timeText[3] - '0');
        if (hours > 23 || minutes > 59)
            return 0;
        char dateText[32];
        std::snprintf(dateText, sizeof dateText, "%s", date.c_str());
        int year = 0, month = 0, day = 0;
        TOOLS_normalizeDate(dateText, &year, &month, &day);
        std::tm utc{};
        utc.tm_year = year - 1900;
        utc.tm_mon = month - 1;
        utc.tm_mday = day;
        utc.tm_hour = hours;
        utc.tm_min = minutes;
        if (TOOLS_makeTime(utc) < TOOLS_getUtcTime() - int64_t(BANDMAP_getClusterSpotLifetime()) * 60)
            return 0;
    } else {
        return 0;
    }
    const auto frequency = uint32_t(std::strtod(freqText.c_str(), nullptr) * 10.0);
    if (frequency == 0)
        return 0;
    comment = packetTrimmed(comment);
    const bool allModes = RULES_getLogHeaderValue() == QX_MODECATEGORY_ALL;
    int mode = -1;
    bool skimmerChecks = false;
    if (spotter.size() >= 2 && spotter.compare(spotter.size() - 2, 2, "-#") == 0) {
        if (packetBeginsWith(comment, "CW")) {
            if (allModes) {
                mode = QX_MODE_CW;
                skimmerChecks = true;
            } else if (comment.find("BCN") != std::string::npos || comment.find("BEACON") != std::string::npos) {
                return 1;
            }
        } else if (packetBeginsWith(comment, "RTTY")) {
            mode = QX_MODE_RTTY;
            skimmerChecks = true;
        } else if (packetBeginsWith(comment, "PSK")) {
            mode = QX_MODE_PSK;
            skimmerChecks = true;
        }
    }
    if (skimmerChecks) {
        if (BANDPLAN_isFilter() && BANDPLAN_getModeOfFrequency(frequency) == -1)
            return 1;
        if (!RULES_isContestMode(mode))
            return 1;
    } else {
        if (packetMatch(P_FT, comment) && !allModes)
            return 1;
        mode = BANDPLAN_getModeOfFrequency(frequency);
        if (mode == -1)
            return 1;
    }
    uint32_t qsx = 0;
    if (!comment.empty() && packetMatch(P_QSX, comment)) {
        const double khz = std::strtod(packetGroup(P_QSX, 2).c_str(), nullptr);
        if (khz > 0) {
            qsx = uint32_t(khz * 10.0);
            if (qsx < 10000)
                qsx += (frequency / 10000) * 10000;
        }
    }
    BANDMAP_addSpot(frequency, qsx, mode, call.c_str(), comment.c_str(), spotter.c_str(), timeText.c_str(), 0);
    return 1;
}

int PACKET_processWcy(const std::string& line)
{
    if (line.size() >= 85)
        return 0;
    std::string date, hour, origin, k, expK, a, r, sfi, words;
    if (packetMatch(P_WCY, line)) {
        origin = packetGroup(P_WCY, 1);
        hour = packetGroup(P_WCY, 2);
        k = packetGroup(P_WCY, 3);
        expK = packetGroup(P_WCY, 4);
        a = packetGroup(P_WCY, 5);
        r = packetGroup(P_WCY, 6);
        sfi = packetGroup(P_WCY, 7);
        words = "ExpK=" + expK + " " + packetGroup(P_WCY, 8);
    } else {
        int slot = -1;
        if (packetMatch(P_WCY_LIST1, line)) {
            slot = P_WCY_LIST1;
            date = packetGroup(slot, 1);
            hour = packetGroup(slot, 2);
            sfi = packetGroup(slot, 3);
            a = packetGroup(slot, 4);
            k = packetGroup(slot, 5);
            expK = packetGroup(slot, 6);
            r = packetGroup(slot, 7);
        } else if (packetMatch(P_WCY_LIST2, line)) {
            slot = P_WCY_LIST2;
            date = packetGroup(slot, 1);
            hour = packetGroup(slot, 2);
            k = packetGroup(slot, 3);
            expK = packetGroup(slot, 4);
            a = packetGroup(slot, 5);
            r = packetGroup(slot, 6);
            sfi = packetGroup(slot, 7);
        } else {
            return 0;
        }
        origin = packetGroup(slot, 9);
        char sa[88] = "", gmf[88] = "", au[88] = "";
        if (std::sscanf(packetGroup(slot, 8).c_str(), "%87s %87s %87s", sa, gmf, au) < 3)
            return 0;
        words = "ExpK=" + expK + " SA=" + sa + " GMF=" + gmf + " Au=" + au;
    }
    if (hour.empty()) {
        char text[8];
        packetUtcHourText(text, sizeof text);
        hour = text;
    }
    WCY_add(date.c_str(), hour.c_str(), origin.c_str(), sfi.c_str(), a.c_str(), k.c_str(), r.c_str(), words.c_str());
    return 1;
}

int PACKET_processWwv(const std::string& line)
{
    if (line.size() > 84)
        return 0;
    std::string date, hour, origin, sfi, second, a, k, r, forecast;
    if (packetMatch(P_WWV1, line)) {
        origin = packetGroup(P_WWV1, 1);
        hour = packetGroup(P_WWV1, 2);
        sfi = packetGroup(P_WWV1, 3);
        a = packetGroup(P_WWV1, 4);
        k = packetGroup(P_WWV1, 5);
        r = packetGroup(P_WWV1, 6);
        forecast = packetGroup(P_WWV1, 7);
    } else if (packetMatch(P_WWV2, line)) {
        origin = packetGroup(P_WWV2, 1);
        sfi = packetGroup(P_WWV2, 2);
        a = packetGroup(P_WWV2, 3);
        k = packetGroup(P_WWV2, 4);
        r = packetGroup(P_WWV2, 5);
        forecast = packetGroup(P_WWV2, 6);
        hour = packetGroup(P_WWV2, 7);
    } else if (packetMatch(P_WWV_LIST, line)) {
        date = packetGroup(P_WWV_LIST, 1);
        hour = packetGroup(P_WWV_LIST, 2);
        sfi = packetGroup(P_WWV_LIST, 3);
        second = packetGroup(P_WWV_LIST, 4);
        a = packetGroup(P_WWV_LIST, 5);
        k = packetGroup(P_WWV_LIST, 6);
        r = packetGroup(P_WWV_LIST, 7);
        forecast = packetGroup(P_WWV_LIST, 8);
        origin = packetGroup(P_WWV_LIST, 9);
    } else {
        return 0;
    }
    forecast = packetTrimmed(forecast);
    int rValue = std::atoi(r.c_str());
    if (rValue == 0 && std::atoi(second.c_str()) != 0)
        rValue = std::atoi(second.c_str());
    char rText[16];
    std::snprintf(rText, sizeof rText, "%0d", rValue);
    WWV_add(date.c_str(), hour.c_str(), origin.c_str(), sfi.c_str(), a.c_str(), k.c_str(), rText, forecast.c_str());
    return 1;
}

int PACKET_processTalk(const std::string& line)
{
    std::string sender, message;
    if (packetMatch(P_TALK, line)) {
        sender = packetGroup(P_TALK, 1);
        message = packetGroup(P_TALK, 3);
    } else if (packetMatch(P_TALK_LOWER, line)) {
        sender = packetGroup(P_TALK_LOWER, 1);
        message = packetGroup(P_TALK_LOWER, 2);
    }
    if (sender.empty())
        return 0;
    sender.resize(std::min(sender.size(), kPacketSenderMax));
    message.resize(std::min(message.size(), kPacketTextMax));
    addTalkMessage(sender.c_str(), message.c_str(), "", 1);
    return 1;
}

int PACKET_processAllLocal(const std::string& line)
{
    if (!packetMatch(P_ANNOUNCE, line))
        return 0;
    std::string sender = packetGroup(P_ANNOUNCE, 2);
    if (sender.empty())
        return 0;
    sender.resize(std::min(sender.size(), kPacketSenderMax));
    std::string text = "[" + packetGroup(P_ANNOUNCE, 1) + "] " + packetGroup(P_ANNOUNCE, 3);
    text.resize(std::min(text.size(), kPacketTextMax));
    addTalkMessage(sender.c_str(), text.c_str(), "", 1);
    return 1;
}

int PACKET_sendLine(const char* text, const char* lanSender)
{
    if (!text)
        return 0;
    const std::string line = text;
    std::string upper = line;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    if (!RULES_isSelfSpotPermitted() && packetMatch(P_SELFSPOT, upper)) {
        std::string from;
        if (lanSender) {
            from = lanSender;
        } else {
            const tagLOG_HEADER* header = LOG_getHeader();
            from = header ? std::string(header->szStationName, strnlen(header->szStationName, sizeof header->szStationName))
                          : std::string();
            const tagNETSTATION_STATUS* own = STATUS_getOwnRecord();
            if (own && own->szOperator[0])
                from += " - " + std::string(own->szOperator, strnlen(own->szOperator, sizeof own->szOperator));
        }
        const std::string alert = "# Self-spot Alert (From " + from + ") : " + line;
        PACKET_saveText(alert.c_str(), 1);
        // Only the computer where it was typed tells the others and closes: a line that
        // came over the LAN is reported here and nothing more.
        if (!lanSender)
            NETWORK_sendSelfSpot();
        if (lanSender)
            PACKET_reportLanSelfSpot(lanSender);
        else
            platform::postMessage(WM_APP_SELFSPOT_ALERT, 1);
        return 0;
    }
    if (packetMatch(P_TALK_OUT, upper)) {
        const int toStart = packetPattern(P_TALK_OUT)->GetGroupStart(1);
        const int msgStart = packetPattern(P_TALK_OUT)->GetGroupStart(2);
        const std::string to = line.substr(size_t(toStart), packetGroup(P_TALK_OUT, 1).size());
        const std::string message = line.substr(size_t(msgStart), packetGroup(P_TALK_OUT, 2).size());
        if (!message.empty()) {
            std::string echo = to + ": " + message;
            echo.resize(std::min(echo.size(), kPacketTextMax));
            addTalkMessage(LOG_getMyCallsign(), echo.c_str(), "", 1);
        }
    }
    PACKET_writePorts(line);
    return 1;
}

std::string PACKET_selfSpotWarning(const char* sender)
{
    std::string text = "Self-spotting is strongly discouraged by contesting ethics!";
    if (sender && *sender)
        text += std::string(" (from ") + sender + ")";
    return text;
}

void PACKET_reportLanSelfSpot(const char* sender)
{
    s_packetLanSelfSpotSender = sender ? sender : "";
    platform::postMessage(WM_APP_SELFSPOT_ALERT, 0);
}

const std::string& PACKET_getLanSelfSpotSender() { return s_packetLanSelfSpotSender; }
