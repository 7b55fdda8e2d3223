/*
 * Drives Ten-Tec rigs over a serial line in two protocols. The Orion part queues text lines, lets
 * RunSender release them one at a time with a gap, and reads replies line by line; frequency and
 * mode replies are only stored until the KV reply ties them to the VFOs and reports them. The
 * Jupiter part sends short binary blocks through a pacer and reads its status as one answer of
 * fixed layout. In both, Poll drives sending, asking and reading, so it has to be called
 * regularly. Log frequencies count 100 Hz steps and are converted to Hz for the rig.
 */
#include "radio/drivers/tentec/radio_tentec.h"

#include "foundation/band_utils.h"
#include "log/file/log_accessors.h"
#include "radio/frequency_offsets.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {
constexpr int kTenTecCw = 0, kTenTecSsb = 1, kTenTecRtty = 2, kTenTecFm = 3, kTenTecPsk = 4, kTenTecPkt = 5, kTenTecFt8 = 6, kTenTecFt4 = 7;
// ParseNextLine looks no further than this for a CR; a longer run without one stays in the buffer
// until Poll clears it.
constexpr int kOrionLineLimit = 1023;

// The decimal digits of `text` from `at` to its end as a number; false when there are none,
// anything else is there, or they do not fit.
bool readNumber(const std::string& text, size_t at, uint64_t* value)
{
    if (at >= text.size())
        return false;
    uint64_t v = 0;
    for (size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        // The limit on v leaves room for one more digit: at most (UINT64_MAX - 9) / 10, times ten
        // plus 9, still fits.
        if (c < '0' || c > '9' || v > (UINT64_MAX - 9) / 10)
            return false;
        v = v * 10 + uint64_t(c - '0');
    }
    *value = v;
    return true;
}
} // namespace

// ---- Orion -----------------------------------------------------------------------------

CRadioTentecGeneric::CRadioTentecGeneric()
{
    m_protocol = 4;
    m_nextSendTime = NowMs();
}

