// Logs for the output tests, written byte by byte at the offsets of the log file by the
// test itself, then opened the way the program opens them (the rule set, the real
// country file, the recount), with the summary computed as the summary window does it.
#pragma once
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/log_open.h"
#include "log/store/progress_callback.h"
#include "output/output_text.h"
#include "rules/rules.h"
#include "rules/rules_access.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace outtest {

constexpr size_t kHeader = 13944;
constexpr size_t kRecord = 544;
constexpr int64_t kStart = 1764288000; // 2025-11-28 00:00 UTC

inline void put(std::string& b, size_t at, const void* v, size_t n) { std::memcpy(b.data() + at, v, n); }
inline void text(std::string& b, size_t at, const std::string& t) { put(b, at, t.data(), t.size()); }
template <class T> void value(std::string& b, size_t at, T v) { put(b, at, &v, sizeof v); }

struct Station {
    std::string call = "F5XYZ", grid = "JN18EU", sent = "14";
    int contest = 200, modeCategory = 0, category = 1, power = 0, overlay = 1;
    std::string operators = "f5xyz, f6abc; f8zzz";
    std::string powerText = ""; // the Power box (ARRL DX stations outside W/VE send it)
    std::string name = "Jean Dupont", address = "12 rue des Ondes", city = "Paris", postal = "75001",
                country = "France", email = "f5xyz@example.org", club = "Radio Club de Paris";
    std::string soapbox = "Good conditions on 20 and 15 metres, poor on 80; many thanks to all the stations who "
                          "called and to the sponsors of this contest.";
};

inline std::string header(const Station& s)
{
    std::string h(kHeader, '\0');
    text(h, 0, "4.60.0");
    text(h, 10, s.call);
    text(h, 24, s.grid);
    text(h, 31, s.sent);
    text(h, 73, s.name);
    text(h, 153, s.address);
    value<int32_t>(h, 380, s.modeCategory);
    value<int32_t>(h, 384, s.category);
    value<int32_t>(h, 388, s.contest);
    text(h, 392, s.operators);
    text(h, 647, s.club);
    value<int32_t>(h, 9040, 30);
    text(h, 9076, "STN1");
    text(h, 9087, s.powerText);
    value<int32_t>(h, 9096, s.power);
    text(h, 9100, s.soapbox);
    value<int32_t>(h, 10124, s.overlay);
    text(h, 10441, s.email);
    text(h, 10481, s.city);
    text(h, 10527, s.postal);
    text(h, 10539, s.country);
    return h;
}

struct Qso {
    std::string call;
    int band;
    int mode;
    uint32_t frequency;      // 100 Hz units
    std::string rcvd;        // report then exchange
    int minute;              // after kStart
    std::string op = "";
    uint32_t rxFrequency = 0;
    std::string misc = "";
    std::string station = "STN1";
    uint8_t stationFlags = 0;
    int serial = 0;          // 0: the QSO's position
    std::string rcvd2 = "";  // the second received text: a locator, a Sweepstakes serial
    std::string precedence = "";
};

inline std::string record(const Qso& q, int index)
{
    std::string r(kRecord, '\0');
    const int64_t time = kStart + 60 * int64_t(q.minute);
    const time_t t = time_t(time);
    std::tm utc {};
    gmtime_r(&t, &utc);
    char hhmm[6];
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", utc.tm_hour, utc.tm_min);
    value<int32_t>(r, 0, q.serial ? q.serial : index + 1);
    value<int32_t>(r, 4, q.band);
    value<int32_t>(r, 8, q.mode);
    text(r, 12, hhmm);
    value<int64_t>(r, 24, time);
    text(r, 32, q.call);
    text(r, 46, q.mode == 1 ? "59" : "599");
    text(r, 50, q.rcvd);
    text(r, 61, q.rcvd2);
    text(r, 71, q.precedence);
    value<uint32_t>(r, 92, q.frequency);
    text(r, 96, q.station);
    value<uint8_t>(r, 108, q.stationFlags);
    value<uint32_t>(r, 112, uint32_t(1000 + index));
    text(r, 123, q.misc);
    value<uint16_t>(r, 154, 7);
    value<uint32_t>(r, 168, q.rxFrequency);
    text(r, 186, q.op);
    return r;
}

inline std::string logBytes(const Station& s, const std::vector<Qso>& qsos)
{
    std::string bytes = header(s);
    for (size_t i = 0; i < qsos.size(); ++i)
        bytes += record(qsos[i], int(i));
    return bytes;
}

inline int64_t fixedClock() { return 1764460800; } // 2025-11-30 00:00:00 UTC

// Every output test: its own data root with the real country file, its own settings,
// message boxes recorded, a fixed clock.
class OutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
        ASSERT_TRUE(QxApp().InitPaths("-n"));
        QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 0);
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        LOG_setProgressCallback(nullptr);
        OUTPUT_setClock(fixedClock);
    }
    void TearDown() override
    {
        LOG_openLog("", 1);
        OUTPUT_setClock(nullptr);
    }
    // Writes and opens the log, then computes the summary as the summary window does
    // (unless the window is closed).
    void open(const Station& s, const std::vector<Qso>& qsos, const std::string& name = "TEST.qx4",
              bool summaryShown = true)
    {
        qxtest::writeFile(dir.file(name), logBytes(s, qsos));
        ASSERT_EQ(LOG_openLog(dir.file(name), 1), 1);
        ASSERT_EQ(LOG_getQsoCount(), int(qsos.size()));
        if (!summaryShown)
            return;
        tagSUMMARY_CELL cell;
        for (int row = 0; RULES_getSummaryCell(row, 0, &cell, 0) >= 0; ++row)
            for (int column = 1; RULES_getSummaryCell(row, column, &cell, 0) >= 0; ++column) {
            }
    }

    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
};

} // namespace outtest
