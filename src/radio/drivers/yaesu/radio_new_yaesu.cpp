/*
 * Drives the newer Yaesu rigs by sending short text commands and by walking a chain of questions
 * whose answers rebuild the rig's state. Poll drains the paced sender, restarts the chain when the
 * request counter runs out, and hands at most one answer per pass to OnAnswer. The record parsers
 * fill m_parsedFreq and m_parsedMode; the chain's last answer then works out the split, reports
 * what changed and calls EndChain. Setters send or queue their command and set m_answerSkip, which
 * holds the chain back for a few passes. Derived classes change the field layout, the questions or
 * the split and VFO commands.
 */
#include "radio/drivers/yaesu/radio_new_yaesu.h"

#include "foundation/band_utils.h"
#include "radio/frequency_offsets.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr int kProtocolYaesu = 2;
// After a command the next passes read nothing, so the chain does not report the old state.
constexpr int kYaesuCommandSkip = 5;
constexpr int kYaesuVfoSkip = 2;
// Passes saved on the request counter after a complete chain.
constexpr int kYaesuChainShortcut = 20;
// Two letters, one digit and the semicolon, as in "FT1;".
constexpr int kYaesuShortAnswer = 4;

char yaesuVfoLetter(int vfo) { return vfo ? 'B' : 'A'; }
bool isYaesuAnswer(const char* text, int length, const char* letters)
{
    return length >= 2 && text[0] == letters[0] && text[1] == letters[1];
}
} // namespace

// The writer names the base class's SendRaw explicitly, so the call is not dispatched virtually
// and still works when the destructor flushes the queue.
CRadioNewYaesuGeneric::CRadioNewYaesuGeneric()
    : m_paced([this](const char* bytes, int length) { CRadioGeneric::SendRaw(bytes, length); })
{
    m_protocol = kProtocolYaesu;
    m_vfoMode[0] = m_vfoMode[1] = 1;
    m_hasRit = 1;
}

// A recalled frequency still waiting out its pause goes out before the port closes.
CRadioNewYaesuGeneric::~CRadioNewYaesuGeneric() { m_paced.Flush(); }

// Frequencies count in units of 100 Hz. With no offset, 140250 becomes 14025000 Hz: "14025000" at
// 8 digits, "014025000" at 9. The width must match what the model expects, which is why it is a
// member.
std::string CRadioNewYaesuGeneric::RigHz(uint32_t frequency) const
{
    char text[32];
    std::snprintf(text, sizeof text, "%0*llu", m_setDigits,
                  static_cast<unsigned long long>(FREQOFFSET_toRadio(m_radio, frequency)) * 100ULL);
    return text;
}

int CRadioNewYaesuGeneric::GetModeCode(int band, int mode)
{
    switch (mode) {
    case 0:
        return m_cwReverse ? 7 : 3;
    case 1:
        // Phone is one mode here but two codes on the rig, chosen by band index: 1 below index 4,
        // 2 from there up. A band change can therefore need a new mode command although the mode
        // stays the same.
        return band < 4 ? 1 : 2;
    case 2:
    case 4:
        return 6;
    case 3:
        return 4;
    case 5:
        return 8;
    default:
        return 2;
    }
}

// Reading CW also records its variant: '3' clears m_cwReverse and '7' sets it, so that GetModeCode
// later sends back the same one. '1' and '2' both reach the default, mode 1, since the band
// decides between them when sending.
int CRadioNewYaesuGeneric::ModeOfChar(char c)
{
    switch (c) {
    case '3':
        m_cwReverse = 0;
        return 0;
    case '7':
        m_cwReverse = 1;
        return 0;
    case '6':
    case '9':
        return 2;
    case '4':
    case 'B':
        return 3;
    case 'A':
    case 'F':
    case 'H':
    case 'I':
        return m_moreFmModes ? 3 : 1;
    default:
        return 1;
    }
}

