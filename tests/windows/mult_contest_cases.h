// Logs of the contests whose multiplier layouts differ, with the data files they read,
// and what each layout draws from them: its first header bars and chosen cells' colours.
#pragma once
#include "rules/contest_ids.h"
#include "windows/mult_log_fixture.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace multtest {


// Band numbers as the log stores them, not wavelengths or a running count: 40 m is 3 and 20 m is
// 5. The cells below name bands by their text instead, such as "20" or "144".
inline constexpr int B160 = 1, B80 = 2, B40 = 3, B20 = 5, B10 = 9, B144 = 12;
// Modes of a single QSO. They are a different scale from LayoutCase::modeCategory: the SARTG case
// has category 3 while its QSOs carry RTTY, which is 2.
inline constexpr int CW = 0, SSB = 1, RTTY = 2;

// One expected colour. The label is compared after trimmedLabel, so it is written without padding
// or colon. An empty cell string asks for the colour of the item's own text, for layouts that draw
// an item as one text without band cells.
struct Cell {
    const char* label;
    const char* cell;
    Colour colour;
};

// One log and what must be drawn from it. The cases are filled by position, so a new field or a
// changed order here shifts the values of each entry in layoutCases.
struct LayoutCase {
    const char* name;
    int contest, modeCategory;
    // The own call and the sent exchange are handed to open together with the QSOs, because
    // layouts can depend on the own station: the CIS case has a UR station, the UBA case a German
    // one.
    const char* own;
    const char* sent;
    std::vector<Q> qsos;
    // File name and full content. The test writes these before it opens the log, so that the
    // contest finds them when it loads.
    std::vector<std::pair<const char*, std::string>> files;
    Layout layout;
    // Only a leading part of the bars need be given; further bars drawn after these are accepted.
    // An empty list checks no bar at all.
    std::vector<std::string> bars; // the first bars, in order
    std::vector<Cell> cells;
};

// Records in the cty.dat form: a header of colon-separated fields, then the prefixes, closed by a
// semicolon. The last header field is the label looked up in the cells, here MA, SP and KV.
// Longitudes count west as positive, hence -37.62 for Moscow.
inline const std::string kCis = "Moscow: 16: 29: EU: 55.75: -37.62: -3.0: MA:\n    UA3A,RA3A;\n"
                         "St. Petersburg: 16: 29: EU: 59.93: -30.31: -3.0: SP:\n    UA1A,RA1A;\n"
                         "Kyiv: 16: 29: EU: 50.45: -30.52: -2.0: KV:\n    UR5K,UT5K;\n";
inline const std::string kOblasts = "Moskva: 16: 29: EU: 55.75: -37.62: -3.0: MA:\n    UA3A;\n"
                             "Novosibirsk: 18: 31: AS: 55.03: -82.92: -7.0: NS:\n    UA9O;\n";
// Call areas stand here as entities of their own, so a VE3 call is expected under the label VE3
// and a VK2 call under VK2.
inline const std::string kCommonwealth = "England: 14: 27: EU: 52.0: 1.0: 0.0: G:\n    G,M;\n"
                                  "Scotland: 14: 27: EU: 56.0: 4.0: 0.0: GM:\n    GM,MM;\n"
                                  "Canada 3: 4: 4: NA: 44.0: 79.0: 5.0: VE3:\n    VE3,VA3;\n"
                                  "Australia 2: 30: 59: OC: -33.0: -151.0: -10.0: VK2:\n    VK2;\n";
// Three members are enough for the UBA case: F is worked on 20 m only and DL on 40 m only, which
// gives both worked and unworked cells.
inline const std::string kEec = "Belgium: 14: 27: EU: 50.70: -4.85: -1.0: ON:\n    ON,OO,OP,OQ,OR,OS,OT;\n"
                         "Fed. Rep. of Germany: 14: 28: EU: 51.00: -10.00: -1.0: DL:\n    DA,DB,DC,DD,DE,DF,DG,DH,DI,DJ,DK,DL;\n"
                         "France: 14: 27: EU: 46.00: -2.00: -1.0: F:\n    F;\n";

