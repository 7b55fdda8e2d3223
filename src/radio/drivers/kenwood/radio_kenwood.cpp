/*
 * Turns orders into text commands and the rig's answers into frequency reports. Poll counts
 * passes, writes the requests when the count is full and has the buffered answers parsed: "IF"
 * brings the state of the VFO in use and leads to the reports, "FA" and "FB" refresh a single VFO
 * and set when the next request is due. Orders such as SetMode set m_answerSkip, and MoveFrequency
 * sets m_holdUntil, so that answers older than the order do not undo it on the screen. The K3
 * class shares the parsing but has its own poll rhythm and passes its orders through a paced
 * sender.
 */
#include "radio/drivers/kenwood/radio_kenwood.h"

#include "foundation/band_utils.h"
#include "log/file/log_accessors.h"
#include "radio/frequency_offsets.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int kProtocolKenwood = 3;
constexpr int kProtocolElecraft = 5;
constexpr int kProtocolFlexSdr = 6;

// "IF" answers: 38 characters, the frequency at 2, the RIT offset at 18, the RIT flag at 23,
// the mode at 29, the VFO at 30, split at 32; "FA"/"FB" answers 14.
constexpr CRadioKenwood::tagDIALECT kKenwoodDialect{"", 1, 38, 14, 18, 23, 29, 30, 32};
// Commands after which the next "IF" answer still shows the old state.
constexpr int kKenwoodCommandSkip = 2;
constexpr long kKenwoodStepHoldMs = 1000;

char kenwoodVfoLetter(int vfo) { return vfo ? 'B' : 'A'; }

} // namespace

CRadioKenwood::CRadioKenwood() : CRadioKenwood(kKenwoodDialect) {}

CRadioKenwood::CRadioKenwood(const tagDIALECT& dialect) : m_dialect(dialect)
{
    m_protocol = kProtocolKenwood;
    m_vfoMode[0] = m_vfoMode[1] = 0;
    m_hasVfoB = 1;
    m_hasRit = 1;
}

// Only the two CW values write cwReverse, so the flag outlasts a spell in another mode and
// GetModeDigit sends the same kind of CW again: 7 is read as mode 0 with the flag set, and mode 0
// then goes out as 7.
int CRadioKenwood::ModeOfValue(int value, int* cwReverse) const
{
    switch (value) {
    case 3:
        *cwReverse = 0;
        return 0;
    case 7:
        *cwReverse = 1;
        return 0;
    case 4:
        return 3;
    case 6:
        return 2;
    default:
        return 1;
    }
}

uint32_t CRadioKenwood::ToRadio(uint32_t frequency) const { return FREQOFFSET_toRadio(m_radio, frequency); }
uint32_t CRadioKenwood::ToLog(uint32_t frequency) const { return FREQOFFSET_toLog(m_radio, frequency); }

int CRadioKenwood::GetModeDigit(int band, int mode) const
{
    switch (mode) {
    case 0:
        return m_cwReverse ? 7 : 3;
    case 1:
        // Value 1 is LSB and 2 is USB; band -1 also falls below 4 and gets 1.
        return band < 4 ? 1 : 2;
    case 2:
        return 6;
    case 3:
        return 4;
    case 4:
    case 5:
        return 3;
    default:
        return 2;
    }
}

void CRadioKenwood::ClearRit() { Send(Command("RC;").c_str()); }

void CRadioKenwood::RitUpDown(int steps)
{
    std::string text;
    for (int i = 0; i < (steps < 0 ? -steps : steps); ++i)
        text += Command(steps < 0 ? "RD;" : "RU;");
    if (!text.empty())
        Send(text.c_str());
}

void CRadioKenwood::MoveFrequency(int deltaHz)
{
    // The division drops what is under 100 Hz: 250 moves two steps, 99 or -99 none. The signed
    // 64-bit sum keeps a negative step from wrapping.
    const uint32_t moved = uint32_t(int64_t(m_vfoFreq[m_currentVfo]) + deltaHz / 100);
    char text[32];
    // Nine digits of 100 Hz steps and two zeros make the eleven-digit value in Hz: 140250 on VFO A
    // goes out as "FA00014025000;".
    std::snprintf(text, sizeof text, "%sF%c%09u00;", m_dialect.prefix, kenwoodVfoLetter(m_currentVfo),
                  unsigned(ToRadio(moved)));
    Send(text);
    OnFrequencyReport(m_currentVfo, m_vfoMode[m_currentVfo], moved, 0);
    // Until this time ParseAnswer drops "IF" answers, which could still show an earlier step and
    // pull the frequency just reported back.
    m_holdUntil = TOOLS_clock() + kKenwoodStepHoldMs;
}

