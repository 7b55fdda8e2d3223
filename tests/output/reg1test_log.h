// The V/UHF station and the European V/UHF log that the REG1TEST tests write, core and UI
// alike, so both compare with the same golden files.
#pragma once
#include "../rules_vhf/vhf_log_fixture.h"

#include <string>
#include <vector>

namespace reg1testlog {

using namespace vhftest;

constexpr uint32_t f144 = 1443000, f432 = 4322000;

inline Station vhfStation(int contest)
{
    Station s;
    s.call = "SM5XYZ";
    s.grid = "JO89KJ";
    s.sent = "";
    s.contest = contest;
    s.category = 1;
    s.power = 1;
    s.overlay = 2;
    s.operators = "sm5xyz, sm6abc; sm7def";
    s.soapbox = "Good conditions on two metres, aurora on Sunday evening.";
    return s;
}

// European V/UHF (20): QSOs on 144 and 432 MHz, CW and phone, a dupe, a QSO with the
// station's own call (does not count), one without a locator, a received text that ends
// in a word. The rules give kilometres times the band factor (1 on both bands):
//   144: OH1AA KP20LE 461, LA1BB JO59LL 335, OH1AA again a dupe (0), SM5XYZ does not
//        count (0), SM6EE without a locator (0): CQSOs 4 (only the dupe left out),
//        [QSORecords;5], 796 points, 2 squares, longest OH1AA 461 km.
//   432: OZ1CC JO65HQ 484, LA1BB JO59LL 335 (59N: RST 59N, number 000): 819 points.
//   Claimed score 796 + 819 = 1615.
inline std::vector<Qso> thfQsos()
{
    return {
        {"OH1AA", B144, CW, f144, "599001", 0},   {"LA1BB", B144, SSB, f144, "59002", 3},
        {"OZ1CC", B432, CW, f432, "599TEST", 6},  {"OH1AA", B144, CW, f144, "599001", 9},
        {"SM5XYZ", B144, CW, f144, "599004", 12}, {"LA1BB", B432, SSB, f432, "59N", 15},
        {"SM6EE", B144, FM, f144, "59005", 18},
    };
}

// The received locators of thfQsos(), in log order; SM6EE sent none.
inline std::vector<std::string> thfLocatorTexts() { return {"KP20LE", "JO59LL", "JO65HQ", "KP20LE", "KP20LE", "JO59LL"}; }

} // namespace reg1testlog
