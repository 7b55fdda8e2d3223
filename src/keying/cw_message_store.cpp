/*
 * Turns a slot, a set and a radio into one fixed-size text field inside the open log's header and
 * reads or writes it in place. Reads go through msgResolve, which applies the sprint INSERT rule
 * and then msgResolveSet; writes take that route only for the set of radio 0 or 1. MORSEMSG_init
 * has to bind the header first: without one, reads give empty text and message writes store
 * nothing. The header and the flags belong to the UI thread, while the QSOB4 text and the own
 * callsign are shared with the keying threads under qsoB4Lock. File imports store their texts
 * through the same setters.
 */
#include "keying/cw_message_store.h"

#include "foundation/last_error.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/messages/message_files.h"
#include "station/entry_state.h"
#include "log/index/mode_functions.h"
#include "station/operator_state.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "platform/hook_default.h"
#include "platform/message_box.h"
#include "rules/output_facts.h"
#include "station/so2r_settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

constexpr int kMsgSlotInsert = 7;
constexpr char kMsgDefaultQsoB4[] = "QSOB4";
// Slot numbers from the file reader go straight to MORSEMSG_setText, so both counts have to agree.
static_assert(MSGFILES_SLOTS == MORSEMSG_SLOT_COUNT);
// Without a window no file is chosen.
constexpr auto kNoFileChosen = [](const std::string&, const std::string&, std::string&) { return false; };

struct MsgState {
    tagLOG_HEADER* header = nullptr; // UI thread
    int sprint = 1, runOnly = 0;     // UI thread
    // The keying threads read the QSOB4 text and the own callsign while the UI thread may
    // change them: both are copied here under the lock.
    std::mutex qsoB4Lock;
    std::string qsoB4 = kMsgDefaultQsoB4, myCall;
    MorseMsgFileChooser chooser = kNoFileChosen;
};

MsgState& msg()
{
    static MsgState state;
    return state;
}

// True when nothing follows the first "from" characters. With a report length of 3, "599" has
// length 3 and counts as empty, while "599 12" has length 6 and does not. strnlen keeps the scan
// inside a field that has no terminator.
bool msgRestEmpty(const char* text, size_t from, size_t size)
{
    const size_t n = strnlen(text, size);
    return n <= from;
}

// Copies the callsign out of the header so that MORSEMSG_getQsoB4 needs no access to the header
// from a keying thread. Without a header the copy becomes empty.
void msgMirrorCall()
{
    MsgState& m = msg();
    std::lock_guard lock(m.qsoB4Lock);
    m.myCall = m.header ? std::string(m.header->szMyCall, strnlen(m.header->szMyCall, sizeof m.header->szMyCall))
                        : std::string();
}

// The sprint contests choose INSERT by what the keyboard entry already received: nothing
// yet means a station answered the CQ (Run), something means the operator is answering.
int msgSprintSet()
{
    const tagQSO_v4* q = LOG_getKeyboardEntryQso();
    switch (RULES_getMessageSetChoice()) {
    case RulesMessageSet::ByExchange:
        if (!q)
            return MORSEMSG_SET_RUN;
        // A default report alone does not count as received; only text beyond its length selects
        // S&P. The max keeps a negative length from turning into a huge size_t.
        return msgRestEmpty(q->szRcvd, size_t(std::max(0, MODE_getDefaultRstLength(q->nModeID))), sizeof q->szRcvd)
                   ? MORSEMSG_SET_RUN
                   : MORSEMSG_SET_SP;
    case RulesMessageSet::BySecondExchange:
        return !q || q->szRcvd2[0] == 0 ? MORSEMSG_SET_RUN : MORSEMSG_SET_SP;
    case RulesMessageSet::None:
        break;
    }
    // No INSERT rule applies, and msgResolve falls back to the normal choice of set.
    return -1;
}

