#include "cqww_log_fixture.h"

#include "audio/recorder_title.h"
#include "foundation/color_names.h"
#include "foundation/settings_ids.h"
#include "keying/cw_message_store.h"
#include "log/index/dupe_sheet.h"
#include "log/index/stats_data.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/log_recount.h"
#include "platform/ini_store.h"
#include "realistic_log.h"
#include "refdata/exchange_db.h"
#include "refdata/scp/scp_search.h"
#include "rules/contest_ids.h"
#include "rules/current_rules.h"
#include "rules/points_tally.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <functional>
#include <sched.h>
#include <sys/stat.h>

using namespace lifecycle;

namespace {

const int kCqwwBands[] = {1, 2, 3, 5, 7, 9};

// Every QSO's flags and points, and the totals per band, against the brute-force recount.
void expectRecountMatches(const std::string& ownCall = "F5XYZ")
{
    const Expected e = bruteForce(ownCall);
    ASSERT_EQ(int(e.flags.size()), LOG_getQsoCount());
    for (int i = 0; i < LOG_getQsoCount(); ++i) {
        const tagQSO_v4& q = *LOG_getQso(i);
        EXPECT_EQ(q.dwFlags & kCheckedFlags, e.flags[size_t(i)]) << "QSO " << i << " " << q.szLoggedCall;
        EXPECT_EQ(q.nPoints, e.points[size_t(i)]) << "QSO " << i << " " << q.szLoggedCall;
    }
    for (int band : kCqwwBands) {
        EXPECT_EQ(POINTS_getBandTotal(band), e.pointsPerBand.count(band) ? e.pointsPerBand.at(band) : 0) << band;
        EXPECT_EQ(CTY_getCountOnBand(band), e.countriesPerBand.count(band) ? e.countriesPerBand.at(band) : 0) << band;
        EXPECT_EQ(ZONE_getBandCount(band), e.zonesPerBand.count(band) ? e.zonesPerBand.at(band) : 0) << band;
    }
}

struct Snapshot {
    std::vector<uint32_t> flags;
    std::vector<int> points;
    std::vector<int> counters;
};

Snapshot snapshot()
{
    Snapshot s;
    for (int i = 0; i < LOG_getQsoCount(); ++i) {
        s.flags.push_back(LOG_getQso(i)->dwFlags);
        s.points.push_back(LOG_getQso(i)->nPoints);
    }
    for (int band : kCqwwBands)
        for (int value : {POINTS_getBandTotal(band), CTY_getCountOnBand(band), ZONE_getBandCount(band),
                          DUPE_getBandCount(band), DUPE_getBandCountWithDupes(band)})
            s.counters.push_back(value);
    return s;
}

tagQSO_v4 makeQso(const std::string& call, int band, const std::string& zone, int64_t time, const char* station,
                  uint32_t unique)
{
    tagQSO_v4 q {};
    std::strncpy(q.szLoggedCall, call.c_str(), sizeof q.szLoggedCall - 1);
    q.nBandID = band;
    q.lgmtTime = time;
    const time_t t = time_t(time);
    std::tm utc {};
    gmtime_r(&t, &utc);
    std::snprintf(q.szTime, sizeof q.szTime, "%02d:%02d", utc.tm_hour, utc.tm_min);
    std::snprintf(q.szRcvd, sizeof q.szRcvd, "599%s", zone.c_str());
    std::strcpy(q.szRstSent, "599");
    std::strcpy(q.szStationName, station);
    q.wLogId = 7;
    q.dwUniqueID = unique;
    return q;
}

// Cancels the read at its first step, while the calls of a long log are still being
// resolved.
class CancellingProgress : public CProgressCallback {
public:
    void Begin(const std::string&, const std::string&, int) override {}
    bool Step() override { return false; }
    void End() override {}
};

// What the dupe sheet made of a read: the snapshot, the counts per band and mode of the
// contest with and without the dupes, and the hourly statistics of every band.
struct DupeSheetView {
    Snapshot log;
    std::vector<int> counts;
    std::vector<int> hours;
};

DupeSheetView dupeSheetView()
{
    DupeSheetView v {snapshot(), {}, {}};
    std::vector<int> bands {-1};
    for (int b = 0; b < RULES_getBandCount(); ++b) {
        const int band = RULES_getBand(b);
        bands.push_back(band);
        for (int value : {DUPE_getBandCount(band), DUPE_getBandCountWithDupes(band)})
            v.counts.push_back(value);
        for (int m = 0; m < RULES_getModeCount(); ++m)
            for (int value : {DUPE_getBandModeCount(band, RULES_getMode(m)),
                              DUPE_getBandModeCountWithDupes(band, RULES_getMode(m))})
                v.counts.push_back(value);
    }
    for (int m = 0; m < RULES_getModeCount(); ++m)
        for (int value : {DUPE_getModeCount(RULES_getMode(m)), DUPE_getModeCountWithDupes(RULES_getMode(m))})
            v.counts.push_back(value);
    for (int row = 0; row < CStatsData::ROWS; ++row)
        for (int band : bands)
            for (int value : {DUPE_getStatsCountInHour(row, band, -1), DUPE_getDupeCountInHour(row, band, -1)})
                v.hours.push_back(value);
    return v;
}

// Opens the log with this thread held to one core, where the read does all its work itself.
int openOnOneCore(const std::string& path)
{
    cpu_set_t all, one;
    if (::sched_getaffinity(0, sizeof all, &all) != 0)
        return 0;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    ::sched_setaffinity(0, sizeof one, &one);
    const int opened = LOG_openLog(path, 1);
    ::sched_setaffinity(0, sizeof all, &all);
    return opened;
}

// A progress window that, some steps into the read of the QSOs, asks the dupe sheet for a
// count, as a window repainting meanwhile does.
class AskingProgress : public CProgressCallback {
public:
    void Begin(const std::string& title, const std::string&, int) override
    {
        m_reading = title.rfind("Loading QSO", 0) == 0;
        m_steps = 0;
    }
    bool Step() override
    {
        if (m_reading && ++m_steps == 10)
            asked = DUPE_getBandCountWithDupes(RULES_getBand(0));
        return true;
    }
    void End() override { m_reading = false; }
    int asked = -1;

private:
    bool m_reading = false;
    int m_steps = 0;
};

// The realistic log as an ARRL VHF log of a station in FN42 (mixed modes): its bands
// become 6 m, 2 m and 70 cm, its modes CW, SSB and FM, and each station sends one of two
// squares, so that a station worked again on a band is a dupe only from a square it
// sent before.
std::string vhfLogFile(int count)
{
    tagLOG_HEADER header = qxbench::realisticHeader("W1XYZ");
    header.nContestId = QX_CONTEST_ARRL_VHF_JUN;
    header.nModeCategoryId = 2;
    std::memset(header.szMyGrid, 0, sizeof header.szMyGrid);
    std::memcpy(header.szMyGrid, "FN42HN", 6);
    std::vector<tagQSO_v4> qsos = qxbench::realisticQsos(count);
    static const int kBands[] = {10, 12, 14};
    static const int kModes[] = {QX_MODE_CW, QX_MODE_SSB, QX_MODE_FM};
    for (size_t i = 0; i < qsos.size(); ++i) {
        tagQSO_v4& q = qsos[i];
        q.nBandID = kBands[size_t(q.nBandID) % std::size(kBands)];
        q.nModeID = kModes[i / 7 % std::size(kModes)];
        q.dwFrequency = 0;
        const size_t square = std::hash<std::string> {}(q.szLoggedCall) % 90 + (i % 5 == 0 ? 1 : 0);
        std::snprintf(q.szRcvd2, sizeof q.szRcvd2, "FN%02zu", square);
    }
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes.append(reinterpret_cast<const char*>(qsos.data()), qsos.size() * sizeof(tagQSO_v4));
    return bytes;
}

} // namespace

