/*
 * Writes logs of earlier versions byte by byte, opens them through LogTest::open and checks the
 * converted file at raw offsets of the current format. The version 3 builders below serve several
 * tests, while the version 2 and QTC bytes are laid out inside the tests that need them. The
 * header load comes first in an opening, and its failure ends the opening before the records are
 * loaded. Conversion asks in a message box, which the fixture records, so box texts and counts are
 * checked beside the bytes on disk. The last tests need only the file path set, not an open log.
 */
#include "log_fixture.h"

#include "log/file/log_versions.h"

#include <filesystem>

using namespace logtest;

namespace {

// A version 3 header takes 7268 bytes against 13944 now. The offsets here are the old ones; the
// expected tables in the conversion test hold the new ones, so a field added here needs its new
// offset there. The contest number at 356 also decides whether a ".qtc" file must accompany the
// log.
Bytes v3Header(int contest = 1)
{
    Bytes h(7268);
    h.text(0, "3.5").text(10, "OH2XX").text(24, "KP20").text(31, "16").text(3766, "EU").text(3776, "OH");
    h.text(3782, "15").text(3785, "18").text(3788, "UUSI").text(3760, "2A").text(41, "Matti").text(281, "Box 1");
    h.i32(344, 1).i32(348, 2).i32(352, 4).i32(356, contest).text(360, "OH2A OH2B").text(3720, "Contest Club");
    // Rows past the first show whether the conversion steps by the right row size: row 6 of 20
    // bytes is at 616 + 120 = 736, text 2 of 61 bytes at 1616 + 122 = 1738.
    h.i32(616 + 20 * 6, 111).i32(616 + 20 * 6 + 16, 4).u8(3392 + 6, 9).text(1616 + 61 * 2, "$SERIAL");
    h.text(3793 + 61 * 10, "QRZ?").i32(2288, 28).i32(2292, -5).u8(2300, 3).i32(2320, 1).text(2324, "RUN");
    h.text(2335, "100W").i32(2344, 2).text(2348, "Soap").i32(3384, 0x30).text(3442, "/t/targets.txt");
    h.i32(3708, 900).u8(3765, 2).i32(4464, 1).i32(4468, 99).u8(4472, 6).i32(4476, -10).u8(4480, 1);
    return h;
}

// A version 3 record takes 292 bytes and holds its time in 4 bytes at offset 20, hence the 32-bit
// parameter.
Bytes v3Record(const std::string& call, int32_t time)
{
    Bytes r(292);
    r.i32(0, 3).i32(4, 2).i32(8, 1).text(12, "01:02").u16(18, 12).i32(20, time).text(24, call).text(38, "59");
    r.text(42, "5914").text(53, "KP20").text(63, "B").i32(68, 1500).i32(72, 45).i32(76, 2).u32(80, 0x104);
    r.u32(84, 37000).text(88, "STN3").u8(99, 1).u8(100, 3).u8(103, 5).u32(104, 77).text(108, "KP20LE");
    r.text(115, "MISC").text(141, "LOC1").u16(146, 999).f32(148, 60.5f).u32(160, 37100).text(164, "M2");
    r.text(178, "OH2OP").text(186, "ABCD");
    // "ABCD" fills bytes 186 to 189 and this filler starts right behind it, so the text has no
    // terminator in the old record. The conversion has to end it itself and must not take the
    // filler along.
    for (size_t i = 190; i < 292; ++i)
        r.u8(i, 0xEE); // not carried over
    return r;
}

// Two records, 7268 + 2 * 292 = 7852 bytes in all. The time of -1 in the first shows whether the
// sign survives the widening; the second shows that the next record is found at the right place.
std::string v3Log(int contest = 1)
{
    return v3Header(contest).str() + v3Record("OH1AA", -1).str() + v3Record("OH6BB", 1000000000).str();
}

} // namespace

