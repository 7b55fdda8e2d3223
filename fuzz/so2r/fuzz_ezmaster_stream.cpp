// Feeds arbitrary bytes to the EZMaster link as what the device sent, with a configuration
// and link state taken from the first byte: the frame assembler over chunks of the stream,
// then the channel handlers; also the control-reply parser and the entry-line scanner. No
// length or channel byte of the device may index past a buffer.
#include "foundation/settings_store.h"
#include "platform/post_queue.h"
#include "control/so2r/ezmaster_frames.h"
#include "control/so2r/ezmaster_link.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool named = [] {
        SETTINGS_initNames();
        return true;
    }();
    (void)named;
    if (size < 2)
        return 0;
    const int length = static_cast<int>(size > 8192 ? 8192 : size);
    const uint8_t pick = data[0];
    tagEZMASTER_CONFIG config;
    config.enableWinkey = pick & 1;
    config.enableCatRadio1 = (pick >> 1) & 1;
    config.enableCatRadio2 = (pick >> 2) & 1;
    config.enableTnc = (pick >> 3) & 1;
    config.channel[0] = (pick >> 4) & 3;     // 0 is no channel
    config.channel[1] = ((pick >> 5) & 3) + 1;
    config.channel[2] = ((pick >> 6) & 3) + 2; // 5 is no channel
    const int states[] = {EZMASTER_LINK_CLOSED, EZMASTER_LINK_WINKEY_OPEN, EZMASTER_LINK_WAIT_WINKEY,
                          EZMASTER_LINK_NO_WINKEY};
    EZMASTER_startWithoutPort(config, states[pick & 3]);

    // The stream in chunks whose sizes the data picks.
    const uint8_t* stream = data + 1;
    const int n = length - 1;
    for (int at = 0; at < n;) {
        const int chunk = 1 + stream[at] % 64;
        const int take = chunk < n - at ? chunk : n - at;
        EZMASTER_takeBytes(stream + at, take);
        at += take;
    }
    char out[256];
    for (int code = EZMASTER_PORT_CAT1; code <= EZMASTER_PORT_TNC; ++code)
        while (EZMASTER_readChannel(code, out, sizeof out) > 0) {
        }

    EZMASTER_cutFrame(stream, n);
    EZMASTER_parseControlReply(stream, n);
    const std::string line(reinterpret_cast<const char*>(stream), static_cast<size_t>(n));
    EZMASTER_parseChannelLine(line.c_str(), 1);
    platform::takePostedMessages();
    return 0;
}