TEST_F(LifecycleTest, ChangesRecountLikeABruteForceAndReopeningGivesTheSameFlagsPointsAndCounters)
{
    const std::vector<Qso> qsos = cqwwQsos(300);
    qxtest::writeFile(path(), cqwwLog(qsos));
    ASSERT_EQ(LOG_openLog(path(), 1), 1) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
    ASSERT_EQ(LOG_getQsoCount(), 300);
    expectRecountMatches();

    // Edits: a call, a band, a zone; each through the one road.
    LOG_changeQso(10, [](tagQSO_v4& q) { std::strcpy(q.szLoggedCall, "JA1XY"); }, 1);
    LOG_changeQso(20, [](tagQSO_v4& q) { q.nBandID = q.nBandID == 9 ? 1 : 9; }, 1);
    LOG_changeQso(30, [](tagQSO_v4& q) { std::strcpy(q.szRcvd, "59940"); }, 1);
    LOG_changeQso(0, [](tagQSO_v4& q) { std::strcpy(q.szLoggedCall, "ZS6AB"); }, 1);
    expectRecountMatches();

    // A QSO from another station, older than the last one, and one typed here.
    tagQSO_v4 remote = makeQso("VK2AB", 9, "30", kStart + 60 * 100 + 30, "STN2", 1);
    ASSERT_EQ(LOG_addQso(&remote, 0, 0), 1);
    EXPECT_STREQ(LOG_getQso(101)->szStationName, "STN2");
    tagQSO_v4 local = makeQso("4X4AB", 5, "20", kStart + 60 * 400, "STN1", 0);
    ASSERT_EQ(LOG_addQso(&local, 1, 1), 1);
    EXPECT_EQ(local.dwUniqueID, 301u);
    expectRecountMatches();

    // Deletes, with the whole file rewritten by the caller.
    LOG_deleteQso(50);
    LOG_deleteQso(0);
    LOG_deleteQso(LOG_getQsoCount() - 1);
    ASSERT_EQ(LOG_saveLog(), 1);
    expectRecountMatches();
    ASSERT_EQ(LOG_getQsoCount(), 299);

    const Snapshot before = snapshot();
    ASSERT_EQ(LOG_openLog("", 1), 1);
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    const Snapshot after = snapshot();
    EXPECT_EQ(after.flags, before.flags);
    EXPECT_EQ(after.points, before.points);
    EXPECT_EQ(after.counters, before.counters);
    expectRecountMatches();
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LifecycleTest, AReadCancelledWhileItsCallsAreResolvedLeavesNoLogAndTheNextOpenCountsItWhole)
{
    qxbench::writeRealisticLog(path(), qxbench::kSmallLog);
    CancellingProgress cancelling;
    LOG_setProgressCallback(&cancelling);
    EXPECT_EQ(LOG_openLog(path(), 1), 0);
    LOG_setProgressCallback(nullptr);
    EXPECT_EQ(LOG_getFilePath(), "");
    EXPECT_EQ(LOG_getQsoCount(), 0);

    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    ASSERT_EQ(LOG_getQsoCount(), qxbench::kSmallLog);
    expectRecountMatches();
}