void CRadioNewYaesuGeneric::SetFrequency(uint32_t frequency)
{
    CRadioGeneric::SetFrequency(frequency);
    Send(std::string("F") + yaesuVfoLetter(m_currentVfo) + RigHz(frequency) + ";");
    // The mode is sent again because its code may depend on the band just entered.
    SetMode(m_vfoMode[m_currentVfo], TOOLS_getBandFromFrequency(frequency));
    OnFrequencyReport(m_currentVfo, m_vfoMode[m_currentVfo], frequency, 0);
    m_answerSkip = kYaesuCommandSkip;
}

void CRadioNewYaesuGeneric::SetMode(int mode, int band)
{
    char text[16];
    std::snprintf(text, sizeof text, "MD%d%d;", m_currentVfo == 1 ? 1 : 0, GetModeCode(band, mode));
    Send(text);
    m_answerSkip = kYaesuCommandSkip;
    m_vfoMode[m_currentVfo] = mode;
}

// Writes VFO B whichever VFO is current. A negative mode sends the frequency alone; a return of 0
// tells that the model has no VFO B to set and nothing was sent.
int CRadioNewYaesuGeneric::SetOtherVfoFrequency(uint32_t frequency, int mode)
{
    if (!m_hasVfoB)
        return 0;
    std::string text = "FB" + RigHz(frequency) + ";";
    if (mode >= 0)
        text += "MD1" + std::to_string(GetModeCode(TOOLS_getBandFromFrequency(frequency), mode)) + ";";
    Send(text);
    m_answerSkip = kYaesuCommandSkip;
    return 1;
}

// Transmits on the VFO that is not current: with VFO 0 current and 140300 given, an 8-digit model
// gets "FT1;FB14030000;". Zero ends split by pointing transmit back at the current VFO, and sends
// nothing when m_split is already 0.
void CRadioNewYaesuGeneric::SetSplit(uint32_t transmitFrequency)
{
    CRadioGeneric::SetSplit(transmitFrequency);
    if (transmitFrequency) {
        const int other = 1 - m_currentVfo;
        Send("FT" + std::to_string(other) + ";F" + yaesuVfoLetter(other) + RigHz(transmitFrequency) + ";");
        m_split = 1;
    } else if (m_split) {
        Send("FT" + std::to_string(m_currentVfo) + ";");
        m_split = 0;
    }
    m_answerSkip = kYaesuCommandSkip;
}

// Unlike the general SetSplit, this puts the transmit frequency into VFO B whichever VFO is
// current: prefix "FT3;" and 140300 at 9 digits give "FT3;FB014030000;".
void CRadioNewYaesuGeneric::SetSplitWith(uint32_t transmitFrequency, const char* onPrefix, const char* offText)
{
    CRadioGeneric::SetSplit(transmitFrequency);
    if (transmitFrequency) {
        Send(std::string(onPrefix) + "FB" + RigHz(transmitFrequency) + ";");
        m_split = 1;
    } else if (m_split) {
        Send(offText);
        m_split = 0;
    }
    m_answerSkip = kYaesuCommandSkip;
}

int CRadioNewYaesuGeneric::SelectVfo(int vfo)
{
    // A negative argument toggles; otherwise the lowest bit selects the VFO.
    vfo = vfo < 0 ? 1 - m_currentVfo : vfo & 1;
    if (vfo != m_currentVfo)
        Send(vfo ? "FR3;FT1;" : "FR0;FT0;");
    CRadioGeneric::SelectVfo(vfo);
    m_answerSkip = kYaesuVfoSkip;
    return vfo;
}