int64_t CRadioTentecGeneric::NowMs()
{
    using namespace std::chrono;
    // The steady clock doesn't jump when the system time is set, so gaps and holds keep their
    // length.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CRadioTentecGeneric::SendRaw(const char* bytes, int length)
{
    if (!bytes)
        return;
    // A negative length means the text ends in a zero byte.
    if (length < 0)
        length = int(std::strlen(bytes));
    if (length > 0)
        m_lineQueue.emplace_back(bytes, size_t(length));
    // Tries to send at once, but the oldest queued line goes first, so the new one may wait for
    // later polls.
    RunSender();
}

void CRadioTentecGeneric::RunSender()
{
    const int64_t now = NowMs();
    // At most one line leaves per call. While a filter reply is awaited nothing is sent, so later
    // orders can't overtake the filter value.
    if (m_lineQueue.empty() || now < m_nextSendTime || now < m_mainFilterHold || now < m_subFilterHold)
        return;
    // The clock counts whole milliseconds: one more keeps the gap at least kLineGapMs however
    // late in its millisecond this line leaves.
    m_nextSendTime = now + kLineGapMs + 1;
    std::string line = std::move(m_lineQueue.front());
    m_lineQueue.pop_front();
    // The hold ends when ParseLine gets a valid filter reply, or after kFilterHoldMs if none
    // comes.
    if (line.find("?RMF") != std::string::npos)
        m_mainFilterHold = now + kFilterHoldMs;
    if (line.find("?RSF") != std::string::npos)
        m_subFilterHold = now + kFilterHoldMs;
    // Calls the generic version by name; this class's SendRaw would put the line back in the
    // queue.
    CRadioGeneric::SendRaw(line.data(), int(line.size()));
}

int CRadioTentecGeneric::OrionModeDigit(int mode, int band) const
{
    switch (mode) {
    case kTenTecCw:
        return m_cwReverse ? 3 : 2;
    case kTenTecSsb:
        return band < 4 ? 1 : 0;
    case kTenTecRtty:
    case kTenTecPsk:
    case kTenTecPkt:
        return 6;
    case kTenTecFm:
        return 5;
    case kTenTecFt8:
    case kTenTecFt4:
        // FT8 and FT4 take digit 0 on every band, while SSB does so only from band 4 up.
        return 0;
    default:
        return -1;
    }
}

// Several modes share a digit, so this is no exact reverse of OrionModeDigit: RTTY goes out as 6
// and comes back as PSK, and FT8 comes back as SSB. The CW digits also set the reverse flag used
// for the next CW order.
int CRadioTentecGeneric::OrionMode(int digit)
{
    switch (digit) {
    case 2:
        m_cwReverse = 0;
        return kTenTecCw;
    case 3:
        m_cwReverse = 1;
        return kTenTecCw;
    case 5:
        return kTenTecFm;
    case 6:
        return kTenTecPsk;
    default:
        return kTenTecSsb;
    }
}

std::string CRadioTentecGeneric::FrequencyLine(const char* prefix, char vfo, uint32_t frequency) const
{
    char text[64];
    // The filter query and the order share one string, so they leave together and the filter is
    // asked before the frequency moves. With no offset, 140250 for VFO A after "?RMF" and CR gives
    // "*AF14025000". The product is 64 bits wide, so it can't wrap.
    std::snprintf(text, sizeof text, "%s*%cF%llu\r", prefix, vfo,
                  static_cast<unsigned long long>(FREQOFFSET_toRadio(m_radio, frequency)) * 100ULL);
    return text;
}

void CRadioTentecGeneric::SetFrequency(uint32_t frequency)
{
    Queue(FrequencyLine("?RMF\r", 'A', frequency));
    const int mode = m_vfoModeTT[m_currentVfo];
    // The mode goes out again with each frequency because the SSB digit depends on the band:
    // moving from band 3 to band 4 changes it from 1 to 0.
    SetMode(mode, TOOLS_getBandFromFrequency(frequency));
    m_vfoHz[m_currentVfo] = uint64_t(FREQOFFSET_toRadio(m_radio, frequency)) * 100;
    OnFrequencyReport(m_currentVfo, mode, frequency, 0);
}

void CRadioTentecGeneric::SetMode(int mode, int band)
{
    const int digit = OrionModeDigit(mode, band);
    // An unknown mode sends nothing and leaves the stored mode as it was.
    if (digit < 0)
        return;
    char line[16];
    std::snprintf(line, sizeof line, "*RMM%d\r", digit);
    Queue(line);
    m_vfoModeTT[m_currentVfo] = mode;
}

void CRadioTentecGeneric::SetSplitLines(uint32_t receiveFrequency, uint32_t transmitFrequency)
{
    // Band and mode come from the log entry, not from the rig's last replies.
    const int band = LOG_getEntryBandId();
    const int mode = LOG_getEntryModeId();
    Queue(FrequencyLine("?RMF\r", 'A', receiveFrequency));
    Queue(FrequencyLine("?RSF\r", 'B', transmitFrequency));
    const int digit = OrionModeDigit(mode, band);
    if (digit >= 0) {
        char line[16];
        // A mode line is sent only to a VFO whose last known mode differs.
        if (m_vfoModeTT[0] != mode) {
            std::snprintf(line, sizeof line, "*RMM%d\r", digit);
            Queue(line);
        }
        if (m_vfoModeTT[1] != mode) {
            std::snprintf(line, sizeof line, "*RSM%d\r", digit);
            Queue(line);
        }
    }
    // The letters stand, in the order ParseLine reads them, for main receiver, sub receiver and
    // transmitter: main on A, sub and transmit on B, which is split.
    Queue("*KVABB\r");
    m_split = 1;
}

void CRadioTentecGeneric::SetFrequencyAndSplit(uint32_t frequency, uint32_t transmitFrequency, int splitOn)
{
    if (!splitOn) {
        SetFrequency(frequency);
        if (m_split) {
            // Main receiver and transmitter are both on A, which ends the split.
            Queue("*KVABA\r");
            m_split = 0;
        }
        return;
    }
    SetSplitLines(frequency, transmitFrequency);
}

void CRadioTentecGeneric::SetSplit(uint32_t transmitFrequency)
{
    if (!transmitFrequency) {
        SelectVfo(0);
        // Needed even after SelectVfo, which queues nothing when VFO 0 is already current.
        Queue("*KVABA\r");
        m_split = 0;
        return;
    }
    // Before the first KV reply the receive frequency is unknown: VFO A stays where it is
    // rather than being tuned to nothing.
    SetSplitLines(m_rxFreq ? m_rxFreq : m_vfoFreq[0], transmitFrequency);
}

int CRadioTentecGeneric::SelectVfo(int vfo)
{
    if (vfo < 0)
        vfo = 1 - m_currentVfo;
    vfo &= 1;
    if (vfo != m_currentVfo) {
        if (vfo == 0) {
            Queue("*KVABA\r");
            m_split = 0;
        } else {
            // Main receiver and transmitter both move to B, so this is no split.
            Queue("*KVBAB\r");
        }
    }
    CRadioGeneric::SelectVfo(vfo);
    return vfo;
}

void CRadioTentecGeneric::RecallBandMemory(int band, int mode)
{
    if (band < 0 || band >= kBands || mode < 0 || mode >= kModes)
        return;
    CRadioGeneric::RecallBandMemory(band, mode);
    const uint32_t frequency = m_vfoFreq[m_currentVfo];
    SetFrequency(frequency);
    // SetFrequency has just sent the mode held in m_vfoModeTT; this replaces it with the recalled
    // one.
    SetMode(mode, band);
    // Reported again because the report inside SetFrequency carried the earlier mode.
    OnFrequencyReport(m_currentVfo, mode, frequency, 0);
}

int CRadioTentecGeneric::Poll()
{
    // Runs before the hold check, so queued lines still leave while polling is held.
    RunSender();
    const int received = CRadioGeneric::Poll();
    if (IsPollHeld())
        return received;
    const int counter = m_pollCounter++;
    // The test uses the value before the increment: after a reset to 0 the queries go out on the
    // 121st pass.
    if (counter > 119) {
        // Emptying drops noise that never ends in a CR. Whole replies still waiting are read
        // first: a filter reply thrown away here would never have its value written back.
        while (ParseNextLine()) {
        }
        // Has to follow the loop above, as a KV reply read there sets the counter to 118.
        m_pollCounter = 0;
        m_rxBuffer.Clear();
        // KV comes last because its handler combines the frequencies and modes that the other four
        // replies stored.
        for (const char* query : {"?AF\r", "?BF\r", "?RMM\r", "?RSM\r", "?KV\r"})
            Queue(query);
    }
    ParseNextLine();
    return received;
}

bool CRadioTentecGeneric::ParseNextLine()
{
    char look[kOrionLineLimit];
    // Peek leaves the bytes in place, so a line still without its CR waits whole for a later pass.
    const int n = m_rxBuffer.Peek(look, int(sizeof look));
    const void* cr = n > 0 ? std::memchr(look, '\r', size_t(n)) : nullptr;
    if (!cr)
        return false;
    const int length = int(static_cast<const char*>(cr) - look) + 1;
    m_rxBuffer.Read(look, length);
    ParseLine(std::string(look, size_t(length)));
    return true;
}

void CRadioTentecGeneric::ParseLine(const std::string& line)
{
    if (line.size() < 3 || line[0] != '@')
        return;
    const std::string body = line.substr(1, line.size() - 2); // without "@" and CR
    uint64_t number = 0;
    auto startsWith = [&](const char* key) { return body.compare(0, std::strlen(key), key) == 0; };
    if (startsWith("AF") || startsWith("BF")) {
        // The check in 100 Hz steps comes before the cast to 32 bits, so an oversized number is
        // dropped rather than cut.
        if (!readNumber(body, 2, &number) || number / 100 > UINT32_MAX)
            return;
        const int vfo = body[0] == 'A' ? 0 : 1;
        m_vfoHz[vfo] = number;
        m_vfoFreq[vfo] = FREQOFFSET_toLog(m_radio, uint32_t(number / 100));
    } else if (startsWith("RMM") || startsWith("RSM")) {
        // Exactly one digit must follow the key, as in "RMM2".
        if (body.size() != 4 || body[3] < '0' || body[3] > '9')
            return;
        const int mode = OrionMode(body[3] - '0');
        (body[1] == 'M' ? m_mainRxMode : m_subRxMode) = mode;
    } else if (startsWith("KV")) {
        // Seven bytes: "@KV", three VFO letters and CR.
        if (line.size() != 7)
            return;
        int v[3];
        for (int i = 0; i < 3; ++i) {
            const char c = body[2 + i];
            if (c != 'A' && c != 'B')
                return;
            v[i] = c == 'A' ? 0 : 1;
        }
        // The current VFO is the transmitting one. For "@KVABB" v is 0, 1, 1: current is B,
        // receive takes A's frequency, transmit takes B's, and the split flag is set.
        m_currentVfo = v[2];
        // The replies give modes per receiver; here they move to the VFO each receiver is on. If
        // both are on the same VFO, the sub receiver's mode stays.
        m_vfoModeTT[v[0]] = m_mainRxMode;
        m_vfoModeTT[v[1]] = m_subRxMode;
        OnFrequencyReport(m_currentVfo, m_vfoModeTT[m_currentVfo], m_vfoFreq[m_currentVfo], 0);
        m_rxFreq = m_vfoFreq[v[0]];
        m_txFreq = m_vfoFreq[v[2]];
        m_split = v[0] != v[2];
        // Shortens the wait after a complete round: the next queries go out on the third pass from
        // here instead of the 121st.
        m_pollCounter = 118;
        ResetPollTimer();
    } else if (startsWith("RMF") || startsWith("RSF")) {
        if (!readNumber(body, 3, &number) || number > 999999)
            return;
        const bool main = body[1] == 'M';
        char text[32];
        std::snprintf(text, sizeof text, "*R%cF%llu\r", main ? 'M' : 'S', static_cast<unsigned long long>(number));
        // The value read before the tuning order is written back, "@RMF2400" giving "*RMF2400",
        // and the hold is then lifted. A reply refused above leaves the hold to run out.
        Queue(text);
        (main ? m_mainFilterHold : m_subFilterHold) = 0;
    }
}

CRadioTentecOrion::CRadioTentecOrion()
{
    m_hasVfoB = 1;
}

int CRadioTentecOrion::SetOtherVfoFrequency(uint32_t frequency, int mode)
{
    Queue(FrequencyLine("?RSF\r", 'B', frequency));
    // A negative mode means only the frequency is to be set.
    if (mode >= 0) {
        const int digit = OrionModeDigit(mode, TOOLS_getBandFromFrequency(frequency));
        if (digit >= 0) {
            char line[16];
            std::snprintf(line, sizeof line, "*RSM%d\r", digit);
            Queue(line);
        }
    }
    return 1;
}

// ---- Jupiter and Omni VII --------------------------------------------------------------

CRadioTentecJupiter::CRadioTentecJupiter()
    : m_paced([this](const char* bytes, int length) { CRadioGeneric::SendRaw(bytes, length); })
{
    m_protocol = 4;
    // Gives SetMode a valid digit for the second VFO before the first status answer.
    m_vfoMode[0] = m_vfoMode[1] = kTenTecSsb;
}

// Flushed here, while the generic part that the pacer's callback uses still exists.
CRadioTentecJupiter::~CRadioTentecJupiter() { m_paced.Flush(); }

void CRadioTentecJupiter::SendRaw(const char* bytes, int length)
{
    if (!bytes)
        return;
    // Fits plain text only: a binary block can hold zero bytes, so its caller must pass the
    // length.
    if (length < 0)
        length = int(std::strlen(bytes));
    m_paced.Send(std::string(bytes, size_t(length)), kWriteGap);
}

int CRadioTentecJupiter::JupiterModeDigit(int mode, int band) const
{
    switch (mode) {
    case kTenTecSsb:
        return band < 4 ? 2 : 1;
    case kTenTecFm:
        return 4;
    case kTenTecFt8:
    case kTenTecFt4:
        return 1;
    case kTenTecCw:
    case kTenTecRtty:
    case kTenTecPsk:
    case kTenTecPkt:
        // Digit 3 covers CW, RTTY, PSK and packet, so all four read back as CW.
        return 3;
    default:
        return -1;
    }
}

int CRadioTentecJupiter::JupiterMode(int digit) const { return digit == 3 ? kTenTecCw : digit == 4 ? kTenTecFm : kTenTecSsb; }

bool CRadioTentecJupiter::SendFrequency(char letter, uint32_t frequency)
{
    const uint64_t hz = uint64_t(FREQOFFSET_toRadio(m_radio, frequency)) * 100;
    // The rig's value is a signed 32-bit number; a larger one would read as negative. Nothing is
    // sent then, and callers stop before recording it.
    if (hz > 0x7FFFFFFFu)
        return false;
    // Highest byte first: 14025000 Hz is 0x00D60128, sent as 00 D6 01 28 between the letter and
    // the CR.
    const char block[7] = {'*', letter, char(hz >> 24), char(hz >> 16), char(hz >> 8), char(hz), '\r'};
    SendRaw(block, 7);
    return true;
}

void CRadioTentecJupiter::SetFrequency(uint32_t frequency)
{
    if (!SendFrequency('A', frequency))
        return;
    const int mode = m_vfoMode[m_currentVfo];
    // Sent again with the new band, since the SSB digit changes between bands 3 and 4.
    SetMode(mode, TOOLS_getBandFromFrequency(frequency));
    m_vfoHz[m_currentVfo] = uint64_t(FREQOFFSET_toRadio(m_radio, frequency)) * 100;
    OnFrequencyReport(m_currentVfo, m_vfoMode[m_currentVfo], frequency, 0);
}

void CRadioTentecJupiter::SetMode(int mode, int band)
{
    const int digit = JupiterModeDigit(mode, band);
    if (digit < 0)
        return;
    // The mode block carries two digits, so the second VFO's mode is repeated along with the new
    // one. SSB on band 5 with the second VFO in CW gives "*M13".
    int other = JupiterModeDigit(m_vfoMode[1], TOOLS_getBandFromFrequency(m_vfoFreq[1]));
    if (other < 0)
        other = JupiterModeDigit(kTenTecSsb, TOOLS_getBandFromFrequency(m_vfoFreq[1]));
    const char block[5] = {'*', 'M', char('0' + digit), char('0' + other), '\r'};
    SendRaw(block, 5);
    m_vfoMode[m_currentVfo] = mode;
}

void CRadioTentecJupiter::RecallBandMemory(int band, int mode)
{
    if (band < 0 || band >= kBands || mode < 0 || mode >= kModes)
        return;
    CRadioGeneric::RecallBandMemory(band, mode);
    const uint32_t frequency = m_vfoFreq[m_currentVfo];
    SetFrequency(frequency);
    SetMode(mode, band);
    OnFrequencyReport(m_currentVfo, mode, frequency, 0);
}

// Expects the answers joined in the order asked: A at 0 and B at 6, six bytes each, M at 12 with
// four, N at 16 with three. A block whose letter is wrong is skipped and its outputs keep their
// initial values.
void CRadioTentecJupiter::ParseStatus(const uint8_t* a, Parsed parsed[2], int* split)
{
    for (int vfo = 0; vfo < 2; ++vfo) {
        const uint8_t* r = a + 6 * vfo;
        if (r[0] != (vfo ? 'B' : 'A'))
            continue;
        const uint32_t hz = uint32_t(r[1]) << 24 | uint32_t(r[2]) << 16 | uint32_t(r[3]) << 8 | r[4];
        if (hz > 0x7FFFFFFFu) // a negative frequency: not a frequency
            continue;
        parsed[vfo].valid = true;
        parsed[vfo].hz = hz;
        parsed[vfo].frequency = FREQOFFSET_toLog(m_radio, hz / 100);
        // Keeps the known mode in case no mode block follows.
        parsed[vfo].mode = m_vfoMode[vfo] >= 0 ? m_vfoMode[vfo] : kTenTecSsb;
    }
    const uint8_t* m = a + 12;
    if (m[0] == 'M') {
        for (int vfo = 0; vfo < 2; ++vfo) {
            // Accepts the mode as a character or as a plain number: '3' and 3 both give 3.
            const int digit = m[1 + vfo] >= '0' ? m[1 + vfo] - '0' : m[1 + vfo];
            parsed[vfo].mode = JupiterMode(digit);
        }
    }
    if (split && a[16] == 'N')
        *split = a[17] != 0;
}

int CRadioTentecJupiter::Poll()
{
    m_paced.Drain();
    const int received = CRadioGeneric::Poll();
    if (IsPollHeld())
        return received;
    const int counter = m_pollCounter++;
    if (counter >= m_requestPeriod) {
        m_pollCounter = 0;
        // Old bytes must go before asking, because ParseStatus relies on fixed offsets from the
        // start of the buffer.
        m_rxBuffer.Clear();
        SendRaw("?A\r", 3);
        SendRaw("?B\r", 3);
        SendRaw("?M\r", 3);
        if (m_hasSplitQuery)
            SendRaw("?N\r", 3);
    }
    // 6 + 6 + 4 bytes for A, B and M, plus 3 for N where split is asked too.
    const int needed = m_hasSplitQuery ? 19 : 16;
    // A partial answer stays in the buffer until the rest arrives or the next request clears it.
    if (m_rxBuffer.GetLength() < needed)
        return received;
    uint8_t answer[19] = {};
    m_rxBuffer.Peek(answer, needed);
    Parsed parsed[2];
    // Stays -1 when no N block was read, and the split state below is then left alone.
    int split = -1;
    ParseStatus(answer, parsed, m_hasSplitQuery ? &split : nullptr);
    for (int vfo = 0; vfo < 2; ++vfo) {
        const Parsed& p = parsed[vfo];
        if (!p.valid)
            continue;
        m_vfoHz[vfo] = p.hz;
        if (p.frequency != m_vfoFreq[vfo] || p.mode != m_vfoMode[vfo]) {
            m_vfoMode[vfo] = p.mode;
            OnFrequencyReport(vfo, p.mode, p.frequency, 1);
        }
    }
    if (split >= 0) {
        m_split = split;
        if (split) {
            m_rxFreq = m_vfoFreq[0];
            m_txFreq = m_vfoFreq[1];
        } else {
            m_rxFreq = m_txFreq = m_vfoFreq[m_currentVfo];
        }
    }
    m_rxBuffer.Clear();
    // After a full answer the next request goes out on the 21st pass from here.
    m_pollCounter = m_requestPeriod - 20;
    ResetPollTimer();
    return received;
}

CRadioTentecOmni7::CRadioTentecOmni7()
{
    m_hasSplitQuery = true;
}

// Takes 5 as CW as well as the 3 that the Jupiter version knows.
int CRadioTentecOmni7::JupiterMode(int digit) const { return digit == 5 ? kTenTecCw : CRadioTentecJupiter::JupiterMode(digit); }

void CRadioTentecOmni7::SetSplit(uint32_t transmitFrequency)
{
    if (!transmitFrequency) {
        SelectVfo(0);
        // The length is given because the split value is a zero byte, at which a string length
        // would stop after "*N".
        SendRaw("*N\0\r", 4);
        m_split = 0;
        m_rxFreq = m_txFreq = m_vfoFreq[0];
        return;
    }
    // A frequency that doesn't fit leaves the split state unchanged.
    if (!SendFrequency('B', transmitFrequency))
        return;
    SetMode(m_vfoMode[1], TOOLS_getBandFromFrequency(transmitFrequency));
    SendRaw("*N\1\r", 4);
    m_split = 1;
}

CRadioTentecOmni6::CRadioTentecOmni6()
{
    m_civAddress = 0x04;
}
