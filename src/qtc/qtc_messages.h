// The two message sets of the QTC windows (set 0 receiving, 15 messages; set 1 sending,
// 13), each message a button label and a text, kept in section "QTC" of the settings with
// one family of keys for RTTY and one for every other mode; and the expansion of a message
// text ("$" macros, "#" raw groups) into the bytes the keyer sends.
#pragma once
#include <functional>
#include <string>

constexpr int QTC_SET_RECEIVE = 0;
constexpr int QTC_SET_TRANSMIT = 1;
constexpr int QTC_MESSAGES_PER_SET = 15;
// The bytes around a "#" group in an expanded text; the keyer takes the group as one unit.
constexpr char QTC_GROUP_OPEN = char(0xA0);
constexpr char QTC_GROUP_CLOSE = char(0xA1);

// Empties both sets, then reads every label and text of the mode category's family (RTTY
// for category 3, else CW) with its default.
void QTC_loadMessages(int modeCategory);
// Writes both sets to the keys of the category's family; -1: the store's category.
void QTC_saveMessages(int modeCategory);
std::string QTC_getMessageLabel(int set, int index);
std::string QTC_getMessageText(int set, int index);
void QTC_setMessageLabel(int set, int index, const char* text);
void QTC_setMessageText(int set, int index, const char* text);
// The index when the set has it (0..14 receiving, 0..12 sending), else 0.
int QTC_clampMessageIndex(int set, int index);
// The settings key id of a message's label or text in a family.
unsigned QTC_getMessageKeyId(int set, int index, bool rtty, bool text);

// An expansion under way, as the window's macros see it.
struct tagQTC_EXPANSION {
    std::string text;       // the bytes so far
    bool skipBlank = false; // the macro asks that a blank right after it be dropped
    bool cancelled = false; // the macro took over: nothing of the text is sent
};

// What a QTC window gives the expansion of its messages.
struct tagQTC_EXPANSION_CONTEXT {
    int mode = 0;              // the QSO's mode: "$13" is a carriage return in RTTY only
    std::string correspondent; // "$LOGGED", "$LOGGEDCALL": the callsign the window shows
    // The window's own macros: appends the value of the name (or acts) and answers true;
    // false for a name it does not hold.
    std::function<bool(const std::string& name, tagQTC_EXPANSION& expansion)> windowMacro;
    // "$SAVE", "$VALID": stores the series and closes the window.
    std::function<void()> save;
};

// The bytes of a message text: a "$" and the letters and digits after it name a macro (an
// unknown name gives nothing), "#" starts a group sent as one unit, every other byte is kept.
tagQTC_EXPANSION QTC_expandMessage(const char* text, const tagQTC_EXPANSION_CONTEXT& context);
// Expands the text and hands it to the keyer of the radio, then (with blankAfter) a blank
// as a second text. Nothing for an empty text or a mode other than CW and RTTY.
void QTC_sendMessage(const char* text, const tagQTC_EXPANSION_CONTEXT& context, int radio, bool blankAfter = true);
