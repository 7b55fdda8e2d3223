// What each Italian, German, British and Irish rule set is made of, for both sides of the
// contests that have two: bands, modes, multiplier kinds, titles and summary columns; the
// exchange words they accept; the HSW special texts; the WAG district of every real DOK;
// and the WAG log-check template, which must compile with the program's pattern engine.
#include "idg_log_fixture.h"

#include "foundation/regexp/reg_exp.h"
#include "foundation/string_table.h"
#include "log/index/tracker_flags.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "rules/contest_ids.h"
#include "rules/current_rules.h"
#include "rules/it_de_gb/rules_it_de_gb.h"
#include "rules/it_de_gb/wag_log_check.h"
#include "rules/rules_access.h"
#include "rules/rules_factory.h"
#include "rules/rules_tables.h"

#include <cctype>
#include <fstream>
#include <set>

namespace {

using namespace idgtest;

using Cols = std::vector<int>;
// Summary-label keys.
namespace col {
// The unscoped enum converts to int without a cast, so these keys can sit in the int vectors of
// Shape and be compared with the list the rule set returns. The enclosing namespace keeps CW, SSB
// and RTTY here apart from the mode constants of the same names, which the tests below use
// unqualified.
enum : int {
    BAND = 1, SSB = 2, CW = 3, MODE = 4, QSO = 5, DUP = 6, HQ = 9, DXC = 10, MLTS = 12, POINTS = 14, AVG = 15,
    RTTY = 21, SECT = 23, PRO = 24, PFX = 28, DIST = 48, BONUS = 49, DOK = 52
};
}

// One expected rule set. The rows are aggregate-initialised in member order, so a member added
// anywhere but at the end shifts the values of each row. The contest, mode category, call and sent
// exchange in own decide which rule set and which side are opened; the remaining members are what
// the RULES_ getters must then answer.
struct Shape {
    const char* name;
    Station own;
    std::vector<int> bands;
    int defaultBand;
    std::vector<int> modes;
    int dx, multKinds;
    Cols columns;
    const char* fileId;
    int countryTitle, zoneTitle, fieldKindA;
};

// Collects the bands of the current rule set by index, keeping its order, because the vector
// comparison in the test is sensitive to order. A log must be open first. The default band need
// not come first: the mixed HSW row lists B80 first but defaults to 12.
std::vector<int> bandsOf()
{
    std::vector<int> out;
    for (int i = 0; i < RULES_getBandCount(); ++i)
        out.push_back(RULES_getBand(i));
    return out;
}

std::vector<int> modesOf()
{
    std::vector<int> out;
    for (int i = 0; i < RULES_getModeCount(); ++i)
        out.push_back(RULES_getMode(i));
    return out;
}

// Negative entries in the rule set's column list are skipped rather than taken as its end, so 1,
// 5, 6, -1, 14 would come back as 1, 5, 6, 14. The list is reached through a pointer that is
// dereferenced unchecked, so a log has to be open.
Cols columnsOf()
{
    Cols out;
    for (int key : *RULES_getSummaryColumns())
        if (key >= 0)
            out.push_back(key);
    return out;
}

// Opens an empty log for each row and compares the getters with the expected shape. No QSO is
// needed, since the answers depend on the station and the contest alone.
TEST_F(IdgLog, EachContestIdMakesItsRuleSetForEachSide)
{
    const std::vector<int> hf5 = {B80, B40, B20, B15, B10}, low = {B80, B40};
    const std::vector<int> cw = {CW}, mixed = {CW, SSB, RTTY};
    // Rows of one contest differ in what selects the side or the columns. ARI takes the side from
    // the call: I2XYZ gives dx 0, DL1XYZ gives 1. DARC 10 m keeps DL1XYZ and changes just the sent
    // text from F12 to DX, which turns dx from 0 to 1. In the mixed logs with several bands,
    // columns per mode replace QSO and DUP; the one-band contests with a MODE column keep QSO and
    // DUP.
    const Shape shapes[] = {
        {"ARI, Italy", station("I2XYZ", "MI", QX_CONTEST_ARI, 0), hf5, B20, cw, 0, 1,
         {col::BAND, col::QSO, col::DUP, col::DXC, col::PRO, col::POINTS, col::AVG}, "ARI", 57669, 0, 3},
        {"ARI, Germany, mixed", station("DL1XYZ", "001", QX_CONTEST_ARI, 2), hf5, B20, mixed, 1, 3,
         {col::BAND, col::CW, col::SSB, col::RTTY, col::DXC, col::PRO, col::POINTS, col::AVG}, "ARI", 57669, 57869, 3},
        {"ARI 40/80, Italy", station("I2XYZ", "MI", QX_CONTEST_ARI_40_80, 2), low, B80, mixed, 0, 2,
         {col::BAND, col::CW, col::SSB, col::RTTY, col::PRO, col::POINTS, col::AVG}, "ARI_40_80M", 0, 57869, 3},
        {"ARI 40/80, Germany", station("DL1XYZ", "001", QX_CONTEST_ARI_40_80, 0), low, B80, cw, 1, 2,
         {col::BAND, col::QSO, col::DUP, col::PRO, col::POINTS, col::AVG}, "ARI_40_80M", 0, 57869, 3},
        {"ARI Sezioni", station("I2XYZ", "MI", QX_CONTEST_ARI_SEZIONI, 0), {B160, B80, B40, B20, B15, B10}, B20,
         cw, 0, 2, {col::BAND, col::QSO, col::DUP, col::SECT, col::POINTS, col::AVG}, "ARI_SEZIONI", 57865, 0, 3},
        {"WAG, Germany", station("DL1XYZ", "F12", QX_CONTEST_WAG, 0), hf5, B20, cw, 0, 1,
         {col::BAND, col::QSO, col::DUP, col::DXC, col::POINTS, col::AVG}, "WAG_DL", 57669, 0, 3},
        {"WAG, England, mixed", station("G3XYZ", "001", QX_CONTEST_WAG, 2), hf5, B20, {CW, SSB}, 1, 2,
         {col::BAND, col::CW, col::SSB, col::MLTS, col::POINTS, col::AVG}, "WAG_DL", 0, 58004, 3},
        {"DARC 10 m, Germany", station("DL1XYZ", "F12", QX_CONTEST_DARC_10, 2), {B10}, B10, {CW, SSB}, 0, 3,
         {col::MODE, col::QSO, col::DUP, col::DXC, col::DOK, col::POINTS, col::AVG}, "DARC_10M", 57943, 0, 15},
        {"DARC 10 m, a German station sending DX", station("DL1XYZ", "DX", QX_CONTEST_DARC_10, 2), {B10}, B10,
         {CW, SSB}, 1, 3, {col::MODE, col::QSO, col::DUP, col::DXC, col::DOK, col::POINTS, col::AVG}, "DARC_10M", 57943, 0, 15},
        {"DARC HSW, CW", station("DL1XYZ", "001", QX_CONTEST_DARC_HSW_ID, 0), {B80, B10, 12, 14}, B80, cw, 0, 2,
         {col::BAND, col::QSO, col::DUP, col::DOK, col::POINTS, col::AVG}, "DARC_HSW", 57943, 0, 15},
        {"DARC HSW, mixed", station("DL1XYZ", "001", QX_CONTEST_DARC_HSW_ID, 2), {B80, B10, 12, 14}, 12,
         {CW, SSB, FM}, 0, 2, {col::BAND, col::CW, col::SSB, col::DOK, col::POINTS, col::AVG}, "DARC_HSW", 57943, 0, 15},
        {"DARC Xmas", station("DL1XYZ", "F12", QX_CONTEST_DARC_XMAS, 0), low, B80, cw, 0, 10,
         {col::BAND, col::QSO, col::DUP, col::DOK, col::PFX, col::POINTS, col::AVG}, "DARC_XMAS", 57943, 0, 3},
        {"DARC Easter", station("G3XYZ", "001", QX_CONTEST_DARC_EASTER, 0), low, B80, cw, 1, 10,
         {col::BAND, col::QSO, col::DUP, col::DOK, col::PFX, col::POINTS, col::AVG}, "DARC_EASTER", 57943, 0, 3},
        {"DARC RTTY short", station("DL1XYZ", "F12", QX_CONTEST_DARC_RTTY_SHORT, 3), low, B80, {RTTY}, 0, 10,
         {col::BAND, col::QSO, col::DUP, col::DOK, col::PFX, col::POINTS, col::AVG}, "DARC_RTTY_SHORT", 57943, 0, 3},
        {"AGCW HNY, a member", station("DL1XYZ", "1234", QX_CONTEST_AGCW_HNY, 0), {B80, B40, B20}, B80, cw, 0,
         2, {col::BAND, col::QSO, col::DUP, col::MLTS, col::POINTS, col::AVG}, "AGCW_HNY", 58245, 0, 15},
        {"AGCW DTC, sending DX", station("G3XYZ", "DX", QX_CONTEST_AGCW_DTC, 0), low, B80, cw, 1, 0,
         {col::BAND, col::QSO, col::DUP, col::POINTS, col::AVG}, "AGCW_DTC", 0, 0, 3},
        {"AGCW DTC, sending nothing", station("DL1XYZ", "", QX_CONTEST_AGCW_DTC, 0), low, B80, cw, 1, 0,
         {col::BAND, col::QSO, col::DUP, col::POINTS, col::AVG}, "AGCW_DTC", 0, 0, 3},
        {"RSGB 160 m, England", station("G3XYZ", "001", QX_CONTEST_RSGB_160, 2), {B160}, B160, {CW, SSB}, 0, 3,
         {col::MODE, col::QSO, col::DUP, col::DXC, col::DIST, col::POINTS, col::AVG}, "RSGB_160_M", 57669, 58093, 15},
        {"RSGB 160 m, Germany", station("DL1XYZ", "001", QX_CONTEST_RSGB_160, 0), {B160}, B160, cw, 1, 2,
         {col::MODE, col::QSO, col::DUP, col::DXC, col::DIST, col::POINTS, col::AVG}, "RSGB_160_M", 0, 58093, 15},
        {"RSGB 80 m CC", station("G3XYZ", "001", QX_CONTEST_RSGB_80_CC, 0), {B80}, B80, cw, 0, 0,
         {col::BAND, col::QSO, col::DUP, col::POINTS, col::AVG}, "RSGB_80_CC", 0, 0, 3},
        {"RSGB AFS", station("G3XYZ", "001", QX_CONTEST_RSGB_AFS, 0), low, B80, cw, 0, 0,
         {col::BAND, col::QSO, col::DUP, col::POINTS, col::AVG}, "RSGB_AFS", 0, 0, 3},
        {"RSGB Commonwealth", station("G3XYZ", "001", QX_CONTEST_RSGB_CMW, 0), hf5, B20, cw, 0, 65,
         {col::BAND, col::QSO, col::DUP, col::DXC, col::HQ, col::POINTS, col::BONUS, col::AVG}, "RSGB_CMW", 58123, 0, 3},
        {"RSGB 21/28 MHz, England", station("G3XYZ", "001", QX_CONTEST_RSGB_15_10, 0), {B15, B10}, B15, cw, 0,
         128, {col::BAND, col::QSO, col::DUP, col::DXC, col::POINTS, col::AVG}, "RSGB_15_10_M", 57669, 0, 15},
        {"RSGB 21/28 MHz, Germany", station("DL1XYZ", "001", QX_CONTEST_RSGB_15_10, 0), {B15, B10}, B15, cw, 1,
         2, {col::BAND, col::QSO, col::DUP, col::DIST, col::POINTS, col::AVG}, "RSGB_15_10_M", 0, 58093, 15},
        {"UK/EI, Ireland", station("EI2XYZ", "001", QX_CONTEST_UK_EI, 0), hf5, B20, cw, 0, 3,
         {col::BAND, col::QSO, col::DUP, col::DXC, col::DIST, col::POINTS, col::AVG}, "UK_EI", 57669, 58920, 15},
        {"UK/EI, Germany", station("DL1XYZ", "001", QX_CONTEST_UK_EI, 0), hf5, B20, cw, 1, 3,
         {col::BAND, col::QSO, col::DUP, col::DXC, col::DIST, col::POINTS, col::AVG}, "UK_EI", 57669, 58920, 15},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        openPatched(s.own, {}, {});
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
        EXPECT_EQ(bandsOf(), s.bands);
        EXPECT_EQ(RULES_getDefaultBand(), s.defaultBand);
        EXPECT_EQ(modesOf(), s.modes);
        EXPECT_EQ(RULES_isOwnStationDx(), s.dx);
        EXPECT_EQ(RULES_getMultiplierKinds(), s.multKinds);
        EXPECT_EQ(columnsOf(), s.columns);
        EXPECT_STREQ(RULES_getScpFileId(), s.fileId);
        EXPECT_EQ(RULES_getCountryWindowTitleId(), s.countryTitle);
        EXPECT_EQ(RULES_getZoneWindowTitleId(), s.zoneTitle);
        EXPECT_EQ(RULES_getEntryFieldKindA(), s.fieldKindA);
        EXPECT_EQ(RULES_isContestIdAvailable(s.own.contest), 1);
        // Leaves the log before the next row opens its own. The HSW test below shows that this
        // also drops what the rule set had loaded: its key count falls back to 0.
        LOG_openLog("", 1);
    }
}

// The summary has a row per band or, for the one-band contests, per mode, and a totals
// row and a score line; the German summaries follow the user-interface language.
TEST_F(IdgLog, SummaryRowsAndLanguage)
{
    openPatched(station("G3XYZ", "001", QX_CONTEST_RSGB_160, 2), {{"DL1ABC", B160, SSB, 18500, "59001", 0}}, {});
    // Five rows: the heading in row 0, CW, SSB, the totals and the score line.
    EXPECT_EQ(RULES_getSummaryRowCount(), 5);
    EXPECT_EQ(cellText(1, 0), " CW ");
    EXPECT_EQ(cellText(2, 0), "SSB ");
    EXPECT_EQ(cellText(2, 1), "1 ");
    // Column 6 is AVG, points per QSO. The CW row holds no QSO and must show 0.00 instead of
    // dividing by zero; the SSB row has one QSO of 8 points, hence 8.00.
    EXPECT_EQ(cellText(1, 6), "0.00 ");
    EXPECT_EQ(cellText(2, 6), "8.00 ");
    EXPECT_EQ(RULES_hasLocalizedSummary(), 0);
    LOG_openLog("", 1);

    STRINGS_setLanguage(LANG_GERMAN, {});
    openPatched(station("DL1XYZ", "F12", QX_CONTEST_WAG, 0), {}, {});
    EXPECT_EQ(RULES_hasLocalizedSummary(), 1);
    LOG_openLog("", 1);
    // The language is not tied to the log just closed, so English is put back for whatever runs
    // next. The check above is an EXPECT, not an ASSERT, so this line is reached even when it
    // fails.
    STRINGS_setLanguage(LANG_ENGLISH, {});
}

// Who counts as a home station, which exchange words are accepted and what points a QSO
// on another mode brings.
TEST_F(IdgLog, ExchangeWordsAndHomeStations)
{
    openPatched(station("I2XYZ", "MI", QX_CONTEST_ARI_SEZIONI, 0), {{"I0ABC", B40, CW, 70250, "599RM", 0}}, {});
    // A six-character word is judged by its last three characters.
    EXPECT_EQ(RULES_classifyExchangeWord("MI"), 3);
    // I2XBGA ends in BGA, a section in the fixture's ARISEC.DAT, and is accepted. BGAXYZ holds the
    // same letters at the front, but its last three are XYZ, which is not listed.
    EXPECT_EQ(RULES_classifyExchangeWord("I2XBGA"), 3);
    EXPECT_EQ(RULES_classifyExchangeWord("BGAXYZ"), 0);
    EXPECT_EQ(RULES_classifyExchangeWord("001"), 0);
    LOG_openLog("", 1);

    openPatched(station("DL1XYZ", "001", QX_CONTEST_ARI, 0), {{"I2ABC", B20, CW, 140250, "599MI", 0}}, {});
    EXPECT_EQ(RULES_classifyExchangeWord("RM"), 3);
    EXPECT_EQ(RULES_classifyExchangeWord("MIL"), 3); // through the alias file
    // The serial that the ARI Sezioni log above refused is accepted here: the answer depends on
    // the rule set of the open log, not on the word alone.
    EXPECT_EQ(RULES_classifyExchangeWord("001"), 3);
    EXPECT_EQ(RULES_classifyExchangeWord("XY"), 0);
    LOG_openLog("", 1);

    openPatched(station("I2XYZ", "MI", QX_CONTEST_ARI_40_80, 2), {{"I5ABC", B80, CW, 35250, "599FI", 0}}, {});
    // A copy, so that changing the mode below leaves the record in the log untouched.
    tagQSO_v4 q = *LOG_getQso(0);
    EXPECT_EQ(RULES_getQsoPoints(&q), 3);
    // Both modes lie outside the CW, SSB and RTTY of this rule set. Call, band and exchange stay
    // as they were when the QSO brought 3 points, so the mode alone takes it to 0.
    for (int mode : {FM, 4 /* PSK */}) {
        q.nModeID = mode;
        EXPECT_EQ(RULES_getQsoPoints(&q), 0) << mode;
    }
    LOG_openLog("", 1);

    openPatched(station("DL1XYZ", "F12", QX_CONTEST_DARC_XMAS, 0), {}, {});
    // Of these words just B20 stands in the DOK lists the fixture writes, so the other three show
    // that a word need not be listed to be accepted. A single letter, tested next, is too little.
    for (const char* word : {"NM", "B20", "25ANR", "012"})
        EXPECT_EQ(RULES_classifyExchangeWord(word), 3) << word;
    EXPECT_EQ(RULES_classifyExchangeWord("B"), 0);
    LOG_openLog("", 1);

    // WAG districts: the DOK's letter; "NM" none; one character unchanged.
    openPatched(station("G3XYZ", "001", QX_CONTEST_WAG, 0), {}, {});
    // Leading digits are passed over to reach the first letter, so 25ANR gives A, while 123 has no
    // letter and ends up empty. NM becomes empty although it starts with a letter.
    const struct {
        const char* text;
        const char* district;
    } districts[] = {{"F12", "F"}, {"B20", "B"}, {"25ANR", "A"}, {"NM", ""}, {"K", "K"}, {"123", ""}};
    for (const auto& d : districts) {
        // The text is rewritten in place, so each case needs a writable buffer of its own; a
        // string literal must not be passed.
        char text[12] = {};
        std::strcpy(text, d.text);
        RULES_normaliseMultiplierText(text);
        EXPECT_STREQ(text, d.district) << d.text;
    }
    LOG_openLog("", 1);
}

// The HSW special texts: H, S and W first letters, the fixed keys, and the file's keys
// (upper-cased, cut to six characters); a new HSW log reads the file again.
TEST_F(IdgLog, HswSpecialTexts)
{
    openPatched(station("DL1XYZ", "001", QX_CONTEST_DARC_HSW_ID, 0), {}, {});
    // 19 fixed keys plus two from the fixture's file. Its lines starting with # and ! add nothing,
    // "z99 extra" gives Z99 and "ABCDEFGH,long" gives ABCDEF, so a key ends at a space or a comma.
    EXPECT_EQ(CRulesDarcHsw::SpecialKeyCount(), 19 + 2);
    tagQSO_v4 q {};
    // H01, S07 and W23 match by first letter, DSA and YLW by fixed key, Z99 and ABCDEF through the
    // file. The cutting and upper-casing apply to the file's keys, not to the logged text:
    // ABCDEFGH and z99 therefore find nothing.
    const struct {
        const char* misc;
        bool home;
    } cases[] = {{"H01", true}, {"S07", true}, {"W23", true}, {"DSA", true}, {"YLW", true}, {"Z99", true},
                 {"ABCDEF", true}, {"ABCDEFGH", false}, {"F12", false}, {"", false}, {"z99", false}};
    for (const auto& c : cases) {
        setMisc(q, c.misc);
        EXPECT_EQ(RULES_findHomeCountryOfQso(&q) != 0, c.home) << c.misc;
    }
    LOG_openLog("", 1);
    EXPECT_EQ(CRulesDarcHsw::SpecialKeyCount(), 0);

    // With the file gone, a new log must fall back to the 19 fixed keys without showing a message
    // box.
    std::remove((QxApp().GetCountryFilesPath() + "DARC_HSW_DOK.DAT").c_str());
    openPatched(station("DL1XYZ", "001", QX_CONTEST_DARC_HSW_ID, 0), {}, {}, "HSW2.qx4");
    EXPECT_EQ(CRulesDarcHsw::SpecialKeyCount(), 19);
    EXPECT_TRUE(boxes.boxes.empty());
    LOG_openLog("", 1);
}

// A WAG log made of the real DOK list: every listed DOK files its district letter, and the
// calls listed without a DOK file nothing.
TEST_F(IdgLog, WagFilesEveryRealDokAsItsDistrictLetter)
{
    // The list comes from an installed system package, not from the fixture; without it the next
    // line ends the test.
    std::ifstream in("/usr/share/hamradio-files/WAG_call_history.txt");
    ASSERT_TRUE(in);
    std::vector<Qso> qsos;
    std::vector<std::string> doks;
    std::set<char> letters;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        // A line without a comma is a call with no DOK: substr with npos takes the whole line as
        // the call, and dok stays empty.
        const size_t comma = line.find(',');
        const std::string call = line.substr(0, comma);
        std::string dok = comma == std::string::npos ? "" : line.substr(comma + 1);
        // Strips trailing blanks and a carriage return, which would otherwise become part of the
        // exchange. The cast is needed because isspace is undefined for negative char values.
        while (!dok.empty() && std::isspace(static_cast<unsigned char>(dok.back())))
            dok.pop_back();
        // The size is read before the entry is added, so the last field is 0 for the first eight
        // QSOs, 1 for the next eight, and so on. All are on B20, so a district can be new just
        // once in the whole log.
        qsos.push_back({call, B20, CW, 140250, "599" + dok, int(qsos.size() / 8)});
        // Kept parallel to qsos: the loop below pairs doks[i] with the log's QSO i, which relies
        // on the log keeping the order written here.
        doks.push_back(dok);
    }
    // Keeps a truncated or reformatted list from passing with hardly anything tested.
    ASSERT_GT(qsos.size(), 4000u);
    openPatched(station("G3XYZ", "001", QX_CONTEST_WAG, 0), qsos, {}, "WAGDOK.qx4");
    // A portable call is a dupe of the plain one logged before it and files nothing.
    std::set<char> marked;
    int valid = 0;
    for (size_t i = 0; i < doks.size(); ++i) {
        const tagQSO_v4* q = LOG_getQso(int(i));
        SCOPED_TRACE(q->szLoggedCall);
        if (q->dwFlags & (QSO_FLAG_NOT_COUNTED | QSO_FLAG_DUPE)) {
            EXPECT_EQ(q->dwFlags & QSO_FLAG_NEW_ZONE, 0u);
            continue;
        }
        // Counted before the test for an empty DOK, because a QSO without a DOK still brings its 3
        // points; it merely adds no district.
        ++valid;
        if (doks[i].empty()) {
            EXPECT_EQ(q->dwFlags & (QSO_FLAG_NEW_ZONE | QSO_FLAG_INVALID_ZONE), 0u);
            continue;
        }
        EXPECT_EQ(q->dwFlags & QSO_FLAG_INVALID_ZONE, 0u) << doks[i];
        char district[12] = {};
        std::strncpy(district, doks[i].c_str(), sizeof district - 1);
        RULES_normaliseMultiplierText(district);
        // Fatal, because the next line reads the first character, and an empty text would put a
        // NUL among the letters.
        ASSERT_EQ(std::strlen(district), 1u) << doks[i];
        letters.insert(district[0]);
        if (q->dwFlags & QSO_FLAG_NEW_ZONE) {
            // insert reports true only for a letter not yet in the set, so a district marked as
            // new twice fails here. Together with the comparison of marked and letters below, this
            // proves that each district is marked exactly once.
            EXPECT_TRUE(marked.insert(district[0]).second) << doks[i];
        }
    }
    EXPECT_GT(valid, 3900);
    EXPECT_EQ(marked, letters);
    EXPECT_EQ(ZONE_getBandCount(B20), int(letters.size()));
    // Each counted QSO brings 3 points and each district letter multiplies the sum: 100 QSOs with
    // 20 letters would give 300 x 20 = 6000.
    EXPECT_EQ(score(), 3 * valid * int(letters.size()));
}

