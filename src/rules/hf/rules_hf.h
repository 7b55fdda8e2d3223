// The intermediate base of the HF contest rule sets: the plain base configuration, with
// no behaviour of its own; each HF contest derives from it and changes what differs.
#pragma once
#include "rules/rules.h"

class CRulesHf : public CRules {
public:
    CRulesHf() = default;
};

// The CQ zones as an exchange table, for the HF contests that exchange them.
inline const char* const kHfCqZoneTable[] = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "\t", "10", "\n", "11", "12", "13", "14", "15", "16",
    "17", "18", "19", "\t", "20", "\n", "21", "22", "23", "24", "25", "26", "27", "28", "29", "\t", "30", "\n",
    "31", "32", "33", "34", "35", "36", "37", "38", "39", "40", ""};

// The ITU zones as an exchange table, ten to a line with a break after 50, for the
// contests that exchange them (IARU HF, LZ DX, Croatian DX, Yuri Gagarin). It ends in
// "90" and the closing empty text; a table that goes on after the zones copies the
// entries before that closing text (kHfItuZoneCount of them).
inline const char* const kHfItuZoneTable[] = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "\t", "10", "\n",
    "11", "12", "13", "14", "15", "16", "17", "18", "19", "\t", "20", "\n",
    "21", "22", "23", "24", "25", "26", "27", "28", "29", "\t", "30", "\n",
    "31", "32", "33", "34", "35", "36", "37", "38", "39", "\t", "40", "\n",
    "41", "42", "43", "44", "45", "46", "47", "48", "49", "\t", "50", "\n", "\r",
    "51", "52", "53", "54", "55", "56", "57", "58", "59", "\t", "60", "\n",
    "61", "62", "63", "64", "65", "66", "67", "68", "69", "\t", "70", "\n",
    "71", "72", "73", "74", "75", "76", "77", "78", "79", "\t", "80", "\n",
    "81", "82", "83", "84", "85", "86", "87", "88", "89", "\t", "90", ""};
inline constexpr int kHfItuZoneCount = int(sizeof kHfItuZoneTable / sizeof kHfItuZoneTable[0]) - 1;
