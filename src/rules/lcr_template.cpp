/*
 * Keeps the one log-check report template in a static object that the LCR_ functions fill and
 * read. Sections and variables come in as raw pointers and are owned here from then on. To read a
 * report line, Match runs the pattern, then GetField cuts out a piece by the line's pair table.
 * The same array type holds the column layout, where a pair's first byte is a list position
 * instead of a group or width. LCR_setBandMap rebuilds the columns from the fixed table, so column
 * changes made before it are lost.
 */
#include "rules/lcr_template.h"

#include "foundation/band_utils.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

struct Template {
    std::vector<std::unique_ptr<CLcrSectionSingleLine>> singleLine;
    std::vector<std::unique_ptr<CLcrSectionMultiLine>> multiLine;
    std::vector<std::unique_ptr<CLcrVariable>> variables;
    std::map<int, CLcrHeader> columns;
    LcrPairs layout {};
    int reportFormat = 0;
    std::string linkedFile;
    std::string preprocessedFile;
};

// Built on the first call, so a rule set can register parts however early its constructor runs.
Template& T()
{
    static Template t;
    return t;
}

struct ColumnDef {
    int field;
    CLcrHeader header;
};
// The columns a report can show: title, width in pixels, alignment.
const ColumnDef kColumns[] = {
    {LCR_FIELD_QSO_NUMBER, {"QSO #", 50, 1, 0}}, {LCR_FIELD_FREQ_KHZ, {"Freq", 50, 1, 0}},
    {LCR_FIELD_BAND, {"Band", 40, 0, 0}},        {LCR_FIELD_MODE, {"Mode", 40, 0, 0}},
    {LCR_FIELD_DATE, {"Date", 70, 0, 0}},        {LCR_FIELD_TIME, {"Time", 45, 0, 0}},
    {LCR_FIELD_CALLSIGN, {"Callsign", 80, 0, 0}}, {LCR_FIELD_RST, {"RS(T)", 40, 0, 0}},
    {LCR_FIELD_NUMBER, {"No.", 50, 1, 0}},       {LCR_FIELD_EXCH, {"Exch", 50, 0, 0}},
    {LCR_FIELD_EXCH2, {"Exch 2", 50, 0, 0}},     {LCR_FIELD_GRID, {"Grid", 60, 0, 0}},
    {LCR_FIELD_POINTS, {"P", 30, 0, 0}},         {LCR_FIELD_OPERATOR, {"Operator", 60, 0, 0}},
    {LCR_FIELD_ERROR, {"Err", 30, 0, 0}},        {LCR_FIELD_REMARK, {"Remark", 225, 0, 0}},
};

// Pairs past the sixteenth are dropped and unused ones stay (0, 0), the end mark of a layout. Each
// number is cut to one byte, so positions, widths, groups and field ids must stay within 0 to 255.
LcrPairs pairsOf(const std::vector<std::pair<int, int>>& pairs)
{
    LcrPairs map {};
    for (size_t i = 0; i < pairs.size() && i < size_t(LCR_PAIR_COUNT); ++i) {
        map[2 * i] = uint8_t(pairs[i].first);
        map[2 * i + 1] = uint8_t(pairs[i].second);
    }
    return map;
}

std::string trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    // isspace is undefined for negative values, which a byte above 0x7F becomes where char is
    // signed; hence the cast.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

CLcrLine::CLcrLine(const std::string& pattern, int kind, const uint8_t* map, const char* format)
    : m_kind(kind), m_format(format ? format : ""), m_pattern(std::make_unique<CRegExp>(pattern))
{
    // Copies all 32 bytes whatever the table holds, so a shorter array must be padded by the
    // caller. Without a map the pairs stay zero.
    if (map)
        std::memcpy(m_map.data(), map, m_map.size());
}

CLcrLine::CLcrLine(const std::string& pattern, int kind, std::initializer_list<std::pair<int, int>> pairs,
                   const char* format)
    : CLcrLine(pattern, kind, std::vector<std::pair<int, int>>(pairs), format)
{
}

// The temporary array from pairsOf lives until the delegated constructor returns, and that one has
// copied it by then.
CLcrLine::CLcrLine(const std::string& pattern, int kind, const std::vector<std::pair<int, int>>& pairs,
                   const char* format)
    : CLcrLine(pattern, kind, pairsOf(pairs).data(), format)
{
}

// The match result stays in m_pattern, where GetField reads it, so fetch the fields of one line
// before matching the next.
bool CLcrLine::Match(const std::string& text) { return m_pattern && m_pattern->Match(text); }

