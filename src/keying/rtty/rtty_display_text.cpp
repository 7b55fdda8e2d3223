/*
 * Adds teleprinter reading to the scrolling text: it recognises callsigns and QTC lines on the
 * newest page, marks their cells by palette index and gathers the callsigns worth calling. The
 * compiled patterns and the shift table are shared by all displays and have to be set up by
 * RTTY_compilePatterns and RTTY_buildShiftTable first; without patterns nothing matches.
 * MarkNewestLines rebuilds the marks and the three call lists, GetHighlightedCallsign then reads
 * the lists, and PickWordAt uses the marks to decide what a click takes. Invert and the parsing
 * functions work on the same table and patterns.
 */
#include "keying/rtty/rtty_display_text.h"

#include "foundation/fixed_field.h"
#include "foundation/regexp/reg_exp_program.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "keying/keying_up_hooks.h"
#include "log/index/dupe_sheet.h"
#include "log/index/mode_functions.h"
#include "log/index/worked_trackers.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "radio/radio_manager.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/scp/scp_search.h"
#include "rules/call_area_tracker.h"
#include "rules/output_facts.h"
#include "rules/current_rules.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/prefix_tracker.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

constexpr int kRttyModeRtty = 2;

// Letters and the figures on the same teleprinter keys; S has no figure of its own.
constexpr const char* kRttyLetters = "ABCDEFGHIJKLMNOPQRTUVWXYZ";
// Paired with kRttyLetters by position, so both strings must stay equally long: Q goes with 1, W
// with 2, E with 3.
constexpr const char* kRttyFigures = "-?:$3!&#8'().,901457;2/6\"";

// All zeros until RTTY_buildShiftTable runs; Invert before that would overwrite text with zero
// characters.
unsigned char g_rttyShift[256];

enum { kRttyCallsign, kRttyQtcLine, kRttyQtcHeader, kRttyQtcFields, kRttyPatternCount };
// Owned here and released with free() in RTTY_freePatterns. A null entry means the pattern is not
// available.
RegExpProgram* g_rttyPatterns[kRttyPatternCount] = {};

// In the dialect "\b" is one blank.
constexpr const char* kRttyPatternText[kRttyPatternCount] = {
    "([A-Z0-9][A-Z0-9]?[A-Z0-9]?/)?([0-9]?[A-Z][A-Z]?[0-9]+[A-Z][A-Z]?[A-Z]?[A-Z]?[A-Z]?)(/[A-Z0-9][A-Z0-9]?[A-Z0-9]?)?",
    ("[0-9][0-9][0-9][0-9][ -]([A-Z0-9][A-Z0-9]?[A-Z0-9]?/)?([0-9]?[A-Z][A-Z]?[0-9]+[A-Z][A-Z]?[A-Z]?[A-Z]?[A-Z]?)(/"
     "[A-Z0-9][A-Z0-9]?[A-Z0-9]?)?[ -][0-9]+"),
    "QTC\\b?:?\\b*([0-9]+/1?[0-9])",
    "([0-9][0-9][0-9][0-9])[ -]([A-Z0-9/]+)[ -]([0-9]+)",
};

// Span 0 is the whole match, 1 to 3 are the bracketed groups.
constexpr int kRttyMaxGroups = 4;

// The pattern matches the whole text: from its first character to its last.
bool rttyMatchesWhole(const RegExpProgram* program, const char* text, RegExpSpan* spans)
{
    if (!program || !text)
        return false;
    if (REGEXP_execute(program, text, kRttyMaxGroups, spans) < 1)
        return false;
    // "K1ABC" passes, while "K1ABC DE" fails because the match ends at 5 and the text at 8.
    return spans[0].start == 0 && spans[0].end == int(std::strlen(text));
}

// Writes up to maxLength characters and then the terminator, so out needs maxLength + 1 bytes. A
// group that took no part in the match gives an empty string.
void rttyCopyGroup(const char* text, const RegExpSpan& span, char* out, int maxLength)
{
    if (!out)
        return;
    int length = span.start >= 0 && span.end >= span.start ? span.end - span.start : 0;
    length = std::min(length, std::max(maxLength, 0));
    if (length > 0)
        std::memcpy(out, text + span.start, size_t(length));
    out[length] = 0;
}

bool rttyIsWordChar(unsigned char c)
{
    // The top bit is ignored, so 0xC1 counts as 'A'.
    c &= 0x7F;
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '/';
}

