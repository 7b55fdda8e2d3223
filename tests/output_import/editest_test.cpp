// Editest files: ".bin" records and the ".dta" station record built byte by byte here,
// imported into new logs; logs exported as ".bin" files and imported back.
#include "import_fixture.h"

#include "foundation/band_utils.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "output/import/editest_files.h"
#include "rules/contest_ids.h"
#include "rules/rules_tables.h"

#include <gtest/gtest.h>

namespace {

using namespace importtest;

// The fields of one ".bin" record. The defaults describe a contact that imports as CW on band 12:
// the reports have three characters and the band code is 0. A test changes just the fields it is
// about.
struct Bin {
    std::string date = "28-11-25", time = "12:34", call = "F6ABC", sent = "599", rcvd = "599", number = "001",
                grid = "JN18EU";
    int record = 1, serial = 7;
    uint8_t code = 0;
};

// Builds the 68 bytes of one record. The text columns are right-aligned and add up to
// 9+6+14+4+4+5+7+5+5 = 59 bytes, so the band code sits at offset 59 and eight 0x7F bytes fill
// offsets 60 to 67. The export tests read the same offsets.
std::string binRecord(const Bin& b)
{
    // 59 characters and the terminating zero fit. A value wider than its column would push all
    // later ones to the right, because the widths in the format are minimums and cut nothing.
    char text[64];
    std::snprintf(text, sizeof text, "%9s%6s%14s%4s%4s%5s%7s%5d%5d", b.date.c_str(), b.time.c_str(), b.call.c_str(),
                  b.sent.c_str(), b.rcvd.c_str(), b.number.c_str(), b.grid.c_str(), b.record, b.serial);
    std::string r(text);
    // The code is appended after the conversion from the C string, since code 0 is a zero byte and
    // would end the text there. Appended as a char it counts as a byte of the record.
    r += char(b.code);
    r += std::string(8, '\x7F');
    return r;
}

// Builds a station record with fixed offsets. The byte at 210 selects the contest, for example 2
// for QX_CONTEST_THF_EU, and the one at 212 the mode category, where the default 1 is expected to
// give CW.
std::string dta(uint8_t kind, uint8_t mode = 1)
{
    // Bytes that no field below writes stay zero.
    std::string d(EDITEST_STATION_SIZE, '\0');
    text(d, 0, "F5XYZ");
    text(d, 13, "59");
    text(d, 16, "JN18EU");
    text(d, 23, "Jean Dupont");
    text(d, 73, "12 rue des Ondes");
    text(d, 123, "75001");
    text(d, 130, "Paris");
    text(d, 160, "F5XYZ F6ABC");
    d[210] = char(kind);
    d[212] = char(mode);
    return d;
}

class EditestTest : public ImportTest {
protected:
    // Writes the records as "contest.bin", imports them into "NEW.qx4" and returns the QSOs,
    // leaving the log's header in the member header. With a negative kind no ".dta" file is
    // written, but one from an earlier call stays in the directory and would be used, so a test
    // that wants none has to remove it.
    std::vector<tagQSO_v4> import(const std::vector<Bin>& records, int kind = -1)
    {
        std::string bin;
        for (const Bin& b : records)
            bin += binRecord(b);
        write("contest.bin", bin);
        if (kind >= 0)
            write("contest.dta", dta(uint8_t(kind)));
        // A test may import several times. Removing the previous log makes sure that the bytes
        // read below come from this import.
        std::filesystem::remove(dir.file("NEW.qx4"));
        EXPECT_EQ(IMPORT_editest2Qx(dir.file("contest.bin"), dir.file("NEW")), 1);
        const std::string bytes = qxtest::readFile(dir.file("NEW.qx4"));
        EXPECT_GE(bytes.size(), LOG_HEADER_SIZE);
        // EXPECT_GE does not stop the function, so the minimum keeps the copy inside a log that
        // came out too short.
        std::memcpy(&header, bytes.data(), std::min(bytes.size(), sizeof header));
        return recordsOf(bytes);
    }
    tagLOG_HEADER header {};
};

TEST_F(EditestTest, RecordsAndStationDataMakeTheLog)
{
    Bin ssb;
    ssb.sent = "59";
    ssb.rcvd = "57";
    ssb.number = "012";
    ssb.code = 1;
    // Kind 2 is the contest. The two records differ in band code and in the length of their
    // reports, which is what the mode is taken from.
    const std::vector<tagQSO_v4> q = import({Bin{}, ssb}, 2);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(header.nContestId, QX_CONTEST_THF_EU);
    EXPECT_EQ(header.nModeCategoryId, QX_MODECATEGORY_CW);
    EXPECT_STREQ(header.szMyCall, "F5XYZ");
    EXPECT_STREQ(header.szSentExchange, "59");
    EXPECT_STREQ(header.szMyGrid, "JN18EU");
    EXPECT_STREQ(header.szName, "Jean Dupont");
    EXPECT_STREQ(header.szAddress1, "12 rue des Ondes");
    // Postal code and town are two fields in the ".dta" file and are joined with a space here.
    EXPECT_STREQ(header.szAddress3, "75001 Paris");
    EXPECT_STREQ(header.szOperators, "F5XYZ F6ABC");
    EXPECT_STREQ(header.szVersion, "4.60.0"); // without it the log would not open

    EXPECT_STREQ(q[0].szLoggedCall, "F6ABC");
    EXPECT_STREQ(q[0].szTime, "12:34");
    // 12:34 is 43200 + 2040 = 45240 seconds after kStart, the midnight that begins the default
    // date.
    EXPECT_EQ(q[0].lgmtTime, kStart + 12 * 3600 + 34 * 60);
    EXPECT_STREQ(q[0].szRstSent, "599");
    // Received report and number are joined, "599" and "001", while the grid goes to szRcvd2.
    EXPECT_STREQ(q[0].szRcvd, "599001");
    EXPECT_STREQ(q[0].szRcvd2, "JN18EU");
    EXPECT_EQ(q[0].nSerialSent, 7);
    EXPECT_EQ(q[0].nModeID, QX_MODE_CW);
    EXPECT_EQ(q[0].nBandID, 12);
    EXPECT_EQ(q[0].dwFrequency, RULES_getDefaultFrequency(12, QX_MODE_CW));
    EXPECT_STREQ(q[0].szStationName, "EDITEST");
    EXPECT_EQ(q[1].nModeID, QX_MODE_SSB); // a 2-character report
    EXPECT_STREQ(q[1].szRcvd, "57012");
    EXPECT_EQ(q[1].nBandID, 14);
    ASSERT_EQ(LOG_openLog(dir.file("NEW.qx4"), 1), 1);
    EXPECT_EQ(LOG_getQsoCount(), 2);
}

TEST_F(EditestTest, BandCodesDependOnTheContest)
{
    // The same code means another band in another contest: code 2 is band 16 for kind 0, 5 for
    // kind 10 and 12 for kind 7. In the HF row codes 4 and 5 both give band 9.
    const struct {
        int kind, contest;
        std::vector<int> bands; // codes 0 to 5
    } cases[] = {
        {0, QX_CONTEST_REF_THF, {12, 14, 16, 17, 19, 20}},
        {10, QX_CONTEST_REF_HF, {2, 3, 5, 7, 9, 9}},
        {7, QX_CONTEST_IARU_VHF, {12, 12, 12, 12, 12, 12}},
        {8, QX_CONTEST_IARU_UHF, {12, 14, 16, 17, 19, 20}},
        {4, QX_CONTEST_IARU_CW, {12, 14, 16, 17, 19, 20}},
        {5, QX_CONTEST_THF_EU_GRIDSQUARE, {12, 14, 16, 17, 19, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::vector<Bin> records(6);
        // Record i carries code i, so a QSO's position tells its code. That holds as long as no
        // record is left out, which the size check below makes sure of.
        for (int code = 0; code < 6; ++code)
            records[size_t(code)].code = uint8_t(code);
        const std::vector<tagQSO_v4> q = import(records, c.kind);
        EXPECT_EQ(header.nContestId, c.contest);
        ASSERT_EQ(q.size(), 6u);
        for (int code = 0; code < 6; ++code)
            EXPECT_EQ(q[size_t(code)].nBandID, c.bands[size_t(code)]) << code;
    }
}

TEST_F(EditestTest, CenturyBlankFieldsAndShortRecords)
{
    // The two-digit year turns over between 79 and 80: 79 becomes 2079 and 80 becomes 1980.
    Bin y79, y80, noNumber;
    y79.date = "01-02-79";
    y80.date = "01-02-80";
    noNumber.number = "";
    std::vector<tagQSO_v4> q = import({y79, y80, noNumber}, 0);
    ASSERT_EQ(q.size(), 3u);
    const time_t t79 = time_t(q[0].lgmtTime), t80 = time_t(q[1].lgmtTime);
    std::tm a {}, b {};
    gmtime_r(&t79, &a);
    gmtime_r(&t80, &b);
    EXPECT_EQ(a.tm_year + 1900, 2079);
    // tm_mon counts from 0, so 1 is February: in "01-02-79" the day comes first.
    EXPECT_EQ(a.tm_mon, 1);
    EXPECT_EQ(b.tm_year + 1900, 1980);
    // An all-blank field gives no token: the grid takes the number's place and so on.
    EXPECT_STREQ(q[2].szRcvd, "599JN18EU");
    // The record number 1 has moved into the place of the grid.
    EXPECT_STREQ(q[2].szRcvd2, "1");

    // 69 bytes are two records; the second, one byte long, means nothing and is left out.
    write("contest.bin", binRecord(Bin{}) + "x");
    std::filesystem::remove(dir.file("NEW.qx4"));
    ASSERT_EQ(IMPORT_editest2Qx(dir.file("contest.bin"), dir.file("NEW")), 1);
    // Room for the header and one QSO, so the lone byte added nothing.
    EXPECT_EQ(qxtest::readFile(dir.file("NEW.qx4")).size(), LOG_HEADER_SIZE + QSO_RECORD_SIZE);
    // A band code the format does not have leaves the record out.
    Bin odd;
    odd.code = 9;
    EXPECT_EQ(import({odd, Bin{}}, 0).size(), 1u);
    // Without a ".dta" file the header is empty and the contest's column is the VHF one.
    std::filesystem::remove(dir.file("contest.dta"));
    q = import({Bin{}});
    EXPECT_EQ(header.nContestId, 0);
    EXPECT_STREQ(header.szMyCall, "");
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].nBandID, 12);
}

// The inputs fail at different points: an unsupported contest, a dialog that returns 0 and a
// source that cannot be opened. After them the directory must hold the two input files and no
// started log.
TEST_F(EditestTest, FailedImportsLeaveNothing)
{
    write("contest.bin", binRecord(Bin{}));
    write("contest.dta", dta(1));
    EXPECT_EQ(IMPORT_editest2Qx(dir.file("contest.bin"), dir.file("NEW")), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Import not possible:\nThis contest is not supported by QX!");
    EXPECT_EQ(files(), (std::set<std::string>{"contest.bin", "contest.dta"}));

    write("contest.dta", dta(13));
    EXPECT_EQ(IMPORT_editest2Qx(dir.file("contest.bin"), dir.file("NEW")), 0);
    write("contest.dta", dta(2));
    // Kind 2 is a supported contest, so here it is the dialog's 0 that ends the import.
    CONTESTCFG_setDialogRunner([](tagLOG_HEADER*) { return 0; });
    EXPECT_EQ(IMPORT_editest2Qx(dir.file("contest.bin"), dir.file("NEW")), 0);
    EXPECT_EQ(files(), (std::set<std::string>{"contest.bin", "contest.dta"}));

    boxes.boxes.clear();
    EXPECT_EQ(IMPORT_editest2Qx(dir.file("none.bin"), dir.file("NEW")), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // rfind with position 0 can match at the start alone, so this tests a prefix and leaves the
    // cause that follows open.
    EXPECT_EQ(boxes.boxes[0].text.rfind("[IMPORT_editest2Qx]\nProblem opening file, cause:\n", 0), 0u);
    EXPECT_EQ(files(), (std::set<std::string>{"contest.bin", "contest.dta"}));
}

class EditestExportTest : public ImportTest {
protected:
    // A log of the contest with the QSOs, each with its grid square.
    std::string logOf(int contest, const std::vector<Qso>& qsos, const std::vector<std::string>& grids)
    {
        // The grid is written at offset 61 of the single record, before it is appended to the log.
        // There must be a grid for each QSO, even if it is empty.
        Station s;
        s.contest = contest;
        std::string bytes = header(s);
        for (size_t i = 0; i < qsos.size(); ++i) {
            std::string r = record(qsos[i], int(i));
            text(r, 61, grids[i]);
            bytes += r;
        }
        return write("LOG.qx4", bytes);
    }
};

TEST_F(EditestExportTest, ExportedQsosComeBack)
{
    // The six bands are the whole VHF column, codes 0 to 5. Mode 1 goes with two-character
    // reports, so "59001" splits into 59 and 001, and "599123" with mode 0 into 599 and 123. The
    // last QSO has frequency 0, yet its band code is still expected.
    const std::vector<Qso> qsos = {{"DL1AB", 12, 1, 1443000, "59001", 0},  {"OH2XX", 14, 0, 4321000, "599123", 61},
                                   {"G4ABC", 16, 0, 12961000, "599007", 62}, {"K1ZZ", 17, 0, 23201000, "599004", 63},
                                   {"JA1XY", 19, 1, 57601000, "5912", 64},   {"VK2AB", 20, 0, 0, "599999", 65}};
    const std::string log = logOf(QX_CONTEST_THF_EU, qsos, {"JO31", "KP20LE", "IO91", "FN42", "PM95", "QF56"});
    boxes.answers = {platform::IDOK};
    ASSERT_EQ(IMPORT_Qx2Editest(log, dir.file("out.bin")), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "The \".dta\" file will not be generated during export.");
    const std::string bin = qxtest::readFile(dir.file("out.bin"));
    ASSERT_EQ(bin.size(), qsos.size() * EDITEST_RECORD_SIZE);
    EXPECT_EQ(bin.substr(0, 59), " 28-11-25 00:00         DL1AB  59  59  001   JO31    1    1");
    for (size_t k = 0; k < qsos.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(int(bin[68 * k + 59]), TOOLS_getEditestBandCode(qsos[k].band));
        EXPECT_EQ(bin.substr(68 * k + 60, 8), std::string(8, '\x7F'));
    }

    // The export writes no ".dta" file, so the test supplies one with the same base name. Kind 2
    // matches the log's contest and lets the codes turn back into the same bands.
    write("out.dta", dta(2));
    ASSERT_EQ(IMPORT_editest2Qx(dir.file("out.bin"), dir.file("BACK")), 1);
    const std::vector<tagQSO_v4> back = recordsOf(qxtest::readFile(dir.file("BACK.qx4")));
    ASSERT_EQ(back.size(), qsos.size());
    const std::string original = qxtest::readFile(log);
    for (size_t k = 0; k < qsos.size(); ++k) {
        SCOPED_TRACE(k);
        tagQSO_v4 a;
        std::memcpy(&a, original.data() + LOG_HEADER_SIZE + k * QSO_RECORD_SIZE, sizeof a);
        const tagQSO_v4& b = back[k];
        // The frequency is not compared, because a record carries just a band code.
        EXPECT_EQ(b.lgmtTime, a.lgmtTime);
        EXPECT_STREQ(b.szTime, a.szTime);
        EXPECT_STREQ(b.szLoggedCall, a.szLoggedCall);
        EXPECT_STREQ(b.szRstSent, a.szRstSent);
        EXPECT_STREQ(b.szRcvd, a.szRcvd);
        EXPECT_STREQ(b.szRcvd2, a.szRcvd2);
        EXPECT_EQ(b.nSerialSent, a.nSerialSent);
        EXPECT_EQ(b.nBandID, a.nBandID);
        EXPECT_EQ(b.nModeID, a.nModeID);
    }
}

// Code 0 stands for several bands, so a round trip can change them: band 12 is written as 0 and
// comes back as 2 with an HF contest, but as 12 with a VHF one.
TEST_F(EditestExportTest, TwoMetresAndTheHfColumn)
{
    const std::string log = logOf(QX_CONTEST_REF_HF, {{"DL1AB", 12, 0, 1443000, "599001", 0},
                                                      {"OH2XX", 4, 0, 101200, "599002", 1},
                                                      {"G4ABC", 5, 0, 140250, "599003", 2}},
                                  {"", "", ""});
    ASSERT_EQ(IMPORT_Qx2Editest(log, dir.file("out.bin")), 1);
    const std::string bin = qxtest::readFile(dir.file("out.bin"));
    EXPECT_EQ(bin[59], 0); // 2 m has no code of its own, as 30 m
    EXPECT_EQ(bin[68 + 59], 0);
    write("out.dta", dta(10));
    ASSERT_EQ(IMPORT_editest2Qx(dir.file("out.bin"), dir.file("HF")), 1);
    std::vector<tagQSO_v4> q = recordsOf(qxtest::readFile(dir.file("HF.qx4")));
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].nBandID, 2); // 80 m in an HF contest
    // Band 5 has a code of its own in the HF column, 2, and survives the round trip.
    EXPECT_EQ(q[2].nBandID, 5);
    write("out.dta", dta(0));
    ASSERT_EQ(IMPORT_editest2Qx(dir.file("out.bin"), dir.file("VHF")), 1);
    q = recordsOf(qxtest::readFile(dir.file("VHF.qx4")));
    EXPECT_EQ(q[0].nBandID, 12); // 144 MHz in a VHF contest
}

// Number and grid are cut at the end to their 5 and 7 columns: "1234567" leaves "12345" and
// "JO31LE12X" leaves "JO31LE1". The counters after them must still start at offset 49.
TEST_F(EditestExportTest, LongTextsStayInsideTheirFields)
{
    const std::string log = logOf(QX_CONTEST_THF_EU, {{"DL1ABCDEFGHIJ", 12, 0, 1443000, "5991234567", 0}},
                                  {"JO31LE12X"});
    ASSERT_EQ(IMPORT_Qx2Editest(log, dir.file("out.bin")), 1);
    const std::string bin = qxtest::readFile(dir.file("out.bin"));
    ASSERT_EQ(bin.size(), EDITEST_RECORD_SIZE);
    EXPECT_EQ(bin.substr(37, 5), "12345");
    EXPECT_EQ(bin.substr(42, 7), "JO31LE1");
    EXPECT_EQ(bin.substr(49, 10), "    1    1");
    EXPECT_EQ(bin.substr(60), std::string(8, '\x7F'));
}

TEST_F(EditestExportTest, QuestionsAndRefusals)
{
    const std::string log = logOf(QX_CONTEST_THF_EU, {{"DL1AB", 12, 0, 1443000, "599001", 0}}, {"JO31"});
    write("out.bin", "old");
    boxes.answers = {platform::IDNO};
    EXPECT_EQ(IMPORT_Qx2Editest(log, dir.file("out.bin")), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "The target file already exists:\n" + dir.file("out.bin") +
                                       "\nWould you like to continue anyway?\nIf you click on YES, the data of the "
                                       "old file will be lost.");
    EXPECT_EQ(boxes.boxes[0].flags, unsigned(platform::MB_YESNO | platform::MB_ICONWARNING));
    // The answer No must leave the old content untouched.
    EXPECT_EQ(qxtest::readFile(dir.file("out.bin")), "old");
    // Yes: the warning about the ".dta" file still comes.
    boxes.boxes.clear();
    boxes.answers = {platform::IDYES};
    EXPECT_EQ(IMPORT_Qx2Editest(log, dir.file("out.bin")), 1);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text, "The \".dta\" file will not be generated during export.");
    // A source shorter than a log header, and the source itself as the target.
    boxes.boxes.clear();
    write("short.qx4", std::string(100, 'x'));
    EXPECT_EQ(IMPORT_Qx2Editest(dir.file("short.qx4"), dir.file("s.bin")), 0);
    EXPECT_EQ(IMPORT_Qx2Editest(log, log), 0);
    // Two calls, three boxes: the short source brings two, the second being the refusal. The
    // source as its own target brings one and no question about overwriting, although the file
    // exists.
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[1].text, dir.file("short.qx4") + " is too short to be a Quoxtera log file.\n\nNothing was written.");
    EXPECT_EQ(boxes.boxes[2].text.rfind("The file to write is the file to convert", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("s.bin")));
    // Still one header and one QSO, so the refused export did not truncate its source.
    EXPECT_EQ(qxtest::readFile(log).size(), LOG_HEADER_SIZE + QSO_RECORD_SIZE);
}

} // namespace
