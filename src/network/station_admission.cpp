/*
 * Judges each HELLO heard on the LAN and acts on the refusals other stations send back.
 * PROTOCOL_receivedHello compares the newcomer's fields with the open log and this station's
 * settings, then either sends a violation with one reason or goes on to status, synchronisation
 * and time role. On the refused side, PROTOCOL_receivedViolation and PROTOCOL_receivedFatalError
 * turn the reason word into a message and close the ports. Reasons are matched as text, so their
 * spelling must agree between the sending and the receiving function. Only the date refusal can be
 * overruled, through the installed dialog.
 */
#include "network/station_admission.h"

#include "cluster/packet_stream.h"
#include "platform/hook_default.h"
#include "foundation/string_table.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "network/lan_frame.h"
#include "network/log_sync.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "network/time_distribution.h"
#include "platform/message_box.h"
#include "rules/contest_kinds.h"
#include "rules/rules_tables.h"
#include "station/status_list_state.h"

#include <cstdlib>
#include <cstring>

namespace {

// Without a dialog the network and synchronisation stay off.
constexpr auto kBothOff = [](const std::string&) { return tagSYNCDATE_CHOICE {}; };

// The static is built on the first call, so installing a dialog does not depend on the order in
// which files initialise their globals. The reference lets the setter replace the dialog in place.
SyncDateDialog& syncDateDialog()
{
    static SyncDateDialog dialog = kBothOff;
    return dialog;
}

// Only the first "%s" is replaced; a pattern without one comes back unchanged and a null value
// counts as empty text. The value is joined in as plain text, so a percent sign in a station name
// is not read as a format.
std::string withName(const std::string& pattern, const char* value)
{
    std::string out;
    const size_t at = pattern.find("%s");
    if (at == std::string::npos)
        return pattern;
    out = pattern.substr(0, at) + (value ? value : "") + pattern.substr(at + 2);
    return out;
}

// A reporting station's name: at most a station name and its asterisk are read.
std::string reporterOf(const char* token)
{
    std::string name(token, strnlen(token, PROTOCOL_STATION_NAME_WIDTH + 1));
    // The last character read is dropped whatever it is, so the token must still carry its
    // asterisk: "ABC*" gives "ABC". The test for empty is needed because pop_back on an empty
    // string is undefined.
    if (!name.empty())
        name.pop_back();
    return name;
}

void refuseThisStation(const std::string& reporter, const std::string& error)
{
    const std::string message =
        withName(APP_string(57707, "%s detected a network error.\nFor safety, the network is now disabled.\n\nError:\n"),
               reporter.c_str()) +
        error;
    // The ports close before the box appears, since its text already says that the network is
    // disabled.
    NETWORK_closePorts(1);
    platform::messageBox(message, "", platform::MB_OK | platform::MB_ICONERROR);
}

const char* orEmpty(const char* text) { return text ? text : ""; }

} // namespace

void NETWORK_setSyncDateDialog(SyncDateDialog dialog) { HOOK_install(syncDateDialog(), std::move(dialog), kBothOff); }

int PROTOCOL_receivedHello(char** t, int count)
{
    if (count != 9)
        return 0;
    if (PROTOCOL_isClassDisabled(PROTOCOL_CLASS_SYSTEM, PROTOCOL_LIST_INBOUND))
        return 1;
    const int instance = PROTOCOL_toInt(t[3]);
    const int version = PROTOCOL_toInt(t[4]);
    const bool master = std::strcmp(t[5], "MASTER") == 0;
    const int contest = PROTOCOL_toInt(t[6]);
    const int modeCategory = PROTOCOL_toInt(t[7]);
    // The date check below cuts the log's start time to the same 32 bits and widens both sides to
    // signed 64 bits before subtracting, so either one may be the earlier: 1000000 against 3000000
    // gives 2000000, which is over the limit of 1728000 seconds (20 days).
    const uint32_t firstQso = PROTOCOL_toUInt(t[8]);
    // This station's own HELLO back from the network.
    if (instance == PROTOCOL_getInstanceId())
        return 0;
    // Null means admitted. The first check that fails sets the reason, so a newcomer with several
    // conflicts is told of one. A zero version, contest, mode category or first QSO skips its own
    // check.
    const char* reason = nullptr;
    if (version != 0 && version != PROTOCOL_VERSION)
        reason = "PROTOCOL VERSION";
    else if (master && LOG_getHeader()->nTimeDistribution)
        reason = "MASTER";
    else if (PROTOCOL_getOwnStationName() == t[1])
        reason = "STATION NAME";
    else if (contest != 0 && contest != LOG_getContestId())
        reason = "CONTESTID";
    else if (modeCategory != 0 && modeCategory != LOG_getModeCategoryId())
        reason = "MODECATEGORYID";
    else if (firstQso != 0 && LOG_getQsoCount() > 0 &&
             std::llabs((long long)firstQso - (long long)(uint64_t(LOG_getStartTime()) & 0xFFFFFFFFu)) >
                 NETWORK_SYNCDATE_LIMIT)
        reason = "SYNCDATE";
    // A refused newcomer gets no further: its time role is not noted and it gets no status or
    // greeting.
    if (reason) {
        NETWORK_sendViolation(instance, reason);
        return 1;
    }
    if (contest != 0) {
        if (const tagNETSTATION_STATUS* own = STATUS_getOwnRecord())
            NETWORK_sendStatus(*own);
        if (SYNC_isEnabled() && !PROTOCOL_isClassDisabled(PROTOCOL_CLASS_SYNC, PROTOCOL_LIST_OUTBOUND))
            SYNC_restartCycle();
    }
    NETWORK_noteTimeRole(t[1], master);
    // A station that starts after the distributor never heard its HELLO:, so the
    // distributor greets it with one, that it may know whose time to take. Only a station
    // of this contest and mode category: it then finds in this HELLO: what this station
    // found in its own, and has no reason to refuse it.
    if (NETWORK_isTimeDistributor() && contest != 0 && contest == LOG_getContestId() &&
        modeCategory == LOG_getModeCategoryId())
        NETWORK_sendHello();
    return 1;
}

