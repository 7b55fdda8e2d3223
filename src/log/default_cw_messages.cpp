#include "log/default_cw_messages.h"

#include "keying/cw_message_store.h"
#include "log/file/log_file.h"
#include "rules/rules_access.h"

#include <cstring>
#include <string>

namespace {
constexpr int kModeCategoryRtty = 3;

enum Slot { F1 = 0, F2 = 1, F3 = 2, F4 = 3, F5 = 4, F6 = 5, F7 = 6, INSERT = 7, PLUS = 8 };

bool isRtty() { return LOG_getHeader()->nModeCategoryId == kModeCategoryRtty; }

void run(int slot, const std::string& text) { MORSEMSG_setText(slot, MORSEMSG_SET_RUN, text); }

bool in(int id, int low, int high) { return id >= low && id <= high; }

void setLocatorMessages(int contest, bool dx)
{
    const std::string sent = "$SETEXCHSENT ++$RST-- ";
    if (contest == 11) {
        run(F2, sent + (dx ? "$SERIAL $GRIDSQUARE" : "$DPT $GRIDSQUARE"));
        run(F3, dx ? "$SERIAL $GRIDSQUARE" : "$DPT $GRIDSQUARE");
        run(F6, "LOC?");
    } else if (contest == 20 || contest == 21 || in(contest, 30, 33)) {
        run(F2, sent + (RULES_usesSerialNumbers() ? "$SERIAL $GRIDSQUARE" : "$ZONE $GRIDSQUARE"));
        run(F3, "$GRIDSQUARE");
    } else if (contest == 250 || contest == 303 || contest == 2400) {
        LOG_setExchangeMessages("$GRIDFIELD");
        run(F6, "LOC?");
    } else if (contest == 410) {
        run(F1, "$RSTEXCHSENT CQ $MYCALL $MYCALL");
        run(F2, sent + "$GRIDSQUARE");
        run(F3, "$GRIDSQUARE");
        run(F6, "LOC?");
        run(INSERT, "$LOGGEDCALL $F2");
    } else if (contest == 1904) {
        LOG_setExchangeMessages("$GRIDSQUARE");
    } else if (contest == 3001) {
        run(F2, sent + (dx ? "$SERIAL $GRIDSQUARE" : "$SERIAL $GRIDSQUARE $CANTON"));
        run(F3, dx ? "$GRIDSQUARE" : "$GRIDSQUARE $CANTON");
    } else {
        run(F2, sent + (RULES_isExchangeRequired() ? "$SERIAL $GRIDSQUARE" : "$GRIDSQUARE"));
        run(F3, "$GRIDSQUARE");
    }
}

void setOtherMessages(int contest, bool dx)
{
    const char* first = "$ZONE";
    const char* second = nullptr;
    switch (contest) {
    case 100: case 150: first = dx ? "$SERIAL" : "$DPT"; break;
    case 101: first = dx ? "$PWR" : "$STATE"; break;
    case 102: case 106: first = dx ? "$SERIAL" : "$STATE"; break;
    case 103:
        if (dx) {
            run(F2, "$SETEXCHSENT ++$RST--");
            run(F3, "++$RST--");
            return;
        }
        first = "$SECTION";
        break;
    case 104:
        run(F2, "$SETEXCHSENT $SERIAL $PREC $MYCALL $CHECK $STATE");
        run(F3, "$CORRECT TU $CR");
        return;
    case 200: second = isRtty() ? "$ZONE2" : nullptr; break;
    case 201: case 900: case 1100: case 1302: case 1305: case 1400: case 1700: case 1900: case 1903:
    case 2402: case 2405: case 2407: case 2408: case 2600: case 3100: case 3101: case 3102:
        first = "$SERIAL";
        break;
    case 300: case 2200: first = dx ? "$SERIAL" : "$OBLAST"; break;
    case 301: case 2300: first = dx ? "$SERIAL" : "$DISTRICT"; break;
    case 302: first = dx ? "$SERIAL" : "$CIS"; break;
    case 305: first = "$SERIAL"; second = "$ZONE"; break;
    case 400:
        run(F1, "$RSTEXCHSENT CQ $MYCALL $MYCALL");
        run(INSERT, "$LOGGEDCALL $F2");
        run(F2, isRtty() ? "$SETEXCHSENT $RST" : "$SETEXCHSENT ++$RST--");
        run(F3, "$LOGGEDCALL ?");
        return;
    case 500: case 2411: first = "$AGE"; break;
    case 2601: first = dx ? "$ZONE" : "$COUNTY"; break;
    case 600: case 1000: case 1200: case 2800: case 2801: case 2900: case 3800:
        first = dx ? "$SERIAL" : "$PROVINCE";
        break;
    case 701: case 702: first = dx ? "$CONTINENT" : "$DISTRICT"; break;
    case 800: case 1500: case 3400: first = dx ? "$SERIAL" : "$COUNTY"; break;
    case 1001: first = "$SECTION"; break;
    case 1002: first = "$PROVINCE"; break;
    case 1300:
        first = "$SERIAL";
        second = std::strcmp(LOG_getHeader()->szSentExchange, "DX") == 0 ? nullptr : "$ISLAND";
        break;
    case 1301: case 1304: case 1306: first = "$SERIAL"; second = dx ? nullptr : "$DISTRICT"; break;
    case 1303: first = "$SERIAL"; second = LOG_getHeader()->nOverlayId == 6 ? "HQ" : nullptr; break;
    case 1401: case 1402: case 1404: case 1405: first = dx ? "$SERIAL" : "$DOK"; break;
    case 1403: case 1406: first = "$SERIAL"; second = dx ? nullptr : "$DOK"; break;
    case 1600: case 1601: case 2413: case 2414: first = "$YEAR"; break;
    case 1800: first = "$GRIDFIELD"; break;
    case 1901: first = "$SERIAL"; second = "$PROVINCE"; break;
    case 2000: first = dx ? "$ZONE" : "$QPCOUNTY"; break;
    case 2100:
        run(INSERT, "$LOGGEDCALL $QSOB4 $GUESSEXCH DE $MYCALL $SETEXCHSENT $SERIAL $ZONE");
        run(F2, "$LOGGEDCALL DE $MYCALL $SETEXCHSENT $SERIAL $ZONE");
        run(F3, "$SERIAL $ZONE");
        return;
    case 2403: first = "$MEMBER"; break;
    case 2409: first = dx ? "$ZONE" : "$REGION"; break;
    case 2500: first = dx ? "$ZONE" : "$DISTRICT"; break;
    case 3000: first = dx ? "$SERIAL" : "$CANTON"; break;
    case 3200: first = dx ? "NM" : "$MEMBER"; break;
    case 3300: first = dx ? "$SERIAL" : "$SERIAL/$MEMBER"; break;
    case 3301:
        // A station outside the home area has no district to give: it sends a serial.
        first = dx ? "$SERIAL" : "$LDK";
        break;
    case 3500: {
        const std::string text = dx ? "$SETEXCHSENT $MYNAME" : "$SETEXCHSENT $MYNAME $STATE";
        run(F2, text);
        run(F3, text);
        return;
    }
    case 3501: case 3600:
        run(F1, "$RSTEXCHSENT NA $MYCALL $MYCALL");
        run(F2, "$SETEXCHSENT $SERIAL $MYNAME $STATE");
        run(F3, "$SERIAL");
        run(INSERT, "$LOGGEDCALL $QSOB4 $GUESSEXCH $MYCALL $F2");
        run(PLUS, "TU $CR");
        return;
    case 3700:
        first = dx ? (RULES_usesSerialNumbers() ? "$SERIAL" : "$ZONE2") : "$SERIAL";
        second = "$COUNTY";
        break;
    default:
        if (in(contest, 2700, 2706)) {
            first = "$SERIAL";
            second = dx ? nullptr : "$SECTION";
        }
        break;
    }
    LOG_setExchangeMessages(first, second);
}
} // namespace

