/*
 * Drives the indexes that mark a QSO as the first with its zone, list value, reference or
 * continent, and those that keep the longest distance and the worked bands and modes. A QSO is put
 * in the test log first, and the index then gets its position and the stored record, on which it
 * sets flags. For a deletion the order is reversed: the index is told while the record still
 * stands, then the log closes the gap. The checks read flags, counts and hourly statistics, above
 * all where a deletion hands a mark to a later QSO.
 */
#include "log/index/band_mode_data.h"
#include "log/index/dupe_sheet.h"
#include "log/index/mode_functions.h"
#include "log/index/tracker_flags.h"
#include "log/index/worked_trackers.h"
#include "log/index/zone_tracker.h"

#include "app/qx_app.h"
#include "foundation/settings_store.h"
#include "index_test_log.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "refdata/country_resolver.h"
#include "refdata/iota_tables.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

class WorkedTrackers : public ::testing::Test {
protected:
    void SetUp() override
    {
        SETTINGS_initNames();
        ASSERT_TRUE(QxApp().SetDataRoot(dir.path()));
        LOG_setStartTime(TestLog::kStart);
        // The header is reached through a global function, so the id that the IOTA test sets could
        // otherwise carry over into the next test.
        LOG_getHeader()->nContestId = 0;
    }
    // The indexes are global, so all of them are freed after each test, including those the test
    // never opened.
    void TearDown() override
    {
        ZONE_free();
        ZONE2_free();
        MISCINFO_free();
        MULTLIST_free();
        CONTINENT_free();
        CTY_free();
    }
    // Hands back the record inside the log, not the caller's copy, so that flags set by an index
    // can be read there afterwards.
    tagQSO_v4* put(int index, const tagQSO_v4& q) { return log.put(index, q); }
    static tagQSO_v4 received(const char* call, int band, int mode, const char* rcvd, const char* time = "10:00")
    {
        tagQSO_v4 q = TestLog::make(call, band, mode, time);
        // Text too long for the field is cut; the last byte stays as TestLog::make left it.
        std::strncpy(q.szRcvd, rcvd, sizeof q.szRcvd - 1);
        return q;
    }
    // Takes a position, not an identity: after log.erase(0), flags(0) reads the QSO that was at 1.
    uint32_t flags(int index) { return log.at(index)->dwFlags; }

    qxtest::TempDir dir;
    // Catches the message boxes of a failed list opening, so that a test can read their text.
    qxtest::MessageBoxRecorder boxes;
    ScopedIndexRules rules;
    TestLog log;
};

TEST_F(WorkedTrackers, ZoneKeysByFieldKind)
{
    ZONE_init(1, 1);
    struct Case {
        int kind, mode;
        const char* call;
        const char* rcvd;
        const char* misc;
        const char* key;
    };
    // Kind 3 drops the mode's report and leading zeros, so 59905 gives 5, while 000 still gives 0.
    // Kind 2 takes the last eight characters of the call. Kind 15 reads the misc info, where 000
    // gives no key. Kind 7 gives none even with both fields filled.
    for (const Case& c : std::initializer_list<Case> {
             {3, 0, "K1ZZ", "59905", "", "5"},
             {3, 0, "K1ZZ", "599000", "", "0"},
             {3, 1, "K1ZZ", "5914", "", "14"},
             {3, 6, "K1ZZ", "+0014", "", "14"},
             {3, 0, "K1ZZ", "599", "", ""},
             {2, 0, "VP2V/K1ZZAB", "", "", "V/K1ZZAB"},
             {2, 0, "K1ZZ", "", "", "K1ZZ"},
             {15, 0, "K1ZZ", "", "0014", "14"},
             {15, 0, "K1ZZ", "", "000", ""},
             {7, 0, "K1ZZ", "59905", "05", ""}}) {
        rules->nEntryFieldKindA = c.kind;
        tagQSO_v4 q = received(c.call, 5, c.mode, c.rcvd);
        std::strcpy(q.szMiscInfo, c.misc);
        // Eight characters of key and the terminator.
        char key[9] = {};
        // The return value is the key's first character, so an empty key returns 0.
        EXPECT_EQ(ZONE_getZoneKey(&q, key), static_cast<unsigned char>(c.key[0])) << c.kind << " " << c.rcvd;
        EXPECT_STREQ(key, c.key) << c.kind << " " << c.call << " " << c.rcvd << " " << c.misc;
    }
    // Without this rule, 05 would be shorter than the three-character report and leave no key.
    rules->bComplexExchange = 1; // no report heads the received text
    rules->nEntryFieldKindA = 3;
    tagQSO_v4 q = received("K1ZZ", 5, 0, "05");
    char key[9] = {};
    ZONE_getZoneKey(&q, key);
    EXPECT_STREQ(key, "5");
}

