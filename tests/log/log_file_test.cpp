/*
 * Checks how log files are loaded, saved and repaired: the tests build a file's bytes at fixed
 * offsets, open it through the LOG_ functions, then compare both the log in memory and the bytes
 * on disk. A file is a header of 13944 bytes followed by records of 544 bytes. The open log is
 * state shared by the LOG_ calls, so a file has to be on disk before it is opened, and opened
 * before its records can be changed or saved. Message boxes are recorded by the fixture and
 * answered from a list, which a test fills before the call that asks.
 */
#include "log_fixture.h"

#include "log/file/log_accessors.h"
#include "log/store/log_state.h"
#include "log/store/unique_id.h"
#include "rules/rules_access.h"

#include <algorithm>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

using namespace logtest;

namespace {

// Resident memory of this process in kB.
long residentKb()
{
    // The file counts in pages: first the total size, then the resident part. Both start at 0, so
    // the result is 0 where the file cannot be opened.
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    // The page size is brought to kB before multiplying: with pages of 4096 bytes, 1000 resident
    // pages give 4000 kB.
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// A record with a distinct value in every member, written at the format's offsets.
Bytes fullRecord()
{
    Bytes r(kRecord);
    // The time is 80 years of 365 days before 1970, or -2522880000 seconds. That is below what 32
    // bits can hold, so it comes back right only if all eight bytes are read with their sign.
    r.i32(0, 17).i32(4, 7).i32(8, 2).text(12, "23:59").u16(18, 5).i64(24, -86400LL * 365 * 80);
    r.text(32, "DL1ABC/P").text(46, "59").text(50, "599MIXED").text(61, "JO31").text(71, "A");
    // Offsets 74 and 84 here, and 204 further down, hold members that are 0 after a load whatever
    // the file says. The values 9, 33 and 2 make sure that the zeros do not simply come from the
    // file.
    r.u8(73, 3).u8(74, 9).u8(75, 5).i32(76, 812).i32(80, 271).i32(84, 33).u32(88, 0x40005);
    r.u32(92, 210250).text(96, "RUN2").u8(107, 1).u8(108, 2).u8(109, 6).u32(112, 123456);
    // The 25 characters fill offsets 123 to 147, which leaves 148 for the terminating zero before
    // the next member at 149: the longest text this member can hold.
    r.text(116, "JN18EU").text(123, "TWENTY-FIVE CHARS OF INFO").text(149, "ROV1").u16(154, 4242);
    r.f32(156, 51.5f).f32(160, -0.25f).f32(164, 1.5f).u32(168, 210300).text(172, "MISC2").text(186, "F6OPR");
    r.text(194, "OLD!").i32(200, 230).u8(204, 2).u8(499, 4).u8(515, 8).u32(516, 0x24);
    r.i32(520, 14).i32(524, 28).text(528, "DL1").i32(540, 230);
    return r;
}

// Keeps what the load reports about its progress. The log code is given a pointer to it, so the
// object must live until the load is over and the pointer is replaced or cleared.
class RecordingProgress : public CProgressCallback {
public:
    void Begin(const std::string& t, const std::string& x, int u) override { title = t, text = x, upper = u; }
    // True lets the load go on and false cancels it. With cancelAtStep 2, the first step compares
    // 1 < 2 and goes on, the second compares 2 < 2 and stops.
    bool Step() override { return ++steps < cancelAtStep; }
    void End() override { ended = true; }
    std::string title, text;
    int upper = -1, steps = 0, cancelAtStep = 1000;
    bool ended = false;
};

} // namespace

// The values are written by raw offset and read back by member name, so a member that is moved,
// resized or padded differently makes this test fail even though the program still compiles.
TEST_F(LogTest, MembersAreReadFromTheirFileOffsets)
{
    Bytes h = header("F5XYZ");
    h.text(31, "14").text(41, "EU").i32(376, 3).i32(380, 2).i32(384, 4).i32(388, 1400).text(392, "F5A F5B");
    // Array elements are reached as start + size * index, with 20 bytes for a window slot and 121
    // for a message. The arrays follow each other closely: 688 + 75 * 20 = 2188, where the window
    // states start, and 2263 + 14 * 121 = 3957, where the second set of messages starts.
    h.i32(688 + 20 * 6 + 0, 11).i32(688 + 20 * 6 + 16, 3).u8(2188 + 6, 2).text(2263 + 121 * 4, "$LOGGEDCALL");
    h.text(3957 + 121 * 8, "TU $CR").i32(10136, 0x5).i32(10408, 600).u8(10420, 7).text(10539, "FRANCE");
    h.i64(10576, 1700001234).i32(10584, 1).i32(10588, 15).text(10592, "QRV").u8(13940, 1);
    qxtest::writeFile(path(), logFile(h, {fullRecord()}));
    ASSERT_TRUE(open(path()));
    ASSERT_EQ(LOG_getQsoCount(), 1);

    const tagLOG_HEADER& hd = *LOG_getHeader();
    EXPECT_STREQ(hd.szMyCall, "F5XYZ");
    EXPECT_STREQ(hd.szSentExchange, "14");
    EXPECT_STREQ(hd.szSentExchange2, "EU");
    EXPECT_EQ(hd.nSerialMode, 3);
    EXPECT_EQ(hd.nModeCategoryId, 2);
    EXPECT_EQ(hd.nCategoryId, 4);
    EXPECT_EQ(hd.nContestId, 1400);
    EXPECT_STREQ(hd.szOperators, "F5A F5B");
    EXPECT_EQ(hd.aWindowSlots[6].nTop, 11);
    EXPECT_EQ(hd.aWindowSlots[6].nOrder, 3);
    EXPECT_EQ(hd.abyWindowState[6], 2);
    EXPECT_STREQ(hd.aszRunMessages[4], "$LOGGEDCALL");
    EXPECT_STREQ(hd.aszSpMessages[8], "TU $CR");
    EXPECT_EQ(hd.nCwSpeed, 30);
    EXPECT_STREQ(hd.szStationName, "STN1");
    EXPECT_EQ(hd.dwHiddenBands, 5u);
    EXPECT_EQ(hd.nRatePeriod, 600);
    EXPECT_EQ(hd.byBandPlan, 7);
    EXPECT_STREQ(hd.szCountry, "FRANCE");
    EXPECT_EQ(hd.lgmtLastSubmission, 1700001234);
    EXPECT_EQ(hd.selfSpotting.nIntervalMinutes, 15);
    EXPECT_STREQ(hd.selfSpotting.szComment, "QRV");
    EXPECT_EQ(hd.byCreateDefaultWindows, 1);

    const tagQSO_v4& q = *LOG_getQso(0);
    EXPECT_EQ(q.nSerialSent, 17);
    EXPECT_EQ(q.nBandID, 7);
    EXPECT_EQ(q.nModeID, 2);
    EXPECT_STREQ(q.szTime, "23:59");
    EXPECT_EQ(q.wQtcNumber, 5);
    EXPECT_EQ(q.lgmtTime, -86400LL * 365 * 80);
    EXPECT_STREQ(q.szLoggedCall, "DL1ABC/P");
    EXPECT_STREQ(q.szRstSent, "59");
    EXPECT_STREQ(q.szRcvd, "599MIXED");
    EXPECT_STREQ(q.szRcvd2, "JO31");
    EXPECT_STREQ(q.szPrecedence, "A");
    EXPECT_EQ(q.byContinent, 3);
    EXPECT_EQ(q.byEntryFlags, 5);
    EXPECT_EQ(q.nDistance, 812);
    EXPECT_EQ(q.nAzimuth, 271);
    EXPECT_EQ(q.dwFlags, 0x40005u);
    EXPECT_EQ(q.dwFrequency, 210250u);
    EXPECT_STREQ(q.szStationName, "RUN2");
    EXPECT_EQ(q.byRadio, 1);
    EXPECT_EQ(q.byStationFlags, 2);
    EXPECT_EQ(q.byCurrentField, 6);
    EXPECT_EQ(q.dwUniqueID, 123456u);
    EXPECT_STREQ(q.szMyGrid, "JN18EU");
    EXPECT_STREQ(q.szMiscInfo, "TWENTY-FIVE CHARS OF INFO");
    EXPECT_STREQ(q.szLocation, "ROV1");
    EXPECT_EQ(q.wLogId, 4242);
    EXPECT_FLOAT_EQ(q.fLatitude, 51.5f);
    EXPECT_FLOAT_EQ(q.fLongitude, -0.25f);
    EXPECT_FLOAT_EQ(q.fTimeOffset, 1.5f);
    EXPECT_EQ(q.dwRxFrequency, 210300u);
    EXPECT_STREQ(q.szMiscInfo2, "MISC2");
    EXPECT_STREQ(q.szOperator, "F6OPR");
    EXPECT_EQ(q.nEntityRef, 230);
    EXPECT_EQ(q.abyCaret[0], 4);
    EXPECT_EQ(q.abyCaret[16], 8);
    EXPECT_EQ(q.dwGuessed, 0x24u);
    EXPECT_EQ(q.nCqZone, 14);
    EXPECT_EQ(q.nItuZone, 28);
    EXPECT_STREQ(q.szPrefix, "DL1");
    EXPECT_EQ(q.nEntity, 230);
    // Kept by the trackers and the callsign checks, given again after the load.
    EXPECT_EQ(q.nPoints, 0);
    EXPECT_EQ(q.byCallCheck, 0);
    EXPECT_EQ(q.byGridCheck, 0) << "no locators in this contest: nothing to refuse";
}

TEST_F(LogTest, LogWrittenAfterLoadingIsByteIdentical)
{
    // The full record stands between two plain ones, so a record written with the wrong size would
    // also displace the one after it.
    const std::string bytes = logFile(header(), {record("K1AR"), fullRecord(), record("W1AW", 2, 1)});
    qxtest::writeFile(path(), bytes);
    ASSERT_TRUE(open(path()));
    // Loading set these three members to 0. They get back the very values that fullRecord() wrote
    // at offsets 84, 74 and 204, without which the saved bytes would differ there.
    LOG_getQso(1)->nPoints = 33; // what the trackers would give it again
    LOG_getQso(1)->byCallCheck = 9;
    LOG_getQso(1)->byGridCheck = 2;
    ASSERT_TRUE(LOG_saveLog());
    EXPECT_EQ(qxtest::readFile(path()), bytes);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LogTest, NewHeaderDefaultsClampSpeedAndTempo)
{
    // Speed is held within 12 to 60 and tempo within -20 to 70. The rows take values outside, on
    // and just inside the limits: "75" gives 60, "59" stays 59, "71" gives 70. The row without
    // settings expects 34 and 0.
    const struct {
        const char* speed;
        const char* tempo;
        int wantSpeed, wantTempo;
    } cases[] = {
        {nullptr, nullptr, 34, 0},  {"8", "-50", 12, -20}, {"75", "70", 60, 70},
        {"12", "-20", 12, -20},     {"59", "10", 59, 10},  {"60", "71", 60, 70},
    };
    for (const auto& c : cases) {
        QxApp().WriteSettingString(SECTION_Options, KEY_Options_CwInitialSpeed, c.speed);
        QxApp().WriteSettingString(SECTION_Options, KEY_Options_SsbInitialTempo, c.tempo);
        tagLOG_HEADER h;
        // Filling the struct with a non-zero byte first exposes any byte that LOG_initHeader
        // leaves unset, padding included.
        std::memset(&h, 0x5A, sizeof h);
        LOG_initHeader(&h);
        EXPECT_EQ(h.nCwSpeed, c.wantSpeed) << (c.speed ? c.speed : "(none)");
        EXPECT_EQ(h.nVoiceTempo, c.wantTempo) << (c.tempo ? c.tempo : "(none)");
        EXPECT_EQ(h.nRateSheetBand, -1);
        EXPECT_EQ(h.nRateSheetMode, -1);
        // Once the members that may differ from zero are checked and cleared, each remaining byte
        // of the header must be 0. A new member with a non-zero default has to be added here.
        h.nCwSpeed = h.nVoiceTempo = h.nRateSheetBand = h.nRateSheetMode = 0;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&h);
        EXPECT_EQ(std::count(bytes, bytes + sizeof h, 0), long(sizeof h));
    }
}

