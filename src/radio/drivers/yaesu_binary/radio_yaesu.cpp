/*
 * Turns frequency, mode, VFO and split commands into five-byte blocks and reads the radio's status
 * records back into the cached VFO state. The poll drives the reading: a model's Poll calls
 * PollStart, which drains queued blocks, receives bytes and sends a request when the counter is
 * due, then decodes a complete answer into Records and reports them. Some models take records and
 * flags as one answer; others ask for the flags once the records are in and remember between
 * passes which answer they await. Blocks and pauses go through one paced queue, and the setting
 * commands update the cached state without waiting for the radio.
 */
#include "radio/drivers/yaesu_binary/radio_yaesu.h"

#include "foundation/band_utils.h"
#include "log/file/log_accessors.h"
#include "radio/frequency_offsets.h"

#include <cstdio>

namespace {
// Mode indices shared with the log. They also index m_modeSetting as 2 * mode + vfo, so the
// highest here, 7 on VFO 1, gives 15, the last of its 16 entries.
constexpr int kCw = 0, kSsb = 1, kRtty = 2, kFm = 3, kPsk = 4, kPkt = 5, kFt8 = 6, kFt4 = 7;
// The largest frequency the eight BCD digits of 10 Hz hold, in 100 Hz units.
constexpr uint64_t kMaxBcdFrequency = 9999999;

uint32_t be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t be24(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | be24(p + 1); }
// The cast through int16_t extends the sign: bytes FF FE read as 65534 and become -2.
int signed16(const uint8_t* p) { return int(int16_t(uint16_t(be16(p)))); }
int bit(uint8_t byte, int n) { return (byte >> n) & 1; }
} // namespace

// Example: 140250 (14.025 MHz) becomes the digits 01402500, so the bytes are 01 40 25 00 with the
// most significant pair first and 00 25 40 01 the other way round.
bool YAESU_frequencyBytes(uint32_t frequency, bool mostSignificantFirst, uint8_t out[4])
{
    // Without this limit the text would run past eight digits and the loop below would pack only
    // the leading ones. `out` is left untouched on failure.
    if (frequency > kMaxBcdFrequency)
        return false;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08lu", static_cast<unsigned long>(frequency) * 10UL);
    for (int i = 0; i < 4; ++i) {
        const uint8_t pair = uint8_t((digits[2 * i] - '0') << 4 | (digits[2 * i + 1] - '0'));
        // Only the order of the pairs is reversed; within a byte the higher digit stays in the
        // high nibble.
        out[mostSignificantFirst ? i : 3 - i] = pair;
    }
    return true;
}

// Each byte adds two digits: 01 40 25 00, most significant first, runs through 1, 140, 14025 and
// 1402500. Four bytes fit the 32-bit result, five could overflow it. `*value` is written only when
// every nibble is a digit.
bool YAESU_readBcd(const uint8_t* bytes, int count, bool mostSignificantFirst, uint32_t* value)
{
    uint32_t v = 0;
    for (int i = 0; i < count; ++i) {
        const uint8_t pair = bytes[mostSignificantFirst ? i : count - 1 - i];
        const int high = pair >> 4, low = pair & 0x0F;
        if (high > 9 || low > 9)
            return false;
        v = v * 100 + uint32_t(high * 10 + low);
    }
    *value = v;
    return true;
}

// ---- the family ------------------------------------------------------------------------

CRadioYaesuGeneric::CRadioYaesuGeneric()
    : m_paced([this](const char* bytes, int length) { CRadioGeneric::SendRaw(bytes, length); })
{
    m_protocol = 2;
    // SSB stands in until an answer or SetMode supplies a mode, because SetFrequency resends
    // whatever is cached here.
    m_vfoMode[0] = m_vfoMode[1] = kSsb;
}

// The queue is flushed while the object is still whole, since its callback goes through this
// object to CRadioGeneric::SendRaw.
CRadioYaesuGeneric::~CRadioYaesuGeneric() { m_paced.Flush(); }

void CRadioYaesuGeneric::SendBlock(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t opcode)
{
    const char block[5] = {char(p0), char(p1), char(p2), char(p3), char(opcode)};
    // The length is given because blocks are full of zero bytes, at which a C string would end.
    // The gap is zero; a command that needs time afterwards calls Pause.
    m_paced.Send(std::string(block, 5), std::chrono::milliseconds(0));
}

void CRadioYaesuGeneric::SendBlock(const std::array<uint8_t, 5>& b) { SendBlock(b[0], b[1], b[2], b[3], b[4]); }

// The offset is removed before the range check, so it is the radio's own frequency that must fit.
// Callers stop on false, which keeps them from sending a mode or caching a frequency that was not
// sent.
bool CRadioYaesuGeneric::SendFrequencyBlock(uint32_t frequency, bool mostSignificantFirst, uint8_t opcode)
{
    uint8_t bytes[4];
    if (!YAESU_frequencyBytes(FREQOFFSET_toRadio(m_radio, frequency), mostSignificantFirst, bytes))
        return false;
    SendBlock(bytes[0], bytes[1], bytes[2], bytes[3], opcode);
    return true;
}

