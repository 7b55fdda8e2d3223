// Log files for the housekeeping tests, written with the CQ WW fixture writer: records
// whose flags, station names and times a test sets, and the records read back from disk.
#pragma once
#include "log_lifecycle/cqww_log_fixture.h"

#include <string>
#include <vector>

namespace housekeeping {

using lifecycle::kHeader;
using lifecycle::kRecord;
using lifecycle::kStart;

struct Rec {
    std::string call;
    uint32_t flags = 0;
    uint32_t unique = 1;
    int64_t time = kStart;
    std::string station = "STN1";
    int band = 5;
    std::string zone = "14";
};

inline std::string recordOf(const Rec& r)
{
    std::string bytes = lifecycle::record({r.call, r.band, r.zone, r.time, r.unique});
    lifecycle::putValue<uint32_t>(bytes, offsetof(tagQSO_v4, dwFlags), r.flags);
    std::fill_n(bytes.begin() + offsetof(tagQSO_v4, szStationName), sizeof(tagQSO_v4::szStationName), '\0');
    lifecycle::putText(bytes, offsetof(tagQSO_v4, szStationName), r.station);
    return bytes;
}

inline std::string logOf(const std::vector<Rec>& records, const std::string& header = lifecycle::cqwwHeader())
{
    std::string bytes = header;
    for (const Rec& r : records)
        bytes += recordOf(r);
    return bytes;
}

// The records after the header, as the file holds them.
inline std::vector<std::string> recordsOf(const std::string& bytes)
{
    std::vector<std::string> out;
    for (size_t at = kHeader; at + kRecord <= bytes.size(); at += kRecord)
        out.push_back(bytes.substr(at, kRecord));
    return out;
}

inline std::string callOf(const std::string& record) { return record.c_str() + offsetof(tagQSO_v4, szLoggedCall); }

} // namespace housekeeping
