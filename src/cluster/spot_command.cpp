/*
 * Picks the QSO to spot, turns it into a cluster line, sends the line and tidies the entry
 * afterwards. The steps are separate calls meant to run in that order, with the user's editing
 * between SPOTCMD_buildText and SPOTCMD_sendLine. They share no state of their own: the log, the
 * radio and the rules are read afresh in each step.
 */
#include "cluster/spot_command.h"

#include "cluster/cluster_up_hooks.h"
#include "cluster/packet_stream.h"
#include "cluster/spot_store.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "log/index/dupe_sheet.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "station/lan_outbox.h"
#include "platform/post_queue.h"
#include "radio/radio_manager.h"
#include "rules/rules_access.h"
#include "station/entry_state.h"

#include <cstdio>
#include <cstring>

namespace {

// The length is capped at the array size, so a field filled to its last byte is still read
// correctly.
std::string spotCmdField(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Frequencies are in 100 Hz units: 140255 becomes "14025.5".
std::string spotCmdKhz(uint32_t frequency)
{
    char text[32];
    std::snprintf(text, sizeof text, "%1.1f", frequency / 10.0);
    return text;
}

bool spotCmdOnContestBand(uint32_t frequency)
{
    const int band = TOOLS_getBandFromFrequency(frequency);
    return band >= 0 && RULES_isContestBand(band);
}

} // namespace

const tagQSO_v4* SPOTCMD_findQso()
{
    const tagQSO_v4* entry = LOG_getEntryQso(-1);
    if (entry && entry->szLoggedCall[0])
        return entry;
    // The search may land on the current line itself, whose call is empty here; the QSO before it
    // is taken then. In a log without such a QSO the index leaves the valid range and the result
    // is null.
    int index = LOG_findPreviousStationQso();
    if (index == LOG_getCurrentQsoIndex())
        --index;
    if (index < 0 || index >= LOG_getQsoCount())
        return nullptr;
    return LOG_getQso(index);
}

std::string SPOTCMD_buildText(const tagQSO_v4* qso)
{
    if (!qso)
        return std::string();
    const std::string call = spotCmdField(qso->szLoggedCall, sizeof qso->szLoggedCall);
    std::string text = "DX " + call + " ";
    const int radio = qso->byRadio == 1 ? 1 : 0;
    if (RADIO_hasCat(radio)) {
        const bool split = RADIO_isSplit(radio) != 0;
        // The frequency stored in the QSO wins; the radio is asked only when it is 0, and in split
        // the transmit side is the one to spot.
        uint32_t frequency = qso->dwFrequency;
        if (frequency == 0)
            frequency = split ? RADIO_getTxFrequency(radio) : RADIO_getRxFrequency(radio);
        text += spotCmdKhz(frequency) + " ";
        if (split) {
            // The listening frequency, when the radio really listens on another VFO.
            const uint32_t listening = RADIO_getRxFrequency(radio);
            const int otherVfo = RADIO_getVfo(radio) == 0 ? 1 : 0;
            if (listening != 0 && spotCmdOnContestBand(listening) && !RADIO_isVfoUnavailable(radio, otherVfo))
                text += "QSX " + spotCmdKhz(listening) + " ";
        }
    }
    if (RULES_isVhfContest()) {
        const std::string own = spotCmdField(qso->szMyGrid, sizeof qso->szMyGrid);
        const std::string locator = spotCmdField(qso->szRcvd2, sizeof qso->szRcvd2);
        if (!own.empty() && !locator.empty())
            text += own + "<PROP>" + locator + " ";
    }
    return text;
}

int SPOTCMD_sendLine(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return 0;
    const size_t last = text.find_last_not_of(" \t\r\n");
    const std::string line = text.substr(first, last - first + 1) + "\r";
    if (!PACKET_sendLine(line.c_str()))
        return 0;
    // The LAN hears of the line only after the cluster stream accepted it, so a refused spot is
    // not shared.
    NETWORK_sendPacket(line.c_str());
    return 1;
}

int SPOTCMD_clearEntryAfterSpot()
{
    tagQSO_v4* entry = LOG_getEntryQso(-1);
    // An index equal to the count means the entry line is a new QSO; while an older QSO is being
    // edited its fields must not be wiped.
    if (!entry || LOG_getCurrentQsoIndex() != LOG_getQsoCount())
        return 0;
    const int clearing = BANDMAP_getLogFieldsClearing();
    if (!(clearing == 0 || (clearing == 2 && DUPE_findQso(entry) >= 0)))
        return 0;
    const tagCLUSTER_UP_HOOKS& hooks = CLUSTER_upHooks();
    hooks.clearEntryTexts(entry);
    hooks.updateCheckWindows(entry, 1);
    for (int index : {QX_WND_CHECKCOUNTRY, QX_WND_CHECKCALL, QX_WND_GRIDSQUAREMAP, QX_WND_EXTRAINFO})
        platform::postMessage(platform::WM_APP, uintptr_t(index), 0);
    return 1;
}
