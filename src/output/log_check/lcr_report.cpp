/*
 * Turns a report into a table whose rows are linked to QSOs of the open log. The constructor lays
 * out the columns from the template and takes a searchable copy of the log's QSOs; Parse then
 * reads the report and decides, from the open section or record, which template lines to try.
 * AddReportLine fills the cells of a matching line and collects what identifies the QSO, and
 * FindQso looks it up when the row is complete. m_rows and m_rowQsos have equal length between
 * rows; one extra entry in m_rows means a row is still being built.
 */
#include "output/log_check/lcr_report.h"

#include "foundation/band_utils.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <fstream>

namespace {

constexpr int kFieldCount = 32;
constexpr int kRowNumberWidth = 38;

// Record texts are fixed-size arrays that may be full without a terminator, so the scan is bounded
// by the size.
std::string fieldText(const char* text, size_t size)
{
    size_t n = 0;
    while (n < size && text[n])
        ++n;
    return std::string(text, n);
}

// substr throws when the start lies beyond the end; here a captured text that is too short just
// gives an empty part.
std::string slice(const std::string& text, size_t at, size_t count)
{
    return at < text.size() ? text.substr(at, count) : std::string();
}

// A date captured as year-month-day, day-month-year or day-month-two-digit-year, each
// part at its fixed place, rewritten as year-month-day.
std::string rewriteDate(int field, const std::string& text)
{
    switch (field) {
    case LCR_FIELD_DATE_YMD: return slice(text, 0, 4) + "-" + slice(text, 5, 2) + "-" + slice(text, 8, 2);
    // "25-12-2023" gives "2023", "12" and "25", hence "2023-12-25".
    case LCR_FIELD_DATE_DMY: return slice(text, 6, 4) + "-" + slice(text, 3, 2) + "-" + slice(text, 0, 2);
    // The two-digit year is placed in the 2000s: "25-12-23" becomes "2023-12-25".
    default: return "20" + slice(text, 6, 2) + "-" + slice(text, 3, 2) + "-" + slice(text, 0, 2);
    }
}

// The line's format applied to a remark: its first "%s" takes the text.
std::string applyFormat(const std::string& format, const std::string& text)
{
    const size_t at = format.find("%s");
    // Without a place for the text the format itself is the remark.
    if (at == std::string::npos)
        return format;
    std::string out = format.substr(0, at) + text + format.substr(at + 2);
    size_t pct = 0;
    // Turns each "%%" into "%". Moving pct past the kept sign stops it from pairing with the next
    // one, so "%%%%" ends as "%%".
    while ((pct = out.find("%%", pct)) != std::string::npos)
        out.erase(pct++, 1);
    return out;
}

// atoi stops at the first character that is no digit, so "20m" gives 20, and a text without a
// leading number gives 0.
int leadingInteger(const std::string& text) { return std::atoi(text.c_str()); }

} // namespace

