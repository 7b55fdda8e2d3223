// The log-check report templates of the locator contests: the V/UHF sponsors' HTML
// reports (every locator contest but Stew Perry) and the Stew Perry text report, as the
// report lines' patterns with the report fields their groups fill. They are constant data
// here; the log-check report registers them with the other families' templates.
#pragma once
#include <utility>
#include <vector>

struct VhfLcrLine {
    const char* pattern;
    int kind;                                  // 2 a report entry, 3 a section's start
    std::vector<std::pair<int, int>> captures; // group -> report field
    const char* display;                       // null: none
};

// A section whose entries each take one line between a start and an end line.
struct VhfLcrSingleLineSection {
    VhfLcrLine start, body, end;
};

struct VhfLcrTemplate {
    int reportFormat;                                  // 1 HTML tables, 0 text
    std::vector<std::pair<int, const char*>> bandMap;  // position -> report column
    const char* bandVariable;                          // the band's line (null: none)
    int bandVariableGroup;
    // A section whose entries run over several lines: one list of alternatives a line.
    std::vector<std::vector<VhfLcrLine>> multiLine;
    int multiLineKind;
    std::vector<VhfLcrSingleLineSection> singleLine;
};

const VhfLcrTemplate& VHF_logCheckTemplate();
const VhfLcrTemplate& VHF_stewPerryLogCheckTemplate();
