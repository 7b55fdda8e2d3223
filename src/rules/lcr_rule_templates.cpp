/*
 * Teaches the log-check reader the report layouts of many contests by registering line patterns
 * and the fields their groups fill. The LCR_addTemplate overloads convert constant tables of
 * different shapes, while the LCR_build functions carry their patterns inline. Both routes set the
 * column layout first and then register sections, either with a start, body and end line or as
 * lists of successive lines. Registration goes through shared LCR_ calls, so section order follows
 * the order of the code.
 */
#include "rules/lcr_rule_templates.h"

#include "rules/lcr_template.h"
#include "rules/asia/asia_log_check.h"
#include "rules/ce_eu/ce_eu_log_check.h"
#include "rules/log_check_template.h"
#include "rules/vhf/vhf_log_check.h"
#include "rules/west_eu/west_eu_log_check.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// A section of one start line, body lines and one end line; start and end lines carry no
// captures.
void addSingle(const char* start, int startKind, const char* startFormat, std::vector<CLcrLine*> body, const char* end)
{
    // The section is filled before it is registered, and neither it nor its lines are deleted
    // here. A null start or end pattern leaves out that line. Several body lines are alternative
    // shapes for the report lines between start and end.
    auto* s = new CLcrSectionSingleLine;
    if (start)
        s->AddStartLine(new CLcrLine(start, startKind, nullptr, startFormat));
    for (CLcrLine* l : body)
        s->AddBodyLine(l);
    if (end)
        s->AddEndLine(new CLcrLine(end, LCR_LINE_GROUPS, nullptr, nullptr));
    LCR_addSingleLineSection(s);
}

// Finds the field number by exact, case-sensitive title, so "Exch" gives 14 and "Exch 2" gives 15.
// An unknown title gives 0, the number capture maps also use for groups without a named field.
int fieldOfTitle(const char* title)
{
    static const std::pair<const char*, int> kTitles[] = {
        {"QSO #", 1}, {"Freq", 2},   {"Band", 4},  {"Mode", 5},  {"Date", 6},     {"Time", 10},
        {"Callsign", 11}, {"RS(T)", 12}, {"No.", 13}, {"Exch", 14}, {"Exch 2", 15}, {"Grid", 16},
        {"P", 17},    {"Operator", 18}, {"Err", 24}, {"Remark", 25}};
    for (const auto& [t, f] : kTitles)
        if (std::strcmp(t, title) == 0)
            return f;
    return 0;
}

// Flattens the pairs into bytes: {2, 10}, {3, 4} becomes 2, 10, 3, 4 followed by zeros. Pairs
// beyond LCR_PAIR_COUNT are dropped, and numbers must fit in 0 to 255 to survive the cast.
void setLayout(const Pairs& layout)
{
    LcrPairs bytes {};
    for (size_t i = 0; i < layout.size() && i < size_t(LCR_PAIR_COUNT); ++i) {
        bytes[2 * i] = uint8_t(layout[i].first);
        bytes[2 * i + 1] = uint8_t(layout[i].second);
    }
    LCR_setBandMap(bytes.data());
}

CLcrLine* groups(const char* pattern, const Pairs& pairs, const char* format = nullptr)
{
    return new CLcrLine(pattern, LCR_LINE_GROUPS, pairs, format);
}

} // namespace

// Each section has exactly one body line. Of the end line just the pattern is used, because
// addSingle gives end lines their kind itself.
void LCR_addTemplate(const LcrTemplate& t)
{
    setLayout(t.bandMap);
    for (const LcrTemplateSection& s : t.sections)
        addSingle(s.start.pattern, s.start.kind, nullptr, {new CLcrLine(s.body.pattern, s.body.kind, s.body.captures)},
                  s.end.pattern);
}

// One line kind serves start and body lines alike, and a section may list several body patterns,
// kept in table order.
void LCR_addTemplate(const AsiaLcrTemplate& t)
{
    setLayout(t.bandMap);
    for (const AsiaLcrSection& s : t.sections) {
        std::vector<CLcrLine*> body;
        for (const AsiaLcrLine& l : s.body)
            body.push_back(new CLcrLine(l.pattern, kAsiaLcrLineKind, l.captures, l.display));
        addSingle(s.start, kAsiaLcrLineKind, s.startDisplay, std::move(body), s.end);
    }
}

