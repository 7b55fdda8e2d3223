/*
 * Turns received bytes into lines, lines into plain result structs, and changes of state into
 * script events or device commands. The cutter keeps an unfinished line between calls, so a line
 * may arrive in several pieces. The parsers hold no state; the event functions compare a parsed
 * line with the caller's array of previous values and update it, so a repeated report posts
 * nothing. SO2R_applyRx works the same way on the caller's memory struct. Nothing here locks, so
 * callers must serialise access to the cutter and to those arrays.
 */
#include "control/so2r/so2r_lines.h"

#include "foundation/string_table.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kSo2rMaskBits = 16;
constexpr int kSo2rContacts = 10;

bool lineStartsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

// The character at i, or 0 past the end: a short line reads as "not pressed".
char lineAt(const std::string& line, size_t i) { return i < line.size() ? line[i] : '\0'; }

} // namespace

void CSo2rLineCutter::Take(const uint8_t* bytes, int n, const std::function<void(const std::string&)>& onLine)
{
    for (int i = 0; i < n; ++i) {
        const char c = char(bytes[i]);
        if (c == '\r') {
            // The handler gets a reference to m_pending, valid only during the call, and two CRs
            // in a row deliver an empty line. After an over-long line the CR delivers nothing and
            // just ends the skipping.
            if (!m_dropping)
                onLine(m_pending);
            m_pending.clear();
            m_dropping = false;
        } else if (!m_dropping) {
            // A line of exactly 4095 characters still passes; the 4096th discards what was
            // gathered and starts the skipping.
            if (m_pending.size() >= SO2R_MAX_LINE) {
                m_pending.clear();
                m_dropping = true;
            } else {
                m_pending += c;
            }
        }
    }
}

tagMICROHAM_LINE MICROHAM_parseLine(const std::string& line, int family, bool initialising)
{
    tagMICROHAM_LINE r;
    const bool mk2r = family == MICROHAM_FAMILY_MK2R;
    if (initialising) {
        if (lineStartsWith(line, "VS")) {
            r.kind = MHLINE_MODEL;
            // The prefix test guarantees two characters, so substr cannot throw; a bare "VS" gives
            // an empty code and model 0.
            const std::string code = line.substr(2, 2);
            if (mk2r)
                r.model = code == "2R" ? MICROHAM_MODEL_MK2R : code == "2P" ? MICROHAM_MODEL_MK2R_PLUS
                        : code == "UR" ? MICROHAM_MODEL_U2R : 0;
            else
                r.model = code == "MK" ? MICROKEYER_MODEL_MK : code == "M2" ? MICROKEYER_MODEL_MKII
                        : code == "M3" ? MICROKEYER_MODEL_MKIII : 0;
        } else if (lineStartsWith(line, "VF")) {
            r.kind = MHLINE_FIRMWARE;
            r.firmware = line.substr(2);
            // Just one leading zero goes: "VF053" reads as "53", "VF005" as "05".
            if (!r.firmware.empty() && r.firmware[0] == '0')
                r.firmware.erase(0, 1);
        } else if (lineStartsWith(line, "C1")) {
            r.kind = MHLINE_HANDSHAKE;
        }
        return r;
    }
    if (lineStartsWith(line, "P")) {
        r.kind = MHLINE_PTT;
        const bool first = lineAt(line, 1) == '1';
        const bool second = mk2r && lineAt(line, 2) == '1';
        r.transmitting = first || second;
        // The first radio wins when both digits are 1, so "P11" and "P10" give radio 0 and "P01"
        // gives radio 1. "P00" leaves -1, meaning the transmit radio is unchanged.
        if (mk2r && r.transmitting)
            r.txRadio = first ? 0 : 1;
    } else if (mk2r && lineStartsWith(line, "FT")) {
        const char c = lineAt(line, 2);
        if (c == '1' || c == '2') {
            r.kind = MHLINE_TX_RADIO;
            r.txRadio = c == '1' ? 0 : 1;
        }
    } else if (lineStartsWith(line, "H")) {
        r.kind = MHLINE_FOOTSWITCH;
        r.footSwitch[0] = lineAt(line, 1) == '1';
        r.footSwitch[1] = mk2r && lineAt(line, 2) == '1';
    }
    return r;
}

