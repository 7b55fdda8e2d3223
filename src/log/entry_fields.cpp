/*
 * Works out which columns the log's entry line has in the current contest, and gives for each
 * column its heading, its accepted characters and a QSO's text in it. LOG_setupEntryFields has to
 * run before the rest, and again when the contest or a setting behind the layout changes: it picks
 * one text row, parses it into g_fields and moves columns apart where headings would touch. The
 * other functions find fields in that table by type or by index. A QSO keeps its current field and
 * its carets by index too, so those numbers mean something only under the layout they were made
 * with. Texts that need formatting share one static buffer.
 */
#include "log/entry_fields.h"

#include "foundation/fixed_field.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "log/entry_window_link.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/log_recount.h"
#include "station/entry_state.h"
#include "log/store/log_state.h"
#include "station/so2r_settings.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "rules/contest_kinds.h"
#include "rules/current_rules.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The current layout in screen order. Type 0 marks the end of the used part, which is why the
// loops over the table stop there as well as at ENTRY_FIELD_COUNT.
tagENTRY_FIELD g_fields[ENTRY_FIELD_COUNT] {};
// Holds the last formatted text. The next formatted text overwrites it, so a caller that needs two
// at once has to copy the first. It must not be passed to buffer() as an argument either, since
// source and target would overlap.
char g_text[32];

