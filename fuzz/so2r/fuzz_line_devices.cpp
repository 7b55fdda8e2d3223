// Feeds arbitrary bytes to the line-protocol SO2R links as what a microHAM keyer or an
// OTRSP box sent, in chunks whose sizes the data picks: the line cutter, the handlers of
// every initialisation and query state, and the line parsers on their own. No field of a
// device line may index past a buffer, and a line without CR must stay bounded.
#include "foundation/settings_store.h"
#include "platform/post_queue.h"
#include "control/so2r/microham_link.h"
#include "control/so2r/otrsp_link.h"
#include "control/so2r/so2r_lines.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
    const int length = static_cast<int>(size > 16384 ? 16384 : size);
    const uint8_t pick = data[0];
    const uint8_t* stream = data + 1;
    const int n = length - 1;

    MICROHAM_startWithoutPort(MICROHAM_FAMILY_MK2R, pick % 3);
    MICROHAM_startWithoutPort(MICROHAM_FAMILY_MICROKEYER, (pick >> 2) % 3);
    // Any query state, so every step of the chain meets any answer.
    OTRSP_startWithoutPort((pick >> 3) % (OTRSP_QUERY_DONE + 1), pick & 1);
    for (int at = 0; at < n;) {
        const int chunk = 1 + stream[at] % 64;
        const int take = chunk < n - at ? chunk : n - at;
        MICROHAM_takeBytes(MICROHAM_FAMILY_MK2R, stream + at, take);
        MICROHAM_takeBytes(MICROHAM_FAMILY_MICROKEYER, stream + at, take);
        OTRSP_takeBytes(stream + at, take);
        at += take;
    }

    CSo2rLineCutter cutter;
    cutter.Take(stream, n, [](const std::string& line) {
        for (int family : {MICROHAM_FAMILY_MK2R, MICROHAM_FAMILY_MICROKEYER})
            for (bool initialising : {false, true}) {
                const tagMICROHAM_LINE r = MICROHAM_parseLine(line, family, initialising);
                int previous[2] = {0, 0};
                tagSO2R_SCRIPT_EVENT events[4];
                MICROHAM_footSwitchEvents(family, r, previous, events);
                MICROHAM_detectedText(r.model, r.firmware);
            }
        const tagOTRSP_LINE o = OTRSP_parseEventLine(line);
        uint8_t last[10] = {};
        tagSO2R_SCRIPT_EVENT events[4];
        OTRSP_contactEvents(o.contact, o.value, last, events);
    });
    if (cutter.Pending() > SO2R_MAX_LINE)
        std::abort();
    platform::takePostedMessages();
    return 0;
}
