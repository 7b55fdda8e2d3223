// Feeds arbitrary datagrams to the LAN frame checker and the dispatcher: once as they
// arrive (most fail the checksum) and once sealed as message text, so that the tokenizer
// and every handler see hostile tokens behind a valid checksum.
#include "network/lan_frame.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "platform/post_queue.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

void releasePosted()
{
    for (const auto& m : platform::takePostedMessages())
        if (m.message == WM_APP_XFER_REQUEST || m.message == WM_APP_XFER_EVENT)
            std::unique_ptr<tagXFER_PARAMS>(reinterpret_cast<tagXFER_PARAMS*>(m.lParam));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        PROTOCOL_setOwnStationName("RUN");
        return true;
    }();
    (void)ready;
    std::string datagram(reinterpret_cast<const char*>(data), size);
    if (PROTOCOL_isFrameWellFormed(datagram.c_str()))
        PROTOCOL_dispatch(datagram.c_str(), 0);
    std::string frame = datagram;
    PROTOCOL_seal(frame);
    if (PROTOCOL_isFrameWellFormed(frame.c_str()))
        PROTOCOL_dispatch(frame.c_str(), size & 1);
    // Unsealing and tokenizing raw bytes too (a frame that lies about its checksum).
    char text[LAN_MAX_FRAME + 1];
    PROTOCOL_unseal(datagram.c_str(), text);
    char* tokens[LAN_TOKEN_TABLE_SIZE];
    PROTOCOL_tokenize(tokens, text);
    releasePosted();
    return 0;
}