// Layout rows: per field "type column/width", an editable field adds "fFLAGS sSPACE tGREATER".
// Rows are read once per log opening, so keeping them as text costs nothing and keeps the
// table readable next to the layout it describes.
const char* const kA = "12 0/5,5 6/3,13 10/4,1 15/5 f2 s4 t4,2 21/13 f9 s5 t5,3 35/8 f2 s6 t6,15 44/5 f2 s4 t3,8 50/4,11 55/3,14 59/5";
// The s and t numbers are indexes into the same row, counted from 0. Here type 1 stands at column
// 10, width 5, and its s4 leads to type 7, its t3 to type 6. Adding or removing a field in a row
// therefore means renumbering every s and t that points at or past it.
const char* const kB = "12 0/5,5 6/3,1 10/5 f2 s4 t4,6 16/5 f2 s3 t3,7 22/5 f2 s5 t5,17 28/1 f2 s6 t6,2 30/13 f9 s7 t7,15 44/2 f2 s8 t8,3 48/3 f2 s4 t2,8 53/4,11 58/2";
const char* const kCOff = "12 0/6,13 7/4,5 12/3,1 16/5 f2 s4 t4,2 22/13 f9 s6 t5,4 36/3 f2 s6 t6,3 40/3 f2 s4 t3,8 44/6";
// Differs from kCOff by type 15 at index 7. The t of type 3 goes through it (t7, then t3) where
// kCOff goes straight to t3, and type 8 moves right to make room.
const char* const kCOn = "12 0/6,13 7/4,5 12/3,1 16/5 f2 s4 t4,2 22/13 f9 s6 t5,4 36/3 f2 s6 t6,3 40/3 f2 s4 t7,15 44/13 f1 s4 t3,8 58/6";
const char* const kDOff = "12 0/5,13 6/4,5 11/5,1 17/5 f2 s4 t4,2 23/13 f9 s6 t5,4 37/3 f2 s6 t6,3 41/3 f2 s7 t7,7 45/8 f13 s4 t3,10 54/3,9 58/5";
const char* const kDOn = "12 0/5,13 6/4,5 11/5,1 17/5 f2 s4 t4,2 23/13 f9 s6 t5,4 37/3 f2 s6 t6,3 41/3 f2 s7 t7,7 45/8 f13 s4 t8,15 54/13 f1 s4 t3,10 68/3,9 72/5";
const char* const kE = "12 0/5,5 6/3,1 10/5 f2 s3 t3,2 16/13 f9 s5 t4,4 30/3 f2 s5 t5,3 34/8 f2 s3 t2,8 44/6,11 51/2,14 54/5";
const char* const kF = "12 0/5,5 6/3,13 10/4,1 15/5 f2 s4 t4,2 21/13 f9 s6 t5,4 35/3 f2 s6 t6,3 39/8 f2 s4 t3,8 50/6,11 57/2,14 60/5";
const char* const kG = "12 0/5,16 6/4 f2 s5 t4,5 11/3,13 15/4,1 20/5 f2 s5 t5,2 26/13 f9 s7 t6,4 40/3 f2 s7 t7,3 45/8 f2 s5 t1,8 55/6,11 62/2,14 65/5";
const char* const kH = "12 0/5,5 6/3,13 10/4,1 15/5 f2 s4 t4,2 21/13 f9 s6 t5,4 35/3 f2 s6 t6,3 38/8 f2 s7 t7,15 47/3 f2 s4 t3,8 51/4,11 56/2,14 59/5";
const char* const kI = "12 0/5,5 6/3,13 10/4,1 15/5 f2 s4 t4,2 21/13 f9 s7 t5,4 35/3 f2 s7 t7,6 38/5,3 44/8 f2 s4 t3,8 54/6,11 61/2,14 64/5";
const char* const kJ = "12 0/5,5 6/3,13 10/4,1 15/5 f2 s4 t4,2 21/13 f9 s7 t5,4 35/3 f2 s7 t7,6 38/5,3 44/8 f2 s8 t8,15 54/5 f2 s4 t3,8 60/4,11 65/2,14 68/5";
const char* const kK = "12 0/5,5 6/3,1 10/5 f2 s3 t3,19 16/5 f9 s4 t4,2 22/13 f9 s5 t5,18 36/4 f2 s6 t6,15 41/10 f2 s7 t7,3 52/3 f2 s4 t3,8 57/4,11 72/3";
const char* const kL = "12 0/5,5 6/3,1 10/5 f2 s3 t3,2 16/13 f9 s5 t4,4 30/3 f2 s5 t5,3 34/8 f2 s6 t6,15 44/3 f2 s3 t2,8 48/4,11 53/2,14 56/5";
const char* const kM = "12 0/5,5 6/3,1 10/5 f2 s3 t3,2 16/13 f9 s6 t4,4 30/3 f2 s6 t6,6 33/5,3 38/8 f2 s3 t2,8 47/6,11 54/2,14 57/5";
const char* const kN = "12 0/5,5 6/3,1 10/5 f2 s3 t3,2 16/13 f9 s6 t4,4 30/3 f2 s6 t6,6 33/5,3 39/8 f2 s7 t7,15 49/7 f2 s3 t2,8 57/4,11 62/2,14 65/5";
const char* const kO = "12 0/5,13 6/4,1 11/5 f2 s3 t3,2 17/13 f9 s5 t4,4 31/3 f2 s5 t5,3 35/8 f2 s3 t2,8 45/4,11 50/2,14 53/5";
const char* const kP = "12 0/5,13 6/4,1 11/5 f2 s3 t3,2 17/13 f9 s6 t4,4 31/3 f2 s6 t6,6 34/5,3 39/8 f2 s3 t2,8 49/4,11 54/2,14 57/5";
const char* const kQ = "12 0/5,7 6/6 f2 s4 t3,5 13/3,1 17/5 f2 s4 t4,2 23/13 f9 s5 t5,15 37/10 f2 s6 t6,3 48/3 f2 s4 t1,8 52/4,11 57/3,14 61/5";
const char* const kR = "12 0/5,5 6/3,1 10/5 f2 s3 t3,2 16/13 f9 s4 t4,15 30/10 f2 s5 t5,3 41/3 f2 s3 t2,8 45/4,11 50/3,14 54/5";
// Rows ending in 1 serve contests with a single mode and those ending in n contests with several.
// The n rows add the Mode column (type 13) at index 1, so their s and t numbers are one higher
// than in the matching 1 row.
const char* const kS1 = "5 1/5,1 7/5 f2 s2 t2,2 13/13 f9 s5 t3,4 27/3 f2 s5 t5,6 30/5,3 35/7 f2 s6 t6,7 44/8 f13 s2 t1,10 52/3,9 56/5,8 62/5";
const char* const kSn = "5 1/5,13 7/4,1 12/5 f2 s3 t3,2 18/13 f9 s6 t4,4 32/3 f2 s6 t6,6 35/5,3 40/7 f2 s7 t7,7 49/8 f13 s3 t2,10 57/3,9 61/5,8 67/5";
const char* const kT1 = "12 0/4,5 5/5,1 12/5 f2 s3 t3,2 18/13 f9 s5 t4,4 32/3 f2 s6 t5,3 36/3 f2 s6 t6,7 40/8 f13 s3 t2,10 49/3,9 52/5,8 58/5";
const char* const kTn = "12 0/4,5 5/5,13 11/4,1 17/5 f2 s4 t4,2 23/13 f9 s6 t5,4 37/3 f2 s7 t6,3 41/3 f2 s7 t7,7 45/8 f13 s4 t3,10 54/3,9 57/5,8 63/5";
const char* const kU1 = "5 1/5,1 7/5 f2 s2 t2,2 13/13 f9 s4 t3,4 27/3 f2 s5 t4,3 31/7 f2 s5 t5,7 40/8 f13 s2 t1,10 48/3,9 52/5,8 58/5";
const char* const kUn = "5 1/5,13 7/4,1 12/5 f2 s3 t3,2 18/13 f9 s5 t4,4 32/3 f2 s6 t5,3 36/7 f2 s6 t6,7 45/8 f13 s3 t2,10 53/3,9 57/5,8 63/5";
const char* const kV1 = "5 1/5,1 7/5 f2 s2 t2,2 13/13 f9 s5 t3,4 27/3 f2 s5 t5,6 30/5,3 35/7 f2 s6 t6,7 44/8 f13 s7 t7,15 52/2 f2 s2 t1,10 55/3,9 59/5,8 65/5";
const char* const kVn = "5 1/5,13 7/4,1 12/5 f2 s3 t3,2 18/13 f9 s6 t4,4 32/3 f2 s6 t6,6 35/5,3 40/7 f2 s7 t7,7 49/8 f13 s8 t8,15 57/2 f2 s3 t2,10 60/3,9 64/5,8 70/5";
const char* const kW = "12 0/4,5 5/5,13 11/4,1 16/5 f2 s4 t4,2 23/13 f9 s7 t5,4 37/3 f2 s6 t6,3 42/3 f2 s7 t7,7 47/8 f13 s4 t3,10 54/3,9 58/5,8 65/5";
const char* const kX = "12 0/4,5 5/5,13 11/4,1 16/5 f2 s4 t4,2 23/13 f9 s6 t5,4 37/3 f2 s6 t6,7 41/8 f13 s4 t3,10 50/3,9 54/5,8 60/5";

// Parses one row into g_fields. Nothing checks the syntax, so a row has to follow the pattern
// exactly: strtol skips the blanks and leaves end on the character that decides what comes next.
// Clearing the table first gives the unused slots the type 0 that ends it.
void apply(const char* row)
{
    std::memset(g_fields, 0, sizeof g_fields);
    int index = 0;
    for (const char* p = row; *p && index < ENTRY_FIELD_COUNT; ++index) {
        tagENTRY_FIELD& f = g_fields[index];
        char* end = nullptr;
        f.type = int(std::strtol(p, &end, 10));
        f.column = int(std::strtol(end, &end, 10));
        f.width = int(std::strtol(end + 1, &end, 10)); // after the '/'
        // -1 stays where the row gives no f, s or t, which tells a display-only field from one
        // whose target is index 0.
        f.editFlags = f.spaceNext = f.greaterNext = -1;
        // A blank after a number announces another tag: for " s4", end[1] is the 's' and the
        // number starts at end + 2. A comma or the end of the row stops the loop.
        while (*end == ' ') {
            const char tag = end[1];
            const int value = int(std::strtol(end + 2, &end, 10));
            (tag == 'f' ? f.editFlags : tag == 's' ? f.spaceNext : f.greaterNext) = value;
        }
        // Steps over the comma to the next field. After the last field p lands on the terminating
        // zero, which ends the outer loop.
        p = *end == ',' ? end + 1 : end;
    }
}