TEST_F(WorkedTrackers, ZoneMarksFollowAddsAndDeletes)
{
    ZONE_init(0, 1);
    // The add returns 1 only for a zone already worked on that band, here in another mode. The 0
    // for a new zone and the 0 for the invalid 99 are told apart by the flags.
    EXPECT_EQ(ZONE_addQso(0, put(0, received("K1ZZ", 5, 0, "59905", "10:00")), 0, 0), 0);
    EXPECT_EQ(ZONE_addQso(1, put(1, received("W1AW", 5, 1, "5905", "11:00")), 0, 0), 1);
    EXPECT_EQ(ZONE_addQso(2, put(2, received("W1AW", 3, 0, "59905", "11:30")), 0, 0), 0);
    EXPECT_EQ(ZONE_addQso(3, put(3, received("JA1X", 5, 0, "59999", "12:00")), 0, 0), 0);
    // The mask holds both zone bits, so equality also proves that the other one is clear.
    EXPECT_EQ(flags(0) & 0x28, QSO_FLAG_NEW_ZONE);
    EXPECT_EQ(flags(1) & 0x28, 0u);
    EXPECT_EQ(flags(2) & 0x28, QSO_FLAG_NEW_ZONE);
    EXPECT_EQ(flags(3) & 0x28, QSO_FLAG_INVALID_ZONE);
    EXPECT_EQ(ZONE_getBandCount(5), 1);
    EXPECT_EQ(ZONE_countQsos("05", 0, 5), 2);
    EXPECT_EQ(ZONE_isWorkedAtMostOnce("5", 0, 5), 0);
    EXPECT_EQ(ZONE_isNotWorked("5", 0, 7), 1);
    // Counts new zones, not QSOs: the repeat at 11:00 and the invalid 99 add nothing.
    EXPECT_EQ(ZONE_getStatsUpTo(23, -1, -1), 2);
    EXPECT_EQ(ZONE_getStatsInHour(11, 3, -1), 1);
    tagQSO_v4 typed = received("OH2A", 7, 0, "59905");
    EXPECT_EQ(ZONE_isNewZone(&typed), 1);
    typed.nBandID = 5;
    EXPECT_EQ(ZONE_isNewZone(&typed), 0);
    EXPECT_EQ(ZONE_findQso(&typed), 0);

    // Deleting the first 5 on 20 m gives the mark (and its hour) to the next one.
    ZONE_removeQso(log.at(0), 0);
    // Erasing comes second because ZONE_removeQso is handed the record at its old position; the
    // QSO that inherits the mark moves from 1 to 0.
    log.erase(0);
    EXPECT_EQ(flags(0) & QSO_FLAG_NEW_ZONE, QSO_FLAG_NEW_ZONE);
    EXPECT_EQ(ZONE_getStatsInHour(10, -1, -1), 0);
    // The inherited mark counts at its new holder's own hour, 11:00, beside the one from 11:30 on
    // the other band.
    EXPECT_EQ(ZONE_getStatsInHour(11, -1, -1), 2);
    EXPECT_EQ(ZONE_findQso(&typed), 0);

    // A QSO made a dupe after it was filed still leaves the index with its deletion.
    log.at(0)->dwFlags |= QSO_FLAG_DUPE;
    ZONE_removeQso(log.at(0), 0);
    log.erase(0);
    EXPECT_EQ(ZONE_countQsos("5", 0, 5), 0);
    EXPECT_EQ(ZONE_countQsos("5", 0, 3), 1);
    EXPECT_EQ(ZONE_getStatsUpTo(23, -1, -1), 1);
}

