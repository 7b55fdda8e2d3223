// Formatters of the LAN messages: each prints its message with one blank between tokens,
// quoted strings escaped (Q) or raw (R), numbers in the C locale, then seals it.
#include "foundation/fixed_field.h"
#include "log/file/log_accessors.h"
#include "foundation/version_text_access.h"
#include "log/file/log_file.h"
#include "log/file/log_versions.h"
#include "log/index/operating_time.h"
#include "log/store/qso_message_fields.h"
#include "log/store/qso_record.h"
#include "maps/sked_list.h"
#include "network/lan_frame.h"
#include "network/lan_kinds.h"
#include "station/status_list_state.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "network/qso_wire.h"
#include "qtc/qtc_line.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

// Builds one message text.
class Message {
public:
    // Writes straight into the caller's string, replacing what it held, so a reused string leaves
    // no remains. The string must outlive this object.
    Message(std::string& out, const char* keyword) : m_out(out)
    {
        // Every kind sent is one of the list the receiver, the queue and the trace know.
        if (!LAN_findKind(keyword))
            std::abort();
        m_out.assign(keyword);
    }
    // The sender, escaped, from the own station name.
    Message& sender(const char* suffix = "")
    {
        // The suffix joins the name before escaping and so becomes part of the same quoted token:
        // station A with "*" is sent as "A*".
        std::string name = PROTOCOL_getOwnStationName() + suffix;
        return q(name.c_str());
    }
    // Null is sent as an empty quoted token and not left out, because receivers find fields by
    // their position.
    Message& q(const char* text)
    {
        PROTOCOL_escape(m_scratch, text ? text : "");
        m_out += " \"";
        m_out += m_scratch;
        m_out += '"';
        return *this;
    }
    // Nothing is escaped, so the text must hold no quote of its own: it would stand in the message
    // like a closing one. Null gives an empty token.
    Message& r(const char* text)
    {
        m_out += " \"";
        m_out += text ? text : "";
        m_out += '"';
        return *this;
    }
    Message& empty() { return r(""); }
    // Without quotes a blank inside the word separates tokens. That is wanted where a caller
    // passes several arguments as one text, and wrong for a single field that may hold blanks.
    Message& w(const char* word)
    {
        m_out += ' ';
        m_out += word ? word : "";
        return *this;
    }
    template <typename T>
    Message& n(T value)
    {
        // The longest 64-bit values take 20 characters, 18446744073709551615 or a minus sign and
        // 19 digits, so the conversion cannot run out of room and its error code is not looked at.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        m_out += ' ';
        m_out.append(digits, end);
        return *this;
    }
    // Must be the last call: a token added later would not be covered by the seal.
    void seal() { PROTOCOL_seal(m_out); }

private:
    std::string& m_out;
    std::string m_scratch;
};

// The first QSO's time from the log file; an empty log (or none open) has none, and the
// file is not asked then.
int64_t firstQsoTime()
{
    return LOG_getQsoCount() > 0 ? LOG_getFirstQsoTime() : 0;
}

// Blanks around a summary cell's text are not sent.
std::string stripBlanks(const std::string& text)
{
    // For "  12 " the first kept index is 2 and the last 3, so 3 - 2 + 1 = 2 characters remain. A
    // text of blanks only has returned before the second search, which therefore always finds
    // something.
    const char* blanks = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// The fields of a QSO from `from` on (an index into the one list of them), ADDQSO's or
// UPDQSO's (which leaves the band out), up to `to`.
void qsoFields(Message& m, const tagQSO_v4& q, bool addQso, size_t from = 0, size_t to = std::size(QSO_MESSAGE_FIELDS))
{
    for (size_t i = from; i < to; ++i) {
        const QsoMessageField& f = QSO_MESSAGE_FIELDS[i];
        // A field left out leaves no empty token behind: the ones after it move up by one. A
        // reader of UPDQSO: has to skip the same fields to stay in step.
        if (!addQso && (f.roles & QSO_FIELD_ADDQSO_ONLY))
            continue;
        switch (f.kind) {
        case QsoFieldKind::Text:
            m.q(QSO_fieldText(q, f).c_str());
            break;
        case QsoFieldKind::Time:
            // Printed as an unsigned 64-bit number, so no minus sign can appear in a time.
            m.n(uint64_t(QSO_fieldNumber(q, f)));
            break;
        case QsoFieldKind::EntryFlags:
            // The flags token is made from the whole record, not from the one field that marks its
            // place in the list.
            m.n(QSOWIRE_flagsToken(q));
            break;
        default:
            m.n(QSO_fieldNumber(q, f));
            break;
        }
    }
}


} // namespace

