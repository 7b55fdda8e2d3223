// The RTTY message expander: the stored text of a message key (or a given text) becomes
// the characters and control bytes the RTTY keyer sends. Values are read now; what must
// happen while the text is sent becomes a control byte; a few tokens act at once ($CR,
// $REPEAT, the grabs, the exchange-sent flags). One ordered table: the first row that
// matches acts.
#include "keying/rtty/rtty_keyer.h"

#include "foundation/band_utils.h"
#include "foundation/frame_status_text_access.h"
#include "foundation/settings_store.h"
#include "keying/cw/morse_engine.h"
#include "keying/cw/morse_keyer.h"
#include "keying/cw_message_store.h"
#include "keying/keyer.h"
#include "keying/keyer_device_access.h"
#include "keying/keying_up_hooks.h"
#include "keying/messages/custom_variables.h"
#include "keying/messages/quick_qsl.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "radio/radio_manager.h"
#include "rules/output_facts.h"
#include "station/entry_state.h"
#include "station/so2r_settings.h"
#include "station/status_list_state.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

// Tested with > before the count goes up, so depths 0, 1 and 2 pass: a message, the message it
// includes, and one more inside that. A fourth level returns without adding anything.
constexpr int kRttyMacroMaxDepth = 2;
constexpr size_t kRttyMacroTokenMax = 63, kRttyMacroKeyItemMax = 127;
constexpr int kRttyMacroAdvancedSo2r = 2;
constexpr int kRttyMacroModeRtty = 2;
constexpr int kRttyMacroMemoryKeys = 12;
constexpr int kRttyMacroStatusSlot = 4;

// The depth of nested expansions; UI thread only.
int g_rttyMacroDepth = 0;

// Counts by scope, so each return path of PlayMessage after the guard is built brings the depth
// back down. It isn't copyable because a copy would decrement twice for one increment.
struct RttyMacroDepthGuard {
    RttyMacroDepthGuard() { ++g_rttyMacroDepth; }
    ~RttyMacroDepthGuard() { --g_rttyMacroDepth; }
    RttyMacroDepthGuard(const RttyMacroDepthGuard&) = delete;
    RttyMacroDepthGuard& operator=(const RttyMacroDepthGuard&) = delete;
};

