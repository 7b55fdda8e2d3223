// The multipliers window's layouts and copy, and the zone window's content, over real logs
// written here and opened under their contests' rules with the real country file.
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/log_open.h"
#include "log/store/qso_record.h"
#include "realistic_log.h"
#include "rules/contest_ids.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"
#include "test_support.h"
#include "windows/multipliers/mult_copy.h"
#include "windows/multipliers/mult_layouts.h"
#include "windows/multipliers/zone_view.h"
#include "windows/mult_log_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

using namespace mult;
using multtest::MultLog;
using multtest::Q;

namespace {

// Splits at each "\r\n" and drops whatever follows the last one, so the line counts below also
// prove that the final line of a copy ends with a line break.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        out.push_back(text.substr(start, end - start));
    return out;
}

// Strips blanks at both ends. A text of blanks only becomes empty: the first erase removes it
// whole, and in the second npos + 1 wraps to 0, which is valid on an empty string.
std::string trimmed(std::string s)
{
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The colour of a cell of an item drawn by the layout: the first text after the label.
int cellColour(const Output& out, const std::string& label, const std::string& cell)
{
    // A label is a text in the MULTIPLIERS colour, compared up to its colon. The cells that follow
    // belong to it until the next text in that colour, so "20" is looked up for the wanted entity
    // only.
    for (size_t n = 0; n < out.texts.size(); ++n)
        if (out.texts[n].colour == MULTIPLIERS && trimmed(out.texts[n].text.substr(0, out.texts[n].text.find(':'))) == label)
            for (size_t m = n + 1; m < out.texts.size() && out.texts[m].colour != MULTIPLIERS; ++m)
                if (out.texts[m].text == cell)
                    return out.texts[m].colour;
    // Stands for both a label that was not drawn and a label without that cell.
    return -1;
}

// Band 5 is 20 m and band 3 is 40 m. By band this gives 4 QSOs on 20 m and 2 on 40 m; by entity,
// DL has 3 and K, JA and G have one each. The totals expected below all come from these six rows.
const std::vector<Q> kCqww = {{"DL1AB", 5, "14"}, {"DL2CD", 3, "14"}, {"K1AR", 5, "05"},
                              {"JA1XYZ", 5, "25"}, {"DL1AB", 3, "14"}, {"G4ABC", 5, "14"}};

} // namespace

TEST_F(MultLog, CqwwDrawsEveryEntityByContinentFromTheOwnOneWithTheWorkedCells)
{
    open(200, 0, kCqww);
    const Output out = MULT_paint(view());
    // Must stop the test here, as bars[5] is read below.
    ASSERT_GE(out.bars.size(), 6u);
    // The own call is the fixture's default F5XYZ, hence Europe first.
    EXPECT_EQ(out.bars[0].text, "Europe");
    EXPECT_EQ(out.bars[1].text, "North America");
    EXPECT_EQ(out.bars[5].text, "Oceania");
    // DL was worked on 20 m by DL1AB and on 40 m by DL2CD and DL1AB, but on 80 m by nobody.
    EXPECT_EQ(cellColour(out, "DL", "20"), WORKED);
    EXPECT_EQ(cellColour(out, "DL", "40"), WORKED);
    EXPECT_EQ(cellColour(out, "DL", "80"), NOT_WORKED);
    EXPECT_EQ(cellColour(out, "K", "20"), WORKED);
    EXPECT_EQ(cellColour(out, "VK", "20"), NOT_WORKED);
    // Hide never worked: only the four worked entities are drawn.
    Display d;
    d.hideNeverWorked = true;
    int labels = 0;
    // Each entity has one text in the MULTIPLIERS colour, so counting those counts the entities
    // drawn.
    for (const Text& t : MULT_paint(view(d)).texts)
        labels += t.colour == MULTIPLIERS ? 1 : 0;
    EXPECT_EQ(labels, 4);
    // The same bookmarks and line count wherever the window is scrolled.
    for (int scroll : {100, 1000, out.lines * 10 - 200}) {
        // The third scroll is the bottom of the list: ten pixels a line, less the window height of
        // 200. Positions must count from the top of the list and not from the visible part, or
        // they would move with the scroll.
        const Output s = MULT_paint(view({}, 200, scroll));
        EXPECT_EQ(s.lines, MULT_paint(view({}, 200, 0)).lines);
        ASSERT_EQ(s.bookmarks.size(), out.bookmarks.size());
        for (size_t n = 0; n < s.bookmarks.size(); ++n)
            EXPECT_EQ(s.bookmarks[n].position, MULT_paint(view({}, 200, 0)).bookmarks[n].position);
    }
}