// Null and an empty addressee both send the QSO to everyone. A named addressee marks an answer to
// that station's synchronisation, which PROTOCOL_dispatch notes as catch-up when it arrives.
void PROTOCOL_formatAddQso(std::string& out, const tagQSO_v4& q, const char* addressee)
{
    Message m(out, "ADDQSO:");
    m.sender();
    if (addressee && *addressee)
        m.q(addressee);
    else
        m.empty();
    qsoFields(m, q, true);
    m.seal();
}

// Three parts in fixed order: the sender's name a second time after the empty addressee, the old
// identity taken from before (its listed fields, then its logged call), and the complete new
// fields from q. The old part lets the receiver find the record even when the edit changed what
// identifies it.
void PROTOCOL_formatUpdQso(std::string& out, const tagQSO_v4& before, const tagQSO_v4& q)
{
    Message m(out, "UPDQSO:");
    m.sender().empty().sender();
    qsoFields(m, before, false, QSO_OLD_IDENTITY_FIRST, QSO_OLD_IDENTITY_END);
    m.q(TOOLS_fieldText(before.szLoggedCall, sizeof before.szLoggedCall - 1).c_str());
    qsoFields(m, q, false);
    m.seal();
}

// All SUMMARY: messages begin with sender, empty addressee and id; the word after them (ID,
// HEADERS, SCORE or ROW) tells which fields follow. Text fields are read up to one byte less than
// their size, the last being the terminator's.
void PROTOCOL_formatSummaryId(std::string& out, int id, int columns, int rows)
{
    const tagLOG_HEADER& h = *LOG_getHeader();
    std::string programVersion;
    TOOLS_getVersionText(programVersion);
    Message(out, "SUMMARY:")
        .sender()
        .empty()
        .n(id)
        .r("ID")
        .r(programVersion.c_str())
        .n(PROTOCOL_VERSION)
        .r(TOOLS_fieldText(LOG_getMyCallsign(), sizeof h.szMyCall - 1).c_str())
        .r(TOOLS_fieldText(h.szMyGrid, sizeof h.szMyGrid - 1).c_str())
        .r(TOOLS_fieldText(h.szSentExchange, sizeof h.szSentExchange - 1).c_str())
        .n(LOG_getContestId())
        .n(LOG_getModeCategoryId())
        .n(LOG_getCategoryId())
        .n(LOG_getOverlayId())
        .n(LOG_getPowerClassId())
        .n(columns)
        .n(rows)
        .seal();
}

void PROTOCOL_formatSummaryHeaders(std::string& out, int id, int columns, const int* keys)
{
    Message m(out, "SUMMARY:");
    m.sender().empty().n(id).r("HEADERS");
    // A null keys, like a column count of zero, gives a message that ends after HEADERS.
    for (int c = 0; keys && c < columns; ++c)
        m.n(keys[c]);
    m.seal();
}