// A missing file is not an error: the load succeeds with default values and only notes that the
// file was absent. Nothing is on disk until LOG_saveHeader, which then writes a complete header.
TEST_F(LogTest, MissingFileGivesDefaultsAndIsCreatedByTheFirstHeaderWrite)
{
    LOG_setFilePath(path());
    ASSERT_TRUE(LOG_loadHeader());
    EXPECT_EQ(LOG_wasFileMissing(), 1);
    EXPECT_EQ(LOG_getHeader()->nCwSpeed, 34);
    LOG_saveHeader();
    const std::string file = qxtest::readFile(path());
    ASSERT_EQ(file.size(), kHeader);
    EXPECT_EQ(textAt(file, 0), "4.60.0");
    EXPECT_EQ(i32At(file, 9040), 34);
}

TEST_F(LogTest, HeaderOnlyAndPartialRecordFiles)
{
    const struct {
        // The last tail is one whole record and 543 more bytes, one short of a second record, so
        // the count is 1. An incomplete record is dropped without a message.
        std::string tail;
        int count;
    } cases[] = {{"", 0}, {std::string(100, 'x'), 0}, {record("K1AR").str() + std::string(543, 'x'), 1}};
    for (const auto& c : cases) {
        qxtest::writeFile(path(), header().str() + c.tail);
        ASSERT_TRUE(open(path()));
        EXPECT_EQ(LOG_getQsoCount(), c.count);
        // The index just past the last QSO is valid and gives the empty entry QSO, on which the
        // cursor stands after a load. One further, or below 0, gives null, so callers must check
        // the pointer.
        ASSERT_NE(LOG_getQso(c.count), nullptr); // the entry QSO
        EXPECT_EQ(LOG_getQso(c.count + 1), nullptr);
        EXPECT_EQ(LOG_getQso(-1), nullptr);
        EXPECT_STREQ(LOG_getQso(c.count)->szLoggedCall, "");
        EXPECT_EQ(LOG_getCursorIndex(), c.count);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// Going back from the end, N1MM is passed over because its radio byte is 1 and K3LR because its
// station is STN2. W1AW is left, and gives band 3 and station flags 2.
TEST_F(LogTest, EntryBandComesFromThisStationsLastQsoOnRadioOne)
{
    Bytes otherStation = record("K3LR", 9);
    otherStation.text(96, "STN2");
    Bytes secondRadio = record("N1MM", 7);
    secondRadio.u8(107, 1);
    Bytes own = record("W1AW", 3, 1);
    own.u8(108, 2);
    qxtest::writeFile(path(), logFile(header(), {own, otherStation, secondRadio}));
    ASSERT_TRUE(open(path()));
    EXPECT_EQ(LOG_getCurrentBandId(), 3);
    EXPECT_EQ(LOG_getEntryBandId(), 3);
    EXPECT_EQ(LOG_getNewEntryStationFlags(), 2);
    // The mode follows another rule than the band: it is that of N1MM, the last record in the
    // file, and not mode 1 of W1AW.
    EXPECT_EQ(LOG_getCurrentModeId(), 0); // the mode of the last QSO

    // With no QSO to take a band from, the entry falls back on the default band of the contest
    // rules.
    qxtest::writeFile(path(), header().str());
    ASSERT_TRUE(open(path()));
    EXPECT_EQ(LOG_getEntryBandId(), RULES_getDefaultBand());
}

TEST_F(LogTest, ZeroFrequencyBecomesTheBandDefaultInMemoryOnly)
{
    // The default depends on both band and mode: band 5 with mode 1 gives 142000, band 2 with mode
    // 0 gives 35000. Opening a log must not write to it, so the zeros stay in the file.
    const std::string bytes = logFile(header(), {record("K1AR", 5, 1, 0), record("K1AR", 2, 0, 0)});
    qxtest::writeFile(path(), bytes);
    ASSERT_TRUE(open(path()));
    EXPECT_EQ(LOG_getQso(0)->dwFrequency, 142000u);
    EXPECT_EQ(LOG_getQso(1)->dwFrequency, 35000u);
    EXPECT_EQ(qxtest::readFile(path()), bytes);
}

TEST_F(LogTest, DamagedRecordStopsTheLoadAtItsOffset)
{
    Bytes noCall = record("");
    Bytes noTime = record("K1AR");
    noTime.text(12, std::string(5, '\0'));
    // A unique id no log can hold (a flipped bit): the LAN's registry keeps QSOs by that
    // number, and must not take memory by its value.
    Bytes idAll = record("K1AR"), idBit30 = record("K1AR"), idOverMax = record("K1AR");
    idAll.u32(112, 0xFFFFFFFFu);
    idBit30.u32(112, 1u << 30);
    idOverMax.u32(112, QSO_MAX_UNIQUE_ID + 1);
    // No mode or radio the program has: what no QSO stored here has, and what another
    // station must not get stored here either.
    Bytes radio255 = record("K1AR"), radio2 = record("K1AR");
    radio255.u8(107, 255);
    radio2.u8(107, 2);
    const struct {
        Bytes bad;
        const char* what;
    } cases[] = {{record("K1AR", -1), "band -1"}, {record("K1AR", 28), "no such band"}, {noCall, "no call"},
                 {noTime, "no time"}, {idAll, "unique id 0xFFFFFFFF"}, {idBit30, "unique id 2^30"},
                 {idOverMax, "unique id one above the highest"}, {record("K1AR", 5, 99), "mode 99"},
                 {record("K1AR", 5, -5), "mode -5"}, {record("K1AR", 5, 8), "mode 8"}, {radio255, "radio 255"},
                 {radio2, "radio 2"}};
    for (const auto& c : cases) {
        // Taken anew for each case, so that the growth measured below belongs to this one load.
        const long residentBefore = residentKb();
        boxes.boxes.clear();
        // The answer No declines the repair. The log must then be closed with the file unchanged,
        // and no error copy may be made.
        boxes.answers = {platform::IDNO};
        const std::string bytes = logFile(header(), {record("W1AW"), record("W2AW"), c.bad, record("W3AW")});
        qxtest::writeFile(path(), bytes);
        EXPECT_FALSE(open(path())) << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        // The bad record is the third: 13944 + 2 * 544 = 15032, which is 0x3AB8. The message gives
        // the offset from the start of the file, not from the first record.
        EXPECT_NE(boxes.boxes[0].text.find("corrupted QSO [Offset = 0x3AB8]"), std::string::npos) << boxes.boxes[0].text;
        EXPECT_EQ(boxes.boxes[0].flags & platform::MB_TYPEMASK, unsigned(platform::MB_YESNO));
        EXPECT_EQ(LOG_getFilePath(), "") << c.what; // the log is closed
        EXPECT_EQ(LOG_getQsoCount(), 0);
        EXPECT_EQ(qxtest::readFile(path()), bytes) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path("TEST_err.qx4")));
        // Ids such as 2^30 would need far more than 64 MB if a table were sized by them, so the
        // limit shows that the id is refused before it is used as an index.
        EXPECT_LT(residentKb() - residentBefore, 64 * 1024) << c.what;
    }

    // The highest id a log can hold loads; so do every mode the program has (the contest's
    // or not), both radios, and a time text dated 0 or -1 (older logs hold such QSOs).
    Bytes idMax = record("K1AR"), radio1 = record("K1AR"), time0 = record("K1AR"), timeMinus1 = record("K1AR");
    idMax.u32(112, QSO_MAX_UNIQUE_ID);
    radio1.u8(107, 1);
    time0.i64(24, 0);
    timeMinus1.i64(24, -1);
    qxtest::writeFile(path(), logFile(header(), {record("W1AW"), idMax, record("SSB", 5, 1), record("FT4", 5, 7), radio1,
                                                 time0, timeMinus1}));
    boxes.boxes.clear();
    ASSERT_TRUE(open(path()));
    EXPECT_EQ(LOG_getQsoCount(), 7);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    // A repaired log keeps every QSO but the bad one.
    qxtest::writeFile(path(), logFile(header(), {record("W1AW"), noCall, record("W3AW")}));
    // The same kind of fault as above, but with the answer Yes: the load goes on after the repair
    // and returns true, with W3AW moved up to index 1.
    boxes.answers = {platform::IDYES};
    ASSERT_TRUE(open(path()));
    ASSERT_EQ(LOG_getQsoCount(), 2);
    EXPECT_STREQ(LOG_getQso(1)->szLoggedCall, "W3AW");
}

