/*
 * Builds multiplier tables in two forms at once, padded text and SYLK cell records. MULT_buildCopy
 * picks the table by the contest's multiplier layout; each table function lists its multipliers,
 * works out a figure per column and hands the rows to CTable, which writes both forms and keeps
 * the column totals. The output text, the SYLK writer and the row number are shared by reference,
 * so a second table continues below the first. Within a table Header comes first, then the rows,
 * then Totals.
 */
#include "windows/multipliers/mult_copy.h"

#include "foundation/string_table.h"
#include "foundation/version_text_access.h"
#include "log/index/worked_trackers.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "rules/call_area_tracker.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/output_facts.h"
#include "rules/prefix_tracker.h"
#include "rules/rules_access.h"
#include "windows/multipliers/mult_layouts.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <vector>

namespace mult {

namespace {

struct Column {
    int band;
    int mode; // -1: every contest mode
    std::string text;  // text heading
    std::string label; // SYLK heading
};

// Columns run band by band, with the modes inside each band. A heading is seven characters wide
// for names of up to three characters with a mode letter, or four without, which is the width of
// the cells CTable::Row writes.
std::vector<Column> columns(bool perMode)
{
    const Bands b = MULT_currentBands();
    std::vector<Column> cols;
    for (size_t n = 0; n < b.bands.size(); ++n) {
        const char* name = b.bandNames[n].c_str();
        if (perMode) {
            for (size_t m = 0; m < b.modes.size(); ++m)
                cols.push_back({b.bands[n], b.modes[m], MULT_format("| %3s%c ", name, b.modeLetters[m]),
                                MULT_format("%3s%c", name, b.modeLetters[m])});
        } else {
            cols.push_back({b.bands[n], -1, MULT_format("| %4s ", name), name});
        }
    }
    return cols;
}

// Counts of a column: one mode, or the sum over the contest's modes.
int countColumn(const Column& c, const std::function<int(int mode, int band)>& count)
{
    if (c.mode >= 0)
        return count(c.mode, c.band);
    int n = 0;
    // RULES_getMode ends its list with a negative value, which is the only way out of this loop.
    for (int pos = 0;; ++pos) {
        const int mode = RULES_getMode(pos);
        if (mode < 0)
            break;
        n += count(mode, c.band);
    }
    return n;
}

// One table: header, rows, totals. first is the SYLK column of the first count.
class CTable {
public:
    // m_totals is sized from m_cols, which is already filled because members are initialised in
    // the order of their declaration. Keep m_cols declared before m_totals.
    CTable(Copy& out, CSylk& sylk, int& row, std::vector<Column> cols, int first)
        : m_out(out), m_sylk(sylk), m_row(row), m_cols(std::move(cols)), m_first(first), m_totals(m_cols.size(), 0)
    {
    }
    const std::vector<Column>& Columns() const { return m_cols; }

    // The header line: lead text, then the headings and "| TOTAL ", the "=" line.
    void Header(const std::string& lead, const std::vector<std::string>& leadCells, int leadColumn)
    {
        std::string line = lead;
        int x = leadColumn;
        for (const std::string& cell : leadCells)
            m_sylk.Header(m_row, x++, cell);
        x = m_first;
        for (const Column& c : m_cols) {
            line += c.text;
            m_sylk.Header(m_row, x++, c.label);
        }
        line += "| TOTAL ";
        m_sylk.Header(m_row, x, "TOTAL");
        // Kept for Totals, which draws the same line above its sums, so Header has to run before
        // it.
        m_rule = std::string(line.size(), '=');
        m_out.text += line + "\r\n" + m_rule + "\r\n";
        ++m_row;
    }

    // A row of counts; dropped by the hide settings (its counts still go to the totals).
    void Row(const std::string& lead, const std::function<void(CSylk&, int row)>& leadCells,
             const std::vector<int>& counts, bool hideClean, bool hideNever, bool marks = false)
    {
        std::string line = lead;
        // Held back until the row is known to stay; a dropped row then leaves neither records nor
        // a gap in the row numbers.
        std::string records;
        int total = 0;
        bool all = true, none = true;
        for (size_t n = 0; n < counts.size(); ++n) {
            const int v = counts[n];
            m_totals[n] += v;
            all = all && v > 0;
            none = none && v == 0;
            if (marks) {
                // A mark is shown as X but summed as its value, so with the 0 and 1 from hqTable
                // the row total is the number of bands worked.
                line += v > 0 ? "|    X " : "|      ";
                if (v > 0)
                    records += MULT_format("C;Y%d;X%d;K\"%c\"\r\n", m_row, m_first + int(n), 'X');
            } else if (v > 0) {
                line += MULT_format("| %4d ", v);
                records += MULT_format("C;Y%d;X%d;K%d\r\n", m_row, m_first + int(n), v);
            } else {
                line += "|      ";
            }
            total += v;
        }
        if (total > 0) {
            line += MULT_format("| %5d", total);
            records += MULT_format("C;Y%d;X%d;K%d\r\n", m_row, m_first + int(counts.size()), total);
        } else {
            line += "|";
        }
        // Both flags start true, so a row without columns would pass as a clean sweep but for the
        // empty check; it does count as never worked. Counts of 3 and 1 are dropped by hideClean,
        // 0 and 0 by hideNever, while 3 and 0 stay under either setting.
        if ((hideClean && all && !counts.empty()) || (hideNever && none))
            return;
        m_out.text += line + "\r\n";
        leadCells(m_sylk, m_row);
        m_sylk.Raw(records);
        ++m_row;
    }

