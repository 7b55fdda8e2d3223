/*
 * Answers look-ups in constant tables of bands, modes, categories, overlays, power classes and
 * summary labels. Each keyed table is an array of Row, and the templates keyOf, findKey and textOf
 * do the work; the public functions bind them to one table. A caller usually turns a key into a
 * row with a find function and passes the row to the text function. An unknown key becomes row -1,
 * for which the text function returns null, so the two calls can be chained without a check
 * between them. User-language texts land in a static buffer, one for each text function.
 */
#include "rules/rules_tables.h"
#include "rules/precedence.h"

#include "foundation/band_utils.h"
#include "foundation/fixed_field.h"
#include "foundation/string_table.h"
#include "rules/current_rules.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// RULES_getBandName checks an index against QX_BAND_COUNT and then reads BAND_NAMES with it, so
// the two counts have to agree.
static_assert(QX_BAND_COUNT == BAND_COUNT, "the rules name every band the band table has");

// Columns: CW; SSB; RTTY, PSK and PKT; FM; FT8 and FT4.
const uint32_t kDefaultFrequencies[QX_BAND_COUNT][5] = {
    {1365, 1375, 1365, 1375, 1365},
    {18300, 18400, 18300, 18400, 18400},
    {35000, 37750, 35900, 37750, 35730},
    {70000, 70800, 70400, 70800, 70560},
    {101000, 101000, 101000, 101000, 101320},
    {140000, 142000, 140900, 142000, 140740},
    {180680, 181100, 180680, 181100, 181000},
    {210000, 212000, 210900, 212000, 210740},
    {248900, 249300, 248900, 249300, 249150},
    {280000, 284000, 281000, 284000, 280740},
    {500000, 501000, 500000, 501000, 503100},
    {702000, 702000, 702000, 702000, 701000},
    {1440000, 1443000, 1440000, 1455000, 1441740},
    {2221000, 2222000, 2221000, 2222000, 2220650},
    {4320000, 4322000, 4320000, 4322000, 4320650},
    {9031000, 9031000, 9031000, 9031000, 9031000},
    {12960000, 12962000, 12960000, 12962000, 12960000},
    {23200000, 23200000, 23200000, 23200000, 23200000},
    {34001000, 34001000, 34001000, 34001000, 34001000},
    {57600000, 57600000, 57600000, 57600000, 57600000},
    {103681000, 103681000, 103681000, 103681000, 103681000},
    {240482000, 240482000, 240482000, 240482000, 240482000},
    {470880000, 470880000, 470880000, 470880000, 470880000},
    {760000000, 760000000, 760000000, 760000000, 760000000},
    {1222500000, 1222500000, 1222500000, 1222500000, 1222500000},
    {1340000000, 1340000000, 1340000000, 1340000000, 1340000000},
    {2410000000u, 2410000000u, 2410000000u, 2410000000u, 2410000000u},
    {53515, 53540, 53540, 53540, 53540},
};

// Mode index to frequency column.
const int kModeColumn[QX_MODE_COUNT] = {0, 1, 2, 3, 2, 2, 4, 4};

// The widest table, kCategories, fills all seven columns. Shorter rows leave the rest null, which
// textOf turns into "".
constexpr int kMaxColumns = 7;

// One row of a keyed table: key, string id, English string-table text, fixed columns.
struct Row {
    // The value callers store and search for. It need not equal the row number, so a key must not
    // be used as a row.
    int key;
    // 0 means that there is no user-language text to load, and english is used.
    unsigned stringId;
    // Used when the string id is 0 or its text cannot be loaded.
    const char* english;
    const char* columns[kMaxColumns];
};

// Rows stand in the order of the mode values 0 to 7, so a mode can serve as its own row; a new
// mode must keep that order. FT8 and FT4 share "DG" in column 1, so that text does not lead back
// to a single mode.
const Row kModes[] = {
    {QX_MODE_CW, 57610, "CW", {"CW", "CW", "CW"}},
    {QX_MODE_SSB, 57611, "SSB", {"SSB", "PH", "SSB"}},
    {QX_MODE_RTTY, 57833, "RTTY", {"RTTY", "RY", "RTTY"}},
    {QX_MODE_FM, 57834, "FM", {"FM", "FM", "FM"}},
    {QX_MODE_PSK, 57881, "PSK", {"PSK", "PK", "PSK"}},
    {QX_MODE_PKT, 57882, "PKT", {"PKT", "PT", "PKT"}},
    {QX_MODE_FT8, 59046, "FT8", {"FT8", "DG", "FT8"}},
    {QX_MODE_FT4, 59047, "FT4", {"FT4", "DG", "FT4"}},
};

