// The beacons: the schedule at given UTC seconds, locators and their derived values, the
// published files' parsers, and the refresh thread against a loopback HTTP server (files
// saved, LastDownload written, at most one download a day, cached files with the server
// down, a log switch never waiting on a dead server).
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "loopback_server.h"
#include "maps/ncdxf.h"
#include "platform/post_queue.h"
#include "refdata/locator.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dlfcn.h>
#include <filesystem>
#include <cstring>
#include <thread>

namespace {

// Checks the beacon module through its public functions, with a fresh data folder and a fixed home
// station for each test. One part feeds times, locators and literal file lines straight to the
// calculations and parsers. The other runs whole refreshes: a worker thread gathers a result, the
// test waits for it, and only then is the result applied to the shared beacon table. Settings and
// files in the extras folder carry state from one refresh to the next, so the order of writes
// within a test matters.
std::string beaconOn(int64_t utc, int band)
{
    // The result is dereferenced unchecked, so the band must be a schedule position from 0 to 4,
    // not a band ID.
    return NCDXF_getBeacon(NCDXF_getBeaconIndex(NCDXF_getSlot(utc), band))->callsign;
}

struct Beacons : ::testing::Test {
    qxtest::TempDir dir;
    void SetUp() override
    {
        SETTINGS_initNames();
        ASSERT_TRUE(QxSettings().SetDataRoot(dir.path() + "root"));
        // Must precede NCDXF_init: distances and bearings are measured from this locator.
        LOCATOR_setHomeLocator("JN18EU");
        // No server until a test sets its loopback one: the default is the public server.
        QxSettings().WriteSettingString(SECTION_NCDXF, KEY_NCDXF_BaseAddress, "");
        // Init itself starts a refresh. It is waited for and applied here, and its messages are
        // drained, so a test later counts only the messages of its own refresh.
        NCDXF_init();
        NCDXF_waitStatusThread();
        NCDXF_applyStatusResult();
        platform::takePostedMessages();
    }
    void TearDown() override
    {
        // Freed first, because this ends a refresh that may still be running; the drain after it
        // then keeps leftover messages from the next test.
        NCDXF_free();
        platform::takePostedMessages();
        QxSettings().SetIniPath("");
    }
    std::string setting(unsigned key)
    {
        std::string value;
        QxSettings().GetSettingString(SECTION_NCDXF, key, "", value);
        return value;
    }
    // A refresh as the log opening or the hourly timer starts it, taken over as the main
    // window takes it over.
    bool refresh(int force)
    {
        // The wait must come between the other two calls, since the result is complete only when
        // the thread has ended.
        NCDXF_startStatusDownload(force);
        NCDXF_waitStatusThread();
        return NCDXF_applyStatusResult();
    }
};

} // namespace