void LCR_addTemplate(const VhfLcrTemplate& t)
{
    Pairs layout;
    // This table names its columns by title, so a position 2 titled "Time" turns into the pair {2,
    // 10} that setLayout expects.
    for (const auto& [position, title] : t.bandMap)
        layout.emplace_back(position, fieldOfTitle(title));
    setLayout(layout);
    // Zero means the template asks for no particular report format, and the current setting stays.
    if (t.reportFormat)
        LCR_setReportFormat(t.reportFormat);
    if (!t.multiLine.empty()) {
        // The outer index is the line's place in the group, and the inner loop adds the patterns
        // that may match at that place. The section needs the number of places up front.
        auto* section = new CLcrSectionMultiLine(int(t.multiLine.size()), t.multiLineKind);
        for (size_t i = 0; i < t.multiLine.size(); ++i)
            for (const VhfLcrLine& l : t.multiLine[i])
                section->AddLine(int(i), new CLcrLine(l.pattern, l.kind, l.captures, l.display));
        LCR_addMultiLineSection(section);
    }
    for (const VhfLcrSingleLineSection& s : t.singleLine)
        addSingle(s.start.pattern, s.start.kind, s.start.display,
                  {new CLcrLine(s.body.pattern, s.body.kind, s.body.captures, s.body.display)}, s.end.pattern);
    // Registered for reports that state the band apart from the QSO lines; bandVariableGroup
    // selects the group of the pattern that holds it.
    if (t.bandVariable)
        LCR_addVariable(new CLcrVariableBand(t.bandVariable, t.bandVariableGroup));
}

// Both parts are optional. The single-line section gets no end pattern, so none is registered for
// it.
void LCR_addTemplate(const CeEuLcrTemplate& t)
{
    setLayout(t.bandMap);
    if (t.singleLineStart) {
        std::vector<CLcrLine*> body;
        for (const CeEuLcrLine& l : t.singleLineBody)
            body.push_back(new CLcrLine(l.pattern, kCeEuLcrLineKind, l.captures, l.display));
        addSingle(t.singleLineStart, kCeEuLcrLineKind, nullptr, std::move(body), nullptr);
    }
    if (!t.multiLineLists.empty()) {
        auto* section = new CLcrSectionMultiLine(int(t.multiLineLists.size()), kCeEuLcrMultiLineKind);
        for (size_t i = 0; i < t.multiLineLists.size(); ++i)
            for (const CeEuLcrLine& l : t.multiLineLists[i])
                section->AddLine(int(i), new CLcrLine(l.pattern, kCeEuLcrLineKind, l.captures, l.display));
        LCR_addMultiLineSection(section);
    }
}

void LCR_addTemplate(const WestEuLcrTemplate& t)
{
    setLayout(t.bandMap);
    for (const WestEuLcrSingleLineSection& s : t.singleLine)
        addSingle(s.start, kWestEuLcrLineKind, nullptr,
                  {new CLcrLine(s.body.pattern, kWestEuLcrLineKind, s.body.captures)}, s.end);
    for (const WestEuLcrMultiLineSection& m : t.multiLine) {
        auto* section = new CLcrSectionMultiLine(int(m.lists.size()), kWestEuLcrMultiLineKind);
        // Each place in the group has one pattern here, so a single loop is enough.
        for (size_t i = 0; i < m.lists.size(); ++i)
            section->AddLine(int(i), new CLcrLine(m.lists[i].pattern, kWestEuLcrLineKind, m.lists[i].captures));
        LCR_addMultiLineSection(section);
    }
}

namespace {
constexpr int kTitle = 3; // a section's title line
// By the numbers in fieldOfTitle the columns run Date, Time, Band, Mode, Callsign, Exch, Operator,
// Remark. The CQM and WPX builders use this layout too, so a change here reaches three reports.
const Pairs kCqwwLayout = {{2, 6}, {3, 10}, {4, 4}, {5, 5}, {6, 11}, {7, 14}, {8, 18}, {9, 25}};
} // namespace

