// The multi-operator band-change rules checked over the whole log: the minimum time on a
// band after a change, the band changes per clock hour of each station (run and
// multiplier), and the multiplier station's QSOs that are no multipliers. Each check gives
// its findings as report rows and as the lines of the report file. Toolkit-free.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct tagQSO_v4;

enum { QSYRULES_MIN_TIME = 0, QSYRULES_PER_HOUR = 1, QSYRULES_MULT_STATION = 2 };

// The station-flag bits of a QSO.
constexpr uint8_t QSYRULES_SECOND_RUN = 0x1;
constexpr uint8_t QSYRULES_MULT_STATION_FLAG = 0x2;
// The QSO flags that mark a new multiplier of any kind.
constexpr uint32_t QSYRULES_NEW_MULT_FLAGS = 0x15ACE;

struct tagQSYRULE_PARAMS {
    int limit = 0;         // minutes (minimum time) or band changes (per hour)
    int qsyRuleOption = 0; // the multiplier station is free of the minimum time
    int multiSingle = 0;   // the entry category is multi-operator single-transmitter
    std::string ownCall;   // markers carry it
};

struct tagQSYRULE_FINDING {
    std::string station; // "RUN", "RUN1", "RUN2", "MULT"
    int qsoNumber = 0;   // 1-based
    std::string date, time, band, callsign, remark;
    std::string line;    // the report file's line, "\n" included
};

// One check over the QSOs in log order.
std::vector<tagQSYRULE_FINDING> QSYRULES_check(int kind, std::span<const tagQSO_v4* const> qsos,
                                               const tagQSYRULE_PARAMS& params);
// The parameters of the open log and its rule set for a check.
tagQSYRULE_PARAMS QSYRULES_currentParams(int kind);
// The check over the open log.
std::vector<tagQSYRULE_FINDING> QSYRULES_checkLog(int kind);
// The menu item's text, formatted with the limit where it has one: "%d min QSY rule check",
// "%d QSY per hour check", "Check that QSO on Mult station are Mults".
std::string QSYRULES_itemText(int kind, int limit);
// The command's function name for the file error, and its no-finding message.
const char* QSYRULES_functionName(int kind);
const char* QSYRULES_compliantMessage(int kind);