// The two columns differ only for the phone category: "PHONE" is its name, "SSB" its Cabrillo
// text.
const Row kModeCategories[] = {
    {QX_MODECATEGORY_CW, 57839, "CW", {"CW", "CW"}},
    {QX_MODECATEGORY_PHONE, 57840, "PHONE", {"PHONE", "SSB"}},
    {QX_MODECATEGORY_MIXED, 57841, "MIXED", {"MIXED", "MIXED"}},
    {QX_MODECATEGORY_RTTY, 57842, "RTTY", {"RTTY", "RTTY"}},
    {QX_MODECATEGORY_DIGITAL, 57843, "DIGITAL", {"DIGITAL", "DIGITAL"}},
    {QX_MODECATEGORY_ALL, 57853, "All modes", {"ALL", "ALL"}},
};

// The keys have no enum of their own; they are the plain numbers 0 and 1.
const Row kBandCategories[] = {
    {0, 57837, "All bands", {"All bands (AB)", "ALL"}},
    {1, 57838, "Single band", {"Single band (SB)", "LIMITED"}},
};

// The rows are not in key order: row 2 holds QX_CATEGORY_SINGLE_OP_EXPLORER, whose key is 11, so a
// key has to go through RULES_findCategory. Column 2 is empty in every row but holds its place,
// since the later columns are read by number. Columns 3 and 4 also decide the letter of
// RULES_getPrecedence, so a changed text there can change the letter.
const Row kCategories[] = {
    {QX_CATEGORY_SINGLE_OP, 57605, "Single operator",
     {"Single Operator (SO)", "SINGLE-OP", "", "SINGLE-OP", "NON-ASSISTED", "FIXED", "ONE"}},
    {QX_CATEGORY_SINGLE_OP_ASSISTED, 57606, "Single operator assisted",
     {"Single Operator - Assisted (SOA)", "SINGLE-OP-ASSISTED", "", "SINGLE-OP", "ASSISTED", "FIXED", "ONE"}},
    {QX_CATEGORY_SINGLE_OP_EXPLORER, 59006, "Single operator, Explorer",
     {"Single Operator - Explorer (SOE)", "SINGLE-OP-EXPLORER", "", "SINGLE-OP", "ASSISTED", "EXPLORER", "ONE"}},
    {QX_CATEGORY_MULTI_SINGLE, 57607, "Multioperator, single transmitter",
     {"Multi Operator - Single Transmitter (MS)", "MULTI-ONE", "", "MULTI-OP", "ASSISTED", "FIXED", "ONE"}},
    {QX_CATEGORY_MULTI_TWO, 57608, "Multioperator, two transmitter",
     {"Multi Operator - Two Transmitter (M2)", "MULTI-TWO", "", "MULTI-OP", "ASSISTED", "FIXED", "TWO"}},
    {QX_CATEGORY_MULTI_MULTI, 57609, "Multioperator, multi-transmitter",
     {"Multi Operator - Multi Transmitter (MM)", "MULTI-MULTI", "", "MULTI-OP", "ASSISTED", "FIXED", "UNLIMITED"}},
    {QX_CATEGORY_MULTI_DISTRIBUTED, 58978, "Multioperator, distrib. transmitter",
     {"Multi Operator - Distributed Transmitter (MD)", "MULTI-DISTRIBUTED", "", "MULTI-OP", "ASSISTED",
      "DISTRIBUTED", "UNLIMITED"}},
    {QX_CATEGORY_MULTI_EXPLORER, 59007, "Multioperator, Explorer",
     {"Multi Operator - Explorer (ME)", "MULTI-EXPLORER", "", "MULTI-OP", "ASSISTED", "EXPLORER", "UNLIMITED"}},
    {QX_CATEGORY_ROVER_STATION, 57832, "Rover station",
     {"Rover Station (RV)", "ROVER", "", "MULTI-OP", "NON-ASSISTED", "ROVER", "ONE"}},
    {QX_CATEGORY_MOBILE_STATION, 58001, "\"Mobile\" station",
     {"Mobile Station (/M)", "MOBILE", "", "SINGLE-OP", "NON-ASSISTED", "MOBILE", "ONE"}},
    {QX_CATEGORY_MARITIME_MOBILE, 57876, "Maritime mobile",
     {"Maritime Mobile (/MM)", "MARITIME-MOBILE", "", "SINGLE-OP", "NON-ASSISTED", "MARITIME-MOBILE", "ONE"}},
    {QX_CATEGORY_SCHOOL_CLUB, 58236, "School Club",
     {"School Club", "SCHOOL-CLUB", "", "MULTI-OP", "ASSISTED", "SCHOOL", "ONE"}},
};