void LCR_buildCqwwTemplate(bool rtty)
{
    setLayout(kCqwwLayout);
    static const std::pair<const char*, const char*> kSections[] = {
        {R"(^\*+ Not In Log)", "Not In Log"},
        {R"(^\*+ Incorrect(ly)? (Call|copied))", nullptr},
        {R"(^\*+ Incorrect Exchange)", nullptr},
        {R"(^\*+ Band Change Violations)", "Band Change Violation"},
        {R"(^\*+ Unique Calls)", "Unique"},
        {R"(^\*+ Out Of Band)", "Out Of Band"},
    };
    // The RTTY pattern expects RY as the mode and a number plus a further word as each exchange,
    // where the other takes a single number. Both have the same 13 groups, which lets one map
    // serve them; a group added to one must be added to the other.
    const char* body =
        rtty ? R"(^\b?(\d+)\b+(RY)\b+([0-9-]+)\b+(\d+)\b+(\i+)\b+((\d+)\b)?(\d+\b+[0-9A-Z]+)\b+(\i+)\b+((\d+)\b)?(\d+\b+[0-9A-Z]+)\b?[01\b]?(.*))"
             : R"(^\b?(\d+)\b+(PH|CW)\b+([0-9-]+)\b+(\d+)\b+(\i+)\b+((\d+)\b)?(\d+)\b+(\i+)\b+((\d+)\b)?(\d+)\b?[01\b]?(.*))";
    // Groups 5 to 8 cover the first call and its exchange and are mapped to 0. The second call,
    // group 9, becomes the Callsign and group 12 its Exch. Groups 10 and 11 are the optional
    // number before it.
    const Pairs map = {{1, 2}, {2, 5}, {3, 7}, {4, 10}, {5, 0}, {6, 0}, {7, 0}, {8, 0},
                       {9, 11}, {10, 0}, {11, 0}, {12, 14}, {13, 27}};
    // Each section runs from its starred title to the next empty line.
    for (const auto& [start, display] : kSections)
        addSingle(start, kTitle, display, {groups(body, map)}, "^$");
}

// The section opens at a line of equals signs and closes at END-OF-LOG. The pattern demands at
// least one code from its list near the end, so a QSO line without a code does not match. The
// second station's report and exchange go to RS(T) and Exch, and the closing text to Remark.
void LCR_buildCqmTemplate()
{
    setLayout(kCqwwLayout);
    addSingle("^=+$", LCR_LINE_GROUPS, nullptr,
              {groups(R"(^QSO:\b+(\d+)\b+(CW|PH)\b([0-9-]+)\b(\d+)\b(\i+)\b+(\d+)\b+([A-Z0-9]+)\b+(\i+)\b+(\d+)\b+([A-Z0-9]+)\b+0\b+0\b+(WB|WM|WT|WC|WYC|WTE|WRE|NL|LM|;)+\b(.*)$)",
                      {{1, 2}, {2, 5}, {3, 7}, {4, 10}, {5, 0}, {6, 0}, {7, 0}, {8, 11}, {9, 12}, {10, 14}, {11, 0}, {12, 25}})},
              "^END-OF-LOG");
}

void LCR_buildWpxTemplate()
{
    setLayout(kCqwwLayout);
    static const std::pair<const char*, const char*> kSections[] = {
        {R"(^\*+ Not In Log)", "Not In Log"},
        {R"(^\*+ Incorrect Call)", nullptr},
        {R"(^\*+ Incorrect Exchange)", nullptr},
        {R"(^\*+ Missing Exchange)", nullptr},
        {R"(^\*+ Band Change Violations)", "Band Change Violation"},
        {R"(^\*+ Unique Calls)", "Unique"},
        {R"(^\*+ Out Of Band)", "Out Of Band"},
        {R"(^\*+ Lost Multi)", nullptr},
    };
    const char* body = R"(^\b?(\d+)\b(PH|CW)\b([0-9-]+)\b(\d+)\b(\h+)\b+(\d+)\b+(\i+)\b+(\d+)(.*))";
    for (size_t i = 0; i < std::size(kSections); ++i) {
        // The last entry must stay the lost multiplier section: it is recognised by position,
        // stores its trailing text in field 30 instead of 27 and shows it as "Lost Mult : %s".
        const bool lostMult = i + 1 == std::size(kSections);
        addSingle(kSections[i].first, kTitle, kSections[i].second,
                  {groups(body, {{1, 2}, {2, 5}, {3, 7}, {4, 10}, {5, 0}, {6, 0}, {7, 11}, {8, 14}, {9, lostMult ? 30 : 27}},
                          lostMult ? "Lost Mult : %s" : nullptr)},
                  "^$");
    }
}