int MICROHAM_footSwitchEvents(int family, const tagMICROHAM_LINE& line, int previous[2], tagSO2R_SCRIPT_EVENT out[4])
{
    if (line.kind != MHLINE_FOOTSWITCH)
        return 0;
    const bool mk2r = family == MICROHAM_FAMILY_MK2R;
    int n = 0;
    for (int position = 0; position < (mk2r ? 2 : 1); ++position) {
        const int pressed = line.footSwitch[position];
        // Each position that changed adds two events, so both changing at once fills the four
        // entries of out.
        if (pressed == previous[position])
            continue;
        previous[position] = pressed;
        const int script = pressed ? SCRIPT_MICROHAM_FS_ON : SCRIPT_MICROHAM_FS_OFF;
        const int onScript = pressed ? SCRIPT_ON_MICROHAM_FS_ON : SCRIPT_ON_MICROHAM_FS_OFF;
        // The microKEYER runs the handler script first.
        out[n++] = {mk2r ? script : onScript, position};
        out[n++] = {mk2r ? onScript : script, position};
    }
    return n;
}

std::string MICROHAM_accessoryCommand(int radio, int mask)
{
    std::string text = radio ? "AM2" : "AM1";
    // Bit 0 goes first, the reverse of how a binary number is written: mask 5 for radio 0 gives
    // "AM1" followed by "1010000000000000".
    for (int bit = 0; bit < kSo2rMaskBits; ++bit)
        text += (mask >> bit) & 1 ? '1' : '0';
    return text + "\r";
}

std::string MICROHAM_detectedText(int model, const std::string& firmware)
{
    struct Model {
        int code;
        unsigned id;
        const char* text;
    };
    static const Model models[] = {
        {MICROHAM_MODEL_MK2R, 58572, "micro KEYER 2R%s detected"},
        {MICROHAM_MODEL_MK2R_PLUS, 58686, "micro KEYER 2R+%s detected"},
        {MICROHAM_MODEL_U2R, 58947, "USB micro2R%s detected"},
        {MICROKEYER_MODEL_MK, 58685, "micro KEYER%s detected"},
        {MICROKEYER_MODEL_MKII, 58682, "micro KEYER II%s detected"},
        {MICROKEYER_MODEL_MKIII, 58963, "micro KEYER III%s detected"},
    };
    for (const Model& m : models) {
        if (m.code != model)
            continue;
        return SO2R_formatString(m.id, m.text, firmware.empty() ? "" : " v" + firmware);
    }
    return {};
}

std::string SO2R_formatString(unsigned id, const char* fallback, const std::string& arg)
{
    const std::string format = APP_string(id, fallback);
    // The argument is spliced in rather than passed to printf, so a table text with no "%s", or
    // with other percent signs, cannot read a missing argument.
    const size_t hole = format.find("%s");
    if (hole == std::string::npos)
        return format;
    return format.substr(0, hole) + arg + format.substr(hole + 2);
}

