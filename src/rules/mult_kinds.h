// What a rule set's score multiplies by: the bits of CRules::dwMultKinds, which
// RULES_getMultiplierKinds hands the rest of the program. Bit k stands for the k-th multiplier
// tracker of the rate sheet (countries first), so the values never change.
#pragma once

constexpr int RULES_MULT_KIND_COUNTRIES = 0x01;
constexpr int RULES_MULT_KIND_ZONES = 0x02;
constexpr int RULES_MULT_KIND_ZONES2 = 0x04; // the second zone tracker's
constexpr int RULES_MULT_KIND_PREFIXES = 0x08;
constexpr int RULES_MULT_KIND_HQ_STATIONS = 0x10;
constexpr int RULES_MULT_KIND_GRID_SQUARES = 0x20;
constexpr int RULES_MULT_KIND_MISC_INFO = 0x40;              // the information field's multipliers
constexpr int RULES_MULT_KIND_CALL_AREA_COUNTRIES = 0x80;    // countries and call areas, or the WAE list
constexpr int RULES_MULT_KIND_MULT_LIST = 0x100;             // the contest's own list of multipliers
