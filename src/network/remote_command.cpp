// Handlers of the remote-command and inventory messages. Each applies its token count,
// class and addressee rules, which decide whether the frame is relayed.
#include "network/remote_command.h"

#include "foundation/frame_status_text_access.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "foundation/version_text_access.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "network/gab_store.h"
#include "network/lan_clock.h"
#include "network/lan_frame.h"
#include "network/log_sync.h"
#include "network/network_up_hooks.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "network/time_distribution.h"
#include "station/status_list_state.h"

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

namespace {

bool remoteInboundOff(unsigned messageClass)
{
    return PROTOCOL_isClassDisabled(messageClass, PROTOCOL_LIST_INBOUND) != 0;
}

bool remoteOutboundOff(unsigned messageClass)
{
    return PROTOCOL_isClassDisabled(messageClass, PROTOCOL_LIST_OUTBOUND) != 0;
}

bool remoteIsOwnName(const char* name) { return PROTOCOL_getOwnStationName() == name; }

// When the station that runs a remote command answers the sender by a gab line.
enum : int { kRemoteReplyNever = 1, kRemoteReplyIfDone = 2, kRemoteReplyIfNotDone = 3 };

std::string remoteResolved(const std::string& path)
{
    char out[PATH_MAX];
    return !path.empty() && ::realpath(path.c_str(), out) ? std::string(out) : std::string();
}

bool remoteIsInside(const std::string& path, const std::string& folder)
{
    const std::string base = remoteResolved(folder);
    return !base.empty() && path.size() > base.size() && path.compare(0, base.size(), base) == 0 &&
           (base.back() == '/' || path[base.size()] == '/');
}

// A remote COPYLOG writes a dated copy of the whole log, and so does a CLEARLOGNOW before
// it empties the log: a host asking every second would fill the disk (a 5 MB log: 18 GB
// an hour) or keep the log empty. Every word that copies, clears or rewrites the whole
// log shares one bound from the LAN: one per this long. The operator's own words are
// not held to it.
constexpr auto kRemoteCopyInterval = std::chrono::minutes(5);
constexpr const char* kRemoteCopyRefusal = "one copy, clear or rewrite of the log from the LAN per 5 minutes";
std::optional<std::chrono::steady_clock::time_point> s_lastRemoteCopy;
bool s_copyRefusalSaid = false;

// True when a whole-log command may run for sender now; a refusal is said once until the
// next one runs.
bool remoteCopyAllowed(const char* sender, const std::string& command)
{
    const auto now = LAN_now();
    if (!s_lastRemoteCopy || now - *s_lastRemoteCopy >= kRemoteCopyInterval) {
        s_lastRemoteCopy = now;
        s_copyRefusalSaid = false;
        return true;
    }
    if (!s_copyRefusalSaid) {
        s_copyRefusalSaid = true;
        FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, "Remote " + command.substr(0, 16) + " from " +
                                                        std::string(sender, strnlen(sender, PROTOCOL_STATION_NAME_WIDTH)) +
                                                        " refused: " + kRemoteCopyRefusal);
    }
    return false;
}

