// The multiplier trackers under real rule sets and the real country file: which QSO of a
// key carries the new-multiplier mark as QSOs are inserted before others and deleted,
// what is filed at all, the hourly counts that follow the marks, and the lists and
// counters the multiplier windows and summaries read.
#include "rules_hf/hf_contest_log.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace hftest;

Trackers with(Tracker Trackers::*which)
{
    Trackers t;
    t.*which = {0, 1};
    return t;
}

constexpr int kRow10 = 10; // the hourly row of the fixture's QSOs (10:00 on day 0)

class MultTrackers : public HfContestLog {
protected:
    tagQSO_v4 qso(const char* call, int band, const char* rcvd, uint32_t flags = 0, int mode = CW)
    {
        tagQSO_v4 q = make(call, band, rcvd, mode);
        q.dwFlags = flags;
        return q;
    }
    tagQSO_v4 located(const char* call, int band, const char* locator, uint32_t flags = 0)
    {
        tagQSO_v4 q = qso(call, band, "599", flags);
        std::strcpy(q.szRcvd2, locator);
        return q;
    }
    // The calls of the log, in log order, whose QSO carries the bit.
    std::vector<std::string> marked(uint32_t bit)
    {
        std::vector<std::string> calls;
        for (const tagQSO_v4* q : logState().qsos)
            if (q->dwFlags & bit)
                calls.push_back(q->szLoggedCall);
        return calls;
    }
    using Calls = std::vector<std::string>;
};

// CQ WPX, prefixes per band, DL1ABC:
//   K1AA 20 m, K1BB 20 m, K1CC 40 m: K1 new on 20 m (K1AA) and on 40 m (K1CC)
//   K1DD inserted first on 20 m: it takes the mark from K1AA, and the add answers 0
//   deleting K1DD gives the mark back to K1AA; deleting K1AA hands it to K1BB
// The hourly count of new prefixes follows the marks: 2 all along.
TEST_F(MultTrackers, PrefixMarkFollowsTheEarliestQsoThroughInsertsAndDeletes)
{
    open(QX_CONTEST_CQWW_WPX, 0, {"DL1ABC"}, with(&Trackers::prefix));
    add("K1AA", B20, "599001");
    EXPECT_EQ(results.prefix, 0);
    add("K1BB", B20, "599002");
    EXPECT_EQ(results.prefix, 1);
    add("K1CC", B40, "599003");
    EXPECT_EQ(results.prefix, 0);
    EXPECT_EQ(marked(QSO_FLAG_NEW_PREFIX), (Calls {"K1AA", "K1CC"}));
    EXPECT_STREQ(logState().qsos[1]->szPrefix, "K1");

    insert(0, qso("K1DD", B20, "599004"));
    EXPECT_EQ(results.prefix, 0);
    EXPECT_EQ(marked(QSO_FLAG_NEW_PREFIX), (Calls {"K1DD", "K1CC"}));
    EXPECT_EQ(PREFIX_countPrefix("K1", CW, B20), 3);
    EXPECT_EQ(PREFIX_isSinglePrefixQso("K1", CW, B40), 1);
    EXPECT_EQ(PREFIX_getBandCount(B20), 1);
    EXPECT_EQ(PREFIX_getStatsCumulative(kRow10, -1, -1), 2);

    struct Step {
        int remove;
        Calls marks;
        int firstOn20;
    } steps[] = {{0, {"K1AA", "K1CC"}, 0}, {0, {"K1BB", "K1CC"}, 0}, {1, {"K1BB"}, 0}};
    for (const Step& s : steps) {
        remove(s.remove);
        EXPECT_EQ(marked(QSO_FLAG_NEW_PREFIX), s.marks);
        tagQSO_v4 entry = make("K1ZZ", B20, "599");
        EXPECT_EQ(PREFIX_findQso(&entry), s.firstOn20);
        EXPECT_EQ(PREFIX_getBandCount(B20), 1);
    }
    EXPECT_EQ(PREFIX_getBandCount(B40), 0);
    EXPECT_EQ(PREFIX_getStatsCumulative(kRow10, -1, -1), 1);
    EXPECT_EQ(PREFIX_getStatsHour(kRow10, B20, CW), 1);
}