// Commonwealth: a headquarters station the exchange database knows is valid inside the own
// call area without sending HQ again, 5 points there; another station there is not valid.
TEST_F(IdgLog, CommonwealthHeadquartersFromTheExchangeDatabase)
{
    // One 26-byte record filled with NULs. Both replacements put in as many characters as they
    // take out, so the length holds, with the call at byte 0 and the HQ text at byte 14.
    std::string record(26, '\0');
    record.replace(0, 5, "G4HQR");
    record.replace(14, 2, "HQ");
    qxtest::writeFile(QxApp().GetDatabasePath() + "RSGB_CMW.DTB", record);
    openPatched(station("G3XYZ", "001", QX_CONTEST_RSGB_CMW, 0),
                {{"G4HQR", B20, CW, 140250, "599001", 0}, {"G4DEF", B20, CW, 140300, "599002", 2},
                 {"VE1ABC", B20, CW, 140350, "599003", 4}},
                {});
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    // G4HQR gets 5 through its database record although it sent just 001. G4DEF, in the same
    // England entity as G3XYZ and without a record, gets 0. VE1ABC is in another call area and
    // gets 10.
    EXPECT_EQ(points(), (std::vector<int> {5, 0, 10}));
    // 15 points; bonus 20 m: VE1 1 (G4HQR sent no HQ, so no headquarters count) x 20: 35.
    EXPECT_EQ(score(), 35);
}