// The flags choose between two messages: the score line sends SCORE with time, minutes on the air
// and the first cell's digits, and ignores row; any other line sends ROW with every cell.
void PROTOCOL_formatSummaryScore(std::string& out, int id, const std::vector<std::string>& cells, int row,
                                 unsigned flags)
{
    Message m(out, "SUMMARY:");
    m.sender().empty().n(id);
    if (flags & SUMMARY_CELL_SCORE_LINE) {
        std::string digits;
        // Only the digits go out, so "1,234,567" becomes 1234567. The choice yields a string of
        // its own that lives as long as the loop, and front() is not called on an empty list.
        for (char c : cells.empty() ? std::string() : cells.front())
            if (c >= '0' && c <= '9')
                digits += c;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        m.r("SCORE").n(uint64_t(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
        m.n(OPTIME_getOnTimeMinutes()).w(digits.c_str());
    } else {
        // The & binds before the ?:, so the totals line is sent as row 0 whatever row says.
        m.r("ROW").n(flags & SUMMARY_CELL_TOTALS ? 0 : row);
        for (size_t c = 0; c < cells.size(); ++c) {
            const std::string text = stripBlanks(cells[c]);
            // The first cell is quoted and so stays one token even with blanks inside; the others
            // go out as bare words.
            if (c == 0)
                m.r(text.c_str());
            else
                m.w(text.c_str());
        }
    }
    m.seal();
}

// The instance id must stay the fourth token, counting the keyword: PROTOCOL_dispatch compares it
// there to know its own greeting. The first QSO's time is cut to its low 32 bits, and an empty log
// sends 0.
void PROTOCOL_formatHello(std::string& out)
{
    Message(out, "HELLO:")
        .sender()
        .empty()
        .n(PROTOCOL_getInstanceId())
        .n(PROTOCOL_VERSION)
        .r(LOG_getHeader()->nTimeDistribution ? "MASTER" : "SLAVE")
        .n(LOG_getContestId())
        .n(LOG_getModeCategoryId())
        .n(uint32_t(uint64_t(firstQsoTime()) & 0xFFFFFFFFu))
        .seal();
}

// The "*" makes the sender differ from the plain station name, so a station of the same name does
// not drop the message as its own echo.
void PROTOCOL_formatViolation(std::string& out, int instanceId, const char* reason)
{
    Message(out, "VIOLATION:").sender("*").empty().n(instanceId).q(reason).seal();
}

void PROTOCOL_formatTime(std::string& out, uint64_t utc)
{
    Message(out, "TIME:").sender().empty().n(utc).seal();
}

// Only the text is escaped; the addressee goes out raw, and null becomes the empty token that
// addresses everyone.
void PROTOCOL_formatGab(std::string& out, const char* text, const char* addressee)
{
    Message(out, "GAB:").sender().r(addressee).q(text).seal();
}

// The free text at the end is the only escaped field, so key, date, time and callsign must come
// without quotes.
void PROTOCOL_formatNote(std::string& out, const char* key, int number, const char* date, const char* time, int band,
                         int mode, const char* callsign, const char* text)
{
    Message(out, "NOTE:").sender().empty().r(key).n(number).r(date).r(time).n(band).n(mode).r(callsign).q(text).seal();
}

void PROTOCOL_formatPacket(std::string& out, const char* line)
{
    Message(out, "SENDPKT:").sender().empty().q(line).seal();
}

void PROTOCOL_formatReceivedPacket(std::string& out, const char* line)
{
    Message(out, "RCVDPKT:").sender().empty().q(line).seal();
}

// The PILEUP: messages share their tokens up to mode; the word after the empty addressee tells the
// receiver what comes next, so a changed layout needs a change on the reading side too.
void PROTOCOL_formatPileupAdd(std::string& out, int band, int mode, uint32_t freq, const char* callsign)
{
    Message(out, "PILEUP:").sender().empty().r("ADD").n(band).n(mode).n(freq).q(callsign).seal();
}

void PROTOCOL_formatPileupInit(std::string& out, int band, int mode)
{
    Message(out, "PILEUP:").sender().empty().r("INIT").n(band).n(mode).seal();
}

void PROTOCOL_formatPileupRemove(std::string& out, int band, int mode, const char* callsign)
{
    Message(out, "PILEUP:").sender().empty().r("REMOVE").n(band).n(mode).q(callsign).seal();
}

// The old callsign goes before the new one. Both are plain quoted tokens, so their order alone
// tells them apart.
void PROTOCOL_formatPileupReplace(std::string& out, int band, int mode, uint32_t freq, const char* callsign,
                                  const char* newCallsign)
{
    Message(out, "PILEUP:").sender().empty().r("REPLACE").n(band).n(mode).n(freq).q(callsign).q(newCallsign).seal();
}

void PROTOCOL_formatPileupSetAt(std::string& out, int band, int mode, int slot, uint32_t freq, const char* callsign)
{
    Message(out, "PILEUP:").sender().empty().r("SETAT").n(band).n(mode).n(slot).n(freq).q(callsign).seal();
}

void PROTOCOL_formatPileupRtRun(std::string& out, int band, int mode, uint32_t freq, const char* callsign)
{
    Message(out, "PILEUP:").sender().empty().r("RTRUN").n(band).n(mode).n(freq).q(callsign).seal();
}

// The same layout as SETAT, with the slot ahead of the frequency; only the word differs.
void PROTOCOL_formatPileupRtSupport(std::string& out, int band, int mode, int slot, uint32_t freq,
                                   const char* callsign)
{
    Message(out, "PILEUP:").sender().empty().r("RTSUPPORT").n(band).n(mode).n(slot).n(freq).q(callsign).seal();
}

// Both radios are always sent, whichever is current, so the fields behind them keep their
// positions. The manual marks are quoted "1" or "0", unlike the bare numbers around them.
void PROTOCOL_formatStatus(std::string& out, const tagNETSTATION_STATUS& s)
{
    Message(out, "STATUS:")
        .sender()
        .empty()
        .n(int(s.stationFlags))
        .n(s.band)
        .n(s.mode)
        .n(s.currentRadio)
        .n(s.radio[0].freq)
        .r(s.radio[0].isManual ? "1" : "0")
        .n(s.radio[1].freq)
        .r(s.radio[1].isManual ? "1" : "0")
        .n(s.passFreq)
        .q(TOOLS_fieldText(s.szOperator, sizeof s.szOperator - 1).c_str())
        .seal();
}

// There is no addressee token here: transmitting directly follows the sender, one position earlier
// than the first field of messages that send an empty addressee.
void PROTOCOL_formatTxState(std::string& out, int transmitting, int band, int mode, int priority)
{
    Message(out, "TXSTATE:").sender().n(transmitting).n(band).n(mode).n(priority).seal();
}

// The bridgehead flag only changes the keyword. The fields are the same, and the route table gives
// both keywords to one handler.
void PROTOCOL_formatNeedQso(std::string& out, const char* station, const char* ownerKey, int first, int last)
{
    Message(out, PROTOCOL_isBridgeHead() ? "NEEDQSOWAN:" : "NEEDQSO:")
        .sender()
        .q(station)
        .q(ownerKey)
        .n(first)
        .n(last)
        .seal();
}

void PROTOCOL_formatIHave(std::string& out, const char* addressee, const char* ownerKey, char kind, int first,
                          int firstRun, const char* runList, int wan)
{
    // Turns the single character into a NUL-terminated word. It lives until the function returns,
    // so the pointer stays valid through the chain below.
    const char letter[2] = {kind, 0};
    // Here the caller picks the WAN keyword through wan, whereas PROTOCOL_formatNeedQso asks the
    // bridgehead flag.
    Message(out, wan ? "IHAVEWAN:" : "IHAVE:")
        .sender()
        .q(addressee)
        .q(ownerKey)
        .w(letter)
        .n(first)
        .n(firstRun)
        .w(runList)
        .seal();
}

void PROTOCOL_formatAddSked(std::string& out, const tagSKED& s)
{
    Message(out, "ADDSKED:")
        .sender()
        .empty()
        .n(uint64_t(s.time))
        .n(s.frequency)
        .n(s.band)
        .n(s.mode)
        .q(TOOLS_fieldText(s.callsign, SKED_CALL_LENGTH).c_str())
        .q(TOOLS_fieldText(s.note, SKED_NOTE_LENGTH).c_str())
        .seal();
}

// The old sked is named by its time, frequency and callsign alone, the three that
// PROTOCOL_formatDeleteSked sends as well. The full new entry follows; the old band, mode and note
// are not sent.
void PROTOCOL_formatUpdateSked(std::string& out, const tagSKED& o, const tagSKED& s)
{
    Message(out, "UPDATESKED:")
        .sender()
        .empty()
        .n(uint64_t(o.time))
        .n(o.frequency)
        .q(TOOLS_fieldText(o.callsign, SKED_CALL_LENGTH).c_str())
        .n(uint64_t(s.time))
        .n(s.frequency)
        .n(s.band)
        .n(s.mode)
        .q(TOOLS_fieldText(s.callsign, SKED_CALL_LENGTH).c_str())
        .q(TOOLS_fieldText(s.note, SKED_NOTE_LENGTH).c_str())
        .seal();
}

void PROTOCOL_formatDeleteSked(std::string& out, const tagSKED& s)
{
    Message(out, "DELETESKED:")
        .sender()
        .empty()
        .n(uint64_t(s.time))
        .n(s.frequency)
        .q(TOOLS_fieldText(s.callsign, SKED_CALL_LENGTH).c_str())
        .seal();
}

// The station is a field of its own besides the sender, so the two may differ.
void PROTOCOL_formatLockSked(std::string& out, const char* station)
{
    Message(out, "LOCKSKED:").sender().empty().q(station).seal();
}

void PROTOCOL_formatUnlockSked(std::string& out, const char* station)
{
    Message(out, "UNLOCKSKED:").sender().empty().q(station).seal();
}

// The command is escaped because it may hold quotes and must still arrive as one token; the
// addressee is sent raw.
void PROTOCOL_formatRemote(std::string& out, const char* addressee, const char* command, int replyMode)
{
    Message(out, "REMOTE:").sender().r(addressee).q(command).n(replyMode).seal();
}

void PROTOCOL_formatBandmap(std::string& out, int freq, int qsx, const char* callsign, int mode)
{
    Message(out, "BANDMAP:").sender().empty().n(freq).n(qsx).r(callsign).n(mode).seal();
}

// The sent flag is brought to 1 or 0, whatever nonzero value the line holds. The line's own
// station name goes last, apart from the sender, so a line can be passed on under another
// station's name.
void PROTOCOL_formatQtc(std::string& out, const char* correspondent, int lineNumber, const tagQTC_LINE& l)
{
    Message(out, "QTC:")
        .sender()
        .empty()
        .n(uint64_t(l.lgmtTime))
        .n(uint32_t(l.nFrequency))
        .n(l.nSent ? 1 : 0)
        .n(lineNumber)
        .q(correspondent)
        .q(TOOLS_fieldText(l.szSeries, sizeof l.szSeries - 1).c_str())
        .q(TOOLS_fieldText(l.szQtcTime, sizeof l.szQtcTime - 1).c_str())
        .q(TOOLS_fieldText(l.szQtcCall, sizeof l.szQtcCall - 1).c_str())
        .q(TOOLS_fieldText(l.szQtcSerial, sizeof l.szQtcSerial - 1).c_str())
        .q(TOOLS_fieldText(l.szStationName, sizeof l.szStationName - 1).c_str())
        .seal();
}

// All numbers are sent for every word, so their positions never depend on it; a caller has to pass
// a value even for those a word does not use.
void PROTOCOL_formatInventory(std::string& out, const char* addressee, const char* word, int c1, int c2, int s1,
                              int s2, int s3, int s4, uint64_t time, const char* information)
{
    Message(out, "INVENTORY:")
        .sender()
        .r(addressee)
        .r(word)
        .n(c1)
        .n(c2)
        .n(s1)
        .n(s2)
        .n(s3)
        .n(s4)
        .n(time)
        .q(information)
        .seal();
}

void PROTOCOL_formatSelfSpot(std::string& out)
{
    Message(out, "SELFSPOT:").sender().empty().seal();
}

void PROTOCOL_formatXswap(std::string& out, const char* addressee, int answer, uint32_t freqA, uint32_t freqB,
                          int mode)
{
    Message(out, "XSWAP:").sender().q(addressee).n(answer).n(freqA).n(freqB).n(mode).seal();
}

// Kinds 1 to 3 send their word and the name, so kind 2 gives ROTATOR, name, azimuth. Kind 4 gives
// AUTO and any other value ALL, both with firstValue in the name's place. The parameter that is
// not used is ignored.
void PROTOCOL_formatSetAzimuth(std::string& out, int kind, const char* name, int firstValue, int azimuth)
{
    static const char* const kKinds[] = {"GROUP", "ROTATOR", "ANTENNA", "AUTO", "ALL"};
    Message m(out, "SETAZIMUTH:");
    m.sender().empty();
    if (kind >= 1 && kind <= 3)
        m.r(kKinds[kind - 1]).q(name);
    else
        m.r(kKinds[kind == 4 ? 3 : 4]).n(firstValue);
    m.n(azimuth).seal();
}

void PROTOCOL_formatLogin(std::string& out, const char* callsign, const char* nickname)
{
    Message(out, "LOGIN:").sender().empty().r(callsign).q(nickname).seal();
}

void PROTOCOL_formatLogout(std::string& out)
{
    Message(out, "LOGOUT:").sender().empty().seal();
}

// The client's name takes the addressee's position. Like SETAZIMUTH: and SUMMARY:, this keyword
// has no row in the route table, so this program sends it but does not act on it.
void PROTOCOL_formatCwSkimmerFreq(std::string& out, const char* client, int radio, uint32_t freq)
{
    Message(out, "CWSKIMMERFREQ:").sender().q(client).n(radio).n(freq).seal();
}

// The arguments go out as they are and may hold several tokens, so the caller must already have
// quoted and escaped what needs it. Null or empty arguments add nothing, not even a trailing
// blank.
void PROTOCOL_formatXfer(std::string& out, const char* addressee, const char* subCommand, const char* arguments)
{
    Message m(out, "XFER:");
    m.sender().q(addressee).w(subCommand);
    if (arguments && *arguments)
        m.w(arguments);
    m.seal();
}