// A slot lasts 10 seconds and the cycle 18 slots, or 180 seconds. The beacon index is the slot
// minus the band position, modulo 18, so each beacon steps up one band per slot.
TEST_F(Beacons, TheScheduleMovesOneBeaconOnEveryTenSeconds)
{
    struct Case {
        int64_t utc;
        int band;
        const char* callsign;
    };
    // For 1764374415, the remainder modulo 180 is 15, which is slot 1; on band 4 that gives 1 - 4
    // = -3, wrapped to 15, LU4AA. The pairs 179/180 and 5/10 sit on either side of a change.
    const Case cases[] = {
        {0, 0, "4U1UN"}, {0, 1, "YV5B"},  {5, 0, "4U1UN"},  {5, 4, "CS3B"},   {10, 0, "VE8AT"},
        {10, 1, "4U1UN"}, {179, 0, "YV5B"}, {180, 0, "4U1UN"}, {1764374405, 0, "4U1UN"}, {1764374415, 4, "LU4AA"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(beaconOn(c.utc, c.band), c.callsign) << c.utc << " band " << c.band;

    // Frequencies are in units of 100 Hz, so 141000 is 14100.0 kHz. A position past the last band
    // gives 0.
    EXPECT_EQ(NCDXF_getBandFrequency(0), 141000u);
    EXPECT_EQ(NCDXF_getBandFrequency(1), 181100u);
    EXPECT_EQ(NCDXF_getBandFrequency(5), 0u);
    // Schedule positions and band IDs are different numberings: position 4 is band ID 9. The
    // lookup at 211500 below takes an ID, where 7 means 15 m.
    EXPECT_EQ(NCDXF_getBandId(4), 9);
    EXPECT_EQ(NCDXF_getBandId(5), -1);
    EXPECT_EQ(NCDXF_getBandId(-1), -1);
    EXPECT_EQ(NCDXF_getFrequencyOfBand(7), 211500u);
    EXPECT_EQ(NCDXF_getFrequencyOfBand(3), 0u);
    EXPECT_EQ(NCDXF_getFrequencyOfBand(28), 0u);
    // Indexes run from 0 to 17. The null past the end is also what stops loops that walk the
    // table.
    EXPECT_EQ(NCDXF_getBeacon(18), nullptr);
    EXPECT_EQ(NCDXF_getBeacon(-1), nullptr);
    EXPECT_STREQ(NCDXF_statusName(0), "???");
    EXPECT_STREQ(NCDXF_statusName(1), "OFF");
    EXPECT_STREQ(NCDXF_statusName(2), "ON");
    EXPECT_STREQ(NCDXF_statusName(7), "???");
    // A frequency one unit (100 Hz) above the beacon's still matches; two units above does not.
    EXPECT_EQ(NCDXF_findScheduleBand(141000), 0);
    EXPECT_EQ(NCDXF_findScheduleBand(141001), 0);
    EXPECT_EQ(NCDXF_findScheduleBand(141002), -1);
    EXPECT_EQ(NCDXF_findScheduleBand(282000), 4);
}

TEST_F(Beacons, ALocatorGivesPositionDistanceAndBearingsAndOtherLengthsClearIt)
{
    CNcdxfBcn* un = NCDXF_getBeacon(0);
    EXPECT_STREQ(un->locator, "FN30AS");
    double lat = 0, lon = 0;
    LOCATOR_toLatLong("FN30AS", &lat, &lon);
    EXPECT_DOUBLE_EQ(un->position.latitude, lat);
    EXPECT_DOUBLE_EQ(un->position.longitude, lon);
    EXPECT_GT(un->distance, 5000);
    EXPECT_LT(un->distance, 6500);
    EXPECT_GT(un->shortPathBearing, 270);
    // The long path leaves in the opposite direction; the modulo keeps it below 360, so 290 would
    // become 110.
    EXPECT_EQ(un->longPathBearing, (un->shortPathBearing + 180) % 360);
    EXPECT_GT(un->returnBearing, 30); // towards Europe from New York
    EXPECT_LT(un->returnBearing, 70);

    const CGeoPathSP* sp = un->GetShortPath();
    ASSERT_NE(sp, nullptr);
    // A second call must hand back the same path object.
    EXPECT_EQ(un->GetShortPath(), sp);
    EXPECT_FALSE(sp->Points().empty());
    EXPECT_NE(un->GetLongPath(), nullptr);

    // Four characters are accepted and completed with LL, near the middle of the square; five are
    // rejected, which empties the locator and resets distance to -1 and bearing to 0.
    un->SetLocator("FN31");
    EXPECT_STREQ(un->locator, "FN31LL");
    EXPECT_GT(un->distance, 0);
    un->SetLocator("FN31L");
    EXPECT_STREQ(un->locator, "");
    EXPECT_EQ(un->distance, -1);
    EXPECT_EQ(un->shortPathBearing, 0);
    // The length is right, but Z lies outside the A to R range of a locator's first pair.
    un->SetLocator("ZZ99ZZ");
    EXPECT_EQ(un->distance, -1);
}

// Distances count the km begun (truncated, plus 1), from JN18EU; the short-path bearing
// is rounded. Most cases fall below the half km, where rounding would give one less.
TEST_F(Beacons, DistancesAreTheKilometresBegunFromTheStation)
{
    struct Case {
        const char* callsign;
        int distance;
    };
    const Case cases[] = {
        {"4U1UN", 5833}, {"VE8AT", 6485}, {"W6WX", 8988},  {"JA2IGY", 9715}, {"RR9O", 5253},
        {"LU4AA", 11052}, {"ZL6B", 19001}, {"OH2B", 1890}, {"CS3B", 2415},
    };
    for (const Case& c : cases) {
        const CNcdxfBcn* found = nullptr;
        for (int i = 0; const CNcdxfBcn* b = NCDXF_getBeacon(i); ++i)
            if (std::strcmp(b->callsign, c.callsign) == 0)
                found = b;
        // Stops the test before the null pointer would be read in the next check.
        ASSERT_NE(found, nullptr) << c.callsign;
        EXPECT_EQ(found->distance, c.distance) << c.callsign;
    }
}

TEST_F(Beacons, TheStatusAndFootnoteFilesFollowTheirFirstLines)
{
    tagNCDXF_STATUS_RESULT r;
    // The last argument is the first line seen before; a differing one lets the file be read. The
    // number before the first comma is the note's index, and the rest is its text, with enclosing
    // quotes dropped and later commas kept.
    NCDXF_parseFootnotes({"Updated 2026-12-01T10:00", "3,\"Off the air for repairs\"", "4,no quotes, here"}, r, "");
    ASSERT_TRUE(r.footnotesRead);
    EXPECT_EQ(r.footnotes[3], "Off the air for repairs");
    EXPECT_EQ(r.footnotes[4], "no quotes, here");
    NCDXF_parseStatus({"Status 2026-12-01", "ZL6B,OFF,3", "4U1UN,OK", "W6WX,ok,1", "NOBODY,OK,0"}, r, "");
    ASSERT_TRUE(r.statusRead);
    // The heading is not counted, but NOBODY is: the parser keeps callsigns that belong to no
    // beacon.
    ASSERT_EQ(r.statuses.size(), 4u);
    EXPECT_EQ(r.statuses[0].status, NCDXF_STATUS_OFF);
    EXPECT_EQ(r.statuses[0].note, 3);
    EXPECT_EQ(r.statuses[1].status, NCDXF_STATUS_ON);
    EXPECT_EQ(r.statuses[1].note, 0);
    EXPECT_EQ(r.statuses[2].status, NCDXF_STATUS_UNKNOWN); // compared case-sensitively

    // Unchanged first lines leave notes and statuses alone.
    tagNCDXF_STATUS_RESULT again;
    NCDXF_parseFootnotes({"Updated 2026-12-01T10:00", "3,\"x\""}, again, "Updated 2026-12-01T10:00");
    NCDXF_parseStatus({"Status 2026-12-01", "ZL6B,OK"}, again, "Status 2026-12-01");
    EXPECT_FALSE(again.footnotesRead);
    EXPECT_FALSE(again.statusRead);

    // The heading and the row without a callsign are skipped, and locators are put in capitals.
    NCDXF_parseLocationsCsv({"No,Call,Country,Site,Grid", "1,4U1UN,United Nations,NY,fn30as", "2,,x,y,FN30",
                             "3,VE8AT,Canada,Eureka,CP38GH"},
                            r);
    // A callsign from a map link waits for the next cell holding its locator, even on another
    // line. The &Oslash; entity is read as a zero, giving CP30GH, and the final FN30 adds nothing
    // as no callsign is waiting.
    NCDXF_parseLocationsHtml({"<tr><td><a class='map'>4U1UN</a></td>", "<td>FN30as</td>",
                              "<a class='map'>VE8AT</a>", "<td>CP3&Oslash;gh</td>", "<td>FN30</td>"},
                             r);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"4U1UN", "FN30AS"}, {"VE8AT", "CP38GH"}, {"4U1UN", "FN30AS"}, {"VE8AT", "CP30GH"}};
    // Both parsers append to the same list, so the CSV entries come before the HTML ones.
    EXPECT_EQ(r.locations, expected);

    // A break replaces the space after punctuation only once the line is long enough: "Short." and
    // "and more." are too short to end one.
    EXPECT_EQ(NCDXF_wrapStatusText("Short. Then a sentence that is long enough, and more. End"),
              "Short. Then a sentence that is long enough,\nand more. End");
}