// The Info field gets width info (and Mult width mult when given); every column after
// it starts one after the end of the one before.
void resizeInfo(int info, int mult)
{
    // Stays -1 until the Info field is met, so fields before it keep their columns and a layout
    // without Info is left as it was.
    int at = -1;
    for (int i = 0; i < ENTRY_FIELD_COUNT && g_fields[i].type; ++i) {
        tagENTRY_FIELD& f = g_fields[i];
        if (f.type == FIELD_INFO) {
            f.width = info;
            at = i;
        } else if (at >= 0) {
            // A mult of 0 keeps the width the row gives. The width has to be set before the next
            // field is placed, because that field's column is computed from it.
            if (f.type == FIELD_MULT && mult > 0)
                f.width = mult;
            // With kN and widths 10 and 4, Info is 49/10, so Mult goes to 49 + 10 + 1 = 60, Points
            // to 60 + 4 + 1 = 65 and the last field to 65 + 2 + 1 = 68. Wider gaps after Info in
            // the row are lost.
            f.column = g_fields[i - 1].column + g_fields[i - 1].width + 1;
        }
    }
}

// Sets the width of the first field of that type and shifts all later ones by the difference.
// Unlike resizeInfo it keeps the gaps between them as they are. A type that is not in the layout
// changes nothing.
void setWidth(int type, int width)
{
    for (int i = 0; i < ENTRY_FIELD_COUNT && g_fields[i].type; ++i)
        if (g_fields[i].type == type) {
            const int delta = width - g_fields[i].width;
            g_fields[i].width = width;
            for (int j = i + 1; j < ENTRY_FIELD_COUNT && g_fields[j].type; ++j)
                g_fields[j].column += delta;
            return;
        }
}

// The contest's codes in its row of contest_list.h.
const tagCONTEST_LOG_FACTS& facts() { return RULES_getLogFacts(LOG_getContestId()); }

// Turns the contest's layout code into a filled g_fields. Many codes stand for several rows,
// chosen by mode, by the side the own station is on, by serial numbers or by a setting, so a
// change in one of these needs a new LOG_setupEntryFields.
void chooseLayout()
{
    const bool mixed = RULES_isMixedMode();
    const bool dx = RULES_isOwnStationDx();
    const bool serial = RULES_usesSerialNumbers();
    const bool severalModes = RULES_getModeCount() > 1;
    const bool info = LOG_isDxpedInfoFieldShown();
    // For rows shared by contests whose Info and Mult texts differ in length: the row is parsed
    // first, then the two widths are set and the columns after Info are packed again.
    auto param = [](const char* row, int i, int m) {
        apply(row);
        resizeInfo(i, m);
    };
    switch (facts().layout) {
    case qxf::layout::A: apply(kA); break;
    case qxf::layout::B: apply(kB); break;
    case qxf::layout::C_INFO: apply(info ? kCOn : kCOff); break;
    case qxf::layout::D_INFO: apply(info ? kDOn : kDOff); break;
    case qxf::layout::E: apply(kE); break;
    case qxf::layout::E_OR_L_IN_RTTY:
        if (LOG_getModeCategoryId() == 3)
            param(kL, 3, 4);
        else
            apply(kE);
        break;
    case qxf::layout::F_IF_MIXED: apply(mixed ? kF : kE); break;
    // Two independent choices: mixed mode adds the Mode column (kF, kI) and a DX own station adds
    // the sent serial, type 6 (kM, kI). With neither, kE remains.
    case qxf::layout::MIXED_DX: apply(mixed && dx ? kI : mixed ? kF : dx ? kM : kE); break;
    case qxf::layout::M_IF_DX: apply(dx ? kM : kE); break;
    case qxf::layout::I_OR_F: apply(dx ? kI : kF); break;
    case qxf::layout::I_OR_M: apply(mixed ? kI : kM); break;
    case qxf::layout::M: apply(kM); break;
    case qxf::layout::N_IF_DX:
        if (dx) param(kN, 2, 4); else apply(kM);
        break;
    case qxf::layout::G_OR_F: apply(RULES_getQsoPartyOption() ? kG : kF); break;
    case qxf::layout::CQIR:
        // The same idea with four rows that all have Info: mixed adds the Mode column (kJ, kH) and
        // serial adds type 6 (kJ, kN).
        if (mixed && serial) param(kJ, 3, 4);
        else if (mixed) param(kH, 3, 4);
        else if (serial) param(kN, 3, 4);
        else param(kL, 3, 4);
        break;
    case qxf::layout::J_INFO5: param(kJ, 5, 4); break;
    case qxf::layout::J_INFO2: param(kJ, 2, 4); break;
    case qxf::layout::J_INFO3: param(kJ, 3, 4); break;
    case qxf::layout::J_OR_N_INFO2: param(mixed ? kJ : kN, 2, 4); break;
    case qxf::layout::J_OR_N_INFO6: param(mixed ? kJ : kN, 6, 4); break;
    case qxf::layout::RAEM:
        param(kN, 7, 4);
        // Must follow param, which places the columns by the old width. Points grows from 2 to 3,
        // so the field after it moves from column 65 to 66.
        setWidth(FIELD_POINTS, 3);
        break;
    case qxf::layout::N_INFO2: param(kN, 2, 4); break;
    case qxf::layout::N_INFO10: param(kN, 10, 4); break;
    case qxf::layout::N_INFO3: param(kN, 3, 4); break;
    // For a DX station statusText gives three single marks in this contest, so three cells are
    // enough; otherwise it gives a country prefix, which gets four.
    case qxf::layout::UBADX: param(kN, 3, dx ? 3 : 4); break;
    case qxf::layout::N_INFO4: param(kN, 4, 4); break;
    case qxf::layout::O: apply(kO); break;
    case qxf::layout::P_IF_DX: apply(dx ? kP : kO); break;
    case qxf::layout::P: apply(kP); break;
    case qxf::layout::NAQP: apply(LOG_getCategoryId() == 4 ? kQ : kR); break;
    case qxf::layout::K: apply(kK); break;
    // The S rows carry the sent serial (type 6), the U rows do not; the number of modes then picks
    // the row with or without the Mode column.
    case qxf::layout::VHF: apply(serial ? (severalModes ? kSn : kS1) : (severalModes ? kUn : kU1)); break;
    case qxf::layout::NAC: apply(severalModes ? kTn : kT1); break;
    case qxf::layout::HELVETIA_VHF:
        apply(severalModes ? kVn : kV1);
        resizeInfo(2, 0);
        break;
    case qxf::layout::W: apply(kW); break;
    case qxf::layout::X: apply(kX); break;
    case qxf::layout::DEFAULT: std::memset(g_fields, 0, sizeof g_fields); break;
    }
}

