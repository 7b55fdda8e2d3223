// A log opened under an HF contest's rules with the real country file: the trackers the
// contest counts with, each per band and/or per mode as the contest counts, and QSOs
// passing the log's hooks in the log's order (country, trackers, then the dupe index that
// scores them).
#pragma once
#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "log/index/dupe_sheet.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/log_state.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/call_area_tracker.h"
#include "rules/contest_ids.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/points_tally.h"
#include "rules/prefix_tracker.h"
#include "rules/rules.h"
#include "rules/rules_access.h"
#include "rules/rules_factory.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>

namespace hftest {

constexpr int64_t kStart = 1767225600; // 2026-01-01 00:00 UTC
constexpr int B160 = 1, B80 = 2, B40 = 3, B20 = 5, B15 = 7, B10 = 9;
constexpr int CW = 0, SSB = 1, RTTY = 2;

// Which trackers a contest keeps, as (per mode, per band); absent: {-1, -1}.
struct Tracker {
    int perMode = -1, perBand = -1;
    bool on() const { return perMode >= 0; }
};
struct Trackers {
    Tracker country {0, 1}, dupe {0, 1}, zone, prefix, callArea, words, grid;
    bool foc = false;
};

// What the multiplier trackers answered for the last QSO that passed the hooks.
struct HookResults {
    int country = 0, prefix = 0, callArea = 0, words = 0, grid = 0;
};

struct Station {
    const char* call;
    const char* exchange = "";
    int category = 1; // single operator
};

class HfContestLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        ASSERT_TRUE(QxApp().SetDataRoot(dir.path()));
        qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat",
                          qxtest::readFile("/usr/share/hamradio-files/cty.dat"));
        logState().qsos.clear();
        LOG_setStartTime(kStart);
    }
    void TearDown() override { close(); }
    void close()
    {
        DUPE_free();
        ZONE_free();
        PREFIX_free();
        CALLAREA_free();
        HQMULT_free();
        GRIDMULT_free();
        FOC_free();
        POINTS_free();
        CTY_free();
        RULES_destroy();
        logState().qsos.clear();
        owned.clear();
        trackers = {};
    }
    void open(int contest, int modeCategory, Station own, Trackers t)
    {
        close();
        trackers = t;
        tagLOG_HEADER* h = LOG_getHeader();
        std::memset(h->szMyCall, 0, sizeof h->szMyCall);
        std::strcpy(h->szMyCall, own.call);
        std::memset(h->szSentExchange, 0, sizeof h->szSentExchange);
        std::strcpy(h->szSentExchange, own.exchange);
        h->nModeCategoryId = modeCategory;
        h->nCategoryId = own.category;
        h->nContestId = contest;
        ASSERT_EQ(RULES_create(contest, modeCategory), 1);
        ASSERT_EQ(CTY_init(t.country.perMode, t.country.perBand, RULES_usesWaeCountries(), nullptr), 1);
        RULES_setupOwnStation();
        POINTS_init();
        DUPE_init(t.dupe.perMode, t.dupe.perBand);
        if (t.zone.on())
            ZONE_init(t.zone.perMode, t.zone.perBand);
        if (t.prefix.on())
            PREFIX_init(t.prefix.perMode, t.prefix.perBand);
        if (t.callArea.on())
            CALLAREA_init(t.callArea.perMode, t.callArea.perBand);
        if (t.words.on())
            HQMULT_init(t.words.perMode, t.words.perBand);
        if (t.grid.on())
            GRIDMULT_init(t.grid.perMode, t.grid.perBand);
        if (t.foc)
            FOC_init();
    }
    tagQSO_v4 make(const char* call, int band, const char* rcvd, int mode = CW)
    {
        tagQSO_v4 q;
        std::memset(&q, 0, sizeof q);
        std::strcpy(q.szLoggedCall, call);
        std::strcpy(q.szRcvd, rcvd);
        q.nBandID = band;
        q.nModeID = mode;
        std::memcpy(q.szTime, "10:00", 5);
        q.lgmtTime = kStart + 36000;
        std::strcpy(q.szStationName, "RUN");
        q.dwUniqueID = ++unique;
        return q;
    }
    void hooksIn(int index, tagQSO_v4* p, int inserted)
    {
        results = {};
        results.country = CTY_onQsoAdded(index, p, inserted, 0);
        if (trackers.zone.on())
            ZONE_addQso(index, p, inserted, 0);
        if (trackers.prefix.on())
            results.prefix = PREFIX_addQso(index, p, inserted);
        if (trackers.callArea.on())
            results.callArea = CALLAREA_addQso(index, p, inserted);
        if (trackers.words.on())
            results.words = HQMULT_addQso(index, p, inserted);
        if (trackers.grid.on())
            results.grid = GRIDMULT_addQso(index, p, inserted);
        if (trackers.foc)
            FOC_addQso(p);
        DUPE_addQso(index, p, inserted, 0);
    }
    void hooksOut(tagQSO_v4* p, int at)
    {
        DUPE_removeQso(p, at);
        if (trackers.foc)
            FOC_removeQso(p);
        if (trackers.grid.on())
            GRIDMULT_removeQso(p, at);
        if (trackers.words.on())
            HQMULT_removeQso(p, at);
        if (trackers.callArea.on())
            CALLAREA_removeQso(p, at);
        if (trackers.prefix.on())
            PREFIX_removeQso(p, at);
        if (trackers.zone.on())
            ZONE_removeQso(p, at);
        CTY_onQsoRemoved(p, at);
    }
    tagQSO_v4* add(const tagQSO_v4& q)
    {
        auto& qsos = logState().qsos;
        const int index = int(qsos.size());
        owned.push_back(std::make_unique<tagQSO_v4>(q));
        tagQSO_v4* p = owned.back().get();
        qsos.push_back(p);
        hooksIn(index, p, 0);
        return p;
    }
    tagQSO_v4* add(const char* call, int band, const char* rcvd, int mode = CW)
    {
        return add(make(call, band, rcvd, mode));
    }
    // A QSO inserted before the end of the log, as an edit of its time does.
    tagQSO_v4* insert(int index, const tagQSO_v4& q)
    {
        auto& qsos = logState().qsos;
        owned.push_back(std::make_unique<tagQSO_v4>(q));
        tagQSO_v4* p = owned.back().get();
        qsos.insert(qsos.begin() + index, p);
        hooksIn(index, p, index < int(qsos.size()) - 1 ? 1 : 0);
        return p;
    }
    void remove(int index)
    {
        hooksOut(logState().qsos[size_t(index)], index);
        logState().qsos.erase(logState().qsos.begin() + index);
    }
    // An edit: the QSO leaves the trackers, changes, and comes back at its place.
    void editBand(int index, int band)
    {
        tagQSO_v4* p = logState().qsos[size_t(index)];
        hooksOut(p, -1);
        p->nBandID = band;
        hooksIn(index, p, 0);
    }
    // Every cell of the summary read in the window's order; the score line's text.
    std::string scoreLine()
    {
        tagSUMMARY_CELL cell;
        std::string last;
        for (int row = 0; RULES_getSummaryCell(row, 0, &cell, 0) >= 0; ++row) {
            last = cell.text;
            for (int column = 1; RULES_getSummaryCell(row, column, &cell, 0) >= 0; ++column) {
            }
        }
        return last;
    }
    // The text of one cell, after the rows above it were produced.
    std::string cellText(int row, int column)
    {
        tagSUMMARY_CELL cell;
        for (int r = 0; r <= row; ++r)
            for (int c = 0; RULES_getSummaryCell(r, c, &cell, 0) >= 0; ++c)
                if (r == row && c == column)
                    return cell.text;
        return "?";
    }
    // Points of one QSO logged alone under the open rules.
    int pointsOf(const char* call, int band, const char* rcvd, int mode = CW) { return add(call, band, rcvd, mode)->nPoints; }

    qxtest::TempDir dir;
    std::deque<std::unique_ptr<tagQSO_v4>> owned;
    uint32_t unique = 0;
    Trackers trackers;
    HookResults results;
};

} // namespace hftest