// Example: SSB gives code 0 on band 3 and 1 on band 4, while FT8 and FT4 give 1 on any band. A
// negative band counts as low.
int CRadioYaesuGeneric::ModeCode(int mode, int band) const
{
    const bool high = band > 3;
    switch (mode) {
    case kCw:
        // A model that sets its own CW code bypasses m_cwReverse; with -1 the code follows that
        // flag, 2 normally and 3 when reversed.
        return m_modeCodes.cw >= 0 ? m_modeCodes.cw : (m_cwReverse ? 3 : 2);
    case kSsb:
        return high ? 1 : 0;
    case kRtty:
    case kPsk:
        // Groups as (flag && high) ? 9 : 8, so a model without the flag sends 8 on every band.
        return m_modeCodes.digitalUpperOnHighBands && high ? 9 : 8;
    case kFm:
        return 6;
    case kPkt:
        return m_modeCodes.pkt;
    case kFt8:
    case kFt4:
        return 1;
    default:
        return -1;
    }
}

void CRadioYaesuGeneric::ClearRit()
{
    SendBlock(0x00, 0x00, 0x00, 0x01, 0x09);
    // The FT-1000MP poll counts m_answerSkip down once per VFO record, so that a record read just
    // after a command is not reported over the new state.
    m_answerSkip = 2;
}

// The frequency goes out first, then the mode again, because the sideband depends on the band just
// entered. State is cached and reported at once rather than at the next answer.
void CRadioYaesuGeneric::SetFrequency(uint32_t frequency)
{
    if (!SendFrequencyBlock(frequency, false, 0x0A))
        return;
    const int mode = m_vfoMode[m_currentVfo];
    SetMode(mode, TOOLS_getBandFromFrequency(frequency));
    // Holds the radio's own frequency, offset removed, in Hz: 140250 is stored as 14025000.
    m_vfoHz[m_currentVfo] = uint64_t(FREQOFFSET_toRadio(m_radio, frequency)) * 100;
    OnFrequencyReport(m_currentVfo, m_vfoMode[m_currentVfo], frequency, 0);
    m_answerSkip = 2;
    if (m_ritOn)
        ClearRit();
}

void CRadioYaesuGeneric::SetMode(int mode, int band)
{
    const int code = ModeCode(mode, band);
    // A mode without a code sends nothing and leaves the cached mode as it was.
    if (code < 0)
        return;
    SendBlock(0x00, 0x00, 0x00, uint8_t(code), 0x0C);
    m_answerSkip = 2;
    m_vfoMode[m_currentVfo] = mode;
}

// Answers 0 when the model has no m_hasVfoB or the frequency does not fit. The mode is ignored
// here; the FT-1000 override adds it.
int CRadioYaesuGeneric::SetOtherVfoFrequency(uint32_t frequency, int)
{
    if (!m_hasVfoB)
        return 0;
    if (!SendFrequencyBlock(frequency, false, 0x8A))
        return 0;
    m_answerSkip = 2;
    return 1;
}

void CRadioYaesuGeneric::SendSplit(int on)
{
    SendBlock(0x00, 0x00, 0x00, uint8_t(on & 0xFF), 0x01);
    m_answerSkip = 2;
    m_split = on != 0;
}

int CRadioYaesuGeneric::SelectVfo(int vfo)
{
    // A negative argument means the other VFO: with 0 current it becomes 1.
    if (vfo < 0)
        vfo = 1 - m_currentVfo;
    SendBlock(0x00, 0x00, 0x00, vfo ? 1 : 0, 0x05);
    const int made = CRadioGeneric::SelectVfo(vfo);
    m_answerSkip = 2;
    return made;
}

// Puts the receive frequency on VFO 0 and the transmit frequency on VFO 1, both in the log's
// current mode. Zero cancels the split and returns both frequencies to VFO 0.
void CRadioYaesuGeneric::SetSplit(uint32_t transmitFrequency)
{
    if (transmitFrequency) {
        const int band = LOG_getCurrentBandId();
        const int mode = LOG_getCurrentModeId();
        SelectVfo(0);
        const uint32_t receive = m_vfoFreq[0];
        // SetMode has to come before SetFrequency, which resends the mode cached for the selected
        // VFO and would otherwise send the old one.
        SetMode(mode, band);
        SetFrequency(receive);
        SendSplit(1);
        SelectVfo(1);
        SetMode(mode, band);
        SetFrequency(transmitFrequency);
        SelectVfo(m_selectVfoBAfterSplit ? 1 : 0);
        m_txFreq = transmitFrequency;
        m_rxFreq = receive;
    } else {
        SelectVfo(0);
        SendSplit(0);
        m_txFreq = m_rxFreq = m_vfoFreq[0];
    }
    m_answerSkip = 2;
}

void CRadioYaesuGeneric::RecallBandMemory(int band, int mode)
{
    if (band < 0 || band >= kBands || mode < 0 || mode >= kModes)
        return;
    CRadioGeneric::RecallBandMemory(band, mode);
    // Read only after the base's recall, so that anything it stored for the VFO is what gets sent.
    const uint32_t frequency = m_vfoFreq[m_currentVfo];
    SetFrequency(frequency);
    // SetFrequency has just resent the mode cached for the VFO, so the recalled mode must follow
    // it.
    SetMode(mode, band);
    OnFrequencyReport(m_currentVfo, mode, frequency, 0);
    m_answerSkip = 2;
}

