#include "network/time_distribution.h"

#include "foundation/band_utils.h"
#include "foundation/frame_status_text_access.h"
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

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

ClockSetter& clockSetter()
{
    static ClockSetter setter;
    return setter;
}

// The station whose HELLO: said it distributes the time; empty while none did.
std::string s_distributor;
// The question whether to ignore the time is on the screen: what arrives meanwhile waits
// for no answer of its own.
bool s_asking = false;

// The day this program was compiled ("Mmm dd yyyy"), in seconds since 1970: no clock this
// program runs on can be earlier.
int64_t buildDay()
{
    static const int64_t day = [] {
        constexpr char date[] = __DATE__;
        constexpr char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
        std::tm utc{};
        for (int m = 0; m < 12; ++m)
            if (std::strncmp(date, months + 3 * m, 3) == 0)
                utc.tm_mon = m;
        utc.tm_mday = (date[4] == ' ' ? 0 : date[4] - '0') * 10 + (date[5] - '0');
        utc.tm_year = std::atoi(date + 7) - 1900;
        return TOOLS_makeTime(utc);
    }();
    return day;
}
// The last second the system clock can hold (nanoseconds in 63 bits: April 2262).
constexpr int64_t kLastClockSecond = INT64_MAX / 1000000000;

void say(const std::string& text) { FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, text); }

std::string stationName(const char* token)
{
    return std::string(token, strnlen(token, PROTOCOL_STATION_NAME_WIDTH));
}

} // namespace

int NETWORK_isTimeDistributor()
{
    return !LOG_getFilePath().empty() && LOG_getHeader()->nTimeDistribution ? 1 : 0;
}

void NETWORK_sendCurrentTime() { NETWORK_sendTime(uint64_t(TOOLS_getUtcTime())); }

void NETWORK_setClockSetter(ClockSetter setter) { clockSetter() = std::move(setter); }

void NETWORK_noteTimeRole(const char* station, bool distributes)
{
    if (distributes)
        s_distributor = stationName(station);
    else if (s_distributor == stationName(station))
        s_distributor.clear();
}

void NETWORK_forgetTimeDistributor() { s_distributor.clear(); }

const std::string& NETWORK_getTimeDistributor() { return s_distributor; }

int PROTOCOL_receivedTime(char** t, int count)
{
    if (count != 4)
        return 0;
    if (PROTOCOL_isClassDisabled(PROTOCOL_CLASS_TIME, PROTOCOL_LIST_INBOUND) || PROTOCOL_isTimeRefused() || s_asking ||
        !clockSetter())
        return 1;
    const std::string sender = stationName(t[1]);
    // Only the station that announced itself as the distributor sets this clock; this
    // station, distributing the time itself, takes nobody's.
    if (sender != s_distributor || NETWORK_isTimeDistributor()) {
        say("Network time from " + sender + " ignored: not the time distributor");
        return 1;
    }
    // Read whole: a 32-bit read wraps in 2038, and a number past 63 bits is no time.
    const uint64_t value = PROTOCOL_toTime(t[3]);
    if (value < uint64_t(buildDay()) || value > uint64_t(kLastClockSecond)) {
        say("Network time from " + sender + " ignored: not a possible time");
        return 0;
    }
    const std::time_t when = std::time_t(value);
    std::tm utc{};
    if (!gmtime_r(&when, &utc))
        return 0;
    const int64_t before = TOOLS_getUtcTime();
    if (clockSetter()(utc, 0) == 0) {
        const int64_t step = int64_t(value) - before;
        if (step != 0) {
            char text[96];
            std::snprintf(text, sizeof text, "Clock set from %s: %+lld s", sender.c_str(), (long long)step);
            say(text);
        }
        return 1;
    }
    const std::string question = APP_string(
        58867, "Time sync frames have been received from the network,\nbut this program may not set the system "
               "clock: that needs\nthe right to set it (the CAP_SYS_TIME capability, or root).\nA time service "
               "(NTP, chrony) keeps the clock right without it.\n\nDo you want to quit Quoxtera and start it again\n"
               "with that right (hit Yes), or ignore time synchronisation (hit No) ?");
    s_asking = true;
    const int answer = platform::messageBox(question, "Quoxtera", platform::MB_YESNO | platform::MB_ICONERROR);
    s_asking = false;
    if (answer == platform::IDYES) {
        say("Quitting: start Quoxtera again with the right to set the clock");
        platform::postMessage(QX_WM_CLOSE, 0, 0);
    } else {
        PROTOCOL_setTimeRefused(1);
        say("Time from the network ignored: this computer may not set its clock");
    }
    return 1;
}
