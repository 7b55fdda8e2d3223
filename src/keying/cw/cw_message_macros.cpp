// The CW message expander: the stored text of a message key (or a given text) becomes the
// bytes the Morse engine keys. Values are read now; what must happen while the text is
// keyed becomes a control byte; a few tokens act at once ($CR, $REPEAT, the grabs, the
// exchange-sent flags). The tokens are one ordered table: the first row that matches acts.
#include "keying/cw/morse_keyer.h"

#include "foundation/band_utils.h"
#include "foundation/settings_store.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw_message_store.h"
#include "keying/keyer.h"
#include "keying/keyer_device_access.h"
#include "station/status_list_state.h"
#include "keying/messages/custom_variables.h"
#include "keying/messages/quick_qsl.h"
#include "station/entry_state.h"
#include "keying/keying_up_hooks.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "station/so2r_settings.h"
#include "radio/radio_manager.h"
#include "refdata/extra_data.h"
#include "rules/output_facts.h"
#include "rules/precedence.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Compared before the count goes up, so depths 0, 1 and 2 expand and a fourth level is turned
// away. This ends loops such as F1 holding $F2 while F2 holds $F1.
constexpr int kCwMacroMaxDepth = 2;
constexpr size_t kCwMacroTokenMax = 1023, kCwMacroKeyItemMax = 63;
constexpr int kCwMacroAdvancedSo2r = 2;
constexpr int kCwMacroModeCw = 0;
constexpr int kCwMacroMemoryKeys = 12;

// The depth of nested expansions; UI thread only.
int g_cwMacroDepth = 0;

// Counts one level while ExpandMessage runs, whichever return ends it. Copying is barred because a
// copy's destructor would lower the count a second time.
struct CwMacroDepthGuard {
    CwMacroDepthGuard() { ++g_cwMacroDepth; }
    ~CwMacroDepthGuard() { --g_cwMacroDepth; }
    CwMacroDepthGuard(const CwMacroDepthGuard&) = delete;
    CwMacroDepthGuard& operator=(const CwMacroDepthGuard&) = delete;
};

