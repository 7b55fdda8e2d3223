// The contest's bands as one mask (bit n set for band index n), answered from the band
// list of the rules' accessors until the rule sets bring their own.
#pragma once
#include <cstdint>

uint32_t RULES_getBandMask();
