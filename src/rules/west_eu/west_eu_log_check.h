// The log-check report templates of the REF contest (HF and 160 m) and King of Spain: the
// sponsors' report lines as patterns with the report fields their groups fill. They are
// constant data here; the log-check report registers them with the other families'.
#pragma once
#include <utility>
#include <vector>

struct WestEuLcrLine {
    const char* pattern;
    std::vector<std::pair<int, int>> captures; // group -> report field; empty: none
};

// REF: one section of single-line entries between a start and an end line.
struct WestEuLcrSingleLineSection {
    const char* start; // no capture map
    const char* end;
    WestEuLcrLine body;
};

// King of Spain: one section of line lists, list n taking the n-th line of each entry.
struct WestEuLcrMultiLineSection {
    std::vector<WestEuLcrLine> lists;
};

struct WestEuLcrTemplate {
    std::vector<std::pair<int, int>> bandMap;
    std::vector<WestEuLcrSingleLineSection> singleLine;
    std::vector<WestEuLcrMultiLineSection> multiLine;
};

constexpr int kWestEuLcrLineKind = 2;
constexpr int kWestEuLcrMultiLineKind = 0;

const WestEuLcrTemplate& WESTEU_refLogCheck();
const WestEuLcrTemplate& WESTEU_kingOfSpainLogCheck();