// The row order is independent of the keys: row 1 is QX_OVERLAY_BAND_LIMITED, key 4.
// QX_OVERLAY_NONE has an empty column 1, which a caller can tell from the null of an invalid row.
const Row kOverlays[] = {
    {QX_OVERLAY_NONE, 57719, "---", {"---", ""}},
    {QX_OVERLAY_BAND_LIMITED, 57734, "Band restricted", {"Band Restricted", "BAND-LIMITED"}},
    {QX_OVERLAY_CLUB, 57720, "Radio club", {"Club", "CLUB"}},
    {QX_OVERLAY_CLASSIC, 58865, "Classic", {"Classic", "CLASSIC"}},
    {QX_OVERLAY_DXPEDITION, 57915, "DXpedition", {"Dxpedition", "DXPEDITION"}},
    {QX_OVERLAY_HQ, 57771, "Headquarters", {"Headquarters", "HQ"}},
    {QX_OVERLAY_OPEN, 58124, "Open", {"Open", "OPEN"}},
    {QX_OVERLAY_RESTRICTED, 58125, "Restricted", {"Restricted", "RESTRICTED"}},
    {QX_OVERLAY_ROOKIE, 57733, "Rookie", {"Rookie", "ROOKIE"}},
    {QX_OVERLAY_TB_WIRES, 57735, "Tribander/Single Element", {"Tribander / Single-element", "TB-WIRES"}},
    {QX_OVERLAY_QRP, 58143, "QRP", {"QRP", "QRP"}},
    {QX_OVERLAY_FIXED, 58144, "Fixed station", {"Fixed station", "FIXED"}},
    {QX_OVERLAY_WIRE_ONLY, 58928, "Wire Only", {"Wire only", "WIRE-ONLY"}},
    {QX_OVERLAY_WRTC, 58413, "WRTC", {"WRTC", "WRTC"}},
    {QX_OVERLAY_XTREME, 58864, "Xtreme", {"Xtreme", "XTREME"}},
    {QX_OVERLAY_YOUTH, 59008, "Youth", {"Youth", "YOUTH"}},
};

// High power comes first with key 0, so a zeroed power class reads as high power.
const Row kPowerClasses[] = {
    {QX_POWERCLASS_HIGH, 57677, "High power", {"High Power (HP)", "HIGH"}},
    {QX_POWERCLASS_LOW, 57678, "Low power", {"Low Power (LP)", "LOW"}},
    {QX_POWERCLASS_QRP, 57679, "QRP", {"QRP", "QRP"}},
};