// Formats into g_text and returns it, cutting the text at 31 characters. The separate declaration
// carries the attribute that lets the compiler check the arguments against the format, as GCC does
// not take it in this place on a definition.
char* buffer(const char* format, ...) __attribute__((format(printf, 1, 2)));
char* buffer(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_text, sizeof g_text, format, args);
    va_end(args);
    return g_text;
}

// The received text after the QSO mode's report, at most 8 characters.
std::string exchangePart(const tagQSO_v4& q)
{
    // With a report of 3 characters, "59914" gives "14". The test len > rst matters because both
    // are unsigned: with a shorter text len - rst would wrap to a huge count. strnlen keeps the
    // read inside a field that is filled to its last byte.
    const size_t rst = size_t(MODE_getDefaultRstLength(q.nModeID));
    const size_t len = strnlen(q.szRcvd, sizeof q.szRcvd);
    return len > rst ? std::string(q.szRcvd + rst, std::min<size_t>(8, len - rst)) : std::string();
}

// Looks the prefix up from the logged callsign on each call, so it follows an edited call. A
// callsign that cannot be resolved gives an empty text.
std::string countryPrefix(const tagQSO_v4& q)
{
    tagCTY_ENTITY entity {};
    if (!CTY_lookupCallsign(q.szLoggedCall, &entity))
        return {};
    return std::string(entity.szPrefix, strnlen(entity.szPrefix, sizeof entity.szPrefix));
}

// Gives a blank for a clear bit, so that each mark keeps its own cell in the status text.
char mark(uint32_t flags, uint32_t bit, char c) { return (flags & bit) ? c : ' '; }

