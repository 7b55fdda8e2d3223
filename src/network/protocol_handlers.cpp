// Handlers of the LAN messages this module acts on. Every field from the frame is
// checked before use: counts, fixed-width copies, and the ranges of indexes that the
// receiving modules use to address their tables.
#include "cluster/packet_stream.h"
#include "cluster/skimmer_clients.h"
#include "cluster/spot_store.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/frame_status_text_access.h"
#include "log/file/log_accessors.h"
#include "log/housekeeping/qso_notes.h"
#include "log/operators.h"
#include "log/store/qso_record.h"
#include "maps/sked_list.h"
#include "maps/pileup.h"
#include "maps/rotator_table.h"
#include "network/lan_frame.h"
#include "network/gab_store.h"
#include "network/xfer_transfer.h"
#include "network/status_list.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "platform/post_queue.h"
#include "control/transmit/interlock.h"
#include "qtc/qtc_store.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Compared with LOG_getModeCategoryId() by the QTC handler, so it has to stay equal to the id that
// function gives for this category.
constexpr int kModeCategoryRtty = 3;

// Handlers answer 1 when this is true: a class switched off here is ignored by this station but
// still relayed to the others.
bool inboundOff(unsigned messageClass)
{
    return PROTOCOL_isClassDisabled(messageClass, PROTOCOL_LIST_INBOUND) != 0;
}

// Band and mode indexes as the receiving tables use them; -1 stands for none.
bool isBand(int band) { return band >= -1 && band < QX_BAND_COUNT; }
// QX_MODE_COUNT itself is refused, as it would index one past a table of that size. Because -1
// passes, whatever receives the value must treat it as none before using it as an index.
bool isMode(int mode) { return mode >= -1 && mode < QX_MODE_COUNT; }

// A radio's frequency (100 Hz units; 0 none) no higher than the top of the highest band.
bool isRadioFrequency(uint32_t frequency)
{
    // Worked out on the first call and kept for the life of the program, so a later change of the
    // band edges would not be seen here.
    static const uint32_t highest = [] {
        uint32_t top = 0;
        for (int band = 0; band < BAND_COUNT; ++band)
            top = std::max(top, TOOLS_getBandUpperEdge(band));
        return top;
    }();
    return frequency <= highest;
}

// Whether the refusal of a sked was said on the status line since the network started.
bool s_skedRefusalSaid = false;

// A sked the sked dialog would not make (no time, no frequency of the contest, no call)
// is refused where it arrives, as a corrupted QSO is: said once, counted, not relayed.
int refuseSked(const char* sender)
{
    // Only the text on the status line is limited to once; the 0 is returned for each refused
    // sked, so the caller drops every one. strnlen cuts the name shown to
    // PROTOCOL_STATION_NAME_WIDTH bytes.
    if (!s_skedRefusalSaid) {
        s_skedRefusalSaid = true;
        FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, "Network refused an impossible sked from " +
                                                        std::string(sender, strnlen(sender, PROTOCOL_STATION_NAME_WIDTH)));
    }
    return 0;
}

// An exact match, case included: "ADD" is found, "add" or "ADDX" is not.
bool is(const char* token, const char* word) { return std::strcmp(token, word) == 0; }

} // namespace

// Uses t[1] as the sender, t[2] as the addressee and t[3] as the text. The rate check comes last,
// so a line for another station, or one of a class switched off, never reaches GAB_admitLanLine
// and is simply relayed.
int PROTOCOL_receivedGab(char** t, int count)
{
    if (count != 4)
        return 0;
    if (inboundOff(PROTOCOL_CLASS_GAB))
        return 1;
    if (!PROTOCOL_isForThisStation(t[2]))
        return 1;
    // Refused lines are counted with the other refused frames and not relayed.
    if (std::string refusal; !GAB_admitLanLine(t[1], refusal)) {
        // A refusal may come without a text. The line is dropped all the same, and the status line
        // keeps what it showed.
        if (!refusal.empty())
            FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, refusal);
        PROTOCOL_refuseWellFormed("gab over its rate");
        return 0;
    }
    GAB_addMessage(t[1], t[3], t[2], 0);
    return 1;
}