TEST_F(MultLog, CopyAsTextGivesTheCountryTableWithTotalsAndSylk)
{
    // Shown bands 80, 40 and 20 only.
    open(200, 0, kCqww, (1u << 1) | (1u << 7) | (1u << 9));
    Display d;
    d.hideNeverWorked = true;
    Copy c;
    ASSERT_TRUE(MULT_buildCopy("Worked DXCC", d, false, c));
    const std::vector<std::string> l = lines(c.text);
    ASSERT_GE(l.size(), 12u);
    EXPECT_EQ(l[0], "Worked DXCC");
    EXPECT_EQ(l[1], "");
    EXPECT_EQ(l[2], " DXCC | CT |   80 |   40 |   20 | TOTAL ");
    // The columns add up to 40 characters, bars included, and the rules above and below the rows
    // must have the same width.
    EXPECT_EQ(l[2].size(), 40u);
    EXPECT_EQ(l[3], std::string(40, '='));
    std::vector<std::string> rows(l.begin() + 4, l.begin() + 8);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "DL    | EU |      |    2 |    1 |     3"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "K     | NA |      |      |    1 |     1"), rows.end());
    EXPECT_EQ(l[8], std::string(40, '='));
    // Nothing on 80 m leaves a blank and not a 0; 40 m has 2 and 20 m has 4, together 6.
    EXPECT_EQ(l[9], "      |    |      |    2 |    4 |     6");
    EXPECT_EQ(l[10], "");
    // Only the start of the closing line is compared; what follows the name is left open.
    EXPECT_EQ(l[11].rfind("Powered by Quoxtera ", 0), 0u);
    EXPECT_EQ(l.size(), 12u);
    // In SYLK each header cell is a C record with its row and column, followed by its own F
    // record.
    EXPECT_EQ(c.sylk.rfind("ID;Quoxtera\r\nC;Y1;X1;K\"DXCC\"\r\nF;FG0C\r\nC;Y1;X2;K\"CT\"\r\nF;FG0C\r\n", 0), 0u);
    EXPECT_NE(c.sylk.find("C;Y1;X3;K\"80\"\r\nF;FG0C\r\n"), std::string::npos);
    EXPECT_NE(c.sylk.find("C;Y1;X6;K\"TOTAL\"\r\nF;FG0C\r\n"), std::string::npos);
    // Row 1 is the header and rows 2 to 5 the entities, so the totals are on row 6. Column 3, for
    // 80 m, has no record because its total is empty. The E record ends the file.
    EXPECT_NE(c.sylk.find("C;Y6;X1;K\"TOTAL\"\r\nC;Y6;X4;K2\r\nC;Y6;X5;K4\r\nC;Y6;X6;K6\r\nE\r\n"), std::string::npos);
    // Without the setting every counting entity has its row, empty ones included.
    ASSERT_TRUE(MULT_buildCopy("Worked DXCC", Display {}, false, c));
    EXPECT_GT(lines(c.text).size(), 300u);
    // An entity without QSOs ends at its last bar, with no total and no trailing blanks.
    EXPECT_NE(c.text.find("\r\nVK    | OC |      |      |      |\r\n"), std::string::npos);
}

