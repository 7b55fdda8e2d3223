/*
 * Fills the run and S&P message slots with default texts, chosen by the contest's message code, by
 * whether the own station counts as DX and, for part of them, by RTTY mode. The run defaults start
 * with texts common to all contests, and a locator or a general branch then overwrites the slots
 * that the contest words differently. The S&P defaults copy several run slots, so the run set has
 * to be filled first. Header and rules are read at each call, so the contest, its mode and the
 * sent exchange must be in place beforehand.
 */
#include "log/default_cw_messages.h"

#include "keying/cw_message_store.h"
#include "log/file/log_file.h"
#include "rules/contest_kinds.h"
#include "rules/rules_access.h"

#include <cstring>
#include <string>

namespace {
constexpr int kModeCategoryRtty = 3;

// F2 to F7 must stay consecutive and in this order, because the S&P defaults walk through them in
// a loop.
enum Slot { F1 = 0, F2 = 1, F3 = 2, F4 = 3, F5 = 4, F6 = 5, F7 = 6, INSERT = 7, PLUS = 8 };

bool isRtty() { return LOG_getHeader()->nModeCategoryId == kModeCategoryRtty; }

void run(int slot, const std::string& text) { MORSEMSG_setText(slot, MORSEMSG_SET_RUN, text); }

// The contest's code of default messages (its row in contest_list.h).
qxf::messages messagesOfContest() { return RULES_getLogFacts(LOG_getHeader()->nContestId).messages; }

// Writes only the slots in which a locator contest departs from the common texts; the others keep
// what LOG_setDefaultRunMessages put there just before. Codes without a branch of their own end in
// the last else, where the serial is sent only if the rules require an exchange.
void setLocatorMessages(qxf::messages contest, bool dx)
{
    const std::string sent = "$SETEXCHSENT ++$RST-- ";
    if (contest == qxf::messages::REF_DDFM) {
        run(F2, sent + (dx ? "$SERIAL $GRIDSQUARE" : "$DPT $GRIDSQUARE"));
        run(F3, dx ? "$SERIAL $GRIDSQUARE" : "$DPT $GRIDSQUARE");
        run(F6, "LOC?");
    } else if (contest == qxf::messages::THF_EU) {
        run(F2, sent + (RULES_usesSerialNumbers() ? "$SERIAL $GRIDSQUARE" : "$ZONE $GRIDSQUARE"));
        run(F3, "$GRIDSQUARE");
    } else if (contest == qxf::messages::GRIDFIELD) {
        // Goes through the shared routine, so F2 follows the mode here, while the branches that
        // use the prefix above write the same F2 in every mode.
        LOG_setExchangeMessages("$GRIDFIELD");
        run(F6, "LOC?");
    } else if (contest == qxf::messages::DXPEDITION_VHF) {
        run(F1, "$RSTEXCHSENT CQ $MYCALL $MYCALL");
        run(F2, sent + "$GRIDSQUARE");
        run(F3, "$GRIDSQUARE");
        run(F6, "LOC?");
        run(INSERT, "$LOGGEDCALL $F2");
    } else if (contest == qxf::messages::NAC_10) {
        LOG_setExchangeMessages("$GRIDSQUARE");
    } else if (contest == qxf::messages::HELVETIA_VHF) {
        run(F2, sent + (dx ? "$SERIAL $GRIDSQUARE" : "$SERIAL $GRIDSQUARE $CANTON"));
        run(F3, dx ? "$GRIDSQUARE" : "$GRIDSQUARE $CANTON");
    } else {
        run(F2, sent + (RULES_isExchangeRequired() ? "$SERIAL $GRIDSQUARE" : "$GRIDSQUARE"));
        run(F3, "$GRIDSQUARE");
    }
}

// Most cases only pick the one or two parts of the exchange and leave the switch with break, so
// that the shared call at the end builds F2 and F3. A case that writes its slots itself must
// return, or that call would overwrite them. For example, SERIAL_ZONE outside RTTY gives F2
// "$SETEXCHSENT ++$RST-- $SERIAL $ZONE" and F3 "$RAWSERIAL $ZONE".
void setOtherMessages(qxf::messages contest, bool dx)
{
    // The zone is the exchange for a code that has no case below, and for one that sets only the
    // second part.
    const char* first = "$ZONE";
    const char* second = nullptr;
    switch (contest) {
    case qxf::messages::DPT_OR_SERIAL: first = dx ? "$SERIAL" : "$DPT"; break;
    case qxf::messages::STATE_OR_POWER: first = dx ? "$PWR" : "$STATE"; break;
    case qxf::messages::STATE_OR_SERIAL: first = dx ? "$SERIAL" : "$STATE"; break;
    case qxf::messages::ARRL_160:
        // A DX station gives the report alone, with no further part, which the shared call cannot
        // express since it always appends a first part.
        if (dx) {
            run(F2, "$SETEXCHSENT ++$RST--");
            run(F3, "++$RST--");
            return;
        }
        first = "$SECTION";
        break;
    case qxf::messages::SWEEPSTAKES:
        run(F2, "$SETEXCHSENT $SERIAL $PREC $MYCALL $CHECK $STATE");
        run(F3, "$CORRECT TU $CR");
        return;
    // In RTTY this makes "$ZONE $ZONE2"; in other modes the zone goes alone.
    case qxf::messages::ZONE2_IN_RTTY: second = isRtty() ? "$ZONE2" : nullptr; break;
    case qxf::messages::SERIAL:
        first = "$SERIAL";
        break;
    case qxf::messages::OBLAST_OR_SERIAL: first = dx ? "$SERIAL" : "$OBLAST"; break;
    case qxf::messages::DISTRICT_OR_SERIAL: first = dx ? "$SERIAL" : "$DISTRICT"; break;
    case qxf::messages::CIS_OR_SERIAL: first = dx ? "$SERIAL" : "$CIS"; break;
    case qxf::messages::SERIAL_ZONE: first = "$SERIAL"; second = "$ZONE"; break;
    case qxf::messages::DXPEDITION_HF:
        run(F1, "$RSTEXCHSENT CQ $MYCALL $MYCALL");
        run(INSERT, "$LOGGEDCALL $F2");
        run(F2, isRtty() ? "$SETEXCHSENT $RST" : "$SETEXCHSENT ++$RST--");
        run(F3, "$LOGGEDCALL ?");
        return;
    case qxf::messages::AGE: first = "$AGE"; break;
    case qxf::messages::COUNTY_OR_ZONE: first = dx ? "$ZONE" : "$COUNTY"; break;
    case qxf::messages::PROVINCE_OR_SERIAL:
        first = dx ? "$SERIAL" : "$PROVINCE";
        break;
    case qxf::messages::DISTRICT_OR_CONTINENT: first = dx ? "$CONTINENT" : "$DISTRICT"; break;
    case qxf::messages::COUNTY_OR_SERIAL: first = dx ? "$SERIAL" : "$COUNTY"; break;
    case qxf::messages::SECTION: first = "$SECTION"; break;
    case qxf::messages::PROVINCE: first = "$PROVINCE"; break;
    case qxf::messages::IOTA:
        first = "$SERIAL";
        // The island is left out only if the sent exchange is exactly "DX"; the comparison is
        // case-sensitive, and an empty exchange keeps the island.
        second = std::strcmp(LOG_getHeader()->szSentExchange, "DX") == 0 ? nullptr : "$ISLAND";
        break;
    case qxf::messages::SERIAL_DISTRICT_UNLESS_DX: first = "$SERIAL"; second = dx ? nullptr : "$DISTRICT"; break;
    // "HQ" is plain text and not a $ macro, as is "NM" further down.
    case qxf::messages::SERIAL_HQ: first = "$SERIAL"; second = LOG_getHeader()->nOverlayId == 6 ? "HQ" : nullptr; break;
    case qxf::messages::DOK_OR_SERIAL: first = dx ? "$SERIAL" : "$DOK"; break;
    case qxf::messages::SERIAL_DOK_UNLESS_DX: first = "$SERIAL"; second = dx ? nullptr : "$DOK"; break;
    case qxf::messages::YEAR: first = "$YEAR"; break;
    case qxf::messages::GRIDFIELD_SENT: first = "$GRIDFIELD"; break;
    case qxf::messages::SERIAL_PROVINCE: first = "$SERIAL"; second = "$PROVINCE"; break;
    case qxf::messages::QP_TX: first = dx ? "$ZONE" : "$QPCOUNTY"; break;
    case qxf::messages::EU_SPRINT:
        // F2 already starts with the logged call here, so this text spells out the exchange; the
        // common INSERT text puts $F2 after the call and would name the call twice.
        run(INSERT, "$LOGGEDCALL $QSOB4 $GUESSEXCH DE $MYCALL $SETEXCHSENT $SERIAL $ZONE");
        run(F2, "$LOGGEDCALL DE $MYCALL $SETEXCHSENT $SERIAL $ZONE");
        run(F3, "$SERIAL $ZONE");
        return;
    case qxf::messages::MEMBER: first = "$MEMBER"; break;
    case qxf::messages::REGION_OR_ZONE: first = dx ? "$ZONE" : "$REGION"; break;
    case qxf::messages::DISTRICT_OR_ZONE: first = dx ? "$ZONE" : "$DISTRICT"; break;
    case qxf::messages::CANTON_OR_SERIAL: first = dx ? "$SERIAL" : "$CANTON"; break;
    case qxf::messages::MEMBER_OR_NM: first = dx ? "NM" : "$MEMBER"; break;
    case qxf::messages::SERIAL_MEMBER: first = dx ? "$SERIAL" : "$SERIAL/$MEMBER"; break;
    case qxf::messages::LDK_OR_SERIAL:
        // A station outside the home area has no district to give: it sends a serial.
        first = dx ? "$SERIAL" : "$LDK";
        break;
    // F3 repeats F2 in full, $SETEXCHSENT included, whereas the shared call leaves that macro out
    // of F3.
    case qxf::messages::NAQP: {
        const std::string text = dx ? "$SETEXCHSENT $MYNAME" : "$SETEXCHSENT $MYNAME $STATE";
        run(F2, text);
        run(F3, text);
        return;
    }
    case qxf::messages::SPRINT:
        run(F1, "$RSTEXCHSENT NA $MYCALL $MYCALL");
        run(F2, "$SETEXCHSENT $SERIAL $MYNAME $STATE");
        run(F3, "$SERIAL");
        run(INSERT, "$LOGGEDCALL $QSOB4 $GUESSEXCH $MYCALL $F2");
        run(PLUS, "TU $CR");
        return;
    case qxf::messages::CQIR:
        // Only the first part depends on the station and the serial rule; the county follows in
        // all three outcomes.
        first = dx ? (RULES_usesSerialNumbers() ? "$SERIAL" : "$ZONE2") : "$SERIAL";
        second = "$COUNTY";
        break;
    case qxf::messages::SERIAL_SECTION_UNLESS_DX:
        first = "$SERIAL";
        second = dx ? nullptr : "$SECTION";
        break;
    default:
        break;
    }
    LOG_setExchangeMessages(first, second);
}
} // namespace