TEST_F(MultTrackers, PrefixFilesOnlyCountedQsosOfKnownCountries)
{
    open(QX_CONTEST_CQWW_WPX, 0, {"DL1ABC"}, with(&Trackers::prefix));
    struct Case {
        const char* call;
        uint32_t flags;
        const char* key; // "" when not filed
    } cases[] = {
        {"K1AA", 0, "K1"},
        {"K1AA", QSO_FLAG_DUPE, ""},      // flagged dupe by the entry line
        {"DL1ABC", 0, ""},                // the own call does not count
        {"Q1ABC", 0, ""},                 // no country
        {"VP2MAA", 0, "VP2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        tagQSO_v4* q = add(qso(c.call, B15, "599001", c.flags));
        EXPECT_STREQ(q->szPrefix, c.key);
        EXPECT_EQ((q->dwFlags & QSO_FLAG_NEW_PREFIX) != 0, c.key[0] != 0);
    }
    EXPECT_EQ(PREFIX_getBandCount(B15), 2);
    EXPECT_EQ(PREFIX_getModeCount(CW), 2);

    struct Entry {
        const char* call;
        int isNew, notCounted;
    } entries[] = {{"K1ZZ", 0, 0}, {"K2ZZ", 1, 0}, {"DL1ABC", 0, 1}, {"Q1ABC", 0, 0}};
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.call);
        tagQSO_v4 q = make(e.call, B15, "599");
        EXPECT_EQ(PREFIX_isNewPrefix(&q), e.isNew);
        EXPECT_EQ((q.dwFlags & QSO_FLAG_NOT_COUNTED) != 0, e.notCounted != 0);
        EXPECT_EQ(q.nEntity != 0, std::string(e.call) != "Q1ABC");
    }
    std::set<std::string> keys;
    char key[16];
    for (int more = PREFIX_beginKeys(); more && PREFIX_walk(key, sizeof key - 1) >= 0;)
        keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string> {"K1", "VP2"}));
}

// Under WAE the prefix tracker keys a call by its call area (DL1AA gives DL1), while the
// call-area tracker keys it by its country (DL): both keys leave with the QSO, edits
// included, though the two trackers share the QSO's one prefix field.
TEST_F(MultTrackers, PrefixAndCallAreaTrackersInOneLogKeepTheirOwnKeys)
{
    Trackers both;
    both.prefix = {0, 1};
    both.callArea = {0, 1};
    open(QX_CONTEST_WAEDC, 0, {"K1ABC"}, both);
    tagQSO_v4* dl = add("DL1AA", B20, "599001");
    EXPECT_TRUE(dl->dwFlags & QSO_FLAG_NEW_PREFIX);
    EXPECT_TRUE(dl->dwFlags & QSO_FLAG_NEW_CALL_AREA);
    EXPECT_EQ(PREFIX_isNewPrefixText("DL1", CW, B20), 0);

    editBand(0, B15);
    EXPECT_EQ(PREFIX_getBandCount(B20), 0);
    EXPECT_EQ(CALLAREA_getBandCount(B20), 0);
    EXPECT_EQ(PREFIX_getBandCount(B15), 1);
    EXPECT_EQ(CALLAREA_getBandCount(B15), 1);

    remove(0);
    EXPECT_EQ(PREFIX_getBandCount(B15), 0);
    EXPECT_EQ(CALLAREA_getBandCount(B15), 0);
    EXPECT_EQ(PREFIX_isNewPrefixText("DL1", CW, B15), 1);
    EXPECT_EQ(PREFIX_getStatsCumulative(kRow10, -1, -1), 0);
    EXPECT_EQ(CALLAREA_getStatsCumulative(kRow10, -1, -1), 0);
}