// Band and mode are checked before anything is copied or saved, so a note refused for them leaves
// nothing behind.
int PROTOCOL_receivedNote(char** t, int count)
{
    if (count != 11)
        return 0;
    if (inboundOff(PROTOCOL_CLASS_NOTE))
        return 1;
    const int band = PROTOCOL_toInt(t[7]), mode = PROTOCOL_toInt(t[8]);
    if (!isBand(band) || !isMode(mode))
        return 0;
    // Each buffer is one byte longer than the limit given to PROTOCOL_copyField, which leaves room
    // for the terminator: sender[11] takes 10 characters, key[32] takes 31. Change both numbers
    // together.
    char sender[11], date[15], time[10], callsign[14], key[32];
    PROTOCOL_copyField(sender, 10, t[1]);
    PROTOCOL_copyField(key, 31, t[3]);
    PROTOCOL_copyField(date, 14, t[5]);
    PROTOCOL_copyField(time, 9, t[6]);
    PROTOCOL_copyField(callsign, 13, t[9]);
    // The text, t[10], is handed over as the token itself; unlike the fields above it is not cut
    // to a width here.
    NOTE_save(sender, PROTOCOL_toInt(t[4]), date, time, band, mode, callsign, t[10], key, nullptr, nullptr);
    return 1;
}

// Hands the line t[3] to the packet connection together with the name of the station that asked,
// t[1]. With the class off only this step is skipped; the frame is relayed either way.
int PROTOCOL_receivedSendPkt(char** t, int count)
{
    if (count != 4)
        return 0;
    if (!inboundOff(PROTOCOL_CLASS_PACKET_OUT))
        PACKET_sendLine(t[3], t[1]);
    return 1;
}

int PROTOCOL_receivedRcvdPkt(char** t, int count)
{
    if (count != 4)
        return 0;
    if (!inboundOff(PROTOCOL_CLASS_PACKET_IN))
        PACKET_processLine(t[3]);
    return 1;
}

// The sub-command in t[3] decides how many tokens the frame must have, so the first test only
// makes sure that t[3] exists. The exact count is checked once the form is known, before any later
// token is read.
int PROTOCOL_receivedPileup(char** t, int count)
{
    if (count < 4)
        return 0;
    if (inboundOff(PROTOCOL_CLASS_PARTNER))
        return 1;
    const char* sub = t[3];
    struct Form {
        const char* word;
        int tokens;
    };
    // The counts include the keyword and the three tokens after it. The shortest form, INIT with
    // 6, ends at t[5], so band and mode in t[4] and t[5] can be read for every form.
    static const Form kForms[] = {{"ADD", 8},  {"INIT", 6},  {"REMOVE", 7},   {"REPLACE", 9},
                                  {"SETAT", 9}, {"RTRUN", 8}, {"RTSUPPORT", 9}};
    const Form* form = nullptr;
    for (const Form& f : kForms)
        if (is(sub, f.word))
            form = &f;
    if (!form)
        return 1; // a sub-command of a newer peer: relayed, ignored
    // A known word with a wrong count is dropped, while an unknown word was relayed above: ADD
    // with 9 tokens returns 0.
    if (count != form->tokens)
        return 0;
    const int band = PROTOCOL_toInt(t[4]), mode = PROTOCOL_toInt(t[5]);
    if (!isBand(band) || !isMode(mode))
        return 0;
    char call[14], newCall[14];
    // The place of the callsign differs by form: t[7] for ADD, t[6] for REMOVE, which has no
    // frequency, and t[8] for SETAT, where a slot number precedes the frequency.
    if (is(sub, "ADD")) {
        PROTOCOL_copyField(call, 13, t[7]);
        PILEUP_add(call, band, mode, PROTOCOL_toUInt(t[6]), 1);
    } else if (is(sub, "INIT")) {
        PILEUP_clear(band, mode, 1);
    } else if (is(sub, "REMOVE")) {
        PROTOCOL_copyField(call, 13, t[6]);
        PILEUP_removeCall(call, band, mode, 1);
    } else if (is(sub, "REPLACE")) {
        PROTOCOL_copyField(call, 13, t[7]);
        PROTOCOL_copyField(newCall, 13, t[8]);
        PILEUP_replace(call, newCall, band, mode, PROTOCOL_toUInt(t[6]), 1);
    } else if (is(sub, "SETAT")) {
        PROTOCOL_copyField(call, 13, t[8]);
        PILEUP_setAt(PROTOCOL_toInt(t[6]), call, band, mode, PROTOCOL_toUInt(t[7]), 1);
    } else if (is(sub, "RTRUN")) {
        PROTOCOL_copyField(call, 13, t[7]);
        PILEUP_onRealTimeRun(call, band, mode, PROTOCOL_toUInt(t[6]));
    } else {
        // Only RTSUPPORT gets here, since the word was found in kForms. A row added to that table
        // needs its own branch above, or it would be handled as RTSUPPORT.
        PROTOCOL_copyField(call, 13, t[8]);
        PILEUP_onRealTimeSupport(call, PROTOCOL_toInt(t[6]), band, mode, PROTOCOL_toUInt(t[7]));
    }
    return 1;
}