// A record field may fill its whole array without a closing zero, so the length stops at the first
// zero or at size: size 4 on "KN18AA" gives "KN18".
std::string cwMacroField(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// What the table's rows share during one expansion: they read the header and the entry copy and
// append to out. Rows use header without a check, so ExpandMessage scans only when there is one;
// facade may be null.
struct CwMacroContext {
    CMorseKeyer* keyer;
    CKeyer* facade;
    int key;     // -1 when no $F token is excluded
    int radio, otherRadio;
    bool swapped;
    const tagLOG_HEADER* header;
    tagQSO_v4 entry; // a copy: $CR stores the QSO and the entry is read again
    std::string out;

    void readEntry()
    {
        std::memset(&entry, 0, sizeof entry);
        if (const tagQSO_v4* q = LOG_getEntryQso(radio))
            entry = *q;
    }
    std::string entryCall() const { return cwMacroField(entry.szLoggedCall, sizeof entry.szLoggedCall); }
    // The most recent CW QSO of this station and radio before the cursor; null when none.
    const tagQSO_v4* lastQso() const
    {
        for (int i = LOG_getCurrentQsoIndex() - 1; i >= 0; --i) {
            const tagQSO_v4* q = LOG_getQso(i);
            if (q && q->nModeID == kCwMacroModeCw && q->byRadio == entry.byRadio &&
                std::strncmp(q->szStationName, header->szStationName, sizeof q->szStationName) == 0)
                return q;
        }
        return nullptr;
    }
    std::string lastCall() const
    {
        const tagQSO_v4* q = lastQso();
        return q ? cwMacroField(q->szLoggedCall, sizeof q->szLoggedCall) : std::string();
    }
};

// CWM_NO_MATCH sends the token on to the rows below; the other two end the search. CWM_VALUE
// leaves the blank after the token in the text, while CWM_SKIP swallows one, so a control token
// between two words does not double the gap.
enum CwMacroResult { CWM_NO_MATCH = 0, CWM_VALUE, CWM_SKIP };

std::string cwMacroSerial(int n)
{
    std::string text = MORSE_formatSerial(n, 31);
    MORSE_applyCutNumbers(text);
    MORSE_spaceDigits(text);
    return text;
}

std::string cwMacroKeyPress(int code)
{
    char text[32];
    std::snprintf(text, sizeof text, "%c%d %d%c", MORSE_CTL_KEY, code, 0, MORSE_CTL_KEY_END);
    return text;
}

// Hands out to PlayMessage as the given text: the nested expansion starts from it and gives back
// the longer text, or the same text at the depth limit. The key being expanded is refused, so its
// token falls to the rows below and cannot call itself directly.
CwMacroResult cwMacroNestedKey(CwMacroContext& c, int key)
{
    if (key == c.key)
        return CWM_NO_MATCH;
    c.keyer->PlayMessage(key, c.radio, c.otherRadio, 1, &c.out);
    return CWM_VALUE;
}

// Key -1 makes text itself the source, so its tokens are expanded and only the result comes back,
// to be appended here. At the depth limit it comes back empty.
CwMacroResult cwMacroQuickQsl(CwMacroContext& c, std::string text)
{
    c.keyer->PlayMessage(-1, c.radio, c.otherRadio, 1, &text);
    c.out += text;
    return CWM_VALUE;
}

CwMacroResult cwMacroByte(CwMacroContext& c, unsigned char b)
{
    c.out += char(b);
    return CWM_SKIP;
}

// One row: the names it answers (a name ending in '*' is a prefix), and what it does.
constexpr size_t kCwMacroRowNames = 18;
// Shorter name lists end in empty views, which match nothing because a token holds at least its $.
// The array fits the longest row, the one of $ZONE.
struct CwMacroRow {
    std::array<std::string_view, kCwMacroRowNames> names;
    CwMacroResult (*act)(CwMacroContext& c, const std::string& token);
};

// Compares exactly, letter case included. "$GRAB*" takes both "$GRAB3" and "$GRABSPOT", so the row
// must sort them out; a lone * compares nothing and takes every token.
bool cwMacroRowMatches(const CwMacroRow& row, const std::string& token)
{
    for (std::string_view name : row.names) {
        if (!name.empty() && name.back() == '*') {
            if (token.compare(0, name.size() - 1, name.substr(0, name.size() - 1)) == 0)
                return true;
        } else if (token == name) {
            return true;
        }
    }
    return false;
}

// Order decides. Some prefix rows answer CWM_NO_MATCH for tokens that belong further down, as
// $GRAB* does for $GRABSPOT. The first lone * row lets extra variables win over the rows below it;
// the second must stay last, since it ends the search for every token.
const CwMacroRow kCwMacroTable[] = {
    {{"$MK2R=*"},
     [](CwMacroContext& c, const std::string& t) {
         // "$MK2R=" is six characters long, so "$MK2R=M1" puts M1 between the two control bytes.
         c.out += char(MORSE_CTL_MICROHAM) + t.substr(6) + char(MORSE_CTL_MICROHAM_END);
         return CWM_SKIP;
     }},
    {{"$MYCALL"},
     [](CwMacroContext& c, const std::string&) {
         c.out += cwMacroField(c.header->szMyCall, sizeof c.header->szMyCall);
         return CWM_VALUE;
     }},
    {{"$GRIDSQUARE", "$LOCATOR", "$LOC6", "$GRID6"},
     [](CwMacroContext& c, const std::string&) {
         c.out += cwMacroField(c.header->szMyGrid, sizeof c.header->szMyGrid);
         return CWM_VALUE;
     }},
    {{"$GRIDFIELD", "$LOC4", "$GRID4"},
     [](CwMacroContext& c, const std::string&) {
         c.out += cwMacroField(c.header->szMyGrid, 4);
         return CWM_VALUE;
     }},
    {{"$ZONE", "$DPT", "$STATE", "$OBLAST", "$SECTION", "$PROVINCE", "$COUNTY", "$CANTON", "$YEAR", "$DISTRICT",
      "$CONTINENT", "$DOK", "$CIS", "$ISLAND", "$MEMBER", "$LDK", "$REGION", "$AGE"},
     [](CwMacroContext& c, const std::string&) {
         c.out += cwMacroField(c.header->szSentExchange, sizeof c.header->szSentExchange);
         return CWM_VALUE;
     }},
    {{"$ZONE2"},
     [](CwMacroContext& c, const std::string&) {
         c.out += cwMacroField(c.header->szSentExchange2, sizeof c.header->szSentExchange2);
         return CWM_VALUE;
     }},
    {{"$QPCOUNTY"},
     [](CwMacroContext& c, const std::string&) {
         const char* rover = LOG_getRoverLocation();
         c.out += rover && *rover ? std::string(rover)
                                  : cwMacroField(c.header->szSentExchange, sizeof c.header->szSentExchange);
         return CWM_VALUE;
     }},
    {{"$PWR", "$POWER", "$CHECK"},
     [](CwMacroContext& c, const std::string&) {
         c.out += cwMacroField(c.header->szPower, sizeof c.header->szPower);
         return CWM_VALUE;
     }},
    {{"$MYNAME"},
     [](CwMacroContext& c, const std::string&) {
         const RulesNameMacro name = RULES_getNameMacro();
         if (name == RulesNameMacro::Received)
             c.out += cwMacroField(c.entry.szRcvd2, sizeof c.entry.szRcvd2);
         else if (name == RulesNameMacro::Own)
             c.out += cwMacroField(c.header->szPower, sizeof c.header->szPower);
         return CWM_VALUE;
     }},
    {{"$PREC"},
     [](CwMacroContext& c, const std::string&) {
         // The letter the Cabrillo file gives the same QSO.
         if (RULES_usesPrecedenceMacro())
             c.out += RULES_getPrecedence(c.header->nCategoryId, c.header->nPowerClassId);
         return CWM_VALUE;
     }},
    {{"$RST"},
     [](CwMacroContext& c, const std::string&) {
         // Every 9 goes out as N, so 599 becomes 5NN.
         for (char ch : cwMacroField(c.entry.szRstSent, sizeof c.entry.szRstSent))
             c.out += ch == '9' ? 'N' : ch;
         return CWM_VALUE;
     }},
    {{"$LOGGED", "$LOGGEDCALL"},
     [](CwMacroContext& c, const std::string&) {
         // With the cursor on a stored QSO and no secondary entry active, the call is fixed now.
         // Otherwise a control byte stands for a typed call, which is then taken while the message
         // is keyed; with none typed, the last CW QSO's call is used.
         if (LOG_getCurrentQsoIndex() != LOG_getQsoCount() && !LOG_isSecondaryEntryActive())
             c.out += c.entryCall();
         else if (!c.entryCall().empty())
             c.out += char(MORSE_CTL_LIVE_CALL);
         else
             c.out += c.lastCall();
         return CWM_VALUE;
     }},
    {{"$NEXTCALL", "$NEXT"}, [](CwMacroContext& c, const std::string&) { return cwMacroByte(c, MORSE_CTL_LIVE_CALL); }},
    {{"$CURRENTCALL", "$CURRENT"},
     [](CwMacroContext& c, const std::string&) {
         c.out += c.entryCall();
         return CWM_VALUE;
     }},
    {{"$GRABPARTNER"},
     [](CwMacroContext& c, const std::string&) {
         // The hook changes the entry itself, so the copy is read again; otherwise a later
         // $CURRENT in the same message would give the old call.
         KEYING_upHooks().grabPartnerToEntry();
         c.readEntry();
         return CWM_SKIP;
     }},
    {{"$GRABRT*"},
     [](CwMacroContext& c, const std::string& t) {
         if (t.size() != 8)
             return CWM_NO_MATCH;
         if (t[7] >= '1' && t[7] <= '3') {
             KEYING_upHooks().applyToEntry(1, t[7] - '1');
             c.readEntry();
         }
         return CWM_SKIP;
     }},
    {{"$GRAB*"},
     [](CwMacroContext& c, const std::string& t) {
         // Length 6 means "$GRAB" and one character, so $GRABSPOT with 9 moves on to its own row.
         // $GRAB3 passes index 2.
         if (t.size() != 6)
             return CWM_NO_MATCH;
         if (t[5] >= '1' && t[5] <= '9') {
             KEYING_upHooks().applyToEntry(0, t[5] - '1');
             c.readEntry();
         }
         return CWM_SKIP;
     }},
    {{"$PREV", "$PREVCALL"},
     [](CwMacroContext& c, const std::string&) {
         c.out += LOG_getCurrentQsoIndex() == LOG_getQsoCount() && !c.entryCall().empty() ? c.entryCall()
                                                                                          : c.lastCall();
         return CWM_VALUE;
     }},
    {{"$SERIAL", "$RAWSERIAL"},
     [](CwMacroContext& c, const std::string& t) {
         int serial = c.entry.nSerialSent;
         // A negative length must become 0 before the conversion to size_t, or it would turn huge
         // and any received text would pass as nothing.
         const size_t rst = size_t(std::max(0, MODE_getDefaultRstLength(c.entry.nModeID)));
         const bool nothingReceived = strnlen(c.entry.szRcvd, sizeof c.entry.szRcvd) <= rst;
         // In a blank entry, where the received field holds no more than a default report, the
         // token repeats the last QSO's number: after 57 was sent it gives 57 again.
         if (c.entryCall().empty() && c.entry.szMiscInfo[0] == 0 && nothingReceived) {
             const tagQSO_v4* last = c.lastQso();
             serial = last ? last->nSerialSent : 0;
         }
         if (serial <= 0)
             return CWM_VALUE;
         if (t == "$SERIAL") {
             c.out += cwMacroSerial(serial);
         } else {
             char text[32];
             std::snprintf(text, sizeof text, "%03d", serial);
             std::string raw = text;
             MORSE_spaceDigits(raw);
             c.out += raw;
         }
         return CWM_VALUE;
     }},
    {{"$NEXTSERIAL"},
     [](CwMacroContext& c, const std::string&) {
         c.out += cwMacroSerial(c.entry.nSerialSent + 1);
         return CWM_VALUE;
     }},
    {{"$PREVSERIAL"},
     [](CwMacroContext& c, const std::string&) {
         if (c.entry.nSerialSent > 1)
             c.out += cwMacroSerial(c.entry.nSerialSent - 1);
         return CWM_VALUE;
     }},
    {{"$CR"},
     [](CwMacroContext& c, const std::string&) {
         // Enter is pressed during the expansion, before any of this message is keyed. Tokens to
         // the left have read the old entry; tokens to the right read what is there afterwards.
         if (c.facade)
             c.facade->PressEnter();
         c.readEntry();
         return CWM_SKIP;
     }},
    {{"$CRNOW"},
     [](CwMacroContext& c, const std::string&) {
         c.out += cwMacroKeyPress(13);
         return CWM_SKIP;
     }},
    {{"$CORRECT"},
     [](CwMacroContext& c, const std::string&) {
         c.out += char(MORSE_CTL_CORRECT);
         MORSE_snapshotCall(c.radio);
         return CWM_SKIP;
     }},
    {{"$QSOB4"},
     [](CwMacroContext& c, const std::string&) {
         if (!MORSE_getWorkDupes())
             c.out += char(MORSE_CTL_DUPE_CHECK);
         return CWM_SKIP;
     }},
    {{"$SPACEBAR"},
     [](CwMacroContext& c, const std::string&) {
         c.out += cwMacroKeyPress(32);
         return CWM_SKIP;
     }},
    {{"$TAB"},
     [](CwMacroContext& c, const std::string&) {
         c.out += cwMacroKeyPress(9);
         return CWM_SKIP;
     }},
    {{"$GUESSEXCH", "$GUESSEXCHANGE"},
     [](CwMacroContext& c, const std::string&) { return cwMacroByte(c, MORSE_CTL_GUESS_EXCHANGE); }},
    {{"$GRABSPOT"}, [](CwMacroContext& c, const std::string&) { return cwMacroByte(c, MORSE_CTL_GRAB_SPOT); }},
    {{"$F1", "$F2", "$F3", "$F4", "$F5", "$F6", "$F7"},
     [](CwMacroContext& c, const std::string& t) { return cwMacroNestedKey(c, KEYER_KEY_F1 + (t[2] - '1')); }},
    {{"$INSERT"}, [](CwMacroContext& c, const std::string&) { return cwMacroNestedKey(c, KEYER_KEY_INSERT); }},
    {{"$PLUS"}, [](CwMacroContext& c, const std::string&) { return cwMacroNestedKey(c, KEYER_KEY_PLUS); }},
    {{"$REPEAT"},
     [](CwMacroContext& c, const std::string&) {
         const int current = RADIO_getCurrentRadio();
         const int r = c.otherRadio ? 1 - current : current;
         // In an operating mode other than 0 the repeat restarts only when search-and-pounce
         // messages are set to be ignored; otherwise the token is dropped.
         if (SO2R_getOperatingMode(r) != 0 && !MORSEMSG_getIgnoreSearchAndPounceMsgs())
             return CWM_VALUE;
         if (c.facade)
             c.facade->RestartCqRepeat();
         return CWM_SKIP;
     }},
    {{"$MSG*"},
     [](CwMacroContext& c, const std::string& t) {
         // The number follows the four characters "$MSG": $MSG12 reads setting F12, while $MSG
         // alone gives 0 and adds nothing. The stored text is appended as it stands; its tokens
         // are not expanded here.
         const int n = std::atoi(t.c_str() + 4);
         if (n < 1 || n > kCwMacroMemoryKeys)
             return CWM_VALUE;
         std::string text;
         QxSettings().GetSettingStringByName("MemoryKeyer", ("F" + std::to_string(n)).c_str(), "", text);
         c.out += text;
         return CWM_VALUE;
     }},
    {{"$QQSLT"}, [](CwMacroContext& c, const std::string&) { return cwMacroQuickQsl(c, QQSL_chooseByTime(QQSL_CLASS_CW)); }},
    {{"$QQSLC"}, [](CwMacroContext& c, const std::string&) { return cwMacroQuickQsl(c, QQSL_chooseByCount(QQSL_CLASS_CW)); }},
    {{"$QQSLRESET"},
     [](CwMacroContext& c, const std::string&) {
         QQSL_noteQsoCount();
         return cwMacroByte(c, MORSE_CTL_QQSL_RESET);
     }},
    {{"$R1R1", "$R1R2", "$R2R2", "$R2R1", "$RESET"},
     [](CwMacroContext& c, const std::string& t) {
         // The order is that of the control bytes from MORSE_CTL_SO2R_FIRST: $R2R2 stands third
         // and gives FIRST + 2. Moving a name changes its byte.
         static const std::string_view kNames[] = {"$R1R1", "$R1R2", "$R2R2", "$R2R1", "$RESET"};
         for (unsigned i = 0; i < 5; ++i)
             if (t == kNames[i])
                 c.out += char(MORSE_CTL_SO2R_FIRST + i);
         return CWM_SKIP;
     }},
    {{"$LATCH"}, [](CwMacroContext& c, const std::string&) { return cwMacroByte(c, MORSE_CTL_SO2R_9); }},
    {{"$ACQ", "$ALTERNATECQ"}, [](CwMacroContext& c, const std::string&) { return cwMacroByte(c, 0x86); }},
    {{"$CQ"}, [](CwMacroContext& c, const std::string&) { return cwMacroByte(c, MORSE_CTL_SO2R_LAST); }},
    {{"$TR1", "$TR2"},
     [](CwMacroContext& c, const std::string& t) {
         // $TR1 means this message's radio and $TR2 the other, the reverse when swapped. For radio
         // 0, $TR2 gives MORSE_CTL_TX_RADIO1 + 1 normally and MORSE_CTL_TX_RADIO1 when swapped.
         const bool own = (t == "$TR1") != c.swapped;
         return cwMacroByte(c, (unsigned char)(MORSE_CTL_TX_RADIO1 + ((own ? c.radio : 1 - c.radio) & 1)));
     }},
    {{"*"},
     [](CwMacroContext& c, const std::string& t) {
         // Only the variable's index goes into the text, in at least two digits (3 is written 03),
         // not its value. An unknown name goes on to the rows below.
         const int n = EXTRAINFO_findVariable(t);
         if (n < 0)
             return CWM_NO_MATCH;
         char text[16];
         std::snprintf(text, sizeof text, "%c%02d %c", MORSE_CTL_EXTRA, n, MORSE_CTL_EXTRA_END);
         c.out += text;
         return CWM_SKIP;
     }},
    {{"$FREQ*"},
     [](CwMacroContext& c, const std::string& t) {
         // $FREQP and $FREQS are exactly 6 long and have their own rows below. $FREQ20 asks for
         // band "20"; an unknown band or a frequency of 0 adds nothing.
         if (t.size() <= 6)
             return CWM_NO_MATCH;
         const int band = TOOLS_getBandFromName(t.c_str() + 5);
         const uint32_t frequency = band >= 0 ? STATUS_getStationFreqOnBandMode(band, 0) : 0;
         if (frequency)
             c.out += CMorseKeyer::FormatFrequency(frequency);
         return CWM_VALUE;
     }},
    {{"$FREQP"},
     [](CwMacroContext& c, const std::string&) {
         c.out += CMorseKeyer::FormatFrequency(RADIO_getCurrentVfoFrequency(RADIO_getCurrentRadio()));
         return CWM_VALUE;
     }},
    {{"$FREQS"},
     [](CwMacroContext& c, const std::string&) {
         // The yes or no serves as a radio index, 1 for yes and 0 for no.
         c.out += CMorseKeyer::FormatFrequency(RADIO_getCurrentVfoFrequency(RADIO_isRadio1Current()));
         return CWM_VALUE;
     }},
    {{"$SETEXCHSENT"},
     [](CwMacroContext&, const std::string&) {
         KEYING_upHooks().setExchangeSent();
         return CWM_SKIP;
     }},
    {{"$RSTEXCHSENT", "$RESETEXCHSENT"},
     [](CwMacroContext&, const std::string&) {
         KEYING_upHooks().resetExchangeSent();
         return CWM_SKIP;
     }},
    {{"*"},
     [](CwMacroContext& c, const std::string& t) {
         std::string value;
         if (!CUSTOMVARS_lookup(t, value))
             return CWM_VALUE; // dropped, nothing skipped
         // A known variable with an empty value takes its blank along, so "K $X TU" gives "K TU".
         if (value.empty())
             return CWM_SKIP;
         c.out += value;
         return CWM_VALUE;
     }},
};

// Cuts a leading "$TRn" and the one blank after it.
bool cwMacroCutLead(std::string& text, const char* lead)
{
    const size_t n = std::strlen(lead);
    if (text.compare(0, n, lead) != 0)
        return false;
    text.erase(0, n);
    if (!text.empty() && text[0] == ' ')
        text.erase(0, 1);
    return true;
}

// The = belongs to a token for the sake of $MK2R=. Other punctuation ends it: $MYCALL/P is the
// token $MYCALL followed by the text /P.
bool cwMacroTokenChar(char ch) { return std::isalnum((unsigned char)ch) || ch == '='; }

// Walks the source once, left to right, the current character choosing the branch, and appends to
// c.out. What a row appends is not scanned again.
void cwMacroScan(CwMacroContext& c, const std::string& src)
{
    const bool bursts = MORSE_getSpeedBursts() != 0;
    bool afterHiddenWord = false;
    size_t i = 0;
    auto skipBlank = [&] {
        if (i < src.size() && src[i] == ' ')
            ++i;
    };
    while (i < src.size()) {
        const char ch = src[i];
        const bool hiddenAllowed = !afterHiddenWord;
        // The mark lasts for one character: right after a hidden word a second ! is copied as
        // text, so "!A !B C" gives "!B C".
        afterHiddenWord = false;
        if (ch == '!' && hiddenAllowed) {
            const size_t blank = src.find(' ', i);
            if (blank == std::string::npos)
                return;
            i = blank + 1;
            afterHiddenWord = true;
        } else if (ch == '$') {
            size_t end = i + 1;
            while (end < src.size() && cwMacroTokenChar(src[end]))
                ++end;
            // A token never runs past its buffer: the rest of an over-long one is dropped.
            const std::string token = src.substr(i, std::min(end - i, kCwMacroTokenMax));
            i = end;
            for (const CwMacroRow& row : kCwMacroTable) {
                if (!cwMacroRowMatches(row, token))
                    continue;
                const CwMacroResult r = row.act(c, token);
                if (r == CWM_NO_MATCH)
                    continue;
                if (r == CWM_SKIP)
                    skipBlank();
                break;
            }
        } else if (ch == '@') {
            const size_t close = src.find('@', i + 1);
            const size_t end = close == std::string::npos ? src.size() : close;
            const std::string item = src.substr(i + 1, std::min(end - i - 1, kCwMacroKeyItemMax));
            int code = 0, second = 0;
            // Both numbers must be there and the first must not be 0: "@13 0@" passes, "@13@" is
            // dropped whole.
            if (std::sscanf(item.c_str(), "%d %d", &code, &second) == 2 && code != 0) {
                char text[40];
                std::snprintf(text, sizeof text, "%c%d %d%c", MORSE_CTL_KEY, code, second, MORSE_CTL_KEY_END);
                c.out += text;
            }
            i = close == std::string::npos ? src.size() : close + 1;
        } else if (ch == '#') {
            // #Say("a b") TU becomes the start byte, Say("a b"), the end byte and TU: the quotes
            // protect the inner blank, the ) ends the call, and the blank behind it is swallowed.
            c.out += char(MORSE_CTL_SCRIPT);
            char quote = 0;
            ++i;
            while (i < src.size()) {
                const char d = src[i];
                if (!quote && (d == ' ' || d == '~'))
                    break;
                if (d == '"' || d == '\'')
                    quote = quote ? 0 : d;
                c.out += d;
                ++i;
                if (d == ')' && !quote)
                    break;
            }
            c.out += char(MORSE_CTL_SCRIPT_END);
            if (i >= src.size())
                return;
            skipBlank();
        } else if (ch == '+' || ch == '-') {
            // With speed bursts off the marks are dropped, so +5NN- is keyed as 5NN.
            if (bursts)
                c.out += ch;
            ++i;
        } else {
            c.out += ch;
            ++i;
        }
    }
}

} // namespace