CLcrReport::CLcrReport() : m_fieldColumn(kFieldCount, -1)
{
    // Columns 0 and 1 are fixed: an empty one of width 0 and the row number. Template fields that
    // should be shown start at column 2, which ColumnOf relies on.
    m_columns.push_back({"", 0, 0, 0});
    m_columns.push_back({"", kRowNumberWidth, 1, 0});
    const LcrPairs& layout = LCR_getColumnLayout();
    // The layout is a flat list of pairs, column position then field, ended by position 0 or by
    // the full pair count.
    for (int i = 0; i < LCR_PAIR_COUNT && layout[2 * size_t(i)] != 0; ++i) {
        const int position = layout[2 * size_t(i)];
        const CLcrHeader* h = LCR_getColumn(layout[2 * size_t(i) + 1]);
        if (!h)
            continue;
        // Positions may come in any order or leave gaps; skipped ones stay as empty columns of
        // width 0.
        if (int(m_columns.size()) <= position)
            m_columns.resize(size_t(position) + 1, LcrColumn {"", 0, 0, 0});
        m_columns[size_t(position)] = {h->title, h->width, h->alignment, layout[2 * size_t(i) + 1]};
    }
    // Runs after the layout loop because it needs the final number of columns. A field the
    // template does not know keeps -1, and one placed beyond the table goes to column 0.
    for (int f = 0; f < kFieldCount; ++f)
        if (const CLcrHeader* h = LCR_getColumn(f))
            m_fieldColumn[size_t(f)] = h->position < int(m_columns.size()) ? h->position : 0;

    const int count = LOG_getQsoCount();
    m_qsos.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const tagQSO_v4* q = LOG_getQso(i);
        // A missing record still gets an entry, so that an index into m_qsos is also the index in
        // the log.
        QsoKey key {"", "", -1, -1, 0};
        if (q) {
            const std::time_t when = std::time_t(q->lgmtTime);
            std::tm t {};
            gmtime_r(&when, &t);
            char hhmm[8];
            std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", t.tm_hour % 100, t.tm_min % 100);
            key = {hhmm, fieldText(q->szLoggedCall, sizeof q->szLoggedCall), q->nBandID, q->nModeID, q->nSerialSent};
        }
        // Indexes are added in rising order; the binary search in FindQso depends on that.
        m_byCall[key.call].push_back(i);
        m_qsos.push_back(std::move(key));
    }
    ResetRow();
}

int CLcrReport::ColumnOf(int field) const
{
    if (field < 0 || field >= kFieldCount)
        return -1;
    const int c = m_fieldColumn[size_t(field)];
    return c >= 2 ? c : -1;
}

// Sets every search value to its "not given" state: empty text, -1 or serial 0. Matches ignores a
// value in that state.
void CLcrReport::ResetRow()
{
    m_rowTime.clear();
    m_rowCall.clear();
    m_rowRemark.clear();
    m_rowBand = -1;
    m_rowMode = -1;
    m_rowSerial = 0;
}

// Gives access to a cell of the row being built. With no such row, or a column outside the table,
// it returns a scratch string emptied on each call, so callers may write without checking first
// and the text is dropped.
std::string& CLcrReport::Cell(int column)
{
    static std::string none;
    none.clear();
    if (m_rows.size() <= m_rowQsos.size() || column < 0 || column >= int(m_columns.size()))
        return none; // no row is being built
    return m_rows.back()[size_t(column)];
}

void CLcrReport::SetCell(int column, const std::string& text) { Cell(column) = text; }

// Compares only what the report line supplied, and exactly: a row with call and band but no time
// matches a QSO at any time, while a given time must agree to the minute.
bool CLcrReport::Matches(const QsoKey& q) const
{
    return (m_rowSerial == 0 || m_rowSerial == q.serial) && (m_rowCall.empty() || m_rowCall == q.call) &&
           (m_rowTime.empty() || m_rowTime == q.time) && (m_rowBand == -1 || m_rowBand == q.band) &&
           (m_rowMode == -1 || m_rowMode == q.mode);
}

// Returns the log index of the first matching QSO at or after m_searchStart, then wraps round to
// the beginning; -1 when there is none. Reports mostly following log order thus find their QSO
// quickly, and repeated contacts are told apart by position.
int CLcrReport::FindQso() const
{
    const int count = int(m_qsos.size());
    // After a match on the last QSO the start equals count, which is valid and makes the search
    // begin at the front.
    const int start = std::clamp(m_searchStart, 0, count);
    if (!m_rowCall.empty()) {
        // Only the QSOs with that call can match: walk them in the same wrap-around order.
        auto it = m_byCall.find(m_rowCall);
        if (it == m_byCall.end())
            return -1;
        const std::vector<int>& list = it->second;
        // With start 5 and a list of 2, 7, 9 the order tried is 7, 9, 2.
        const auto from = std::lower_bound(list.begin(), list.end(), start);
        for (auto i = from; i != list.end(); ++i)
            if (Matches(m_qsos[size_t(*i)]))
                return *i;
        for (auto i = list.begin(); i != from; ++i)
            if (Matches(m_qsos[size_t(*i)]))
                return *i;
        return -1;
    }
    for (int i = start; i < count; ++i)
        if (Matches(m_qsos[size_t(i)]))
            return i;
    for (int i = 0; i < start; ++i)
        if (Matches(m_qsos[size_t(i)]))
            return i;
    return -1;
}