// The pointer leads into the live header, so a write through it changes the header itself. It is
// null without a header, for a slot outside 0 to 8 and for a set other than Run or S&P.
char* msgField(int set, int slot)
{
    tagLOG_HEADER* h = msg().header;
    if (!h || slot < 0 || slot >= MORSEMSG_SLOT_COUNT)
        return nullptr;
    if (set == MORSEMSG_SET_RUN)
        return h->aszRunMessages[slot];
    if (set == MORSEMSG_SET_SP)
        return h->aszSpMessages[slot];
    return nullptr;
}

// Set 1 asked on behalf of a radio becomes Run with the Run-only flag; set 2 takes the
// radio's operating mode first.
int msgResolveSet(int set, int radio)
{
    const bool forRadio = radio == 0 || radio == 1;
    if (set == MORSEMSG_SET_OF_RADIO) {
        if (!forRadio)
            return MORSEMSG_SET_RUN;
        set = SO2R_getOperatingMode(radio) == 1 ? MORSEMSG_SET_SP : MORSEMSG_SET_RUN;
    }
    // This comes after the radio's set is resolved, so that result is redirected too. Set 2 for
    // radio 1 in operating mode 1 first becomes S&P and then, with runOnly, Run. With radio -1 an
    // explicit S&P stays S&P.
    if (set == MORSEMSG_SET_SP && msg().runOnly && radio >= 0)
        return MORSEMSG_SET_RUN;
    return set == MORSEMSG_SET_RUN || set == MORSEMSG_SET_SP ? set : -1;
}

char* msgResolve(int slot, int set, int radio)
{
    MsgState& m = msg();
    if (!m.header)
        return nullptr;
    // The station set-up may have changed the callsign since the bind; every message
    // expansion reads through here on the UI thread before its text is queued.
    msgMirrorCall();
    if (radio >= 0 && slot == kMsgSlotInsert && m.sprint) {
        const int sprintSet = msgSprintSet();
        // The sprint rule replaces the requested set and bypasses the Run-only redirection,
        // because the result goes straight to msgField. The requested set must still be 0 to 2.
        if (sprintSet >= 0)
            return set >= MORSEMSG_SET_RUN && set <= MORSEMSG_SET_OF_RADIO ? msgField(sprintSet, slot) : nullptr;
    }
    return msgField(msgResolveSet(set, radio), slot);
}

// ".smsg" reading: each message line and the QSOB4 line go into the store.
int msgReadStandardFile(std::FILE* f)
{
    // Radio -1 makes MORSEMSG_setText take the set literally, so the Run-only flag cannot move an
    // S&P line of the file into the Run set.
    return MSGFILES_readStandard(
        f, [](int set, int slot, const std::string& text) { MORSEMSG_setText(slot, set, text, -1); },
        [](const std::string& text) { MORSEMSG_setQsoB4(text); });
}

// Nothing in the open log changes until the other header is read completely and the contest is
// accepted. Then all 18 texts are stored, empty ones included, so no old message survives among
// the imported ones, and the header is saved once at the end.
int msgImportLog(std::FILE* f)
{
    int contest = 0;
    StandardMessageTexts sets;
    if (!MORSEMSG_readLogFileSets(f, contest, sets)) {
        platform::messageBox("[MORSEMSG_load]\nThis file is too short to be a log: no message was imported.",
                             "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        return 1;
    }
    if (!MORSEMSG_confirmContest(contest))
        return 1;
    for (int set = MORSEMSG_SET_RUN; set <= MORSEMSG_SET_SP; ++set)
        for (int slot = 0; slot < MORSEMSG_SLOT_COUNT; ++slot)
            MORSEMSG_setText(slot, set, sets[size_t(set)][size_t(slot)], -1);
    LOG_saveHeader();
    return 0;
}

} // namespace

