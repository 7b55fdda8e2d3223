/*
 * Supplies two constant tables that tell a report reader how to take apart the adjudication
 * reports of two contests. Each table pairs a band map with sections; a section has a start text,
 * an end pattern and the line patterns valid between them. A matching line hands its numbered
 * groups to report fields through the capture pairs. Groups count opening parentheses from the
 * left, so adding or removing one in a pattern shifts the later numbers, and the pairs must
 * follow.
 */
#include "rules/asia/asia_log_check.h"

// The sponsors' adjudication reports of IOTA and All Asian DX, as the log-check report reads them.
const AsiaLcrTemplate& ASIA_iotaLogCheck()
{
    // A value keeps its field whether or not its cell is marked ubnw: the first call goes to 11,
    // the second number to 13, the reference to 15. The captured ubnc neighbours go to 28, as does
    // the reason text of the Broken lines. Field 28 can thus occur several times in one line,
    // which is why captures are a list of pairs and not a map keyed by field. References match
    // with *, so an empty cell still fits.
    static const AsiaLcrTemplate t {
        {{2, 10}, {3, 4}, {4, 11}, {5, 13}, {6, 15}, {7, 18}, {8, 25}},
        {{"Adjudication report", nullptr, "Reverse UBN",
          {
              {R"x(^<tr><td   >(\d+/\d+/\d+)</td>.*>(\d+:\d+)</td><td   ><div class = "ubnw">(\i+)</div></td><td   ><div class = "ubnc">(\i+)</div></td><td   >\d+</td><td   >(\d+)</td><td   >(\d+)</td><td   ><div class = "ubnc">\d*</div></td><td   >([0-9A-Z-]*)</td><td   ><div class = "ubnc">[0-9A-Z-]*</div></td><td   ><div class = "ubnw">(Broken:Callsign)</div></td>)x",
               {{1, 9}, {2, 10}, {3, 11}, {4, 28}, {5, 20}, {6, 13}, {7, 15}, {8, 28}},
               nullptr},
              {R"x(^<tr><td   >(\d+/\d+/\d+)</td>.*>(\d+:\d+)</td><td   >(\i+)</td><td   ><div class = "ubnc">\i*</div></td><td   >\d+</td><td   >(\d+)</td><td   >(\d+)</td><td   ><div class = "ubnc">\d*</div></td><td   >([0-9A-Z-]*)</td><td   ><div class = "ubnc">[0-9A-Z-]*</div></td><td   >(Not In Log)</td>)x",
               {{1, 9}, {2, 10}, {3, 11}, {4, 20}, {5, 13}, {6, 15}, {7, 25}},
               nullptr},
              {R"x(^<tr><td   >(\d+/\d+/\d+)</td>.*>(\d+:\d+)</td><td   >(\i+)</td><td   ><div class = "ubnc">\i*</div></td><td   >\d+</td><td   >(\d+)</td><td   ><div class = "ubnw">(\d+)</div></td><td   ><div class = "ubnc">(\d*)</div></td><td   >([0-9A-Z-]*)</td><td   ><div class = "ubnc">[0-9A-Z-]*</div></td><td   ><div class = "ubnw">(Broken:Serial RX)</div></td>)x",
               {{1, 9}, {2, 10}, {3, 11}, {4, 20}, {5, 13}, {6, 28}, {7, 15}, {8, 28}},
               nullptr},
              {R"x(^<tr><td   >(\d+/\d+/\d+)</td>.*>(\d+:\d+)</td><td   ><div class = "ubnw">(\i+)</div></td><td   ><div class = "ubnc">(\i+)</div></td><td   >\d+</td><td   >(\d+)</td><td   ><div class = "ubnw">(\d+)</div></td><td   ><div class = "ubnc">(\d*)</div></td><td   >([0-9A-Z-]*)</td><td   ><div class = "ubnc">[0-9A-Z-]*</div></td><td   ><div class = "ubnw">(Broken:Callsign)</div></td>)x",
               {{1, 9}, {2, 10}, {3, 11}, {4, 28}, {5, 20}, {6, 13}, {7, 28}, {8, 15}, {9, 28}},
               nullptr},
              {R"x(^<tr><td   >(\d+/\d+/\d+)</td>.*>(\d+:\d+)</td><td   ><div class = "ubnw">(\i+)</div></td><td   ><div class = "ubnc">(\i+)</div></td><td   >\d+</td><td   >(\d+)</td><td   >(\d+)</td><td   ><div class = "ubnc">\d*</div></td><td   ><div class = "ubnw">([0-9A-Z-]*)</div></td><td   ><div class = "ubnc">([0-9A-Z-]*)</div></td><td   ><div class = "ubnw">(Broken:Callsign)</div></td>)x",
               {{1, 9}, {2, 10}, {3, 11}, {4, 28}, {5, 20}, {6, 13}, {7, 15}, {8, 28}, {9, 28}},
               nullptr},
              {R"x(^<tr><td   >(\d+/\d+/\d+)</td>.*>(\d+:\d+)</td><td   ><div class = "ubnw">(\i+)</div></td><td   ><div class = "ubnc">(\i+)</div></td><td   >\d+</td><td   >(\d+)</td><td   ><div class = "ubnw">(\d+)</div></td><td   ><div class = "ubnc">(\d*)</div></td><td   ><div class = "ubnw">([0-9A-Z-]*)</div></td><td   ><div class = "ubnc">([0-9A-Z-]*)</div></td><td   ><div class = "ubnw">(Broken:Callsign)</div></td>)x",
               {{1, 9}, {2, 10}, {3, 11}, {4, 28}, {5, 20}, {6, 13}, {7, 28}, {8, 15}, {9, 28}, {10, 28}},
               nullptr},
              {R"x(^<tr><td   >(\d+/\d+/\d+)</td>.*>(\d+:\d+)</td><td   >(\i+)</td><td   ><div class = "ubnc">\i*</div></td><td   >\d+</td><td   >(\d+)</td><td   >(\d*)</td><td   ><div class = "ubnc">\d*</div></td><td   >([0-9A-Z-]*)</td><td   ><div class = "ubnc">([0-9A-Z-]*)</div></td><td   ><div class = "ubnw">(Broken - Locator)</div></td>)x",
               {{1, 9}, {2, 10}, {3, 11}, {4, 20}, {5, 13}, {6, 15}, {7, 28}, {8, 28}},
               nullptr},
              {R"x(^<tr><td   >(\d+/\d+/\d+)</td>.*>(\d+:\d+)</td><td   >(\i+)</td><td   ><div class = "ubnc">\i*</div></td><td   >\d+</td><td   >(\d+)</td><td   >(\d*)</td><td   ><div class = "ubnc">\d*</div></td><td   ><div class = "ubnw">([0-9A-Z-]*)</div></td><td   ><div class = "ubnc">([0-9A-Z-]*)</div></td><td   ><div class = "ubnw">(Broken:Exchange)</div></td>)x",
               {{1, 9}, {2, 10}, {3, 11}, {4, 20}, {5, 13}, {6, 15}, {7, 28}, {8, 28}},
               nullptr},
          }}}};
    return t;
}

