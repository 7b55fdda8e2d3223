// Senders of the LAN messages: the class rule, then the formatter, then the broadcast as
// this station's own message.
#include "foundation/frame_status_text_access.h"
#include "log/housekeeping/qso_notes.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "network/lan_frame.h"
#include "network/network_transport.h"
#include "network/protocol.h"
#include "network/gab_store.h"
#include "network/protocol_messages.h"
#include "network/remote_command.h"
#include "control/transmit/interlock.h"
#include "station/entry_state.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Asks the outbound list about a message class. A true result makes the sender return before it
// formats anything, so a disabled class costs no frame and leaves no trace on the LAN.
bool outboundOff(unsigned messageClass)
{
    return PROTOCOL_isClassDisabled(messageClass, PROTOCOL_LIST_OUTBOUND) != 0;
}

// NETWORK_broadcast leaves out the carrier a frame came from, so a frame made here is marked as
// local. It also measures the text with strlen, so the frame ends at its first NUL whatever the
// string's size.
void send(const std::string& frame)
{
    NETWORK_broadcast(frame.c_str(), NETWORK_SOURCE_LOCAL);
}

// XFER arguments: a number and/or an escaped quoted text.
std::string quoted(const char* text)
{
    // Escaping comes before the outer quotes are added, so those two stay plain delimiters. A null
    // text gives an empty pair of quotes rather than a missing argument.
    std::string escaped;
    PROTOCOL_escape(escaped, text ? text : "");
    return "\"" + escaped + "\"";
}

// The XFER senders below all go through here, so the class is tested in one place. The arguments
// must arrive already quoted and escaped: they go to the formatter as they are, and an empty
// string means the subcommand has none.
void sendXfer(const char* addressee, const char* subCommand, const std::string& arguments)
{
    if (outboundOff(PROTOCOL_CLASS_XFER))
        return;
    std::string out;
    PROTOCOL_formatXfer(out, addressee, subCommand, arguments.c_str());
    send(out);
}

} // namespace

// Seals the caller's own string in place, so it stays sealed after the call. No class is tested
// here: a caller that must respect the outbound list asks it first. The other senders pass their
// formatter's output straight to send without this step.
void NETWORK_sendFormatted(std::string& message)
{
    PROTOCOL_seal(message);
    send(message);
}

// NETWORK_openPorts calls this after the UDP transport and, on a full open, the serial links are
// set up; sent earlier, the hello would find no carrier to go out on.
void NETWORK_sendHello()
{
    if (outboundOff(PROTOCOL_CLASS_SYSTEM))
        return;
    std::string out;
    PROTOCOL_formatHello(out);
    send(out);
}

// Shares its class with the hello and the self spot, so disabling system messages outbound
// silences the three together.
void NETWORK_sendViolation(int instanceId, const char* reason)
{
    if (outboundOff(PROTOCOL_CLASS_SYSTEM))
        return;
    std::string out;
    PROTOCOL_formatViolation(out, instanceId, reason);
    send(out);
}

void NETWORK_sendTime(uint64_t utc)
{
    if (outboundOff(PROTOCOL_CLASS_TIME))
        return;
    std::string out;
    PROTOCOL_formatTime(out, utc);
    send(out);
}

void NETWORK_sendQso(const tagQSO_v4* before, const tagQSO_v4& qso, const char* addressee)
{
    // A QSO for one station is treated as synchronisation and a QSO for all as ordinary traffic,
    // so either can be switched off without the other. A null or empty addressee means all
    // stations.
    const bool addressed = addressee && *addressee;
    if (outboundOff(addressed ? PROTOCOL_CLASS_SYNC : PROTOCOL_CLASS_QSO))
        return;
    std::string out;
    // An old record without a callsign was never a logged QSO, so it is handled like a null one
    // and the QSO goes out as new. Only the add form is given the addressee; the update form
    // identifies the QSO by its old record.
    if (before && before->szLoggedCall[0])
        PROTOCOL_formatUpdQso(out, *before, qso);
    else
        PROTOCOL_formatAddQso(out, qso, addressee);
    send(out);
}

// The id, header and score senders test the same class, so a summary is sent or withheld as a
// whole while the setting stays unchanged.
void NETWORK_sendSummaryId(int id, int columns, int rows)
{
    if (outboundOff(PROTOCOL_CLASS_SUMMARY))
        return;
    std::string out;
    PROTOCOL_formatSummaryId(out, id, columns, rows);
    send(out);
}