// A long log is read with its dupe sheet filed beside the count where there is a core for
// it; the marks, points, counts and hourly statistics are those of a read on one core,
// also when a window asks the sheet for a count in the middle of the read.
TEST_F(LifecycleTest, ALongLogReadsToTheSameDupeSheetOnOneCoreAndOnSeveral)
{
    const struct {
        const char* name;
        std::string bytes;
    } kLogs[] = {
        {"CQ WW, dupes per band", qxbench::realisticLogFile(qxbench::kSmallLog)},
        {"ARRL VHF, the received square as the mode", vhfLogFile(qxbench::kSmallLog)},
    };
    for (const auto& log : kLogs) {
        SCOPED_TRACE(log.name);
        qxtest::writeFile(path(), log.bytes);
        ASSERT_EQ(openOnOneCore(path()), 1) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
        ASSERT_EQ(LOG_getQsoCount(), qxbench::kSmallLog);
        const DupeSheetView alone = dupeSheetView();
        int dupes = 0;
        for (uint32_t flags : alone.log.flags)
            dupes += (flags & QSO_FLAG_DUPE) != 0;
        EXPECT_GT(dupes, 10);
        const auto expectAlone = [&alone](const DupeSheetView& v) {
            EXPECT_EQ(v.log.flags, alone.log.flags);
            EXPECT_EQ(v.log.points, alone.log.points);
            EXPECT_EQ(v.log.counters, alone.log.counters);
            EXPECT_EQ(v.counts, alone.counts);
            EXPECT_EQ(v.hours, alone.hours);
        };

        ASSERT_EQ(LOG_openLog(path(), 1), 1);
        expectAlone(dupeSheetView());

        AskingProgress asking;
        LOG_setProgressCallback(&asking);
        const int opened = LOG_openLog(path(), 1);
        LOG_setProgressCallback(nullptr);
        ASSERT_EQ(opened, 1);
        EXPECT_GE(asking.asked, 0);
        expectAlone(dupeSheetView());
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// A log as a contest leaves it: thousands of distinct calls from MASTER.SCP, the busy ones
// on several bands, a few dupes. Opened cold and again, its flags, points and counters are
// those of the brute-force recount, and the open leaves the records on disk as they were.
TEST_F(LifecycleTest, ARealisticLogOpensToTheBruteForceRecount)
{
    qxbench::writeRealisticLog(path(), qxbench::kSmallLog);
    const std::string onDisk = qxtest::readFile(path());
    ASSERT_EQ(LOG_openLog(path(), 1), 1) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
    ASSERT_EQ(LOG_getQsoCount(), qxbench::kSmallLog);
    expectRecountMatches();

    // The dupe sheet: stations per band, and QSOs per band with the dupes.
    std::map<int, std::set<std::string>> stations;
    std::map<int, int> qsosPerBand;
    int dupes = 0, distinctCountries = 0;
    for (int i = 0; i < LOG_getQsoCount(); ++i) {
        const tagQSO_v4& q = *LOG_getQso(i);
        stations[q.nBandID].insert(q.szLoggedCall);
        ++qsosPerBand[q.nBandID];
        dupes += (q.dwFlags & 0x1) != 0;
        distinctCountries += (q.dwFlags & 0x4) != 0;
    }
    for (int band : kCqwwBands) {
        EXPECT_EQ(DUPE_getBandCount(band), int(stations[band].size())) << band;
        EXPECT_EQ(DUPE_getBandCountWithDupes(band), qsosPerBand[band]) << band;
    }
    // Each QSO's entity as the resolver gives it for the call alone (the read resolves
    // each distinct call once and hands the later QSOs of the call the same answer).
    for (int i = 0; i < LOG_getQsoCount(); ++i) {
        const tagQSO_v4& q = *LOG_getQso(i);
        tagCTY_ENTITY e {};
        if (!CTY_lookupCallsign(q.szLoggedCall, &e)) {
            EXPECT_EQ(q.nEntity, 0) << "QSO " << i << " " << q.szLoggedCall;
            continue;
        }
        EXPECT_EQ(q.nEntity, e.nEntity) << "QSO " << i << " " << q.szLoggedCall;
        EXPECT_EQ(q.byContinent, e.nContinent) << "QSO " << i << " " << q.szLoggedCall;
        EXPECT_EQ(q.nEntityRef, e.nAdif) << "QSO " << i << " " << q.szLoggedCall;
    }
    // The read filed every call in the check-partial store of the log, where the partial
    // search finds it whole, and taught the exchange database the zone of each call's
    // last QSO.
    std::map<std::string, std::string> lastZone;
    for (int i = 0; i < LOG_getQsoCount(); ++i) {
        const tagQSO_v4& q = *LOG_getQso(i);
        lastZone[q.szLoggedCall] = std::string(q.szRcvd + 3, strnlen(q.szRcvd + 3, 6));
    }
    SCP_setLogOnly(1);
    int searched = 0;
    for (const auto& [call, zone] : lastZone) {
        EXPECT_TRUE(SCP_isInLog(call.c_str())) << call;
        char learnt[8] = "";
        EXPECT_EQ(DTB_lookup(call.c_str(), learnt, 1) ? std::string(learnt) : "-", zone) << call;
        if (++searched % 25 == 0) {
            SCP_startSearch(call.c_str(), 1000, 0);
            std::string first;
            EXPECT_TRUE(SCP_getPartialResult(0, first) && first == call) << call << " found as " << first;
        }
    }

    // The log is what it claims to be: some dupes, many countries, every band worked.
    EXPECT_GT(dupes, 5);
    EXPECT_GT(distinctCountries, 300);
    EXPECT_EQ(stations.size(), std::size(kCqwwBands));

    const Snapshot first = snapshot();
    ASSERT_EQ(LOG_openLog("", 1), 1);
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    const Snapshot again = snapshot();
    EXPECT_EQ(again.flags, first.flags);
    EXPECT_EQ(again.points, first.points);
    EXPECT_EQ(again.counters, first.counters);
    ASSERT_EQ(LOG_openLog("", 1), 1);
    EXPECT_EQ(qxtest::readFile(path()).substr(kHeader), onDisk.substr(kHeader));
    EXPECT_TRUE(boxes.boxes.empty());
}

// Changes that move marks inside busy countries and zones: the busy stations' QSOs are
// moved to other bands and calls, some of the first QSOs of their entities go and come
// back, and a time shift moves a range. After each step the marks, points and counters
// are those of the brute-force recount.
TEST_F(LifecycleTest, ChangesOnARealisticLogKeepTheBruteForceRecount)
{
    qxbench::writeRealisticLog(path(), qxbench::kSmallLog);
    ASSERT_EQ(LOG_openLog(path(), 1), 1) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
    const int count = LOG_getQsoCount();

    // Every 37th QSO takes the call of the QSO 500 later and every 53rd changes band:
    // first QSOs of an entity on a band become later ones and the other way round.
    for (int i = 0; i < count; i += 37) {
        const std::string call = LOG_getQso((i + 500) % count)->szLoggedCall;
        LOG_changeQso(i, [&call](tagQSO_v4& q) { std::strcpy(q.szLoggedCall, call.c_str()); }, 1);
    }
    for (int i = 11; i < count; i += 53)
        LOG_changeQso(i, [](tagQSO_v4& q) { q.nBandID = q.nBandID == 9 ? 1 : q.nBandID == 7 ? 9 : 7; }, 1);
    expectRecountMatches();

    // The QSOs that hold a new-country mark on 20 m go, then come back from another station.
    std::vector<tagQSO_v4> gone;
    for (int i = LOG_getQsoCount() - 1; i >= 0 && gone.size() < 40; --i) {
        const tagQSO_v4& q = *LOG_getQso(i);
        if (q.nBandID == 5 && (q.dwFlags & 0x4)) {
            gone.push_back(q);
            LOG_deleteQso(i);
        }
    }
    ASSERT_EQ(gone.size(), 40u);
    expectRecountMatches();
    uint32_t unique = 1;
    for (tagQSO_v4 q : gone) {
        std::strcpy(q.szStationName, "STN2");
        q.dwUniqueID = unique++;
        ASSERT_EQ(LOG_addQso(&q, 0, 0), 1);
    }
    expectRecountMatches();

    tagTIME_SHIFT shift;
    shift.seconds = 3600;
    shift.first = 1000;
    shift.last = 1999;
    shift.local = true;
    EXPECT_EQ(LOG_applyTimeShift(shift), 1000);
    expectRecountMatches();
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LifecycleTest, ClosingFreesEverythingBuiltOnTheLog)
{
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(20)));
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    ASSERT_NE(RULES_getCurrent(), nullptr);
    EXPECT_EQ(LOG_openLog("", 1), 1);
    EXPECT_EQ(LOG_getQsoCount(), 0);
    EXPECT_EQ(RULES_getCurrent(), nullptr);
    EXPECT_EQ(LOG_getFilePath(), "");
    EXPECT_EQ(CTY_getEntityCount(), 0);
    EXPECT_EQ(DUPE_getBandCount(5), 0);
    EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_RUN), "");
    uint32_t color = 0;
    EXPECT_EQ(COLOR_lookupName("RED", color), 0) << "the colour names go with the log";
    EXPECT_EQ(LOG_openLog("", 1), 1); // closing twice is harmless
    // Each opening builds the colour names again for the marker and segment files.
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    EXPECT_NE(COLOR_lookupName("RED", color), 0);
    EXPECT_EQ(color, 0x0000FFu);
}