// Fills a local record and gives it to the station list only after band, mode, radio and
// frequencies have passed, so a refused frame leaves the station's last good status as it was.
int PROTOCOL_receivedStatus(char** t, int count)
{
    if (count != 13)
        return 0;
    if (inboundOff(PROTOCOL_CLASS_STATUS))
        return 1;
    tagNETSTATION_STATUS s{};
    PROTOCOL_copyField(s.szName, sizeof s.szName - 1, t[1]);
    // Keeps the low eight bits only: 257 would be stored as 1.
    s.stationFlags = uint8_t(PROTOCOL_toInt(t[3]));
    s.band = PROTOCOL_toInt(t[4]);
    s.mode = PROTOCOL_toInt(t[5]);
    s.currentRadio = PROTOCOL_toInt(t[6]);
    // currentRadio may only be 0 or 1, matching the two entries of s.radio filled below.
    if (!isBand(s.band) || !isMode(s.mode) || s.currentRadio < 0 || s.currentRadio > 1)
        return 0;
    s.radio[0].freq = PROTOCOL_toUInt(t[7]);
    // Only the value 1 means manual; any other number reads as false.
    s.radio[0].isManual = PROTOCOL_toInt(t[8]) == 1;
    s.radio[1].freq = PROTOCOL_toUInt(t[9]);
    s.radio[1].isManual = PROTOCOL_toInt(t[10]) == 1;
    s.passFreq = PROTOCOL_toUInt(t[11]);
    // A number past 32 bits reads as the largest: both are beyond every band.
    if (!isRadioFrequency(s.radio[0].freq) || !isRadioFrequency(s.radio[1].freq) || !isRadioFrequency(s.passFreq))
        return 0;
    PROTOCOL_copyField(s.szOperator, sizeof s.szOperator - 1, t[12]);
    STATUS_updateStation(s, 1);
    return 1;
}

// With the interlock disabled the frame is relayed and the station's status is left untouched.
// Otherwise the message updates the status row and, when the flag is 1, informs the interlock.
int PROTOCOL_receivedTxState(char** t, int count)
{
    if (count != 6)
        return 0;
    if (inboundOff(PROTOCOL_CLASS_TXSTATE) || !INTERLOCK_isEnabled())
        return 1;
    const int flag = PROTOCOL_toInt(t[2]), band = PROTOCOL_toInt(t[3]), mode = PROTOCOL_toInt(t[4]);
    const int priority = PROTOCOL_toInt(t[5]);
    if (!isBand(band) || !isMode(mode))
        return 0;
    // A station without a status row gets none here; the row is only updated when it exists.
    if (tagNETSTATION_STATUS* status = STATUS_findStation(t[1])) {
        status->band = band;
        status->mode = mode;
        status->isTransmitting = flag;
        status->txPriority = priority;
        // The start tick is set again by each message with flag 1, also when the station was
        // already marked as transmitting. Any other flag leaves the last start tick in place.
        if (flag == 1)
            status->txStartTick = STATUS_tickCount();
    }
    // Stands outside the block above on purpose of order: the interlock is told of a transmission
    // even when the sender has no status row.
    if (flag == 1)
        INTERLOCK_onRemoteTransmit(PROTOCOL_getOwnStationName().c_str(), t[1], band, mode, priority);
    return 1;
}

namespace {

// Shared body of the lock and unlock handlers, which differ only in the function passed as apply.
// The station acted on is the one named in t[3], not the sender in t[1].
int skedLockMessage(char** t, int count, void (*apply)(const char*, int))
{
    if (count != 4)
        return 0;
    if (inboundOff(PROTOCOL_CLASS_SKED))
        return 1;
    char station[11];
    PROTOCOL_copyField(station, 10, t[3]);
    apply(station, 1);
    return 1;
}

// Sets time, frequency and callsign only. Callers start from a zeroed tagSKED and fill band, mode
// and note themselves where the message has them.
void fillSked(tagSKED& sked, const char* time, const char* freq, const char* call)
{
    sked.time = int64_t(PROTOCOL_toTime(time));
    sked.frequency = PROTOCOL_toUInt(freq);
    PROTOCOL_copyField(sked.callsign, SKED_CALL_LENGTH, call);
}

} // namespace