TEST_F(MultLog, WpxDrawsThePrefixDigitGridAndCopiesThePrefixTable)
{
    open(201, 0, {{"DL1AB", 5, "001"}, {"DL5XY", 5, "002"}, {"DL1CD", 3, "003"}}, 0, "F5XYZ", "001");
    const Output out = MULT_paint(view());
    std::vector<std::string> worked;
    int cells = 0;
    for (const Text& t : out.texts) {
        ++cells;
        if (t.colour == WORKED)
            worked.push_back(trimmed(t.text));
    }
    // Every text drawn is counted, so 10 means a single group of ten prefix cells and no label
    // beside them. DL1 and DL5 share that group.
    EXPECT_EQ(cells, 10);
    // DL1 was worked on two bands but shows once, because a cell stands for the prefix and not for
    // a band.
    EXPECT_EQ(worked, (std::vector<std::string> {"DL1", "DL5"}));
    Copy c;
    // The contest's flags are applied to the chosen display before it is copied. They come from
    // the rules of the open log, so this has to follow open().
    const Display forced = MULT_forcedDisplay(RULES_getMultWindowFlags(), Display {true, true, 1, false});
    ASSERT_TRUE(MULT_buildCopy("Worked prefixes", forced, false, c));
    const std::vector<std::string> l = lines(c.text);
    EXPECT_EQ(l[2].rfind(" PREFIX |  160 |   80 |   40 |   20 |", 0), 0u);
    // DL1CD on 40 m and DL1AB on 20 m fall into the same row, total 2.
    EXPECT_EQ(l[4], "DL1     |      |      |    1 |    1 |      |      |     2");
    EXPECT_EQ(l[5], "DL5     |      |      |      |    1 |      |      |     1");
    EXPECT_NE(c.sylk.find("C;Y1;X1;K\"PREFIX\"\r\nF;FG0C\r\nC;Y1;X2;K\"160\"\r\n"), std::string::npos);
}

TEST_F(MultLog, ALocatorContestCopiesNothing)
{
    open(30, 0, {});
    Copy c;
    EXPECT_FALSE(MULT_buildCopy("x", Display {}, false, c));
    // A refused copy must leave both formats empty, not half filled.
    EXPECT_TRUE(c.text.empty() && c.sylk.empty());
}

TEST_F(MultLog, ZoneWindowCountsTitleAndCopyOverTheZoneTable)
{
    open(200, 0, kCqww);
    zone::Source s;
    ASSERT_GT(s.TitleId(), 0);
    // After the source come the switch for call-area marks, the one for alphabetical order, the
    // mode, the band and the private features. Only QSOs on the given band, here 20 m, count as
    // worked.
    const zone::Compact c = zone::ZONEVIEW_compact(s, false, false, 0, 5, false);
    EXPECT_EQ(c.total, 40);
    EXPECT_EQ(c.worked, 3); // zones 5, 14 and 25 on 20 m
    EXPECT_EQ(zone::ZONEVIEW_title("Worked zones", c.worked, c.total), "Worked zones [3/40]");
    const zone::Grid g = zone::ZONEVIEW_grid(s, zone::ALL_BANDS, false, 0, 5, false);
    // One cell per zone and band: 40 zones on 6 bands make 240.
    EXPECT_EQ(g.cells, 40 * 6);
    EXPECT_EQ(g.worked, 4); // 14 on 40 m as well
    mult::Copy copy;
    // The compact display that follows the current QSO has no text form; the table over all bands
    // has one.
    EXPECT_FALSE(zone::ZONEVIEW_copy(s, "Worked zones", zone::ACCORDING_TO_QSO, 0, 5, copy));
    ASSERT_TRUE(zone::ZONEVIEW_copy(s, "Worked zones", zone::ALL_BANDS, 0, 5, copy));
    const std::vector<std::string> l = lines(copy.text);
    EXPECT_EQ(l[0], "Worked zones");
    EXPECT_EQ(l[2], "   |  160 |   80 |   40 |   20 |   15 |   10 | TOTAL ");
    EXPECT_EQ(l[3], std::string(l[2].size(), '='));
    EXPECT_EQ(l[4 + 13], "14 |      |      |    2 |    2 |      |      |     4");
    EXPECT_EQ(l[4 + 40 + 1], "   |      |      |    2 |    4 |      |      |     6");
    // The header takes row 1, so zone 14 is on row 15. Column 1 is the zone and the bands start at
    // column 2, hence 40 m in column 4, 20 m in column 5 and the total in column 8.
    EXPECT_NE(copy.sylk.find("C;Y15;X1;K\"14\"\r\nC;Y15;X4;K2\r\nC;Y15;X5;K2\r\nC;Y15;X8;K4\r\n"), std::string::npos);
    // The second zone window of CQ WW has no table.
    EXPECT_EQ(zone::Source {2}.TitleId(), 0);
    EXPECT_TRUE(zone::ZONEVIEW_allowedDisplays(RULES_getZoneViewFlags(), false).display[1]);
    EXPECT_FALSE(zone::ZONEVIEW_allowedDisplays(RULES_getZoneViewFlags(), false).display[2]);
}

