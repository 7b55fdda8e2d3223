#include "network/time_distribution.h"

#include "foundation/band_utils.h"
#include "foundation/frame_text_command_hooks.h"
#include "foundation/string_table.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "network/lan_frame.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "platform/message_box.h"
#include "platform/post_queue.h"

namespace {

ClockSetter& clockSetter()
{
    static ClockSetter setter;
    return setter;
}

} // namespace

int NETWORK_isTimeDistributor()
{
    return !LOG_getFilePath().empty() && LOG_getHeader()->nTimeDistribution ? 1 : 0;
}

void NETWORK_sendCurrentTime() { NETWORK_sendTime(uint64_t(TOOLS_getUtcTime())); }

void NETWORK_setClockSetter(ClockSetter setter) { clockSetter() = std::move(setter); }

int PROTOCOL_receivedTime(char** t, int count)
{
    if (count != 4)
        return 0;
    if (PROTOCOL_isClassDisabled(PROTOCOL_CLASS_TIME, PROTOCOL_LIST_INBOUND) || PROTOCOL_isTimeRefused() ||
        !clockSetter())
        return 1;
    // 64-bit: a 32-bit read wraps in 2038.
    const std::time_t when = std::time_t(int64_t(PROTOCOL_toTime(t[3])));
    std::tm utc{};
    if (!gmtime_r(&when, &utc))
        return 1;
    const int refused = clockSetter()(utc, 0);
    if (refused) {
        const std::string question = APP_string(
            58867, "Time sync frames have been received from the network,\nbut the current Windows user doesn't have\n"
                   "enough privileges to modify the system clock.\n\nDo you want to restart Quoxtera and Run it as "
                   "Adminstrator (hit Yes),\nor ignore time synchronisation (hit No) ?");
        if (platform::messageBox(question, "Quoxtera", platform::MB_YESNO | platform::MB_ICONERROR) == platform::IDYES)
            platform::postMessage(QX_WM_CLOSE, 0, 0);
        else
            PROTOCOL_setTimeRefused(1);
    }
    return 1;
}
