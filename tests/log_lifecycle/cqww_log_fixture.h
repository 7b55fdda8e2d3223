// A CQ WW DX log written byte by byte by the test itself, with a station in France, and a
// recount of its flags, points and totals by brute force over the QSO array, independent
// of the indexes the log keeps.
#pragma once
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/log_open.h"
#include "log/log_recount.h"
#include "log/store/progress_callback.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace lifecycle {

constexpr size_t kHeader = 13944;
constexpr size_t kRecord = 544;
constexpr int64_t kStart = 1764288000; // 2025-11-28 00:00 UTC

inline void put(std::string& b, size_t at, const void* v, size_t n) { std::memcpy(b.data() + at, v, n); }
inline void putText(std::string& b, size_t at, const std::string& t) { put(b, at, t.data(), t.size()); }
template <class T> void putValue(std::string& b, size_t at, T v) { put(b, at, &v, sizeof v); }

inline std::string cqwwHeader(const std::string& call = "F5XYZ", const std::string& grid = "JN18EU")
{
    std::string h(kHeader, '\0');
    putText(h, 0, "4.60.0");
    putText(h, 10, call);
    putText(h, 24, grid);
    putValue<int32_t>(h, 380, 0);   // mode category CW
    putValue<int32_t>(h, 384, 1);   // single operator
    putValue<int32_t>(h, 388, 200); // CQ WW DX
    putText(h, 2263, "CQ TEST");    // Run F1: the log keeps its messages
    putText(h, 2263 + 121, "599 14");
    putValue<int32_t>(h, 9040, 30);
    putText(h, 9076, "STN1");
    return h;
}

struct Qso {
    std::string call;
    int band;
    std::string zone;
    int64_t time;
    uint32_t unique;
};

inline std::string record(const Qso& q)
{
    std::string r(kRecord, '\0');
    static const uint32_t kFrequency[] = {0, 18200, 35200, 70200, 0, 140200, 0, 210200, 0, 280200};
    char hhmm[6];
    const time_t t = time_t(q.time);
    std::tm utc {};
    gmtime_r(&t, &utc);
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", utc.tm_hour, utc.tm_min);
    putValue<int32_t>(r, 0, 1);
    putValue<int32_t>(r, 4, q.band);
    putValue<int32_t>(r, 8, 0);
    putText(r, 12, hhmm);
    putValue<int64_t>(r, 24, q.time);
    putText(r, 32, q.call);
    putText(r, 46, "599");
    putText(r, 50, "599" + q.zone);
    putValue<uint32_t>(r, 92, kFrequency[q.band]);
    putText(r, 96, "STN1");
    putValue<uint32_t>(r, 112, q.unique);
    putValue<uint16_t>(r, 154, 7);
    return r;
}

// A few hundred QSOs over the six bands: calls that come back on other bands and as dupes,
// own-country, same-continent and DX stations, and a few bad zones.
inline std::vector<Qso> cqwwQsos(int count)
{
    static const std::pair<const char*, const char*> kStations[] = {
        {"DL1AB", "14"}, {"K1ZZ", "05"}, {"JA1XY", "25"}, {"VK2AB", "30"}, {"PY2AA", "11"}, {"ZS6AB", "38"},
        {"G3ABC", "14"}, {"UA9XX", "17"}, {"F6ABC", "14"}, {"EA3AB", "14"}, {"W6XYZ", "03"}, {"LU1AA", "13"},
        {"VE3AB", "04"}, {"I2ABC", "15"}, {"OH2AB", "15"}, {"ON4AB", "14"}, {"SM5AB", "14"}, {"9A2AB", "15"},
        {"F5XYZ", "14"}, {"4X4AB", "20"}, {"XQ1ZZ", "99"}, {"JA7QQ", "25"}, {"W1AW", "05"}, {"VU2AB", "22"},
    };
    static const int kBands[] = {1, 2, 3, 5, 7, 9};
    std::vector<Qso> out;
    uint32_t seed = 12345;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245u + 12345u;
        const auto& [call, zone] = kStations[(seed >> 8) % std::size(kStations)];
        const int band = kBands[(seed >> 16) % std::size(kBands)];
        std::string z = zone;
        if (i % 37 == 5)
            z = "77"; // not a zone
        out.push_back({call + std::string(i % 5 == 0 ? "" : std::to_string(i % 3)), band, z, kStart + 60 * i,
                       uint32_t(i + 1)});
    }
    return out;
}