TEST_F(Beacons, ARefreshFromTheServerSetsStatusNotesAndLocationsOnceADay)
{
    const std::string site = dir.path() + "site/";
    std::filesystem::create_directories(site);
    qxtest::writeFile(site + "IBPStatus.csv", "Status as of today\nZL6B,OFF,3\n4U1UN,OK,0\n");
    qxtest::writeFile(site + "IBPStatusFootnotes.csv", "FooTnoTes\n3,\"Antenna down.\"\n");
    qxtest::writeFile(site + "beaconlocations.html", "<a class='map'>VE8AT</a>\n<td>FN31</td>\n");
    auto server = fileServer(site);
    ASSERT_GT(server->port(), 0);
    QxSettings().WriteSettingString(SECTION_NCDXF, KEY_NCDXF_BaseAddress, server->url("").c_str());

    // No CSV export on this server: the locations come from the HTML page.
    ASSERT_TRUE(refresh(0));
    EXPECT_EQ(qxtest::readFile(QxSettings().GetExtraPath() + "IBPStatus.csv"), "Status as of today\nZL6B,OFF,3\n4U1UN,OK,0\n");
    EXPECT_FALSE(qxtest::readFile(QxSettings().GetExtraPath() + "IBPStatusFootnotes.csv").empty());
    // The stamp is stored as decimal Unix seconds.
    const uint64_t stamp = std::stoull(setting(KEY_NCDXF_LastDownload));
    EXPECT_NEAR(double(stamp), double(time(nullptr)), 60.0);
    EXPECT_EQ(platform::takePostedMessages().size(), 2u); // the beacon window and the world map

    CNcdxfBcn* zl = NCDXF_getBeacon(4);
    EXPECT_EQ(zl->status, NCDXF_STATUS_OFF);
    std::string text;
    zl->GetStatusText(text);
    // The note is followed by a blank line and the footnote file's first line, in which each
    // capital T becomes a space, as suits a stamp like 2026-12-01T10:00.
    EXPECT_EQ(text, "Antenna down.\n\nFoo no es");
    NCDXF_getBeacon(0)->GetStatusText(text);
    EXPECT_EQ(text, "");
    // Beacon 2 has no line in the served status file, unlike beacon 0, whose ON status without a
    // note gives an empty text.
    NCDXF_getBeacon(2)->GetStatusText(text);
    EXPECT_EQ(text, "Unknown status. Unable to access the NCDXF status files.");
    EXPECT_STREQ(NCDXF_getBeacon(1)->locator, "FN31LL");

    // Within the day a forced refresh does nothing; the files stay as they are.
    qxtest::writeFile(site + "IBPStatus.csv", "Status later\nZL6B,OK,0\n");
    NCDXF_startStatusDownload(1);
    NCDXF_waitStatusThread();
    NCDXF_applyStatusResult();
    // The server now says OK, so a status still OFF shows that nothing was fetched.
    EXPECT_EQ(zl->status, NCDXF_STATUS_OFF);
    EXPECT_EQ(setting(KEY_NCDXF_LastDownload), std::to_string(stamp));
}