// Rearms the status line text, so the next refused sked is announced again.
void PROTOCOL_forgetSkedRefusals() { s_skedRefusalSaid = false; }

int PROTOCOL_receivedLockSked(char** t, int count) { return skedLockMessage(t, count, SKED_lock); }
int PROTOCOL_receivedUnlockSked(char** t, int count) { return skedLockMessage(t, count, SKED_unlock); }

// The sked is described by time, frequency and callsign alone; band and mode stay 0. There is no
// SKED_isPossible test, so a sked that adding would refuse can still be deleted.
int PROTOCOL_receivedDeleteSked(char** t, int count)
{
    if (count != 6)
        return 0;
    if (inboundOff(PROTOCOL_CLASS_SKED))
        return 1;
    tagSKED sked{};
    fillSked(sked, t[3], t[4], t[5]);
    SKED_delete(sked, 0);
    return 1;
}

// Tokens 3 to 5 describe the sked to be replaced, 6 to 11 the new one. In the new one band and
// mode stand between frequency and callsign, hence the jump from t[7] to t[10].
int PROTOCOL_receivedUpdateSked(char** t, int count)
{
    if (count != 12)
        return 0;
    if (inboundOff(PROTOCOL_CLASS_SKED))
        return 1;
    tagSKED oldSked{}, newSked{};
    fillSked(oldSked, t[3], t[4], t[5]);
    fillSked(newSked, t[6], t[7], t[10]);
    newSked.band = PROTOCOL_toInt(t[8]);
    newSked.mode = PROTOCOL_toInt(t[9]);
    if (!isBand(newSked.band) || !isMode(newSked.mode))
        return 0;
    // Runs after band and mode are set, because the test is given the whole sked. Only the new
    // sked is tested; the old one just says which entry is meant.
    if (!SKED_isPossible(newSked, SKED_getUtcTime()))
        return refuseSked(t[1]);
    PROTOCOL_copyField(newSked.note, SKED_NOTE_LENGTH, t[11]);
    SKED_update(oldSked, newSked, 0);
    return 1;
}

// Here the callsign follows band and mode, so it is t[7], not t[5] as in the delete message.
int PROTOCOL_receivedAddSked(char** t, int count)
{
    if (count != 9)
        return 0;
    if (inboundOff(PROTOCOL_CLASS_SKED))
        return 1;
    tagSKED sked{};
    fillSked(sked, t[3], t[4], t[7]);
    sked.band = PROTOCOL_toInt(t[5]);
    sked.mode = PROTOCOL_toInt(t[6]);
    if (!isBand(sked.band) || !isMode(sked.mode))
        return 0;
    if (!SKED_isPossible(sked, SKED_getUtcTime()))
        return refuseSked(t[1]);
    PROTOCOL_copyField(sked.note, SKED_NOTE_LENGTH, t[8]);
    SKED_add(sked, 1, 0);
    return 1;
}

int PROTOCOL_receivedBandmap(char** t, int count)
{
    if (count != 7)
        return 0;
    if (inboundOff(PROTOCOL_CLASS_SPOTS))
        return 1;
    tagQSO_v4 qso{};
    // Both frequencies are read as signed numbers, the type PROTOCOL_formatBandmap takes for them.
    qso.dwFrequency = uint32_t(PROTOCOL_toInt(t[3]));
    qso.dwRxFrequency = uint32_t(PROTOCOL_toInt(t[4]));
    // An empty call deletes the spot at the frequency; a call no spot holds whole is no spot.
    if (*t[5] && !BANDMAP_isSpotCall(t[5]))
        return 0;
    PROTOCOL_copyField(qso.szLoggedCall, sizeof qso.szLoggedCall - 1, t[5]);
    qso.nModeID = PROTOCOL_toInt(t[6]);
    if (!isMode(qso.nModeID))
        return 0;
    BANDMAP_addLocalSpot(&qso, 0, 0, 1, 0);
    return 1;
}

