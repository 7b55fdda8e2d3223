// The log-check report template of WAG: the sponsor's report lines as patterns with the
// report fields their groups fill, constant data here; the log-check report registers
// it with the other families' templates.
#pragma once
#include <utility>
#include <vector>

struct WagLcrLine {
    const char* pattern;
    int kind;
    std::vector<std::pair<int, int>> captures; // group -> report field; empty: none
};

// One single-line section: its start, body and end lines.
struct WagLcrSection {
    WagLcrLine start;
    WagLcrLine body;
    WagLcrLine end;
};

struct WagLcrTemplate {
    std::vector<std::pair<int, int>> bandMap; // the report's band codes, 16 pairs at most
    std::vector<WagLcrSection> sections;
};

const WagLcrTemplate& WAG_logCheck();
