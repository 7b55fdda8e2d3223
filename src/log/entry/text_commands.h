// Text commands: words typed into the callsign field (or sent by a script or another
// station of the network) that drive the program instead of logging a QSO. A text is tried
// as a mode, a band or a frequency, a countdown, a named command of the table, a keyboard
// layout, a custom variable, a script's text command and last an operator's nickname.
// The table also gives each menu command the words that do the same thing, for its tip.
#pragma once
#include <string>

struct tagQSO_v4;

struct tagTEXT_COMMAND {
    int nCode;          // several words share a code and do the same thing; -1 ends the table
    const char* szName; // what to type, upper case, at most 13 characters
    unsigned nMenuId;   // the menu command doing the same thing (tips only); 0 none
    unsigned dwFlags;   // TEXTCMD_OFF_FORM
};
constexpr unsigned TEXTCMD_OFF_FORM = 1; // the "off" word of an on/off pair, tipped beside its "on" word
constexpr int TEXTCMD_COUNT = 288;
extern const tagTEXT_COMMAND LOG_textCommands[TEXTCMD_COUNT + 1];

// 1 when the text was a command and was handled, else 0 (the caller then treats it as a
// callsign). qso null: the entry QSO of the active radio. sender: the station that sent
// a remote command, null when typed here.
int LOG_processTextCommand(const char* text, tagQSO_v4* qso, const char* sender);
// Why the last LOG_processTextCommand refused a text that is a command (a condition of the
// command failed, or what follows it is out of range), naming what it takes; empty when the
// text was carried out or is no command. Such a text is no callsign: the entry line shows
// this instead of logging it.
const std::string& LOG_getTextCommandRefusal();
// Whether the command asks the operator at this station something on screen (it opens a
// dialog or a question): from another station it is refused, since the dialog would take
// the keys from the entry line. The text as typed, what follows a slash included.
bool LOG_textCommandNeedsOperator(const char* text);
// Whether the command copies, clears, dumps or rewrites the whole log (each a write the
// size of the log): from another station these share one rate.
bool LOG_textCommandWritesWholeLog(const char* text);
// Why what needs two radios (SWAP, Ctrl+S: the frequency swap) is refused with one.
inline constexpr const char* TEXTCMD_ONE_RADIO_REFUSAL = "one radio: Operating > Technique is SO1R";
// The code of the first word equal to the text (case matters), -1 when none.
int LOG_getTextCommandCode(const char* text);
// The words bound to a menu command, one per line, an "off" word after " / " on the line
// of its "on" word; their number (0 while the tips are switched off).
int LOG_getTextCommandTips(unsigned menuId, std::string& text);

// The countdown timer dialog; 0 when hours exceed 48 or minutes 59.
int LOG_openCountdownTimer(unsigned hours, unsigned minutes, int start);
void LOG_setCwAutoSendingEnabled(int flag);
void LOG_setCwAutoSendingMode(int mode);
// 0 when at most one keyboard layout is installed, else runs the chooser and gives 1.
int LOG_showKeyboardSwitch();
// 1 when a keyboard layout of that language (three-letter abbreviation) was activated.
int LOG_activateKeyboardLayout(const char* abbreviation);
// Asks for the current operator name (NAQP, multi-two).
void LOG_editOperatorName();
