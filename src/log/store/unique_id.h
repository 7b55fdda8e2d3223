// The bound of a QSO's unique id (tagQSO_v4::dwUniqueID, a station's QSO number within one
// opening of its log): the LAN's registry keeps QSOs by that number, so a record or a LAN
// message with a higher one is corrupt, not a reason to take memory by its value.
#pragma once
#include <cstdint>

constexpr uint32_t QSO_MAX_UNIQUE_ID = 1000000;