std::string CLcrLine::GetField(int k) const
{
    if (k < 0 || k >= LCR_PAIR_COUNT || !m_pattern)
        return {};
    if (m_kind == LCR_LINE_GROUPS)
        return trimmed(m_pattern->GetGroup(m_map[2 * size_t(k)]));
    if (m_kind == LCR_LINE_COLUMNS) {
        int start = 0;
        // A slice starts where the widths before it end: with widths 5, 4 and 8, pair 2 starts at
        // 9 and takes 8 characters. A column to be ignored still needs its pair, or the later ones
        // shift.
        for (int i = 0; i < k; ++i)
            start += m_map[2 * size_t(i)];
        // The subject bounds the slice: a width past the line's end is cut.
        return trimmed(m_pattern->GetSubstring(start, m_map[2 * size_t(k)]));
    }
    return {};
}

CLcrSectionMultiLine::CLcrSectionMultiLine(int count, int skip) : m_lists(size_t(std::max(count, 0))), m_skip(skip) { }

void CLcrSectionMultiLine::AddLine(int index, CLcrLine* line)
{
    // Takes ownership before the index test, so a line with an index out of range is deleted and
    // not leaked.
    std::unique_ptr<CLcrLine> owned(line);
    if (index < 0 || index >= Count())
        return;
    auto& list = m_lists[size_t(index)];
    if (!list)
        list = std::make_unique<LcrLineList>();
    list->push_back(std::move(owned));
}

LcrLineList* CLcrSectionMultiLine::List(int index)
{
    return index >= 0 && index < Count() ? m_lists[size_t(index)].get() : nullptr;
}

CLcrVariable::CLcrVariable(const std::string& pattern, int group)
    : m_pattern(std::make_unique<CRegExp>(pattern)), m_group(group)
{
}

// A failed match empties the value, so text of an earlier line cannot pass for this one's.
bool CLcrVariable::Match(const std::string& text)
{
    if (m_pattern && m_pattern->Match(text)) {
        m_value = m_pattern->GetGroup(m_group);
        return true;
    }
    m_value.clear();
    return false;
}

int CLcrVariable::GetValue() const { return std::atoi(m_value.c_str()); }

// The unit decides the path. "21 MHz" becomes 21 * 1000 * 10 = 210000 and "10 GHz" 100000000, both
// in tenths of a kilohertz; "40m" has no such unit and is looked up by the name "40". The number
// must lead the text, since strtod and atoi read from its start.
int CLcrVariableBand::GetValue() const
{
    std::string text = Value();
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    const double number = std::strtod(text.c_str(), nullptr);
    if (text.find("GHZ") != std::string::npos)
        return TOOLS_getBandFromFrequency(uint32_t(number * 1000000.0 * 10.0));
    if (text.find("MHZ") != std::string::npos)
        return TOOLS_getBandFromFrequency(uint32_t(number * 1000.0 * 10.0));
    const std::string name = std::to_string(std::atoi(text.c_str()));
    return TOOLS_getBandFromName(name.c_str());
}

int CLcrVariableMode::GetValue() const { return LCR_modeFromText(trimmed(Value())); }

// The comparison is case-sensitive, and the lowest mode index wins when several texts fit, which a
// single character makes likely.
int LCR_modeFromText(const std::string& text)
{
    if (text.empty())
        return -1;
    for (int mode = 0; mode < QX_MODE_COUNT; ++mode) {
        for (int column : {1, 0}) { // the Cabrillo text first, then the name shown
            const char* t = RULES_getModeTextOf(mode, column);
            if (!t || !*t)
                continue;
            if (text.size() == 1 ? t[0] == text[0] : text == t)
                return mode;
        }
    }
    return -1;
}

// Deletes the lines and variables too, so pointers taken from the queries before are dead
// afterwards. The linked and pre-processed file names stay.
void LCR_free()
{
    Template& t = T();
    t.columns.clear();
    t.layout = {};
    t.singleLine.clear();
    t.multiLine.clear();
    t.variables.clear();
    t.reportFormat = 0;
}