// A plain TEST, since the template is fixed data and needs neither a log nor the fixture's files.
TEST(WagLogCheck, TheTemplateCompilesWithTheProgramsPatterns)
{
    const WagLcrTemplate& t = WAG_logCheck();
    EXPECT_EQ(t.bandMap.size(), 7u);
    // Fatal, because sections 0 and 1 are indexed further down.
    ASSERT_EQ(t.sections.size(), 2u);
    for (const WagLcrSection& s : t.sections)
        for (const WagLcrLine* l : {&s.start, &s.body, &s.end}) {
            // Constructing the object is the whole check, as a pattern the engine rejects throws.
            // Catching inside the loop reports the bad pattern with its text and still lets the
            // remaining ones be compiled.
            try {
                CRegExp compiled(l->pattern);
            } catch (const CRegExpException& e) {
                ADD_FAILURE() << l->pattern << ": " << e.what();
            }
        }
    EXPECT_EQ(t.sections[0].body.kind, 2);
    EXPECT_EQ(t.sections[1].start.kind, 0);
    EXPECT_EQ(t.sections[0].body.captures.size(), 7u);
    // A line of the sponsor's report fills time, band, mode, call and exchange.
    CRegExp body(t.sections[0].body.pattern);
    // The sample has leading blanks and a trailing remark, and the pattern has to match around
    // both. Fatal, since the groups are read from this match.
    ASSERT_TRUE(body.Match("  1203z: 14 C #12 DL1ABC F DL1ABC-F12 wrong call"));
    // The time group stops before the z. Group 6 holds the exchange still joined to its call,
    // DL1ABC-F12, not the bare F12.
    EXPECT_EQ(body.GetGroup(1), "1203");
    EXPECT_EQ(body.GetGroup(4), "DL1ABC");
    EXPECT_EQ(body.GetGroup(6), "DL1ABC-F12");
}

} // namespace