int CRadioKenwood::SetOtherVfoFrequency(uint32_t frequency, int)
{
    char text[32];
    std::snprintf(text, sizeof text, "%sF%c%09u00;", m_dialect.prefix, kenwoodVfoLetter(1 - m_currentVfo),
                  unsigned(ToRadio(frequency)));
    Send(text);
    m_answerSkip = kKenwoodCommandSkip;
    return 1;
}

void CRadioKenwood::SetMode(int mode, int band)
{
    char text[32];
    // The width comes from the dialect: mode value 3 is "MD3;" at width 1 and would be "MD03;" at
    // width 2.
    std::snprintf(text, sizeof text, "%sMD%0*d;", m_dialect.prefix, m_dialect.modeWidth, GetModeDigit(band, mode));
    Send(text);
    m_vfoMode[m_currentVfo] = mode;
    m_answerSkip = kKenwoodCommandSkip;
}

void CRadioKenwood::SetSplit(uint32_t transmitFrequency)
{
    CRadioGeneric::SetSplit(transmitFrequency);
    char text[48];
    if (!transmitFrequency) {
        std::snprintf(text, sizeof text, "FT%d;", m_currentVfo);
        m_split = 0;
    } else {
        // The other VFO gets its frequency before "FT" makes it the transmitting one, so the rig
        // does not switch to a stale frequency. From VFO A, 140250 gives "FB00014025000;FT1;".
        const int other = 1 - m_currentVfo;
        std::snprintf(text, sizeof text, "%sF%c%09u00;FT%d;", m_dialect.prefix, kenwoodVfoLetter(other),
                      unsigned(ToRadio(transmitFrequency)), other);
        m_split = 1;
    }
    Send(text);
    m_answerSkip = kKenwoodCommandSkip;
}

int CRadioKenwood::SelectVfo(int vfo)
{
    vfo = vfo < 0 ? 1 - m_currentVfo : vfo & 1;
    if (vfo != m_currentVfo) {
        char text[32];
        std::snprintf(text, sizeof text, "FR%d;FT%d;", vfo, vfo);
        Send(text);
        m_answerSkip = kKenwoodCommandSkip;
    }
    return CRadioGeneric::SelectVfo(vfo);
}

uint64_t CRadioKenwood::GetFrequencyHz(int vfo) { return m_vfoHz[vfo & 1]; }

void CRadioKenwood::SetFrequency(uint32_t frequency)
{
    CRadioGeneric::SetFrequency(frequency);
    char text[48];
    std::snprintf(text, sizeof text, "%sF%c%09u00;%sMD%0*d;", m_dialect.prefix, kenwoodVfoLetter(m_currentVfo),
                  unsigned(ToRadio(frequency)), m_dialect.prefix, m_dialect.modeWidth,
                  GetModeDigit(TOOLS_getBandFromFrequency(frequency), LOG_getCurrentModeId()));
    Send(text);
    m_answerSkip = kKenwoodCommandSkip;
    OnFrequencyReport(m_currentVfo, m_vfoMode[m_currentVfo], frequency, 0);
    // m_ritOn is what the last accepted "IF" answer said; an offset left on would keep the
    // receiver beside the new frequency.
    if (m_ritOn)
        ClearRit();
}

void CRadioKenwood::RecallBandMemory(int band, int mode)
{
    if (band < 0 || band >= kBands || mode < 0 || mode >= kModes)
        return;
    CRadioGeneric::RecallBandMemory(band, mode);
    char text[96];
    const char* p = m_dialect.prefix;
    // Both VFOs are sent as they stand after the base call, and the rig is put on VFO A for
    // receiving and transmitting.
    std::snprintf(text, sizeof text, "FR0;FT0;%sFA%09u00;%sFB%09u00;%sMD%0*d;", p, unsigned(ToRadio(m_vfoFreq[0])), p,
                  unsigned(ToRadio(m_vfoFreq[1])), p, m_dialect.modeWidth, GetModeDigit(band, mode));
    Send(text);
    m_answerSkip = kKenwoodCommandSkip;
}