int PROTOCOL_receivedViolation(char** t, int count)
{
    if (count != 5)
        return 0;
    // The violation names its target by instance id, not by station name, because two stations may
    // be in conflict over the very same name.
    if (PROTOCOL_toInt(t[3]) != PROTOCOL_getInstanceId() || PROTOCOL_isClassDisabled(PROTOCOL_CLASS_SYSTEM, PROTOCOL_LIST_INBOUND))
        return 1;
    const std::string reporter = reporterOf(t[1]);
    const std::string reason = t[4];
    // The date refusal is handled apart from the others because the operator may choose to go on.
    // Once that choice is noted, further date refusals are ignored instead of asking again.
    if (reason == "SYNCDATE") {
        if (NETWORK_isSyncDateAccepted())
            return 0;
        // Ports and synchronisation go off before the question is asked, so nothing is exchanged
        // while the dialog waits. If the network box stays ticked, both simply remain off.
        NETWORK_closePorts(1);
        SYNC_setEnabled(0);
        const std::string text = withName(
            APP_string(58552, "This log is 20 days older or newer than the log hosted by %s on the network."),
            reporter.c_str());
        const tagSYNCDATE_CHOICE choice = syncDateDialog()(text);
        if (!choice.disableNetwork) {
            if (!choice.disableSync)
                SYNC_setEnabled(1);
            // The acceptance is noted before the ports open again, so that a date refusal arriving
            // right afterwards does not bring the dialog back.
            NETWORK_setSyncDateAccepted(1);
            NETWORK_openPorts(LOG_getFilePath().c_str(), 1);
            PACKET_loadText();
        }
        return 0;
    }
    std::string error;
    if (reason == "PROTOCOL VERSION")
        error = APP_string(57706, "Bad protocol network version.");
    else if (reason == "MASTER")
        error = withName(APP_string(57703, "The machine %s is already configured to synchronize\n the clocks on the network. "
                                         "Please remove the tick from\n\"Enable time distribution across the network\" "
                                         "in the contest configuration window."),
                       reporter.c_str());
    else if (reason == "STATION NAME")
        error = withName(APP_string(57704, "A station having the name %s is already on the network."),
                       PROTOCOL_getOwnStationName().c_str());
    else if (reason == "CONTESTID")
        error = withName(APP_string(57705, "The other computers in the network are not configured\nto manage the "
                                         "contest \"%s\"."),
                       orEmpty(RULES_getDxpeditionText(RULES_findDxpeditionKind(LOG_getContestId()), -1)));
    else if (reason == "MODECATEGORYID")
        error = withName(APP_string(58322, "The other computers in the network are not configured\nto manage this "
                                         "contest in mode %s..."),
                       orEmpty(RULES_getModeCategoryText(RULES_findModeCategory(LOG_getModeCategoryId()), -1)));
    else
        error = "Unknown error in PROTOCOL_receivedViolation";
    refuseThisStation(reporter, error);
    return 0;
}

int PROTOCOL_receivedFatalError(char** t, int count)
{
    if (count != 4)
        return 0;
    // An empty target name is ruled out first; otherwise a station that has no name yet would take
    // an unaddressed error as its own.
    if (!*t[2] || PROTOCOL_getOwnStationName() != t[2] || PROTOCOL_isClassDisabled(PROTOCOL_CLASS_SYSTEM, PROTOCOL_LIST_INBOUND))
        return 1;
    const std::string error =
        std::strcmp(t[3], "UNIQUEID") == 0
            ? APP_string(57750, "Bad QSO index (the unique QSO identifier was already used).\n It is possible that there "
                                "is already a station having the same name on the network or\nthat you have "
                                "re-initialized your LOG during the contest.")
            : std::string("Received unknown errorID in PROTOCOL_receivedFatalError");
    // Unlike in reporterOf, no character is dropped here: the name is taken as it stands, up to
    // the station name width.
    refuseThisStation(std::string(t[1], strnlen(t[1], PROTOCOL_STATION_NAME_WIDTH)), error);
    return 0;
}