// Calls fn(start, end) for each match of the pattern along the line's 80 characters.
template <typename F>
void rttyForEachMatch(const RegExpProgram* program, const tagDISPLAY_LINE& line, F fn)
{
    if (!program)
        return;
    int offset = 0;
    while (offset < DISPLAY_COLUMNS) {
        RegExpSpan spans[kRttyMaxGroups];
        if (REGEXP_execute(program, line.text + offset, kRttyMaxGroups, spans) < 1)
            return;
        // Spans count from the offset the search began at: after a match ending at 10, a span of 3
        // to 8 means columns 13 to 18.
        const int start = offset + spans[0].start, end = offset + spans[0].end;
        // An empty match would leave offset where it is and the loop would never end.
        if (end <= start)
            return;
        fn(start, std::min(end, int(DISPLAY_COLUMNS)));
        offset = end;
    }
}

} // namespace

int RTTY_markForFlags(uint32_t flags)
{
    // Reasons not to call come first and outweigh any multiplier flag; a call with none of the
    // flags is simply not worked yet.
    if (flags & (RTTY_FLAG_DUPE | RTTY_FLAG_UNKNOWN_COUNTRY | RTTY_FLAG_NOT_COUNTED))
        return RTTY_MARK_DUPE;
    if (flags & (RTTY_FLAG_NEW_MULTIPLIER | RTTY_FLAG_NEW_ZONE | RTTY_FLAG_NEW_PREFIX | RTTY_FLAG_NEW_SECOND_MULTIPLIER))
        return RTTY_MARK_MULTIPLIER;
    return RTTY_MARK_NOT_WORKED;
}

void RTTY_buildShiftTable()
{
    // Identity first, so that S, blanks and lower-case letters stay as they are. The loop below
    // enters every pair both ways, so shifting twice restores the text.
    for (int i = 0; i < 256; ++i)
        g_rttyShift[i] = static_cast<unsigned char>(i);
    for (size_t i = 0; kRttyLetters[i]; ++i) {
        const auto letter = static_cast<unsigned char>(kRttyLetters[i]);
        const auto figure = static_cast<unsigned char>(kRttyFigures[i]);
        g_rttyShift[letter] = figure;
        g_rttyShift[figure] = letter;
    }
}

unsigned char RTTY_shiftPartner(unsigned char c) { return g_rttyShift[c]; }

int RTTY_compilePatterns()
{
    // Frees earlier programs, so compiling again does not leak. A pattern that fails does not stop
    // the others; the first error code is returned.
    RTTY_freePatterns();
    int result = REGEXP_OK;
    for (int i = 0; i < kRttyPatternCount; ++i) {
        const int code = REGEXP_compile(&g_rttyPatterns[i], kRttyPatternText[i]);
        if (code != REGEXP_OK && result == REGEXP_OK)
            result = code;
    }
    return result;
}

void RTTY_freePatterns()
{
    for (RegExpProgram*& p : g_rttyPatterns) {
        std::free(p);
        // Cleared so that a second call frees nothing and later searches see that there is no
        // pattern.
        p = nullptr;
    }
}

int RTTY_getSingleClickGrabbing()
{
    int on = 1;
    QxSettings().GetSettingInt(SECTION_RTTY, KEY_RTTY_SingleClickGrabing, 1, on);
    return on;
}