// A unique id out of range is the record's only fault: the QSO is intact. The repair keeps
// it in its place with the next number of its station's sequence (station name and log
// id) in the file; the error copy keeps the original and the report names each change.
TEST_F(LogTest, RepairRenumbersAnOutOfRangeUniqueIdAndKeepsTheQso)
{
    const uint32_t outOfRange[] = {0xFFFFFFFFu, 1u << 30, QSO_MAX_UNIQUE_ID + 1};
    std::vector<Bytes> records;
    std::vector<std::string> calls;
    for (uint32_t i = 0; i < 12; ++i) {
        Bytes good = record("G" + std::to_string(i));
        good.u32(112, i + 1);
        Bytes bad = record("B" + std::to_string(i));
        // Each of the three bad values is used by four records. The repair therefore has to give
        // each record a number of its own and cannot map one bad value to one new number.
        bad.u32(112, outOfRange[i % 3]);
        records.push_back(good);
        records.push_back(bad);
        // The expected calls are listed in file order, which puts the good records at even indexes
        // and the renumbered ones at odd indexes. The checks below count on that.
        calls.push_back("G" + std::to_string(i));
        calls.push_back("B" + std::to_string(i));
    }
    // Another station's sequence numbers on its own; a record with a second fault still goes.
    Bytes otherStation = record("OTHER");
    otherStation.text(96, "STN2").u32(112, 0xFFFFFFFFu);
    Bytes idAndNoTime = record("NOTIME");
    idAndNoTime.u32(112, 0xFFFFFFFFu).text(12, std::string(5, '\0'));
    records.push_back(otherStation);
    records.push_back(idAndNoTime);
    calls.push_back("OTHER");
    std::string original = header().str();
    for (const Bytes& r : records)
        original += r.str();
    qxtest::writeFile(path(), original);

    boxes.answers = {platform::IDYES};
    ASSERT_TRUE(open(path()));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    ASSERT_EQ(LOG_getQsoCount(), int(calls.size()));
    for (int i = 0; i < LOG_getQsoCount(); ++i)
        EXPECT_EQ(LOG_getQso(i)->szLoggedCall, calls[size_t(i)]) << i;
    // STN1@42 held 1 to 12: the twelve out of range follow in file order as 13 to 24.
    for (uint32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(LOG_getQso(int(2 * i))->dwUniqueID, i + 1);
        // B0 stands between G0 with id 1 and G1 with id 2, yet it gets 13. The ids in use must be
        // known for the whole file before the first one is given out, otherwise B0 would take 2
        // and clash with G1.
        EXPECT_EQ(LOG_getQso(int(2 * i + 1))->dwUniqueID, 13 + i) << LOG_getQso(int(2 * i + 1))->szLoggedCall;
    }
    // The sequence belongs to station name and log id together, so STN2 starts at 1 although STN1
    // already uses that number.
    EXPECT_EQ(LOG_getQso(24)->dwUniqueID, 1u) << "the first of STN2@42";
    EXPECT_EQ(qxtest::readFile(path("TEST_err.qx4")), original);

    // The repaired log opens again without a question.
    boxes.boxes.clear();
    ASSERT_TRUE(open(path()));
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    EXPECT_EQ(LOG_getQsoCount(), int(calls.size()));

    const std::string report = qxtest::readFile(path("TEST_err.txt"));
    EXPECT_NE(report.find("Offset 0x00003898 - Unique id 4294967295 out of range, renumbered 13 - Callsign B0\n\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("Unique id 1073741824 out of range, renumbered 14 - Callsign B1\n\n"), std::string::npos);
    EXPECT_NE(report.find("renumbered 1 - Callsign OTHER\n\n"), std::string::npos);
    EXPECT_NE(report.find("Callsign NOTIME\n\n"), std::string::npos) << "the bad record is reported as before";
    // Searching from the NOTIME entry onwards shows that a dropped record is not also reported as
    // renumbered. This relies on the check above: if the callsign were not found, this search
    // would find nothing either.
    EXPECT_EQ(report.find("renumbered", report.find("Callsign NOTIME")), std::string::npos);
}

TEST_F(LogTest, RepairKeepsTheOriginalWritesAReportAndReopens)
{
    Bytes bad = record("BADONE", 31);
    bad.i64(24, 1709618828); // 2024-03-05
    const std::string original = logFile(header(), {record("W1AW"), bad, record("W3AW")});
    qxtest::writeFile(path(), original);
    // Both names are taken, so the error copy must move on to TEST_err2.qx4 and leave the older
    // copies alone. The report takes the same number as the copy it belongs to.
    qxtest::writeFile(path("TEST_err.qx4"), "older");
    qxtest::writeFile(path("TEST_err1.qx4"), "older");
    boxes.answers = {platform::IDYES};
    ASSERT_TRUE(open(path()));
    EXPECT_EQ(LOG_getFilePath(), path());
    ASSERT_EQ(LOG_getQsoCount(), 2);
    EXPECT_STREQ(LOG_getQso(1)->szLoggedCall, "W3AW");
    EXPECT_EQ(qxtest::readFile(path("TEST_err2.qx4")), original);
    EXPECT_EQ(qxtest::readFile(path("TEST_err.qx4")), "older");
    // The repaired file must equal one written without the bad record: header and good records are
    // carried over byte for byte.
    EXPECT_EQ(qxtest::readFile(path()), logFile(header(), {record("W1AW"), record("W3AW")}));

    const std::string report = qxtest::readFile(path("TEST_err2.txt"));
    // An id past the band table is no band, not the contest's default one.
    const std::string first = "Offset 0x00003898 - Date 2024-03-05 - Time 12:34 - BandID 31 (Unknown) - Freq 14025.0 - "
                              "ModeID 0 (CW) - Callsign BADONE\n\n";
    // Date and time come from different members. The stored seconds fall at 06:07:08 UTC on that
    // day, but the report shows 12:34, the record's time text.
    EXPECT_EQ(report.substr(0, first.size()), first);
    // The dump starts with the record's own bytes, lowest byte first: serial number 1, then band
    // 31, which is 1f.
    EXPECT_NE(report.find("00003898  01 00 00 00 1f 00 00 00"), std::string::npos);
    // Each dump line covers 32 bytes, so 544 bytes take 17 lines, and the last one starts at
    // 0x3898 + 16 * 32 = 0x3a98.
    EXPECT_NE(report.find("00003a98 "), std::string::npos); // the 17th and last line of the dump
    EXPECT_EQ(report.substr(report.size() - 2), "\n\n");
    // Two line ends close the summary with its blank line, 17 close the dump lines, and one more
    // is the blank line after the dump.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2 + 17 + 1);
}

TEST_F(LogTest, RepairOfOnlyBadRecordsLeavesTheHeader)
{
    // One record has no call and the other a negative band, so nothing survives the repair. The
    // result is still a log that opens, with no QSO in it.
    qxtest::writeFile(path(), logFile(header(), {record("", 5), record("X", -3)}));
    boxes.answers = {platform::IDYES};
    ASSERT_TRUE(open(path()));
    EXPECT_EQ(LOG_getQsoCount(), 0);
    EXPECT_EQ(std::filesystem::file_size(path()), kHeader);
    const std::string report = qxtest::readFile(path("TEST_err.txt"));
    EXPECT_NE(report.find("Date 2023-11-14 - Time 12:34 - BandID -3 (Unknown)"), std::string::npos);
}

TEST_F(LogTest, FileShorterThanAHeaderIsNotWrittenOver)
{
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // The 15 bytes have the right version but are far short of a header.
    qxtest::writeFile(path(), std::string("4.60.0\0\0\0\0F5XYZ", 15));
    // Old contents are put in memory first, to show that a failed load clears the header and does
    // not leave the previous log's values in it.
    std::memset(LOG_getHeader(), 0x33, sizeof(tagLOG_HEADER));
    LOG_setFilePath(path());
    EXPECT_FALSE(LOG_loadHeader());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("[LOG_loadHeader]\n", 0), 0u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(LOG_getHeader());
    EXPECT_EQ(std::count(bytes, bytes + sizeof(tagLOG_HEADER), 0), long(sizeof(tagLOG_HEADER)));
    // After the failed load the header in memory is all zeros. Saving it must not touch the file,
    // or the little that is left of it would be lost.
    LOG_saveHeader();
    EXPECT_EQ(qxtest::readFile(path()), std::string("4.60.0\0\0\0\0F5XYZ", 15));
}

TEST_F(LogTest, HeaderWriteStampsTheVersionUnlessSuppressed)
{
    Bytes h = header();
    h.text(0, "QX 4.1\0\0\0");
    const std::string bytes = logFile(h, {record("K1AR")});
    qxtest::writeFile(path(), bytes);
    ASSERT_TRUE(open(path()));
    // While saving is suppressed, LOG_saveHeader writes nothing at all, but the header in memory
    // can still change. The contest id 77 reaches the file with the first save after that.
    LOG_setHeaderSaveSuppressed(1);
    LOG_getHeader()->nContestId = 77;
    LOG_saveHeader();
    EXPECT_EQ(qxtest::readFile(path()), bytes);

    LOG_setHeaderSaveSuppressed(0);
    LOG_saveHeader();
    const std::string file = qxtest::readFile(path());
    // All ten bytes are compared, so nothing of an older and longer version text may remain behind
    // the new one.
    EXPECT_EQ(file.substr(0, 10), std::string("4.60.0\0\0\0\0", 10));
    EXPECT_EQ(i32At(file, 388), 77);
    EXPECT_EQ(file.substr(kHeader), bytes.substr(kHeader)); // the records are untouched
}

// Writing single records and the lowest changed index.
class LogWrites : public LogTest {
protected:
    // The base class has to be set up first, as path() and the open log depend on it. Each test
    // then starts with 15 QSOs, CALL0 to CALL14, and no pending change.
    void SetUp() override
    {
        LogTest::SetUp();
        Bytes h = header();
        std::string bytes = h.str();
        for (int i = 0; i < 15; ++i)
            bytes += record("CALL" + std::to_string(i)).str();
        qxtest::writeFile(path(), bytes);
        ASSERT_TRUE(open(path()));
    }
    // Changes record i in memory only.
    void change(int i, const char* call) { std::strcpy(LOG_getQso(i)->szLoggedCall, call); }
    // Reads the file from disk on each call, so it tells what has really been written and not what
    // the log holds in memory. The callsign is at offset 32 of a record.
    std::string callInFile(int i) { return textAt(qxtest::readFile(path()), kHeader + kRecord * i + 32); }
};

TEST_F(LogWrites, SingleRecordIsWrittenInPlace)
{
    const std::string before = qxtest::readFile(path());
    change(3, "NEW3");
    // The last argument 0 asks for the write now, while 1 only marks the record as changed.
    // Comparing the bytes before and after record 3 shows that its neighbours were not rewritten.
    LOG_saveQso(3, LOG_getQso(3), 0);
    const std::string after = qxtest::readFile(path());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(textAt(after, kHeader + 3 * kRecord + 32), "NEW3");
    EXPECT_EQ(after.substr(0, kHeader + 3 * kRecord), before.substr(0, kHeader + 3 * kRecord));
    EXPECT_EQ(after.substr(kHeader + 4 * kRecord), before.substr(kHeader + 4 * kRecord));
}

TEST_F(LogWrites, DeferredChangesAreFlushedInOnePassFromTheLowestIndex)
{
    for (int i = 0; i < 15; ++i)
        change(i, ("M" + std::to_string(i)).c_str());
    // The records are marked out of order, so the lowest index has to be kept as a minimum: 12,
    // then 10, and still 10 after 13.
    LOG_saveQso(12, LOG_getQso(12), 1);
    LOG_saveQso(10, LOG_getQso(10), 1);
    LOG_saveQso(13, LOG_getQso(13), 1);
    EXPECT_EQ(LOG_getLowestChangedIndex(), 10);
    EXPECT_EQ(callInFile(12), "CALL12"); // nothing written yet
    // One index is all that is remembered, so the flush writes everything from 10 to the end.
    // Records 11 and 14 reach the file without having been marked, while 9, changed only in
    // memory, stays as it was.
    EXPECT_EQ(LOG_flushQso(), 0);
    EXPECT_EQ(LOG_getLowestChangedIndex(), -1);
    EXPECT_EQ(callInFile(9), "CALL9");
    for (int i = 10; i < 15; ++i)
        EXPECT_EQ(callInFile(i), "M" + std::to_string(i));
    // The result 0 means that records were written and 1 that none were, either because nothing
    // was pending or, as another test shows, because the write was given up.
    EXPECT_EQ(LOG_flushQso(), 1); // nothing pending
}

TEST_F(LogWrites, SavingAroundAPendingIndex)
{
    const struct {
        int index;
        const char* what;
    } cases[] = {{4, "below the pending index: written at once, then the flush"},
                 {11, "at or above it: the flush writes it"},
                 {15, "a new record past the last: written after the flush"}};
    for (const auto& c : cases) {
        change(8, "PEND8");
        // Record 13 is changed but never passed to LOG_saveQso. It gets into the file only if the
        // flush from 8 runs through to the last record.
        change(13, "PEND13");
        LOG_saveQso(8, LOG_getQso(8), 1);
        tagQSO_v4 q = *LOG_getQso(0);
        std::strcpy(q.szLoggedCall, "SAVED");
        // The flush writes what is in memory, so a record at or above the pending index must be
        // there too and not only in q. Index 15 is past the last QSO and is passed through q
        // alone.
        if (c.index < LOG_getQsoCount())
            *LOG_getQso(c.index) = q;
        LOG_saveQso(c.index, &q, 0);
        EXPECT_EQ(LOG_getLowestChangedIndex(), -1) << c.what;
        EXPECT_EQ(callInFile(c.index), "SAVED") << c.what;
        EXPECT_EQ(callInFile(8), "PEND8") << c.what;
        EXPECT_EQ(callInFile(13), "PEND13") << c.what;
        EXPECT_TRUE(boxes.boxes.empty());
    }
}

TEST_F(LogWrites, GivingUpAWriteLeavesTheRecordPending)
{
    const std::string moved = path("moved.qx4");
    // With the file moved away, the write cannot open it and asks what to do. Cancel must not lose
    // the change: index 6 stays pending through the failed save and the failed flush, until the
    // file is back.
    std::filesystem::rename(path(), moved);
    change(6, "LATER6");
    boxes.answers = {platform::IDCANCEL};
    LOG_saveQso(6, LOG_getQso(6), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("[LOG_saveQso]\nProblem opening file, cause:\n", 0), 0u);
    EXPECT_EQ(boxes.boxes[0].flags & platform::MB_TYPEMASK, unsigned(platform::MB_RETRYCANCEL));
    EXPECT_EQ(LOG_getLowestChangedIndex(), 6);

    boxes.answers = {platform::IDCANCEL};
    EXPECT_EQ(LOG_flushQso(), 1);
    EXPECT_EQ(boxes.boxes.back().text.rfind("[LOG_flushQso]\nProblem opening file, cause:\n", 0), 0u);
    EXPECT_EQ(LOG_getLowestChangedIndex(), 6);

    std::filesystem::rename(moved, path());
    EXPECT_EQ(LOG_flushQso(), 0);
    EXPECT_EQ(callInFile(6), "LATER6");
    EXPECT_EQ(LOG_getLowestChangedIndex(), -1);
}

TEST_F(LogWrites, RetryWritesOnceTheFileIsBack)
{
    const std::string moved = path("moved.qx4");
    std::filesystem::rename(path(), moved);
    change(2, "RETRY2");
    // Setting a null handler hands back the one in place, which is kept so that it can be put back
    // before the test ends. The handler set next refers to local variables and must not outlive
    // them.
    platform::MessageBoxHandler inner = platform::setMessageBoxHandler(nullptr);
    platform::setMessageBoxHandler([&](const std::string& text, const std::string& caption, unsigned flags) {
        // The file comes back while the question is open, so the repeated attempt finds it and the
        // record is written by the same LOG_saveQso call.
        std::filesystem::rename(moved, path());
        return platform::IDRETRY;
    });
    LOG_saveQso(2, LOG_getQso(2), 0);
    platform::setMessageBoxHandler(inner);
    EXPECT_EQ(callInFile(2), "RETRY2");
    EXPECT_EQ(LOG_getLowestChangedIndex(), -1);
}

TEST_F(LogWrites, WholeLogSaveReplacesTheFileAndClearsThePendingIndex)
{
    change(1, "WHOLE1");
    LOG_saveQso(1, LOG_getQso(1), 1);
    ASSERT_TRUE(LOG_saveLog());
    // The whole file was written from memory, the pending record included, so nothing is left for
    // a later flush.
    EXPECT_EQ(LOG_getLowestChangedIndex(), -1);
    EXPECT_EQ(callInFile(1), "WHOLE1");
    EXPECT_EQ(std::filesystem::file_size(path()), kHeader + 15 * kRecord);
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path(); // no temporary file left
}

TEST_F(LogWrites, WholeLogSaveFailureKeepsTheOldFile)
{
    const std::string before = qxtest::readFile(path());
    change(1, "LOST1");
    LOG_saveQso(1, LOG_getQso(1), 1);
    // Only the log's own path changes; path() still names the first file. The save fails in the
    // folder that does not exist, and the pending index has to survive so that the change can
    // still be written.
    LOG_setFilePath(dir.file("no-such-folder/TEST.qx4"));
    EXPECT_FALSE(LOG_saveLog());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("[LOG_saveLog]\nProblem opening file, cause:\n", 0), 0u);
    EXPECT_EQ(LOG_getLowestChangedIndex(), 1);
    EXPECT_EQ(qxtest::readFile(path()), before);
}

TEST_F(LogTest, ProgressIsShownEveryFiftyRecordsAndCanCancel)
{
    std::string bytes = header().str();
    for (int i = 0; i < 120; ++i)
        bytes += record("K" + std::to_string(i)).str();
    qxtest::writeFile(path(), bytes);
    RecordingProgress progress;
    LOG_setProgressCallback(&progress);
    ASSERT_TRUE(open(path()));
    EXPECT_EQ(progress.title, "Loading QSO (TEST.qx4)");
    EXPECT_EQ(progress.text, "In progress...");
    // 120 records give 120 / 50 = 2 full steps, and the last 20 records add none. The upper limit
    // must match the number of steps for the progress to reach its end.
    EXPECT_EQ(progress.upper, 2);
    EXPECT_EQ(progress.steps, 2);
    EXPECT_TRUE(progress.ended);

    RecordingProgress cancelling;
    cancelling.cancelAtStep = 2;
    LOG_setProgressCallback(&cancelling);
    // The cancel comes at the second step, with part of the records already read. The load must
    // then close the log completely and not keep a shortened one that could later be saved over
    // the file.
    EXPECT_FALSE(open(path()));
    EXPECT_EQ(LOG_getFilePath(), "");
    EXPECT_EQ(LOG_getQsoCount(), 0);
    EXPECT_EQ(qxtest::readFile(path()), bytes);
    // Both callbacks are local to this test, so the pointer has to be cleared before they go out
    // of scope.
    LOG_setProgressCallback(nullptr);
}
