#include "rotators/qxcom.h"

#include "network/ether_network.h"
#include "network/lan_frame.h"
#include "platform/hook_default.h"

#include <memory>

namespace {

// Without a link a message goes nowhere.
constexpr auto kDeliverNowhere = [](const char*) {};

std::unique_ptr<CEtherNetwork> s_link;
QXCOM_DELIVER s_deliver = kDeliverNowhere;

constexpr size_t kEscapedMax = 1023;
constexpr int kFramesPerPoll = 64;

} // namespace

void QXCOM_close()
{
    s_link.reset();
    HOOK_install(s_deliver, {}, kDeliverNowhere);
}

int QXCOM_init(QXCOM_DELIVER deliver, const char* address, int port, int* errorNumber)
{
    QXCOM_close();
    auto link = std::make_unique<CEtherNetwork>();
    if (!link->OpenQuietly(address ? address : "", port)) {
        if (errorNumber)
            *errorNumber = link->GetLastError();
        return 0;
    }
    s_link = std::move(link);
    HOOK_install(s_deliver, std::move(deliver), kDeliverNowhere);
    return 1;
}

int QXCOM_socket()
{
    return s_link ? s_link->GetSocket() : -1;
}

int QXCOM_poll()
{
    int delivered = 0;
    char frame[LAN_MAX_FRAME + 1];
    char text[LAN_MAX_FRAME + 1];
    // The delivery may restart the link; the loop then ends with the old socket.
    CEtherNetwork* link = s_link.get();
    // A flood is taken a bounded batch at a time: the socket's notifier comes back for the
    // rest after the window has had its turn.
    for (int taken = 0; taken < kFramesPerPoll && link && link == s_link.get(); ++taken) {
        if (link->ReceiveFrame(frame, sizeof frame) <= 0)
            break;
        if (!PROTOCOL_isFrameWellFormed(frame))
            continue;
        PROTOCOL_unseal(frame, text);
        ++delivered;
        // A copy: the delivery may close the link, which puts the default back.
        QXCOM_DELIVER deliver = s_deliver;
        deliver(text);
    }
    return delivered;
}

int QXCOM_hasNoAddress()
{
    return s_link && s_link->GetDestination().empty() ? 1 : 0;
}

int QXCOM_send(const char* text)
{
    if (!s_link || !text || s_link->GetDestination().empty())
        return 0;
    std::string frame(text);
    PROTOCOL_seal(frame);
    // The datagram carries the frame and its NUL, as the logger's do.
    return s_link->SendFrame(frame.c_str(), frame.size() + 1);
}

int QXCOM_parse(char** tokens, char* text)
{
    return PROTOCOL_tokenize(tokens, text);
}

std::string QXCOM_esc(const std::string& text)
{
    size_t take = 0, length = 0;
    for (unsigned char c : text) {
        const size_t piece = (c == '"' || c == '\\') ? 2 : c >= 0x80 ? 4 : 1;
        if (c == 0 || length + piece > kEscapedMax)
            break;
        length += piece;
        ++take;
    }
    std::string out;
    PROTOCOL_escape(out, text.substr(0, take).c_str());
    return out;
}