TEST_F(WorkedTrackers, ExchangeListPerBand)
{
    // One line for each form: a comment, a code with and without a comma before its name, a code
    // with no name, which is not accepted, and a number that matches without its leading zeros.
    qxtest::writeFile(QxApp().GetCountryFilesPath() + "ARISEC.DAT",
                      "# sections\nESX Essex\nKNT, Kent\nSRY\n007 Bond\n");
    ASSERT_EQ(MULTLIST_open(0, 1, "ARISEC.DAT"), 1);
    EXPECT_EQ(MULTLIST_isValid("KNT"), 1);
    EXPECT_EQ(MULTLIST_isValid("SRY"), 0);
    EXPECT_EQ(MULTLIST_isValid("7"), 1);
    char text[8];
    MULTLIST_getListText("KNT", text, 7);
    EXPECT_STREQ(text, "Kent");

    EXPECT_EQ(MULTLIST_addQso(0, put(0, received("G4BB", 5, 1, "59ESX")), 0, 0), 0);
    EXPECT_EQ(MULTLIST_addQso(1, put(1, received("G3AB", 5, 0, "599ESX")), 0, 0), 1);
    EXPECT_EQ(MULTLIST_addQso(2, put(2, received("G3AB", 3, 0, "599ESX")), 0, 0), 0);
    EXPECT_EQ(MULTLIST_addQso(3, put(3, received("G0XX", 3, 0, "599XYZ")), 0, 0), 0);
    EXPECT_EQ(flags(0) & 0x3000, QSO_FLAG_NEW_LIST_VALUE);
    EXPECT_EQ(flags(1) & 0x3000, 0u);
    EXPECT_EQ(flags(2) & 0x3000, QSO_FLAG_NEW_LIST_VALUE);
    // A value outside the list is flagged but is neither new nor a multiplier, and its add returns
    // 0 like that of a new one.
    EXPECT_EQ(flags(3) & 0x3000, QSO_FLAG_NOT_IN_LIST);
    EXPECT_EQ(MULTLIST_isNewMultiplier(log.at(3)), 0);
    EXPECT_EQ(MULTLIST_getBandCount(5), 1);

    MULTLIST_removeQso(log.at(0), 0);
    log.erase(0);
    EXPECT_EQ(flags(0) & QSO_FLAG_NEW_LIST_VALUE, QSO_FLAG_NEW_LIST_VALUE);
    // ESX still counts once per band: G3AB took over the mark on band 5 and already held the one
    // on band 3.
    EXPECT_EQ(MULTLIST_getStatsUpTo(23, -1, -1), 2);

    // A station's location written after its call is found through the list.
    char call[16], location[16];
    EXPECT_EQ(ROVER_splitCallsign("W1AW/ESX", call, location), 1);
    EXPECT_STREQ(call, "W1AW");
    EXPECT_STREQ(location, "ESX");
    EXPECT_EQ(ROVER_splitCallsign("W1AW/XYZ", call, location), 0);

    EXPECT_EQ(MULTLIST_open(0, 1, "NOPE.DAT"), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "Unable to open the file NOPE.DAT.\n\nPut it in " + QxSettings().GetCountryFilesPath() +
                  " (any letter case).\n\nThe log opens and QSOs are logged without NOPE.DAT: what it lists is not "
                  "recognised, and counts nothing, until the file is in place and the log is opened again.");
    // A known list says what it is for.
    boxes.boxes.clear();
    EXPECT_EQ(MULTLIST_open(0, 1, "TX_CNTY.DAT"), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("\n\nTX_CNTY.DAT: Texas QSO party: the Texas counties"), std::string::npos)
        << boxes.boxes[0].text;
    // A failed opening does not leave the earlier list in use: ESX, valid before, is now unknown,
    // and adding a QSO is harmless.
    EXPECT_EQ(MULTLIST_addQso(0, log.at(0), 1, 0), 0);
    EXPECT_EQ(MULTLIST_isValid("ESX"), 0);
}

