// The log-check report templates of OK/OM DX, LZ DX, YU DX and the Croatian CW contest:
// the sponsors' report lines as patterns with the report fields their groups fill. They
// are constant data here; the log-check report registers them with the other families'
// templates. Every line is of kind 2.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct CeEuLcrLine {
    std::string pattern;
    std::vector<std::pair<int, int>> captures; // group -> report field; empty: none
    const char* display = nullptr;             // null: none
};

struct CeEuLcrTemplate {
    std::vector<std::pair<int, int>> bandMap; // (column position, report column)
    // A single-line section (LZ DX): its start line and its body lines; no end line.
    const char* singleLineStart = nullptr;
    std::vector<CeEuLcrLine> singleLineBody;
    // A multi-line section: list n holds the alternatives of an entry's n-th line.
    std::vector<std::vector<CeEuLcrLine>> multiLineLists;
};

constexpr int kCeEuLcrLineKind = 2;
constexpr int kCeEuLcrMultiLineKind = 0;

const CeEuLcrTemplate& CEEU_okOmLogCheck();
const CeEuLcrTemplate& CEEU_lzLogCheck();
const CeEuLcrTemplate& CEEU_yuLogCheck();
const CeEuLcrTemplate& CEEU_croatianCwLogCheck();