void CRadioNewYaesuGeneric::RecallBandMemory(int band, int mode)
{
    // The indexes are checked before the base class is asked to recall anything; a bad pair
    // changes nothing.
    if (band < 0 || band >= kBands || mode < 0 || mode >= kModes)
        return;
    CRadioGeneric::RecallBandMemory(band, mode);
    m_vfoMode[m_currentVfo] = mode;
    SetMode(mode, band);
    // The rig needs time to change the mode before it takes the frequency.
    m_paced.Pause(kRecallPause);
    // The pause attaches to the next text sent, which is this call's frequency command. It waits
    // in the queue, and the mode command that SetFrequency adds stays behind it.
    SetFrequency(m_vfoFreq[m_currentVfo]);
    OnFrequencyReport(m_currentVfo, mode, m_vfoFreq[m_currentVfo], 0);
    m_answerSkip = kYaesuVfoSkip;
}

int CRadioNewYaesuGeneric::Poll()
{
    // Draining comes before the early returns below, so queued commands still go out while answers
    // are being skipped or polling is held.
    m_paced.Drain();
    const int received = CRadioGeneric::Poll();
    if (m_answerSkip > 0) {
        --m_answerSkip;
        return received;
    }
    if (IsPollHeld())
        return received;
    // Ask sets the counter back to 0, so a chain that keeps moving is not restarted. If an answer
    // is lost or not understood, the counter runs up to m_requestPeriod and the chain begins again
    // from m_pollQuestion.
    const int c = m_requestCounter++;
    if (c >= m_requestPeriod) {
        m_requestCounter = 0;
        // Leftovers of a broken chain are dropped so that they are not taken for answers to the
        // new one.
        m_rxBuffer.Clear();
        Send(m_pollQuestion);
    }
    std::string answer;
    if (TEXTCAT_takeAnswer(m_rxBuffer, &answer))
        OnAnswer(answer.c_str(), int(answer.size()));
    return received;
}

void CRadioNewYaesuGeneric::Ask(const char* question)
{
    Send(question);
    m_requestCounter = 0;
}

// Each understood answer stores its values and asks the next question: IF, OI, FR, FT, or without
// FR where m_chainWithoutFr is set. A rejected one returns 1 and asks nothing, leaving the restart
// to the counter in Poll.
int CRadioNewYaesuGeneric::OnAnswer(const char* text, int length)
{
    if (isYaesuAnswer(text, length, "IF")) {
        if (ParseIf(text, length, 0))
            return 1;
        Ask("OI;");
        return 0;
    }
    if (isYaesuAnswer(text, length, "OI")) {
        if (ParseIf(text, length, 1))
            return 1;
        Ask(m_chainWithoutFr ? "FT;" : "FR;");
        return 0;
    }
    if (!m_chainWithoutFr && isYaesuAnswer(text, length, "FR")) {
        if (ParseFr(text, length))
            return 1;
        Ask("FT;");
        return 0;
    }
    if (!isYaesuAnswer(text, length, "FT") || ParseFt(text, length))
        return 1;

    const int wasSplit = m_split;
    int tx = 0, rx = 0;
    if (m_chainWithoutFr) {
        m_ritVfo = 0;
        m_split = m_ftValue == 1;
        m_nextCurrentVfo = m_split ? 1 : 0;
        tx = m_split ? 1 : 0;
    } else {
        // The two digits are joined as FR then FT: FR 0 with FT 1 gives 1, receiving on A and
        // transmitting on B; FR 3 with FT 0 gives 30, both on B. Pairs not listed count as A
        // without split. In each case m_nextCurrentVfo equals the transmit VFO and m_ritVfo the
        // receive VFO.
        switch (m_frValue * 10 + m_ftValue) {
        case 1:
        case 11:
            m_split = 1, m_ritVfo = 0, m_nextCurrentVfo = 1, tx = 1, rx = 0;
            break;
        case 21:
        case 31:
        case 41:
        case 51:
            m_split = 1, m_ritVfo = 1, m_nextCurrentVfo = 0, tx = 0, rx = 1;
            break;
        case 30:
        case 40:
            m_split = 0, m_ritVfo = 1, m_nextCurrentVfo = 1, tx = 1, rx = 1;
            break;
        default:
            m_split = 0, m_ritVfo = 0, m_nextCurrentVfo = 0, tx = 0, rx = 0;
            break;
        }
    }
    m_txFreq = m_parsedFreq[tx];
    m_rxFreq = m_parsedFreq[rx];
    ReportVfos(1, wasSplit != m_split);
    m_currentVfo = m_nextCurrentVfo;
    EndChain();
    return 0;
}