// WAE splits K, VE, VK, ZL, ZS, JA, PY, BY and UA9 into call areas: the list holds every
// other country once and, for those nine, the areas that resolve back to them: JA0..JA9,
// and for Asiatic Russia (prefix UA9, stem UA) UA0, UA8 and UA9 (UA1..UA7 are European).
TEST_F(MultTrackers, CallAreaListSplitsTheCallAreaCountries)
{
    open(QX_CONTEST_WAEDC, 0, {"K1ABC"}, with(&Trackers::callArea));
    tagCTY_ENTITY ja {}, ua9 {}, dl {};
    ASSERT_TRUE(CTY_lookupCallsign("JA1AA", &ja));
    ASSERT_TRUE(CTY_lookupCallsign("UA9AA", &ua9));
    ASSERT_TRUE(CTY_lookupCallsign("DL1AA", &dl));

    std::map<int, std::set<std::string>> byEntity;
    int areas = 0;
    for (int n = 1; n <= CALLAREA_getCount(); ++n) {
        const tagCTY_ENTITY* e = CALLAREA_getMultiplier(n);
        ASSERT_NE(e, nullptr);
        byEntity[e->nEntity].insert(e->szPrefix);
        if (RULES_isCallAreaCountry(CTY_getEntity(e->nEntity)->szPrefix))
            ++areas;
    }
    EXPECT_EQ(CALLAREA_getMultiplier(0), nullptr);
    EXPECT_EQ(CALLAREA_getMultiplier(CALLAREA_getCount() + 1), nullptr);
    EXPECT_EQ(CALLAREA_getCount(), CTY_getEntityCount() - 9 + areas);
    EXPECT_EQ(byEntity[ja.nEntity],
              (std::set<std::string> {"JA0", "JA1", "JA2", "JA3", "JA4", "JA5", "JA6", "JA7", "JA8", "JA9"}));
    EXPECT_EQ(byEntity[ua9.nEntity], (std::set<std::string> {"UA0", "UA8", "UA9"}));
    EXPECT_EQ(byEntity[dl.nEntity], (std::set<std::string> {"DL"}));
}