tagOTRSP_LINE OTRSP_parseEventLine(const std::string& line)
{
    tagOTRSP_LINE r;
    if (lineStartsWith(line, "$CR")) {
        const char k = lineAt(line, 3);
        // A contact digit without anything after it, as in "$CR3", stays OTRSP_LINE_OTHER.
        if (k < '0' || k > '9' || line.size() < 5)
            return r;
        // The value's low 8 bits: digits taken modulo 256 never overflow.
        size_t i = 4;
        const bool negative = line[i] == '-';
        if (line[i] == '-' || line[i] == '+')
            ++i;
        // "$CR3300" is contact 3 with value 300: v runs 3, 30, then 300 & 0xFF = 44. "$CR3-1"
        // gives 0x100 - 1 = 255. Text that is no number reads as 0.
        unsigned v = 0;
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
            v = (v * 10 + unsigned(line[i] - '0')) & 0xFF;
        r.kind = OTRSP_LINE_CONTACT;
        r.contact = k - '0';
        r.value = int((negative ? 0x100 - v : v) & 0xFF);
    } else if (lineStartsWith(line, "$RX") || lineStartsWith(line, "RX")) {
        r.kind = OTRSP_LINE_RX;
    } else if (lineStartsWith(line, "$TX") || lineStartsWith(line, "TX")) {
        // The radio character follows the prefix, at index 3 in "$TX1" and 2 in "TX1"; without one
        // the line is not a transmit report.
        const size_t c = line[0] == '$' ? 3 : 2;
        if (c >= line.size())
            return r;
        r.kind = OTRSP_LINE_TX;
        r.txRadio = line[c] == '1' ? 0 : 1;
    }
    return r;
}

int OTRSP_contactEvents(int contact, int value, uint8_t last[kSo2rContacts], tagSO2R_SCRIPT_EVENT out[4])
{
    // The stored values are bytes, so value must lie in 0..255, as the parser delivers it; a
    // larger one would never equal its stored copy and would post again at each report.
    if (contact < 0 || contact >= kSo2rContacts || value == last[contact])
        return 0;
    int n = 0;
    if (value == 0 || value == 1) {
        out[n++] = {value ? SCRIPT_OTRSP_CR_ON : SCRIPT_OTRSP_CR_OFF, contact};
        out[n++] = {value ? SCRIPT_ON_OTRSP_CR_ON : SCRIPT_ON_OTRSP_CR_OFF, contact};
    }
    // Contact 0 posts on and off events but no value events. For the others the argument packs
    // both numbers: contact 3 with value 44 gives 3 * 256 + 44 = 812. A change to 0 or 1 there
    // fills all four entries.
    if (contact > 0) {
        out[n++] = {SCRIPT_OTRSP_CR_EVENT, contact * 256 + value};
        out[n++] = {SCRIPT_ON_OTRSP_CR_EVENT, contact * 256 + value};
    }
    last[contact] = uint8_t(value);
    return n;
}

std::string OTRSP_auxCommand(int auxPort, int value)
{
    // Builds one command, so two outputs take two calls: port 2 with value 5 gives "AUX25\r". Two
    // ints of up to 11 characters each still fit in the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "AUX%d%d\r", auxPort, value);
    return text;
}

int SO2R_applyRx(tagSO2R_RX_MEMORY& memory, int what, int value, int currentRadio)
{
    const int current = currentRadio == 1 ? SO2R_RX_RADIO2 : SO2R_RX_RADIO1;
    const int other = currentRadio == 1 ? SO2R_RX_RADIO1 : SO2R_RX_RADIO2;
    switch (what) {
    case 1:
        // The value is remembered even when it is outside 1..4; re-applying it then asks for
        // nothing.
        memory.focus = value;
        switch (value) {
        case 1: return current;
        case 2: return other;
        case 3: return SO2R_RX_STEREO;
        case 4: return SO2R_RX_REVERSED;
        default: return SO2R_RX_NONE;
        }
    case 2:
        memory.latch = value;
        return SO2R_RX_NONE;
    case 3:
        memory.stereo = value;
        return value ? SO2R_RX_STEREO : current;
    case 4:
        // Stereo takes precedence once it has been set, even to 0. With stereo 0, focus 2 and
        // current radio 1 the result is SO2R_RX_RADIO2, the current radio, and the focus is not
        // consulted.
        if (memory.stereo >= 0)
            return SO2R_applyRx(memory, 3, memory.stereo, currentRadio);
        if (memory.focus >= 0)
            return SO2R_applyRx(memory, 1, memory.focus, currentRadio);
        return SO2R_RX_NONE;
    default: return SO2R_RX_NONE;
    }
}