TEST_F(WorkedTrackers, MiscInfoIotaReferences)
{
    LOG_getHeader()->nContestId = 1300;
    MISCINFO_init(0, 1);
    auto iota = [](const char* call, int band, const char* reference) {
        tagQSO_v4 q = TestLog::make(call, band, 0);
        std::strcpy(q.szMiscInfo, reference);
        return q;
    };
    MISCINFO_addQso(0, put(0, iota("GM3X", 5, "EU005")), 0);
    MISCINFO_addQso(1, put(1, iota("GM4X", 5, "EU005")), 0);
    MISCINFO_addQso(2, put(2, iota("XX1X", 5, "EU1000")), 0);
    MISCINFO_addQso(3, put(3, iota("XX2X", 5, "EU1000")), 0);
    MISCINFO_addQso(4, put(4, iota("XX3X", 5, "")), 0);
    EXPECT_EQ(flags(0) & 0x600, QSO_FLAG_NEW_MISC_INFO);
    EXPECT_EQ(flags(1) & 0x600, 0u);
    // Unlike an invalid zone, an invalid reference gets the new mark as well on its first
    // appearance; the repeat keeps only the invalid bit, and an empty field gets neither.
    EXPECT_EQ(flags(2) & 0x600, QSO_FLAG_NEW_MISC_INFO | QSO_FLAG_INVALID_MISC_INFO);
    EXPECT_EQ(flags(3) & 0x600, QSO_FLAG_INVALID_MISC_INFO);
    EXPECT_EQ(flags(4) & 0x600, 0u);
    EXPECT_EQ(MISCINFO_countQsos("EU005", 0, 5, 0), 2);
    log.at(1)->dwFlags |= QSO_FLAG_DUPE;
    // The last argument of 1 leaves out dupes, so one of the two QSOs drops from the count.
    EXPECT_EQ(MISCINFO_countQsos("EU005", 0, 5, 1), 1);
    EXPECT_EQ(MISCINFO_isNotWorked("EU005", 0, 3), 1);
    // The new mark alone does not make an invalid reference a multiplier.
    EXPECT_EQ(MISCINFO_isNewMultiplier(log.at(2)), 0);
    tagQSO_v4 typed = iota("GM5X", 3, "EU005");
    EXPECT_EQ(MISCINFO_isNewMultiplier(&typed), 1);

    // The hyphen is optional, but a number after it needs its zeros: EU5 passes and EU-5 does not.
    // Number 000, four digits and an unknown continent fail.
    for (auto [text, valid] : std::initializer_list<std::pair<const char*, int>> {
             {"EU005", 1}, {"EU-005", 1}, {"EU5", 1}, {"OC1000", 0}, {"EU-000", 0}, {"XX005", 0}, {"EU", 0}, {"EU-5", 0}})
        EXPECT_EQ(IOTA_isValidReference(text), valid) << text;
}

TEST_F(WorkedTrackers, ContinentsNeedAnEntity)
{
    qxtest::writeFile(QxApp().GetCountryFilesPath() + "cty.dat",
                      "Test Land: 1: 2: EU: 10.0: -20.0: -1.0: TL:\n TL;\n");
    ASSERT_EQ(CTY_init(1, 1, 0, nullptr), 1);
    CONTINENT_init(1, 1);
    tagQSO_v4 a = TestLog::make("TL1A", 5, 0), b = TestLog::make("TL2B", 5, 0), c = TestLog::make("QQ9Q", 5, 0);
    // Only these two get an entity; c goes without, to show that it earns no continent.
    a.nEntity = b.nEntity = 1;
    EXPECT_EQ(CONTINENT_addQso(0, put(0, a), 0, 1), 0);
    EXPECT_EQ(CONTINENT_addQso(1, put(1, b), 0, 1), 1);
    // Goes in at the front, so the earlier two move to positions 1 and 2 and their flags are read
    // there.
    EXPECT_EQ(CONTINENT_addQso(0, put(0, c), 1, 0), 0);
    EXPECT_EQ(flags(0) & 0xC000, QSO_FLAG_NO_ENTITY);
    EXPECT_EQ(flags(1) & 0xC000, QSO_FLAG_NEW_CONTINENT);
    EXPECT_EQ(flags(2) & 0xC000, 0u);
    EXPECT_EQ(CONTINENT_isWorked(log.at(2)), 1);
    EXPECT_EQ(CONTINENT_getBandCount(5), 1);
    CONTINENT_removeQso(log.at(1), 1);
    log.erase(1);
    EXPECT_EQ(flags(1) & QSO_FLAG_NEW_CONTINENT, QSO_FLAG_NEW_CONTINENT);
}