void LCR_buildIaruHfTemplate()
{
    LCR_setReportFormat(2);
    setLayout({{2, 10}, {3, 4}, {4, 5}, {5, 11}, {6, 14}, {7, 18}, {8, 25}});
    // A record spans three lines: one of three verdicts, a line of free text kept as Remark, and
    // an empty line. Just the "is unique" verdict carries a time, so the other two leave that
    // field unfilled.
    auto* record = new CLcrSectionMultiLine(3, 0);
    record->AddLine(0, groups(R"(^\b?(\d+)(CW|SSB)\b+(\i+)\bis unique\.\b\bFreq = \d+  Time = (\d+)Z)",
                              {{1, 4}, {2, 5}, {3, 11}, {4, 10}}));
    record->AddLine(0, groups(R"(^\b?(\d+)(CW|SSB)\b+(\i+)\bis logged in the wrong country)", {{1, 4}, {2, 5}, {3, 11}}));
    record->AddLine(0, groups(R"(^\b?(\d+)(CW|SSB)\b+(\i+)\bis a busted call)", {{1, 4}, {2, 5}, {3, 11}}));
    record->AddLine(1, groups("^(.+)$", {{1, 25}}));
    record->AddLine(2, groups("^$", {}));
    LCR_addMultiLineSection(record);
    // The two later parts of the report have one QSO a line and end at an empty line, so they are
    // registered as ordinary sections.
    addSingle("EXCHANGE CHECK RESULTS", LCR_LINE_GROUPS, nullptr,
              {groups(R"(^\b+(\d+)(CW|SSB)\b+(\i+)\b:\b(\v+)\b(.*))", {{1, 4}, {2, 5}, {3, 11}, {4, 14}, {5, 27}})}, "^$");
    addSingle("CROSS CHECK RESULTS", LCR_LINE_GROUPS, nullptr,
              {groups(R"(^\b+(\d+)(CW|SSB)\b+(\i+)\b(QSO not found in log.*)\.)", {{1, 4}, {2, 5}, {3, 11}, {4, 25}})},
              "^$");
}

void LCR_buildWaeTemplate()
{
    setLayout({{2, 10}, {3, 4}, {4, 11}, {5, 18}, {6, 25}});
    static const std::pair<const char*, const char*> kSections[] = {
        {"^4a.*Wrong callsign in QSO", nullptr},
        {"^4b.*Wrong Exchange in QSO", nullptr},
        {"^4c.*Not in Log", "NIL - %s"},
        {"^4d.*Wrong Band in QSO", nullptr},
        {"^4e.*Wrong Time", nullptr},
        {"^4f.*Duplicate Contacts", nullptr},
        {"^4g.*Contacts removed for other reasons", nullptr},
        {"^4h.*Contacts removed by checker", nullptr},
        {"^4x.*Uniques Calls - not removed", "Unique - %s"},
    };
    // A line with "1432Z: 20 #57" stores 1432 as Time and 20 as Band. The number after # must be
    // present in the 4a to 4x sections but is not captured.
    const Pairs map = {{1, 10}, {2, 4}, {3, 11}, {4, 30}};
    // The second string of a pair is the format of the body line here, not of the title as in the
    // CQWW builder. Sections end at "Lost:" except the last, which ends at an empty line, so the
    // order of the table matters.
    for (size_t i = 0; i < std::size(kSections); ++i)
        addSingle(kSections[i].first, kTitle, nullptr,
                  {groups(R"(^\b+([0-9]+)Z:\b+(\d+)\b+#\d+\b+(\i+)\b+(.*)\b*$)", map, kSections[i].second)},
                  i + 1 == std::size(kSections) ? "^$" : "Lost:");
    // QTC lines have no # number and need their own pattern, but their four groups keep the same
    // order and share the map.
    addSingle(R"(^5.*QTC Errors)", kTitle, nullptr,
              {groups(R"(^\b+([0-9]+)Z:\b+(\d+)\b+(\i+)\b+(.*)\b*$)", map, "QTC Error - %s")}, "^$");
}