// Settles the source first (the given text for key -1, else pending custom text, the scenario's
// text or the radio's stored message), then scans it. With a key, the given text is not expanded:
// it becomes the front of the result, which is how nested messages are chained.
std::string CMorseKeyer::ExpandMessage(int key, int radio, int otherRadio, int nested, const std::string* text)
{
    const std::string given = text ? *text : std::string();
    // Past the limit a nested key leaves the outer message as it was, while a given text, not yet
    // expanded, is dropped.
    if (g_cwMacroDepth > kCwMacroMaxDepth)
        return key == -1 ? std::string() : given;
    CwMacroDepthGuard depth;

    CwMacroContext c{this, m_keyer, key, radio, otherRadio, false, LOG_getHeader(), {}, {}};
    c.readEntry();
    std::string source;
    int slot = -1;
    if (key == -1) {
        source = given;
    } else {
        slot = GetMessageIndex(key);
        if (slot < 0)
            return given;
        c.out = given;
    }
    if (key != -1) {
        bool haveSource = false;
        if (!nested && SO2R_getTechnique() == kCwMacroAdvancedSo2r) {
            // Nothing is excluded here, because a nested call skips the scenario and reads the
            // ordinary message: the scenario for F1 can contain $F1.
            c.key = -1;
            if (slot == KEYER_SLOT_CUSTOM) {
                if (m_keyer)
                    m_keyer->TakePendingText(source);
            } else {
                source = SO2R_getScenarioString(slot, SO2R_getScenario(), kCwMacroModeCw, otherRadio);
            }
            // The lead sets the sense of later $TR tokens and sends no byte itself. "$TR2 CQ"
            // leaves CQ with the radios swapped; a $TR1 right behind it is cut too and undoes the
            // swap.
            if (cwMacroCutLead(source, "$TR2"))
                c.swapped = true;
            if (cwMacroCutLead(source, "$TR1"))
                c.swapped = false;
            // Custom text counts as found even when empty, because it has already been taken and
            // must not be asked for again. An empty scenario falls back to the ordinary message.
            haveSource = !source.empty() || slot == KEYER_SLOT_CUSTOM;
        }
        if (!haveSource) {
            if (slot == KEYER_SLOT_CUSTOM) {
                if (m_keyer)
                    m_keyer->TakePendingText(source);
            } else {
                const int current = RADIO_getCurrentRadio();
                source = MORSEMSG_getText(slot, MORSEMSG_SET_OF_RADIO, otherRadio ? 1 - current : current);
            }
        }
    }
    // The rows need the header; without one a key gives back the given text and key -1 an empty
    // one.
    if (!c.header)
        return c.out;
    cwMacroScan(c, source);
    return c.out;
}

// With text the expansion goes back to the caller and nothing is sent, so nested messages can use
// this method while the outer one is being built. Without text a non-empty result goes to the
// Morse engine.
void CMorseKeyer::PlayMessage(int key, int radio, int otherRadio, int nested, std::string* text)
{
    std::string result = ExpandMessage(key, radio, otherRadio, nested, text);
    if (text)
        *text = std::move(result);
    else if (!result.empty())
        MORSE_sendText(radio, result, 1);
}