// The line number is the only index in the message, so it is checked first: valid values run from
// 0 to QTC_LINES_PER_BLOCK - 1.
int PROTOCOL_receivedQtc(char** t, int count)
{
    if (count != 13)
        return 0;
    if (inboundOff(PROTOCOL_CLASS_QTC))
        return 1;
    const int lineNumber = PROTOCOL_toInt(t[6]);
    if (lineNumber < 0 || lineNumber >= QTC_LINES_PER_BLOCK)
        return 0;
    tagQTC_LINE line{};
    line.lgmtTime = int64_t(PROTOCOL_toTime(t[3]));
    line.nFrequency = int32_t(PROTOCOL_toUInt(t[4]));
    // Reduced to 0 or 1, so a sender's other nonzero value is stored as 1.
    line.nSent = PROTOCOL_toInt(t[5]) != 0 ? 1 : 0;
    PROTOCOL_copyField(line.szStationCall, sizeof line.szStationCall - 1, t[7]);
    PROTOCOL_copyField(line.szSeries, sizeof line.szSeries - 1, t[8]);
    PROTOCOL_copyField(line.szQtcTime, sizeof line.szQtcTime - 1, t[9]);
    PROTOCOL_copyField(line.szQtcCall, sizeof line.szQtcCall - 1, t[10]);
    PROTOCOL_copyField(line.szQtcSerial, sizeof line.szQtcSerial - 1, t[11]);
    PROTOCOL_copyField(line.szStationName, sizeof line.szStationName - 1, t[12]);
    // The block is found by the callsign as copied, after any cut to the field's width, so the key
    // and the stored line agree.
    QTC_storeLine(line.szStationCall, lineNumber, line);
    // Uses the series number just received to raise this station's own QTC serial, but only for a
    // DX station or in the RTTY category. In other cases the line is stored and the serial stays.
    if (RULES_isOwnStationDx() || LOG_getModeCategoryId() == kModeCategoryRtty)
        QTC_raiseSerial(PROTOCOL_toInt(line.szSeries));
    platform::postMessage(platform::WM_APP, QX_WND_SUMMARY);
    return 1;
}

// The sender's name, t[1], is all that is used from the frame.
int PROTOCOL_receivedSelfSpot(char** t, int count)
{
    if (count != 3)
        return 0;
    if (!inboundOff(PROTOCOL_CLASS_SYSTEM))
        PACKET_reportLanSelfSpot(t[1]);
    return 1;
}

int PROTOCOL_receivedReadAzimuth(char** t, int count)
{
    if (count != 9)
        return 0;
    if (inboundOff(PROTOCOL_CLASS_ROTATORS))
        return 1;
    if (!PROTOCOL_isForThisStation(t[2]))
        return 1;
    // Both ends of the circle are accepted, so 0 and 360 pass and 361 is refused.
    const int antennaHeading = PROTOCOL_toInt(t[7]), rotatorHeading = PROTOCOL_toInt(t[8]);
    // Names are measured on the tokens and refused when longer than 12 bytes, not cut. The rotator
    // must have a name; the group may be empty.
    const size_t rotatorLength = std::strlen(t[4]), groupLength = std::strlen(t[3]);
    if (antennaHeading < 0 || antennaHeading > 360 || rotatorHeading < 0 || rotatorHeading > 360 ||
        rotatorLength < 1 || rotatorLength > 12 || groupLength > 12)
        return 0;
    ROTATORS_update(t[3], t[4], t[5], PROTOCOL_toInt(t[6]), antennaHeading, rotatorHeading);
    return 1;
}

// The buffers take their sizes from tagOPERATOR, so the limits follow if its fields change. The
// cleaning works on these copies, not on the tokens.
int PROTOCOL_receivedLogin(char** t, int count)
{
    if (count != 5)
        return 0;
    if (inboundOff(PROTOCOL_CLASS_LOGIN) || !PROTOCOL_isForThisStation(t[2]))
        return 1;
    // Control bytes of the names are blanked, as in the other texts from the LAN: they go
    // into the operators file.
    char station[PROTOCOL_STATION_NAME_WIDTH + 1], callsign[sizeof(tagOPERATOR::szCallsign)],
        nickname[sizeof(tagOPERATOR::szNickname)];
    PROTOCOL_copyField(station, sizeof station - 1, t[1]);
    PROTOCOL_copyField(callsign, sizeof callsign - 1, t[3]);
    PROTOCOL_copyField(nickname, sizeof nickname - 1, t[4]);
    for (char* field : {station, callsign, nickname})
        STATUS_cleanText(field);
    OPERATOR_onNetworkLogin(callsign, nickname, station);
    return 1;
}