TEST_F(MultLog, PaintAndCopyOfAFiftyThousandQsoLogStayFast)
{
    const std::string path = dir.file("big.qx4");
    ASSERT_TRUE(qxbench::writeRealisticLog(path, qxbench::kLargeLog));
    ASSERT_EQ(LOG_openLog(path, 1), 1);
    View v = view({}, 600, 0);
    // This pass is not timed; it only gives the height of the whole list, so that the timed passes
    // can start halfway down.
    const int total = MULT_paint(v).lines * 10;
    v.metrics.scroll = total / 2;
    auto start = std::chrono::steady_clock::now();
    const int runs = 20;
    for (int n = 0; n < runs; ++n)
        MULT_paint(v);
    const double paintMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / runs;
    start = std::chrono::steady_clock::now();
    Copy c;
    MULT_buildCopy("Worked DXCC", Display {}, false, c);
    const double copyMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // The copy time is only printed; the paint time is the one with a limit, taken as the mean of
    // 20 passes.
    std::printf("multipliers layout pass, 50,000 QSOs, middle: %.2f ms; copy as text: %.2f ms\n", paintMs, copyMs);
    RecordProperty("paint_ms", std::to_string(paintMs));
    EXPECT_LT(paintMs, 50.0); // goal 5 ms in an optimised build; a loose bound for -O0 tests
}