// Recording files are found again (continued, played back for another station) by their
// title: the DXpedition kind, blank in a contest, then the mode category's own word.
TEST_F(LifecycleTest, RecordingsAreTitledByTheDxpeditionKindAndTheModeCategory)
{
    struct Case {
        int contest, modeCategory;
        const char* title;
    };
    const Case cases[] = {
        {200, 0, " CW 000"},
        {200, 1, " PHONE 000"},
        {400, 0, "HF DXpedition CW 000"},
        {410, 2, "VHF DXpedition MIXED 000"},
    };
    for (const Case& c : cases) {
        std::string header = cqwwHeader();
        putValue<int32_t>(header, 380, c.modeCategory);
        putValue<int32_t>(header, 388, c.contest);
        qxtest::writeFile(path(), cqwwLog(cqwwQsos(3), header));
        ASSERT_EQ(LOG_openLog(path(), 1), 1) << c.contest;
        EXPECT_EQ(LIBMP3_getTitle(0), c.title) << c.contest << " " << c.modeCategory;
    }
}

TEST_F(LifecycleTest, ANewLogNeedsTheConfigurationDialogAndWritesNothingWithoutIt)
{
    EXPECT_EQ(LOG_openLog(path("NEW.qx4"), 1), 0);
    struct stat st {};
    EXPECT_NE(::stat(path("NEW.qx4").c_str(), &st), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("contest configuration dialog"), std::string::npos);
    EXPECT_EQ(LOG_getQsoCount(), 0);
    EXPECT_EQ(LOG_getFilePath(), "");
}