void MORSEMSG_init()
{
    MsgState& m = msg();
    m.header = LOG_getHeader();
    msgMirrorCall();
    std::string text;
    QxSettings().GetSettingString(SECTION_Options, KEY_Options_QsoB4, kMsgDefaultQsoB4, text);
    {
        // The setting is read into a local first, so the lock is held for the assignment alone and
        // no keying thread waits for the settings store.
        std::lock_guard lock(m.qsoB4Lock);
        m.qsoB4 = text;
    }
    QxSettings().GetSettingBool(SECTION_Options, KEY_Options_SprintLogic, 1, m.sprint);
    QxSettings().GetSettingBool(SECTION_Options, KEY_Options_IgnoreSearchAndPounceMsgs, 0, m.runOnly);
}

// Has to run before the header goes away, since the store keeps a bare pointer to it. Mirroring
// the null header also empties the callsign, so $MYCALL expands to nothing until the next init.
void MORSEMSG_reset()
{
    msg().header = nullptr;
    msgMirrorCall();
}

std::string MORSEMSG_getText(int slot, int set, int radio)
{
    const char* text = msgResolve(slot, set, radio);
    return text ? std::string(text, strnlen(text, LOG_MESSAGE_SIZE - 1)) : std::string();
}

// An explicit set skips msgResolve and with it the sprint rule. The set of a radio without radio 0
// or 1 means Run. When no field is found the result is empty, just as after storing an empty text.
std::string MORSEMSG_setText(int slot, int set, const std::string& text, int radio)
{
    char* target = nullptr;
    if (set == MORSEMSG_SET_OF_RADIO && (radio == 0 || radio == 1))
        target = msgResolve(slot, set, radio);
    else if (set == MORSEMSG_SET_OF_RADIO)
        target = msgField(MORSEMSG_SET_RUN, slot);
    else
        target = msgField(msgResolveSet(set, radio), slot);
    if (!target)
        return {};
    // The text is cut at an embedded null or at LOG_MESSAGE_SIZE - 1 characters. Clearing the
    // whole field guarantees the terminator and removes the tail of a longer old text.
    const size_t n = std::min(strnlen(text.c_str(), text.size()), size_t(LOG_MESSAGE_SIZE - 1));
    std::memset(target, 0, LOG_MESSAGE_SIZE);
    for (size_t i = 0; i < n; ++i)
        target[i] = (char)std::toupper((unsigned char)text[i]);
    return std::string(target, n);
}

std::string MORSEMSG_getQsoB4(std::string* expanded)
{
    MsgState& m = msg();
    std::string raw, call;
    {
        // Both values are copied in one locked step; the expansion then works on the copies
        // without holding the lock.
        std::lock_guard lock(m.qsoB4Lock);
        raw = m.qsoB4;
        call = m.myCall;
    }
    if (!expanded)
        return raw;
    std::string& out = *expanded;
    out.clear();
    for (size_t i = 0; i < raw.size();) {
        const char c = raw[i];
        if (c == '$') {
            // All letters and digits after the $ form one name. Only $MYCALL yields text; another
            // name, such as $MYCALLS, is dropped, and so is a lone $.
            size_t end = i + 1;
            while (end < raw.size() && std::isalnum((unsigned char)raw[end]))
                ++end;
            if (raw.compare(i, end - i, "$MYCALL") == 0)
                out += call;
            i = end;
        } else if (c == '#') {
            // A script call loses its # and is wrapped in the bytes 0xA0 and 0xA1; the blank that
            // ends it is swallowed. #RUN "a b" TU becomes 0xA0, RUN "a b", 0xA1, TU, because a
            // blank inside quotes does not end the call. Without an ending blank the call runs to
            // the end of the text.
            out += char(0xA0);
            char quote = 0;
            size_t j = i + 1;
            for (; j < raw.size(); ++j) {
                const char d = raw[j];
                if (d == ' ' && !quote)
                    break;
                if (d == '"' || d == '\'')
                    quote = quote ? 0 : d;
                out += d;
            }
            out += char(0xA1);
            i = j < raw.size() ? j + 1 : j;
        } else {
            out += c;
            ++i;
        }
    }
    return raw;
}

