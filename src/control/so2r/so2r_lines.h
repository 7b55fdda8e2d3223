// The line protocols of the microHAM keyers (MK2R family, microKEYER family) and of OTRSP
// switching boxes, over plain texts: cutting lines at CR out of a received stream, the
// device lines they report, the commands built from a band mask, and the receive-audio
// memory both SO2R families share. No port, no thread: the links (microham_link.h,
// otrsp_link.h) and their fuzz target call these.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// Cuts a byte stream into lines ended by CR (the CR not kept). A line longer than
// SO2R_MAX_LINE without its CR is dropped whole, up to and with its CR, so a device that
// never ends its line cannot make the buffer grow without bound.
constexpr size_t SO2R_MAX_LINE = 4095;
class CSo2rLineCutter {
public:
    void Take(const uint8_t* bytes, int n, const std::function<void(const std::string& line)>& onLine);
    void Clear()
    {
        m_pending.clear();
        m_dropping = false;
    }
    size_t Pending() const { return m_pending.size(); }

private:
    std::string m_pending;
    bool m_dropping = false; // inside an over-long line: skip to its CR
};

// A script run the main window is asked for (QXM_SCRIPT_EVENT: wParam the script, lParam
// its argument).
struct tagSO2R_SCRIPT_EVENT {
    int script;
    int argument;
};
enum : int { SCRIPT_MICROHAM_FS_ON = 0, SCRIPT_ON_MICROHAM_FS_ON = 1, SCRIPT_MICROHAM_FS_OFF = 2,
             SCRIPT_ON_MICROHAM_FS_OFF = 3, SCRIPT_OTRSP_CR_ON = 4, SCRIPT_ON_OTRSP_CR_ON = 5, SCRIPT_OTRSP_CR_OFF = 6,
             SCRIPT_ON_OTRSP_CR_OFF = 7, SCRIPT_OTRSP_CR_EVENT = 8, SCRIPT_ON_OTRSP_CR_EVENT = 9 };

// ---- microHAM ----

enum MicrohamFamily : int { MICROHAM_FAMILY_MK2R = 0, MICROHAM_FAMILY_MICROKEYER = 1 };

// Model codes.
enum : int { MICROKEYER_MODEL_NONE = 0, MICROKEYER_MODEL_MK = 1, MICROKEYER_MODEL_MKII = 2, MICROKEYER_MODEL_MKIII = 3,
             MICROHAM_MODEL_MK2R = 10, MICROHAM_MODEL_MK2R_PLUS = 11, MICROHAM_MODEL_U2R = 12 };

enum MicrohamLineKind : int {
    MHLINE_OTHER = 0,
    MHLINE_MODEL,      // "VS": model (0 when the text names no model of the family)
    MHLINE_FIRMWARE,   // "VF": firmware text
    MHLINE_HANDSHAKE,  // "C1"
    MHLINE_PTT,        // "P": transmitting, and the transmit radio when transmitting
    MHLINE_TX_RADIO,   // "FT" (MK2R)
    MHLINE_FOOTSWITCH, // "H": the state of each footswitch position
};
struct tagMICROHAM_LINE {
    int kind = MHLINE_OTHER;
    int model = 0;
    std::string firmware;
    int transmitting = 0;
    int txRadio = -1;          // -1: unchanged
    int footSwitch[2] = {0, 0}; // pressed = 1
};
// A line without its CR. While initialising only "VS", "VF" and "C1" count; afterwards only
// "P", "FT" and "H" (the kinds a family does not know read as MHLINE_OTHER).
tagMICROHAM_LINE MICROHAM_parseLine(const std::string& line, int family, bool initialising);
// The script events of an "H" line against the positions' previous states (updated), in
// each family's order; returns their count.
int MICROHAM_footSwitchEvents(int family, const tagMICROHAM_LINE& line, int previous[2], tagSO2R_SCRIPT_EVENT out[4]);
// "AM%d%s\r": radio 0 or 1, the low 16 bits of the mask as "0"/"1", output 1 first.
std::string MICROHAM_accessoryCommand(int radio, int mask);
// The status text once the handshake completed (the model's string with " v" + firmware);
// empty for an unknown model.
std::string MICROHAM_detectedText(int model, const std::string& firmware);

// ---- OTRSP ----

enum OtrspLineKind : int { OTRSP_LINE_OTHER = 0, OTRSP_LINE_CONTACT, OTRSP_LINE_RX, OTRSP_LINE_TX };
struct tagOTRSP_LINE {
    int kind = OTRSP_LINE_OTHER;
    int contact = 0; // "$CR": contact 0..9
    int value = 0;   // "$CR": the value's low 8 bits
    int txRadio = 0; // "$TX"/"TX": 0 when the character is "1", else 1
};
tagOTRSP_LINE OTRSP_parseEventLine(const std::string& line);
// The script events a contact change posts, in order (their count; 0 when the value did
// not change). `last` holds the ten contacts' last values and is updated. Contact 0 as PTT
// (UsePttEvents) is not asked here.
int OTRSP_contactEvents(int contact, int value, uint8_t last[10], tagSO2R_SCRIPT_EVENT out[4]);
// The auxiliary-output commands of radio 0 or 1 for a 16-bit mask: two "AUX%d%d\r".
std::string OTRSP_auxCommand(int auxPort, int value);

// The string-table text of `id` (else `fallback`) with its first "%s" replaced by `arg`.
std::string SO2R_formatString(unsigned id, const char* fallback, const std::string& arg);

// ---- receive audio ----

// What the receive-audio memory asks the device to do.
enum So2rRxOutput : int { SO2R_RX_NONE = 0, SO2R_RX_RADIO1, SO2R_RX_RADIO2, SO2R_RX_STEREO, SO2R_RX_REVERSED };
struct tagSO2R_RX_MEMORY {
    int focus = 1;   // 1 current, 2 other, 3 stereo, 4 reversed stereo
    int latch = -1;  // -1: never set
    int stereo = -1; // -1: never set
};
// what 1 focus, 2 latch, 3 stereo, 4 re-apply; currentRadio 0 or 1.
int SO2R_applyRx(tagSO2R_RX_MEMORY& memory, int what, int value, int currentRadio);
