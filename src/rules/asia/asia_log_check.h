// The log-check report templates of IOTA and All Asian DX: the sponsors' report lines as
// patterns with the report fields their groups fill. They are constant data here; the
// log-check report registers them with the other families' templates. Every line is of
// kind 2 (a single-line entry).
#pragma once
#include <utility>
#include <vector>

struct AsiaLcrLine {
    const char* pattern;
    std::vector<std::pair<int, int>> captures; // group -> report field
    const char* display;                       // null: none
};

struct AsiaLcrSection {
    const char* start;
    const char* startDisplay; // null: none
    const char* end;
    std::vector<AsiaLcrLine> body;
};

struct AsiaLcrTemplate {
    std::vector<std::pair<int, int>> bandMap;
    std::vector<AsiaLcrSection> sections;
};

constexpr int kAsiaLcrLineKind = 2;

const AsiaLcrTemplate& ASIA_iotaLogCheck();
const AsiaLcrTemplate& ASIA_allAsianLogCheck();