// The record fields are fixed arrays that may be filled to the last byte with no terminator, so
// the length is bounded by the array size.
std::string rttyMacroField(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// The state of one expansion. Each nested PlayMessage builds its own, so a change to radio, key or
// entry inside an included message doesn't reach the context of the outer one; only the text comes
// back.
struct RttyMacroContext {
    CRttyKeyer* keyer;
    // May be null: the rows that use it test it first.
    CKeyer* facade;
    int key; // -1 when no $F token is excluded
    int radio, otherRadio;
    // The rows read through it untested; PlayMessage returns before the scan when it is null.
    const tagLOG_HEADER* header;
    tagQSO_v4 entry; // a copy: $CR stores the QSO and the entry is read again
    std::string out;

    void readEntry()
    {
        // Without an entry QSO the copy stays all zero, so call, reports and serial read as empty
        // or 0 and the rows need no null test.
        std::memset(&entry, 0, sizeof entry);
        if (const tagQSO_v4* q = LOG_getEntryQso(radio))
            entry = *q;
    }
    std::string entryCall() const { return rttyMacroField(entry.szLoggedCall, sizeof entry.szLoggedCall); }
    // The most recent QSO before the cursor of this station and radio in the mode.
    const tagQSO_v4* lastQso(int mode) const
    {
        // Starts one before the cursor, so the QSO at the cursor itself is never returned. The
        // radio compared is the one in the entry copy, so readEntry must have run.
        for (int i = LOG_getCurrentQsoIndex() - 1; i >= 0; --i) {
            const tagQSO_v4* q = LOG_getQso(i);
            if (q && q->nModeID == mode && q->byRadio == entry.byRadio &&
                std::strncmp(q->szStationName, header->szStationName, sizeof q->szStationName) == 0)
                return q;
        }
        return nullptr;
    }
    std::string lastCall(int mode) const
    {
        const tagQSO_v4* q = lastQso(mode);
        return q ? rttyMacroField(q->szLoggedCall, sizeof q->szLoggedCall) : std::string();
    }
};

// What a row tells the scan. RTM_NO_MATCH passes the token on to later rows, RTM_VALUE ends the
// search and keeps the blank after the token, and RTM_SKIP ends it and drops one blank, so that a
// token which sends no characters doesn't leave two blanks in a row.
enum RttyMacroResult { RTM_NO_MATCH = 0, RTM_VALUE, RTM_SKIP };

std::string rttyMacroSerial(int n)
{
    // One more than the 31 passed on, because the formatter needs room for length + 1. The result
    // becomes a std::string before this array goes out of scope.
    char text[32];
    return RTTY_formatSerial(n, text, 31);
}

RttyMacroResult rttyMacroByte(RttyMacroContext& c, unsigned char b)
{
    c.out += char(b);
    return RTM_SKIP;
}

RttyMacroResult rttyMacroNestedKey(RttyMacroContext& c, int key)
{
    // A message can't include itself directly: the token falls through to the custom variables in
    // the last row. Longer loops, such as F1 including F2 including F1, are ended by the depth
    // limit.
    if (key == c.key)
        return RTM_NO_MATCH;
    // Passing c.out makes the nested call start from the text so far and append to it. If that
    // call returns early, c.out is left as it was.
    c.keyer->PlayMessage(key, c.radio, c.otherRadio, 1, &c.out);
    return RTM_VALUE;
}

RttyMacroResult rttyMacroQuickQsl(RttyMacroContext& c, std::string text)
{
    // With key -1 the text is source and result at once: it is replaced by its expansion, and only
    // then joined to the output.
    c.keyer->PlayMessage(-1, c.radio, c.otherRadio, 1, &text);
    c.out += text;
    return RTM_VALUE;
}

RttyMacroResult rttyMacroKeyPress(RttyMacroContext& c, int code)
{
    char text[32];
    // The code travels as decimal text between two control bytes: 32 gives the start byte, "32 0"
    // and the end byte.
    std::snprintf(text, sizeof text, "%c%d %d%c", MORSE_CTL_KEY, code, 0, MORSE_CTL_KEY_END);
    c.out += text;
    return RTM_SKIP;
}

RttyMacroResult rttyMacroFrequency(RttyMacroContext& c, uint32_t frequency)
{
    char text[32];
    // The value counts tenths of the unit sent: 140805 becomes "14080.5".
    std::snprintf(text, sizeof text, "%.1f", frequency / 10.0);
    c.out += text;
    return RTM_VALUE;
}

// One row: the names it answers (a name ending in '*' is a prefix), and what it does.
constexpr size_t kRttyMacroRowNames = 16;
// A row with fewer names leaves the rest of the array as empty views. The exchange row ($ZONE to
// $LDK) fills all 16 places, so one more name there needs a larger kRttyMacroRowNames.
struct RttyMacroRow {
    std::array<std::string_view, kRttyMacroRowNames> names;
    RttyMacroResult (*act)(RttyMacroContext& c, const std::string& token);
};

bool rttyMacroRowMatches(const RttyMacroRow& row, const std::string& token)
{
    // Names are compared with the whole token and by case, so "$F10" doesn't match "$F1". The
    // empty names at the end of a row never match, because a token holds at least its '$'.
    for (std::string_view name : row.names) {
        if (!name.empty() && name.back() == '*') {
            // The star is left out of the comparison. For the name "*" alone nothing remains to
            // compare, so it matches every token.
            if (token.compare(0, name.size() - 1, name.substr(0, name.size() - 1)) == 0)
                return true;
        } else if (token == name) {
            return true;
        }
    }
    return false;
}

// Order matters where names overlap. "$GRABPARTNER" and "$GRABRT*" stand before "$GRAB*", and the
// catch-all "*" must stay last, or it would take the tokens of the rows after it. A prefix row
// that finds the wrong length returns RTM_NO_MATCH, which lets "$GRABSPOT" and "$FREQP" reach
// their own rows further down.
const RttyMacroRow kRttyMacroTable[] = {
    {{"$MK2R=*"},
     [](RttyMacroContext& c, const std::string& t) {
         // Position 6 is just past "$MK2R=". The command can hold only letters, digits and '=',
         // since any other character ends the token.
         c.out += char(MORSE_CTL_MICROHAM) + t.substr(6) + char(MORSE_CTL_MICROHAM_END);
         return RTM_SKIP;
     }},
    {{"$MYCALL"},
     [](RttyMacroContext& c, const std::string&) {
         c.out += rttyMacroField(c.header->szMyCall, sizeof c.header->szMyCall);
         return RTM_VALUE;
     }},
    {{"$GRIDSQUARE", "$LOCATOR", "$LOC6", "$GRID6"},
     [](RttyMacroContext& c, const std::string&) {
         c.out += rttyMacroField(c.header->szMyGrid, sizeof c.header->szMyGrid);
         return RTM_VALUE;
     }},
    {{"$GRIDFIELD", "$LOC4", "$GRID4"},
     [](RttyMacroContext& c, const std::string&) {
         // At most the first four characters of the locator: "FN31pr" gives "FN31".
         c.out += rttyMacroField(c.header->szMyGrid, 4);
         return RTM_VALUE;
     }},
    {{"$ZONE", "$DPT", "$STATE", "$OBLAST", "$SECTION", "$PROVINCE", "$COUNTY", "$CANTON", "$YEAR", "$DISTRICT",
      "$CONTINENT", "$DOK", "$CIS", "$ISLAND", "$MEMBER", "$LDK"},
     [](RttyMacroContext& c, const std::string&) {
         c.out += rttyMacroField(c.header->szSentExchange, sizeof c.header->szSentExchange);
         return RTM_VALUE;
     }},
    {{"$ZONE2"},
     [](RttyMacroContext& c, const std::string&) {
         c.out += rttyMacroField(c.header->szSentExchange2, sizeof c.header->szSentExchange2);
         return RTM_VALUE;
     }},
    {{"$QPCOUNTY"},
     [](RttyMacroContext& c, const std::string&) {
         // A null or empty rover location falls back to the sent exchange in the header.
         const char* rover = LOG_getRoverLocation();
         c.out += rover && *rover ? std::string(rover)
                                  : rttyMacroField(c.header->szSentExchange, sizeof c.header->szSentExchange);
         return RTM_VALUE;
     }},
    {{"$PWR", "$POWER", "$CHECK"},
     [](RttyMacroContext& c, const std::string&) {
         c.out += rttyMacroField(c.header->szPower, sizeof c.header->szPower);
         return RTM_VALUE;
     }},
    {{"$MYNAME"},
     [](RttyMacroContext& c, const std::string&) {
         // The rules decide the source: the second received field of the entry, or the header's
         // szPower field, which $PWR and $CHECK also send. Any other answer adds nothing.
         const RulesNameMacro name = RULES_getNameMacro();
         if (name == RulesNameMacro::Received)
             c.out += rttyMacroField(c.entry.szRcvd2, sizeof c.entry.szRcvd2);
         else if (name == RulesNameMacro::Own)
             c.out += rttyMacroField(c.header->szPower, sizeof c.header->szPower);
         return RTM_VALUE;
     }},
    {{"$RST"},
     [](RttyMacroContext& c, const std::string&) {
         c.out += rttyMacroField(c.entry.szRstSent, sizeof c.entry.szRstSent);
         return RTM_VALUE;
     }},
    {{"$LOGGED", "$LOGGEDCALL"},
     [](RttyMacroContext& c, const std::string&) {
         std::string call;
         // When the cursor index differs from the QSO count and no secondary entry is active, the
         // entry's call is used even if empty. Otherwise an empty entry falls back to the last
         // call in the entry's mode.
         if (LOG_getCurrentQsoIndex() != LOG_getQsoCount() && !LOG_isSecondaryEntryActive())
             call = c.entryCall();
         else if (!c.entryCall().empty())
             call = c.entryCall();
         else
             call = c.lastCall(c.entry.nModeID);
         // Remembered per radio so that a later $CORRECT can tell whether the call has changed
         // since it was sent.
         c.keyer->SetSentCall(c.radio, call);
         c.out += call;
         return RTM_VALUE;
     }},
    {{"$NEXTCALL", "$NEXT"},
     [](RttyMacroContext& c, const std::string&) {
         c.keyer->SetSentCall(c.radio, c.entryCall());
         c.out += c.entryCall();
         return RTM_VALUE;
     }},
    {{"$CURRENTCALL", "$CURRENT"},
     [](RttyMacroContext& c, const std::string&) {
         // Unlike $NEXTCALL, this leaves the remembered sent call alone, so it doesn't affect
         // $CORRECT.
         c.out += c.entryCall();
         return RTM_VALUE;
     }},
    {{"$GRABPARTNER"},
     [](RttyMacroContext& c, const std::string&) {
         KEYING_upHooks().grabPartnerToEntry();
         // The grab may change the entry, so the copy is read again and the tokens to the right
         // see the new values; what is already in the output stays.
         c.readEntry();
         return RTM_SKIP;
     }},
    {{"$GRABRT*"},
     [](RttyMacroContext& c, const std::string& t) {
         // Seven characters of "$GRABRT" and one digit. 1 to 3 become index 0 to 2; any other last
         // character does nothing, but the token and its blank are still consumed.
         if (t.size() != 8)
             return RTM_NO_MATCH;
         if (t[7] >= '1' && t[7] <= '3') {
             KEYING_upHooks().applyToEntry(1, t[7] - '1');
             c.readEntry();
         }
         return RTM_SKIP;
     }},
    {{"$GRAB*"},
     [](RttyMacroContext& c, const std::string& t) {
         // "$GRAB5" has six characters and applies index 4. Longer tokens such as "$GRABSPOT" go
         // on to later rows.
         if (t.size() != 6)
             return RTM_NO_MATCH;
         if (t[5] >= '1' && t[5] <= '9') {
             KEYING_upHooks().applyToEntry(0, t[5] - '1');
             c.readEntry();
         }
         return RTM_SKIP;
     }},
    {{"$PREV", "$PREVCALL"},
     [](RttyMacroContext& c, const std::string&) {
         c.out += c.lastCall(kRttyMacroModeRtty);
         return RTM_VALUE;
     }},
    {{"$SERIAL", "$RAWSERIAL"},
     [](RttyMacroContext& c, const std::string& t) {
         int serial = c.entry.nSerialSent;
         const size_t rst = strnlen(c.entry.szRstSent, sizeof c.entry.szRstSent);
         // A received field no longer than the sent report counts as empty: "599" against a sent
         // "599" is nothing received, while "599 12" is.
         const bool nothingReceived = strnlen(c.entry.szRcvd, sizeof c.entry.szRcvd) <= rst;
         // A blank entry means the QSO was probably just logged, so the serial of the last RTTY
         // QSO is repeated instead of the next one being sent.
         if (c.entryCall().empty() && c.entry.szMiscInfo[0] == 0 && nothingReceived) {
             const tagQSO_v4* last = c.lastQso(kRttyMacroModeRtty);
             serial = last ? last->nSerialSent : 0;
         }
         if (serial <= 0)
             return RTM_VALUE;
         // $SERIAL follows the leading-zeros setting, while $RAWSERIAL is always padded to three
         // digits: 7 gives "007".
         if (t == "$SERIAL") {
             c.out += rttyMacroSerial(serial);
         } else {
             char text[32];
             std::snprintf(text, sizeof text, "%03d", serial);
             c.out += text;
         }
         return RTM_VALUE;
     }},
    {{"$NEXTSERIAL"},
     [](RttyMacroContext& c, const std::string&) {
         c.out += rttyMacroSerial(c.entry.nSerialSent + 1);
         return RTM_VALUE;
     }},
    {{"$PREVSERIAL"},
     [](RttyMacroContext& c, const std::string&) {
         // Serial 1 has no predecessor, so nothing is added rather than a 0.
         if (c.entry.nSerialSent > 1)
             c.out += rttyMacroSerial(c.entry.nSerialSent - 1);
         return RTM_VALUE;
     }},
    {{"$CR"},
     [](RttyMacroContext& c, const std::string&) {
         // Enter is pressed during expansion, before this text is queued. Tokens left of $CR have
         // used the old entry, and those to the right use the entry as read again below.
         if (c.facade)
             c.facade->PressEnter();
         c.readEntry();
         return RTM_SKIP;
     }},
    {{"$CORRECT"},
     [](RttyMacroContext& c, const std::string&) {
         std::string call = c.entryCall();
         if (call.empty())
             call = c.lastCall(kRttyMacroModeRtty);
         // Sends the call only if it differs from the one last sent on this radio. It brings its
         // own blank and the one after the token is skipped, so "$CORRECT TU" gives either "K1ABC
         // TU" or just "TU".
         if (!call.empty() && call != c.keyer->GetSentCall(c.radio))
             c.out += call + " ";
         return RTM_SKIP;
     }},
    {{"$MYTIME"},
     [](RttyMacroContext& c, const std::string&) {
         // Works on the live entry, not the copy, because the time is stored there. The first use
         // fixes it, and repeats send the same time while szOldText stays filled: 09:05 UTC is
         // kept as "0905".
         tagQSO_v4* entry = LOG_getEntryQso(c.radio);
         if (!entry)
             return RTM_VALUE;
         if (!entry->szOldText[0]) {
             const std::time_t now = std::time_t(TOOLS_getUtcTime());
             std::tm utc {};
             gmtime_r(&now, &utc);
             std::snprintf(entry->szOldText, sizeof entry->szOldText, "%02d%02d", utc.tm_hour, utc.tm_min);
         }
         c.out += rttyMacroField(entry->szOldText, sizeof entry->szOldText);
         return RTM_VALUE;
     }},
    {{"$QSOB4"},
     [](RttyMacroContext& c, const std::string&) {
         // With work-dupes on no check is queued, but the blank is dropped either way.
         if (!RTTY_getWorkDupes())
             c.out += char(MORSE_CTL_DUPE_CHECK);
         return RTM_SKIP;
     }},
    {{"$SPACEBAR"}, [](RttyMacroContext& c, const std::string&) { return rttyMacroKeyPress(c, 32); }},
    {{"$TAB"}, [](RttyMacroContext& c, const std::string&) { return rttyMacroKeyPress(c, 9); }},
    {{"$GUESSEXCH", "$GUESSEXCHANGE"},
     [](RttyMacroContext& c, const std::string&) { return rttyMacroByte(c, MORSE_CTL_GUESS_EXCHANGE); }},
    {{"$GRABSPOT"}, [](RttyMacroContext& c, const std::string&) { return rttyMacroByte(c, MORSE_CTL_GRAB_SPOT); }},
    {{"$F1", "$F2", "$F3", "$F4", "$F5", "$F6", "$F7"},
     [](RttyMacroContext& c, const std::string& t) { return rttyMacroNestedKey(c, KEYER_KEY_F1 + (t[2] - '1')); }},
    {{"$INSERT"}, [](RttyMacroContext& c, const std::string&) { return rttyMacroNestedKey(c, KEYER_KEY_INSERT); }},
    {{"$PLUS"}, [](RttyMacroContext& c, const std::string&) { return rttyMacroNestedKey(c, KEYER_KEY_PLUS); }},
    {{"$REPEAT"},
     [](RttyMacroContext& c, const std::string&) {
         if (c.facade)
             c.facade->RestartCqRepeat();
         return RTM_SKIP;
     }},
    {{"$MSG*"},
     [](RttyMacroContext& c, const std::string& t) {
         // Reads the number after "$MSG"; no digits give 0. Outside 1 to 12 the token is dropped
         // and its blank kept.
         const int n = std::atoi(t.c_str() + 4);
         if (n < 1 || n > kRttyMacroMemoryKeys)
             return RTM_VALUE;
         std::string text;
         QxSettings().GetSettingStringByName("MemoryKeyer", ("F" + std::to_string(n)).c_str(), "", text);
         // "$13 " is replaced before "$13", so the blank after it goes too. This is done here
         // because the stored text is appended without a scan: other tokens in it are not
         // expanded.
         for (const char* from : {"$13 ", "$13"})
             for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
                 text.replace(at, std::strlen(from), "\r");
         c.out += text;
         return RTM_VALUE;
     }},
    {{"$QQSLT"},
     [](RttyMacroContext& c, const std::string&) { return rttyMacroQuickQsl(c, QQSL_chooseByTime(QQSL_CLASS_DIGITAL)); }},
    {{"$QQSLC"},
     [](RttyMacroContext& c, const std::string&) { return rttyMacroQuickQsl(c, QQSL_chooseByCount(QQSL_CLASS_DIGITAL)); }},
    {{"$QQSLRESET"},
     [](RttyMacroContext& c, const std::string&) {
         // The QSO count is noted now, during expansion; the control byte acts when the keyer
         // reaches it in the text.
         QQSL_noteQsoCount();
         return rttyMacroByte(c, MORSE_CTL_QQSL_RESET);
     }},
    {{"$R1R1", "$R1R2", "$R2R2", "$R2R1", "$RESET"},
     [](RttyMacroContext& c, const std::string& t) {
         // The position in this list is the offset from MORSE_CTL_SO2R_FIRST, so the order must
         // follow the control bytes: "$R2R1" gives FIRST + 3.
         static const std::string_view kNames[] = {"$R1R1", "$R1R2", "$R2R2", "$R2R1", "$RESET"};
         for (unsigned i = 0; i < 5; ++i)
             if (t == kNames[i])
                 c.out += char(MORSE_CTL_SO2R_FIRST + i);
         return RTM_SKIP;
     }},
    {{"$LATCH"}, [](RttyMacroContext& c, const std::string&) { return rttyMacroByte(c, MORSE_CTL_SO2R_9); }},
    {{"$ACQ", "$ALTERNATECQ"}, [](RttyMacroContext& c, const std::string&) { return rttyMacroByte(c, 0x86); }},
    {{"$CQ"}, [](RttyMacroContext& c, const std::string&) { return rttyMacroByte(c, MORSE_CTL_SO2R_LAST); }},
    {{"$TR1", "$TR2"},
     [](RttyMacroContext& c, const std::string& t) {
         // The numbers are relative to the message's radio, not fixed radios. For a message on
         // radio 1, $TR1 selects radio 1 and $TR2 selects radio 0.
         const int target = t == "$TR1" ? c.radio : 1 - c.radio;
         return rttyMacroByte(c, (unsigned char)(MORSE_CTL_TX_RADIO1 + (target & 1)));
     }},
    {{"$13"}, [](RttyMacroContext& c, const std::string&) { return rttyMacroByte(c, '\r'); }},
    {{"$FREQ*"},
     [](RttyMacroContext& c, const std::string& t) {
         // A band name needs at least two characters, as in "$FREQ20", which leaves "$FREQP" and
         // "$FREQS" to the rows below. An unknown band or a frequency of 0 adds nothing.
         if (t.size() <= 6)
             return RTM_NO_MATCH;
         const int band = TOOLS_getBandFromName(t.c_str() + 5);
         const uint32_t frequency = band >= 0 ? STATUS_getStationFreqOnBandMode(band, kRttyMacroModeRtty) : 0;
         return frequency ? rttyMacroFrequency(c, frequency) : RTM_VALUE;
     }},
    {{"$FREQP"},
     [](RttyMacroContext& c, const std::string&) {
         return rttyMacroFrequency(c, RADIO_getCurrentVfoFrequency(RADIO_getCurrentRadio()));
     }},
    {{"$FREQS"},
     [](RttyMacroContext& c, const std::string&) {
         return rttyMacroFrequency(c, RADIO_getCurrentVfoFrequency(RADIO_isRadio1Current()));
     }},
    {{"$SETEXCHSENT"},
     [](RttyMacroContext&, const std::string&) {
         KEYING_upHooks().setExchangeSent();
         return RTM_SKIP;
     }},
    {{"$RSTEXCHSENT", "$RESETEXCHSENT"},
     [](RttyMacroContext&, const std::string&) {
         KEYING_upHooks().resetExchangeSent();
         return RTM_SKIP;
     }},
    {{"*"},
     [](RttyMacroContext& c, const std::string& t) {
         // Takes whatever no earlier row handled, so the search always ends here. A variable that
         // exists but is empty also drops the blank after it; a filled one is added as it stands,
         // without expanding tokens in it.
         std::string value;
         if (!CUSTOMVARS_lookup(t, value))
             return RTM_VALUE; // dropped, nothing skipped
         if (value.empty())
             return RTM_SKIP;
         c.out += value;
         return RTM_VALUE;
     }},
};

// Cuts a leading "$TRn" and the one blank after it.
bool rttyMacroCutLead(std::string& text, const char* lead)
{
    const size_t n = std::strlen(lead);
    // A text shorter than the lead simply doesn't match. With "$TR1", "$TR1 CQ" becomes "CQ".
    if (text.compare(0, n, lead) != 0)
        return false;
    text.erase(0, n);
    if (!text.empty() && text[0] == ' ')
        text.erase(0, 1);
    return true;
}

// The cast is needed because isalnum is undefined for negative char values, and the 0x80 limit
// keeps bytes of other character sets out of tokens in any locale. '=' belongs to tokens for the
// sake of "$MK2R=".
bool rttyMacroTokenChar(char ch) { return (std::isalnum((unsigned char)ch) && (unsigned char)ch < 0x80) || ch == '='; }

// One pass from left to right over src, writing to c.out. What a row appends is not scanned again,
// and bytes that start none of the three special forms are copied unchanged.
void rttyMacroScan(RttyMacroContext& c, const std::string& src)
{
    size_t i = 0;
    auto skipBlank = [&] {
        if (i < src.size() && src[i] == ' ')
            ++i;
    };
    while (i < src.size()) {
        const char ch = src[i];
        if (ch == '$') {
            size_t end = i + 1;
            while (end < src.size() && rttyMacroTokenChar(src[end]))
                ++end;
            // A token never runs past its buffer: the rest of an over-long one is dropped.
            const std::string token = src.substr(i, std::min(end - i, kRttyMacroTokenMax));
            // Moves past the whole token, including any part cut off, before a row acts, so
            // skipBlank looks at the character right after it. A lone '$' is a token too and ends
            // in the last row.
            i = end;
            for (const RttyMacroRow& row : kRttyMacroTable) {
                if (!rttyMacroRowMatches(row, token))
                    continue;
                const RttyMacroResult r = row.act(c, token);
                if (r == RTM_NO_MATCH)
                    continue;
                if (r == RTM_SKIP)
                    skipBlank();
                break;
            }
        } else if (ch == '@') {
            const size_t close = src.find('@', i + 1);
            // Without a closing '@' the item takes the rest of the text, and nothing after it is
            // sent.
            const size_t end = close == std::string::npos ? src.size() : close;
            const std::string item = src.substr(i + 1, std::min(end - i - 1, kRttyMacroKeyItemMax));
            int code = 0, second = 0;
            i = close == std::string::npos ? src.size() : close + 1;
            // Both numbers must be present and the first not zero, or the item is dropped and its
            // blank kept. "@65 1@ CQ" gives the start byte, "65 1", the end byte and "CQ".
            if (std::sscanf(item.c_str(), "%d %d", &code, &second) == 2 && code != 0) {
                char text[40];
                std::snprintf(text, sizeof text, "%c%d %d%c", MORSE_CTL_KEY, code, second, MORSE_CTL_KEY_END);
                c.out += text;
                skipBlank();
            }
        } else if (ch == '#') {
            c.out += char(MORSE_CTL_SCRIPT);
            char quote = 0;
            ++i;
            // The call ends after a ')' or before a blank or '~', but only outside quotes. In
            // #run("a b") TU the blank between the quotes is kept, the call goes out as run("a b")
            // between its control bytes, and "TU" follows.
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
        } else {
            c.out += ch;
            ++i;
        }
    }
}

} // namespace

