// The check-call grid and the check-country rows over real logs opened under their
// contests' rules with the real country file: the cells and counters of the grid, its
// tooltip, the layout and size of each contest id, the look-ups of the main layouts, the
// footer and the sun charts' geometry.
#include "log/entry/entry_keys.h"
#include "log/index/dupe_sheet.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "mult_log_fixture.h"
#include "refdata/country_resolver.h"
#include "rules/output_facts.h"
#include "rules/rules_factory.h"
#include "windows/check/check_call_grid.h"
#include "windows/check/check_country_rows.h"

#include <cstring>

using namespace multtest;

namespace {

tagQSO_v4 probe(const char* call, int band, int mode = 0, const char* received = "")
{
    tagQSO_v4 q {};
    std::strncpy(q.szLoggedCall, call, sizeof q.szLoggedCall - 1);
    q.nBandID = band;
    q.nModeID = mode;
    std::snprintf(q.szRcvd, sizeof q.szRcvd, "%s%s", mode == 1 ? "59" : "599", received);
    CTY_fillEntityFields(&q);
    return q;
}

std::vector<std::string> texts(const checkcountry::Content& c)
{
    std::vector<std::string> out;
    for (const checkcountry::Row& r : c.rows)
        if (!r.chart)
            out.push_back(r.text);
    return out;
}

using CheckWindows = MultLog;

// The layout a contest's rule set names, drawn over the open CQ WW log.
checkcountry::Layout layoutOf(int contestId)
{
    RULES_create(contestId, 0);
    const RulesCheckCountry kind = RULES_getCheckCountryLayout();
    RULES_create(200, 0);
    return checkcountry::CHECKCTRY_layout(kind);
}

} // namespace

TEST_F(CheckWindows, CheckCallGridMarksCountsAndRestoresTheDupeIndex)
{
    // CQ WW mixed: 40 m hidden; DL1AB worked on 20 m CW and 15 m SSB.
    open(200, 2, {{"DL1AB", 5, "14"}, {"K1AR", 5, "5"}, {"DL1AB", 7, "14", 1}, {"DL1AB", 3, "14"}}, 1u << 3);
    const int perBand = DUPE_isDupePerBand(), perMode = DUPE_isDupePerMode();
    tagQSO_v4 q = probe("DL1AB", 5);
    const checkcall::Grid g = checkcall::CHECKCALL_build(&q, 5, 0);
    EXPECT_EQ(g.call, "DL1AB");
    ASSERT_GE(g.columns.size(), 2u);
    EXPECT_EQ(g.columns[0].text, "CW");
    EXPECT_TRUE(g.columns[0].current);
    for (const checkcall::Row& r : g.rows)
        EXPECT_NE(r.band, 3) << "a hidden band has no row";
    int marked = 0;
    for (const checkcall::Row& r : g.rows)
        for (size_t k = 0; k < r.cells.size(); ++k)
            if (r.cells[k].qsoIndex >= 0) {
                ++marked;
                EXPECT_TRUE((r.band == 5 && g.columns[k].mode == 0 && r.cells[k].qsoIndex == 0) ||
                            (r.band == 7 && g.columns[k].mode == 1 && r.cells[k].qsoIndex == 2))
                    << r.label << " " << g.columns[k].text;
            }
    EXPECT_EQ(marked, 2);
    EXPECT_EQ(g.worked, 2);
    EXPECT_EQ(g.examined, int(g.rows.size() * g.columns.size()));
    EXPECT_EQ(g.corner, "[2/" + std::to_string(g.examined) + "]");
    // The current band's row is highlighted; the current mode's cell of the other rows.
    for (const checkcall::Row& r : g.rows) {
        EXPECT_EQ(r.current, r.band == 5);
        EXPECT_EQ(r.cells[0].highlighted, r.band != 5);
        EXPECT_EQ(r.label.size(), 6u);
    }
    EXPECT_EQ(DUPE_isDupePerBand(), perBand);
    EXPECT_EQ(DUPE_isDupePerMode(), perMode);

    tagQSO_v4 fresh = probe("OH2BH", 5);
    const checkcall::Grid none = checkcall::CHECKCALL_build(&fresh, 5, 0);
    EXPECT_EQ(none.corner, "[0/" + std::to_string(none.examined) + "]");
    EXPECT_EQ(none.examined, LOG_getShownBandCount() * int(none.columns.size()));
    EXPECT_EQ(checkcall::CHECKCALL_heightInLines(), LOG_getShownBandCount() + 1);
    EXPECT_EQ(checkcall::CHECKCALL_widthInChars(), int(none.columns.size()) * 5 + 7);
}