// The leading number decides, after optional blanks or "QX", but "x4" gives 0. Beta matters for
// 3.0 alone: "3.0 beta 2" counts as version 2, "3.5 beta" as 3. Zero stands for a text that names
// no known version.
TEST(LogVersionText, DecidesTheVersion)
{
    const struct {
        const char* text;
        int version;
    } cases[] = {{"QX 4.1", 4},     {"4.60.0", 4},    {"4", 4},         {"3.0", 3},   {"3.5", 3},
                 {"3.0 beta 2", 2}, {"3.0beta", 2},   {"3.5 beta", 3},  {"2.1", 2},   {"5.0", 0},
                 {"1.9", 0},        {"", 0},          {"QX", 0},        {"  4.1", 4}, {"x4", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(LOG_versionOfText(c.text), c.version) << c.text;
}

TEST_F(LogTest, UnknownVersionIsRefusedAndLeftUntouched)
{
    Bytes h = header();
    h.text(0, "5.0\0\0\0\0");
    const std::string bytes = logFile(h, {record("K1AR")});
    qxtest::writeFile(path(), bytes);
    EXPECT_FALSE(open(path()));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "This log can't be opened with this version of Quoxtera.");
    EXPECT_EQ(boxes.boxes[0].flags & platform::MB_ICONMASK, unsigned(platform::MB_ICONERROR));
    EXPECT_TRUE(LOG_isHeaderSaveSuppressed());
    // The save is called on purpose: with saving suppressed it must leave the refused file byte
    // for byte as it was.
    LOG_saveHeader();
    EXPECT_EQ(qxtest::readFile(path()), bytes);
}

// The old file stays as it is, and the log in use becomes the new file beside it, with the
// extension replaced.
TEST_F(LogTest, VersionThreeLogIsConvertedIntoANewFile)
{
    const std::string old = v3Log();
    qxtest::writeFile(path("LOG.V3"), old);
    ASSERT_TRUE(open(path("LOG.V3")));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text,
              "QX will convert this v3 log to the v4 format.\nA new file with the \"qx4\" extension will be created.");
    EXPECT_EQ(boxes.boxes[0].flags, unsigned(platform::MB_OKCANCEL | platform::MB_ICONQUESTION));
    EXPECT_EQ(LOG_getFilePath(), path("LOG.qx4"));
    EXPECT_EQ(qxtest::readFile(path("LOG.V3")), old);
    EXPECT_EQ(LOG_getQsoCount(), 2);

    const std::string f = qxtest::readFile(path("LOG.qx4"));
    ASSERT_EQ(f.size(), kHeader + 2 * kRecord);
    // Texts in the two tables grow from 61 to 121 bytes a slot, so slot 2 moves from 1738 to 2263
    // + 242 = 2505. Copying a table as one block would misplace every slot after the first.
    const struct {
        size_t at;
        const char* text;
    } texts[] = {{0, "4.60.0"}, {10, "OH2XX"}, {24, "KP20"},   {31, "16"},     {41, "EU"},         {51, "OH"},
                 {57, "15"},    {60, "18"},    {63, "UUSI"},   {68, "2A"},     {73, "Matti"},      {313, "Box 1"},
                 {392, "OH2A OH2B"}, {647, "Contest Club"}, {2263 + 121 * 2, "$SERIAL"}, {3957 + 121 * 10, "QRZ?"},
                 {9076, "RUN"}, {9087, "100W"}, {9100, "Soap"}, {10144, "/t/targets.txt"}};
    for (const auto& t : texts)
        EXPECT_EQ(textAt(f, t.at), t.text) << t.at;
    const struct {
        size_t at;
        int32_t value;
    } ints[] = {{376, 1},      {380, 2},     {384, 4},      {388, 1},     {688 + 120, 111}, {688 + 136, 4},
                {9040, 28},    {9044, -5},   {9072, 1},     {9096, 2},    {10136, 0x30},    {10408, 900},
                {10424, 1},    {10428, 99},  {10436, -10}};
    for (const auto& v : ints)
        EXPECT_EQ(i32At(f, v.at), v.value) << v.at;
    EXPECT_EQ(u8At(f, 2188 + 6), 9);
    EXPECT_EQ(u8At(f, 9052), 3);
    EXPECT_EQ(u8At(f, 10420), 2);
    EXPECT_EQ(u8At(f, 10432), 6);
    EXPECT_EQ(u8At(f, 10440), 1);

    // The time grows from 4 bytes at 20 to 8 bytes at 24, which moves the checked fields behind it
    // by 8: the callsign from 24 to 32, the frequency from 84 to 92. The byte at 103 is the
    // exception and goes to 109.
    const size_t r = kHeader;
    EXPECT_EQ(i64At(f, r + 24), -1); // the time widened with its sign
    EXPECT_EQ(i64At(f, r + kRecord + 24), 1000000000);
    EXPECT_EQ(i32At(f, r + 0), 3);
    EXPECT_EQ(i32At(f, r + 4), 2);
    EXPECT_EQ(textAt(f, r + 12), "01:02");
    EXPECT_EQ(u16At(f, r + 18), 12);
    EXPECT_EQ(textAt(f, r + 32), "OH1AA");
    EXPECT_EQ(textAt(f, r + 46), "59");
    EXPECT_EQ(textAt(f, r + 50), "5914");
    EXPECT_EQ(textAt(f, r + 61), "KP20");
    EXPECT_EQ(textAt(f, r + 71), "B");
    EXPECT_EQ(i32At(f, r + 76), 1500);
    EXPECT_EQ(i32At(f, r + 88), 0x104);
    EXPECT_EQ(i32At(f, r + 92), 37000);
    EXPECT_EQ(textAt(f, r + 96), "STN3");
    EXPECT_EQ(u8At(f, r + 107), 1);
    EXPECT_EQ(u8At(f, r + 108), 3);
    EXPECT_EQ(u8At(f, r + 109), 5);
    EXPECT_EQ(i32At(f, r + 112), 77);
    EXPECT_EQ(textAt(f, r + 116), "KP20LE");
    EXPECT_EQ(textAt(f, r + 123), "MISC");
    EXPECT_EQ(textAt(f, r + 149), "LOC1");
    EXPECT_EQ(u16At(f, r + 154), 999);
    EXPECT_FLOAT_EQ(f32At(f, r + 156), 60.5f);
    EXPECT_EQ(i32At(f, r + 168), 37100);
    EXPECT_EQ(textAt(f, r + 172), "M2");
    EXPECT_EQ(textAt(f, r + 186), "OH2OP");
    EXPECT_EQ(textAt(f, r + 194), "ABCD");
    // "ABCD" ends with its terminator at 198; from 199 on, none of the 0xEE filler may appear.
    EXPECT_EQ(f.substr(r + 199, kRecord - 199), std::string(kRecord - 199, '\0'));
}

