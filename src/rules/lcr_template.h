// The log-check report template of the open log: which columns the report list shows
// (the layout), which lines of a sponsor's report open and close a section, which line
// patterns yield a row and which report field each captured text fills, the variables
// that set a default band or mode, and the pre-processing the sponsor's file needs. The
// current rule set builds it in its constructor; the log opener empties it first and
// links the log's ".lcr" file afterwards. One template at a time, owned here.
#pragma once
#include "foundation/regexp/reg_exp.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Report field ids: what a captured text means (the second byte of a capture pair).
enum : int {
    LCR_FIELD_QSO_NUMBER = 1,
    LCR_FIELD_FREQ_KHZ = 2,
    LCR_FIELD_FREQ_MHZ = 3,
    LCR_FIELD_BAND = 4,
    LCR_FIELD_MODE = 5,
    LCR_FIELD_DATE = 6,
    LCR_FIELD_DATE_YMD = 7,
    LCR_FIELD_DATE_DMY = 8,
    LCR_FIELD_DATE_DMY2 = 9,
    LCR_FIELD_TIME = 10,
    LCR_FIELD_CALLSIGN = 11,
    LCR_FIELD_RST = 12,
    LCR_FIELD_NUMBER = 13,
    LCR_FIELD_EXCH = 14,
    LCR_FIELD_EXCH2 = 15,
    LCR_FIELD_GRID = 16,
    LCR_FIELD_POINTS = 17,
    LCR_FIELD_OPERATOR = 18,
    LCR_FIELD_SERIAL_SENT = 20,
    LCR_FIELD_ERROR = 24,
    LCR_FIELD_REMARK = 25,
    LCR_FIELD_REMARK_UPPER = 26,
    LCR_FIELD_REMARK_CAPITAL = 27,
    LCR_FIELD_ADD_REMARK = 28,
    LCR_FIELD_ADD_REMARK_UPPER = 29,
    LCR_FIELD_ADD_REMARK_CAPITAL = 30,
};

// Line kinds: slices of fixed widths, or the pattern's groups. Any other kind (title
// lines) yields no field.
enum : int { LCR_LINE_COLUMNS = 1, LCR_LINE_GROUPS = 2 };

constexpr int LCR_PAIR_COUNT = 16;
using LcrPairs = std::array<uint8_t, 2 * LCR_PAIR_COUNT>;

// One column the report can show.
struct CLcrHeader {
    const char* title;
    int width;
    int alignment; // 0 left, 1 right
    int position;  // list column; 0 not shown
};

class CLcrLine {
public:
    // Throws CRegExpException when the pattern does not compile. map: 16 (a, field) pairs,
    // null for none; format: null for none.
    CLcrLine(const std::string& pattern, int kind, const uint8_t* map, const char* format);
    // The same with the pairs listed (at most 16).
    CLcrLine(const std::string& pattern, int kind, std::initializer_list<std::pair<int, int>> pairs,
             const char* format = nullptr);
    CLcrLine(const std::string& pattern, int kind, const std::vector<std::pair<int, int>>& pairs,
             const char* format = nullptr);

    bool Match(const std::string& text);
    // The text of pair k after a match, trimmed of white space at both ends.
    std::string GetField(int k) const;

    int Kind() const { return m_kind; }
    const LcrPairs& Map() const { return m_map; }
    const std::string& Format() const { return m_format; }

private:
    int m_kind;
    LcrPairs m_map {};
    std::string m_format;
    std::unique_ptr<CRegExp> m_pattern;
};

using LcrLineList = std::vector<std::unique_ptr<CLcrLine>>;

class CLcrSectionSingleLine {
public:
    void AddStartLine(CLcrLine* line) { m_start.emplace_back(line); }
    void AddBodyLine(CLcrLine* line) { m_body.emplace_back(line); }
    void AddEndLine(CLcrLine* line) { m_end.emplace_back(line); }
    LcrLineList& StartLines() { return m_start; }
    LcrLineList& BodyLines() { return m_body; }
    LcrLineList& EndLines() { return m_end; }

private:
    LcrLineList m_start, m_body, m_end;
};

class CLcrSectionMultiLine {
public:
    CLcrSectionMultiLine(int count, int skip);
    // Appends to list index (made on first use); an index outside 0..count-1 is ignored.
    void AddLine(int index, CLcrLine* line);
    int Count() const { return int(m_lists.size()); }
    int Skip() const { return m_skip; }
    // The list, or null while no line was added to it.
    LcrLineList* List(int index);

private:
    std::vector<std::unique_ptr<LcrLineList>> m_lists;
    int m_skip;
};

class CLcrVariable {
public:
    CLcrVariable(const std::string& pattern, int group);
    virtual ~CLcrVariable() = default;
    bool Match(const std::string& text);
    const std::string& Value() const { return m_value; }
    virtual int GetValue() const;

private:
    std::unique_ptr<CRegExp> m_pattern;
    int m_group;
    std::string m_value;
};

// A line that names the band of the lines after it: "21 MHz", "40m", "10 GHz".
class CLcrVariableBand : public CLcrVariable {
public:
    using CLcrVariable::CLcrVariable;
    int GetValue() const override; // band index, -1 when none fits
};

// A line that names the mode of the lines after it; no rule set makes one.
class CLcrVariableMode : public CLcrVariable {
public:
    using CLcrVariable::CLcrVariable;
    int GetValue() const override; // mode index, -1 when none fits
};

// Template building, in this order: layout, format, sections, variables.
void LCR_free();
// layout: 16 (position, field id) pairs, ended by a pair with position 0.
void LCR_setBandMap(const uint8_t* layout);
void LCR_setBandMap(std::initializer_list<std::pair<int, int>> layout);
void LCR_removeColumn(int field);
// 1 HTML table, 2 IARU HF text report.
void LCR_setReportFormat(int format);
void LCR_addSingleLineSection(CLcrSectionSingleLine* section);
void LCR_addMultiLineSection(CLcrSectionMultiLine* section);
void LCR_addVariable(CLcrVariable* variable);

// Queries.
bool LCR_hasSections();
int LCR_getReportFormat();
CLcrHeader* LCR_getColumn(int field);
const LcrPairs& LCR_getColumnLayout();
std::vector<std::unique_ptr<CLcrSectionSingleLine>>& LCR_getSingleLineSections();
std::vector<std::unique_ptr<CLcrSectionMultiLine>>& LCR_getMultiLineSections();
std::vector<std::unique_ptr<CLcrVariable>>& LCR_getVariables();

// The file linked to a log: its path with the extension replaced by "lcr".
void LCR_setLogFile(const char* logPath);
const std::string& LCR_getLinkedFile();
// The temporary file the last pre-processing made; empty when none.
const std::string& LCR_getPreprocessedFile();
void LCR_setPreprocessedFile(const std::string& path);

// Shared with the viewer: the mode index 0 to 7 a report's mode text names (Cabrillo text
// or displayed name; one character compares with the first character), -1 when none.
int LCR_modeFromText(const std::string& text);