inline std::string trimmedLabel(const std::string& text)
{
    // Without a colon find gives npos and the whole text is kept, which lets labels such as "DA0HQ
    // (DARC DL)" be compared whether or not a colon follows.
    std::string s = text.substr(0, text.find(':'));
    s.erase(0, s.find_first_not_of(' '));
    // For a text of blanks only, the search gives npos, and npos + 1 wraps to 0, so the result is
    // an empty string.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The colour of a cell of the first item with that label (for a single text, of the item).
inline int colourOf(const Output& out, const std::string& label, const std::string& cell)
{
    for (size_t n = 0; n < out.texts.size(); ++n) {
        if (trimmedLabel(out.texts[n].text) != label)
            continue;
        // The colour of the label text itself is the answer here, so a worked single text is found
        // although it is not in the MULTIPLIERS colour.
        if (cell.empty())
            return out.texts[n].colour;
        // An item's cells follow its label in drawing order, and the next text in the MULTIPLIERS
        // colour starts another item. If the cell is not among them, the outer loop goes on to a
        // later item with the same label.
        for (size_t m = n + 1; m < out.texts.size() && out.texts[m].colour != MULTIPLIERS; ++m)
            if (out.texts[m].text == cell)
                return out.texts[m].colour;
    }
    // No item with this label has the cell. The return type is int rather than Colour to leave
    // room for this value.
    return -1;
}

inline void dump(const Output& out)
{
    for (const Bar& b : out.bars)
        std::printf("  bar %s\n", b.text.c_str());
    std::string line;
    for (const Text& t : out.texts)
        line += "[" + t.text + "/" + std::to_string(int(t.colour)) + "]";
    // Long output is cut to its first 1500 characters, followed by the last 800 when there are
    // more than 800. Between 801 and 2299 characters the two parts overlap, so a repeated stretch
    // is not a double drawing.
    std::printf("  %s\n  ...%s\n", line.substr(0, 1500).c_str(), line.size() > 800 ? line.substr(line.size() - 800).c_str() : "");
}

// Builds the whole table anew on each call. To add a case, give at least one worked and one
// unworked cell where the layout has both, as most entries do, so that a layout painting
// everything in one colour is noticed.
inline std::vector<LayoutCase> layoutCases()
{
    // A QSO lists call, band and received exchange first; a QSO without a mode counts as CW, as
    // the "F" cells of the DARC 10 m case show. In the DARC cases the quoted "B20" is a list
    // entry, not the band constant B20. Three VE3 QSOs on 20 m give BONUS in the Commonwealth
    // case, while the single VK2 QSO on 40 m gives WORKED. The ARI label 0RM joins the digit of
    // I0ABC to the received RM; BGA, not worked, has no digit.
    return {
        {"CQ WW", QX_CONTEST_CQWW_DX, 0, "F5XYZ", "14",
         {{"DL1AB", B20, "14"}, {"K1AR", B20, "05"}, {"JA1XYZ", B40, "25"}},
         {},
         Layout::EntitiesByContinent,
         {"Europe", "North America", "South America", "Africa", "Asia", "Oceania"},
         {{"DL", "20", WORKED}, {"DL", "40", NOT_WORKED}, {"JA", "40", WORKED}}},
        {"CQ WPX", QX_CONTEST_CQWW_WPX, 0, "F5XYZ", "001",
         {{"DL1AB", B20, "001"}, {"DL5XY", B20, "002"}, {"DL10ABC", B40, "003"}},
         {},
         Layout::PrefixDigitGrid,
         {},
         {}},
        {"CIS", QX_CONTEST_CIS, 0, "UR5XYZ", "KV",
         {{"UA3ABC", B20, "MA"}, {"UR5ABC", B20, "KV"}, {"DL1ABC", B20, "001"}},
         {{"CTY_CIS.DAT", kCis}},
         Layout::CisLayout,
         {"Europe", "North America", "South America", "Africa", "Asia", "Oceania", "CIS"},
         {{"MA", "20", WORKED}, {"SP", "20", NOT_WORKED}, {"DL", "20", WORKED}, {"DL", "40", NOT_WORKED}}},
        {"CQ-MM", QX_CONTEST_CQMM_DX, 0, "F5XYZ", "EU",
         {{"DL1ABC", B20, "SA"}, {"PY1ABC", B40, "SA"}},
         {},
         Layout::PrefixesAndEntities,
         {"Europe"},
         // Prefixes of the own continent do not count; countries in the single-column form.
         {{"PY1", "40", WORKED}, {"PY1", "20", NOT_WORKED}, {"DL", "", WORKED}, {"F", "", NOT_WORKED}}},
        {"SARTG", QX_CONTEST_SARTG, 3, "DL1XYZ", "001",
         {{"K1ABC", B20, "001", RTTY}, {"VE3ABC", B40, "005", RTTY}},
         {},
         Layout::EntitiesAndCallAreas,
         {"Europe", "North America", "South America", "Africa", "Asia", "Oceania", "Call areas"},
         {{"VE3", "40", WORKED}, {"VE3", "20", NOT_WORKED}}},
        {"IARU HF", QX_CONTEST_IARU_HF, 0, "DL1ABC", "28",
         {{"DA0HQ", B20, "DARC"}, {"F5XX", B20, "27"}, {"GB7HQ", B40, "RSGB"}},
         {},
         Layout::HqStations,
         {},
         {{"DA0HQ (DARC DL)", "20", WORKED}, {"DA0HQ (DARC DL)", "40", NOT_WORKED}, {"GB7HQ (RSGB G)", "40", WORKED}}},
        {"IOTA", QX_CONTEST_IOTA, 0, "DL1XYZ", "DX",
         {{"EI2AA", B20, "001", CW, "", "EU115"}, {"VK2AA", B40, "002", CW, "", "OC001"}},
         {{"IOTA.DAT", "EU-005 Great Britain\nEU-115 Ireland\nOC-001 Australia\n"}},
         Layout::IotaReferences,
         {"Europe", "Oceania"},
         {{"EU-115", "20", WORKED}, {"EU-115", "40", NOT_WORKED}, {"OC-001", "40", WORKED}}},
        {"Oceania DX", QX_CONTEST_OCDXC, 0, "F5XYZ", "001",
         {{"VK2ABC", B20, "001"}, {"ZL1ABC", B40, "002"}},
         {},
         Layout::Prefixes,
         {},
         {{"VK2", "20", WORKED}, {"ZL1", "20", NOT_WORKED}, {"ZL1", "40", WORKED}}},
        {"Texas QSO party", QX_CONTEST_QP_TX, 0, "N5XYZ", "BRA",
         {{"DL1ABC", B20, "DX"}, {"W1AW", B20, "CT"}, {"K5ABC", B40, "DAL"}},
         {{"TX_CNTY.DAT", "BRA Brazos\nDAL Dallas\n"}},
         Layout::ListAndEntities,
         {"DXCC entities"},
         {{"BRA", "", NOT_WORKED}, {"DAL", "", WORKED}, {"DL", "", WORKED}}},
        {"RDA, Russia", QX_CONTEST_RDAC, 0, "UA3XYZ", "MO-02",
         {{"UA3ABC", B20, "MO-01"}, {"UA9ABC", B20, "NS-01"}, {"DL1ABC", B20, "001"}},
         {{"CTY_OBL.DAT", kOblasts},
          {"RDA.DAT", "MO-01 Balashikha\nMO-02 Bronnitsy\nNS-01 Novosibirsk\nSP-01 Admiralteisky\n"}},
         Layout::EntitiesAndDistricts,
         {"Europe", "North America", "South America", "Africa", "Asia", "Oceania", "Russian districts"},
         {{"DL", "20", WORKED}, {"MO-01", "", WORKED}, {"NS-01", "", WORKED}}},
        {"RSGB Commonwealth", QX_CONTEST_RSGB_CMW, 0, "G3XYZ", "001",
         {{"VE3ABC", B20, "001"}, {"VE3DEF", B20, "002"}, {"VE3GHI", B20, "003"}, {"VK2ABC", B40, "004"},
          {"G4ABC", B20, "006", CW, "", "HQ"}},
         {{"CTY_CMW.DAT", kCommonwealth}},
         Layout::HeadquartersAndEntities,
         {"Headquarters", "Europe"},
         {{"G4ABC", "20", BONUS}, {"G4ABC", "40", NOT_WORKED}, {"VE3", "20", BONUS}, {"VK2", "40", WORKED}}},
        {"UBA DX, Germany", QX_CONTEST_UBADX, 0, "DL1XYZ", "001",
         {{"ON4ABC", B20, "001", CW, "", "ATH"}, {"F6ABC", B20, "003"}, {"DL1ABC", B40, "005"}},
         {{"CTY_EEC.DAT", kEec}},
         Layout::PrefixesAndEec,
         {"Prefixes", "European Economic Community"},
         {{"ON4", "20", WORKED}, {"F", "20", WORKED}, {"DL", "40", WORKED}, {"F", "40", NOT_WORKED}}},
        {"Grid squares", QX_CONTEST_THF_EU_GRIDSQUARE, 0, "SM5XYZ", "",
         {{"OH1AA", B144, "599001", CW, "KP20LE"}, {"LA1BB", B144, "599002", CW, "JO59"}},
         {},
         Layout::GridSquares,
         {},
         {{"KP20", "144", WORKED}, {"KP20", "432", NOT_WORKED}, {"JO59", "144", WORKED}}},
        {"TOEC", QX_CONTEST_TOECC, 0, "F5XYZ", "JN18",
         {{"DL1ABC", B20, "JO31"}, {"K1ABC", B20, "FN31"}, {"DL1ABC/M", B40, "JO31"}},
         {},
         Layout::Zones,
         {},
         {{"JO", "40", WORKED}, {"FN", "40", NOT_WORKED}, {"FN", "20", WORKED}}},
        {"ARI Sezioni", QX_CONTEST_ARI_SEZIONI, 0, "I2XYZ", "MI",
         {{"I0ABC", B40, "RM"}, {"I1ABC", B10, "TO"}},
         {{"ARISEC.DAT", "MI Milano\nRM Roma\nTO Torino\nBG Bergamo\nBGA Bergamo Alta\n"}},
         Layout::Zones,
         {},
         {{"0RM", "40", WORKED}, {"0RM", "20", NOT_WORKED}, {"BGA", "40", NOT_WORKED}}},
        {"DARC 10 m, mixed", QX_CONTEST_DARC_10, 2, "DL1XYZ", "F12",
         {{"DL2ABC", B10, "001", CW, "", "B20"}, {"F5ABC", B10, "003"}, {"DL2ABC", B10, "004", SSB, "", "B20"}},
         {{"DOK.DAT", "B20 Berlin\nF12 Frankfurt\nH01 Hannover\n"}},
         Layout::ZonesAndEntities,
         {"DOK", "Europe"},
         {{"B20", "10C", WORKED}, {"B20", "10S", WORKED}, {"F", "10C", WORKED}, {"F", "10S", NOT_WORKED}}},
        {"DARC Xmas", QX_CONTEST_DARC_XMAS, 0, "DL1XYZ", "F12",
         {{"DL2ABC", B80, "B20"}, {"DL3ABC", B80, "NM"}, {"F5ABC", B40, "012"}},
         {{"DOK_XMAS.DAT", "B20 Berlin\nF12 Frankfurt\n"}},
         Layout::ZonesAndPrefixes,
         {"DOK", "Prefixes"},
         {{"B20", "80", WORKED}, {"DL2", "80", WORKED}, {"F5", "40", WORKED}, {"F5", "80", NOT_WORKED}}},
        {"AGCW HNY", QX_CONTEST_AGCW_HNY, 0, "DL1XYZ", "1234",
         {{"DL2ABC", B80, "001", CW, "", "567"}, {"F5ABC", B80, "002", CW, "", "89"}, {"DL2ABC", B40, "004", CW, "", "567"}},
         {{"AGCW.DAT", "1234 DL1XYZ\n567 DL2ABC\n89 F5ABC\n"}},
         Layout::Zones,
         {},
         {{"89", "80", WORKED}, {"567", "40", WORKED}, {"89", "40", NOT_WORKED}}},
    };
}

} // namespace multtest