namespace {

const char* const kArrlSections[] = {R"(^\*+ Not In Log)",       R"(^\*+ Incorrect Call)",
                                     R"(^\*+ Incorrect Exchange)", R"(^\*+ Band Change Violations)",
                                     R"(^\*+ Unique Calls)",       R"(^\*+ Lost Multi)"};
// Runs parallel to kArrlSections: entry 3 is the format for the band change title. Both arrays
// must keep the six entries that addArrlSections walks through.
const char* const kArrlFormats[] = {"Not In Log", nullptr, nullptr, "Band Change Violation", "Unique", nullptr};
const char* const kArrlDxBody = R"(^\b?(\d+)\b(PH|CW)\b([0-9-]+)\b(\d+)\b(\h+)\b+(\v+)\b+(\i+)\b+(\v+)(.*))";

// Index 5 is the lost multiplier section and gets its own field and format. The ten metre report
// also has lines with a number before each exchange; that pattern leaves the numbers uncaptured,
// so the group order, and with it the map, stays the same. It is added ahead of the common
// pattern, which has no place for them.
void addArrlSections(bool tenMetres)
{
    for (int i = 0; i < 6; ++i) {
        const bool lostMult = i == 5;
        const Pairs map = {{1, 2}, {2, 5}, {3, 7}, {4, 10}, {5, 0}, {6, 0}, {7, 11}, {8, 14}, {9, lostMult ? 30 : 27}};
        const char* format = lostMult ? "Lost Mult : %s" : nullptr;
        std::vector<CLcrLine*> body;
        if (tenMetres)
            body.push_back(groups(R"(^\b?(\d+)\b(PH|CW)\b([0-9-]+)\b(\d+)\b(\h+)\b+\d+\b+(\v+)\b(\i+)\b+\d+\b+(\v+)(.*))",
                                  map, format));
        body.push_back(groups(kArrlDxBody, map, format));
        addSingle(kArrlSections[i], kTitle, kArrlFormats[i], std::move(body), "^$");
    }
}

} // namespace

void LCR_buildArrlDxTemplate()
{
    setLayout({{2, 6}, {3, 10}, {4, 4}, {5, 5}, {6, 11}, {7, 14}, {8, 18}, {9, 25}});
    addArrlSections(false);
}

void LCR_buildArrl10Template()
{
    // There is no Band column, as the contest takes place on a single band, so Mode and the
    // columns after it move up by one.
    setLayout({{2, 6}, {3, 10}, {4, 5}, {5, 11}, {6, 14}, {7, 18}, {8, 25}});
    addArrlSections(true);
}

// These lines name a QSO by its call alone, so the layout has no date, time or band. The three
// checks differ in the text after the call: a uniqueness remark, an exchange with its correction,
// or a cross-check result.
void LCR_buildArrl160Template()
{
    setLayout({{2, 11}, {3, 14}, {4, 18}, {5, 25}});
    addSingle("CALLSIGN CHECK RESULTS", kTitle, nullptr, {groups(R"(^(\h+) is (unique.*)$)", {{1, 11}, {2, 27}})}, "^$");
    addSingle("EXCHANGE CHECK RESULTS", kTitle, nullptr,
              {groups(R"(^(\h+) : ([A-Z]+) (.*)$)", {{1, 11}, {2, 14}, {3, 27}})}, "^$");
    addSingle("CROSS CHECK RESULTS", kTitle, nullptr, {groups(R"(^(\h+) (QSO.*)\.$)", {{1, 11}, {2, 25}})}, "^$");
}