void CRadioNewYaesuGeneric::ReportVfos(int first, bool splitChanged)
{
    bool reported = false;
    for (int i = 0; i < 2; ++i) {
        const int vfo = i == 0 ? first : 1 - first;
        const bool changed = m_parsedFreq[vfo] != m_vfoFreq[vfo] || m_parsedMode[vfo] != m_vfoMode[vfo];
        // Once the first VFO is reported the second follows even if unchanged, so it is the last
        // one reported. If only the second changed, it is reported alone; a split change forces
        // both.
        if (changed || reported || (i == 0 && splitChanged)) {
            m_vfoMode[vfo] = m_parsedMode[vfo];
            OnFrequencyReport(vfo, m_parsedMode[vfo], m_parsedFreq[vfo], 1);
            reported = true;
        }
    }
}

void CRadioNewYaesuGeneric::EndChain()
{
    // With a period of 100 the counter restarts at 80, so the next chain waits for 20 counted
    // passes instead of 100.
    m_requestCounter = m_requestPeriod - kYaesuChainShortcut;
    ResetPollTimer();
}

bool CRadioNewYaesuGeneric::ParseNumber(const char* text, int length, int* value)
{
    // The value is written only for a well-formed answer; otherwise the old one stays.
    if (length != kYaesuShortAnswer || text[2] < '0' || text[2] > '9' || text[3] != ';')
        return false;
    *value = text[2] - '0';
    return true;
}

int CRadioNewYaesuGeneric::ParseFt(const char* text, int length) { return ParseNumber(text, length, &m_ftValue) ? 0 : 1; }
int CRadioNewYaesuGeneric::ParseFr(const char* text, int length) { return ParseNumber(text, length, &m_frValue) ? 0 : 1; }

// Takes a record only if its length is exactly that of the model's layout; nothing is stored
// before the length and frequency checks pass. In kIf28 the frequency fills characters 5 to 13,
// the RIT offset 14 to 18, its switch 19 and the mode 21.
int CRadioNewYaesuGeneric::ParseIf(const char* text, int length, int vfo)
{
    const IfLayout& f = m_ifLayout;
    if (length != f.length)
        return 1;
    uint64_t hz = 0;
    int rit = 0;
    if (!TEXTCAT_readDigits(text + f.freqAt, f.freqDigits, &hz))
        return 1;
    const bool ritOn = text[f.ritOnAt] == '1';
    const bool ritRead = TEXTCAT_readSigned(text + f.ritAt, f.ritOnAt - f.ritAt, &rit);
    vfo &= 1;
    m_vfoHz[vfo] = hz;
    // m_vfoHz keeps the full Hz, while this drops the last two digits: 14025070 becomes 140250
    // before the offset is applied.
    m_parsedFreq[vfo] = FREQOFFSET_toLog(m_radio, uint32_t(hz / 100));
    m_parsedMode[vfo] = ModeOfChar(text[f.modeAt]);
    // RIT is taken only from the VFO that the last finished chain found receiving. An unreadable
    // offset counts as 0 and does not reject the record.
    if (vfo == m_ritVfo) {
        m_ritOn = ritOn;
        m_ritOffset = ritRead ? rit : 0;
    }
    return 0;
}