void LOG_setExchangeMessages(const char* first, const char* second)
{
    const std::string tail = second ? std::string(" ") + second : std::string();
    run(F2, std::string(isRtty() ? "$SETEXCHSENT $RST " : "$SETEXCHSENT ++$RST-- ") + first + tail);
    run(F3, std::string(std::strcmp(first, "$SERIAL") == 0 ? "$RAWSERIAL" : first) + tail);
}

void LOG_setDefaultRunMessages()
{
    const bool rtty = isRtty();
    run(F1, rtty ? "$RSTEXCHSENT CQ $MYCALL $MYCALL TEST" : "$RSTEXCHSENT CQ $MYCALL $MYCALL ++TEST--");
    run(PLUS, rtty ? "$CORRECT TU $CR $MYCALL" : "$CORRECT ++TU-- $CR $MYCALL");
    run(F4, "$MYCALL");
    run(F5, "$LOGGEDCALL");
    run(F6, "NR?");
    run(F7, "?");
    run(INSERT, "$LOGGEDCALL $QSOB4 $GUESSEXCH $F2");
    const int contest = LOG_getHeader()->nContestId;
    const bool dx = RULES_isOwnStationDx() != 0;
    if (RULES_isLocatorContest())
        setLocatorMessages(contest, dx);
    else
        setOtherMessages(contest, dx);
}

void LOG_setDefaultSpMessages()
{
    MORSEMSG_setText(F1, MORSEMSG_SET_SP, "DE $MYCALL");
    for (int slot = F2; slot <= F7; ++slot)
        MORSEMSG_setText(slot, MORSEMSG_SET_SP, MORSEMSG_getText(slot, MORSEMSG_SET_RUN));
    const int contest = LOG_getHeader()->nContestId;
    const bool naSprintLike = contest == 3501 || contest == 3600;
    MORSEMSG_setText(INSERT, MORSEMSG_SET_SP, naSprintLike ? "$LOGGEDCALL $QSOB4 $GUESSEXCH $F2 $MYCALL" : "R UR $F2");
    MORSEMSG_setText(PLUS, MORSEMSG_SET_SP, naSprintLike ? "R $CR" : "TU $CR");
}