CRttyDisplayText::CRttyDisplayText()
{
    paletteMode = true;
    middleSelects = true;
    // Eight entries: SetPaletteColor checks against RTTY_PALETTE_SIZE and then indexes directly,
    // so that constant must not exceed this list.
    palette = {0xFFFFFF, 0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
}

void CRttyDisplayText::SetPaletteColor(int index, uint32_t color)
{
    if (index < 0 || index >= RTTY_PALETTE_SIZE)
        throw std::invalid_argument("RTTY display palette index out of range");
    palette[size_t(index)] = color;
}

void CRttyDisplayText::AddText(const char* text, int length, int attribute, uint32_t color, int font)
{
    if (!text || length <= 0)
        return;
    std::string copy(text, size_t(length));
    // The base class ends lines at '\n' alone, so a bare carriage return has to become one.
    std::replace(copy.begin(), copy.end(), '\r', '\n');
    CDisplayText::AddText(copy.data(), int(copy.size()), attribute, color, font);
}

void CRttyDisplayText::AddMessage(const char* text)
{
    // A message starts on a line of its own, so received text left unfinished is closed first. The
    // '\n' is not stored in a cell, and the attribute passed with it has no effect.
    if (GetColumn() != 0)
        CDisplayText::AddText("\n", 1, RTTY_ATTR_RECEIVED, 0, DISPLAY_FONT_REGULAR);
    const std::string line = std::string("*** ") + (text ? text : "");
    CDisplayText::AddText(line.data(), int(line.size()), RTTY_ATTR_STATUS, 0, DISPLAY_FONT_BOLD);
    CDisplayText::AddText("\n", 1, RTTY_ATTR_RECEIVED, 0, DISPLAY_FONT_REGULAR);
}

// Fills a trial QSO with the callsign, the radio's band and the country data, then puts it to the
// contest rules. An unknown country, a QSO that does not count and a dupe each return at once with
// that single flag; multiplier flags are combined only for a call that passes all three tests.
uint32_t CRttyDisplayText::GetCallsignFlags(const char* callsign) const
{
    tagQSO_v4 q;
    std::memset(&q, 0, sizeof q);
    // Longer calls are cut at 13 characters; the terminator then comes from the memset above.
    std::strncpy(q.szLoggedCall, callsign ? callsign : "", 13);
    q.nBandID = RADIO_getBand(m_radio);
    q.nModeID = kRttyModeRtty;
    TOOLS_copyField(q.szRcvd, MODE_getDefaultRst(kRttyModeRtty, 0));
    std::memcpy(q.szMyGrid, LOG_getHeader()->szMyGrid, 6);

    tagCTY_ENTITY entity{};
    if (!CTY_lookupCallsign(q.szLoggedCall, &entity))
        return RTTY_FLAG_UNKNOWN_COUNTRY;
    q.nEntity = entity.nEntity;
    q.nEntityRef = entity.nAdif;
    q.nCqZone = entity.nCqZone;
    q.nItuZone = entity.nItuZone;
    q.byContinent = uint8_t(entity.nContinent);
    if (!RULES_isQsoValid(&q))
        return RTTY_FLAG_NOT_COUNTED;
    if (!DUPE_isNewQso(&q))
        return RTTY_FLAG_DUPE;

    uint32_t flags = 0;
    using Mult = RulesRttyMultiplier;
    const Mult kind = RULES_getRttyMultiplier();
    auto countryRow = [&] {
        // Used for plain country multipliers and, under PrefixWhenDx, when the own station is not
        // DX.
        if (RULES_isCountryMultiplier(&q) && CTY_fillEntityFields(&q))
            flags |= RTTY_FLAG_NEW_MULTIPLIER;
    };
    switch (kind) {
    case Mult::CallArea:
        if (CALLAREA_isNewMultiplier(&q))
            flags |= RTTY_FLAG_NEW_MULTIPLIER;
        break;
    case Mult::Prefix:
        if (PREFIX_isNewPrefix(&q))
            flags |= RTTY_FLAG_NEW_PREFIX;
        break;
    case Mult::CountedPrefix:
        if (RULES_countsForPrefixMultiplier(&q) && PREFIX_isNewPrefix(&q))
            flags |= RTTY_FLAG_NEW_MULTIPLIER;
        break;
    case Mult::PrefixWhenDx:
        if (RULES_isOwnStationDx()) {
            if (RULES_countsForPrefixMultiplier(&q) && PREFIX_isNewPrefix(&q))
                flags |= RTTY_FLAG_NEW_PREFIX;
        } else {
            countryRow();
        }
        break;
    case Mult::MiscInfo:
        if (MISCINFO_isNewMultiplier(&q))
            flags |= RTTY_FLAG_NEW_MULTIPLIER;
        break;
    case Mult::None:
        break;
    case Mult::Country:
        countryRow();
        break;
    }

    // The hook gets the trial QSO itself, so the zone and second-multiplier tests below see what
    // it leaves there, while the tests above ran without it. Moving this call can change the
    // flags.
    KEYING_upHooks().guessExchange(&q, 1, 0);

    // Zones are not tested under PrefixWhenDx or None.
    if (kind != Mult::PrefixWhenDx && kind != Mult::None && RULES_findHomeCountry(&q) && ZONE_isNewZone(&q))
        flags |= RTTY_FLAG_NEW_ZONE;

    const RulesSecondMultiplier second = RULES_getSecondMultiplier();
    if (second == RulesSecondMultiplier::Headquarters && HQMULT_isNewMultiplier(&q))
        flags |= RTTY_FLAG_NEW_SECOND_MULTIPLIER;
    else if (second == RulesSecondMultiplier::MiscInfo && MISCINFO_isNewMultiplier(&q))
        flags |= RTTY_FLAG_NEW_SECOND_MULTIPLIER;
    return flags;
}

void CRttyDisplayText::MarkCallsigns(tagDISPLAY_LINE& line)
{
    rttyForEachMatch(g_rttyPatterns[kRttyCallsign], line, [&](int start, int end) {
        // The end is exclusive: a match at columns 5 to 10 gives the five characters 5 to 9.
        const std::string call(line.text + start, size_t(end - start));
        const uint8_t font = (SCP_isInMasterFile(call.c_str()) || SCP_isInAdditionalFile(call.c_str()) ||
                              SCP_isInLog(call.c_str()))
                                 ? DISPLAY_FONT_BOLD
                                 : DISPLAY_FONT_REGULAR;
        const int mark = RTTY_markForFlags(GetCallsignFlags(call.c_str()));
        // Calls marked as dupes enter no list. The rest are appended in reading order, so the last
        // entry is the newest one on the page.
        if (mark == RTTY_MARK_MULTIPLIER) {
            m_multipliers.push_back(call);
            m_allCalls.push_back(call);
        } else if (mark == RTTY_MARK_NOT_WORKED) {
            m_notWorked.push_back(call);
            m_allCalls.push_back(call);
        }
        for (int i = start; i < end; ++i) {
            line.mark[i] = uint8_t(mark);
            line.font[i] = font;
        }
    });
}

void CRttyDisplayText::MarkNewestLines()
{
    // Emptied even when there is no text block, so calls from an earlier pass cannot be offered
    // again.
    m_notWorked.clear();
    m_multipliers.clear();
    m_allCalls.clear();
    if (!HasBlock())
        return;
    const bool qtc = RULES_usesQtcs() != 0;
    // Only the lines up to the current one: once the ring has wrapped, the lines at its end
    // keep the marks of earlier paints.
    for (int l = CurrentLine() - Page(); l <= CurrentLine(); ++l) {
        if (l < 0)
            continue;
        tagDISPLAY_LINE& line = *Line(l);
        // The attribute of the first cell decides for the whole line, which keeps the station's
        // own transmissions out of the lists.
        if (line.attribute[0] == RTTY_ATTR_TRANSMITTED)
            continue;
        MarkCallsigns(line);
        if (!qtc)
            continue;
        auto markQtc = [&line](int start, int end) {
            for (int i = start; i < end; ++i)
                line.mark[i] = RTTY_MARK_QTC;
        };
        // Runs after MarkCallsigns so that the QTC mark covers the callsign's: "1234 K1ABC 567"
        // ends up as one marked run. The call stays in the lists.
        rttyForEachMatch(g_rttyPatterns[kRttyQtcLine], line, markQtc);
        rttyForEachMatch(g_rttyPatterns[kRttyQtcHeader], line, markQtc);
    }
}

void CRttyDisplayText::MeasureAboveView()
{
    MeasureLinesFixed(std::max(ViewLine() - Page() + 1, 0), ViewLine());
}

int CRttyDisplayText::GetHighlightedCallsign(char* buffer, int length, bool favourMultipliers) const
{
    // Favouring multipliers falls back to calls not yet worked when there are none; otherwise the
    // newest call of either kind is taken.
    const std::vector<std::string>& list =
        favourMultipliers ? (m_multipliers.empty() ? m_notWorked : m_multipliers) : m_allCalls;
    if (list.empty() || !buffer || length < 0)
        return 0;
    const std::string& call = list.back();
    const int n = std::min(int(call.size()), length);
    std::memcpy(buffer, call.data(), size_t(n));
    // The terminator follows up to length characters, so the buffer needs length + 1 bytes.
    buffer[n] = 0;
    return n;
}

// Returns 1 for a marked run, 2 for a plain word and 0 when nothing was picked, in which case out
// is left untouched.
int CRttyDisplayText::PickWordAt(int x, int y, std::string& out)
{
    if (!HasBlock())
        return 0;
    const int l = LineAtY(y);
    if (l > ViewLine())
        return 0;
    const tagDISPLAY_LINE& line = *Line(l);
    const int column = std::clamp(ColumnAtX(line, x), 0, DISPLAY_COLUMNS - 1);
    int result = 0;
    auto run = [&](auto belongs) {
        int first = column, last = column + 1;
        // With Control down the run begins at the clicked cell: a click on the A of "K1ABC" takes
        // "ABC".
        if (!controlDown)
            while (first > 0 && belongs(first - 1))
                --first;
        while (last < DISPLAY_COLUMNS && belongs(last))
            ++last;
        out.assign(line.text + first, size_t(last - first));
        SetSelection(l * DISPLAY_COLUMNS + first, (l * DISPLAY_COLUMNS + last) % (DISPLAY_CAPACITY * DISPLAY_COLUMNS));
    };
    // Marks are tried before letters, so a marked QTC line is taken whole, blanks included.
    if (line.mark[column] != 0) {
        run([&line](int i) { return line.mark[i] != 0; });
        result = 1;
    } else if (rttyIsWordChar(static_cast<unsigned char>(line.text[column]))) {
        run([&line](int i) { return rttyIsWordChar(static_cast<unsigned char>(line.text[i])); });
        result = 2;
    } else {
        SetSelection(0, 0);
    }
    Repaint();
    return result;
}

// Trims other characters from both ends of the selection, so "(K1ABC," gives "K1ABC". A selection
// across lines leaves the grabbed word unchanged; an empty one clears it.
void CRttyDisplayText::TakeSelectedWord()
{
    if (!HasBlock())
        return;
    OrderSelection();
    int sl, sc, el, ec;
    OrderedSpan(sl, sc, el, ec);
    if (sl != el)
        return;
    const tagDISPLAY_LINE& line = *Line(sl);
    while (sc < ec && !rttyIsWordChar(static_cast<unsigned char>(line.text[sc])))
        ++sc;
    while (ec > sc && !rttyIsWordChar(static_cast<unsigned char>(line.text[ec - 1])))
        --ec;
    m_grabbed.assign(line.text + sc, size_t(ec - sc));
}

void CRttyDisplayText::Invert()
{
    if (!HasBlock() || !HasSelection())
        return;
    OrderSelection();
    int sl, sc, el, ec;
    OrderedSpan(sl, sc, el, ec);
    for (int l = sl;; l = (l + 1) % DISPLAY_CAPACITY) {
        tagDISPLAY_LINE& line = *Line(l);
        const int from = l == sl ? sc : 0, to = l == el ? ec : DISPLAY_COLUMNS;
        for (int i = from; i < to; ++i) {
            // Text received in the wrong shift becomes readable: "TOO" turns into "599", and a
            // second call turns it back.
            line.text[i] = char(g_rttyShift[static_cast<unsigned char>(line.text[i])]);
            // The old mark belonged to the old characters; MarkNewestLines can set a new one.
            line.mark[i] = 0;
            if (line.attribute[i] != RTTY_ATTR_STATUS && line.attribute[i] != RTTY_ATTR_TRANSMITTED) {
                line.attribute[i] = RTTY_ATTR_RECEIVED;
                line.font[i] = DISPLAY_FONT_REGULAR;
            }
        }
        if (l == el)
            break;
    }
    Repaint();
}

int CRttyDisplayText::IsCallsign(const char* text)
{
    RegExpSpan spans[kRttyMaxGroups];
    return rttyMatchesWhole(g_rttyPatterns[kRttyCallsign], text, spans) ? 1 : 0;
}

int CRttyDisplayText::ParseQtcLine(const char* text, char* time, char* callsign, char* number, int maxLength)
{
    RegExpSpan spans[kRttyMaxGroups];
    if (!rttyMatchesWhole(g_rttyPatterns[kRttyQtcLine], text, spans))
        return 0;
    // The first pattern checks the strict form but splits the callsign into prefix, call and
    // suffix. This one captures it in one piece: "1234 K1ABC 567" gives "1234", "K1ABC" and "567".
    // The outputs are written only after both succeed, and each needs maxLength + 1 bytes.
    if (!g_rttyPatterns[kRttyQtcFields] || REGEXP_execute(g_rttyPatterns[kRttyQtcFields], text, kRttyMaxGroups, spans) < 1)
        return 0;
    rttyCopyGroup(text, spans[1], time, maxLength);
    rttyCopyGroup(text, spans[2], callsign, maxLength);
    rttyCopyGroup(text, spans[3], number, maxLength);
    return 1;
}

int CRttyDisplayText::ParseQtcHeader(const char* text, char* out, int maxLength)
{
    RegExpSpan spans[kRttyMaxGroups];
    if (!rttyMatchesWhole(g_rttyPatterns[kRttyQtcHeader], text, spans))
        return 0;
    // "QTC 12/10" gives "12/10".
    rttyCopyGroup(text, spans[1], out, maxLength);
    return 1;
}