// Here the old log already has the name the new one would get, so source and target are the same
// path and the old content is replaced.
TEST_F(LogTest, VersionThreeLogWithTheNewNameIsConvertedThroughATemporaryFile)
{
    qxtest::writeFile(path("LOG.qx4"), v3Log());
    ASSERT_TRUE(open(path("LOG.qx4")));
    EXPECT_EQ(LOG_getFilePath(), path("LOG.qx4"));
    ASSERT_EQ(LOG_getQsoCount(), 2);
    EXPECT_STREQ(LOG_getQso(1)->szLoggedCall, "OH6BB");
    EXPECT_EQ(std::filesystem::file_size(path("LOG.qx4")), kHeader + 2 * kRecord);
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path(); // no temporary file left
}

// Contest 1400 needs the ".qtc" file: without it the opening fails, whereas the log with contest 1
// converts with no such file.
TEST_F(LogTest, VersionThreeQtcFileIsConvertedWithItsLog)
{
    // An old QTC record takes 108 bytes. Its first number grows from 4 to 8 bytes, so the other
    // fields move by 4 and two records fill 2 * 112 = 224 bytes.
    Bytes qtc(108);
    qtc.i32(0, -2).i32(4, 14).text(8, "OH2QTC").text(22, "1234").text(32, "0042").text(37, "DL1QTC").text(51, "599").i32(60, 8);
    qxtest::writeFile(path("WAE.V3"), v3Log(1400));
    qxtest::writeFile(path("WAE.V3.qtc"), qtc.str() + qtc.str());
    ASSERT_TRUE(open(path("WAE.V3")));
    const std::string f = qxtest::readFile(path("WAE.qx4.qtc"));
    ASSERT_EQ(f.size(), 224u);
    EXPECT_EQ(i64At(f, 112), -2);
    EXPECT_EQ(i32At(f, 112 + 8), 14);
    EXPECT_EQ(textAt(f, 12), "OH2QTC");
    EXPECT_EQ(textAt(f, 26), "1234");
    EXPECT_EQ(textAt(f, 36), "0042");
    EXPECT_EQ(textAt(f, 41), "DL1QTC");
    EXPECT_EQ(textAt(f, 55), "599");
    EXPECT_EQ(i32At(f, 64), 8);

    std::filesystem::remove(path("WAE.V3.qtc"));
    boxes.boxes.clear();
    EXPECT_FALSE(open(path("WAE.V3")));
    // The first box is the conversion question, the second the failure to open the file.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].text.rfind("[LOG_convertVersion]\nProblem opening file, cause:\n", 0), 0u);
}