CRadioFt2000::CRadioFt2000() { m_hasVfoB = 1; }
CRadioFt950::CRadioFt950() { m_hasVfoB = 1; }
CRadioFtdx1200::CRadioFtdx1200() { m_hasVfoB = 1; }
CRadioFtdx3000::CRadioFtdx3000() { m_hasVfoB = 1; }
CRadioFtdx5000::CRadioFtdx5000() { m_hasVfoB = 1; }
CRadioFtdx9000::CRadioFtdx9000() { m_hasVfoB = 1; }

CRadioFt991::CRadioFt991()
{
    m_hasVfoB = 1;
    m_ifLayout = kIf28, m_setDigits = 9, m_chainWithoutFr = true;
}
void CRadioFt991::SetSplit(uint32_t transmitFrequency) { SetSplitWith(transmitFrequency, "FT3;", "FT2;"); }

CRadioFtdx101::CRadioFtdx101()
{
    m_hasVfoB = 1;
    m_ifLayout = kIf28, m_setDigits = 9, m_chainWithoutFr = true;
}
void CRadioFtdx101::SetSplit(uint32_t transmitFrequency) { SetSplitWith(transmitFrequency, "FT3;", "FT2;"); }

CRadioFtx1::CRadioFtx1()
{
    m_hasVfoB = 1;
    // kIf30 moves each field of kIf28 two characters to the right; the frequency stays 9 digits
    // wide.
    m_ifLayout = kIf30, m_setDigits = 9, m_chainWithoutFr = true, m_moreFmModes = true;
}
void CRadioFtx1::SetSplit(uint32_t transmitFrequency) { SetSplitWith(transmitFrequency, "ST1;", "ST0;"); }
int CRadioFtx1::SelectVfo(int vfo)
{
    vfo = vfo < 0 ? 1 - m_currentVfo : vfo & 1;
    if (vfo != m_currentVfo)
        Send(vfo ? "VS1;" : "VS0;");
    CRadioGeneric::SelectVfo(vfo);
    m_answerSkip = kYaesuVfoSkip;
    return vfo;
}

CRadioFt891::CRadioFt891()
{
    m_hasVfoB = 1;
    m_ifLayout = kIf28, m_setDigits = 9;
}

// The chain here is IF, OI, ST. The base class handles "IF" and asks "OI;", but "OI" must be
// caught here because the base would go on to "FR;".
int CRadioFt891::OnAnswer(const char* text, int length)
{
    if (isYaesuAnswer(text, length, "IF"))
        return CRadioNewYaesuGeneric::OnAnswer(text, length);
    if (isYaesuAnswer(text, length, "OI")) {
        if (ParseIf(text, length, 1))
            return 1;
        Ask("ST;");
        return 0;
    }
    if (!isYaesuAnswer(text, length, "ST") || ParseSt(text, length))
        return 1;
    const int wasSplit = m_split;
    m_ritVfo = 0;
    m_split = m_splitValue;
    m_txFreq = m_parsedFreq[0];
    m_rxFreq = m_parsedFreq[m_split ? 1 : 0];
    ReportVfos(1, wasSplit != m_split);
    EndChain();
    return 0;
}

int CRadioFt891::ParseSt(const char* text, int length)
{
    if (length != kYaesuShortAnswer)
        return 1;
    // Any character but '0' counts as split on.
    m_splitValue = text[2] != '0';
    return 0;
}

// The mode argument is ignored, so only VFO B's frequency is sent.
int CRadioFt891::SetOtherVfoFrequency(uint32_t frequency, int)
{
    Send("FB" + RigHz(frequency) + ";");
    m_answerSkip = kYaesuCommandSkip;
    return 1;
}

void CRadioFt891::SetSplit(uint32_t transmitFrequency) { SetSplitWith(transmitFrequency, "ST1;", "ST0;"); }

// The chain starts with "FT;" instead of "IF;", because the FT, VS and TX values must be known
// before the two VFO records can be assigned. With m_hasVfoB at 0, the inherited
// SetOtherVfoFrequency sends nothing and returns 0.
CRadioFt450::CRadioFt450()
{
    m_hasVfoB = 0;
    m_pollQuestion = "FT;";
}