void LCR_buildSweepstakesTemplate()
{
    setLayout({{2, 11}, {3, 13}, {4, 17}, {5, 14}, {6, 15}, {7, 25}});
    // A unique call takes two lines: the first gives the call and the received number, the second
    // is free text stored in field 28.
    auto* unique = new CLcrSectionMultiLine(2, 0);
    unique->AddLine(0, groups(R"(^(\h+) is a (unique call\.)  Received QSO# = (\d+)\.$)", {{1, 11}, {2, 30}, {3, 13}}));
    unique->AddLine(1, groups(R"(^(.*)\.$)", {{1, 28}}));
    LCR_addMultiLineSection(unique);
    auto* busted = new CLcrSectionMultiLine(1, 0);
    // The second blank before "The correct call" lies inside the third group, so the stored text
    // begins with a blank.
    busted->AddLine(0, groups(R"(^(\h+) is a (busted call\.) ( The correct call is \h+)\.$)", {{1, 11}, {2, 30}, {3, 28}}));
    LCR_addMultiLineSection(busted);
    addSingle("EXCHANGE CHECK RESULTS", kTitle, nullptr,
              {groups(R"(^QSO #(\d+) (\h+) : ([A-Z]) (\d+) ([A-Za-z]+) (should be.*)$)",
                      {{1, 20}, {2, 11}, {3, 17}, {4, 14}, {5, 15}, {6, 27}})},
              "^$");
    // The two alternatives put the call last, after the verdict, so the maps send the final group
    // to Callsign. The number after "QSO #" goes to field 20, and the received number to No. where
    // there is one.
    addSingle("CROSS CHECK RESULTS", kTitle, nullptr,
              {groups(R"(^QSO #(\d+): Received QSO# (\d+) (should be.*) (\h+)$)", {{1, 20}, {2, 13}, {3, 27}, {4, 11}}),
               groups(R"(^QSO #(\d+): (QSO not found in log) of (\h+)$)", {{1, 20}, {2, 25}, {3, 11}})},
              "^$");
    addSingle("DUPE CHECK RESULTS", kTitle, nullptr,
              {groups(R"(^QSO #(\d+) (\h+) is a (dupe or invalid)\.$)", {{1, 20}, {2, 11}, {3, 27}})}, "^$");
}

// The reports give the band in words such as "40 meters", and the digits fill the Band field.
// Sections close at the summary sentence that follows them, not at an empty line.
void LCR_buildNaqpTemplate()
{
    setLayout({{2, 10}, {3, 4}, {4, 11}, {5, 18}, {6, 25}});
    addSingle("^CALLSIGN CHECK RESULTS$", LCR_LINE_GROUPS, nullptr,
              {groups(R"(^\b?([0-9]+) meters (\i+) is a (busted call.  The correct call is \i+)\.$)", {{1, 4}, {2, 11}, {3, 27}}),
               groups(R"(^\b?([0-9]+) meters (\i+) is (unique)\.)", {{1, 4}, {2, 11}, {3, 27}})},
              "^You had");
    // Exchange lines carry no band, so just the call and the text after the colon are stored.
    addSingle("^EXCHANGE CHECK RESULTS$", LCR_LINE_GROUPS, nullptr, {groups(R"(^(\i+) : (.*)$)", {{1, 11}, {2, 27}})},
              "^There (were|was)");
    addSingle("^CROSS CHECK RESULTS$", LCR_LINE_GROUPS, nullptr,
              {groups(R"(^\b?([0-9]+) meters (\i+) (.*)\.$)", {{1, 4}, {2, 11}, {3, 27}})}, "^You had");
}

// Works like the Sweepstakes builder, but without a precedence column, and the sections end at
// their closing count lines.
void LCR_buildNaSprintTemplate()
{
    setLayout({{2, 11}, {3, 13}, {4, 14}, {5, 15}, {6, 25}});
    addSingle("CALLSIGN CHECK RESULTS", kTitle, nullptr,
              {groups(R"(^QSO #(\d+) (\h+) is a (.*)$)", {{1, 20}, {2, 11}, {3, 27}})}, "^Number of");
    addSingle("EXCHANGE CHECK RESULTS", kTitle, nullptr,
              {groups(R"(^QSO #(\d+) (\h+) : ([A-Z]+) ([A-Za-z]+) (should be.*)$)",
                      {{1, 20}, {2, 11}, {3, 14}, {4, 15}, {5, 27}})},
              "^Number of bad");
    addSingle("CROSS CHECK RESULTS", kTitle, nullptr,
              {groups(R"(^QSO #(\d+): Received QSO# (\d+) (should be.*) (\h+)$)", {{1, 20}, {2, 13}, {3, 27}, {4, 11}}),
               groups(R"(^QSO #(\d+): (QSO not found in log of (\h+))$)", {{1, 20}, {2, 27}, {3, 11}})},
              "^There was");
}