TEST_F(LifecycleTest, TheLogIdStepsAtEveryOpeningAndWraps)
{
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(5)));
    QxApp().WriteSettingInt(SECTION_Log, KEY_Log_Counter, 65534);
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    EXPECT_EQ(LOG_getLogId(), 65535);
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    EXPECT_EQ(LOG_getLogId(), 0);
    ASSERT_EQ(LOG_openLog(path(), 1), 1);
    EXPECT_EQ(LOG_getLogId(), 1);
    platform::clearProfileCache(); // on the disk when the open returns
    int stored = -1;
    QxApp().GetSettingInt(SECTION_Log, KEY_Log_Counter, -1, stored);
    EXPECT_EQ(stored, 1);
}

TEST_F(LifecycleTest, OpeningFailsWithItsMessageAndLeavesNoLog)
{
    struct Case {
        std::string header;
        const char* message; // null: refused by the rules factory's own message
    };
    const Case cases[] = {
        {cqwwHeader("1234"), "The used callsign does not match with any known DXCC country.\nFile opening canceled."},
        {cqwwHeader("F5XYZ", "ZZ99"), "The grid square \"ZZ99\" of the log is not a valid locator.\nFile opening canceled."},
    };
    for (const Case& c : cases) {
        boxes.boxes.clear();
        qxtest::writeFile(path(), cqwwLog(cqwwQsos(3), c.header));
        EXPECT_EQ(LOG_openLog(path(), 1), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, c.message);
        EXPECT_EQ(LOG_getQsoCount(), 0);
        EXPECT_EQ(LOG_getFilePath(), "");
    }
    std::string unknown = cqwwHeader();
    putValue<int32_t>(unknown, 388, 9999);
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(3), unknown));
    boxes.boxes.clear();
    EXPECT_EQ(LOG_openLog(path(), 1), 0);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(LOG_getFilePath(), "");
}

