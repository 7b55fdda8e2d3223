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