// Builds the Mult column from the QSO's flags. The order of the tests is the priority: 0x10, 0x100
// and duplicates hide everything else, locator contests then return on their own, and what is left
// goes by the contest's status code. In most cases a question bit such as 0x20 is tested before
// the mark it belongs to, so the doubt is what shows.
const char* statusText(tagQSO_v4& q)
{
    const uint32_t f = q.dwFlags;
    if (f & 0x10) return buffer("////");
    if (f & 0x100) return buffer("----");
    if (f & 0x1) return buffer("DUPE");
    const qxf::status status = facts().status;
    if (RULES_isLocatorContest()) {
        if (status == qxf::status::R_160) return buffer("%c%c", mark(f, 0x4, 'C'), mark(f, 0x8, 'O'));
        if (status == qxf::status::REF_DDFM) return buffer("%c%c", mark(f, 0x2, 'L'), (f & 0x20) ? '?' : mark(f, 0x8, 'D'));
        // The points stand in the status column here, and zero points leave it empty instead of
        // showing 0.
        if (status == qxf::status::STEW_PERRY) return q.nPoints ? buffer("%2d", q.nPoints) : buffer("%s", "");
        if (status == qxf::status::HELVETIA_VHF) return buffer("%s", (f & 0x8) ? "CAN" : "");
        return buffer("%s", (f & 0x2) ? "LOC" : "");
    }
    // The mask 0x15ace collects 0x2 and the bits drawn as marks below, such as 0x4, 0x8, 0x40,
    // 0x200 and 0x800. The question bits 0x20, 0x400 and 0x20000 are not in it, so a QSO with only
    // a question still shows "!!!!". A new mark bit belongs in the mask, or this text would hide
    // it.
    if (q.dwUniqueID && (q.byStationFlags & 0x2) && !(f & 0x15ace))
        return buffer("!!!!");
    const char c = mark(f, 0x4, 'C');
    const char m1 = char(RULES_getMultMarker1());
    const char m2 = char(RULES_getMultMarker2());
    const bool dx = RULES_isOwnStationDx();
    auto question = [&](const std::string& text) { return buffer("%s", text.c_str()); };
    auto prefixIf = [&](uint32_t bit) { return (f & bit) ? question(countryPrefix(q)) : buffer("%s", ""); };
    // Shows the exchange only when the contest's multiplier table knows it, so a flagged but
    // unlisted text leaves the cell empty.
    auto exchangeIfKnown = [&]() {
        std::string ex = exchangePart(q);
        char key[32];
        std::snprintf(key, sizeof key, "%s", ex.c_str());
        return RULES_findExchangeMultiplier(key) != nullptr ? question(ex) : buffer("%s", "");
    };
    // The copies are bounded by the field size, so a field without a terminating zero is not read
    // past its end.
    const std::string prefixText(q.szPrefix, strnlen(q.szPrefix, sizeof q.szPrefix));
    const std::string miscInfo(q.szMiscInfo, strnlen(q.szMiscInfo, sizeof q.szMiscInfo));
    // Contests that mark the exchange only for QSOs with the home country.
    auto homeExchange = [&]() {
        if (!RULES_findHomeCountry(&q)) return buffer("%s", "");
        return (f & 0x20) ? buffer("?") : (f & 0x8) ? question(exchangePart(q)) : buffer("%s", "");
    };
    switch (status) {
    case qxf::status::IARU_HF:
    case qxf::status::RRTC:
        // Both bits are needed for the question here; 0x20 alone is ignored and the two marks are
        // shown.
        if ((f & 0x40020) == 0x40020) return buffer("?");
        return buffer("%c%c", mark(f, 0x80, status == qxf::status::IARU_HF ? 'H' : 'R'), mark(f, 0x8, 'Z'));
    case qxf::status::REF:
        if (dx) return (f & 0x20) ? buffer("?") : (f & 0x8) ? question(exchangePart(q)) : buffer("%s", "");
        return buffer("%c%c", c, (f & 0x20) ? '?' : (f & 0x8) ? m1 : ' ');
    case qxf::status::ARRL_DX:
        if (dx) return (f & 0x20) ? buffer("?") : (f & 0x8) ? exchangeIfKnown() : buffer("%s", "");
        return prefixIf(0x4);
    case qxf::status::ARRL_160:
        if (dx) return (f & 0x20) ? buffer("?") : (f & 0x8) ? exchangeIfKnown() : buffer("%s", "");
        return buffer("%c%c", c, (f & 0x20) ? '?' : (f & 0x8) ? m1 : ' ');
    case qxf::status::SWEEPSTAKES: {
        // Unlike most cases below, the whole received text is the key, with no report cut off the
        // front.
        if (f & 0x20) return buffer("????");
        char key[32];
        std::snprintf(key, sizeof key, "%.*s", int(sizeof q.szRcvd), q.szRcvd);
        return (f & 0x8) && RULES_findExchangeMultiplier(key) ? question(key) : buffer("%s", "");
    }
    case qxf::status::FIELD_DAY: {
        if (f & 0x20) return buffer("????");
        char key[32];
        std::snprintf(key, sizeof key, "%.*s", int(sizeof q.szMiscInfo), q.szMiscInfo);
        return (f & 0x8) && !RULES_findExchangeMultiplier(key) ? question(key) : buffer("%s", "");
    }
    case qxf::status::PREFIX_IF_DX:
        if (!dx) return prefixIf(0x4);
        return RULES_countsForPrefixMultiplier(&q) && (f & 0x40) ? question(prefixText) : buffer("%s", "");
    case qxf::status::SPDX:
        if (!dx) return prefixIf(0x4);
        if (f & 0x20) return buffer("?");
        return RULES_findHomeCountry(&q) && (f & 0x8) ? exchangeIfKnown() : buffer("%s", "");
    case qxf::status::JIDX:
        if (!dx) return buffer("%c%c", c, (f & 0x20) ? '?' : (f & 0x8) ? m1 : ' ');
        return homeExchange();
    case qxf::status::HOME_EXCHANGE:
        return homeExchange();
    case qxf::status::ARI:
        if (dx) return buffer("%c%c", c, (f & 0x20) ? '?' : (f & 0x8) ? m1 : ' ');
        return prefixIf(0x4);
    case qxf::status::IOTA:
        // This contest has its own pair of bits, 0x400 for the question and 0x200 for the mark, in
        // place of 0x20 and 0x8.
        if (f & 0x400) return buffer("?");
        return (f & 0x200) ? buffer("%c", m1) : buffer("%s", "");
    case qxf::status::CMW:
        if (f & 0x4) return prefixIf(0x4);
        return buffer("%s", (f & 0x200) ? "HQ" : "");
    case qxf::status::RSGB_15_10:
        if (f & 0x20) return buffer("?");
        if (f & 0x8) return question(miscInfo);
        return (f & 0x800) ? question(prefixText) : buffer("%s", "");
    case qxf::status::DARC_XMAS:
    case qxf::status::SA_10: {
        char second = (f & 0x8) ? m1 : ' ';
        // In the first of the two contests the exchange "NM" is a valid answer that counts for
        // nothing: "599NM" with a 3-character report and 0x20 set gives a blank, not '?'. SA_10
        // has no such exception.
        if (f & 0x20)
            second = status != qxf::status::SA_10 && exchangePart(q) == "NM" ? ' ' : '?';
        return buffer("%c%c", mark(f, 0x40, 'P'), second);
    }
    case qxf::status::DARC_10:
        // Here "NM" is looked for in the separate Info text, not behind the report.
        return buffer("%c%c", c, (f & 0x20) ? (miscInfo == "NM" ? ' ' : '?') : mark(f, 0x8, 'D'));
    case qxf::status::DARC_HSW:
        if ((f & 0x20) && miscInfo != "NM") return buffer("?");
        return buffer("%s", (f & 0x8) ? "D" : "");
    case qxf::status::YODX:
        if (dx && RULES_findHomeCountry(&q)) return (f & 0x20) ? buffer("?") : (f & 0x8) ? question(exchangePart(q)) : buffer("%s", "");
        return prefixIf(0x4);
    case qxf::status::QP_TX:
        if (f & 0x4) return prefixIf(0x4);
        // Either bit of 0x1008 is enough to show the exchange, while the question below needs both
        // bits of 0x2020 and a QSO with the home area.
        if (f & 0x1008) return question(exchangePart(q));
        if ((f & 0x2020) == 0x2020 && RULES_findHomeCountry(&q) && RULES_isHomeAreaQso(&q)) return buffer("?");
        return buffer("%s", "");
    case qxf::status::OK1WC: {
        if (!(f & 0x8)) return buffer("%s", "");
        // A copy one byte longer than the field leaves room for the terminating zero and keeps the
        // normalising off the logged callsign. Only the first character of the result is shown.
        char call[sizeof q.szLoggedCall + 1];
        std::snprintf(call, sizeof call, "%.*s", int(sizeof q.szLoggedCall), q.szLoggedCall);
        RULES_normaliseMultiplierText(call);
        return buffer("%c", call[0]);
    }
    case qxf::status::UBADX:
        if (!dx) return prefixIf(0x4);
        return buffer("%c%c%c", c, (f & 0x20) ? '?' : mark(f, 0x8, 'S'), mark(f, 0x40, 'P'));
    case qxf::status::PACC:
        if (f & 0x20) return buffer("?");
        if (f & 0x8) return question(exchangePart(q));
        return (f & 0x800) ? question(prefixText) : buffer("%s", "");
    case qxf::status::AGCW_DTC:
        return RULES_findHomeCountry(&q) && (f & 0x20) ? buffer("?") : buffer("%s", "");
    case qxf::status::NAQP: {
        if (f & 0x4) return prefixIf(0x4);
        char key[16];
        std::snprintf(key, sizeof key, "%.*s", int(sizeof q.szRcvd), q.szRcvd);
        // A text flagged 0x8 but not in the multiplier table falls through to the question test
        // instead of ending in an empty cell.
        if ((f & 0x8) && RULES_findExchangeMultiplier(key)) return question(key);
        return buffer("%s", (f & 0x20) ? "????" : "");
    }
    case qxf::status::LABRE:
    case qxf::status::CVA: {
        char second = (f & 0x20) ? '?' : mark(f, 0x8, 'S');
        if ((f & 0x20) && status == qxf::status::CVA && exchangePart(q) == "MIL")
            second = ' ';
        return buffer("%c%c%c", c, second, mark(f, 0x20000, '?'));
    }
    case qxf::status::WPX:
        return (f & 0x40) ? question(prefixText) : buffer("%s", "");
    case qxf::status::RAEM:
        return buffer("%s", (f & 0x400) ? "?" : "");
    case qxf::status::NONE:
        return buffer("%s", "");
    case qxf::status::CQM:
        return prefixIf(0x4);
    case qxf::status::WAEDC:
        return (f & 0x800) ? question(prefixText) : buffer("%s", "");
    case qxf::status::SARTG:
        return buffer("%c%c", c, mark(f, 0x800, 'A'));
    case qxf::status::OKOM:
        return buffer("%c%c", c, (f & 0x20) ? '?' : (f & 0x8) ? m1 : ' ');
    case qxf::status::FOC:
        return buffer("%c%c", c, mark(f, 0x4000, 'T'));
    case qxf::status::CQMM:
        return buffer("%c%c%c", mark(f, 0x20, '?'), c, mark(f, 0x40, 'P'));
    default: // and the locator contests' codes
        return buffer("%c%c%c", c, (f & 0x20) ? '?' : (f & 0x8) ? m1 : ' ',
                      (f & 0x20000) ? '?' : (f & 0x10000) ? m2 : ' ');
    }
}