TEST_F(MultLog, CopyVariantsByContest)
{
    // One Copy serves all the tables below, so each build has to replace what the last one left.
    Copy c;
    // HQ table: callsign, key with blanks for underscores, an X per band.
    open(4, 0, {{"DA0HQ", 5, "DARC"}, {"F5XX", 5, "27"}, {"DA0HQ", 3, "DARC"}}, 0, "DL1ABC", "28");
    ASSERT_TRUE(MULT_buildCopy("HQ", Display {}, false, c));
    std::vector<std::string> l = lines(c.text);
    EXPECT_EQ(l[2], "   CALLSIGN    |       HQ       |  160 |   80 |   40 |   20 |   15 |   10 | TOTAL ");
    // The received DARC is looked up as a key with its country, DARC DL. The bands show an X,
    // while the total is still a number.
    EXPECT_EQ(l[4], "DA0HQ          | DARC DL        |      |      |    X |    X |      |      |     2");
    EXPECT_EQ(l[6], "TOTAL          |                |      |      |    1 |    1 |      |      |     2");
    EXPECT_NE(c.sylk.find("C;Y2;X1;K\"DA0HQ\"\r\nC;Y2;X2;K\"DARC DL\"\r\nC;Y2;X5;K\"X\"\r\nC;Y2;X6;K\"X\"\r\nC;Y2;X9;K2\r\n"),
              std::string::npos);
    // Hide clean sweeps leaves the row out but not its QSOs out of the totals.
    open(4, 0, {{"DA0HQ", 1, "DARC"}, {"DA0HQ", 2, "DARC"}, {"DA0HQ", 3, "DARC"}, {"DA0HQ", 5, "DARC"},
                {"DA0HQ", 7, "DARC"}, {"DA0HQ", 9, "DARC"}},
         0, "DL1ABC", "28");
    ASSERT_TRUE(MULT_buildCopy("HQ", Display {true, false, 0, false}, false, c));
    l = lines(c.text);
    // DA0HQ was worked on all six bands, so its row is gone and the lower rule follows the upper
    // one directly.
    EXPECT_EQ(l[4], std::string(l[3].size(), '='));
    EXPECT_EQ(l[5], "TOTAL          |                |    1 |    1 |    1 |    1 |    1 |    1 |     6");

    // IOTA table: references as EU-115, no first header cell.
    open(1300, 0, {{"EI2AA", 5, "001", 0, "", "EU115"}, {"EI2AA", 3, "003", 0, "", "EU115"}}, 0, "DL1XYZ", "DX");
    ASSERT_TRUE(MULT_buildCopy("IOTA", Display {}, false, c));
    l = lines(c.text);
    EXPECT_EQ(l[2].substr(0, 15), "  IOTA  |   80 ");
    EXPECT_EQ(l[4].substr(0, 29), " EU-115 |      |    1 |    1 ");
    // The first header cell has no record at all: the header starts at column 2.
    EXPECT_EQ(c.sylk.rfind("ID;Quoxtera\r\nC;Y1;X2;K\"80\"\r\nF;FG0C\r\n", 0), 0u);
    EXPECT_NE(c.sylk.find("C;Y2;X1;K\"EU-115\"\r\n"), std::string::npos);

    // CQ-M: the prefix table, two empty lines, then the country table two rows further down.
    countryFile("CTY_CQM.DAT", qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
    open(2410, 0, {{"PY1ABC", 3, "SA"}, {"DL1ABC", 5, "EU"}}, 0, "F5XYZ", "EU");
    ASSERT_TRUE(MULT_buildCopy("CQ-M", Display {false, true, 0, false}, false, c));
    l = lines(c.text);
    EXPECT_EQ(l[2].substr(0, 8), " PREFIX ");
    EXPECT_EQ(l[4].substr(0, 8), "PY1     ");
    EXPECT_EQ(l[7], "");
    EXPECT_EQ(l[8], "");
    EXPECT_EQ(l[9].substr(0, 11), " DXCC | CT ");
    // Prefix table rows 1 (header), 2 (PY1), 3 (totals); the country header on row 6.
    EXPECT_NE(c.sylk.find("C;Y3;X1;K\"TOTAL\""), std::string::npos);
    EXPECT_NE(c.sylk.find("C;Y6;X1;K\"DXCC\""), std::string::npos);
    EXPECT_NE(c.sylk.find("C;Y7;X1;K\"DL\"\r\nC;Y7;X2;K\"EU\"\r\n"), std::string::npos);
}

TEST_F(MultLog, AMixedModeCopyHasAColumnPerBandAndMode)
{
    countryFile("DOK.DAT", "B20 Berlin\nF12 Frankfurt\n");
    // Band 9 is 10 m, with mode 0 for the first two QSOs and mode 1 for the third.
    open(1403, 2, {{"DL2ABC", 9, "001", 0, "", "B20"}, {"F5ABC", 9, "003"}, {"DL2ABC", 9, "004", 1, "", "B20"}}, 0,
         "DL1XYZ", "F12");
    Copy c;
    ASSERT_TRUE(MULT_buildCopy("DARC", Display {false, true, 0, false}, false, c));
    const std::vector<std::string> l = lines(c.text);
    EXPECT_EQ(l[2], " DXCC | CT |  10C |  10S | TOTAL ");
    // The same station on the same band counts once under each mode, so the total is 2.
    EXPECT_EQ(l[4], "DL    | EU |    1 |    1 |     2");
    EXPECT_EQ(l[5], "F     | EU |    1 |      |     1");
    EXPECT_NE(c.sylk.find("C;Y1;X3;K\" 10C\"\r\nF;FG0C\r\nC;Y1;X4;K\" 10S\"\r\nF;FG0C\r\n"), std::string::npos);
}

TEST_F(MultLog, ZoneMarksAlphabeticalAndTheOnceWorkedMark)
{
    // RAC: the provinces under their call-area marks.
    open(QX_CONTEST_RAC_DAY, 0, {{"VE3AAA", 5, "ON"}, {"VE7RAC", 3, "BC"}, {"VE7ABC", 3, "BC"}}, 0, "VE3XYZ", "ON");
    zone::Source s;
    ASSERT_GE(s.Width(true), 1);
    const zone::Compact marks = zone::ZONEVIEW_compact(s, true, false, 0, 5, false);
    std::vector<std::string> bold, plain;
    for (const zone::CompactCell& c : marks.cells)
        (c.bold ? bold : plain).push_back(c.text);
    ASSERT_FALSE(bold.empty());
    EXPECT_EQ(bold[0], "VE1");
    EXPECT_EQ(plain[0], "NS");
    // Marks are cells too, but they must not count as multipliers.
    EXPECT_EQ(marks.total, int(plain.size()));
    const zone::Compact without = zone::ZONEVIEW_compact(s, false, false, 0, 5, false);
    for (const zone::CompactCell& c : without.cells)
        EXPECT_FALSE(c.bold) << c.text;
    // Alphabetical: the sorted names, ten to a line.
    const zone::Compact sorted = zone::ZONEVIEW_compact(s, false, true, 0, 5, false);
    EXPECT_EQ(sorted.longestLine, 10);
    for (size_t n = 1; n < sorted.cells.size(); ++n)
        EXPECT_LE(sorted.cells[n - 1].text, sorted.cells[n].text);
    for (const zone::CompactCell& c : sorted.cells)
        EXPECT_LT(c.cell, 10);
    // BC twice on 40 m, ON once on 20 m: orange only where one QSO gives the cell, and only
    // with private features.
    auto cellOf = [](const zone::Grid& g, const std::string& name, size_t row) {
        // Each column keeps one value per grid row, so the row index found below fits every
        // column. A name that is missing gives -1, apart from the cell values 0, 1 and 2.
        for (const auto& block : g.blocks)
            for (const zone::GridColumn& c : block)
                if (c.name == name)
                    return int(c.cells[row]);
        return -1;
    };
    const zone::Grid plainGrid = zone::ZONEVIEW_grid(s, zone::ALL_BANDS, false, 0, 5, false);
    const zone::Grid privateGrid = zone::ZONEVIEW_grid(s, zone::ALL_BANDS, false, 0, 5, true);
    size_t row40 = 0, row20 = 0;
    // Rows are found by band number, not by a fixed position: a match replaces the index, any
    // other row keeps it.
    for (size_t r = 0; r < plainGrid.rows.size(); ++r) {
        row40 = plainGrid.rows[r].band == 3 ? r : row40;
        row20 = plainGrid.rows[r].band == 5 ? r : row20;
    }
    EXPECT_EQ(cellOf(plainGrid, "ON", row20), 1);
    // The value 2 marks a cell that rests on a single QSO. BC on 40 m has two and stays at 1.
    EXPECT_EQ(cellOf(privateGrid, "ON", row20), 2);
    EXPECT_EQ(cellOf(privateGrid, "BC", row40), 1);
    EXPECT_EQ(cellOf(privateGrid, "BC", row20), 0);
}

TEST_F(MultLog, ZoneCopyOfAnEmptyLogHasEmptyCellsAndTotals)
{
    open(200, 0, {});
    mult::Copy copy;
    ASSERT_TRUE(zone::ZONEVIEW_copy(zone::Source {}, "Worked zones", zone::ALL_BANDS, 0, 5, copy));
    const std::vector<std::string> l = lines(copy.text);
    EXPECT_EQ(l[4], "01 |      |      |      |      |      |      |");
    EXPECT_EQ(l[4 + 40 + 1], "   |      |      |      |      |      |      |");
    // A zero must not reach the spreadsheet either: an empty cell has no record.
    EXPECT_EQ(copy.sylk.find("K0"), std::string::npos);
}

TEST_F(MultLog, EachZoneWindowReadsItsOwnTrackerAndTable)
{
    // CQ WW RTTY: zones in the first window, US states and Canadian provinces in the second.
    open(QX_CONTEST_CQWW_DX, 3,
         {{"K1AR", 5, "05", 2, "MA", "MA"}, {"VE3AA", 5, "04", 2, "ON", "ON"}, {"DL1AB", 3, "14", 2}}, 0, "F5XYZ", "14");
    const zone::Source first {1}, second {2};
    EXPECT_EQ(first.TitleId(), 57666);
    EXPECT_EQ(second.TitleId(), 57668);
    // The mode has to be 2 as in the QSOs above. DL1AB was on 40 m, so on 20 m only zones 5 and 4
    // count.
    const zone::Compact zones = zone::ZONEVIEW_compact(first, false, false, 2, 5, false);
    const zone::Compact states = zone::ZONEVIEW_compact(second, false, false, 2, 5, false);
    EXPECT_EQ(zones.total, 40);
    EXPECT_EQ(zones.worked, 2);
    EXPECT_GT(states.total, 50);
    EXPECT_EQ(states.worked, 2);
    std::vector<std::string> worked;
    for (const zone::CompactCell& c : states.cells)
        if (c.colour == zone::WORKED)
            worked.push_back(c.text);
    // The names come in the order of the table's cells, not in the order of the QSOs.
    EXPECT_EQ(worked, (std::vector<std::string> {"MA", "ON"}));
}
