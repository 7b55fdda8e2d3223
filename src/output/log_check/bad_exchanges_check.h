// The search for doubtful received exchanges over the whole log: the exchange's form in
// the contests whose exchange has a known form, the exchange and callsign databases, the
// zones of the station's country, the US licence database, the same station's earlier
// QSOs and the IOTA candidates. Each doubtful item is one finding: a report row and a
// line of the report file. Toolkit-free.
#pragma once
#include <functional>
#include <string>
#include <vector>

struct tagBADEXCH_FINDING {
    int qsoNumber = 0; // 1-based
    std::string date, time, band, callsign;
    std::string exchange; // the text found doubtful
    std::string message;
    int otherQso = 0;     // the earlier QSO it conflicts with, 0 when none
    std::string line;     // the report file's line, "\n" included
};

// The check over the open log. Only the comparison between QSOs with discrepanciesOnly.
// progress is called every 50 QSOs with the count done / 50.
std::vector<tagBADEXCH_FINDING> BADEXCH_checkLog(bool discrepanciesOnly,
                                                 const std::function<void(int)>& progress = {});
// The menu item's condition: the log holds QSOs and the contest is one whose exchanges
// can be checked (RDA, IOTA, CQ-M, a zone contest or a locator contest).
bool BADEXCH_isAvailable();