// Asks for both parts at once, for models whose Poll reads records and flags as a single answer.
void CRadioYaesuGeneric::RequestStatus()
{
    SendBlock(m_statusRequest);
    SendBlock(m_flagsRequest);
}

void CRadioYaesuGeneric::SendStatusRequest()
{
    SendBlock(m_statusRequest);
    // Phase 0 means records are awaited and phase 1 flags. The two-step polls use it to choose the
    // layout, since the bytes themselves do not say which answer they are.
    m_requestPhase = 0;
}

void CRadioYaesuGeneric::SendFlagsRequest()
{
    SendBlock(m_flagsRequest);
    m_requestPhase = 1;
}

// Runs on every poll pass. While polling is held the counter stands still and no request goes out,
// but queued blocks are still drained and bytes received.
bool CRadioYaesuGeneric::PollStart()
{
    m_paced.Drain();
    m_received = CRadioGeneric::Poll();
    if (IsPollHeld())
        return false;
    const int counter = m_requestCounter++;
    if (counter >= m_requestPeriod) {
        // Restarting from zero is what repeats a request that gets no usable answer: the next one
        // goes out when the counter reaches the period again.
        m_requestCounter = 0;
        // Leftovers of an incomplete answer must go before a new request, or they would shift
        // every field of the next answer.
        m_rxBuffer.Clear();
        Request();
    }
    return true;
}

void CRadioYaesuGeneric::EndAnswer()
{
    m_rxBuffer.Clear();
    // The counter passes through twenty values below the period before it is due, so the next
    // request comes sooner than after a lost answer, which starts from zero.
    m_requestCounter = m_requestPeriod - 20;
    ResetPollTimer();
}

bool CRadioYaesuGeneric::Take(uint8_t* out, int count)
{
    // A partial answer stays in the buffer, so later passes can complete it.
    if (m_rxBuffer.GetLength() < count)
        return false;
    return m_rxBuffer.Read(out, count) == count;
}

CRadioYaesuGeneric::Record CRadioYaesuGeneric::MakeRecord(uint64_t hz, int mode) const
{
    Record r;
    r.hz = hz;
    // The log's frequency is in 100 Hz steps, so the rest is cut off: 14025070 Hz gives 140250
    // before the offset. `hz` keeps the exact value.
    r.frequency = FREQOFFSET_toLog(m_radio, uint32_t(hz / 100));
    r.mode = mode;
    return r;
}

void CRadioYaesuGeneric::ReportVfo(int vfo, const Record& record)
{
    vfo &= 1;
    // Stored before the comparison, because a move of less than 100 Hz can leave the log's
    // frequency equal and return early.
    m_vfoHz[vfo] = record.hz;
    if (record.frequency == m_vfoFreq[vfo] && record.mode == m_vfoMode[vfo])
        return;
    m_vfoMode[vfo] = record.mode;
    OnFrequencyReport(vfo, record.mode, record.frequency, 1);
}

// Uses m_currentVfo, so the poll must select the reported VFO first. With VFO 0 current and split
// on, transmitOnCurrent takes transmit from record 0 and receive from record 1; otherwise they
// swap.
void CRadioYaesuGeneric::SplitFrequencies(int split, bool transmitOnCurrent, const Record records[2])
{
    const uint32_t current = records[m_currentVfo].frequency;
    const uint32_t other = records[1 - m_currentVfo].frequency;
    m_split = split;
    if (!split) {
        m_txFreq = m_rxFreq = current;
    } else if (transmitOnCurrent) {
        m_txFreq = current;
        m_rxFreq = other;
    } else {
        m_txFreq = other;
        m_rxFreq = current;
    }
}

// ---- FT-100 ----------------------------------------------------------------------------

CRadioFt100::CRadioFt100()
{
    m_flagsRequest = {0x00, 0x00, 0x00, 0x01, 0xFA};
}

// The pause separates the two requests; both answers gather in the buffer and Poll takes them
// together.
void CRadioFt100::RequestStatus()
{
    SendStatusRequest();
    Pause(kBlockPause);
    SendFlagsRequest();
}

int CRadioFt100::Poll()
{
    if (!PollStart())
        return m_received;
    // Two 16-byte records followed by 8 bytes of flags.
    uint8_t a[40];
    if (!Take(a, 40))
        return m_received;
    Record records[2];
    for (int vfo = 0; vfo < 2; ++vfo) {
        const uint8_t* r = a + 16 * vfo;
        const int code = r[5] & 0x0F;
        // Codes 0 and 1 are SSB, 2 and 3 CW; any other keeps the mode already cached for that VFO.
        const int mode = code <= 1 ? kSsb : code <= 3 ? kCw : m_vfoMode[vfo];
        // The count is in steps of 1.25 Hz: 11220000 * 5 / 4 gives 14025000 Hz. Multiplying first,
        // in 64 bits, avoids both overflow and early rounding.
        records[vfo] = MakeRecord(uint64_t(be32(r + 1)) * 5 / 4, mode);
        // Set here because ReportAsCurrent, unlike ReportVfo, does not update m_vfoHz.
        m_vfoHz[vfo] = records[vfo].hz;
    }
    const uint8_t* flags = a + 32;
    const int vfo = bit(flags[1], 2);
    if (vfo != m_currentVfo)
        SelectVfo(vfo);
    SplitFrequencies(bit(flags[0], 0), bit(flags[0], 7), records);
    ReportAsCurrent(records[m_currentVfo].frequency, records[m_currentVfo].mode);
    EndAnswer();
    return m_received;
}

