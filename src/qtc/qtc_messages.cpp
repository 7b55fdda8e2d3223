/*
 * Holds one label and one text per QTC button in memory and turns a text into the bytes queued for
 * the keyer. Both sets sit in one shared object that carries a single key family at a time, so a
 * load for the right mode category must come before editing or saving. Sending goes through
 * expansion, where common macros are tried first and the window's own after them; the result is
 * then posted to the main window as a pointer into a ring of strings.
 */
#include "qtc/qtc_messages.h"

#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "platform/ini_store.h"
#include "platform/post_queue.h"
#include "qtc/qtc_store.h"
#include "rules/rules_tables.h"

#include <array>
#include <cctype>
#include <cstring>
#include <mutex>
#include <strings.h>
#include <utility>
#include <vector>

namespace {

// Neither count may exceed QTC_MESSAGES_PER_SET, because loading indexes the 15-slot arrays up to
// it.
constexpr int kReceiveCount = 15;
constexpr int kTransmitCount = 13;
// Offsets of the key groups from the section id.
constexpr unsigned kTransmitGroup = 40, kRttyGroup = 20, kTextGroup = 100;
// The transmit set has no F8 and F9: its messages from F10 on sit three keys further.
constexpr int kTransmitF10Index = 7, kTransmitF10Position = 10;
// The label of a key without a message.
constexpr const char* kNotUsed = "Not used";

struct QtcMessageDefault {
    const char* cwLabel;
    const char* cwText;
    const char* rttyLabel;
    const char* rttyText;
};

// Row order is part of the settings format: row i is read from key position i + 1, so inserting a
// row would attach saved texts to the wrong buttons.
constexpr QtcMessageDefault kReceiveDefaults[kReceiveCount] = {
    {"QTC?", "QTC?", "QTC?", "QTC?"},
    {"QRV", "QRV", "QRV", "QRV"},
    {"MY CALL", "$MYCALL", kNotUsed, ""},
    {"QSO Serial", "$RAWSERIAL", kNotUsed, ""},
    {"TIME?", "TIME?", "TIME?", "TIME?"},
    {"CL?", "CL?", "CL?", "CL?"},
    {"NR?", "NR?", "NR?", "NR?"},
    {"AGN", "AGN", "AGN", "AGN QTC $QTCROW?"},
    {"QSL gr/nr", "QSL $QTC", "QSL gr/nr", "QSL $QTC"},
    {"QSL ALL", "QSL ALL", "QSL ALL", "QSL ALL"},
    {"QRS", "QRS", kNotUsed, ""},
    {"QRQ", "QRQ", kNotUsed, ""},
    {"$FIELD?", "$FIELD?", "$FIELD?", "$FIELD?"},
    {"R ++", "$NEXT R", "R ++", "$NEXT R"},
    {"TU & Save", "TU $SAVE", "TU & Save", "TU $SAVE"},
};

// The unused rows hold places: removing one would move every later message to another settings
// key.
constexpr QtcMessageDefault kTransmitDefaults[kTransmitCount] = {
    {"Q&RV?", "QRV?", "Q&RV?", "QRV?"},
    {"&QTC $QTC", "QTC $QTC", "QTC $QTC", "QTC $QTC"},
    {kNotUsed, "", kNotUsed, ""},
    {kNotUsed, "", kNotUsed, ""},
    {"&Time", "$RAWTIME", "&Time", "$TIME"},
    {"&Callsign", "$CALLSIGN", "&Callsign", "$CALLSIGN"},
    {"Serial &Num", "$RAWSERIAL", "Serial &Num", "$RAWSERIAL"},
    {"&?", "?", kNotUsed, ""},
    {"No QTC", "SRI NO QTC", kNotUsed, ""},
    {kNotUsed, "", kNotUsed, ""},
    {"Send next QTC", "$NEXT $DONE $TIME $CALLSIGN $SERIAL", "Send Series",
     "QTC: $QTC QTC: $QTC$13$SERIES~QSL? DE $MYCALL KKK"},
    {"Send QTC", "$TIME $CALLSIGN $SERIAL", "Send QTC", "$TIME-$CALLSIGN-$SERIAL"},
    {"TU & Save", "TU $SAVE", "TU & Save", "TU DE $MYCALL $SAVE"},
};

struct QtcMessageSets {
    std::string labels[2][QTC_MESSAGES_PER_SET];
    std::string texts[2][QTC_MESSAGES_PER_SET];
};

QtcMessageSets& qtcMessages()
{
    static QtcMessageSets sets;
    return sets;
}

int qtcSetSize(int set) { return set == QTC_SET_TRANSMIT ? kTransmitCount : kReceiveCount; }

bool qtcIsRtty(int modeCategory) { return modeCategory == QX_MODECATEGORY_RTTY; }

// Checks against the array size, not the set's own count: sending rows 13 and 14 pass, but loading
// leaves them empty and saving skips them.
bool qtcValid(int set, int index)
{
    return (set == QTC_SET_RECEIVE || set == QTC_SET_TRANSMIT) && index >= 0 && index < QTC_MESSAGES_PER_SET;
}

// Texts handed to the main window with the keyer message live here until it has taken them:
// it copies a text when it drains the message, long before the ring comes round again.
const char* qtcLastingText(std::string text)
{
    // The lock keeps two threads from taking the same slot. The 65th text lands in the slot of the
    // first and ends the life of its pointer.
    static std::mutex guard;
    static std::array<std::string, 64> ring;
    static size_t next = 0;
    std::lock_guard lock(guard);
    std::string& slot = ring[next++ % ring.size()];
    slot = std::move(text);
    return slot.c_str();
}

void qtcPostToKeyer(std::string text, int radio)
{
    platform::postMessage(QXM_KEYER_SEND_TEXT, uintptr_t(radio),
                          reinterpret_cast<intptr_t>(qtcLastingText(std::move(text))));
}

// Answers false only for a name it does not hold, which lets the caller try the window's macros
// next. The name includes its "$".
bool qtcCommonMacro(const std::string& name, const tagQTC_EXPANSION_CONTEXT& context, tagQTC_EXPANSION& x)
{
    if (name == "$MYCALL") {
        const tagLOG_HEADER* header = LOG_getHeader();
        // The length is bounded by the field, so a callsign that fills it without a NUL is read
        // correctly.
        x.text += std::string(header->szMyCall, strnlen(header->szMyCall, sizeof header->szMyCall));
    } else if (name == "$13") {
        if (context.mode == QX_MODE_RTTY)
            x.text += '\r';
    } else if (name == "$LOGGED" || name == "$LOGGEDCALL") {
        x.text += context.correspondent;
    } else if (name == "$SAVE" || name == "$VALID") {
        // This acts during expansion, so the series is saved before the text around the macro
        // reaches the keyer. The context must outlive the call, as later macros still read it.
        if (context.save)
            context.save();
    } else {
        return false;
    }
    return true;
}

} // namespace