// Tries one template line on the text and returns 0, with nothing changed, when it does not match.
// Otherwise each captured field goes into its cell and, where it helps to identify the QSO, into
// the m_row values. These survive between calls, so a record of several lines gathers them until
// the completing line triggers the search.
int CLcrReport::AddReportLine(CLcrLine& line, const std::string& text, bool startsRow, bool completesRow)
{
    if (!line.Match(text))
        return 0;
    if (startsRow) {
        // A row left half built by a broken record goes before a new one starts.
        if (m_rows.size() > m_rowQsos.size())
            m_rows.pop_back();
        m_rows.emplace_back(m_columns.size());
        // The new row is already counted, so numbering starts at 1.
        m_rows.back()[1] = std::to_string(m_rows.size());
    }
    // The map holds pairs too; the second number is the field that takes capture k, and 0 there
    // means the capture is not used.
    const LcrPairs& map = line.Map();
    for (int k = 0; k < LCR_PAIR_COUNT && map[2 * size_t(k)] != 0; ++k) {
        const int f = map[2 * size_t(k) + 1];
        if (f == 0)
            continue;
        std::string value = line.GetField(k);
        // Inside a section whose start line carries a remark, that remark replaces the captured
        // one. It is done before the case changes so that they apply to it as well.
        if (f >= LCR_FIELD_REMARK && f <= LCR_FIELD_REMARK_CAPITAL && !m_sectionRemark.empty())
            value = m_sectionRemark;
        if (!value.empty()) {
            if (f == LCR_FIELD_REMARK_UPPER || f == LCR_FIELD_ADD_REMARK_UPPER)
                for (char& c : value)
                    c = char(std::toupper(static_cast<unsigned char>(c)));
            if (f == LCR_FIELD_REMARK_CAPITAL || f == LCR_FIELD_ADD_REMARK_CAPITAL)
                value[0] = char(std::toupper(static_cast<unsigned char>(value[0])));
        }
        const int remarkColumn = m_fieldColumn[LCR_FIELD_REMARK];
        // The three date forms share the one date column. The range tests here and below need the
        // field constants of each group to stay consecutive.
        if (f >= LCR_FIELD_DATE_YMD && f <= LCR_FIELD_DATE_DMY2) {
            if (m_fieldColumn[LCR_FIELD_DATE] >= 0)
                SetCell(m_fieldColumn[LCR_FIELD_DATE], rewriteDate(f, value));
        } else if (f >= LCR_FIELD_REMARK && f <= LCR_FIELD_REMARK_CAPITAL) {
            if (remarkColumn >= 0)
                SetCell(remarkColumn, value);
        } else if (f >= LCR_FIELD_ADD_REMARK && f <= LCR_FIELD_ADD_REMARK_CAPITAL) {
            if (!line.Format().empty())
                value = applyFormat(line.Format(), value);
            // Added remarks pile up over the lines of a record, separated by a space: "Bad"
            // followed by "call" shows "Bad call".
            m_rowRemark = m_rowRemark.empty() ? value : m_rowRemark + " " + value;
            if (remarkColumn >= 0)
                SetCell(remarkColumn, m_rowRemark);
        } else if (f < kFieldCount && m_fieldColumn[size_t(f)] >= 0) {
            SetCell(m_fieldColumn[size_t(f)], value);
        }

        switch (f) {
        case LCR_FIELD_FREQ_KHZ:
        case LCR_FIELD_FREQ_MHZ: {
            const double number = std::strtod(value.c_str(), nullptr);
            // Both units are brought to steps of 100 Hz: 14025 kHz * 10 and 14.025 MHz * 10000 are
            // both 140250. The upper limit keeps the value within uint32_t, as converting a larger
            // double would be undefined.
            const double units = number * (f == LCR_FIELD_FREQ_KHZ ? 10.0 : 10000.0);
            m_rowBand = units > 0 && units < 4.0e9 ? TOOLS_getBandFromFrequency(uint32_t(units)) : -1;
            const int bandColumn = m_fieldColumn[LCR_FIELD_BAND];
            // A band the report itself supplied earlier in the row is not overwritten.
            if (bandColumn >= 0 && m_rowBand >= 0 && Cell(bandColumn).empty())
                SetCell(bandColumn, RULES_getBandName(m_rowBand));
            break;
        }
        case LCR_FIELD_BAND: {
            const std::string name = std::to_string(leadingInteger(value));
            m_rowBand = TOOLS_getBandFromName(name.c_str());
            break;
        }
        case LCR_FIELD_MODE: {
            const int mode = LCR_modeFromText(value);
            // An unknown mode text still shows in its cell but does not narrow the search.
            if (mode >= 0)
                m_rowMode = mode;
            break;
        }
        case LCR_FIELD_TIME:
            // "1234" becomes "12:34", the form used in m_qsos. A text of another form leaves the
            // time as it was.
            if (value.size() == 4)
                m_rowTime = value.substr(0, 2) + ":" + value.substr(2);
            else if (value.size() == 5 && value[2] == ':')
                m_rowTime = value;
            break;
        case LCR_FIELD_CALLSIGN: m_rowCall = value; break;
        case LCR_FIELD_SERIAL_SENT: {
            m_rowSerial = leadingInteger(value);
            const int numberColumn = m_fieldColumn[LCR_FIELD_NUMBER];
            if (m_rowSerial != 0 && numberColumn >= 0 && Cell(numberColumn).empty())
                SetCell(numberColumn, value);
            break;
        }
        default: break;
        }
    }
    if (!completesRow)
        return 1;
    if (m_rows.size() <= m_rowQsos.size()) { // a completing line with no row begun
        ResetRow();
        return 1;
    }

    auto show = [&](int field, const std::string& text) {
        const int c = ColumnOf(field);
        if (c >= 0)
            SetCell(c, text);
    };
    // The defaults come from band and mode lines read earlier in the report. They must be set
    // before FindQso so that they narrow the search, and they apply only where the row has no
    // value of its own.
    if (m_rowBand == -1 && m_defaultBand >= 0) {
        m_rowBand = m_defaultBand;
        show(LCR_FIELD_BAND, RULES_getBandName(m_rowBand));
    }
    if (m_rowMode == -1 && m_defaultMode >= 0) {
        m_rowMode = m_defaultMode;
        const char* name = RULES_getModeTextOf(m_rowMode, 0);
        show(LCR_FIELD_MODE, name ? name : "");
    }
    const int found = FindQso();
    if (found >= 0) {
        const tagQSO_v4* q = LOG_getQso(found);
        const QsoKey& key = m_qsos[size_t(found)];
        if (q)
            show(LCR_FIELD_OPERATOR, fieldText(q->szOperator, sizeof q->szOperator));
        if (m_rowTime.empty())
            show(LCR_FIELD_TIME, key.time.substr(0, 2) + key.time.substr(3));
        if (m_rowCall.empty())
            show(LCR_FIELD_CALLSIGN, key.call);
        if (m_rowBand == -1)
            show(LCR_FIELD_BAND, RULES_getBandName(key.band));
        // Stores the 1-based QSO number, with 0 for a row without a match. Either push makes the
        // two lists equally long again, which marks the row as finished.
        m_rowQsos.push_back(uint32_t(found + 1));
        // The next search starts behind this QSO, so two identical report lines link to two
        // successive contacts. A row without a match leaves the start where it is.
        m_searchStart = found + 1;
    } else {
        m_rowQsos.push_back(0);
    }
    ResetRow();
    return 1;
}