// ---- FT-757GX II -----------------------------------------------------------------------

void CRadioFt757GxII::RequestStatus() { SendBlock(0x00, 0x00, 0x00, 0x00, 0x10); }

int CRadioFt757GxII::Poll()
{
    if (!PollStart())
        return m_received;
    uint8_t a[75];
    if (!Take(a, 75))
        return m_received;
    Record records[2];
    for (int vfo = 0; vfo < 2; ++vfo) {
        // The two records start at bytes 10 and 15, each with four BCD bytes, least significant
        // pair first, and a mode code.
        const uint8_t* r = a + 10 + 5 * vfo;
        uint32_t count = 0;
        // Both records are decoded before either is reported, so a bad second one leaves the first
        // unreported too.
        if (!YAESU_readBcd(r, 4, false, &count)) {
            DropAnswer();
            return m_received;
        }
        const int code = r[4];
        const int mode = code <= 1 ? kSsb : code <= 3 ? kCw : code <= 5 ? kFm : m_vfoMode[vfo];
        // The BCD count is in 10 Hz units: 1402500 becomes 14025000 Hz.
        records[vfo] = MakeRecord(uint64_t(count) * 10, mode);
    }
    ReportVfo(0, records[0]);
    ReportVfo(1, records[1]);
    m_split = bit(a[0], 1);
    const int vfo = bit(a[0], 3) ^ bit(a[0], 1);
    // Calls the base directly to follow the radio's choice; this family's own SelectVfo would send
    // a block back to it.
    if (vfo != m_currentVfo)
        CRadioGeneric::SelectVfo(vfo);
    m_txFreq = records[0].frequency;
    m_rxFreq = records[m_currentVfo].frequency;
    EndAnswer();
    return m_received;
}

// ---- FT-817, FT-857, FT-897 ------------------------------------------------------------

CRadioFt897::CRadioFt897()
{
    m_statusRequest = {0x00, 0x00, 0x00, 0x00, 0x03};
    m_flagsRequest = {0x00, 0x00, 0x00, 0x00, 0xF7};
    m_vfoBNotReported = 1;
    // CW is fixed at 2, so m_cwReverse has no effect here; RTTY and PSK use 9 on the high bands,
    // and packet uses 10.
    m_modeCodes = {2, true, 10};
}

void CRadioFt897::SetFrequency(uint32_t frequency)
{
    if (!SendFrequencyBlock(frequency, true, 0x01))
        return;
    Pause(kBlockPause);
    const int mode = m_vfoMode[m_currentVfo];
    SetMode(mode, TOOLS_getBandFromFrequency(frequency));
    ReportAsCurrent(frequency, m_vfoMode[m_currentVfo]);
}

void CRadioFt897::SetMode(int mode, int band)
{
    const int code = ModeCode(mode, band);
    if (code < 0)
        return;
    // The mode code travels in the first parameter byte here, not the fourth as in the family's
    // command.
    SendBlock(uint8_t(code), 0x00, 0x00, 0x00, 0x07);
    m_vfoMode[m_currentVfo] = mode;
    Pause(kBlockPause);
}

void CRadioFt897::SendSplit(int on)
{
    // The opcode itself says on or off, and the parameters stay zero.
    SendBlock(0x00, 0x00, 0x00, 0x00, on ? 0x02 : 0x82);
    m_split = on;
    Pause(kBlockPause);
}

// The block names no target VFO and m_currentVfo is left alone, so callers have to keep track of
// which VFO the radio is on.
void CRadioFt897::ToggleVfo()
{
    SendBlock(0x00, 0x00, 0x00, 0x00, 0x81);
    Pause(kBlockPause);
}

// Writes the transmit frequency to the VFO in use, toggles, writes the receive frequency to the
// other and turns split on. The pauses inside these calls space the blocks.
void CRadioFt897::SetSplit(uint32_t transmitFrequency)
{
    if (!transmitFrequency) {
        SendSplit(0);
        return;
    }
    // Must be read first, because setting the transmit frequency reports it as the current VFO's.
    const uint32_t receive = m_vfoFreq[0];
    SetFrequency(transmitFrequency);
    ToggleVfo();
    SetFrequency(receive);
    SendSplit(1);
}