unsigned QTC_getMessageKeyId(int set, int index, bool rtty, bool text)
{
    const int position = set == QTC_SET_TRANSMIT && index >= kTransmitF10Index
                             ? index - kTransmitF10Index + kTransmitF10Position
                             : index + 1;
    // Positions stay at 15 or below, so the groups, 20 apart, never overlap. Sending index 7 has
    // position 7 - 7 + 10 = 10; its RTTY text is 40 + 20 + 100 + 10 = 170 past the section id.
    return SECTION_QTC + (set == QTC_SET_TRANSMIT ? kTransmitGroup : 0) + (rtty ? kRttyGroup : 0) +
           (text ? kTextGroup : 0) + unsigned(position);
}

void QTC_loadMessages(int modeCategory)
{
    QtcMessageSets& m = qtcMessages();
    const bool rtty = qtcIsRtty(modeCategory);
    for (int set = 0; set < 2; ++set) {
        for (int i = 0; i < QTC_MESSAGES_PER_SET; ++i) {
            // All 15 slots are emptied, since the sending set fills only 13 of them below.
            m.labels[set][i].clear();
            m.texts[set][i].clear();
        }
        const QtcMessageDefault* defaults = set == QTC_SET_TRANSMIT ? kTransmitDefaults : kReceiveDefaults;
        for (int i = 0; i < qtcSetSize(set); ++i) {
            const QtcMessageDefault& d = defaults[i];
            QxSettings().GetSettingString(SECTION_QTC, QTC_getMessageKeyId(set, i, rtty, false),
                                          rtty ? d.rttyLabel : d.cwLabel, m.labels[set][i]);
            QxSettings().GetSettingString(SECTION_QTC, QTC_getMessageKeyId(set, i, rtty, true),
                                          rtty ? d.rttyText : d.cwText, m.texts[set][i]);
        }
    }
}