TEST_F(Beacons, WithoutAServerOrWithinTheDayARefreshDoesNotLoadTheHttpLibrary)
{
    // In a process of its own: another test of this program may have loaded the library.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so the probe
    // cannot load it itself.
    auto httpLibraryLoaded = [] { return ::dlopen("libcurl.so.4", RTLD_LAZY | RTLD_NOLOAD) != nullptr; };
    // The threadsafe style starts the program afresh for this test, so SetUp runs again in the
    // child. The check before the first refresh therefore covers SetUp's own refresh too.
    EXPECT_EXIT(
        {
            const bool before = httpLibraryLoaded();
            refresh(0); // no server
            QxSettings().WriteSettingString(SECTION_NCDXF, KEY_NCDXF_BaseAddress, "http://127.0.0.1:9/");
            QxSettings().WriteSettingString(SECTION_NCDXF, KEY_NCDXF_LastDownload, std::to_string(time(nullptr)).c_str());
            refresh(1); // downloaded today
            std::exit(!before && !httpLibraryLoaded() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Beacons, WithTheServerDownTheCachedFilesAreReadAndALogSwitchDoesNotWait)
{
    qxtest::writeFile(QxSettings().GetExtraPath() + "IBPStatus.csv", "Cached\nOH2B,OFF,0\n");
    int closedPort = 0;
    {
        // The server is started only to obtain a port; leaving the block shuts it down, so
        // connections there are refused.
        auto server = fileServer(dir.path());
        closedPort = server->port();
    }
    QxSettings().WriteSettingString(SECTION_NCDXF, KEY_NCDXF_BaseAddress,
                                    ("http://127.0.0.1:" + std::to_string(closedPort) + "/").c_str());
    ASSERT_TRUE(refresh(0));
    EXPECT_EQ(NCDXF_getBeacon(13)->status, NCDXF_STATUS_OFF);
    // A failed download leaves no stamp, so it does not use up the day's attempt.
    EXPECT_EQ(setting(KEY_NCDXF_LastDownload), "");

    // A server that accepts and never answers: closing the log cancels the refresh.
    const std::string hang = dir.path() + "hang.py";
    // The script keeps each accepted socket in a list, since Python would otherwise close it and
    // end the request early.
    qxtest::writeFile(hang, "import socket,time\ns=socket.socket()\ns.bind(('127.0.0.1',0))\ns.listen(5)\n"
                            "print('PORT %d' % s.getsockname()[1], flush=True)\nc=[]\n"
                            "while True:\n  a,_=s.accept()\n  c.append(a)\n");
    LoopbackServer silent({"python3", "-u", hang}, std::regex("PORT (\\d+)"));
    ASSERT_GT(silent.port(), 0);
    QxSettings().WriteSettingString(SECTION_NCDXF, KEY_NCDXF_BaseAddress, silent.url("").c_str());
    // Free and init in turn act as a log switch, and init starts a refresh against the silent
    // server.
    NCDXF_free();
    NCDXF_init();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Confirms that the refresh is still stuck after 300 ms; otherwise the timing below would
    // measure an idle module.
    EXPECT_TRUE(NCDXF_isStatusThreadRunning());
    const auto start = std::chrono::steady_clock::now();
    NCDXF_free();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    // Leaves the module initialised for the free in TearDown.
    NCDXF_init();
}