// Works in two steps: a five-byte frequency and mode record is kept aside, then a single status
// byte decides which VFO it belongs to, and only then is it reported.
int CRadioFt897::Poll()
{
    if (!PollStart())
        return m_received;
    if (m_requestPhase == 1) {
        uint8_t status = 0;
        if (!Take(&status, 1))
            return m_received;
        int vfo = 0;
        if (status == 0xFF) {
            m_split = 0;
        } else {
            m_split = bit(status, 5);
            // Example: A0 has bits 5 and 7 set and gives split with VFO 1, 20 gives split with VFO
            // 0, and 80 gives no split and VFO 0.
            vfo = bit(status, 5) && bit(status, 7) ? 1 : 0;
        }
        Record kept;
        kept.frequency = m_keptFrequency;
        kept.hz = m_keptHz;
        kept.mode = m_keptMode;
        ReportVfo(vfo, kept);
        m_txFreq = m_keptFrequency;
        // With any other status the receive frequency keeps its earlier value.
        if (status == 0xFF)
            m_rxFreq = m_keptFrequency;
        EndAnswer();
        return m_received;
    }
    uint8_t a[5];
    if (!Take(a, 5))
        return m_received;
    uint32_t count = 0;
    if (!YAESU_readBcd(a, 4, true, &count)) {
        DropAnswer();
        return m_received;
    }
    const int code = a[4] & 0x0F;
    const int mode = code <= 1 ? kSsb : code <= 3 ? kCw : m_vfoMode[0];
    const Record record = MakeRecord(uint64_t(count) * 10, mode);
    m_keptFrequency = record.frequency;
    m_keptHz = record.hz;
    m_keptMode = record.mode;
    m_vfoHz[0] = record.hz;
    m_rxBuffer.Clear();
    // Moves to phase 1. If the status byte never comes, the counter's next request sets phase 0
    // again, so the poll cannot stay stuck.
    SendFlagsRequest();
    return m_received;
}

// ---- FT-847 ----------------------------------------------------------------------------

CRadioFt847::CRadioFt847()
{
    m_vfoBNotReported = 1;
    m_modeCodes = {2, true, 10};
}

void CRadioFt847::SetFrequency(uint32_t frequency)
{
    if (!SendFrequencyBlock(frequency, true, 0x01))
        return;
    Pause(kBlockPause);
    SetMode(m_vfoMode[m_currentVfo], TOOLS_getBandFromFrequency(frequency));
    ReportAsCurrent(frequency, m_vfoMode[m_currentVfo]);
}

void CRadioFt847::SetMode(int mode, int band)
{
    const int code = ModeCode(mode, band);
    if (code < 0)
        return;
    SendBlock(uint8_t(code), 0x00, 0x00, 0x00, 0x07);
    m_vfoMode[m_currentVfo] = mode;
}

void CRadioFt847::RequestStatus() { SendBlock(0x00, 0x00, 0x00, 0x00, 0x03); }

void CRadioFt847::CatOn() { SendBlock(0x00, 0x00, 0x00, 0x00, 0x00); }

void CRadioFt847::Request()
{
    // The CAT-on block goes out once, just ahead of the first request; the flag is cleared so that
    // later requests leave it out.
    if (m_catOnPending) {
        m_catOnPending = 0;
        CatOn();
    }
    RequestStatus();
}

int CRadioFt847::Poll()
{
    if (!PollStart())
        return m_received;
    uint8_t a[5];
    if (!Take(a, 5))
        return m_received;
    uint32_t count = 0;
    if (!YAESU_readBcd(a, 4, true, &count)) {
        DropAnswer();
        return m_received;
    }
    const int code = a[4] & 0x0F;
    const int mode = code <= 1 ? kSsb : code <= 3 ? kCw : m_vfoMode[0];
    const Record record = MakeRecord(uint64_t(count) * 10, mode);
    ReportVfo(0, record);
    // The answer holds one record and no flags, so transmit and receive both follow it.
    m_txFreq = m_rxFreq = record.frequency;
    EndAnswer();
    return m_received;
}

// ---- FT-900 ----------------------------------------------------------------------------

CRadioFt900::CRadioFt900()
{
    // CW is 3 and packet 8 on this model.
    m_modeCodes = {3, true, 8};
}

void CRadioFt900::Request()
{
    SendBlock(m_statusRequest);
    m_requestState = 1;
}

void CRadioFt900::SetMode(int mode, int band)
{
    const int code = ModeCode(mode, band);
    if (code < 0)
        return;
    SendBlock(0x00, 0x00, 0x00, uint8_t(code), 0x0C);
    m_vfoMode[m_currentVfo] = mode;
    m_answerSkip = 2;
}

// Moves from state 1, two 9-byte records, to state 2, five flag bytes, and then back to idle. The
// records stay in m_parsed because the flags that assign them arrive on a later pass.
int CRadioFt900::Poll()
{
    if (!PollStart())
        return m_received;
    if (m_requestState == 1) {
        uint8_t a[18];
        if (!Take(a, 18))
            return m_received;
        for (int vfo = 0; vfo < 2; ++vfo) {
            const uint8_t* r = a + 9 * vfo;
            const int code = r[6];
            const int mode = code <= 1 ? kSsb : code <= 3 ? kCw : (code == 6 || code == 7) ? kFm : m_vfoMode[vfo];
            // Three binary bytes in 10 Hz units: 15 66 84 is 1402500, or 14025000 Hz.
            m_parsed[vfo] = MakeRecord(uint64_t(be24(r + 1)) * 10, mode);
            if (vfo == 0) {
                m_ritOn = bit(r[8], 5);
                // The offset is in 10 Hz units as well: FF FE is -2 and becomes -20.
                m_ritOffset = signed16(r + 4) * 10;
            }
        }
        ReportVfo(0, m_parsed[0]);
        ReportVfo(1, m_parsed[1]);
        // Clears what is left of the first answer before the flags are requested, so that they
        // start at the front of the buffer.
        m_rxBuffer.Clear();
        SendBlock(m_flagsRequest);
        m_requestState = 2;
        return m_received;
    }
    if (m_requestState != 2)
        return m_received;
    uint8_t f[5];
    if (!Take(f, 5))
        return m_received;
    const int vfo = bit(f[0], 6);
    const int split = bit(f[0], 2);
    if (vfo != m_currentVfo || split != m_split) {
        m_split = split;
        CRadioGeneric::SelectVfo(vfo);
    }
    m_txFreq = m_parsed[0].frequency;
    m_rxFreq = m_parsed[m_currentVfo].frequency;
    m_requestState = 0;
    EndAnswer();
    return m_received;
}