void QTC_saveMessages(int modeCategory)
{
    // The category picks only the keys written, not the content: passing another family than the
    // one loaded would overwrite that family with these messages.
    if (modeCategory == -1)
        modeCategory = QTC_getModeCategory();
    const bool rtty = qtcIsRtty(modeCategory);
    const QtcMessageSets& m = qtcMessages();
    const char* section = SETTINGS_getName(SECTION_QTC);
    const std::string ini = QxSettings().GetIniPath();
    if (!section || ini.empty())
        return;
    // The 56 keys go in one write of the section; the other family's keys stay as they are.
    std::vector<std::pair<std::string, std::string>> keys = platform::getProfileSection(section, ini);
    // Replaces a value in place, ignoring case as key names may differ in it, and appends only a
    // new name; this avoids duplicates and keeps the order of the section.
    auto put = [&keys](const char* name, const std::string& value) {
        for (auto& [key, old] : keys)
            if (strcasecmp(key.c_str(), name) == 0) {
                old = value;
                return;
            }
        keys.emplace_back(name, value);
    };
    for (int set = 0; set < 2; ++set)
        for (int i = 0; i < qtcSetSize(set); ++i) {
            const char* label = SETTINGS_getName(QTC_getMessageKeyId(set, i, rtty, false));
            const char* text = SETTINGS_getName(QTC_getMessageKeyId(set, i, rtty, true));
            if (label && text) {
                put(label, m.labels[set][i]);
                put(text, m.texts[set][i]);
            }
        }
    platform::writeProfileSection(section, keys, ini);
}

std::string QTC_getMessageLabel(int set, int index)
{
    return qtcValid(set, index) ? qtcMessages().labels[set][index] : std::string();
}

std::string QTC_getMessageText(int set, int index)
{
    return qtcValid(set, index) ? qtcMessages().texts[set][index] : std::string();
}

void QTC_setMessageLabel(int set, int index, const char* text)
{
    if (qtcValid(set, index))
        qtcMessages().labels[set][index] = text ? text : "";
}

void QTC_setMessageText(int set, int index, const char* text)
{
    if (qtcValid(set, index))
        qtcMessages().texts[set][index] = text ? text : "";
}

int QTC_clampMessageIndex(int set, int index)
{
    if (set != QTC_SET_RECEIVE && set != QTC_SET_TRANSMIT)
        return 0;
    // As unsigned, a negative index becomes huge and fails the same test as one too large: sending
    // index 13 gives 0, and so does -1.
    return unsigned(index) < unsigned(qtcSetSize(set)) ? index : 0;
}

// Null text counts as empty. A macro that cancels ends the loop at once, so macros after it do not
// run, though actions of earlier ones stand.
tagQTC_EXPANSION QTC_expandMessage(const char* text, const tagQTC_EXPANSION_CONTEXT& context)
{
    tagQTC_EXPANSION x;
    const char* p = text ? text : "";
    while (*p && !x.cancelled) {
        if (*p == '$') {
            const char* end = p + 1;
            // The name takes as many letters and digits as it can: "$TIME-$CALLSIGN" splits at the
            // "-", while "$13A" would be one unknown name. The cast is needed because isalnum is
            // undefined for negative char values.
            while (*end && std::isalnum(static_cast<unsigned char>(*end)))
                ++end;
            const std::string name(p, size_t(end - p));
            p = end;
            // Cleared before each macro, so a request applies only to the blank directly after the
            // macro that made it.
            x.skipBlank = false;
            if (!qtcCommonMacro(name, context, x) && context.windowMacro)
                context.windowMacro(name, x);
            if (x.skipBlank && *p == ' ')
                ++p;
            x.skipBlank = false;
        } else if (*p == '#') {
            // Macros are not expanded inside a group. Either quote character toggles the same flag
            // and stays in the text; a quoted blank does not end the group. So #"b c" d gives the
            // open byte, "b c" with its quotes, the close byte, then d.
            x.text += QTC_GROUP_OPEN;
            bool quoted = false;
            for (++p; *p; ++p) {
                if (*p == '"' || *p == '\'')
                    quoted = !quoted;
                else if (!quoted && (*p == ' ' || *p == '~'))
                    break;
                x.text += *p;
            }
            x.text += QTC_GROUP_CLOSE;
            if (*p == ' ')
                ++p; // the blank that ends a group is not sent; a "~" is read on
        } else {
            x.text += *p++;
        }
    }
    if (x.cancelled)
        x.text.clear();
    return x;
}

void QTC_sendMessage(const char* text, const tagQTC_EXPANSION_CONTEXT& context, int radio, bool blankAfter)
{
    // The mode is tested before expansion, so in other modes macros with effects, such as "$SAVE",
    // do not run either.
    if (!text || !text[0] || (context.mode != QX_MODE_CW && context.mode != QX_MODE_RTTY))
        return;
    tagQTC_EXPANSION x = QTC_expandMessage(text, context);
    // A cancelled message sends no trailing blank, unlike one that merely expands to nothing, such
    // as "$SAVE" alone, which still sends it.
    if (x.cancelled)
        return;
    if (!x.text.empty())
        qtcPostToKeyer(std::move(x.text), radio);
    if (blankAfter)
        qtcPostToKeyer(" ", radio);
}