void NETWORK_sendSummaryHeaders(int id, int columns, const int* keys)
{
    if (outboundOff(PROTOCOL_CLASS_SUMMARY))
        return;
    std::string out;
    PROTOCOL_formatSummaryHeaders(out, id, columns, keys);
    send(out);
}

void NETWORK_sendSummaryScore(int id, const std::vector<std::string>& cells, int row, unsigned flags)
{
    if (outboundOff(PROTOCOL_CLASS_SUMMARY))
        return;
    std::string out;
    PROTOCOL_formatSummaryScore(out, id, cells, row, flags);
    send(out);
}

// Does not ask whether an own line is allowed at present; NETWORK_sendOwnGab does that before it
// calls here.
void NETWORK_sendGab(const char* text, const char* addressee)
{
    if (outboundOff(PROTOCOL_CLASS_GAB))
        return;
    std::string out;
    PROTOCOL_formatGab(out, text, addressee);
    send(out);
    // Reached only after the broadcast, so a line held back by the class setting is not noted as
    // sent.
    GAB_noteOwnLanLine();
}

// An empty result means the line was not refused, not that it went out: with the gab class
// disabled outbound, NETWORK_sendGab returns silently. A refusal is shown in the network status
// slot and also handed to the caller.
std::string NETWORK_sendOwnGab(const char* text, const char* addressee)
{
    std::string refusal = GAB_ownLineRefusal();
    if (!refusal.empty()) {
        FRAME_setStatusText(QX_STATUS_SLOT_NETWORK, refusal);
        return refusal;
    }
    NETWORK_sendGab(text, addressee);
    return refusal;
}

void NETWORK_sendNote(const char* key, int number, const char* date, const char* time, int band, int mode,
                      const char* callsign, const char* text)
{
    // Saved before the class is tested, so this station keeps its note even when nothing may be
    // sent. The note is stored under this station's own name, while the key may name another
    // station's QSO.
    NOTE_save(PROTOCOL_getOwnStationName().c_str(), number, date, time, band, mode, callsign, text, key, nullptr, nullptr);
    if (outboundOff(PROTOCOL_CLASS_NOTE))
        return;
    std::string out;
    PROTOCOL_formatNote(out, key, number, date, time, band, mode, callsign, text);
    send(out);
}

