/*
 * Turns typed split text into a transmit frequency for the current radio, as an offset, a kHz part
 * or a full frequency. It returns 0 with the split unchanged when the result is refused.
 */
#include "radio/split_frequency.h"

#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "log/file/log_accessors.h"
#include "platform/post_queue.h"
#include "radio/band_plan.h"
#include "radio/radio_manager.h"

#include <cstdint>

namespace {
constexpr int64_t kSplitKhzOnly = 9999;   // below 1,000 kHz: only the kHz were typed
constexpr int64_t kSplitWholeMhz = 10000; // 1 MHz in 100 Hz units
} // namespace

int RADIO_applySplitText(const std::string& typed)
{
    const size_t start = typed.find_first_not_of(" \t");
    const std::string text = start == std::string::npos ? std::string() : typed.substr(start);
    int64_t t = BANDPLAN_khzTextToUnits(text.c_str());
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        // An offset counts from the receive frequency: 140250 with +50 units gives 140300.
        uint32_t base = RADIO_getRxFrequency(-1);
        if (base == 0)
            base = RADIO_getTxFrequency(-1);
        if (base == 0)
            return 0;
        t += base;
        if (t <= 0)
            return 0;
    } else if (t >= 1 && t <= kSplitKhzOnly) {
        // Only the whole MHz are kept: 2050 units typed while transmitting on 140250 give 140000 +
        // 2050 = 142050.
        t += int64_t(RADIO_getTxFrequency(-1)) / kSplitWholeMhz * kSplitWholeMhz;
    }
    if (t < 0 || t > int64_t(UINT32_MAX))
        return 0;
    // Zero skips the band test because it turns split off.
    if (t != 0 && TOOLS_getBandFromFrequency(uint32_t(t)) != LOG_getCurrentBandId())
        return 0;
    RADIO_setSplit(uint32_t(t), -1);
    platform::postMessage(platform::WM_APP, QX_WND_RADIO1);
    platform::postMessage(platform::WM_APP, QX_WND_RADIO2);
    return 1;
}
