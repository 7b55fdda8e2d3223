// The distinct callsigns count: every callsign of the log once, with the band and mode
// slots of the contest it was worked in, and the three sort keys the report shows it by.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

struct tagDISTINCT_CALLS {
    std::vector<std::string> details;            // per callsign: "20 CW (2) - 40 CW"
    std::unordered_map<std::string, int> detail; // callsign -> index into details
    // Sorted ascending without regard to case:
    std::vector<std::string> byCallsign; // "%-14s %03d": callsign, slots
    std::vector<std::string> byCount;    // "%03d %s": 999 - slots, callsign
    std::vector<std::string> byCountry;  // "%03d %s": entity number (999 none), the by-count key
};

// Counts the open log, markers skipped; every50 is called every 50 QSOs.
void DISTINCT_count(tagDISTINCT_CALLS& out, const std::function<void()>& every50);