int CRadioKenwood::Poll()
{
    const int received = CRadioGeneric::Poll();
    if (IsPollHeld())
        return received;
    const int c = m_requestCounter++;
    if (c >= m_requestPeriod) {
        m_requestCounter = 0;
        // Leftovers of an earlier cycle must not be taken for answers to the requests written
        // next.
        m_rxBuffer.Clear();
        CRadioGeneric::SendRaw(Command("IF;").c_str(), -1);
        CRadioGeneric::SendRaw(Command(m_currentVfo == 0 ? "FB;" : "FA;").c_str(), -1);
    }
    TakeAnswers();
    return received;
}

void CRadioKenwood::AfterOpen() { Send((Command("FA;") + Command("FB;")).c_str()); }

// Every whole answer waiting is parsed in the same pass: the status answer shows the rig's
// frequency at once, and the other VFO's answer behind it does not wait a pass of its own
// (which would also put the next request a pass later).
void CRadioKenwood::TakeAnswers()
{
    std::string answer;
    while (TEXTCAT_takeAnswer(m_rxBuffer, &answer))
        ParseAnswer(answer);
}

void CRadioKenwood::ParseAnswer(const std::string& answer)
{
    const char* a = answer.c_str();
    const tagDIALECT& d = m_dialect;
    const size_t at = std::strlen(d.prefix); // the command letters follow the prefix
    if (a[0] == '?') {
        OnRefusedRequest();
        return;
    }
    // The exact length matters beyond telling answers apart: it keeps the dialect's fixed field
    // positions inside the string.
    auto is = [&](size_t length, const char* name) {
        return answer.size() == length && answer.compare(0, at, d.prefix) == 0 && answer.compare(at, 2, name) == 0;
    };
    if (is(d.statusLength, "IF")) {
        if (TOOLS_clock() < m_holdUntil)
            return;
        uint64_t hz = 0, units = 0, modeValue = 0;
        int rit = 0;
        const bool ritOn = a[d.ritOnAt] == '1';
        // The same digits are read twice: 00014025370 gives 14025370 Hz from all eleven and 140253
        // steps from the first nine. Everything is read into locals first, so a malformed answer
        // changes no member. The RIT offset has to be readable only while RIT is on.
        if (!TEXTCAT_readDigits(a + at + 2, 11, &hz) || !TEXTCAT_readDigits(a + at + 2, 9, &units) ||
            !TEXTCAT_readDigits(a + d.modeAt, d.modeWidth, &modeValue) ||
            (ritOn && !TEXTCAT_readSigned(a + d.ritAt, 5, &rit)))
            return;
        const int vfo = a[d.vfoAt] == '1' ? 1 : 0;
        m_vfoHz[vfo] = hz;
        const uint32_t frequency = ToLog(uint32_t(units));
        m_ritOn = ritOn;
        m_ritOffset = ritOn ? rit : 0;
        const int mode = ModeOfValue(int(modeValue), &m_cwReverse);
        // Under split this answer does not give the transmit frequency; the other VFO's "FA" or
        // "FB" answer sets it.
        if (a[d.splitAt] == '0') {
            m_split = 0;
            m_txFreq = frequency;
        } else {
            m_split = 1;
        }
        m_rxFreq = frequency;
        // RIT, split and receive frequency are already stored; only the mode and the report wait.
        // A skip of 2 drops the first answer and lets the second through.
        if (m_answerSkip != 0 && --m_answerSkip != 0)
            return;
        if (!m_firstReport && frequency == m_vfoFreq[vfo] && mode == m_vfoMode[vfo] && vfo == m_currentVfo)
            return;
        m_firstReport = 0;
        m_vfoMode[vfo] = mode;
        OnFrequencyReport(vfo, mode, frequency, 0);
        return;
    }
    // Worked example for the counter set below: an answer taken two passes after its request finds
    // it at 2, and with a shortcut of 20 leaves it 17 short of the period. The next request then
    // goes out 18 passes later, 20 after the previous one.
    if (is(d.vfoLength, "FA") || is(d.vfoLength, "FB")) {
        uint64_t hz = 0, units = 0;
        if (!TEXTCAT_readDigits(a + at + 2, 11, &hz) || !TEXTCAT_readDigits(a + at + 2, 9, &units))
            return;
        const int vfo = a[at + 1] == 'B' ? 1 : 0;
        m_vfoHz[vfo] = hz;
        m_vfoFreq[vfo] = ToLog(uint32_t(units));
        if (vfo == 1)
            m_vfoBNotReported = 0;
        if (!m_split)
            m_txFreq = m_rxFreq;
        else if (vfo != m_currentVfo)
            m_txFreq = m_vfoFreq[vfo];
        // The next request m_requestShortcut passes after the one answered, so the rig is
        // asked at a steady beat however many passes its answer took (the K3's count from
        // the answer).
        m_requestCounter = m_requestPeriod - m_requestShortcut + (m_shortcutFromRequest ? m_requestCounter + 1 : 0);
        ResetPollTimer();
    }
}

