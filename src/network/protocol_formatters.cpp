// Formatters of the LAN messages: each prints its message with one blank between tokens,
// quoted strings escaped (Q) or raw (R), numbers in the C locale, then seals it.
#include "log/log_access.h"
#include "maps/maps_access.h"
#include "network/lan_frame.h"
#include "network/network_pending_services.h"
#include "network/protocol.h"
#include "network/protocol_messages.h"
#include "qtc/qtc_access.h"

#include <charconv>
#include <cstring>

namespace {

// Builds one message text.
class Message {
public:
    Message(std::string& out, const char* keyword) : m_out(out)
    {
        m_out.assign(keyword);
    }
    // The sender, escaped, from the own station name.
    Message& sender(const char* suffix = "")
    {
        std::string name = PROTOCOL_getOwnStationName() + suffix;
        return q(name.c_str());
    }
    Message& q(const char* text)
    {
        PROTOCOL_escape(m_scratch, text ? text : "");
        m_out += " \"";
        m_out += m_scratch;
        m_out += '"';
        return *this;
    }
    Message& r(const char* text)
    {
        m_out += " \"";
        m_out += text ? text : "";
        m_out += '"';
        return *this;
    }
    Message& empty() { return r(""); }
    Message& w(const char* word)
    {
        m_out += ' ';
        m_out += word ? word : "";
        return *this;
    }
    template <typename T>
    Message& n(T value)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        m_out += ' ';
        m_out.append(digits, end);
        return *this;
    }
    void seal() { PROTOCOL_seal(m_out); }

private:
    std::string& m_out;
    std::string m_scratch;
};

// A fixed record field as a terminated string of at most width bytes.
std::string field(const char* text, size_t width)
{
    return std::string(text, strnlen(text, width));
}

} // namespace

void PROTOCOL_formatHello(std::string& out)
{
    Message(out, "HELLO:")
        .sender()
        .empty()
        .n(PROTOCOL_getInstanceId())
        .n(PROTOCOL_VERSION)
        .r(LOG_isTimeDistributor() ? "MASTER" : "SLAVE")
        .n(LOG_getContestId())
        .n(LOG_getModeCategoryId())
        .n(uint32_t(LOG_getFirstQsoTime() & 0xFFFFFFFFu))
        .seal();
}

void PROTOCOL_formatViolation(std::string& out, int instanceId, const char* reason)
{
    Message(out, "VIOLATION:").sender("*").empty().n(instanceId).q(reason).seal();
}

void PROTOCOL_formatTime(std::string& out, uint64_t utc)
{
    Message(out, "TIME:").sender().empty().n(utc).seal();
}

void PROTOCOL_formatGab(std::string& out, const char* text, const char* addressee)
{
    Message(out, "GAB:").sender().r(addressee).q(text).seal();
}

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

void PROTOCOL_formatPileupRtSupport(std::string& out, int band, int mode, int slot, uint32_t freq,
                                   const char* callsign)
{
    Message(out, "PILEUP:").sender().empty().r("RTSUPPORT").n(band).n(mode).n(slot).n(freq).q(callsign).seal();
}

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
        .q(field(s.szOperator, sizeof s.szOperator - 1).c_str())
        .seal();
}

void PROTOCOL_formatTxState(std::string& out, int transmitting, int band, int mode, int priority)
{
    Message(out, "TXSTATE:").sender().n(transmitting).n(band).n(mode).n(priority).seal();
}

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
    const char letter[2] = {kind, 0};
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
        .n(s.freq)
        .n(s.band)
        .n(s.mode)
        .q(field(s.szCall, sizeof s.szCall - 1).c_str())
        .q(field(s.szNote, sizeof s.szNote - 1).c_str())
        .seal();
}

void PROTOCOL_formatUpdateSked(std::string& out, const tagSKED& o, const tagSKED& s)
{
    Message(out, "UPDATESKED:")
        .sender()
        .empty()
        .n(uint64_t(o.time))
        .n(o.freq)
        .q(field(o.szCall, sizeof o.szCall - 1).c_str())
        .n(uint64_t(s.time))
        .n(s.freq)
        .n(s.band)
        .n(s.mode)
        .q(field(s.szCall, sizeof s.szCall - 1).c_str())
        .q(field(s.szNote, sizeof s.szNote - 1).c_str())
        .seal();
}

void PROTOCOL_formatDeleteSked(std::string& out, const tagSKED& s)
{
    Message(out, "DELETESKED:")
        .sender()
        .empty()
        .n(uint64_t(s.time))
        .n(s.freq)
        .q(field(s.szCall, sizeof s.szCall - 1).c_str())
        .seal();
}

void PROTOCOL_formatLockSked(std::string& out, const char* station)
{
    Message(out, "LOCKSKED:").sender().empty().q(station).seal();
}

void PROTOCOL_formatUnlockSked(std::string& out, const char* station)
{
    Message(out, "UNLOCKSKED:").sender().empty().q(station).seal();
}

void PROTOCOL_formatRemote(std::string& out, const char* addressee, const char* command, int replyMode)
{
    Message(out, "REMOTE:").sender().r(addressee).q(command).n(replyMode).seal();
}

void PROTOCOL_formatBandmap(std::string& out, int freq, int qsx, const char* callsign, int mode)
{
    Message(out, "BANDMAP:").sender().empty().n(freq).n(qsx).r(callsign).n(mode).seal();
}

void PROTOCOL_formatQtc(std::string& out, const char* correspondent, int lineNumber, const tagQTC_LINE& l)
{
    Message(out, "QTC:")
        .sender()
        .empty()
        .n(uint64_t(l.time))
        .n(l.freq)
        .n(l.flags ? 1 : 0)
        .n(lineNumber)
        .q(correspondent)
        .q(field(l.szSeries, sizeof l.szSeries - 1).c_str())
        .q(field(l.szQtcTime, sizeof l.szQtcTime - 1).c_str())
        .q(field(l.szRelayedCall, sizeof l.szRelayedCall - 1).c_str())
        .q(field(l.szRelayedSerial, sizeof l.szRelayedSerial - 1).c_str())
        .q(field(l.szText, sizeof l.szText - 1).c_str())
        .seal();
}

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

void PROTOCOL_formatCwSkimmerFreq(std::string& out, const char* client, int radio, uint32_t freq)
{
    Message(out, "CWSKIMMERFREQ:").sender().q(client).n(radio).n(freq).seal();
}

void PROTOCOL_formatXfer(std::string& out, const char* addressee, const char* subCommand, const char* arguments)
{
    Message m(out, "XFER:");
    m.sender().q(addressee).w(subCommand);
    if (arguments && *arguments)
        m.w(arguments);
    m.seal();
}