// Builds F2 as the report plus the exchange and F3 as the exchange alone. first must not be null;
// a null second adds nothing, not even a space.
void LOG_setExchangeMessages(const char* first, const char* second)
{
    const std::string tail = second ? std::string(" ") + second : std::string();
    run(F2, std::string(isRtty() ? "$SETEXCHSENT $RST " : "$SETEXCHSENT ++$RST-- ") + first + tail);
    // The whole of first is compared, so "$SERIAL" becomes "$RAWSERIAL" while "$SERIAL/$MEMBER"
    // stays as it is.
    run(F3, std::string(std::strcmp(first, "$SERIAL") == 0 ? "$RAWSERIAL" : first) + tail);
}

// The common texts must be written before the contest branch, which replaces some of them: F6 is
// "NR?" until a locator contest such as GRIDFIELD makes it "LOC?".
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
    const qxf::messages contest = messagesOfContest();
    const bool dx = RULES_isOwnStationDx() != 0;
    if (RULES_isLocatorContest())
        setLocatorMessages(contest, dx);
    else
        setOtherMessages(contest, dx);
}

// F2 to F7 take the run texts as they stand at this call, so a contest's own F2 and F3 carry over,
// and a run text changed later does not reach this set by itself. F1, INSERT and PLUS get S&P
// wording of their own.
void LOG_setDefaultSpMessages()
{
    MORSEMSG_setText(F1, MORSEMSG_SET_SP, "DE $MYCALL");
    for (int slot = F2; slot <= F7; ++slot)
        MORSEMSG_setText(slot, MORSEMSG_SET_SP, MORSEMSG_getText(slot, MORSEMSG_SET_RUN));
    // Only SPRINT matches; EU_SPRINT gets the general INSERT and PLUS texts.
    const bool naSprintLike = messagesOfContest() == qxf::messages::SPRINT;
    MORSEMSG_setText(INSERT, MORSEMSG_SET_SP, naSprintLike ? "$LOGGEDCALL $QSOB4 $GUESSEXCH $F2 $MYCALL" : "R UR $F2");
    MORSEMSG_setText(PLUS, MORSEMSG_SET_SP, naSprintLike ? "R $CR" : "TU $CR");
}