void copyText(char* to, size_t size, const char* text)
{
    TOOLS_copyField(to, size, text);
}

// Each heading is centred over its column; a heading wider than its column reaches into
// its neighbours, and two that touch read as one word ("SentRcvd"). Where they would, the
// column and all after it move right, so that half a cell at least stands between them.
void spreadForCaptions()
{
    // Counting in half cells keeps the centring exact in whole numbers: a heading of even length
    // over a column of odd width starts in the middle of a cell.
    int lastEnd2 = INT_MIN; // in half cells
    for (int i = 0; i < ENTRY_FIELD_COUNT && g_fields[i].type; ++i) {
        tagENTRY_FIELD& f = g_fields[i];
        const int length = int(LOG_getFieldCaption(f.type).size());
        // A field without a heading cannot touch its neighbours, so the end of the last real
        // heading stays the one to compare with.
        if (length == 0)
            continue;
        const int begin2 = 2 * f.column + f.width - length;
        // The INT_MIN test comes first because subtracting INT_MIN would overflow for the first
        // heading.
        if (lastEnd2 != INT_MIN && begin2 - lastEnd2 < 1) {
            // The missing half cells, rounded up to whole columns. In kCOff "Sent" over 36/3 ends
            // at 72 + 3 + 4 = 79 and "Rcvd" over 40/3 begins at 80 + 3 - 4 = 79, so the shift is
            // (79 + 1 - 79 + 1) / 2 = 1 and the column goes to 41.
            const int shift = (lastEnd2 + 1 - begin2 + 1) / 2;
            for (int j = i; j < ENTRY_FIELD_COUNT && g_fields[j].type; ++j)
                g_fields[j].column += shift;
        }
        // Computed after the shift, so the next heading is measured against the place this one
        // really has.
        lastEnd2 = 2 * f.column + f.width + length;
    }
}

} // namespace

// Rebuilds the whole layout. The headings are spread last, because the resizing inside
// chooseLayout packs columns again and would undo the shifts. A layout code that matches no case
// leaves the table cleared, that is without fields.
void LOG_setupEntryFields()
{
    std::memset(g_fields, 0, sizeof g_fields);
    chooseLayout();
    spreadForCaptions();
}

// The index must be from 0 to ENTRY_FIELD_COUNT - 1. The pointer leads into the table itself, so
// the next LOG_setupEntryFields changes what it points to.
tagENTRY_FIELD* LOG_getEntryField(int index)
{
    return &g_fields[index];
}

// Null when the current layout has no field of that type, which is normal for several types and
// has to be tested by the caller.
tagENTRY_FIELD* LOG_findEntryFieldByType(int type)
{
    const int index = LOG_getEntryFieldIndex(type);
    return index < 0 ? nullptr : &g_fields[index];
}

// Gives the number that abyCaret and byCurrentField are based on, or -1 when the layout lacks the
// type. Type 0 is no field: asking for it would find an unused slot.
int LOG_getEntryFieldIndex(int type)
{
    for (int i = ENTRY_FIELD_COUNT - 1; i >= 0; --i)
        if (g_fields[i].type == type)
            return i;
    return -1;
}

