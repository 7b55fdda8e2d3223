// What each Central and South-East European rule set is made of, for both sides of each
// contest: bands, multiplier kinds, titles and summary columns; the exchange values each
// side takes; the OK1WC Memorial's letters; the mixed layouts; and the log-check templates,
// which must compile with the program's pattern engine.
#include "ce_eu_log_fixture.h"

#include "foundation/regexp/reg_exp.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/ce_eu/ce_eu_log_check.h"
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/rules_factory.h"
#include "rules/rules_access.h"

#include <cstdio>
#include <cstring>

namespace {

using namespace ceeutest;

using Cols = std::vector<int>;
// Summary-label keys.
namespace col {
enum : int {
    BAND = 1, SSB = 2, CW = 3, QSO = 5, DUP = 6, DXC = 10, MLTS = 12, POINTS = 14, AVG = 15, OBL = 20, PRO = 24,
    CTY = 33, DIST = 48
};
}

struct Shape {
    const char* name;
    Station own;
    std::vector<int> bands;
    int dx, multKinds, serials;
    Cols columns;
    const char* fileId;
    const char* exchangeDb;
    int countryTitle, zoneTitle, fieldKindA;
};

std::vector<int> bandsOf()
{
    std::vector<int> out;
    for (int i = 0; i < RULES_getBandCount(); ++i)
        out.push_back(RULES_getBand(i));
    return out;
}

Cols columnsOf()
{
    Cols out;
    for (int key : *RULES_getSummaryColumns())
        if (key >= 0)
            out.push_back(key);
    return out;
}

bool isExchangeMultiplier(const char* text)
{
    char key[16] = {};
    std::strncpy(key, text, sizeof key - 1);
    return RULES_findExchangeMultiplier(key) != nullptr;
}

using CeEuRuleSets = CeEuLog;

TEST_F(CeEuRuleSets, EachContestIdMakesItsRuleSetForEachSide)
{
    const std::vector<int> hf6 = {B160, B80, B40, B20, B15, B10}, hf5 = {B80, B40, B20, B15, B10};
    using namespace col;
    const Shape shapes[] = {
        {"OK/OM DX, Czech station", station("OK1XYZ", "APA", QX_CONTEST_OKOMDXC, 0), hf6, 0, 3, 0,
         {BAND, QSO, DUP, DIST, DXC, POINTS, AVG}, "OKOM_DX", "OKOMDX", 57669, 58015, 3},
        {"OK/OM DX, German station", station("DL1XYZ", "001", QX_CONTEST_OKOMDXC, 0), hf6, 1, 3, 1,
         {BAND, QSO, DUP, DIST, DXC, POINTS, AVG}, "OKOM_DX", "OKOMDX", 57669, 58015, 3},
        {"OK1WC Memorial", station("OK1XYZ", "001", QX_CONTEST_OK1WC_MEMORIAL, 0), {B80, B40}, 0, 2, 1,
         {BAND, QSO, DUP, MLTS, POINTS, AVG}, "MWC", "", 0, 57943, 2},
        {"SP DX, Polish station", station("SP5XYZ", "R", QX_CONTEST_SPDXC, 0), hf6, 0, 1, 0,
         {BAND, QSO, DUP, DXC, PRO, POINTS, AVG}, "SPDX", "", 57669, 0, 3},
        {"SP DX, German station, mixed", station("DL1XYZ", "001", QX_CONTEST_SPDXC, 2), hf6, 1, 2, 1,
         {BAND, CW, SSB, DXC, PRO, POINTS, AVG}, "SPDX", "SPDX", 0, 57869, 3},
        {"SP DX, a Polish ship", station("SP5XYZ/MM", "001", QX_CONTEST_SPDXC, 0), hf6, 1, 2, 1,
         {BAND, QSO, DUP, DXC, PRO, POINTS, AVG}, "SPDX", "SPDX", 0, 57869, 3},
        {"HA DX, Hungarian station", station("HA5XYZ", "BP", QX_CONTEST_HA_DX, 0), hf6, 0, 3, 0,
         {BAND, QSO, DUP, DXC, CTY, POINTS, AVG}, "HADX", "HADX", 57669, 57922, 3},
        {"HA DX, German station, mixed", station("DL1XYZ", "001", QX_CONTEST_HA_DX, 2), hf6, 1, 3, 1,
         {BAND, CW, SSB, DXC, CTY, POINTS, AVG}, "HADX", "HADX", 57669, 57922, 3},
        {"LZ DX, Bulgarian station", station("LZ1XYZ", "SO", QX_CONTEST_LZDX, 0), hf5, 0, 3, 0,
         {BAND, QSO, DUP, MLTS, POINTS, AVG}, "LZDX", "ITU", 57669, 57767, 3},
        {"LZ DX, German station, mixed", station("DL1XYZ", "28", QX_CONTEST_LZDX, 2), hf5, 1, 2, 0,
         {BAND, CW, SSB, MLTS, POINTS, AVG}, "LZDX", "LZDX", 0, 57943, 3},
        {"YO DX, Romanian station", station("YO3XYZ", "BU", QX_CONTEST_YODXC, 0), hf5, 0, 1, 0,
         {BAND, QSO, DUP, DXC, CTY, POINTS, AVG}, "YODX", "", 57669, 0, 3},
        {"YO DX, German station, mixed", station("DL1XYZ", "001", QX_CONTEST_YODXC, 2), hf5, 1, 3, 1,
         {BAND, CW, SSB, DXC, CTY, POINTS, AVG}, "YODX", "YODX", 57669, 57922, 3},
        {"YU DX, Serbian station, mixed", station("YU1XYZ", "BGD", QX_CONTEST_YUDXC, 2), hf5, 0, 1, 0,
         {BAND, CW, SSB, DUP, DXC, CTY, POINTS, AVG}, "YUDX", "YUDX", 57669, 0, 3},
        {"YU DX, German station", station("DL1XYZ", "001", QX_CONTEST_YUDXC, 0), hf5, 1, 3, 1,
         {BAND, QSO, DUP, DXC, CTY, POINTS, AVG}, "YUDX", "YUDX", 57669, 57922, 3},
        {"Croatian CW, Croatian station", station("9A1XYZ", "001", QX_CONTEST_CROATIAN_CW, 0), hf6, 0, 1, 1,
         {BAND, QSO, DUP, DXC, POINTS, AVG}, "CROATIAN", "", 57669, 0, 3},
        {"Croatian CW, German station", station("DL1XYZ", "001", QX_CONTEST_CROATIAN_CW, 0), hf6, 1, 1, 1,
         {BAND, QSO, DUP, DXC, POINTS, AVG}, "CROATIAN", "", 57669, 0, 3},
        {"Croatian DX, Croatian station, mixed", station("9A1XYZ", "ZG", QX_CONTEST_CROATIAN_DX, 2), hf6, 0, 1,
         0, {BAND, CW, SSB, MLTS, DXC, POINTS, AVG}, "CROATIAN_DX", "CROATIAN_DX", 57669, 57943, 3},
        {"Croatian DX, German station", station("DL1XYZ", "28", QX_CONTEST_CROATIAN_DX, 0), hf6, 1, 1, 0,
         {BAND, QSO, DUP, MLTS, DXC, POINTS, AVG}, "CROATIAN_DX", "CROATIAN_DX", 0, 57943, 3},
        {"Ukrainian DX, Ukrainian station", station("UR5XYZ", "KI", QX_CONTEST_UKDXC, 0), hf6, 0, 3, 0,
         {BAND, QSO, DUP, DXC, OBL, POINTS, AVG}, "UKDX", "UKDX", 57669, 58012, 3},
        {"Ukrainian DX, German station, mixed", station("DL1XYZ", "001", QX_CONTEST_UKDXC, 2), hf6, 1, 3, 1,
         {BAND, CW, SSB, DXC, OBL, POINTS, AVG}, "UKDX", "UKDX", 57669, 58012, 3},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        openPatched(s.own, {}, {});
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
        EXPECT_EQ(bandsOf(), s.bands);
        EXPECT_EQ(RULES_isOwnStationDx(), s.dx);
        EXPECT_EQ(RULES_getMultiplierKinds(), s.multKinds);
        EXPECT_EQ(RULES_usesSerialNumbers(), s.serials);
        EXPECT_EQ(columnsOf(), s.columns);
        EXPECT_STREQ(RULES_getScpFileId(), s.fileId);
        EXPECT_STREQ(RULES_getExchangeDbName(), s.exchangeDb);
        EXPECT_EQ(RULES_getCountryWindowTitleId(), s.countryTitle);
        EXPECT_EQ(RULES_getZoneWindowTitleId(), s.zoneTitle);
        EXPECT_EQ(RULES_getEntryFieldKindA(), s.fieldKindA);
        EXPECT_EQ(RULES_isContestIdAvailable(s.own.contest), 1);
        // The contest's row names its Cabrillo contest and explains its exchange.
        const int row = RULES_findDxpeditionKind(s.own.contest);
        ASSERT_GE(row, 0);
        EXPECT_STRNE(RULES_getDxpeditionText(row, 1), "");
        EXPECT_STRNE(RULES_getDxpeditionText(row, 5), "");
        LOG_openLog("", 1);
    }
}

// The exchange values each side counts: LZ DX and Croatian DX swap their tables with the
// own station's side.
TEST_F(CeEuRuleSets, ExchangeTablesFollowTheOwnSide)
{
    const struct {
        const char* name;
        Station own;
        std::vector<std::pair<const char*, bool>> values;
    } cases[] = {
        {"OK/OM districts", station("OK1XYZ", "APA", QX_CONTEST_OKOMDXC, 0),
         {{"APA", true}, {"VRT", true}, {"BST", true}, {"OK", false}, {"OM1", false}, {"XYZ", false}}},
        {"OK1WC: every key", station("OK1XYZ", "001", QX_CONTEST_OK1WC_MEMORIAL, 0), {{"Q", true}, {"7", true}}},
        {"SP provinces", station("DL1XYZ", "001", QX_CONTEST_SPDXC, 0),
         {{"Z", true}, {"M", true}, {"A", false}, {"SP1", false}}},
        {"HA counties", station("DL1XYZ", "001", QX_CONTEST_HA_DX, 0),
         {{"BP", true}, {"SA", true}, {"HA1", false}, {"XX", false}}},
        {"LZ DX, Bulgarian station: ITU zones", station("LZ1XYZ", "SO", QX_CONTEST_LZDX, 0),
         {{"28", true}, {"8", true}, {"90", true}, {"91", false}, {"SO", false}}},
        {"LZ DX, German station: zones and districts", station("DL1XYZ", "28", QX_CONTEST_LZDX, 0),
         {{"28", true}, {"1", true}, {"SO", true}, {"YA", true}, {"XX", false}}},
        {"YO counties", station("DL1XYZ", "001", QX_CONTEST_YODXC, 0), {{"BU", true}, {"TR", true}, {"YO", false}}},
        {"YU districts", station("DL1XYZ", "001", QX_CONTEST_YUDXC, 0), {{"BGD", true}, {"ZLA", true}, {"BG", false}}},
        {"Croatian DX, Croatian station: ITU zones", station("9A1XYZ", "ZG", QX_CONTEST_CROATIAN_DX, 0),
         {{"28", true}, {"75", true}, {"ZG", false}}},
        {"Croatian DX, German station: counties and zones", station("DL1XYZ", "28", QX_CONTEST_CROATIAN_DX, 0),
         {{"ZG", true}, {"BJ", true}, {"ZU", true}, {"28", true}, {"90", true}, {"XX", false}}},
        {"UR oblasts", station("DL1XYZ", "001", QX_CONTEST_UKDXC, 0), {{"KI", true}, {"ZP", true}, {"UR", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openPatched(c.own, {}, {});
        for (const auto& [text, found] : c.values)
            EXPECT_EQ(isExchangeMultiplier(text), found) << text;
        LOG_openLog("", 1);
    }
}

// Setting the own station up again after the call changed swaps the side and, in LZ DX and
// Croatian DX, the exchange table.
TEST_F(CeEuRuleSets, SetupOwnStationDecidesTheSideAgain)
{
    const struct {
        Station own;
        const char* otherCall;
        const char* sideValue; // taken only from the other side's stations
    } cases[] = {
        {station("LZ1XYZ", "SO", QX_CONTEST_LZDX, 0), "DL1XYZ", "SO"},
        {station("9A1XYZ", "ZG", QX_CONTEST_CROATIAN_DX, 0), "DL1XYZ", "ZG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.own.call);
        openPatched(c.own, {}, {});
        ASSERT_EQ(RULES_isOwnStationDx(), 0);
        EXPECT_FALSE(isExchangeMultiplier(c.sideValue));
        tagLOG_HEADER* header = LOG_getHeader();
        std::memset(header->szMyCall, 0, sizeof header->szMyCall);
        std::strcpy(header->szMyCall, c.otherCall);
        RULES_setupOwnStation();
        EXPECT_EQ(RULES_isOwnStationDx(), 1);
        EXPECT_TRUE(isExchangeMultiplier(c.sideValue));
        EXPECT_TRUE(isExchangeMultiplier("28"));
        std::memset(header->szMyCall, 0, sizeof header->szMyCall);
        std::strcpy(header->szMyCall, c.own.call.c_str());
        RULES_setupOwnStation();
        EXPECT_EQ(RULES_isOwnStationDx(), 0);
        EXPECT_FALSE(isExchangeMultiplier(c.sideValue));
        EXPECT_EQ(RULES_getCountryWindowTitleId(), 57669);
        LOG_openLog("", 1);
    }
}

// What the exchange database may learn: LZ DX takes districts from LZ stations and zones
// from the others; Croatian DX only the values of Croatian stations.
TEST_F(CeEuRuleSets, ExchangeDatabaseChecks)
{
    openPatched(station("DL1XYZ", "28", QX_CONTEST_LZDX, 0), {}, {});
    EXPECT_EQ(RULES_checkExchangeValue("LZ1ABC", "SO", nullptr), 1);
    EXPECT_EQ(RULES_checkExchangeValue("F5ABC", "27", nullptr), 0);
    LOG_openLog("", 1);
    openPatched(station("LZ1XYZ", "SO", QX_CONTEST_LZDX, 0), {}, {});
    EXPECT_EQ(RULES_checkExchangeValue("F5ABC", "27", nullptr), 1);
    EXPECT_EQ(RULES_checkExchangeValue("F5ABC", "2", nullptr), 0);
    EXPECT_EQ(RULES_checkExchangeValue("F5ABC", "X7", nullptr), 0);
    EXPECT_EQ(RULES_checkExchangeValue("LZ2ABC", "28", nullptr), 0);
    LOG_openLog("", 1);
    openPatched(station("DL1XYZ", "28", QX_CONTEST_CROATIAN_DX, 0), {}, {});
    EXPECT_EQ(RULES_checkExchangeValue("9A1AA", "ZG", nullptr), 1);
    EXPECT_EQ(RULES_checkExchangeValue("DL1ABC", "28", nullptr), 0);
    EXPECT_EQ(RULES_isSelfSpotPermittedForMode(SSB), 1);
    EXPECT_EQ(RULES_isSelfSpotPermittedForMode(CW), 0);
}

// A country file without Croatia: no value is taken, also not from a station whose country
// is unknown (whose entity number 0 must not pass for Croatia's).
TEST_F(CeEuRuleSets, CroatianDxTakesNothingWhileCroatiaIsUnknown)
{
    qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat",
                      "Fed. Rep. of Germany: 14: 28: EU: 51.00: -10.00: -1.0: DL:\n    DA,DB,DC,DD,DE,DF,DG,DH,DI,DJ,DK,DL;\n"
                      "France: 14: 27: EU: 46.00: -2.00: -1.0: F:\n    F;\n");
    openPatched(station("DL1XYZ", "28", QX_CONTEST_CROATIAN_DX, 0), {}, {});
    EXPECT_EQ(RULES_checkExchangeValue("9A1AA", "ZG", nullptr), 0);
    EXPECT_EQ(RULES_checkExchangeValue("F5ABC", "27", nullptr), 0);
}

// Without the oblast file a Ukrainian DX log opens with a message and scores the same.
TEST_F(CeEuRuleSets, UkrainianDxOpensWithoutTheOblastFile)
{
    std::remove((QxApp().GetCountryFilesPath() + "CTY_OBL.DAT").c_str());
    // UR5ABC KI 10, DL2ABC 1: 11 x (2 countries + 1 oblast) = 33.
    openPatched(station("DL1XYZ", "001", QX_CONTEST_UKDXC, 0),
                {{"UR5ABC", B20, CW, 140250, "599KI", 0}, {"DL2ABC", B20, CW, 140300, "599001", 2}}, {});
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes.front().text.find("CTY_OBL.DAT"), std::string::npos);
    EXPECT_EQ(score(), 33);
}

// The OK1WC Memorial's key: the last letter or digit of the call, its suffix left out.
TEST_F(CeEuRuleSets, Ok1wcKeysAreTheLastLetterOrDigit)
{
    openPatched(station("OK1XYZ", "001", QX_CONTEST_OK1WC_MEMORIAL, 0), {}, {});
    const std::pair<const char*, const char*> cases[] = {
        {"OK1ABC", "C"}, {"OK1ABC/P", "C"}, {"OK1ABC/M", "C"}, {"K1ABD/MM", "D"}, {"K1ABE/AM", "E"},
        {"ok1abc/p", "c"}, {"AB/P", "B"}, {"K1A", "A"}, {"K1", "1"}, {"A", "A"}, {"1/P", "P"}, {"//", ""},
        {"/-/", ""}, {"DL1AB/", "B"}};
    for (const auto& [call, key] : cases) {
        char text[16] = {};
        std::strncpy(text, call, sizeof text - 1);
        RULES_normaliseMultiplierText(text);
        EXPECT_STREQ(text, key) << call;
    }
}

// Points that need a QSO the log does not hold: a WARC band in Croatian DX, and Croatian CW
// resolving the call again whatever entity the QSO was given.
TEST_F(CeEuRuleSets, PointsOfQsosOutsideTheLog)
{
    openPatched(station("DL1XYZ", "28", QX_CONTEST_CROATIAN_DX, 0),
                {{"9A1AA", B20, CW, 140250, "599ZG", 120}}, {});
    tagQSO_v4 q = *LOG_getQso(0);
    EXPECT_EQ(RULES_getQsoPoints(&q), 8); // 6 at 02:00 with the bonus
    q.nBandID = B17;
    EXPECT_EQ(RULES_getQsoPoints(&q), 0);
    LOG_openLog("", 1);
    // A Croatian station scores a Croatian QSO on any band.
    openPatched(station("9A1XYZ", "ZG", QX_CONTEST_CROATIAN_DX, 0),
                {{"9A2ABC", B20, CW, 140250, "599ST", 720}}, {});
    q = *LOG_getQso(0);
    q.nBandID = B17;
    EXPECT_EQ(RULES_getQsoPoints(&q), 1);
    LOG_openLog("", 1);

    openPatched(station("DL1XYZ", "001", QX_CONTEST_CROATIAN_CW, 0),
                {{"9A2ABC", B40, CW, 70250, "599001", 0}, {"DL2ABC", B40, CW, 70300, "599002", 2}}, {});
    q = *LOG_getQso(0);
    q.nEntity = LOG_getQso(1)->nEntity;
    EXPECT_EQ(RULES_getQsoPoints(&q), 10);
}

// Mixed logs show CW and SSB in place of QSO and DUP and average over both; YU DX keeps its
// DUP column.
TEST_F(CeEuRuleSets, MixedLayouts)
{
    // HA DX, German station: rows 160 80 40 20 ...; HA5ABC CW 10, K1ABC SSB 5.
    openPatched(station("DL1XYZ", "001", QX_CONTEST_HA_DX, 2),
                {{"HA5ABC", B20, CW, 140250, "599BP", 0}, {"K1ABC", B20, SSB, 142500, "59001", 2}}, {});
    const int ha20 = 4, haTotals = 7;
    EXPECT_EQ(cellText(0, 1), "CW ");
    EXPECT_EQ(cellText(ha20, 1), "1 ");
    EXPECT_EQ(cellText(ha20, 2), "1 ");
    EXPECT_EQ(cellText(ha20, 5), "15 ");
    EXPECT_EQ(cellText(ha20, 6), "7.50 ");
    EXPECT_EQ(cellText(haTotals, 6), "7.50 ");
    EXPECT_EQ(cellText(1, 6), "0.00 ");
    // countries {K} + counties {BP}: 2 x 15.
    EXPECT_EQ(score(), 30);
    LOG_openLog("", 1);

    // YU DX, Serbian station: rows 80 40 20 ...; YU7ABC CW 1, DL1ABC CW 2, DL1ABC SSB 2, and
    // DL1ABC CW again, a dupe.
    openPatched(station("YU1XYZ", "BGD", QX_CONTEST_YUDXC, 2),
                {{"YU7ABC", B20, CW, 140250, "599SBB", 0},
                 {"DL1ABC", B20, CW, 140300, "599001", 2},
                 {"DL1ABC", B20, SSB, 142500, "59001", 4},
                 {"DL1ABC", B20, CW, 140350, "599001", 6}},
                {});
    const int yu20 = 3, yuTotals = 6;
    EXPECT_EQ(RULES_getSummaryColumns()->size(), 9u); // eight columns and the end mark
    EXPECT_EQ(cellText(yu20, 1), "2 ");
    EXPECT_EQ(cellText(yu20, 2), "1 ");
    EXPECT_EQ(cellText(yu20, 3), "1 ");
    EXPECT_EQ(cellText(yu20, 6), "5 ");
    EXPECT_EQ(cellText(yu20, 7), "1.67 ");
    EXPECT_EQ(cellText(yuTotals, 3), "1 ");
    EXPECT_EQ(cellText(yuTotals, 7), "1.67 ");
    EXPECT_EQ(score(), 5); // countries {DL}
}

// The OK/OM DX band-change limit of multi-two stations, and the QSY rules of
// multi-single stations.
TEST_F(CeEuRuleSets, CategoryRules)
{
    openPatched(station("OK1XYZ", "APA", QX_CONTEST_OKOMDXC, 0, 4), {}, {});
    EXPECT_EQ(RULES_getQsyLimitPerHour(), 8);
    EXPECT_EQ(RULES_getQsyRuleSeconds(), 0);
    LOG_openLog("", 1);
    openPatched(station("OK1XYZ", "APA", QX_CONTEST_OKOMDXC, 0, 3), {}, {});
    EXPECT_EQ(RULES_getQsyLimitPerHour(), 0);
    EXPECT_EQ(RULES_getQsyRuleSeconds(), 600);
    LOG_openLog("", 1);
    openPatched(station("LZ1XYZ", "SO", QX_CONTEST_LZDX, 0, 3), {}, {});
    EXPECT_EQ(RULES_getQsyRuleSeconds(), 600);
    EXPECT_EQ(RULES_isQsyRulePerMode(), 1);
    EXPECT_EQ(RULES_getZoneKind(), 2);
    EXPECT_EQ(RULES_getLcrDownloadKind(), 4);
}

void expectCompiles(const std::string& pattern)
{
    try {
        CRegExp compiled(pattern.c_str());
    } catch (const CRegExpException& e) {
        ADD_FAILURE() << pattern << ": " << e.what();
    }
}

TEST(CeEuLogCheck, EveryPatternCompiles)
{
    const struct {
        const char* name;
        const CeEuLcrTemplate& t;
        size_t lists, body, bandMap;
    } templates[] = {
        {"OK/OM DX", CEEU_okOmLogCheck(), 12, 0, 7},
        {"LZ DX", CEEU_lzLogCheck(), 0, 6, 8},
        {"YU DX", CEEU_yuLogCheck(), 44, 0, 8},
        {"Croatian CW", CEEU_croatianCwLogCheck(), 5, 0, 8},
    };
    for (const auto& c : templates) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.t.multiLineLists.size(), c.lists);
        EXPECT_EQ(c.t.singleLineBody.size(), c.body);
        EXPECT_EQ(c.t.bandMap.size(), c.bandMap);
        if (c.t.singleLineStart)
            expectCompiles(c.t.singleLineStart);
        for (const CeEuLcrLine& l : c.t.singleLineBody)
            expectCompiles(l.pattern);
        for (const auto& list : c.t.multiLineLists)
            for (const CeEuLcrLine& l : list)
                expectCompiles(l.pattern);
    }
}

// An LZ DX report line of a QSO not found in the other log: its fields come out of the
// body line of that error, and the other errors' lines do not take it.
TEST(CeEuLogCheck, LzReportLineMatchesItsError)
{
    const char* line = "X 2025-11-28 1 1205 14M CW LZ1ABC 599 28 599 SO ERROR(S): QSO_CROSS_CHECK_ERROR_QSO_NOT_FOUND";
    const auto& body = CEEU_lzLogCheck().singleLineBody;
    for (size_t i = 0; i < body.size(); ++i) {
        CRegExp pattern(body[i].pattern.c_str());
        EXPECT_EQ(pattern.Match(line), i == 3) << body[i].display;
    }
}

} // namespace