// Another station's ("RUN2") QSO as the LAN brings it: a copy of one of the log's QSOs (-1:
// the last) with the call given, `seconds` later and the unique id given. LOG_addQso's answer.
inline int addLanQso(const char* call, int after, int seconds, uint32_t uniqueId)
{
    tagQSO_v4 q = *LOG_getQso(after < 0 ? LOG_getQsoCount() - 1 : after);
    std::snprintf(q.szLoggedCall, sizeof q.szLoggedCall, "%s", call);
    std::snprintf(q.szStationName, sizeof q.szStationName, "%s", "RUN2");
    q.lgmtTime += seconds;
    q.dwUniqueID = uniqueId;
    return LOG_addQso(&q, 0, 0);
}

inline std::string cqwwLog(const std::vector<Qso>& qsos, const std::string& header = cqwwHeader())
{
    std::string bytes = header;
    for (const Qso& q : qsos)
        bytes += record(q);
    return bytes;
}

// What the recount must give, worked out from the QSO array alone: per QSO the dupe, new
// country, new zone and bad zone bits and the points; the totals per band.
struct Expected {
    std::vector<uint32_t> flags;
    std::vector<int> points;
    std::map<int, int> pointsPerBand, countriesPerBand, zonesPerBand;
};

constexpr uint32_t kCheckedFlags = 0x1 | 0x4 | 0x8 | 0x20 | 0x100;

inline Expected bruteForce(const std::string& ownCall)
{
    Expected e;
    tagCTY_ENTITY own {};
    CTY_lookupCallsign(ownCall.c_str(), &own);
    std::set<std::pair<std::string, int>> worked, countries, zones;
    for (int i = 0; i < LOG_getQsoCount(); ++i) {
        const tagQSO_v4& q = *LOG_getQso(i);
        const std::string call(q.szLoggedCall);
        uint32_t flags = 0;
        int points = 0;
        tagCTY_ENTITY entity {};
        const bool known = CTY_lookupCallsign(call.c_str(), &entity) != 0;
        const bool counted = known && call != ownCall;
        if (!counted)
            flags |= 0x100;
        if (!worked.insert({call, q.nBandID}).second) {
            flags |= 0x1;
        } else if (counted) {
            if (entity.nEntity == own.nEntity)
                points = 0;
            else if (entity.nContinent != own.nContinent)
                points = 3;
            else
                points = entity.nContinent == 2 ? 2 : 1;
        }
        if (counted && countries.insert({entity.szPrefix, q.nBandID}).second)
            flags |= 0x4;
        const std::string zone(q.szRcvd + 3);
        const int z = std::atoi(zone.c_str());
        if (counted && !(flags & 0x1)) {
            if (z < 1 || z > 40)
                flags |= 0x20;
            else if (zones.insert({zone, q.nBandID}).second)
                flags |= 0x8;
        }
        e.flags.push_back(flags);
        e.points.push_back(points);
        e.pointsPerBand[q.nBandID] += points;
    }
    for (const auto& [prefix, band] : countries)
        ++e.countriesPerBand[band];
    for (const auto& [zone, band] : zones)
        ++e.zonesPerBand[band];
    return e;
}

// Every test: its own data root with the real country file and its own settings.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
        ASSERT_TRUE(QxApp().InitPaths("-n"));
        QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 0); // CTY.DAT
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        LOG_setProgressCallback(nullptr);
    }
    void TearDown() override { LOG_openLog("", 1); }

    std::string path(const std::string& name = "CQWW.qx4") const { return dir.file(name); }

    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
};

} // namespace lifecycle