void MORSEMSG_setQsoB4(const std::string& text)
{
    {
        std::lock_guard lock(msg().qsoB4Lock);
        msg().qsoB4 = text;
    }
    QxSettings().WriteSettingString(SECTION_Options, KEY_Options_QsoB4, text.c_str());
}

int MORSEMSG_getSprintLogic() { return msg().sprint; }

void MORSEMSG_setSprintLogic(int flag)
{
    msg().sprint = flag ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_Options, KEY_Options_SprintLogic, msg().sprint);
}

int MORSEMSG_getIgnoreSearchAndPounceMsgs() { return msg().runOnly; }

void MORSEMSG_setIgnoreSearchAndPounceMsgs(int flag)
{
    msg().runOnly = flag ? 1 : 0;
    QxSettings().WriteSettingBool(SECTION_Options, KEY_Options_IgnoreSearchAndPounceMsgs, msg().runOnly);
}

bool MORSEMSG_readLogFileSets(std::FILE* file, int& contestId, StandardMessageTexts& sets)
{
    // Read into a zeroed header: a file shorter than a header is refused, so no unread
    // byte is ever taken for a message.
    auto other = std::make_unique<tagLOG_HEADER>();
    std::memset(other.get(), 0, sizeof(tagLOG_HEADER));
    // The header is read as raw bytes from the current file position. contestId and sets are
    // written only after a complete read.
    if (std::fread(other.get(), 1, sizeof(tagLOG_HEADER), file) != sizeof(tagLOG_HEADER))
        return false;
    contestId = other->nContestId;
    for (int slot = 0; slot < MORSEMSG_SLOT_COUNT; ++slot) {
        sets[MORSEMSG_SET_RUN][size_t(slot)] =
            std::string(other->aszRunMessages[slot], strnlen(other->aszRunMessages[slot], LOG_MESSAGE_SIZE - 1));
        sets[MORSEMSG_SET_SP][size_t(slot)] =
            std::string(other->aszSpMessages[slot], strnlen(other->aszSpMessages[slot], LOG_MESSAGE_SIZE - 1));
    }
    return true;
}

bool MORSEMSG_confirmContest(int contestId)
{
    return contestId == LOG_getContestId() ||
           platform::messageBox("The contest related to this file doesn't match with the current contest.\n\n"
                                "Do you want to import these messages anyway?",
                                "Quoxtera", platform::MB_YESNO | platform::MB_ICONERROR) == platform::IDYES;
}

void MORSEMSG_setFileChooser(MorseMsgFileChooser chooser) { HOOK_install(msg().chooser, std::move(chooser), kNoFileChosen); }

int MORSEMSG_load(const char* pathIn)
{
    std::string path = pathIn ? pathIn : "";
    if (!pathIn) {
        const std::string filter = "QX standard messages (*.smsg)|*.smsg|QX version 4 (*.qx4)|*.qx4||";
        if (!msg().chooser(OPERATOR_getCurrentOpPath(), filter, path) || path.empty())
            return 1;
    }
    const size_t dot = path.rfind('.');
    // What follows the last dot decides the format; a path without a dot gives an empty extension
    // and is refused.
    const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    const bool standard = extension == "smsg";
    if (!standard && extension != "qx4")
        return 1;
    // A log header is a raw struct, so it needs binary mode: on Windows, text mode would translate
    // line-end bytes and shift the fields behind them.
    std::FILE* f = std::fopen(path.c_str(), standard ? "r" : "rb");
    if (!f) {
        CLastError error;
        error.FormatText();
        error.Show("[MORSEMSG_load]\nProblem opening file, cause:", path.c_str());
        return 1;
    }
    int result = 0;
    if (standard) {
        // MORSEMSG_setText changes memory only, so the header has to be saved here once messages
        // were read.
        if (msgReadStandardFile(f) > 0)
            LOG_saveHeader();
    } else {
        result = msgImportLog(f);
    }
    std::fclose(f);
    return result;
}