TEST_F(CheckWindows, CheckCallTooltipDaysAndSerials)
{
    open(200, 0, {{"DL1AB", 5, "14"}, {"K1AR", 5, "5"}});
    const int64_t qsoTime = LOG_getQso(0)->lgmtTime;
    const std::string today = checkcall::CHECKCALL_tooltip(0, qsoTime + 3600);
    EXPECT_EQ(today.substr(0, today.find('\n')), "QSO #1 at 00:01z today");
    EXPECT_NE(today.find("\nReceived: 599 14"), std::string::npos) << today;
    EXPECT_EQ(std::count(today.begin(), today.end(), '\n'), 1) << "CQ WW has no serials: two lines";
    EXPECT_NE(checkcall::CHECKCALL_tooltip(0, qsoTime + 86400).find("yesterday"), std::string::npos);
    EXPECT_NE(checkcall::CHECKCALL_tooltip(0, qsoTime + 5 * 86400).find("2025-11-29"), std::string::npos);
    EXPECT_EQ(checkcall::CHECKCALL_tooltip(7, qsoTime), "");

    open(201, 0, {{"DL1AB", 5, "001"}});
    const std::string wpx = checkcall::CHECKCALL_tooltip(0, LOG_getQso(0)->lgmtTime);
    EXPECT_EQ(std::count(wpx.begin(), wpx.end(), '\n'), 2) << wpx;
    EXPECT_NE(wpx.find("\nSent: 599 "), std::string::npos) << wpx;
}

TEST_F(CheckWindows, LayoutAndSizeOfContestIds)
{
    using checkcountry::Kind;
    open(200, 0, {{"DL1AB", 5, "14"}});
    const int B = LOG_getShownBandCount();
    struct Case {
        int id;
        Kind kind;
        int width;
        int lines;
    };
    const Case cases[] = {
        {200, Kind::Cqww, 39, B + 2},        {4, Kind::Iaru, 40, B + 2},
        {104, Kind::Sweepstakes, 42, B + 2}, {105, Kind::FieldDay, 39, B + 3},
        {201, Kind::Prefix, 39, B + 2},      {103, Kind::ZoneIfDx, 39, 3},
        {202, Kind::ZoneOrForeignCountry, 39, 3}, {1302, Kind::CallOrCountry, 39, 3},
        {400, Kind::CallOrCountry, 52, B + 2}, {1, Kind::Vhf, 45, B + 1},
        {3001, Kind::Vhf, 48, B + 1},        {11, Kind::Default, 45, B + 1},
        {2000, Kind::County, 39, B + 3},     {301, Kind::Rda, 39, B + 3},
        {1303, Kind::Commonwealth, 40, B + 2}, {1904, Kind::ModesCallOnly, 45, 0},
        {2100, Kind::CallOnly, 46, B + 2},   {2410, Kind::PrefixOrCountry, 39, B + 2},
        {1903, Kind::CallAreaOrCountry, 39, B + 2}, {302, Kind::Cis, 39, B + 2},
        {3200, Kind::WithExchangeName, 39, B + 3}, {2800, Kind::BandModeMisc, 42, B + 2},
        {102, Kind::ByMode, 39, 0},          {100, Kind::Default, 39, B + 2},
    };
    for (const Case& c : cases) {
        const checkcountry::Layout l = layoutOf(c.id);
        EXPECT_EQ(l.kind, c.kind) << c.id;
        EXPECT_EQ(l.width, c.width) << c.id;
        if (c.lines) {
            EXPECT_EQ(l.lines, c.lines) << c.id;
        }
    }
    EXPECT_TRUE(layoutOf(1400).callArea);
    EXPECT_TRUE(layoutOf(1400).skipZone);
    EXPECT_TRUE(layoutOf(3100).skipZone);
    // The sun charts add two lines outside V/UHF display.
    int width = 0, on = 0, off = 0;
    checkcountry::CHECKCTRY_size(true, width, on);
    checkcountry::CHECKCTRY_size(false, width, off);
    EXPECT_EQ(on, off + 2);
}