// Gives the string table id of a heading, 0 for a type that has none. The same column is named
// after what the contest puts in it, so a few types depend on the contest's entry code.
int LOG_getFieldCaptionId(int type)
{
    const qxf::entry entry = facts().entry;
    const bool naqp = entry == qxf::entry::NAQP;
    switch (type) {
    case 1: return 58146;
    case 2: return 58147;
    case 3: return entry == qxf::entry::SWEEPSTAKES ? 58235 : (naqp || entry == qxf::entry::SPRINT) ? 58634 : 58148;
    case 4: return 58149;
    case 5: return 58150;
    case 6: return 58151;
    case 7: return entry == qxf::entry::SWEEPSTAKES ? 58151 : naqp ? 58383 : 58152;
    // With STEW_PERRY the heading is that of the points, matching statusText, which shows the
    // points in this column.
    case 8: return entry == qxf::entry::DXPEDITION_HF ? 58632 : entry == qxf::entry::STEW_PERRY ? 58156 : 58153;
    case 9: return 58154;
    case 10: return 58155;
    case 11: return 58156;
    case 12: return 58157;
    case 13: return 58158;
    case 14: return 58159;
    case 15:
    case 18: {
        const int title = RULES_getInfoTitleId(type);
        return title > 0 ? title : 58160;
    }
    case 16: return 58161;
    case 17: return 58234;
    case 19: return 58151;
    default: return 0;
    }
}

// The English text used as the default for LOG_getFieldCaption. A title id that
// RULES_getInfoTitleId gives and this list lacks has an empty default.
const char* LOG_getFieldCaptionText(int id)
{
    switch (id) {
    case 58146: return "Time";
    case 58147: return "Callsign";
    case 58148: return "Rcvd";
    case 58149: return "Sent";
    case 58150: return "Bd";
    case 58151: return "No.";
    case 58152: return "Loc";
    case 58153: return "Mult";
    case 58154: return "Dist";
    case 58155: return "Az.";
    case 58156: return "Pts";
    case 58157: return "QSO";
    case 58158: return "Mode";
    case 58159: return "Stn";
    case 58160: return "Info";
    case 58161: return "County";
    case 57766: return "HQ";
    case 57910: return "IOTA";
    case 58162: return "Name";
    case 58163: return "Prov";
    case 58164: return "Dist";
    case 58165: return "Sect";
    case 58166: return "Cant";
    case 58233: return "Chk";
    case 58253: return "DOK";
    case 58532: return "S/P";
    case 58676: return "Cty";
    case 58754: return "Coords";
    case 58234: return "P";
    case 58235: return "Sec";
    case 58383: return "Op. name";
    case 58632: return "Dupe";
    case 58634: return "S/P";
    default: return "";
    }
}

// Its length also feeds spreadForCaptions, so headings of another length can move the columns; the
// layout has to be set up again after they change.
std::string LOG_getFieldCaption(int type)
{
    const int id = LOG_getFieldCaptionId(type);
    return id ? APP_string(unsigned(id), LOG_getFieldCaptionText(id)) : std::string();
}

// A non-zero class from the contest's rules wins over the general ones below.
int LOG_getFieldCharClass(int type)
{
    const int own = RULES_getFieldCharClass(type);
    if (own)
        return own;
    switch (type) {
    case 1: case 4: case 19: return 0x100;
    // A required exchange adds the bit 0x200 to the class of the received field.
    case 3: return RULES_isExchangeRequired() ? 0x2300 : 0x2100;
    case 7: case 15: case 18: return 0x2300;
    case 16: case 17: return 0x2200;
    default: return 0x700;
    }
}

// Gives the text of one cell, or null when there is no QSO, the index is out of range or the field
// has no text. Plain text fields come back as pointers into the QSO and follow its later changes;
// the others are formatted into g_text and last only until the next formatted text. Copy the
// result to keep it.
const char* LOG_getQsoFieldText(tagQSO_v4* qso, int qsoIndex, int fieldIndex, int forDisplay)
{
    if (!qso || fieldIndex < 0 || fieldIndex >= ENTRY_FIELD_COUNT)
        return nullptr;
    const tagENTRY_FIELD& field = g_fields[fieldIndex];
    const bool locator = RULES_isLocatorContest();
    switch (field.type) {
    case 1: return qso->szTime;
    case 2: return qso->szLoggedCall;
    case 3: return qso->szRcvd;
    case 4: return qso->szRstSent;
    case 15: return qso->szMiscInfo;
    case 16: return qso->szLocation;
    case 17: return qso->szPrecedence;
    case 18: return qso->szMiscInfo2;
    case 5: {
        const char* name = RULES_getBandName(qso->nBandID);
        return locator ? buffer("%5s", name ? name : "") : buffer("%3s", name ? name : "");
    }
    // Both forms are four characters wide: 7 gives " 007" and 1000 gives "1000", so the column
    // stays aligned.
    case 6: return qso->nSerialSent < 999 ? buffer(" %03d", qso->nSerialSent) : buffer("%4d", qso->nSerialSent);
    case 7:
        // Editing needs the whole text, while the display cuts it to 6 characters.
        if (!forDisplay)
            return qso->szRcvd2;
        return buffer("%.6s", qso->szRcvd2);
    case 8: return statusText(*qso);
    case 9: {
        int distance = qso->nDistance;
        // Kilometres to miles, where adding 0.5 before the cast rounds to the nearest: 99 gives
        // 61.5 + 0.5 and so 62.
        if (LOG_getDistancesInMiles())
            distance = int(distance * 0.621371192237334 + 0.5);
        return buffer("%5d", distance);
    }
    case 10: return buffer("%3d", qso->nAzimuth);
    case 11: {
        // Builds the format from the field's width, "%2d" for width 2, so the number stays
        // right-aligned when the layout widens the column.
        char format[16];
        std::snprintf(format, sizeof format, "%%%dd", field.width);
        std::snprintf(g_text, sizeof g_text, format, qso->nPoints);
        return g_text;
    }
    case 12: return locator ? buffer("%4d", qsoIndex + 1) : buffer("%5d", qsoIndex + 1);
    case 13: {
        const char* mode = RULES_getModeTextOf(qso->nModeID, 0);
        return buffer("%4s", mode ? mode : "");
    }
    case 14: {
        if (locator)
            return nullptr;
        // The tests go from the QSO's own flags to the station's set-up: 0x2 wins over 0x1, and
        // only without both do the category and the two-radio technique decide. Flags 0x1 and 0x4
        // together give "R2+".
        const char* base = "R";
        if (qso->byStationFlags & 0x2) base = "M";
        else if (qso->byStationFlags & 0x1) base = "R2";
        else if (RULES_isMultiTwoCategory()) base = "R1";
        else if (SO2R_getTechnique()) base = qso->byRadio ? "R2" : "R1";
        return buffer("%s%s", base, (qso->byStationFlags & 0x4) ? "+" : "");
    }
    case 19: return locator ? buffer("%4d", qso->nSerialSent) : buffer("%5d", qso->nSerialSent);
    default: return nullptr;
    }
}

