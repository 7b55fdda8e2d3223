// A log written here and opened under a contest's rules with the real country file, for
// the multipliers and zone windows' tests: QSOs with their band, mode and received fields.
#pragma once
#include "app/qx_app.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/log_open.h"
#include "log/store/qso_record.h"
#include "realistic_log.h"
#include "test_support.h"
#include "windows/multipliers/mult_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace multtest {

using namespace mult;

// One QSO as the tests write it. Call, band and received exchange are usually enough; the pointers
// are not owned and must last until logBytes has copied the texts.
struct Q {
    const char* call;
    int band;
    const char* exchange;
    int mode = 0;
    const char* rcvd2 = "";
    const char* misc = "";
};

// The bytes of a log of that contest: the header, then one record per QSO, a minute apart.
inline std::string logBytes(int contest, int modeCategory, const std::vector<Q>& qsos, uint32_t hiddenBands = 0,
                            const char* own = "F5XYZ", const char* sent = "14")
{
    tagLOG_HEADER h = qxbench::realisticHeader(own);
    h.nContestId = contest;
    h.nModeCategoryId = modeCategory;
    // Bit n hides band n: bits 1, 7 and 9 leave 80, 40 and 20 m.
    h.dwHiddenBands = hiddenBands;
    std::strncpy(h.szSentExchange, sent, sizeof h.szSentExchange - 1);
    std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
    // Indexed by band number, with 0 at the numbers no band here uses.
    static const uint32_t kFrequency[] = {0, 18200, 35200, 70200, 0, 140200, 0, 210200, 0, 280200};
    uint32_t unique = 1;
    for (const Q& q : qsos) {
        tagQSO_v4 r {};
        std::strncpy(r.szLoggedCall, q.call, sizeof r.szLoggedCall - 1);
        r.nBandID = q.band;
        r.nModeID = q.mode;
        // Counting starts at 1, so the third QSO is 180 seconds after the start and reads 00:03.
        r.lgmtTime = qxbench::kContestStart + 60 * int64_t(unique);
        std::snprintf(r.szTime, sizeof r.szTime, "00:%02u", unique % 60);
        std::strcpy(r.szRstSent, q.mode == 1 ? "59" : "599");
        // The report comes before the exchange in one field: zone 14 is stored as "59914", or as
        // "5914" in mode 1.
        std::snprintf(r.szRcvd, sizeof r.szRcvd, "%s%s", q.mode == 1 ? "59" : "599", q.exchange);
        std::strncpy(r.szRcvd2, q.rcvd2, sizeof r.szRcvd2 - 1);
        std::strncpy(r.szMiscInfo, q.misc, sizeof r.szMiscInfo - 1);
        // The table ends at band 9, so higher bands get 0. Mode 1 lies 1500 higher: band 5 gives
        // 141700.
        r.dwFrequency = q.band < 10 ? kFrequency[q.band] + (q.mode == 1 ? 1500 : 0) : 0;
        std::strcpy(r.szStationName, "STN1");
        r.wLogId = 7;
        r.dwUniqueID = unique++;
        bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return bytes;
}

// Gives each test its own directory and settings. A test calls open() first, as the layouts and
// zone sources read the log that is open.
class MultLog : public ::testing::Test {
protected:
    qxtest::TempDir dir;
    qxtest::MessageBoxRecorder boxes;
    void SetUp() override
    {
        SETTINGS_initNames();
        // Has to be set before InitPaths, which works out the paths.
        setenv("XDG_DATA_HOME", (dir.path() + "xdg").c_str(), 1);
        ASSERT_TRUE(QxApp().InitPaths("-n"));
        QxApp().WriteSettingInt(SECTION_DataFiles, KEY_DataFiles_CtyFile, 0);
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
    }
    // Runs before the members are destroyed, so the temporary directory still exists.
    void TearDown() override { LOG_openLog("", 1); }

    // Adds a further data file beside cty.dat; the tests write it before they open the log.
    void countryFile(const std::string& name, const std::string& text)
    {
        qxtest::writeFile(QxApp().GetCountryFilesPath() + name, text);
    }
    void open(int contest, int modeCategory, const std::vector<Q>& qsos, uint32_t hiddenBands = 0,
              const char* own = "F5XYZ", const char* sent = "14")
    {
        const std::string bytes = logBytes(contest, modeCategory, qsos, hiddenBands, own, sent);
        const std::string path = dir.file("test.qx4");
        qxtest::writeFile(path, bytes);
        // On failure the text of the first recorded message box is shown as the reason.
        ASSERT_EQ(LOG_openLog(path, 1), 1) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
    }

    static View view(mult::Display d = {}, int height = 2000, int scroll = 0)
    {
        View v;
        // A line is 10 pixels high, the factor the tests use to turn lines into scroll positions.
        v.metrics = {8, 10, 640, height, scroll};
        v.display = d;
        // Order and call areas come from the current state, so a view made before open() would not
        // match the log.
        v.continentOrder = MULT_currentContinentOrder();
        v.callArea = MULT_usesCallAreas();
        return v;
    }
};

} // namespace multtest
