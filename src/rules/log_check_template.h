// The shape of a sponsor's log-check report as constant data beside a rule set: the
// report lines as patterns of the program's dialect with the report fields their groups
// fill, in sections of one-line entries between a start and an end line. The log-check
// report registers these templates with the other families' ones.
#pragma once
#include <utility>
#include <vector>

struct LcrTemplateLine {
    const char* pattern;
    int kind;                                  // 2 a single-line entry
    std::vector<std::pair<int, int>> captures; // group -> report field; empty: none
};

// One single-line section: its start, body and end lines.
struct LcrTemplateSection {
    LcrTemplateLine start;
    LcrTemplateLine body;
    LcrTemplateLine end;
};

struct LcrTemplate {
    std::vector<std::pair<int, int>> bandMap; // (position, report column), 16 pairs at most
    std::vector<LcrTemplateSection> sections;
};