TEST_F(CheckWindows, CqwwRowsShowTheCallTheZoneOrTheCountry)
{
    // 20 m: DL1AB zone 14; 15 m: DL2CD zone 14; 10 m: K1AR zone 5.
    open(200, 0, {{"DL1AB", 5, "14"}, {"DL2CD", 7, "14"}, {"K1AR", 9, "5"}});
    checkcountry::Environment env;
    env.sunCharts = true;
    env.now = qxbench::kContestStart + 3600;
    // DL1AB itself on 20 m; on 15 m its country and zone in DL2CD's QSO.
    tagQSO_v4 dl = probe("DL1AB", 5, 0, "14");
    std::vector<std::string> rows = texts(checkcountry::CHECKCTRY_build(&dl, env));
    auto rowOf = [&rows](const char* band) {
        char key[8];
        std::snprintf(key, sizeof key, "%3s", band);
        for (const std::string& r : rows)
            if (r.size() >= 9 && r.compare(6, 3, key) == 0)
                return r;
        return std::string();
    };
    EXPECT_EQ(rowOf("20"), "    1  20 00:01 DL1AB         59914 Z");
    EXPECT_EQ(rowOf("15"), "    2  15 00:02 DL2CD         59914 Z");
    // A new zone on a band where its country is worked: the country's QSO, blank zone mark.
    tagQSO_v4 dl40 = probe("DL9ZZ", 7, 0, "40");
    rows = texts(checkcountry::CHECKCTRY_build(&dl40, env));
    EXPECT_EQ(rowOf("15"), "    2  15 00:02 DL2CD         59914");
    // Zone 5 worked on 10 m by K1AR, country not: no QSO shown, lower-case zone mark.
    tagQSO_v4 w = probe("W1AW", 9, 0, "5");
    rows = texts(checkcountry::CHECKCTRY_build(&w, env));
    EXPECT_EQ(rowOf("10"), "    3  10 00:03 K1AR           5995 Z");
    tagQSO_v4 ve = probe("VE1AA", 9, 0, "5");
    rows = texts(checkcountry::CHECKCTRY_build(&ve, env));
    EXPECT_EQ(rowOf("10"), std::string("       10") + std::string(27, ' ') + "z");
    // Footer: entity and local time, bearings; then the two sun charts.
    const checkcountry::Content c = checkcountry::CHECKCTRY_build(&dl, env);
    ASSERT_GE(c.rows.size(), 4u);
    EXPECT_TRUE(c.rows[c.rows.size() - 1].chart);
    EXPECT_TRUE(c.rows[c.rows.size() - 2].chart);
    const std::string footerA = c.rows[c.rows.size() - 4].text;
    EXPECT_EQ(footerA.substr(0, 16), " DL: Fed. Rep. o");
    EXPECT_EQ(footerA.back(), 'l');
    EXPECT_EQ(footerA.size(), 29u + 4 + 5);
    EXPECT_EQ(c.rows[c.rows.size() - 3].text.substr(0, 5), " Az: ");
}

TEST_F(CheckWindows, OwnCallIaruHqAndSweepstakes)
{
    open(4, 0, {{"F5XYZ", 5, "27"}, {"DL0HQ", 5, "DARC"}, {"DL1AB", 7, "28"}}, 0, "F5XYZ", "27");
    checkcountry::Environment env;
    env.sunCharts = false;
    // The own call: no row shows its own QSO.
    tagQSO_v4 own = probe("F5XYZ", 5, 0, "27");
    for (const std::string& r : texts(checkcountry::CHECKCTRY_build(&own, env)))
        EXPECT_EQ(r.find("F5XYZ"), std::string::npos) << r;
    // An IARU officer: the footer names the exec member.
    tagQSO_v4 hq = probe("4U1ITU", 5, 0, "R1");
    const checkcountry::Content c = checkcountry::CHECKCTRY_build(&hq, env);
    ASSERT_GE(c.rows.size(), 2u);
    EXPECT_EQ(c.rows[c.rows.size() - 2].text.substr(0, 29), " R1: [HQ] IARU R1 exec. membe");
    EXPECT_EQ(c.rows[c.rows.size() - 2].style, checkcountry::STYLE_FOOTER_ROW);

    // Sweepstakes: one lookup for the window, only that QSO's band row filled.
    open(104, 0, {{"K1AR", 5, "1 A 73 CT"}, {"K1AR", 7, "2 A 73 CT"}}, 0, "W1XX", "");
    tagQSO_v4 k = probe("K1AR", 9, 0, "");
    const checkcountry::Content ss = checkcountry::CHECKCTRY_build(&k, env);
    int filled = 0;
    for (const checkcountry::Row& r : ss.rows)
        if (r.qsoPosition > 0) {
            ++filled;
            EXPECT_EQ(r.qsoPosition, 1);
        }
    EXPECT_EQ(filled, 1);
}