// Label, width (text lines have none), string id, user-language English text.
const Row kSummaryLabels[] = {
    {1, 57619, "BAND", {"BAND", "6", ""}},
    {2, 57611, "SSB", {"SSB", "6", ""}},
    {3, 57610, "CW", {"CW", "6", ""}},
    {4, 57712, "MODE", {"MODE", "6", ""}},
    {5, 57620, "QSO", {"QSO", "6", ""}},
    {6, 57621, "DUP", {"DUP", "4", ""}},
    {7, 57768, "ITU", {"ITU", "4", ""}},
    {8, 57795, "CQ", {"CQ", "4", ""}},
    {9, 57766, "HQ", {"HQ", "4", ""}},
    {10, 57653, "DXC", {"DXC", "4", ""}},
    {11, 57654, "DPT", {"DPT", "4", ""}},
    {20, 57811, "OBL", {"OBL", "4", ""}},
    {23, 57867, "SECT", {"SECT", "5", ""}},
    {24, 57871, "PRO", {"PRO", "4", ""}},
    {25, 57875, "PRE", {"PRE", "4", ""}},
    {28, 57892, "PFX", {"PFX", "5", ""}},
    {29, 57895, "P150C", {"P150", "5", ""}},
    {33, 57925, "CTY", {"CTY", "4", ""}},
    {34, 57929, "YR", {"YRS", "4", ""}},
    {12, 57690, "MLTS", {"MLTS", "5", ""}},
    {13, 57622, "LOC", {"LOC", "4", ""}},
    {14, 57623, "POINTS", {"POINTS", "8", ""}},
    {15, 57782, "AVG", {"AVG", "6", ""}},
    {16, 57797, "AVG PTS", {"AVG PTS", "8", ""}},
    {17, 58629, "AVG DIS", {"AVG DIS", "8", ""}},
    {18, 57624, "TOTAL", {"TOTAL", "", ""}},
    {19, 57796, "FINAL SCORE:", {"TOTAL SCORE :", "", ""}},
    {21, 57833, "RTTY", {"RTTY", "6", ""}},
    {22, 57852, "DIGI", {"DIGITAL", "6", ""}},
    {26, 57885, "OTHER", {"OTHERS", "6", ""}},
    {27, 57889, "TOTAL QSO:", {"TOTAL QSO :", "", ""}},
    {30, 57910, "IOTA", {"IOTA", "5", ""}},
    {31, 57911, "SSB/IOTA", {"SSB/IOTA", "10", ""}},
    {32, 57912, "CW/IOTA", {"CW/IOTA", "10", ""}},
    {35, 57935, "QTC", {"QTC", "6", ""}},
    {36, 57944, "RDA", {"RDA", "4", ""}},
    {37, 57993, "Q PH", {"Q PH", "6", ""}},
    {38, 57994, "Q CW", {"Q CW", "6", ""}},
    {39, 57995, "D PH", {"D PH", "5", ""}},
    {40, 57996, "D CW", {"D CW", "5", ""}},
    {41, 57997, "E PH", {"S PH", "5", ""}},
    {42, 57998, "E CW", {"S CW", "5", ""}},
    {43, 57999, "C PH", {"C PH", "5", ""}},
    {44, 58000, "C CW", {"C CW", "5", ""}},
    {45, 58065, "EEC", {"EEC", "4", ""}},
    {46, 58070, "P PH", {"P PH", "5", ""}},
    {47, 58071, "P CW", {"P CW", "5", ""}},
    {48, 58094, "DIST", {"DIST", "6", ""}},
    {49, 58126, "BONUS", {"BONUS", "6", ""}},
    {50, 58138, "CAN", {"CAN", "4", ""}},
    {51, 58188, "CIS", {"CIS", "4", ""}},
    {52, 58253, "DOK", {"DOK", "4", ""}},
    {53, 58402, "CTN", {"CTN", "4", ""}},
    {54, 58529, "S/P", {"S/P", "4", ""}},
    {55, 58728, "RRTC", {"RRTC", "5", ""}},
    {56, 58968, "REG", {"REG", "4", ""}},
    {57, 58992, "AGE", {"AGE", "4", ""}},
    {58, 59098, "STATES", {"STA", "4", ""}},
    {101, 57783, "Contest", {"Contest", "", ""}},
    {102, 57784, "Callsign", {"Callsign", "", ""}},
    {103, 57787, "Mode", {"Mode", "", ""}},
    {104, 57785, "Category", {"Category", "", ""}},
    {105, 57786, "Overlay", {"Overlay", "", ""}},
    {106, 57836, "Band(s)", {"Band(s)", "", ""}},
    {107, 57788, "Class", {"Class", "", ""}},
    {108, 57789, "Zone", {"Zone/State/...", "", ""}},
    {109, 57790, "Locator", {"Locator", "", ""}},
    {110, 58385, "Operating time", {"Operating time", "", ""}},
    {111, 57791, "Operators", {"Operators", "", ""}},
    {112, 57792, "Comments", {"Soapbox", "", ""}},
    // The remark line of the summary sheet; it has no user-language text of its own.
    {113, 0, "Powered by Quoxtera %s", {"Powered by Quoxtera %s", "", ""}},
    {114, 58644, "Dupes are included in QSO counts and avg calculations",
     {"Dupes are included in QSO counts and avg calculations", "", ""}},
    {115, 58645, "Dupes are not included in QSO counts neither avg calculations",
     {"Dupes are not included in QSO counts neither avg calculations", "", ""}},
    {116, 59112, "ODX on %s", {"ODX on %s", "", ""}},
};
// Adding or removing a label means changing this count too.
static_assert(std::size(kSummaryLabels) == 74);

// userText gets only a pointer and cannot see how large the buffer is, so every buffer passed to
// textOf must have at least this size.
constexpr size_t kTextBufferSize = 64; // 63 characters and the terminator

