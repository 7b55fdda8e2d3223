// The uniques report: the callsigns worked only once in the log, each beside the calls one
// character away (the N+1 candidates of the check-partial engine) with how often and
// whether on the same band and mode those were worked. Busted calls show up here.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The uniques index: QSOs per callsign, by band and mode. Filled only while a report is
// built; empty before and after.
void UNIQUES_add(const char* callsign, int band, int mode);
// True when the callsign is in the index with fewer than two QSOs.
bool UNIQUES_isUnique(const char* callsign);
// "(D counts)" when the callsign was worked on that band and mode, else "(counts)"; false
// when it is not in the index. The counts are the total, or per mode ("3C 1S") in contests
// of several modes.
bool UNIQUES_describe(const char* callsign, int band, int mode, std::string& out);
void UNIQUES_clear();
size_t UNIQUES_size();

// Which lists the N+1 candidates come from, in this order.
enum : int { UNIQUES_SEARCH_LOG = 0, UNIQUES_SEARCH_DATABASE = 1, UNIQUES_SEARCH_BOTH = 2 };

struct tagUNIQUES_ROWS {
    std::vector<std::string> results, callsigns, bands, numbers, times, dates;
    void clear();
    size_t size() const { return results.size(); }
};

// Builds the report from the open log: rows, and one line per unique in out (when given).
// hide drops callsigns of the master or additional callsign file and those the US licence
// database knows. every50 is called every 50 QSOs of each pass. The index stays filled for
// the caller's describe calls; UNIQUES_clear empties it.
void UNIQUES_build(int hide, int filter, FILE* out, tagUNIQUES_ROWS& rows, const std::function<void()>& every50);