void LCR_setBandMap(const uint8_t* layout)
{
    Template& t = T();
    t.columns.clear();
    for (const ColumnDef& c : kColumns)
        t.columns[c.field] = c.header;
    t.layout = {};
    if (layout)
        std::memcpy(t.layout.data(), layout, t.layout.size());
    // Copies each position from the layout into its column header; a field id without an entry in
    // the table is passed over.
    for (int i = 0; i < LCR_PAIR_COUNT && t.layout[2 * size_t(i)] != 0; ++i)
        if (CLcrHeader* h = LCR_getColumn(t.layout[2 * size_t(i) + 1]))
            h->position = t.layout[2 * size_t(i)];
    // Must come after the positions are set, because LCR_removeColumn finds the pair through them.
    // With no log header the operator column goes as well.
    const tagLOG_HEADER* header = LOG_getHeader();
    if (!header || !OPERATOR_isMultiOperatorCategory(header->nCategoryId))
        LCR_removeColumn(LCR_FIELD_OPERATOR);
}

void LCR_setBandMap(std::initializer_list<std::pair<int, int>> layout)
{
    LCR_setBandMap(pairsOf(std::vector<std::pair<int, int>>(layout)).data());
}

// Closes the gap by moving the later fields one pair forward while the positions stay in place.
// Removing B from (2,A) (3,B) (4,C) leaves (2,A) (3,C), and C's header moves from 4 to 3.
void LCR_removeColumn(int field)
{
    Template& t = T();
    CLcrHeader* removed = LCR_getColumn(field);
    if (!removed || removed->position < 2)
        return;
    // Works only for layouts whose positions run 2, 3, 4 and so on: position 2 is pair 0. A hidden
    // column has position 0 and has already returned.
    const int own = removed->position - 2;
    if (own >= LCR_PAIR_COUNT)
        return;
    if (CLcrHeader* h = LCR_getColumn(t.layout[2 * size_t(own) + 1]))
        h->position = 0;
    int i = own;
    for (; i < LCR_PAIR_COUNT && t.layout[2 * size_t(i)] != 0; ++i) {
        const uint8_t next = i + 1 < LCR_PAIR_COUNT && t.layout[2 * size_t(i) + 2] != 0 ? t.layout[2 * size_t(i) + 3] : 0;
        t.layout[2 * size_t(i) + 1] = next;
        if (CLcrHeader* h = next ? LCR_getColumn(next) : nullptr)
            h->position = t.layout[2 * size_t(i)];
    }
    if (i > own) { // the last non-empty pair
        t.layout[2 * size_t(i - 1)] = 0;
        t.layout[2 * size_t(i - 1) + 1] = 0;
    }
}

void LCR_setReportFormat(int format) { T().reportFormat = format; }

void LCR_addSingleLineSection(CLcrSectionSingleLine* section)
{
    if (section)
        T().singleLine.emplace_back(section);
}

void LCR_addMultiLineSection(CLcrSectionMultiLine* section)
{
    if (section)
        T().multiLine.emplace_back(section);
}

void LCR_addVariable(CLcrVariable* variable)
{
    if (variable)
        T().variables.emplace_back(variable);
}

bool LCR_hasSections() { return !T().singleLine.empty() || !T().multiLine.empty(); }
int LCR_getReportFormat() { return T().reportFormat; }

// The pointer leads into the map and holds until LCR_free or LCR_setBandMap clears the columns.
CLcrHeader* LCR_getColumn(int field)
{
    auto it = T().columns.find(field);
    return it == T().columns.end() ? nullptr : &it->second;
}

const LcrPairs& LCR_getColumnLayout() { return T().layout; }
std::vector<std::unique_ptr<CLcrSectionSingleLine>>& LCR_getSingleLineSections() { return T().singleLine; }
std::vector<std::unique_ptr<CLcrSectionMultiLine>>& LCR_getMultiLineSections() { return T().multiLine; }
std::vector<std::unique_ptr<CLcrVariable>>& LCR_getVariables() { return T().variables; }

void LCR_setLogFile(const char* logPath)
{
    std::string path = logPath ? logPath : "";
    // Only a dot of the file's own name starts its extension, not one of a folder's name.
    const size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot != std::string::npos && slash != std::string::npos && dot < slash)
        dot = std::string::npos;
    // Keeps the dot and replaces what follows: "a.b/test.log" gives "a.b/test.lcr". The
    // pre-processed name belonged to the previous link, so it is forgotten; the file itself is not
    // touched.
    T().linkedFile = (dot == std::string::npos ? path : path.substr(0, dot + 1)) + "lcr";
    T().preprocessedFile.clear();
}

const std::string& LCR_getLinkedFile() { return T().linkedFile; }
const std::string& LCR_getPreprocessedFile() { return T().preprocessedFile; }
void LCR_setPreprocessedFile(const std::string& path) { T().preprocessedFile = path; }