// The key of a row, or -1 for a row outside the table; no table uses -1 as a key. N is deduced
// from the array, so the bound follows the table when rows are added.
template <size_t N>
int keyOf(const Row (&table)[N], int row)
{
    return row >= 0 && row < int(N) ? table[row].key : -1;
}

// A linear search that returns the first match, so a key entered twice would hide the later row.
template <size_t N>
int findKey(const Row (&table)[N], int key)
{
    for (size_t i = 0; i < N; ++i)
        if (table[i].key == key)
            return int(i);
    // keyOf answers -1 for this row and textOf answers null, so a failed search carries through.
    return -1;
}

// The user-language text of a row, copied into the caller's buffer (63 characters).
const char* userText(const Row& row, char* buffer)
{
    std::string text;
    // Id 0 skips the load, as for the "Powered by" label with key 113. A failed load ends at the
    // same English text, so the result does not depend on what the call left in text.
    if (row.stringId == 0 || !APP_loadString(row.stringId, text))
        text = row.english;
    // The local string ends with this function, so its characters have to be copied out before the
    // return.
    TOOLS_copyField(buffer, kTextBufferSize, text.c_str());
    return buffer;
}

// Gives one of three results: null for a row or column out of range, the caller's buffer for
// column -1, or a pointer to a literal of the table. Only column -1 writes to the buffer, so the
// fixed texts stay valid through later calls.
template <size_t N>
const char* textOf(const Row (&table)[N], int row, int column, char* buffer)
{
    // The column is checked against the seven of Row, not against those a table fills: for kModes,
    // column 3 gives "" and column 7 gives null.
    if (row < 0 || row >= int(N) || column < -1 || column >= kMaxColumns)
        return nullptr;
    if (column == -1)
        return userText(table[row], buffer);
    return table[row].columns[column] ? table[row].columns[column] : "";
}

} // namespace

const char* RULES_getBandName(int band)
{
    // The index is replaced by the current rule set's default band, so the name returned may
    // belong to another band than the one asked for.
    if (band < 0 || band >= QX_BAND_COUNT)
        band = RULES_getDefaultBand();
    if (band < 0 || band >= QX_BAND_COUNT) // a rule set whose default band is out of range
        return "";
    return BAND_NAMES[band];
}

// Goes from the mode to a column through kModeColumn, then reads the band's row. Band 5 with
// QX_MODE_FT8 takes column 4 and gives 140740, which is 14.074 MHz. The value must stay unsigned:
// the 2410000000 of band 26 does not fit in a signed 32-bit int.
uint32_t RULES_getDefaultFrequency(int band, int mode)
{
    if (band < 0 || band >= QX_BAND_COUNT || mode < 0 || mode >= QX_MODE_COUNT)
        return 0;
    return kDefaultFrequencies[band][kModeColumn[mode]];
}

uint32_t RULES_getDefaultCwFrequency(int band) { return RULES_getDefaultFrequency(band, QX_MODE_CW); }

const char* RULES_getModeText(int row, int column)
{
    // A second call with column -1 overwrites the text of the first, so a caller that needs both
    // must copy one. The other tables' text functions have buffers of their own.
    static char buffer[kTextBufferSize];
    return textOf(kModes, row, column, buffer);
}

// Since key and row are equal in kModes, this returns a valid mode unchanged and -1 for anything
// else.
int RULES_findModeRow(int mode) { return findKey(kModes, mode); }

// An unknown mode gives null, because its row is -1.
const char* RULES_getModeTextOf(int mode, int column) { return RULES_getModeText(RULES_findModeRow(mode), column); }

int RULES_getModeCategoryKey(int row) { return keyOf(kModeCategories, row); }
int RULES_findModeCategory(int key) { return findKey(kModeCategories, key); }
const char* RULES_getModeCategoryText(int row, int column)
{
    static char buffer[kTextBufferSize];
    return textOf(kModeCategories, row, column, buffer);
}

// An unknown key gives -1, for which RULES_getBandCategoryText returns null.
int RULES_findBandCategory(int key) { return findKey(kBandCategories, key); }
const char* RULES_getBandCategoryText(int row, int column)
{
    static char buffer[kTextBufferSize];
    return textOf(kBandCategories, row, column, buffer);
}