// The station name is cut and cleaned exactly as in the login handler. The two must stay alike, or
// a logout could name a different station than the login did.
int PROTOCOL_receivedLogout(char** t, int count)
{
    if (count != 3)
        return 0;
    if (inboundOff(PROTOCOL_CLASS_LOGIN) || !PROTOCOL_isForThisStation(t[2]))
        return 1;
    char station[PROTOCOL_STATION_NAME_WIDTH + 1];
    PROTOCOL_copyField(station, sizeof station - 1, t[1]);
    STATUS_cleanText(station);
    OPERATOR_clearStation(station, 0);
    return 1;
}

// No class switch applies here. A frame with four tokens is relayed whether or not it was for this
// station, and a radio other than 0 or 1 is ignored without dropping it.
int PROTOCOL_receivedCwSkimmerClient(char** t, int count)
{
    if (count != 4)
        return 0;
    const int radio = PROTOCOL_toInt(t[3]);
    if (PROTOCOL_getOwnStationName() == t[2] && (radio == 0 || radio == 1))
        SKIMMER_addClient(t[1], radio);
    return 1;
}

// Turns a transfer message into a tagXFER_PARAMS posted to the window; no file work is done here.
// An unknown sub-command is dropped, unlike in the pileup handler, which relays it.
int PROTOCOL_receivedXfer(char** t, int count)
{
    if (count < 4)
        return 0;
    struct Form {
        const char* word;
        int tokens;
        uint32_t message;
        uintptr_t code;
        int numberToken; // -1: none
        int textToken;   // -1: none
    };
    // Each numberToken and textToken is below the row's token count, so the count test covers
    // every read. WREQ has its text in t[4] and number in t[5]; BLOCK has them the other way
    // round.
    static const Form kForms[] = {
        {"RREQ", 5, WM_APP_XFER_REQUEST, 10, -1, 4},
        {"WREQ", 6, WM_APP_XFER_EVENT, 20, 5, 4},
        {"WREQ_ACK", 4, WM_APP_XFER_REQUEST, 21, -1, -1},
        {"BLOCK", 6, WM_APP_XFER_EVENT, 40, 4, 5},
        {"BLOCK_ACK", 5, WM_APP_XFER_REQUEST, 41, 4, -1},
        {"TERMINATED", 4, WM_APP_XFER_EVENT, 50, -1, -1},
        {"TERMINATED_ACK", 4, WM_APP_XFER_REQUEST, 51, -1, -1},
        {"CANCEL", 5, WM_APP_XFER_EVENT, 60, -1, 4},
    };
    const Form* form = nullptr;
    for (const Form& f : kForms)
        if (is(t[3], f.word))
            form = &f;
    if (!form || count != form->tokens)
        return 0;
    // Every station hears the broadcast: a transfer between two others is relayed, not
    // taken for ours.
    if (PROTOCOL_getOwnStationName() != t[2])
        return 1;
    // File transfers switched off inbound: no request is served, no offer or block taken.
    // Nor is a request served when they are off outbound: nothing of the file could leave.
    if (PROTOCOL_isClassDisabled(PROTOCOL_CLASS_XFER, PROTOCOL_LIST_INBOUND) ||
        (form->code == XFER_RREQ && PROTOCOL_isClassDisabled(PROTOCOL_CLASS_XFER, PROTOCOL_LIST_OUTBOUND)))
        return 1;
    auto params = std::make_unique<tagXFER_PARAMS>();
    std::memset(params.get(), 0, sizeof *params);
    PROTOCOL_copyField(params->szSender, sizeof params->szSender - 1, t[1]);
    // A form with -1 keeps what the zeroed record holds: number 0 and an empty text.
    if (form->numberToken >= 0)
        params->number = PROTOCOL_toInt(t[form->numberToken]);
    if (form->textToken >= 0)
        PROTOCOL_copyField(params->szText, sizeof params->szText - 1, t[form->textToken]);
    // CANCEL is the one form whose table entry may be overridden: it goes as an event unless
    // XFER_find knows the sender. The 60 tested below must match the code in the CANCEL row.
    uint32_t message = form->message;
    if (form->code == 60 && XFER_find(params->szSender))
        message = WM_APP_XFER_REQUEST; // the cancel is for our upload to that station
    // release() gives up ownership as the pointer is posted, so params must not be used after this
    // line. Until then the unique_ptr frees the record on any early exit.
    platform::postMessage(message, form->code, reinterpret_cast<intptr_t>(params.release()));
    return 1;
}