    void Totals(const std::string& lead)
    {
        // The lead serves the text form only, where it must be as wide as the row leads to keep
        // the columns aligned; the SYLK form gets its own cell in column 1.
        std::string line = lead;
        m_sylk.TextCell(m_row, 1, "TOTAL");
        int grand = 0;
        for (size_t n = 0; n < m_totals.size(); ++n) {
            if (m_totals[n] > 0) {
                line += MULT_format("| %4d ", m_totals[n]);
                m_sylk.NumberCell(m_row, m_first + int(n), m_totals[n]);
            } else {
                line += "|      ";
            }
            grand += m_totals[n];
        }
        if (grand > 0) {
            line += MULT_format("| %5d", grand);
            m_sylk.NumberCell(m_row, m_first + int(m_totals.size()), grand);
        } else {
            line += "|";
        }
        m_out.text += m_rule + "\r\n" + line + "\r\n";
        ++m_row;
    }

private:
    Copy& m_out;
    CSylk& m_sylk;
    int& m_row;
    std::vector<Column> m_cols;
    int m_first;
    std::vector<int> m_totals;
    std::string m_rule;
};

void entitiesTable(Copy& out, CSylk& sylk, int& row, const Display& d, bool callArea)
{
    // Counts per band and mode whatever the index counts by, for the time of the table.
    const int perBand = CTY_isCountPerBand(), perMode = CTY_isCountPerMode();
    CTY_setCountPerBand(1);
    CTY_setCountPerMode(1);
    CTable t(out, sylk, row, columns(RULES_isMixedMode() != 0), 3);
    t.Header(" DXCC | CT ", {"DXCC", "CT"}, 1);
    for (int n = 1;; ++n) {
        // Numbering starts at 1 and the first null ends the list. The source chosen by callArea
        // here must be the one the count below uses.
        const tagCTY_ENTITY* e = callArea ? CALLAREA_getMultiplier(n) : CTY_getEntity(n);
        if (!e)
            break;
        if (!RULES_countryIsMultiplier(e) || !RULES_isMultiplierContinent(e->nContinent))
            continue;
        std::vector<int> counts;
        for (const Column& c : t.Columns())
            counts.push_back(countColumn(c, [e, callArea](int mode, int band) {
                return callArea ? CALLAREA_countQsos(e, mode, band, 0) : CTY_countEntityQsos(e->szPrefix, mode, band, 0);
            }));
        const std::string continent = CTY_getContinentName(e->nContinent);
        t.Row(MULT_format("%-5s | %2s ", e->szPrefix, continent.c_str()),
              [e, continent](CSylk& s, int r) {
                  s.TextCell(r, 1, e->szPrefix);
                  s.TextCell(r, 2, continent);
              },
              counts, d.hideCleanSweeps, d.hideNeverWorked);
    }
    t.Totals("      |    ");
    // Undoes the forced settings, which outlive this table; a return added further up would have
    // to restore them too.
    CTY_setCountPerBand(perBand);
    CTY_setCountPerMode(perMode);
}

void prefixesTable(Copy& out, CSylk& sylk, int& row, const Display& d)
{
    // The same save, force and restore as in entitiesTable, here for the prefix settings.
    const int perBand = PREFIX_isPerBand(), perMode = PREFIX_isPerMode();
    PREFIX_setPerBand(1);
    PREFIX_setPerMode(1);
    CTable t(out, sylk, row, columns(RULES_isMixedMode() != 0), 2);
    t.Header(" PREFIX ", {"PREFIX"}, 1);
    for (const std::string& prefix : MULT_workedPrefixes()) {
        std::vector<int> counts;
        for (const Column& c : t.Columns())
            counts.push_back(countColumn(
                c, [&prefix](int mode, int band) { return PREFIX_countPrefix(prefix.c_str(), mode, band); }));
        t.Row(MULT_format("%-7s ", prefix.c_str()), [&prefix](CSylk& s, int r) { s.TextCell(r, 1, prefix); }, counts,
              d.hideCleanSweeps, d.hideNeverWorked);
    }
    t.Totals("        ");
    PREFIX_setPerBand(perBand);
    PREFIX_setPerMode(perMode);
}

void hqTable(Copy& out, CSylk& sylk, int& row, const Display& d)
{
    // The columns are per band even in a mixed-mode contest, as the mark below is set once per
    // band.
    CTable t(out, sylk, row, columns(false), 3);
    t.Header("   CALLSIGN    |       HQ       ", {"CALLSIGN", "HQ"}, 1);
    for (const HqItem& item : MULT_workedHqKeys()) {
        const tagQSO_v4* q = LOG_getQso(item.firstQso);
        // The callsign comes from the first QSO under this key and stays empty when that QSO
        // cannot be fetched.
        const std::string call = q ? q->szLoggedCall : "";
        std::string key = item.key;
        // Only the shown copy loses its underscores; the lookup below goes on using item.key
        // unchanged.
        std::replace(key.begin(), key.end(), '_', ' ');
        std::vector<int> marks;
        // A result of 0 means no longer new on that band, so it becomes the mark 1.
        for (const Column& c : t.Columns())
            marks.push_back(HQMULT_isNewText(item.key.c_str(), 0, c.band) == 0 ? 1 : 0);
        t.Row(MULT_format("%-14s | %-14s ", call.c_str(), key.c_str()),
              [call, key](CSylk& s, int r) {
                  s.TextCell(r, 1, call);
                  s.TextCell(r, 2, key);
              },
              marks, d.hideCleanSweeps, d.hideNeverWorked, true);
    }
    t.Totals("TOTAL          |                ");
}

void iotaTable(Copy& out, CSylk& sylk, int& row)
{
    CTable t(out, sylk, row, columns(RULES_isMixedMode() != 0), 2);
    // No lead cells are given, so column 1 of the SYLK header stays empty while the counts still
    // start in column 2.
    t.Header("  IOTA  ", {}, 1);
    for (const std::string& ref : MULT_workedMiscInfo(6)) {
        // Splits after two characters, so "EU005" is shown as EU-005; a reference of two
        // characters or fewer has nothing after the hyphen.
        const std::string head = ref.substr(0, std::min<size_t>(2, ref.size()));
        const std::string rest = ref.size() > 2 ? ref.substr(2) : "";
        std::vector<int> counts;
        for (const Column& c : t.Columns())
            counts.push_back(countColumn(
                c, [&ref](int mode, int band) { return MISCINFO_countQsos(ref.c_str(), mode, band, 0); }));
        // Both hide arguments are false, so the display settings have no effect on this table.
        t.Row(MULT_format(" %s-%s ", head.c_str(), rest.c_str()),
              [head, rest](CSylk& s, int r) { s.TextCell(r, 1, head + "-" + rest); }, counts, false, false);
    }
    t.Totals("        ");
}

} // namespace

void CSylk::TextCell(int row, int col, const std::string& text)
{
    // The text is appended outside MULT_format, whose buffer would cut it at 511 characters.
    m_out += MULT_format("C;Y%d;X%d;K\"", row, col) + text + "\"\r\n";
}

void CSylk::NumberCell(int row, int col, int value) { m_out += MULT_format("C;Y%d;X%d;K%d\r\n", row, col, value); }

std::string MULT_footerLine()
{
    const char* label = RULES_getSummaryLabelText(RULES_findSummaryLabel(113), 0);
    // A null or empty label falls back to the built-in pattern.
    const std::string pattern = label && label[0] ? label : "Powered by Quoxtera %s";
    std::string version;
    TOOLS_getVersionText(version);
    return MULT_format(pattern.c_str(), version.c_str());
}

bool MULT_buildCopy(const std::string& title, const Display& d, bool callArea, Copy& out)
{
    // Returns before out is touched, so the caller's copy keeps its contents.
    if (RULES_isLocatorContest())
        return false;
    out.text = title + "\r\n\r\n";
    CSylk sylk;
    // SYLK rows start at 1 with the table header, because the title and the footer go to the text
    // only.
    int row = 1;
    using K = RulesMultLayout;
    const K kind = RULES_getMultLayout();
    // Matters for PrefixesWhenDx alone: a DX station gets the prefix table, another one falls
    // through to the entities at the end.
    const bool dx = RULES_isOwnStationDx() != 0;
    if (kind == K::IotaReferences)
        iotaTable(out, sylk, row);
    else if (kind == K::HqStations)
        hqTable(out, sylk, row, d);
    else if (kind == K::PrefixDigitGrid || (kind == K::PrefixesWhenDx && dx))
        prefixesTable(out, sylk, row, d);
    else if (kind == K::PrefixesAndEntities) {
        prefixesTable(out, sylk, row, d);
        out.text += "\r\n\r\n";
        // The two empty lines in the text are matched by two unused SYLK rows.
        row += 2;
        entitiesTable(out, sylk, row, d, callArea);
    } else
        entitiesTable(out, sylk, row, d, callArea);
    out.text += "\r\n" + MULT_footerLine() + "\r\n";
    out.sylk = sylk.Finish();
    return true;
}

} // namespace mult