// Version 2 has its own layout, with a header of 6216 bytes and records of 180. Its version text
// reads "3.0 beta 2", so the beta rule has to hold for the right layout to be chosen.
TEST_F(LogTest, VersionTwoLogIsConverted)
{
    Bytes h(6216);
    h.text(0, "3.0 beta 2").text(10, "G4XX").text(31, "001").i32(344, 7).i32(356, 5).text(360, "G4A");
    h.i32(616 + 20 * 29, 66).u8(2992 + 29, 4).text(1216 + 61 * 10, "AGN").i32(1888, 25).text(1924, "STN9");
    h.text(1935, "1KW").i32(2984, 0x8).text(3022, "t.txt").i32(3288, 120).text(3300, "Club").text(3340, "3A");
    Bytes r(180);
    r.i32(4, 5).text(12, "10:00").i32(20, -1).text(24, "G3AB").text(42, "59901234").text(51, "IO91").text(61, "C");
    r.i32(64, 700).u32(80, 140100).text(84, "STN9").u8(95, 1).u8(97, 2).u8(99, 3).u32(100, 5).text(104, "IO91WM");
    r.text(111, "INFO").text(125, "L2").u16(130, 31);
    const std::string old = h.str() + r.str();
    qxtest::writeFile(path("OLD.qxb"), old);
    ASSERT_TRUE(open(path("OLD.qxb")));
    EXPECT_NE(boxes.boxes[0].text.find("this v2 log"), std::string::npos);
    EXPECT_EQ(qxtest::readFile(path("OLD.qxb")), old);
    const std::string f = qxtest::readFile(path("OLD.qx4"));
    ASSERT_EQ(f.size(), kHeader + kRecord);
    EXPECT_EQ(textAt(f, 0), "4.60.0");
    EXPECT_EQ(textAt(f, 10), "G4XX");
    EXPECT_EQ(i32At(f, 376), 1); // any serial mode becomes one series
    EXPECT_EQ(i32At(f, 388), 5);
    EXPECT_EQ(textAt(f, 392), "G4A");
    EXPECT_EQ(i32At(f, 688 + 20 * 29), 66);
    EXPECT_EQ(u8At(f, 2188 + 29), 4);
    EXPECT_EQ(textAt(f, 2263 + 121 * 10), "AGN");
    EXPECT_EQ(i32At(f, 9040), 25);
    EXPECT_EQ(textAt(f, 9076), "STN9");
    EXPECT_EQ(textAt(f, 9087), "1KW");
    EXPECT_EQ(i32At(f, 10136), 0x8);
    EXPECT_EQ(textAt(f, 10144), "t.txt");
    EXPECT_EQ(i32At(f, 10408), 120);
    EXPECT_EQ(textAt(f, 647), "Club");
    EXPECT_EQ(textAt(f, 68), "3A");
    const size_t q = kHeader;
    EXPECT_EQ(i64At(f, q + 24), -1);
    EXPECT_EQ(textAt(f, q + 32), "G3AB");
    EXPECT_EQ(textAt(f, q + 50), "59901234");
    EXPECT_EQ(textAt(f, q + 61), "IO91");
    EXPECT_EQ(textAt(f, q + 71), "C");
    EXPECT_EQ(i32At(f, q + 76), 700);
    EXPECT_EQ(i32At(f, q + 92), 140100);
    EXPECT_EQ(textAt(f, q + 96), "STN9");
    EXPECT_EQ(u8At(f, q + 107), 1);
    EXPECT_EQ(u8At(f, q + 108), 2);
    EXPECT_EQ(u8At(f, q + 109), 3);
    EXPECT_EQ(i32At(f, q + 112), 5);
    EXPECT_EQ(textAt(f, q + 116), "IO91WM");
    EXPECT_EQ(textAt(f, q + 123), "INFO");
    EXPECT_EQ(textAt(f, q + 149), "L2");
    EXPECT_EQ(u16At(f, q + 154), 31);
}