// Reads the report line by line in one of three states: inside a single-line section, inside a
// record of several lines, or in neither. Returns false only when the file cannot be opened;
// unmatched lines are no error.
bool CLcrReport::Parse(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    m_searchStart = 0;
    auto& singles = LCR_getSingleLineSections();
    auto& multis = LCR_getMultiLineSections();
    auto& variables = LCR_getVariables();
    CLcrSectionSingleLine* openSection = nullptr;
    CLcrSectionMultiLine* openRecord = nullptr;
    int recordIndex = -1;
    bool skipBlank = false;
    // Gives up a record whose lines do not follow the template: the unfinished row and its search
    // values go, so they cannot leak into the next row.
    auto abandon = [&] {
        if (m_rows.size() > m_rowQsos.size())
            m_rows.pop_back();
        ResetRow();
        openRecord = nullptr;
        recordIndex = -1;
    };

    std::string line;
    while (std::getline(in, line)) {
        const size_t cr = line.find('\r');
        if (cr != std::string::npos)
            line.resize(cr);
        // Blank lines directly after a section's start are passed over. From the first other line
        // on, blank ones are tried too, so a template can use one as the section's end.
        if (line.empty() && skipBlank)
            continue;
        if (!line.empty())
            skipBlank = false;

        if (openSection) {
            bool done = false;
            // Each body line is a whole row, hence both flags are true. Body patterns go before
            // end patterns, and a line matching neither leaves the section open.
            for (auto& body : openSection->BodyLines())
                if (AddReportLine(*body, line, true, true)) {
                    done = true;
                    break;
                }
            if (!done)
                for (auto& end : openSection->EndLines())
                    if (AddReportLine(*end, line, false, false)) {
                        openSection = nullptr;
                        m_sectionRemark.clear();
                        break;
                    }
            continue;
        }
        if (openRecord) {
            const int n = openRecord->Count();
            if (recordIndex + 1 > n) {
                abandon();
                continue;
            }
            // recordIndex is the place of the line expected now, counted from 0; in a record of 3
            // lines the last is index 2. Only that one completes the row.
            const bool last = recordIndex + 1 == n;
            bool matched = false;
            if (LcrLineList* list = openRecord->List(recordIndex))
                for (auto& l : *list)
                    if (AddReportLine(*l, line, false, last)) {
                        matched = true;
                        break;
                    }
            if (matched) {
                if (last) {
                    openRecord = nullptr;
                    recordIndex = -1;
                } else {
                    ++recordIndex;
                }
            } else if (openRecord->Skip() && !last) {
                ++recordIndex;
            } else {
                abandon();
            }
            continue;
        }

        bool done = false;
        // Outside sections and records a line is tried as a variable, then as a section start,
        // then as a record's first line. The first success sets done and ends the search.
        for (auto& v : variables) {
            if (!v->Match(line))
                continue;
            if (dynamic_cast<CLcrVariableBand*>(v.get())) {
                m_defaultBand = v->GetValue();
                done = true;
            } else if (dynamic_cast<CLcrVariableMode*>(v.get())) {
                m_defaultMode = v->GetValue();
                done = true;
            }
            if (done)
                break;
        }
        for (size_t s = 0; !done && s < singles.size(); ++s)
            for (auto& start : singles[s]->StartLines())
                if (AddReportLine(*start, line, false, false)) {
                    openSection = singles[s].get();
                    m_sectionRemark = start->Format();
                    skipBlank = true;
                    done = true;
                    break;
                }
        for (size_t s = 0; !done && s < multis.size(); ++s) {
            CLcrSectionMultiLine& section = *multis[s];
            LcrLineList* first = section.Count() > 0 ? section.List(0) : nullptr;
            if (!first)
                continue;
            // A record of one line starts and completes its row in the same call; otherwise the
            // record stays open and index 1 is expected next.
            const bool single = section.Count() == 1;
            for (auto& l : *first)
                if (AddReportLine(*l, line, true, single)) {
                    if (!single) {
                        openRecord = &section;
                        recordIndex = 1;
                    }
                    done = true;
                    break;
                }
        }
    }
    // A record the file ends in the middle of is broken too.
    if (m_rows.size() > m_rowQsos.size())
        m_rows.pop_back();
    return true;
}
