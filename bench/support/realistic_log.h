// A contest log that looks like a real one, for benchmarks and tests: a CQ WW DX CW log of
// a station in France, its calls drawn from the installed MASTER.SCP with a skewed activity
// ranking (the big stations are worked on several bands, most calls once), the zone each
// station sends taken from the installed cty.dat, 48 hours of QSOs on 160-10 m whose band
// follows the time of day, and about 0.5 % dupes. The same seed and size give the same log.
#pragma once
#include "log/store/log_header.h"
#include "log/store/qso_record.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qxbench {

inline constexpr const char* kMasterScpPath = "/usr/share/hamradio-files/MASTER.SCP";
inline constexpr const char* kCtyDatPath = "/usr/share/hamradio-files/cty.dat";
// 2025-11-29 00:00 UTC, the start of a CQ WW DX CW weekend.
inline constexpr int64_t kContestStart = 1764374400;
inline constexpr int kContestSeconds = 48 * 3600;
inline constexpr uint32_t kDefaultSeed = 20251129;

// The sizes the benchmarks run.
inline constexpr int kSmallLog = 5000;
inline constexpr int kMediumLog = 10000;
inline constexpr int kLargeLog = 50000;
inline constexpr int kHugeLog = 100000;

// The calls of the installed MASTER.SCP in file order (comments and blank lines left out).
const std::vector<std::string>& masterScpCalls();

// `count` QSOs in time order: band ids 1, 2, 3, 5, 7, 9 (160 to 10 m), CW, "599" sent,
// "599" and the two-digit CQ zone received, a frequency in the band's CW segment, station
// "STN1", unique ids 1..count. With `mostCalls`, only that many most active stations of
// the seed's ranking call (for a program that holds no more calls than that); 0, all.
std::vector<tagQSO_v4> realisticQsos(int count, uint32_t seed = kDefaultSeed, int mostCalls = 0);

// What the installed cty.dat says of a call: its CQ zone, its entity's primary prefix
// (without the '*' of an entity that counts for the WAE only) and continent; empty when
// no prefix matches.
struct CtyFacts {
    int zone = 0;
    std::string prefix;
    std::string continent;
};
CtyFacts ctyFactsOf(const std::string& call);

// The header of the log above: CQ WW DX (200), CW, single operator, F5XYZ in JN18EU,
// station "STN1", a Run message set so that opening it adds no default messages.
tagLOG_HEADER realisticHeader(const std::string& ownCall = "F5XYZ");

// The log file of one station of a shared log: the header above with that station name,
// then the records as given.
std::string stationLogFile(const std::string& station, const std::vector<tagQSO_v4>& qsos);
bool writeStationLog(const std::string& path, const std::string& station, const std::vector<tagQSO_v4>& qsos);

// The whole log file: the header, then the records.
std::string realisticLogFile(int count, uint32_t seed = kDefaultSeed, const std::string& ownCall = "F5XYZ");
// Writes that file; false when it could not be written.
bool writeRealisticLog(const std::string& path, int count, uint32_t seed = kDefaultSeed,
                       const std::string& ownCall = "F5XYZ");

} // namespace qxbench