CRadioElecraftK2::CRadioElecraftK2()
{
    m_protocol = kProtocolElecraft;
}

CRadioFlexSdr1000::CRadioFlexSdr1000()
{
    m_protocol = kProtocolFlexSdr;
}

// The sender writes through the base class on purpose: the K3's own SendRaw would hand each
// command straight back to the sender.
CRadioElecraftK3::CRadioElecraftK3()
    : m_paced([this](const char* bytes, int length) { CRadioGeneric::SendRaw(bytes, length); })
{
    m_protocol = kProtocolElecraft;
    m_requestShortcut = 30;
    m_shortcutFromRequest = false;
}

// Commands still waiting for their gap go out before the port closes.
CRadioElecraftK3::~CRadioElecraftK3() { m_paced.Flush(); }

void CRadioElecraftK3::SendRaw(const char* bytes, int length)
{
    if (!bytes)
        return;
    if (length < 0)
        length = int(std::strlen(bytes));
    // Orders built as one string are cut here: "FR0;FT0;" becomes two sends, each with its own
    // gap.
    int start = 0;
    for (int i = 0; i < length; ++i)
        if (bytes[i] == ';') {
            m_paced.Send(std::string(bytes + start, size_t(i + 1 - start)), kCommandGap);
            start = i + 1;
        }
}

int CRadioElecraftK3::SetOtherVfoFrequency(uint32_t frequency, int mode)
{
    CRadioKenwood::SetOtherVfoFrequency(frequency, mode);
    char text[32];
    std::snprintf(text, sizeof text, "MD$%d;", GetModeDigit(TOOLS_getBandFromFrequency(frequency), mode));
    Send(text);
    return 1;
}

int CRadioElecraftK3::SelectVfo(int vfo)
{
    if (vfo < 0)
        vfo = 1 - m_currentVfo;
    // VFO B is refused without touching any state, so a toggle (-1) from VFO A stays on A and
    // returns 0.
    if (vfo != 0)
        return 0;
    if (m_currentVfo == 1)
        Send("FR0;FT0;");
    CRadioGeneric::SelectVfo(0);
    m_answerSkip = kKenwoodCommandSkip;
    return 0;
}

int CRadioElecraftK3::Poll()
{
    // Comes before the hold check so that waiting commands still go out while polling is held.
    m_paced.Drain();
    const int received = CRadioGeneric::Poll();
    if (IsPollHeld())
        return received;
    // An "FA" or "FB" answer sets the counter 30 short of the period, so "IF;" follows 15 passes
    // later and the other VFO's request after 15 more. Both are written directly, not through the
    // paced sender.
    if (++m_requestCounter >= m_requestPeriod) {
        m_requestCounter = 0;
        m_rxBuffer.Clear();
        CRadioGeneric::SendRaw(m_currentVfo == 0 ? "FB;" : "FA;", -1);
    } else if (m_requestCounter == m_requestPeriod - m_requestShortcut / 2) {
        CRadioGeneric::SendRaw("IF;", -1);
    }
    TakeAnswers();
    return received;
}
