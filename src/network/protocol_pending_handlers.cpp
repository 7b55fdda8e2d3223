// Handlers of the remote-command and inventory messages. Each applies its token count,
// class and addressee rules, which decide whether the frame is relayed. A remote command
// is run here as a text command and answered by a gab line. Admission, time, the QSO
// messages and the frequency swap have their own files.
#include "log/entry/text_commands.h"
#include "network/lan_frame.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"

#include <cstring>
#include <string>

namespace {

bool inboundOff(unsigned messageClass)
{
    return PROTOCOL_isClassDisabled(messageClass, PROTOCOL_LIST_INBOUND) != 0;
}

bool isOwnName(const char* name) { return PROTOCOL_getOwnStationName() == name; }

// When the station that runs a remote command answers the sender by a gab line.
enum : int { kReplyNever = 1, kReplyIfDone = 2, kReplyIfNotDone = 3 };

} // namespace

int PROTOCOL_receivedRemote(char** t, int count)
{
    if (count != 5)
        return 0;
    if ((*t[2] && !isOwnName(t[2])) || inboundOff(PROTOCOL_CLASS_REMOTE))
        return 1;
    const std::string command = t[3];
    const bool done = LOG_processTextCommand(command.c_str(), nullptr, t[1]) != 0;
    const int replyMode = PROTOCOL_toInt(t[4]);
    const bool answer = replyMode == kReplyNever ? false
                        : replyMode == kReplyIfDone ? done
                        : replyMode == kReplyIfNotDone ? !done
                                                       : true;
    if (answer) {
        const std::string text = "The command \"" + command + (done ? "\" was carried out." : "\" was NOT carried out.");
        NETWORK_sendGab(text.c_str(), t[1]);
    }
    return 1;
}

int PROTOCOL_receivedInventory(char** t, int count)
{
    if (count != 12)
        return 0;
    return std::strcmp(t[3], "REQUEST") == 0 || std::strcmp(t[3], "STATUS") == 0 ? 1 : 0;
}