// DL1ABC, WAE CW, call areas per band:
//   JA1AA 40 m: new JA1, weight 3 in the hourly counts; JA2AA 40 m: new JA2
//   JA1BB 40 m: JA1 worked; DL1XX/MM 40 m: valid, but /MM is no country multiplier
// The multipliers window's questions: JA1 twice, JA2 once, JA3 not worked.
TEST_F(MultTrackers, CallAreaCountsWeighsAndAnswersTheMultiplierWindow)
{
    open(QX_CONTEST_WAEDC, 0, {"DL1ABC"}, with(&Trackers::callArea));
    add("JA1AA", B40, "599001");
    add("JA2AA", B40, "599002");
    add("JA1BB", B40, "599003");
    tagQSO_v4* mm = add("DL1XX/MM", B40, "599004");
    EXPECT_EQ(mm->nPoints, 1);
    EXPECT_FALSE(mm->dwFlags & QSO_FLAG_NEW_CALL_AREA);
    EXPECT_EQ(marked(QSO_FLAG_NEW_CALL_AREA), (Calls {"JA1AA", "JA2AA"}));
    EXPECT_EQ(CALLAREA_getBandCount(B40), 2);
    EXPECT_EQ(CALLAREA_getStatsHour(kRow10, B40, CW), 6);
    EXPECT_EQ(CALLAREA_getStatsCumulative(23, -1, -1), 6);

    tagCTY_ENTITY area {};
    ASSERT_TRUE(CTY_lookupCallsign("JA1AA", &area));
    struct Case {
        const char* key;
        int count, notWorked, atMostOnce;
    } cases[] = {{"JA1", 2, 0, 0}, {"JA2", 1, 0, 1}, {"JA3", 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::strcpy(area.szPrefix, c.key);
        EXPECT_EQ(CALLAREA_countQsos(&area, CW, B40, 1), c.count);
        EXPECT_EQ(CALLAREA_isNotWorked(&area, CW, B40), c.notWorked);
        EXPECT_EQ(CALLAREA_isWorkedAtMostOnce(&area, CW, B40), c.atMostOnce);
    }

    tagQSO_v4 entry = make("JA3ZZ", B40, "599");
    EXPECT_EQ(CALLAREA_isNewMultiplier(&entry), 1);
    EXPECT_EQ(entry.nEntity, area.nEntity);
    EXPECT_EQ(entry.byContinent, 5);
    entry = make("JA1ZZ", B40, "599");
    EXPECT_EQ(CALLAREA_isNewMultiplier(&entry), 0);
    EXPECT_EQ(CALLAREA_findQso(&entry), 0);
    entry = make("Q1ABC", B40, "599");
    entry.nEntity = 7;
    EXPECT_EQ(CALLAREA_isNewMultiplier(&entry), 0);
    EXPECT_EQ(entry.nEntity, 0);
}

// WAE QSOs without a serial number score only with a multiplier mark (country 0x4 or
// call area 0x800). K1ABC, 20 m:
//   G4AA "599" (no serial): first G, 1 point
//   G3AA #001 inserted before it: takes both marks; G4AA falls to 0
//   deleting G3AA gives the marks back: G4AA 1 point again
// The same with the country index alone (no call-area tracker): the country mark moves
// and scores the QSO the same way.
TEST_F(MultTrackers, AQsoWhoseMarkMovesIsScoredAgain)
{
    struct Setup {
        const char* name;
        Trackers trackers;
    } setups[] = {{"country and call areas", with(&Trackers::callArea)}, {"country only", Trackers {}}};
    for (const Setup& s : setups) {
        SCOPED_TRACE(s.name);
        open(QX_CONTEST_WAEDC, 0, {"K1ABC"}, s.trackers);
        tagQSO_v4* g4 = add("G4AA", B20, "599");
        EXPECT_EQ(g4->nPoints, 1);
        EXPECT_EQ(POINTS_getBandTotal(B20), 1);
        tagQSO_v4* g3 = insert(0, qso("G3AA", B20, "599001"));
        EXPECT_EQ(results.country, 0);
        EXPECT_TRUE(g3->dwFlags & QSO_FLAG_NEW_COUNTRY);
        EXPECT_FALSE(g4->dwFlags & QSO_FLAG_NEW_COUNTRY);
        EXPECT_EQ(g4->nPoints, 0);
        EXPECT_EQ(POINTS_getBandTotal(B20), 1);
        remove(0);
        EXPECT_TRUE(g4->dwFlags & QSO_FLAG_NEW_COUNTRY);
        EXPECT_EQ(g4->nPoints, 1);
        EXPECT_EQ(POINTS_getBandTotal(B20), 1);
        // A later QSO without serial that inherits the mark by a deletion scores too.
        tagQSO_v4* g0 = add("G0AA", B20, "599");
        EXPECT_EQ(g0->nPoints, 0);
        remove(0);
        EXPECT_EQ(g0->nPoints, 1);
    }
}

// Grid squares of 4 characters, per band, CQ WW as the rule set (the tracker applies no
// filter of the rules). 20 m:
//   K1AA FN42AA: new FN42; K1BB FN42BB: same square; K1CC without locator: not filed
//   K1DD FN43 flagged dupe: still filed, new FN43
//   W1AA FN42CC inserted first: takes FN42 from K1AA; deleting it gives it back
TEST_F(MultTrackers, GridSquaresAreFiledFromTheReceivedLocator)
{
    open(QX_CONTEST_CQWW_DX, 0, {"DL1ABC"}, with(&Trackers::grid));
    struct Case {
        const char* call;
        const char* locator;
        uint32_t flags;
        int result;
    } cases[] = {{"K1AA", "FN42AA", 0, 0}, {"K1BB", "FN42BB", 0, 1}, {"K1CC", "", 0, 0},
                 {"K1DD", "FN43", QSO_FLAG_DUPE, 0}};
    for (const Case& c : cases) {
        add(located(c.call, B20, c.locator, c.flags));
        EXPECT_EQ(results.grid, c.result) << c.call;
    }
    EXPECT_EQ(marked(QSO_FLAG_NEW_GRID), (Calls {"K1AA", "K1DD"}));
    EXPECT_EQ(GRIDMULT_getBandCount(B20), 2);

    insert(0, located("W1AA", B20, "FN42CC"));
    EXPECT_EQ(results.grid, 0);
    EXPECT_EQ(marked(QSO_FLAG_NEW_GRID), (Calls {"W1AA", "K1DD"}));
    remove(0);
    EXPECT_EQ(marked(QSO_FLAG_NEW_GRID), (Calls {"K1AA", "K1DD"}));
    remove(0);
    EXPECT_EQ(marked(QSO_FLAG_NEW_GRID), (Calls {"K1BB", "K1DD"}));
    EXPECT_EQ(GRIDMULT_getStatsCumulative(kRow10, -1, -1), 2);

    struct Text {
        const char* locator;
        int isNew;
    } texts[] = {{"FN42XX", 0}, {"FN43", 0}, {"FN44", 1}, {"", 0}};
    for (const Text& t : texts) {
        EXPECT_EQ(GRIDMULT_isNewSquareText(t.locator, CW, B20), t.isNew) << t.locator;
        tagQSO_v4 entry = located("W2AA", B20, t.locator);
        EXPECT_EQ(GRIDMULT_isNewSquare(&entry), t.isNew) << t.locator;
    }
    EXPECT_EQ(GRIDMULT_isNewSquareText("FN42", CW, B15), 1);

    std::set<std::string> squares;
    char key[16];
    for (int more = GRIDMULT_beginKeys(); more && GRIDMULT_walk(-1, B20, key);)
        squares.insert(key);
    EXPECT_EQ(squares, (std::set<std::string> {"FN42", "FN43"}));
    EXPECT_EQ(GRIDMULT_beginKeys(), 1);
    EXPECT_EQ(GRIDMULT_walk(-1, B15, key), 0);
}

// IARU HF, DL1ABC, words per band, 20 m:
//   0 F5AA "59914": a zone, refused as a word (0x40000)
//   1 DA0HQ "599DARC": new DARC_DL
//   2 DL2AA "599DARC": DARC_DL worked
//   3 F5REF "599REF": new REF_F
// Deleting the refused QSO still moves the later QSOs' entries down: deleting DA0HQ then
// hands the mark to DL2AA.
TEST_F(MultTrackers, ExchangeWordsFileAcceptedWordsAndShiftPastRefusedOnes)
{
    open(QX_CONTEST_IARU_HF, 0, {"DL1ABC", "28"}, with(&Trackers::words));
    tagQSO_v4* zone = add("F5AA", B20, "59914");
    EXPECT_TRUE(zone->dwFlags & QSO_FLAG_REFUSED_WORD);
    add("DA0HQ", B20, "599DARC");
    EXPECT_EQ(results.words, 0);
    add("DL2AA", B20, "599DARC");
    EXPECT_EQ(results.words, 1);
    add("F5REF", B20, "599REF");
    EXPECT_EQ(marked(QSO_FLAG_NEW_WORD), (Calls {"DA0HQ", "F5REF"}));
    EXPECT_EQ(HQMULT_getBandCount(B20), 2);

    struct Text {
        const char* word;
        int isNew, single;
    } texts[] = {{"DARC_DL", 0, 0}, {"REF_F", 0, 1}, {"RSGB_G", 1, 1}, {"14", 0, 0}, {"", 0, 0}};
    for (const Text& t : texts) {
        EXPECT_EQ(HQMULT_isNewText(t.word, CW, B20), t.isNew) << t.word;
        EXPECT_EQ(HQMULT_isSingleText(t.word, CW, B20), t.single) << t.word;
    }
    tagQSO_v4 entry = make("DK0HQ", B20, "599DARC");
    EXPECT_EQ(HQMULT_isNewMultiplier(&entry), 0);
    EXPECT_EQ(HQMULT_findQso(&entry), 1);
    entry = make("K1AA", B20, "59908");
    EXPECT_EQ(HQMULT_findQso(&entry), -1);

    remove(0);
    entry = make("DK0HQ", B20, "599DARC");
    EXPECT_EQ(HQMULT_findQso(&entry), 0);
    remove(0);
    EXPECT_EQ(marked(QSO_FLAG_NEW_WORD), (Calls {"DL2AA", "F5REF"}));
    EXPECT_EQ(HQMULT_getStatsCumulative(kRow10, -1, -1), 2);
    remove(0);
    remove(0);
    EXPECT_EQ(HQMULT_getBandCount(B20), 0);
    EXPECT_EQ(HQMULT_getStatsCumulative(kRow10, -1, -1), 0);
}

// Under rules that accept every word (CQ WW), an empty word or one that begins with a
// digit is no multiplier: it is not filed, so nothing of it stays after a deletion.
TEST_F(MultTrackers, ExchangeWordsLeaveOutEmptyAndNumericWords)
{
    open(QX_CONTEST_CQWW_DX, 0, {"DL1ABC"}, with(&Trackers::words));
    for (const char* rcvd : {"599", "59905", "5995A"}) {
        tagQSO_v4* q = add("K1AA", B20, rcvd);
        EXPECT_FALSE(q->dwFlags & (QSO_FLAG_NEW_WORD | QSO_FLAG_REFUSED_WORD)) << rcvd;
        remove(0);
    }
    EXPECT_EQ(HQMULT_beginKeys(), 0);
    EXPECT_EQ(HQMULT_getBandCount(B20), 0);
}

// CQ WW mixed gives 6 bands x 2 modes. G4FOC (England) is a member, DL1FOC is not:
// counters of calls worked in exactly 5 and exactly 6 band and mode slots.
TEST_F(MultTrackers, FocCountsCallsWorkedInFiveAndSixSlots)
{
    Trackers t;
    t.foc = true;
    open(QX_CONTEST_CQWW_DX, 2, {"G3ABC"}, t);
    struct Step {
        const char* call;
        int band, mode;
        int member5, member6, other5, other6;
    } steps[] = {
        {"G4FOC", B160, CW, 0, 0, 0, 0}, {"G4FOC", B80, CW, 0, 0, 0, 0},   {"G4FOC", B40, CW, 0, 0, 0, 0},
        {"G4FOC", B20, CW, 0, 0, 0, 0},  {"G4FOC", B15, CW, 1, 0, 0, 0},   {"G4FOC", B15, CW, 1, 0, 0, 0}, // same slot
        {"G4FOC", B10, CW, 0, 1, 0, 0},  {"G4FOC", B20, SSB, 0, 0, 0, 0}, // seventh slot
        {"DL1FOC", B20, CW, 0, 0, 0, 0}, {"DL1FOC", B40, CW, 0, 0, 0, 0},  {"DL1FOC", B80, CW, 0, 0, 0, 0},
        {"DL1FOC", B10, CW, 0, 0, 0, 0}, {"DL1FOC", B10, SSB, 0, 0, 1, 0},
    };
    for (const Step& s : steps) {
        add(s.call, s.band, "599", s.mode);
        SCOPED_TRACE(std::string(s.call) + " after " + std::to_string(logState().qsos.size()) + " QSOs");
        EXPECT_EQ(FOC_getCountMember5(), s.member5);
        EXPECT_EQ(FOC_getCountMember6(), s.member6);
        EXPECT_EQ(FOC_getCountOther5(), s.other5);
        EXPECT_EQ(FOC_getCountOther6(), s.other6);
    }
    remove(7); // G4FOC back to six slots
    EXPECT_EQ(FOC_getCountMember6(), 1);
    remove(5); // the second QSO in one slot leaves the slot worked
    EXPECT_EQ(FOC_getCountMember6(), 1);
    remove(5); // 10 m CW: five slots
    EXPECT_EQ(FOC_getCountMember6(), 0);
    EXPECT_EQ(FOC_getCountMember5(), 1);
    EXPECT_EQ(FOC_getCountOther5(), 1);

    struct Member {
        const char* call;
        int member;
    } members[] = {{"G4FOC", 1}, {"M0FOC", 1}, {"GM3FOC", 1}, {"DL1FOC", 0}, {"G4ABC", 0}, {"G4FOX", 0}};
    for (const Member& m : members) {
        tagQSO_v4 q = make(m.call, B20, "599");
        tagCTY_ENTITY e {};
        ASSERT_TRUE(CTY_lookupCallsign(m.call, &e)) << m.call;
        q.nEntity = e.nEntity;
        EXPECT_EQ(FOC_isMemberQso(&q), m.member) << m.call;
    }
    tagQSO_v4 unresolved = make("G4FOC", B20, "599");
    EXPECT_EQ(FOC_isMemberQso(&unresolved), 0);
    tagCTY_ENTITY any {};
    EXPECT_EQ(FOC_isMember(&unresolved, &any), 1); // the caller vouches for the country
    FOC_free();
    EXPECT_EQ(FOC_getCountOther5(), 0);
}

} // namespace