// ---- FT-920 ----------------------------------------------------------------------------

CRadioFt920::CRadioFt920()
{
    m_selectVfoBAfterSplit = 1;
    m_hasRit = 1;
    m_modeCodes = {2, true, 10};
}

void CRadioFt920::SetFrequency(uint32_t frequency)
{
    // The opcode chooses the VFO, 0x8A for VFO 1 and 0x0A for VFO 0, so no selection block is
    // needed.
    if (!SendFrequencyBlock(frequency, false, m_currentVfo ? 0x8A : 0x0A))
        return;
    SetMode(m_vfoMode[m_currentVfo], TOOLS_getBandFromFrequency(frequency));
    ReportAsCurrent(frequency, m_vfoMode[m_currentVfo]);
}

void CRadioFt920::SetMode(int mode, int band)
{
    const int code = ModeCode(mode, band);
    if (code < 0)
        return;
    // Bit 7 addresses VFO 1: code 1 is sent as 0x81 there.
    SendBlock(0x00, 0x00, 0x00, uint8_t(code | (m_currentVfo ? 0x80 : 0)), 0x0C);
    m_vfoMode[m_currentVfo] = mode;
}

int CRadioFt920::SelectVfo(int vfo)
{
    if (vfo < 0)
        vfo = 1 - m_currentVfo;
    SendBlock(0x00, 0x00, 0x00, vfo ? 1 : 0, 0x01);
    return CRadioGeneric::SelectVfo(vfo);
}

int CRadioFt920::Poll()
{
    if (!PollStart())
        return m_received;
    // Two 14-byte records and five bytes of flags, the flags starting at byte 28.
    uint8_t a[33];
    if (!Take(a, 33))
        return m_received;
    Record records[2];
    for (int vfo = 0; vfo < 2; ++vfo) {
        const uint8_t* r = a + 14 * vfo;
        const int code = r[7] & 0x7F;
        const int mode = (code == 0 || code == 64) ? kSsb : (code == 1 || code == 65) ? kCw : m_vfoMode[vfo];
        // This count is already in Hz and needs no scaling.
        records[vfo] = MakeRecord(be32(r + 1), mode);
        // m_ritVfo comes from the previous answer's flags, since this answer's are decoded only
        // after the loop; before the first answer it is VFO 0.
        if (vfo == m_ritVfo) {
            m_ritOn = bit(r[8], 1);
            m_ritOffset = signed16(r + 5);
        }
    }
    ReportVfo(0, records[0]);
    ReportVfo(1, records[1]);
    const uint8_t flags = a[28];
    const int lowBits = flags & 3;
    // The two low bits name the receive VFO (bit 1) and the transmit VFO (bit 0). Values 1 and 2
    // differ between them, which is split; 0 and 3 put both on one VFO.
    m_split = lowBits == 1 || lowBits == 2;
    const int vfo = m_split ? 1 : 0;
    if (vfo != m_currentVfo)
        CRadioGeneric::SelectVfo(vfo);
    m_rxFreq = records[bit(flags, 1)].frequency;
    m_txFreq = records[bit(flags, 0)].frequency;
    m_ritVfo = bit(flags, 1);
    EndAnswer();
    return m_received;
}

// ---- FT-990 ----------------------------------------------------------------------------

CRadioFt990::CRadioFt990()
{
    m_selectVfoBAfterSplit = 1;
    m_hasRit = 1;
}

void CRadioFt990::RequestStatus()
{
    SendBlock(0x00, 0x00, 0x00, 0x03, 0x10);
    Pause(kBlockPause);
    SendBlock(0x00, 0x00, 0x00, 0x00, 0xFA);
}

void CRadioFt990::SetFrequencyAndMode(uint32_t frequency, int mode)
{
    if (mode < 0 || mode >= kModes)
        return;
    // Cached first, because SetFrequency sends the mode it finds here.
    m_vfoMode[m_currentVfo] = mode;
    SetFrequency(frequency);
    SetMode(mode, TOOLS_getBandFromFrequency(frequency));
    // Sends back the setting byte last read for this mode and VFO: RTTY on VFO 1 uses entry 5.
    // Until an answer fills an entry it is zero.
    SendBlock(0x00, 0x00, 0x00, m_modeSetting[2 * mode + m_currentVfo], 0x8C);
}