// Attaches the text to the QSO at the cursor, or to this station's previous one when the entry
// line is blank. False means no QSO was found and nothing was saved. True means the note was
// handed on for saving, even if the outbound setting then kept it off the LAN.
bool NETWORK_sendNote(const char* text)
{
    const tagQSO_v4* entry = LOG_getEntryQso(-1);
    if (!entry)
        return false;
    int index = LOG_getCursorIndex();
    // The index moves together with the entry, so the number sent below belongs to the QSO the
    // note is about and not to the blank line.
    if (!entry->szLoggedCall[0]) {
        index = LOG_findPreviousStationQso();
        entry = LOG_getQso(index);
    }
    // On a logged row the operator is typing over, the note names the QSO as stored: what
    // the other stations hold.
    entry = LOG_getStoredCopy(entry);
    // A note needs a QSO: an empty entry line with no QSO of this station before it has none.
    if (!entry || !entry->szLoggedCall[0])
        return false;
    // A QSO whose time is zero or negative has none yet, so the note takes the current time.
    std::time_t when = entry->lgmtTime > 0 ? std::time_t(entry->lgmtTime) : std::time(nullptr);
    std::tm utc{};
    // Converted as UTC into a local struct, which avoids both the computer's time zone and the
    // shared buffer of gmtime.
    gmtime_r(&when, &utc);
    char date[64], time[32], key[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions: tm_mon 0 prints as 01.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    std::snprintf(time, sizeof time, "%02d:%02d", utc.tm_hour, utc.tm_min);
    // The name is a fixed-size field that may be filled to its last byte without a NUL, so the
    // copy is bounded by the field size. The callsign below is copied the same way.
    const std::string station(entry->szStationName, strnlen(entry->szStationName, sizeof entry->szStationName));
    // The key joins station, log id and unique id: station RUN, log 3, id 17 gives RUN@3@17. It
    // uses the station stored in the QSO, which need not be this one. The result is cut at 63
    // characters.
    std::snprintf(key, sizeof key, "%s@%u@%u", station.c_str(), unsigned(entry->wLogId), unsigned(entry->dwUniqueID));
    const std::string callsign(entry->szLoggedCall, strnlen(entry->szLoggedCall, sizeof entry->szLoggedCall));
    // Log indexes start at 0 and note numbers at 1, so index 41 is sent as 42.
    NETWORK_sendNote(key, index + 1, date, time, entry->nBandID, entry->nModeID, callsign.c_str(), text ? text : "");
    return true;
}

void NETWORK_sendStatus(const tagNETSTATION_STATUS& status)
{
    if (outboundOff(PROTOCOL_CLASS_STATUS))
        return;
    std::string out;
    PROTOCOL_formatStatus(out, status);
    send(out);
}

void NETWORK_sendTxState(int transmitting, int band, int mode, int priority)
{
    // The transmit state is sent only while the interlock is enabled, even if its class is
    // allowed.
    if (outboundOff(PROTOCOL_CLASS_TXSTATE) || !INTERLOCK_isEnabled())
        return;
    std::string out;
    PROTOCOL_formatTxState(out, transmitting, band, mode, priority);
    send(out);
}

// A range whose last number is below its first is empty and sends nothing: 7 to 7 asks for one
// QSO, 7 to 6 for none.
void NETWORK_sendNeedQso(const char* station, const char* ownerKey, int first, int last)
{
    // The QSOs asked for come in: the inbound list decides.
    if (PROTOCOL_isClassDisabled(PROTOCOL_CLASS_SYNC, PROTOCOL_LIST_INBOUND) || last < first)
        return;
    std::string out;
    PROTOCOL_formatNeedQso(out, station, ownerKey, first, last);
    send(out);
}

void NETWORK_sendIHave(const char* addressee, const char* ownerKey, char kind, int first, int firstRun,
                       const char* runList)
{
    if (outboundOff(PROTOCOL_CLASS_SYNC))
        return;
    std::string out;
    PROTOCOL_formatIHave(out, addressee, ownerKey, kind, first, firstRun, runList, 0);
    send(out);
    // A bridgehead sends the same information a second time with the final formatter argument set
    // to 1. The string is reused, so this relies on the formatter replacing the first frame's
    // text; appended text would send the first frame again.
    if (PROTOCOL_isBridgeHead()) {
        PROTOCOL_formatIHave(out, addressee, ownerKey, kind, first, firstRun, runList, 1);
        send(out);
    }
}

void NETWORK_sendRemote(const char* addressee, const char* command, int replyMode)
{
    if (outboundOff(PROTOCOL_CLASS_REMOTE))
        return;
    std::string out;
    PROTOCOL_formatRemote(out, addressee, command, replyMode);
    send(out);
}

// The word selects the list tested: REQUEST uses the inbound one, anything else, null included,
// the outbound one. An unaddressed request with s1 = 1 and s3 = 0 is also answered locally; with
// s1 = 2 or s3 = 1 it is only sent. A disabled class stops the local answer too.
void NETWORK_sendInventory(const char* addressee, const char* word, int c1, int c2, int s1, int s2, int s3, int s4,
                           uint64_t time, const char* information)
{
    // A request asks for answers that come in; a status answer goes out.
    const bool request = word && std::string(word) == "REQUEST";
    if (PROTOCOL_isClassDisabled(PROTOCOL_CLASS_INVENTORY, request ? PROTOCOL_LIST_INBOUND : PROTOCOL_LIST_OUTBOUND))
        return;
    // Zero stands for now. The time is settled once, before formatting, so the frame and the local
    // answer carry the same value.
    if (time == 0)
        time = uint64_t(std::time(nullptr));
    std::string out;
    PROTOCOL_formatInventory(out, addressee, word, c1, c2, s1, s2, s3, s4, time, information);
    send(out);
    // A request to every station that this station would answer itself lists it too.
    if (request && (!addressee || !*addressee) && s1 <= 1 && s3 < 1)
        INVENTORY_answerLocally(time, s1, s2, s3, s4);
}

void NETWORK_sendXswap(const char* addressee, int answer, uint32_t freqA, uint32_t freqB, int mode)
{
    if (outboundOff(PROTOCOL_CLASS_XSWAP))
        return;
    std::string out;
    PROTOCOL_formatXswap(out, addressee, answer, freqA, freqB, mode);
    send(out);
}

void NETWORK_sendSetAzimuth(int kind, const char* name, int firstValue, int azimuth)
{
    // Kinds 1 to 5 are accepted; 0 or 6 is dropped silently, with no result to tell the caller.
    if (outboundOff(PROTOCOL_CLASS_ROTATORS) || kind < 1 || kind > 5)
        return;
    std::string out;
    PROTOCOL_formatSetAzimuth(out, kind, name, firstValue, azimuth);
    send(out);
}

void NETWORK_sendXferRreq(const char* addressee, const char* fileName)
{
    sendXfer(addressee, "RREQ", quoted(fileName));
}

void NETWORK_sendXferWreq(const char* addressee, const char* fileName, int size)
{
    // The name comes first and the size after a space, outside the quotes: "log.txt" 2048.
    sendXfer(addressee, "WREQ", quoted(fileName) + " " + std::to_string(size));
}

// An acknowledgement of this kind carries no arguments, only the addressee and the subcommand.
void NETWORK_sendXferWreqAck(const char* addressee) { sendXfer(addressee, "WREQ_ACK", ""); }

void NETWORK_sendXferBlock(const char* addressee, int block, const char* base64)
{
    // Here the number precedes the quoted text, the reverse of WREQ: block 3 gives 3 "QUJD".
    sendXfer(addressee, "BLOCK", std::to_string(block) + " " + quoted(base64));
}

void NETWORK_sendXferBlockAck(const char* addressee, int block)
{
    // Repeats the block number, so the answer names the block it belongs to.
    sendXfer(addressee, "BLOCK_ACK", std::to_string(block));
}

void NETWORK_sendXferTerminated(const char* addressee) { sendXfer(addressee, "TERMINATED", ""); }
void NETWORK_sendXferTerminatedAck(const char* addressee) { sendXfer(addressee, "TERMINATED_ACK", ""); }

void NETWORK_sendXferCancel(const char* addressee, const char* reason)
{
    sendXfer(addressee, "CANCEL", quoted(reason));
}

// The senders of the outbox (station/lan_outbox.h), through which the subsystems below the
// network send.
namespace {

void sendPacket(const char* line)
{
    if (outboundOff(PROTOCOL_CLASS_PACKET_OUT))
        return;
    std::string out;
    PROTOCOL_formatPacket(out, line);
    send(out);
}

void sendReceivedPacket(const char* line)
{
    // Tested against the outbound list like the rest: PACKET_IN is a class of message, not its
    // direction on the LAN. Having its own class lets received lines be held back while sendPacket
    // still works.
    if (outboundOff(PROTOCOL_CLASS_PACKET_IN))
        return;
    std::string out;
    PROTOCOL_formatReceivedPacket(out, line);
    send(out);
}

void sendSelfSpot()
{
    if (outboundOff(PROTOCOL_CLASS_SYSTEM))
        return;
    std::string out;
    PROTOCOL_formatSelfSpot(out);
    send(out);
}

// No class is tested here, so the outbound list does not hold this message back.
void sendCwSkimmerFreq(const char* client, int radio, uint32_t freq)
{
    std::string out;
    PROTOCOL_formatCwSkimmerFreq(out, client, radio, freq);
    send(out);
}

void sendBandmap(int freq, int qsx, const char* callsign, int mode)
{
    if (outboundOff(PROTOCOL_CLASS_SPOTS))
        return;
    std::string out;
    PROTOCOL_formatBandmap(out, freq, qsx, callsign, mode);
    send(out);
}

void sendQtc(const char* correspondent, int lineNumber, const tagQTC_LINE& line)
{
    if (outboundOff(PROTOCOL_CLASS_QTC))
        return;
    std::string out;
    PROTOCOL_formatQtc(out, correspondent, lineNumber, line);
    send(out);
}

// Login and logout share one class, so one setting governs both.
void sendLogin(const char* callsign, const char* nickname)
{
    if (outboundOff(PROTOCOL_CLASS_LOGIN))
        return;
    std::string out;
    PROTOCOL_formatLogin(out, callsign, nickname);
    send(out);
}

void sendLogout()
{
    if (outboundOff(PROTOCOL_CLASS_LOGIN))
        return;
    std::string out;
    PROTOCOL_formatLogout(out);
    send(out);
}

void sendAddSked(const tagSKED& sked)
{
    if (outboundOff(PROTOCOL_CLASS_SKED))
        return;
    std::string out;
    PROTOCOL_formatAddSked(out, sked);
    send(out);
}

// Both versions go to the formatter, so the caller must keep a copy of the sked from before the
// edit.
void sendUpdateSked(const tagSKED& oldSked, const tagSKED& newSked)
{
    if (outboundOff(PROTOCOL_CLASS_SKED))
        return;
    std::string out;
    PROTOCOL_formatUpdateSked(out, oldSked, newSked);
    send(out);
}

void sendDeleteSked(const tagSKED& sked)
{
    if (outboundOff(PROTOCOL_CLASS_SKED))
        return;
    std::string out;
    PROTOCOL_formatDeleteSked(out, sked);
    send(out);
}

// Names a station and no particular sked, unlike the add, update and delete senders, though the
// same class governs it.
void sendLockSked(const char* station)
{
    if (outboundOff(PROTOCOL_CLASS_SKED))
        return;
    std::string out;
    PROTOCOL_formatLockSked(out, station);
    send(out);
}

void sendUnlockSked(const char* station)
{
    if (outboundOff(PROTOCOL_CLASS_SKED))
        return;
    std::string out;
    PROTOCOL_formatUnlockSked(out, station);
    send(out);
}

// Expands to several statements, among them a return and a local named out. It therefore fits only
// as the whole body of a void function, never under an unbraced if. The call argument is pasted in
// after out is declared, which is why it can name that variable. The final send has no semicolon;
// the place of use supplies it.
#define QX_PILEUP_SENDER(call)                  \
    if (outboundOff(PROTOCOL_CLASS_PARTNER))    \
        return;                                 \
    std::string out;                            \
    call;                                       \
    send(out)

void sendPileupAdd(int band, int mode, uint32_t freq, const char* callsign)
{
    QX_PILEUP_SENDER(PROTOCOL_formatPileupAdd(out, band, mode, freq, callsign));
}

void sendPileupInit(int band, int mode)
{
    QX_PILEUP_SENDER(PROTOCOL_formatPileupInit(out, band, mode));
}

void sendPileupRemove(int band, int mode, const char* callsign)
{
    QX_PILEUP_SENDER(PROTOCOL_formatPileupRemove(out, band, mode, callsign));
}

// One frame carries both callsigns, so the swap cannot be half lost as a separate remove and add
// could.
void sendPileupReplace(int band, int mode, uint32_t freq, const char* callsign, const char* newCallsign)
{
    QX_PILEUP_SENDER(PROTOCOL_formatPileupReplace(out, band, mode, freq, callsign, newCallsign));
}

void sendPileupSetAt(int band, int mode, int slot, uint32_t freq, const char* callsign)
{
    QX_PILEUP_SENDER(PROTOCOL_formatPileupSetAt(out, band, mode, slot, freq, callsign));
}

void sendPileupRtRun(int band, int mode, uint32_t freq, const char* callsign)
{
    QX_PILEUP_SENDER(PROTOCOL_formatPileupRtRun(out, band, mode, freq, callsign));
}

void sendPileupRtSupport(int band, int mode, int slot, uint32_t freq, const char* callsign)
{
    QX_PILEUP_SENDER(PROTOCOL_formatPileupRtSupport(out, band, mode, slot, freq, callsign));
}
#undef QX_PILEUP_SENDER

} // namespace

// Returns a table of function pointers by value; they stay valid for the whole run. The senders
// have internal linkage, so other sources reach them only through this table, and a sender added
// above needs its own line here.
tagLAN_OUTBOX NETWORK_outbox()
{
    tagLAN_OUTBOX outbox;
    outbox.sendPacket = &sendPacket;
    outbox.sendReceivedPacket = &sendReceivedPacket;
    outbox.sendSelfSpot = &sendSelfSpot;
    outbox.sendCwSkimmerFreq = &sendCwSkimmerFreq;
    outbox.sendBandmap = &sendBandmap;
    outbox.sendQtc = &sendQtc;
    outbox.sendLogin = &sendLogin;
    outbox.sendLogout = &sendLogout;
    outbox.sendPileupAdd = &sendPileupAdd;
    outbox.sendPileupInit = &sendPileupInit;
    outbox.sendPileupRemove = &sendPileupRemove;
    outbox.sendPileupReplace = &sendPileupReplace;
    outbox.sendPileupSetAt = &sendPileupSetAt;
    outbox.sendPileupRtRun = &sendPileupRtRun;
    outbox.sendPileupRtSupport = &sendPileupRtSupport;
    outbox.sendAddSked = &sendAddSked;
    outbox.sendUpdateSked = &sendUpdateSked;
    outbox.sendDeleteSked = &sendDeleteSked;
    outbox.sendLockSked = &sendLockSked;
    outbox.sendUnlockSked = &sendUnlockSked;
    return outbox;
}