// A damaged country file is named with its line when a log opens, whatever calls the part
// before the damage still resolves: the own call's country read whole (a cut after France)
// or not read at all (a cut before it, which used to blame the log's callsign). A file many
// times any country file is refused before it is read.
TEST_F(LifecycleTest, ACountryFileCutShortOrTooLargeIsNamedAndTheLogIsNotOpened)
{
    const std::string real = qxtest::readFile("/usr/share/hamradio-files/cty.dat");
    // The end of a whole line inside Italy's prefixes, well after France.
    const size_t italy = real.find("\nItaly:");
    ASSERT_NE(italy, std::string::npos);
    const size_t inItaly = real.find('\n', italy + 1);
    ASSERT_NE(inItaly, std::string::npos);
    std::string fiftyTimes;
    for (int i = 0; i < 50; ++i)
        fiftyTimes += real;
    const std::string file = QxApp().GetCountryFilesPath() + "cty.dat";
    const struct {
        std::string text;
        std::string message; // how the box begins
    } cases[] = {
        {real.substr(0, 12345), "Error in file " + file + " in line 199\nThe file ends inside the country that begins "
                                "in line 198 (\"China\")"},
        {real.substr(0, real.find('\n', inItaly + 1) + 1),
         "Error in file " + file + " in line 1145\nThe file ends inside the country that begins in line 1144 (\"Italy\")"},
        {fiftyTimes, "The file " + file + " is larger than a country file can be (8 MB)."},
    };
    qxtest::writeFile(path(), cqwwLog(cqwwQsos(3)));
    for (const auto& c : cases) {
        qxtest::writeFile(file, c.text);
        boxes.boxes.clear();
        EXPECT_EQ(LOG_openLog(path(), 1), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        const std::string& text = boxes.boxes[0].text;
        EXPECT_EQ(text.substr(0, c.message.size()), c.message) << text;
        EXPECT_NE(text.find("The log is not opened"), std::string::npos) << text;
        EXPECT_EQ(LOG_getFilePath(), "");
    }
    // The whole file opens the log again.
    qxtest::writeFile(file, real);
    boxes.boxes.clear();
    EXPECT_EQ(LOG_openLog(path(), 1), 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LifecycleTest, MissingCwMessagesGetTheirDefaults)
{
    struct Case {
        bool runSet, spSet;
        bool runDefault, spDefault;
    };
    for (const Case& c : {Case{false, false, true, true}, Case{true, false, false, true}, Case{true, true, false, false}}) {
        std::string header = cqwwHeader();
        std::memset(header.data() + 2263, 0, 2 * 14 * 121);
        if (c.runSet) {
            putText(header, 2263, "MY RUN");
            putText(header, 2263 + 121, "MY EXCH");
        }
        if (c.spSet)
            putText(header, 3957, "MY SP");
        qxtest::writeFile(path(), cqwwLog(cqwwQsos(3), header));
        ASSERT_EQ(LOG_openLog(path(), 1), 1);
        EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_RUN) != "MY RUN", c.runDefault);
        EXPECT_FALSE(MORSEMSG_getText(0, MORSEMSG_SET_RUN).empty());
        EXPECT_EQ(MORSEMSG_getText(0, MORSEMSG_SET_SP) != "MY SP", c.spDefault);
        EXPECT_FALSE(MORSEMSG_getText(0, MORSEMSG_SET_SP).empty());
        // The defaults are in the file's header too.
        const std::string stored = qxtest::readFile(path()).substr(0, kHeader);
        EXPECT_EQ(std::string(stored.data() + 2263), MORSEMSG_getText(0, MORSEMSG_SET_RUN));
    }
}