int CRadioFt990::Poll()
{
    if (!PollStart())
        return m_received;
    // Two 16-byte records and five bytes of flags.
    uint8_t a[37];
    if (!Take(a, 37))
        return m_received;
    Record records[2];
    for (int vfo = 0; vfo < 2; ++vfo) {
        const uint8_t* r = a + 16 * vfo;
        // Indexed by the radio's code, masked to 0-7; -1 keeps the VFO's cached mode.
        static constexpr int kCodes[8] = {kSsb, kSsb, kCw, -1, kFm, kRtty, kPkt, -1};
        const int code = kCodes[r[7] & 7];
        const int mode = code >= 0 ? code : m_vfoMode[vfo];
        records[vfo] = MakeRecord(uint64_t(be24(r + 1)) * 10, mode);
        if (mode >= 0 && mode < kModes)
            m_modeSetting[2 * mode + vfo] = r[8];
        m_ritOn = bit(r[4], 1);
        m_ritOffset = signed16(r + 5) * 10;
    }
    const uint8_t* flags = a + 32;
    const int vfo = bit(flags[0], 1);
    if (vfo != m_currentVfo)
        SelectVfo(vfo);
    SplitFrequencies(bit(flags[0], 0), bit(flags[0], 7), records);
    // ReportAsCurrent below covers only the current VFO and does not touch m_vfoHz, so both exact
    // values are stored here.
    m_vfoHz[0] = records[0].hz;
    m_vfoHz[1] = records[1].hz;
    ReportAsCurrent(records[m_currentVfo].frequency, records[m_currentVfo].mode);
    EndAnswer();
    return m_received;
}

// ---- FT-1000 ---------------------------------------------------------------------------

CRadioFt1000::CRadioFt1000()
{
    m_selectVfoBAfterSplit = 1;
    m_hasVfoB = 1;
    m_hasRit = 1;
    m_modeCodes = {3, false, 10};
}

void CRadioFt1000::SetMode(int mode, int band)
{
    const int code = ModeCode(mode, band);
    if (code < 0)
        return;
    const uint8_t onB = m_currentVfo ? 0x80 : 0;
    SendBlock(0x00, 0x00, 0x00, uint8_t(code | onB), 0x0C);
    m_vfoMode[m_currentVfo] = mode;
    // The early return for an unknown mode also protects this index: the modes ModeCode accepts
    // are 0 to 7, within the 16 entries.
    SendBlock(0x00, 0x00, 0x00, uint8_t(m_modeSetting[2 * mode + m_currentVfo] | onB), 0x8C);
}

int CRadioFt1000::SetOtherVfoFrequency(uint32_t frequency, int mode)
{
    if (!CRadioYaesuGeneric::SetOtherVfoFrequency(frequency, mode))
        return 0;
    const int band = TOOLS_getBandFromFrequency(frequency);
    // The frequency block is already queued by now, so a 0 from here means only that the mode was
    // not sent.
    if (band < 0)
        return 0;
    const int current = m_currentVfo;
    // SetMode addresses m_currentVfo, so VFO 1 is made current just for this call and then
    // restored, without selecting it on the radio.
    m_currentVfo = 1;
    SetMode(mode, band);
    m_currentVfo = current;
    return 1;
}

int CRadioFt1000::Poll()
{
    if (!PollStart())
        return m_received;
    if (m_requestPhase == 1) {
        const int waiting = m_rxBuffer.GetLength();
        if (waiting < 5)
            return m_received;
        uint8_t f[8];
        // Five bytes are enough to go on, and up to eight are taken. Only the first is used, and
        // EndAnswer clears any rest.
        m_rxBuffer.Read(f, waiting < 8 ? waiting : 8);
        m_split = bit(f[0], 0);
        const int vfo = m_split ? 1 : 0;
        if (vfo != m_currentVfo)
            CRadioGeneric::SelectVfo(vfo);
        m_txFreq = m_parsed[m_split ? 1 : 0].frequency;
        m_rxFreq = m_parsed[0].frequency;
        EndAnswer();
        return m_received;
    }
    uint8_t a[32];
    if (!Take(a, 32))
        return m_received;
    for (int vfo = 0; vfo < 2; ++vfo) {
        const uint8_t* r = a + 16 * vfo;
        static constexpr int kCodes[7] = {kSsb, kSsb, kCw, -1, kFm, kRtty, kPkt};
        // The code is not masked here, so the bounds check keeps values of 7 and above out of the
        // seven-entry table.
        const int code = r[7] < 7 ? kCodes[r[7]] : -1;
        const int mode = code >= 0 ? code : m_vfoMode[vfo];
        m_parsed[vfo] = MakeRecord(uint64_t(be24(r + 1)) * 10, mode);
        if (mode >= 0 && mode < kModes)
            m_modeSetting[2 * mode + vfo] = r[8];
        if (vfo == m_currentVfo) {
            m_ritOn = bit(r[4], 1);
            m_ritOffset = signed16(r + 5) * 10;
        }
    }
    ReportVfo(0, m_parsed[0]);
    ReportVfo(1, m_parsed[1]);
    m_rxBuffer.Clear();
    // The parsed records wait in m_parsed for the flags, which decide the transmit and receive
    // frequencies on a later pass.
    SendFlagsRequest();
    return m_received;
}

// ---- FT-1000MP -------------------------------------------------------------------------

CRadioFt1000mp::CRadioFt1000mp()
{
    m_selectVfoBAfterSplit = 1;
    m_hasVfoB = 1;
    m_hasRit = 1;
    m_flagsRequest = {0x00, 0x00, 0x00, 0x01, 0xFA};
}