int CRadioFt450::ParseVs(const char* text, int length) { return ParseNumber(text, length, &m_vsValue) ? 0 : 1; }

int CRadioFt450::ParseTx(const char* text, int length)
{
    int value = 0;
    if (!ParseNumber(text, length, &value))
        return 1;
    m_txValue = value != 0;
    return 0;
}

int CRadioFt450::OnAnswer(const char* text, int length)
{
    const int vsVfo = m_vsValue != 0 ? 1 : 0;
    // With VS 0, FT 1 and TX on, the records are swapped: "IF" describes VFO 1 and "OI" VFO 0.
    // With TX off, "IF" describes the VS VFO.
    const int ifVfo = Swapped() ? 1 - vsVfo : vsVfo;
    if (isYaesuAnswer(text, length, "FT")) {
        if (ParseFt(text, length))
            return 1;
        Ask("VS;");
        return 0;
    }
    if (isYaesuAnswer(text, length, "VS")) {
        if (ParseVs(text, length))
            return 1;
        Ask("TX;");
        return 0;
    }
    if (isYaesuAnswer(text, length, "TX")) {
        if (ParseTx(text, length))
            return 1;
        Ask("IF;");
        return 0;
    }
    if (isYaesuAnswer(text, length, "IF")) {
        if (ParseIf(text, length, ifVfo))
            return 1;
        Ask("OI;");
        return 0;
    }
    if (!isYaesuAnswer(text, length, "OI") || ParseIf(text, length, 1 - ifVfo))
        return 1;
    const int wasSplit = m_split;
    const int ftVfo = m_ftValue != 0 ? 1 : 0;
    m_ritVfo = vsVfo;
    m_split = vsVfo != ftVfo;
    m_rxFreq = m_parsedFreq[vsVfo];
    m_txFreq = m_parsedFreq[m_split ? ftVfo : vsVfo];
    // The VS VFO goes second, so whenever anything is reported it comes last.
    ReportVfos(1 - vsVfo, wasSplit != m_split);
    m_currentVfo = ifVfo;
    EndChain();
    return 0;
}

// The command has a fixed "MD0", whichever VFO is current.
void CRadioFt450::SetMode(int mode, int band)
{
    Send("MD0" + std::to_string(GetModeCode(band, mode)) + ";");
    m_answerSkip = kYaesuCommandSkip;
    m_vfoMode[m_currentVfo] = mode;
}

void CRadioFt450::SetSplit(uint32_t transmitFrequency)
{
    CRadioGeneric::SetSplit(transmitFrequency);
    if (transmitFrequency) {
        const int other = 1 - m_currentVfo;
        // When the VFO to be written is not the one last read from "VS", it is selected around the
        // write and the old one restored: from VFO 0, 140300 sends "FT1;VS1;FB14030000;VS0;". It
        // all goes as one text, so no other command can fall between.
        const bool wrap = other != m_vsValue;
        Send("FT" + std::to_string(other) + ";" + (wrap ? "VS" + std::to_string(other) + ";" : std::string()) + "F" +
             yaesuVfoLetter(other) + RigHz(transmitFrequency) + ";" +
             (wrap ? "VS" + std::to_string(m_vsValue) + ";" : std::string()));
        m_split = 1;
    } else if (m_split) {
        Send("FT" + std::to_string(m_currentVfo) + ";");
        m_split = 0;
    }
    m_answerSkip = kYaesuCommandSkip;
}

int CRadioFt450::SelectVfo(int vfo)
{
    vfo = vfo < 0 ? 1 - m_currentVfo : vfo & 1;
    if (vfo != m_currentVfo)
        Send(vfo ? "VS1;" : "VS0;");
    CRadioGeneric::SelectVfo(vfo);
    m_answerSkip = kYaesuVfoSkip;
    return vfo;
}