// Built on the first call and kept until the program ends, so callers may hold the reference; the
// initialisation is thread-safe in C++.
const AsiaLcrTemplate& ASIA_allAsianLogCheck()
{
    // In the X line the letter is not captured, so group 1 is the \e+ column and goes to field 3.
    // The B, A and T lines capture their letter as group 1 for field 28, which moves that column
    // to group 2, still for field 3. The sections end at "^$", an empty line. \b+ fills the gaps
    // between columns here and is no word boundary.
    static const AsiaLcrTemplate t {
        {{2, 6}, {3, 10}, {4, 4}, {5, 5}, {6, 11}, {7, 14}, {8, 18}, {9, 25}},
        {{"Receiving Error", nullptr, "^$",
          {{R"x(^X\b+(\e+)\b+(CW|PH)\b+([0-9-]+)\b(\d+)\b(\i+)\b+>\b(\i+))x", {{1, 3}, {2, 5}, {3, 7}, {4, 10}, {5, 11}, {6, 28}},
            "Correct %s"},
           {R"x(^(B)\b+(\e+)\b+(CW|PH)\b+([0-9-]+)\b(\d+)\b(\i+))x", {{1, 28}, {2, 3}, {3, 5}, {4, 7}, {5, 10}, {6, 11}},
            "Bad Call"}}},
         {"Unique Calls", "Unique", "^$",
          {{R"x(^U\b+(\e+)\b+(CW|PH)\b+([0-9-]+)\b(\d+)\b(\i+)\b+([A-Z0-9]+))x",
            {{1, 3}, {2, 5}, {3, 7}, {4, 10}, {5, 11}, {6, 14}, {7, 25}}, nullptr}}},
         {"Other questionable QSOs", nullptr, "^$",
          {{R"x(^(A)\b+(\e+)\b+(CW|PH)\b+([0-9-]+)\b(\d+)\b(\i+))x", {{1, 28}, {2, 3}, {3, 5}, {4, 7}, {5, 10}, {6, 11}},
            "Non-Participating"},
           {R"x(^(T)\b+(\e+)\b+(CW|PH)\b+([0-9-]+)\b(\d+)\b(\i+))x", {{1, 28}, {2, 3}, {3, 5}, {4, 7}, {5, 10}, {6, 11}},
            "Date/Time error"}}}}};
    return t;
}