int CRadioFt1000mp::SelectVfo(int vfo)
{
    if (vfo < 0)
        vfo = 1 - m_currentVfo;
    // VFO 1 is sent as 2 on this model, not as 1.
    SendBlock(0x00, 0x00, 0x00, vfo ? 2 : 0, 0x05);
    const int made = CRadioGeneric::SelectVfo(vfo);
    m_answerSkip = 2;
    return made;
}

// Sets the transmit frequency through the other-VFO command, without selecting VFO 1, and ends on
// VFO 0. The inherited SetOtherVfoFrequency ignores the mode passed to it.
void CRadioFt1000mp::SetSplit(uint32_t transmitFrequency)
{
    if (transmitFrequency) {
        const int mode = LOG_getCurrentModeId();
        SendBlock(0x00, 0x00, 0x00, 0x00, 0x85);
        Pause(kShortPause);
        SetOtherVfoFrequency(transmitFrequency, mode);
        m_rxFreq = m_vfoFreq[0];
        m_txFreq = transmitFrequency;
        SendSplit(1);
        SelectVfo(0);
    } else {
        SelectVfo(0);
        SendSplit(0);
        m_txFreq = m_rxFreq = m_vfoFreq[0];
    }
    m_answerSkip = 2;
}

int CRadioFt1000mp::Poll()
{
    if (!PollStart())
        return m_received;
    if (m_requestPhase == 1) {
        uint8_t f[6];
        if (!Take(f, 6))
            return m_received;
        // Joins two 2-bit fields into one number: 1 in the first byte and 0 in the sixth give 16,
        // 3 and 2 give 50.
        const int key = (f[0] & 3) * 16 + (f[5] & 3);
        // In the split cases below, this bit makes the transmit VFO current; when it is clear the
        // receive VFO is.
        const bool high = bit(f[0], 7);
        m_split = 0;
        int vfo = 0;
        switch (key) {
        case 16:
        case 17:
        case 48:
        case 49:
            m_split = 1;
            m_rxVfo = 0;
            m_txVfo = 1;
            vfo = high ? 1 : 0;
            break;
        case 34:
            m_split = 1;
            m_rxVfo = 1;
            m_txVfo = 0;
            vfo = high ? 0 : 1;
            break;
        case 50:
        case 51:
            m_rxVfo = m_txVfo = 1;
            vfo = 1;
            break;
        default:
            m_rxVfo = m_txVfo = 0;
            vfo = 0;
            break;
        }
        if (vfo != m_currentVfo)
            CRadioGeneric::SelectVfo(vfo);
        m_rxFreq = m_parsed[m_rxVfo].frequency;
        m_txFreq = m_parsed[m_txVfo].frequency;
        EndAnswer();
        return m_received;
    }
    const int waiting = m_rxBuffer.GetLength();
    if (waiting < 32)
        return m_received;
    if (waiting > 32) {
        // More than one pair of records: not an answer this driver can place.
        DropAnswer();
        return m_received;
    }
    uint8_t a[32];
    m_rxBuffer.Read(a, 32);
    Record records[2];
    for (int vfo = 0; vfo < 2; ++vfo) {
        const uint8_t* r = a + 16 * vfo;
        // The four low bits are fractions of 10 Hz and are dropped: 01 56 68 40 becomes 0x156684,
        // which is 1402500, or 14025000 Hz.
        const uint32_t count = (be32(r + 1) >> 4) & 0xFFFFFF;
        // Accepts 100 kHz to 30 MHz. Both records are checked in this loop before the next one
        // stores or reports anything.
        if (count < 10000 || count > 3000000) {
            DropAnswer();
            return m_received;
        }
        static constexpr int kCodes[8] = {kSsb, kSsb, kCw, kSsb, kFm, kRtty, kPkt, -1};
        const int code = kCodes[r[7] & 7];
        records[vfo] = MakeRecord(uint64_t(count) * 10, code >= 0 ? code : m_vfoMode[vfo]);
    }
    for (int vfo = 0; vfo < 2; ++vfo) {
        const uint8_t* r = a + 16 * vfo;
        m_parsed[vfo] = records[vfo];
        // Feeds ModeCode, which then sends CW as 3 instead of 2. It is refreshed only while VFO 0
        // is in CW.
        if (vfo == 0 && records[0].mode == kCw)
            m_cwReverse = bit(r[8], 7);
        // m_rxVfo was set by the flags of the previous cycle.
        if (vfo == m_rxVfo) {
            m_ritOn = bit(r[9], 1);
            const int magnitude = (r[5] & 0x7F) * 256 + r[6];
            // The offset is a 16-bit two's complement count of 0.625 Hz steps, rounded to whole
            // Hz. 00 10 is 16 steps, or 10; FF F0 has magnitude 32752, leaving 16 steps below
            // zero, or -10.
            m_ritOffset = bit(r[5], 7) ? -int((32768 - magnitude) * 0.625 + 0.5) : int(magnitude * 0.625 + 0.5);
        }
        // After a command sets 2, the next answer's first record lowers it to 1 and is held back;
        // the second lowers it to 0 and is reported.
        if (m_answerSkip != 0 && --m_answerSkip != 0)
            continue;
        ReportVfo(vfo, records[vfo]);
    }
    SendFlagsRequest();
    return m_received;
}