TEST_F(CheckWindows, SunChartsGeometryAndTimes)
{
    // Daylight 06:00-18:00 in a 1440-pixel bar: one piece, day middle 12:00, night 00:00.
    checkcountry::Chart c = checkcountry::CHECKCTRY_chart(360, 1080, 1440, 600);
    ASSERT_FALSE(c.noData);
    ASSERT_EQ(c.daylight.size(), 1u);
    EXPECT_EQ(c.daylight[0].from, 360);
    EXPECT_EQ(c.daylight[0].to, 1080);
    EXPECT_EQ(c.dayMiddle, 720);
    EXPECT_EQ(c.nightMiddle, 0);
    EXPECT_EQ(c.now, 600);
    // Daylight across 00:00 (sunrise 20:00, sunset 08:00): two pieces at both ends.
    c = checkcountry::CHECKCTRY_chart(1200, 480, 720, 0);
    ASSERT_EQ(c.daylight.size(), 2u);
    EXPECT_EQ(c.daylight[0].from, 600);
    EXPECT_EQ(c.daylight[0].to, 720);
    EXPECT_EQ(c.daylight[1].from, 0);
    EXPECT_EQ(c.daylight[1].to, 240);
    EXPECT_EQ(c.dayMiddle, 60);    // 02:00
    EXPECT_EQ(c.nightMiddle, 420); // 14:00
    // No sunrise or sunset: no data.
    EXPECT_TRUE(checkcountry::CHECKCTRY_chart(0, 480, 720, 0).noData);
    EXPECT_TRUE(checkcountry::CHECKCTRY_chart(480, 0, 720, 0).noData);
    EXPECT_EQ(checkcountry::CHECKCTRY_chartTime(360, 720), "1200z");
    EXPECT_EQ(checkcountry::CHECKCTRY_sunMinutes("0000z"), 1);
    EXPECT_EQ(checkcountry::CHECKCTRY_sunMinutes("0630z"), 390);
    EXPECT_EQ(checkcountry::CHECKCTRY_sunMinutes("--:--"), 0);
}

TEST_F(CheckWindows, RowsOfFurtherLayouts)
{
    checkcountry::Environment env;
    env.sunCharts = false;
    env.now = qxbench::kContestStart + 3600;
    struct Case {
        int contest;
        std::vector<Q> qsos;
        const char* call;
        int band;
        const char* received;
        const char* expected; // a row that must be drawn
    };
    const Case cases[] = {
        // ARRL DX from a DX station: the first look-up counts the own call too.
        {101, {{"F5XYZ", 5, "MA"}, {"K1AR", 7, "MA"}}, "F5XYZ", 5, "MA", "    1  20 00:01 F5XYZ         599MA"},
        // DXpedition log: the date column.
        {400, {{"DL1AB", 5, ""}}, "DL1AB", 5, "", "    1  20 2025-11-29 00:01 DL1AB         599"},
        // WPX: the prefix multiplier's QSO, with the sent serial.
        {201, {{"DL9XY", 5, "001"}}, "DL9AB", 5, "001", "    0  20 00:01 DL9XY         599001"},
        // Field Day: the column header.
        {105, {{"W1AW", 5, "3A"}}, "K1AR", 5, "", "       SSB        CW         DIGI          "},
    };
    for (const Case& c : cases) {
        open(c.contest, 0, c.qsos, 0, "F5XYZ", "14");
        tagQSO_v4 p = probe(c.call, c.band, 0, c.received);
        const std::vector<std::string> rows = texts(checkcountry::CHECKCTRY_build(&p, env));
        EXPECT_NE(std::find(rows.begin(), rows.end(), std::string(c.expected)), rows.end())
            << c.contest << ": " << (rows.empty() ? "" : rows[0] + " | " + (rows.size() > 1 ? rows[1] : ""));
    }
    // Single-band contests are three lines high (plus the sun charts).
    open(202, 0, {{"DL1AB", 1, "14"}});
    int width = 0, lines = 0;
    checkcountry::CHECKCTRY_size(true, width, lines);
    EXPECT_EQ(lines, 5);
}