TEST_F(WorkedTrackers, LongestDistancePerBand)
{
    LONGDIST_reset();
    auto far = [](int band, int km) {
        tagQSO_v4 q = TestLog::make("VK2X", band, 0);
        q.nDistance = km;
        return q;
    };
    LONGDIST_addQso(0, put(0, far(5, 9000)), 0);
    LONGDIST_addQso(1, put(1, far(5, 9000)), 0); // equal: the earlier stays
    LONGDIST_addQso(2, put(2, far(5, 15000)), 0);
    LONGDIST_addQso(3, put(3, far(3, 500)), 0);
    LONGDIST_addQso(4, put(4, far(60, 99999)), 0); // not a band of the contest
    // The answer is a position in the log, not a distance; -1 means no QSO on that band.
    EXPECT_EQ(LONGDIST_getForBand(5), 2);
    EXPECT_EQ(LONGDIST_getForBand(3), 3);
    EXPECT_EQ(LONGDIST_getForBand(7), -1);

    // An insert at the front must shift the remembered positions too: band 5 goes from 2 to 3,
    // band 3 from 3 to 4.
    LONGDIST_addQso(0, put(0, far(7, 100)), 1);
    EXPECT_EQ(LONGDIST_getForBand(5), 3);
    EXPECT_EQ(LONGDIST_getForBand(3), 4);
    LONGDIST_removeQso(log.at(3), 3);
    log.erase(3);
    // With the 15000 gone, the next best has to be found again: the 9000s stand at 1 and 2, and
    // the earlier wins.
    EXPECT_EQ(LONGDIST_getForBand(5), 1);
    EXPECT_EQ(LONGDIST_getForBand(3), 3);
    EXPECT_EQ(LONGDIST_getForBand(7), 0);
}

TEST_F(WorkedTrackers, BandModeMarksAndModeReports)
{
    CBandModeData marks;
    tagQSO_v4 a = TestLog::make("DL1AA", 5, 0), b = TestLog::make("DL1AA/P", 3, 1), c = TestLog::make("DL1AA", 5, 0);
    marks.Mark(&a);
    marks.Mark(&b);
    marks.Mark(&c);
    // Counts band and mode pairs, not QSOs: a and c share one, and DL1AA/P counts under DL1AA.
    EXPECT_EQ(marks.CountMarked("DL1AA", -1, -1), 2);
    EXPECT_EQ(marks.CountMarked("DL1AA", 5, -1), 1);
    EXPECT_EQ(marks.CountMarked("DL1AA", -1, 1), 1);
    EXPECT_EQ(marks.CountMarked("", -1, -1), 0);
    EXPECT_EQ(marks.CountMarked("DL1AA", 40, -1), 0);
    marks.Unmark(&a);
    // The pair stays marked because c still holds it after a is taken off.
    EXPECT_EQ(marks.CountMarked("DL1AA", 5, 0), 1);
    marks.Unmark(&c);
    // The second removal finds nothing left to take, and the count must stay at zero.
    marks.Unmark(&c);
    EXPECT_EQ(marks.CountMarked("DL1AA", 5, 0), 0);
    // Cells run band by band with eight modes each, so band 5, mode 1 is cell 41.
    EXPECT_EQ(marks.GetCell(5, 1), 5 * 8 + 1);
    EXPECT_EQ(marks.GetCell(28, 1), -1);

    struct Case {
        int mode;
        const char* rst;
        int cw, phone, digital;
    };
    // Mode 9 belongs to no group, yet still gets the default report 59.
    for (const Case& c : std::initializer_list<Case> {{0, "599", 1, 0, 0}, {1, "59", 0, 1, 0}, {2, "599", 0, 0, 1},
                                                        {3, "59", 0, 1, 0}, {4, "599", 0, 0, 1}, {5, "599", 0, 0, 1},
                                                        {6, "+00", 0, 0, 1}, {7, "+00", 0, 0, 1}, {9, "59", 0, 0, 0}}) {
        EXPECT_STREQ(MODE_getDefaultRst(c.mode, 0), c.rst);
        EXPECT_EQ(MODE_getDefaultRstLength(c.mode), int(std::strlen(c.rst)));
        EXPECT_EQ(MODE_isCw(c.mode), c.cw);
        EXPECT_EQ(MODE_isPhone(c.mode), c.phone);
        EXPECT_EQ(MODE_isDigital(c.mode), c.digital);
    }
    rules->bComplexExchange = 1;
    EXPECT_STREQ(MODE_getDefaultRst(6, 1), "+00");
    // The report text stays available, but its length is 0, so nothing is cut from the received
    // text.
    EXPECT_EQ(MODE_getDefaultRstLength(6), 0);
}

} // namespace