int RULES_getCategoryKey(int row) { return keyOf(kCategories, row); }
int RULES_findCategory(int key) { return findKey(kCategories, key); }
const char* RULES_getCategoryText(int row, int column)
{
    static char buffer[kTextBufferSize];
    return textOf(kCategories, row, column, buffer);
}

// The letter is settled by the first test that applies: school club, then not a single operator,
// then assisted, and last the power class. A single operator, assisted, on low power is therefore
// 'U', not 'A'.
char RULES_getPrecedence(int categoryKey, int powerClassKey)
{
    // This has to come first: the school club's row says MULTI-OP and would otherwise give 'M'.
    if (categoryKey == QX_CATEGORY_SCHOOL_CLUB)
        return 'S';
    const int row = RULES_findCategory(categoryKey);
    const char* operators = RULES_getCategoryText(row, 3);
    // An unknown category has a null text and falls to 'M' as well, as does the rover station,
    // whose row says MULTI-OP.
    if (!operators || std::strcmp(operators, "SINGLE-OP") != 0)
        return 'M';
    // The whole text is compared, so "NON-ASSISTED" does not match. The single-operator Explorer
    // row says ASSISTED and gives 'U'.
    const char* assisted = RULES_getCategoryText(row, 4);
    if (assisted && std::strcmp(assisted, "ASSISTED") == 0)
        return 'U';
    // Only unassisted single operators get here, mobile and maritime mobile stations among them.
    // Any power key other than QRP or low, even an unknown one, gives 'B'.
    return powerClassKey == QX_POWERCLASS_QRP ? 'Q' : powerClassKey == QX_POWERCLASS_LOW ? 'A' : 'B';
}

int RULES_getOverlayKey(int row) { return keyOf(kOverlays, row); }
int RULES_findOverlay(int key) { return findKey(kOverlays, key); }
const char* RULES_getOverlayText(int row, int column)
{
    static char buffer[kTextBufferSize];
    return textOf(kOverlays, row, column, buffer);
}

int RULES_getPowerClassKey(int row) { return keyOf(kPowerClasses, row); }
int RULES_findPowerClass(int key) { return findKey(kPowerClasses, key); }
const char* RULES_getPowerClassText(int row, int column)
{
    static char buffer[kTextBufferSize];
    return textOf(kPowerClasses, row, column, buffer);
}

// Keys do not follow the row order here: key 20 is row 11.
int RULES_findSummaryLabel(int key) { return findKey(kSummaryLabels, key); }

const char* RULES_getSummaryLabelText(int row, int column)
{
    static char buffer[kTextBufferSize];
    const char* text = textOf(kSummaryLabels, row, column, buffer);
    // A text that is not null proves the row valid, so the table can be indexed below. With column
    // -1 the text is the buffer itself, so cutting the buffer also cuts the result.
    if (text && column == -1) {
        // A label never fills its column: one blank stays between it and the next.
        int width = std::atoi(kSummaryLabels[row].columns[1]);
        // The label "P150C" of key 29 has width 5, so it is cut to the four characters "P150".
        // Text lines have width 0 and are left whole. The length is counted in bytes.
        if (width > 0 && int(std::strlen(buffer)) > width - 1)
            buffer[width - 1] = 0;
    }
    return text;
}

// Only labelLanguage -1 selects the user-language text, cut to its column and valid until the next
// such call; any other value gives column 0. For key 41 the English texts differ: "E PH" for -1,
// "S PH" otherwise.
const char* RULES_getSummaryLabel(int key, int labelLanguage)
{
    const char* text = RULES_getSummaryLabelText(RULES_findSummaryLabel(key), labelLanguage == -1 ? -1 : 0);
    return text ? text : "";
}

int RULES_getSummaryLabelWidth(int key)
{
    int row = RULES_findSummaryLabel(key);
    // An empty width converts to 0, so a text line and an unknown key give the same answer.
    return row < 0 ? 0 : std::atoi(kSummaryLabels[row].columns[1]);
}

// This list is separate from column 3 of kCategories: the rover and school club rows say MULTI-OP
// there but give 0 here. A new multi-operator category has to be added in both places.
int OPERATOR_isMultiOperatorCategory(int category)
{
    return category == QX_CATEGORY_MULTI_SINGLE || category == QX_CATEGORY_MULTI_TWO ||
           category == QX_CATEGORY_MULTI_MULTI || category == QX_CATEGORY_MULTI_DISTRIBUTED ||
           category == QX_CATEGORY_MULTI_EXPLORER;
}