// Finds the source text for the key, expands it and either queues it or hands it back through
// text. Nested tokens come in here again with text set, which skips the modem test and the
// queueing. Early returns leave *text unchanged.
void CRttyKeyer::PlayMessage(int key, int radio, int otherRadio, int nested, std::string* text)
{
    const std::string given = text ? *text : std::string();
    if (!text && !IsModemReady(radio & 1)) {
        // Nothing would carry the text: say so rather than queue it for no modem.
        FRAME_setStatusText(kRttyMacroStatusSlot, "No RTTY modem is connected: the message was not sent");
        return;
    }
    radio &= 1;
    // The keyer has one transmit radio at a time, so a transmission it requested on the other
    // radio is stopped before anything is expanded for this one.
    if (m_txRadio != radio && IsTransmitRequested(m_txRadio))
        Stop();
    const int slot = CMorseKeyer::GetMessageIndex(key);
    // Must stand before the guard below: this return then leaves the count untouched.
    if (g_rttyMacroDepth > kRttyMacroMaxDepth)
        return;
    RttyMacroDepthGuard depth;

    RttyMacroContext c {this, m_owner, key, radio, otherRadio, LOG_getHeader(), {}, {}};
    c.readEntry();
    std::string source;
    if (key == -1) {
        source = given;
    } else {
        if (slot < 0)
            return;
        bool haveSource = false;
        if (!nested && SO2R_getTechnique() == kRttyMacroAdvancedSo2r) {
            // Lifts the ban on including the own key. A scenario string for F1 may contain "$F1":
            // that nested call doesn't enter this branch, reads the stored F1 message, and has its
            // own exclusion again.
            c.key = -1;
            if (slot == KEYER_SLOT_CUSTOM) {
                if (m_owner)
                    m_owner->TakePendingText(source);
            } else {
                source = SO2R_getScenarioString(slot, SO2R_getScenario(), kRttyMacroModeRtty, otherRadio);
            }
            // Dropped without changing radio, so the test further down doesn't see this $TR2 and
            // swap the radio.
            rttyMacroCutLead(source, "$TR2");
            // The custom slot counts as found even when empty, so the pending text isn't taken a
            // second time below. Any other empty scenario string falls back to the stored message.
            haveSource = !source.empty() || slot == KEYER_SLOT_CUSTOM;
        }
        if (!haveSource) {
            // The grab comes before the text is fetched, and the entry is read again afterwards,
            // so the message goes out with the call just grabbed.
            if (key == KEYER_KEY_INSERT)
                GrabHighlightedCallsign(radio);
            if (slot == KEYER_SLOT_CUSTOM) {
                if (m_owner)
                    m_owner->TakePendingText(source);
            } else {
                const int current = RADIO_getCurrentRadio();
                source = MORSEMSG_getText(slot, MORSEMSG_SET_OF_RADIO, otherRadio ? 1 - current : current);
            }
            if (key == KEYER_KEY_INSERT)
                c.readEntry();
        }
        // A nested key starts from the caller's text. Its leading $TR1 or $TR2 is not cut and
        // becomes a control byte in the scan.
        if (text)
            c.out = given;
        else if (SO2R_getTechnique() == kRttyMacroAdvancedSo2r) {
            // A leading $TR1 is cut and the radio stays; only otherwise is $TR2 tried, which sends
            // the whole message to the other radio. On radio 0, "$TR2 CQ" becomes "CQ" on radio 1,
            // expanded with that radio's entry.
            if (!rttyMacroCutLead(source, "$TR1") && rttyMacroCutLead(source, "$TR2")) {
                c.radio = 1 - c.radio;
                c.readEntry();
            }
        }
    }
    if (!c.header)
        return;
    rttyMacroScan(c, source);
    if (text) {
        *text = std::move(c.out);
        return;
    }
    // A message made only of tokens that act at once, such as $CR, has done its work by now and
    // has nothing to queue.
    if (c.out.empty())
        return;
    // The radio is already sending, so a blank keeps this message apart from the text before it.
    if (IsTransmitRequested(m_txRadio) && m_txRadio == c.radio)
        c.out.insert(0, " ");
    AddText(c.out, c.radio);
}
