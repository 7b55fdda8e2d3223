/*
 * Turns a zone-like exchange table and the worked state behind it into plain data for drawing,
 * titles and copying. Table and tracker reads go through Source, whose instance picks the pair to
 * use. The loops ask for entries by rising index until an empty one comes back, and
 * ZONEVIEW_markKind splits names from layout marks, to which the compact list, the grid and the
 * copy each react differently. The compact list works on the band and mode passed in, the grid
 * takes both from its own rows, and the copy mixes the two. Nothing here is kept between calls.
 */
#include "windows/multipliers/zone_view.h"

#include "log/index/zone_tracker.h"
#include "rules/rules.h"
#include "rules/rules_access.h"
#include "windows/multipliers/mult_layouts.h"

#include <algorithm>
#include <cstdio>

namespace zone {

bool Source::NotWorked(const std::string& e, int mode, int band) const
{
    return (instance == 2 ? ZONE2_isNotWorked(e.c_str(), mode, band) : ZONE_isNotWorked(e.c_str(), mode, band)) != 0;
}

bool Source::AtMostOnce(const std::string& e, int mode, int band) const
{
    return (instance == 2 ? ZONE2_isWorkedAtMostOnce(e.c_str(), mode, band)
                          : ZONE_isWorkedAtMostOnce(e.c_str(), mode, band)) != 0;
}

int Source::Count(const std::string& e, int mode, int band) const
{
    const int n = instance == 2 ? ZONE2_countQsos(e.c_str(), mode, band) : ZONE_countQsos(e.c_str(), mode, band);
    // A negative count becomes 0, so it can't lower the sums built up in ZONEVIEW_copy.
    return n > 0 ? n : 0;
}

std::string Source::Entry(int index, bool sorted) const
{
    const char* e = instance == 2 ? RULES_getExchangeEntryB(index, sorted ? 1 : 0)
                                  : RULES_getExchangeEntryA(index, sorted ? 1 : 0);
    // Null turns into an empty string, which is the end signal the entry loops wait for.
    return e ? e : "";
}

int Source::Width(bool withHeaders) const
{
    return instance == 2 ? RULES_getExchangeWidthB(withHeaders ? 1 : 0) : RULES_getExchangeWidthA(withHeaders ? 1 : 0);
}

int Source::TitleId() const { return instance == 2 ? RULES_getZoneWindowTitleId2() : RULES_getZoneWindowTitleId(); }

// Starts from the defaults of Allowed and only changes what the flags ask for. A mixed contest
// with just the bands-and-modes flag ends with displays 0 and 3 allowed, because that grid
// replaces the one by bands.
Allowed ZONEVIEW_allowedDisplays(unsigned zoneViewFlags, bool mixed)
{
    Allowed a;
    if (mixed) {
        if (zoneViewFlags & RULES_ZONEVIEW_MIXED_ALL_MODES)
            a.display[ALL_MODES] = true;
        if (zoneViewFlags & RULES_ZONEVIEW_MIXED_BANDS_AND_MODES) {
            a.display[ALL_BANDS] = false;
            a.display[ALL_BANDS_AND_MODES] = true;
        }
    }
    // Tested last and outside the mixed branch, so it also removes the band grid in a single-mode
    // contest.
    if (zoneViewFlags & RULES_ZONEVIEW_NO_ALL_BANDS)
        a.display[ALL_BANDS] = false;
    return a;
}

// Folds the two spellings of a mark into one value, so callers compare against the control
// character only. Just the first character decides: a table name starting with '-' or '+' would be
// taken for a mark.
char ZONEVIEW_markKind(const std::string& e)
{
    if (e.empty())
        return 0;
    switch (e[0]) {
    case '\n':
    case '$': return '\n';
    case '\r':
    case '*': return '\r';
    case '\t':
    case '+': return '\t';
    case ' ':
    case '-': return ' ';
    case ':': return ':';
    case '@': return '@';
    default: return 0;
    }
}

Compact ZONEVIEW_compact(const Source& s, bool marks, bool alphabetical, int mode, int band, bool privateFeatures)
{
    Compact c;
    // A negative width counts as 0, so a cell is at least one character wide.
    c.cellWidth = std::max(0, s.Width(marks)) + 1;
    int line = 0, cell = 0, inLine = 0;
    auto newLine = [&] {
        ++line;
        cell = 0;
    };
    for (int i = 0;; ++i) {
        const std::string e = s.Entry(i, alphabetical);
        if (e.empty())
            break;
        const char kind = ZONEVIEW_markKind(e);
        if (kind == 0) {
            Colour colour = NOT_WORKED;
            if (!s.NotWorked(e, mode, band)) {
                colour = privateFeatures && s.AtMostOnce(e, mode, band) ? ORANGE : WORKED;
                ++c.worked;
            }
            c.cells.push_back({line, cell, e, colour, false});
            ++c.total;
            ++cell;
            c.longestLine = std::max(c.longestLine, cell);
            // inLine runs on over the whole list and is not reset by a line break. With 23 sorted
            // names and no marks, the lines hold 10, 10 and 3.
            if (alphabetical && ++inLine % 10 == 0)
                newLine();
        } else if (kind == '\n') {
            newLine();
        } else if (kind == ' ' && !marks) {
            // Leaves a gap by advancing without storing a cell; the gap still counts towards the
            // longest line. With marks shown, this mark is skipped.
            ++cell;
            c.longestLine = std::max(c.longestLine, cell);
        } else if (kind == ':' && marks) {
            // The text after the colon becomes a bold heading. It takes up a cell, but is left out
            // of worked and total.
            c.cells.push_back({line, cell, e.substr(1), MARK, true});
            ++cell;
            c.longestLine = std::max(c.longestLine, cell);
        }
    }
    // The sorted list reports ten cells across even when it holds fewer names.
    if (alphabetical)
        c.longestLine = 10;
    // A last line without cells is not counted: 20 sorted names leave line at 2 and cell at 0,
    // which gives 2 lines, not 3.
    c.lines = line + (cell > 0 ? 1 : 0);
    return c;
}

namespace {

std::vector<GridRow> gridRows(int display)
{
    const mult::Bands b = mult::MULT_currentBands();
    std::vector<GridRow> rows;
    char label[32];
    auto modeText = [](int mode) { return std::string(RULES_getModeTextOf(mode, 0)); };
    if (display == ALL_BANDS) {
        for (size_t n = 0; n < b.bands.size(); ++n) {
            std::snprintf(label, sizeof label, "%4s", b.bandNames[n].c_str());
            rows.push_back({label, b.bands[n], b.currentMode});
        }
    } else if (display == ALL_MODES) {
        // One row per contest mode, on the entry line's band.
        for (int mode : b.modes) {
            std::snprintf(label, sizeof label, "%4s", modeText(mode).c_str());
            rows.push_back({label, b.currentBand, mode});
        }
    } else {
        // Reached for any display other than the two above. Modes run inside bands, so the rows of
        // one band stay together.
        for (size_t n = 0; n < b.bands.size(); ++n)
            for (int mode : b.modes) {
                std::snprintf(label, sizeof label, "%4s %4s", b.bandNames[n].c_str(), modeText(mode).c_str());
                rows.push_back({label, b.bands[n], mode});
            }
    }
    return rows;
}

} // namespace

// The unnamed mode and band are ignored, since each row carries its own pair.
Grid ZONEVIEW_grid(const Source& s, int display, bool alphabetical, int, int, bool privateFeatures)
{
    Grid g;
    g.rows = gridRows(display);
    // One block must exist before the loop, which calls back() on the list straight away.
    g.blocks.emplace_back();
    int inBlock = 0;
    for (int i = 0;; ++i) {
        const std::string e = s.Entry(i, alphabetical);
        if (e.empty())
            break;
        const char kind = ZONEVIEW_markKind(e);
        if (kind == '\r') {
            // An empty block is used again, so marks in a row don't produce empty blocks.
            if (!g.blocks.back().empty())
                g.blocks.emplace_back();
            inBlock = 0;
            continue;
        }
        if (kind == '\t') {
            // A separator has no cells, so code that reads cells by row must test the separator
            // flag first. It doesn't count towards the 40 names of a sorted block.
            g.blocks.back().push_back({true, "", {}, NEVER_WORKED});
            continue;
        }
        if (kind != 0)
            continue;
        if (alphabetical && inBlock == 40) {
            g.blocks.emplace_back();
            inBlock = 0;
        }
        GridColumn col {false, e, {}, NEVER_WORKED};
        int worked = 0;
        for (const GridRow& r : g.rows) {
            uint8_t v = 0;
            if (!s.NotWorked(e, r.mode, r.band)) {
                v = privateFeatures && s.AtMostOnce(e, r.mode, r.band) ? 2 : 1;
                ++worked;
            }
            col.cells.push_back(v);
        }
        // The zero test comes first, so a grid without rows gives NEVER_WORKED and not
        // CLEAN_SWEEP. With 6 rows, 1 to 5 worked ones give WORKED.
        col.nameColour = worked == 0 ? NEVER_WORKED : worked == int(g.rows.size()) ? CLEAN_SWEEP : WORKED;
        g.worked += worked;
        // Counts are per cell, not per name: 40 names against 6 rows make 240.
        g.cells += int(g.rows.size());
        g.blocks.back().push_back(col);
        ++inBlock;
    }
    // Drops the empty block a closing mark leaves behind, but keeps the first one, so the result
    // has at least one block.
    if (g.blocks.size() > 1 && g.blocks.back().empty())
        g.blocks.pop_back();
    return g;
}

bool ZONEVIEW_copy(const Source& s, const std::string& title, int display, int mode, int band, mult::Copy& out)
{
    const mult::Bands b = mult::MULT_currentBands();
    // Refused before out is touched. Display 0 passes with a single band and then takes the band
    // columns below.
    if (display == ALL_BANDS_AND_MODES || (display == ACCORDING_TO_QSO && RULES_getBandCount() > 1))
        return false;
    struct Column {
        std::string name;
        int mode, band;
    };
    std::vector<Column> cols;
    if (display == ALL_MODES)
        for (int m : b.modes)
            cols.push_back({RULES_getModeTextOf(m, 0), m, band});
    else
        for (size_t n = 0; n < b.bands.size(); ++n)
            cols.push_back({b.bandNames[n], mode, b.bands[n]});
    // The rows: the table's entries without its layout marks.
    std::vector<std::string> entries;
    for (int i = 0;; ++i) {
        const std::string e = s.Entry(i, false);
        if (e.empty())
            break;
        if (ZONEVIEW_markKind(e) == 0)
            entries.push_back(e);
    }
    int width = std::max(0, s.Width(false));
    for (const std::string& e : entries)
        width = std::max(width, int(e.size()));
    char buffer[64];
    mult::CSylk sylk;
    std::string header(size_t(width + 1), ' ');
    // Column 1 holds the names and row 1 the headers, so figures start at column 2 and row 2.
    // After the loop x stands on the column for TOTAL, the same 2 + cols.size() used further down.
    int x = 2;
    for (const Column& c : cols) {
        std::snprintf(buffer, sizeof buffer, "| %4s ", c.name.c_str());
        header += buffer;
        sylk.Header(1, x++, c.name);
    }
    header += "| TOTAL ";
    sylk.Header(1, x, "TOTAL");
    const std::string rule(header.size(), '=');
    out.text = title + "\r\n\r\n" + header + "\r\n" + rule + "\r\n";
    std::vector<int> totals(cols.size(), 0);
    int row = 2;
    for (const std::string& e : entries) {
        std::snprintf(buffer, sizeof buffer, "%-*s ", width, e.c_str());
        std::string line = buffer;
        sylk.TextCell(row, 1, e);
        int total = 0;
        for (size_t n = 0; n < cols.size(); ++n) {
            const int v = s.Count(e, cols[n].mode, cols[n].band);
            // A zero count is left blank and gets no SYLK cell. The blank is seven characters
            // wide, like a printed count of up to four digits, so the columns stay in line.
            if (v > 0) {
                std::snprintf(buffer, sizeof buffer, "| %4d ", v);
                line += buffer;
                sylk.NumberCell(row, 2 + int(n), v);
            } else {
                line += "|      ";
            }
            totals[n] += v;
            total += v;
        }
        if (total > 0) {
            std::snprintf(buffer, sizeof buffer, "| %5d", total);
            line += buffer;
            sylk.NumberCell(row, 2 + int(cols.size()), total);
        } else {
            line += "|";
        }
        out.text += line + "\r\n";
        ++row;
    }
    std::string line(size_t(width + 1), ' ');
    // row now stands just after the last entry: 40 entries fill rows 2 to 41 and the totals go to
    // row 42.
    sylk.TextCell(row, 1, "TOTAL");
    int grand = 0;
    for (size_t n = 0; n < cols.size(); ++n) {
        if (totals[n] > 0) {
            std::snprintf(buffer, sizeof buffer, "| %4d ", totals[n]);
            line += buffer;
            sylk.NumberCell(row, 2 + int(n), totals[n]);
        } else {
            line += "|      ";
        }
        grand += totals[n];
    }
    if (grand > 0) {
        std::snprintf(buffer, sizeof buffer, "| %5d", grand);
        line += buffer;
        sylk.NumberCell(row, 2 + int(cols.size()), grand);
    } else {
        line += "|";
    }
    out.text += rule + "\r\n" + line + "\r\n\r\n" + mult::MULT_footerLine() + "\r\n";
    out.sylk = sylk.Finish();
    return true;
}

std::string ZONEVIEW_title(const std::string& title, int worked, int total)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, " [%d/%d]", worked, total);
    return title + buffer;
}

} // namespace zone