// Stores typed text in the QSO. Nothing happens when the current layout lacks the field, and types
// not listed in the switch return before the caret is touched.
void LOG_setEntryFieldValue(tagQSO_v4* qso, int type, const char* text, int caret)
{
    const int index = LOG_getEntryFieldIndex(type);
    if (!qso || index < 0)
        return;
    switch (type) {
    case 2: copyText(qso->szLoggedCall, sizeof qso->szLoggedCall, text); break;
    case 3: copyText(qso->szRcvd, sizeof qso->szRcvd, text); break;
    case 4: copyText(qso->szRstSent, sizeof qso->szRstSent, text); break;
    case 7: copyText(qso->szRcvd2, sizeof qso->szRcvd2, text); break;
    case 15: copyText(qso->szMiscInfo, sizeof qso->szMiscInfo, text); break;
    case 17: copyText(qso->szPrecedence, sizeof qso->szPrecedence, text); break;
    default: return;
    }
    // The caret is kept only while the cursor is on the entry line, whose index is the number of
    // logged QSOs; editing a logged QSO leaves its carets alone.
    if (LOG_getCursorIndex() == LOG_getQsoCount())
        qso->abyCaret[index] = uint8_t(caret);
}

// Puts the carets and the current field of an entry QSO at their start. The layout has to be set
// up before, since all the positions are indexes into it. A negative mode stands for the current
// one.
void LOG_initEntryCarets(tagQSO_v4* qso, int mode)
{
    if (!qso)
        return;
    std::memset(qso->abyCaret, 0, sizeof qso->abyCaret);
    if (mode < 0)
        mode = LOG_getCurrentModeId();
    const int sent = LOG_getEntryFieldIndex(FIELD_SENT);
    if (sent >= 0)
        qso->abyCaret[sent] = 1;
    const int rcvd = LOG_getEntryFieldIndex(FIELD_RCVD);
    // With a required exchange the caret goes behind the default report, at 3 for a 3-character
    // one, so that typing continues with the exchange.
    if (rcvd >= 0)
        qso->abyCaret[rcvd] = uint8_t(RULES_isExchangeRequired() ? MODE_getDefaultRstLength(mode) : 1);
    const int call = LOG_getEntryFieldIndex(FIELD_CALLSIGN);
    // Entry starts in the callsign field, or in the first field of a layout that has none.
    qso->byCurrentField = uint8_t(call < 0 ? 0 : call);
}

// The entry QSO sits one past the last logged one, at index count. The next serial may depend on
// the band, so the second entry QSO asks with its own band and is not given a copy of the first
// number.
void LOG_updateEntrySerials()
{
    const int count = LOG_getQsoCount();
    if (tagQSO_v4* entry = LOG_getQso(count))
        entry->nSerialSent = LOG_getNextSerial(count, entry->nBandID);
    if (tagQSO_v4* other = LOG_getSecondaryEntryQso())
        other->nSerialSent = LOG_getNextSerial(count, other->nBandID);
}

// Saves the setting in any contest, but rebuilds and repaints only for the two expedition entry
// codes, the others having no layout that depends on it.
void LOG_setDxpedInfoFieldShown(int on)
{
    QxSettings().WriteSettingBool(SECTION_Options, KEY_Options_DxpedShowInfoField, on ? 1 : 0);
    if (!on) {
        // Has to run before LOG_setupEntryFields, while the indexes still belong to the old
        // layout. In kCOn index 7 is Info, but in kCOff it is the Mult column, which takes no
        // input, so a cursor left at 7 would stand in the wrong field.
        const int info = LOG_getEntryFieldIndex(FIELD_INFO);
        const int call = LOG_getEntryFieldIndex(FIELD_CALLSIGN);
        for (tagQSO_v4* q : {LOG_getQso(LOG_getCursorIndex()), LOG_getSecondaryEntryQso()})
            if (q && info >= 0 && q->byCurrentField == info)
                q->byCurrentField = uint8_t(call < 0 ? 0 : call);
    }
    const qxf::entry entry = facts().entry;
    if (entry != qxf::entry::DXPEDITION_HF && entry != qxf::entry::DXPEDITION_VHF)
        return;
    LOG_setupEntryFields();
    LOG_repaintEntryWindow();
}

// The first column right of the widest reach of the fields, 0 for an empty layout. kE, when no
// heading shifts it, ends with 54/5 and gives 59. Headings that stick out over their column are
// not counted.
int LOG_getEntryLineEnd()
{
    int end = 0;
    for (int i = 0; i < ENTRY_FIELD_COUNT && g_fields[i].type; ++i)
        end = std::max(end, g_fields[i].column + g_fields[i].width);
    return end;
}