bool remoteHasDotDot(const std::string& path)
{
    for (size_t start = 0;;) {
        const size_t end = path.find('/', start);
        const size_t length = (end == std::string::npos ? path.size() : end) - start;
        if (length == 2 && path.compare(start, 2, "..") == 0)
            return true;
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

} // namespace

void REMOTE_forgetCopyRate()
{
    s_lastRemoteCopy.reset();
    s_copyRefusalSaid = false;
}

bool REMOTE_isPathAllowed(const std::string& path)
{
    if (remoteHasDotDot(path))
        return false;
    const std::string real = remoteResolved(path);
    // A file that is not there is never opened by the command either.
    if (real.empty())
        return true;
    return remoteIsInside(real, QxSettings().GetDataRoot()) || remoteIsInside(real, QxSettings().GetLogPath());
}

std::string REMOTE_refusal(const std::string& command)
{
    if (command.size() > REMOTE_MAX_COMMAND)
        return "too long";
    for (char c : command)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return "control byte";
    // A script bound to the command's word runs with the sender's argument.
    const std::string word = command.substr(0, command.find('/'));
    for (const std::string& name : NETWORK_upHooks().scriptsBoundTo(word))
        if (!name.empty() && (name[0] == '/' || !REMOTE_isPathAllowed(QxSettings().GetScriptPath() + name + ".qxs")))
            return "script outside the data folders";
    return {};
}

int PROTOCOL_receivedRemote(char** t, int count)
{
    if (count != 5)
        return 0;
    if ((*t[2] && !remoteIsOwnName(t[2])) || remoteInboundOff(PROTOCOL_CLASS_REMOTE))
        return 1;
    std::string command = t[3];
    std::string why = REMOTE_refusal(command);
    // A whole-log command refused by its rate is said on this station's status line (once)
    // and to the sender (each time).
    if (why.empty() && NETWORK_upHooks().writesWholeLog(command.c_str()) && !remoteCopyAllowed(t[1], command))
        why = kRemoteCopyRefusal;
    const bool done = why.empty() && NETWORK_upHooks().processTextCommand(command.c_str(), t[1]) != 0;
    if (!done && why.empty())
        why = NETWORK_upHooks().textCommandRefusal();
    const int replyMode = PROTOCOL_toInt(t[4]);
    const bool answer = replyMode == kRemoteReplyNever ? false
                        : replyMode == kRemoteReplyIfDone ? done
                        : replyMode == kRemoteReplyIfNotDone ? !done
                                                       : true;
    if (answer) {
        // The answer quotes the command as this station could read it.
        if (command.size() > REMOTE_MAX_COMMAND)
            command.resize(REMOTE_MAX_COMMAND);
        for (char& c : command)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                c = ' ';
        // The command goes in by hand: a translated text is no format string to trust.
        std::string text = done ? APP_string(57919, "The command \"%s\" was carried out.")
                                : APP_string(57920, "The command \"%s\" was NOT carried out.");
        if (const size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, command);
        NETWORK_sendGab(text.c_str(), t[1]);
        // Then why, on a line of its own (a gab line holds 79 characters): nobody here may
        // have seen it.
        if (!done && !why.empty())
            NETWORK_sendGab(why.c_str(), t[1]);
    }
    return 1;
}

std::string INVENTORY_statusText()
{
    std::string version;
    TOOLS_getVersionText(version);
    char flags[64];
    std::snprintf(flags, sizeof flags, " [%c%c%c] %d Q", NETWORK_isTimeDistributor() ? 'M' : 'm',
                  PROTOCOL_isBridgeHead() ? 'B' : 'b', SYNC_isEnabled() ? 'S' : 's', LOG_getQsoCount());
    return "v" + version + flags;
}

void INVENTORY_answerLocally(uint64_t time, int s1, int s2, int s3, int s4)
{
    const std::string& own = PROTOCOL_getOwnStationName();
    std::string frame;
    PROTOCOL_formatInventory(frame, own.c_str(), "STATUS", 0, 0, s1, s2, s3, s4, time, INVENTORY_statusText().c_str());
    PROTOCOL_dispatch(frame.c_str(), 1);
}

int PROTOCOL_receivedInventory(char** t, int count)
{
    if (count != 12)
        return 0;
    const uint64_t time = std::strtoull(t[10], nullptr, 10);
    if (std::strcmp(t[3], "REQUEST") == 0) {
        if (remoteOutboundOff(PROTOCOL_CLASS_INVENTORY))
            return 1;
        if (*t[2]) {
            if (!remoteIsOwnName(t[2]))
                return 1;
        } else {
            // The selectors pick which stations answer by their distance in bridges (C1)
            // and tunnels (C2): a LAN station has both at 0.
            const int c1 = PROTOCOL_toInt(t[4]), c2 = PROTOCOL_toInt(t[5]);
            const int s1 = PROTOCOL_toInt(t[6]), s2 = PROTOCOL_toInt(t[7]);
            const int s3 = PROTOCOL_toInt(t[8]), s4 = PROTOCOL_toInt(t[9]);
            if ((s1 >= 0 && s1 > c1 + 1) || (s2 >= 0 && s2 < c1 + 1) || (s3 >= 0 && s3 > c2) || (s4 >= 0 && s4 < c2))
                return 1;
        }
        NETWORK_sendInventory(t[1], "STATUS", 0, 0, -1, -1, -1, -1, time, INVENTORY_statusText().c_str());
        return 1;
    }
    if (std::strcmp(t[3], "STATUS") == 0) {
        if (!remoteIsOwnName(t[2]) || remoteInboundOff(PROTOCOL_CLASS_INVENTORY))
            return 1;
        const long rtt = long(int64_t(std::time(nullptr)) - int64_t(time));
        char rttText[64];
        if (rtt > 0)
            std::snprintf(rttText, sizeof rttText, APP_string(58175, "rtt = %lds").c_str(), rtt);
        else
            std::snprintf(rttText, sizeof rttText, "%s", APP_string(58174, "rtt < 1s").c_str());
        char line[512];
        std::snprintf(line, sizeof line, APP_string(58176, "%s (%s)").c_str(), t[11], rttText);
        GAB_addMessage(t[1], line, PROTOCOL_getOwnStationName().c_str(), 0);
        return 1;
    }
    return 0;
}