TEST_F(LogTest, RefusedConversionWritesNothing)
{
    const std::string old = v3Log();
    qxtest::writeFile(path("LOG.V3"), old);
    // The recorder gives this answer to the conversion question, so the opening ends there.
    boxes.answers = {platform::IDCANCEL};
    EXPECT_FALSE(open(path("LOG.V3")));
    EXPECT_TRUE(LOG_isHeaderSaveSuppressed());
    LOG_saveHeader();
    EXPECT_EQ(qxtest::readFile(path("LOG.V3")), old);
    EXPECT_FALSE(std::filesystem::exists(path("LOG.qx4")));
}

// The first argument after the path adds "_WARMUP" when it is 1, and the stamp is written in UTC.
TEST_F(LogTest, DatedCopyName)
{
    const std::time_t t = 1709618828; // 2024-03-05 06:07:08 UTC
    EXPECT_EQ(LOG_datedCopyName("/logs/TEST.qx4", 1, t), "/logs/TEST_WARMUP_20240305060708.qx4");
    EXPECT_EQ(LOG_datedCopyName("/logs/TEST.qx4", 0, t), "/logs/TEST_20240305060708.qx4");

    qxtest::writeFile(path(), logFile(header(), {record("K1AR")}));
    LOG_setFilePath(path());
    LOG_saveDatedCopy(0);
    // The copy is stamped with the time of the run, so it is looked for by the start of its name.
    // "TEST.qx4" itself does not match "TEST_20".
    int copies = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("TEST_20", 0) == 0) {
            ++copies;
            EXPECT_EQ(qxtest::readFile(e.path().string()), qxtest::readFile(path()));
        }
    EXPECT_EQ(copies, 1);
}

// The time is taken from the file at the set path without opening the log. The value needs more
// than 32 bits, so a narrowed read would show.
TEST_F(LogTest, FirstQsoTimeIsReadFromTheFile)
{
    Bytes first = record("K1AR");
    first.i64(24, 1234567890123LL);
    // 543 bytes after the header are one short of a record, so they count as no QSO and give 0, as
    // a header alone does.
    const struct {
        std::string bytes;
        int64_t time;
    } cases[] = {{logFile(header(), {first, record("W1AW")}), 1234567890123LL},
                 {logFile(header(), {first}), 1234567890123LL},
                 {header().str() + std::string(543, 'x'), 0},
                 {header().str(), 0}};
    for (const auto& c : cases) {
        qxtest::writeFile(path(), c.bytes);
        LOG_setFilePath(path());
        EXPECT_EQ(LOG_getFirstQsoTime(), c.time);
    }
    LOG_setFilePath(path("missing.qx4"));
    EXPECT_EQ(LOG_getFirstQsoTime(), 0);
    // One box in all: the short and empty logs above gave 0 silently, and only the missing file is
    // reported.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("[LOG_getFirstQsoTime]\nProblem opening file, cause:\n", 0), 0u);
}
