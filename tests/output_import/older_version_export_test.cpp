// The copy of a log in the version-3 layout: every byte of the older header and records
// checked against the rows of the layout (texts cut, the rest zero), and the copy read
// back by the log's own reader of older versions.
#include "import_fixture.h"

#include "log/store/log_header.h"
#include "log/file/log_versions.h"
#include "log/store/qso_record.h"
#include "output/import/older_version_export.h"
#include "rules/contest_ids.h"

#include <gtest/gtest.h>

namespace {

using namespace importtest;

// One row of the layout: where it goes in the older file, where it comes from in the
// current one, and either a text (cut to limit characters, then a NUL) or raw bytes.
struct Row {
    // The first two are byte offsets. {344, 376, 16, 0} moves 16 raw bytes from 376 to 344, while
    // {10, 10, 14, 13} is a 14-byte text field of up to 13 characters and its NUL.
    size_t v3, v4, size; // size: the current field's size for a text, the byte count for raw bytes
    int limit;           // characters of a text; 0 for raw bytes
};

// Bytes 0 to 9 of the older header have no row, because the version text there is not copied from
// the source; the first test checks it separately.
std::vector<Row> headerRows()
{
    std::vector<Row> rows = {
        {10, 10, 14, 13},     {24, 24, 7, 6},        {31, 31, 10, 9},       {41, 73, 80, 79},     {121, 153, 80, 79},
        {201, 233, 80, 79},   {281, 313, 60, 59},    {344, 376, 16, 0},     {360, 392, 255, 254}, {616, 688, 600, 0},
        {2288, 9040, 12, 0},  {2300, 9052, 2, 0},    {2304, 9056, 20, 0},   {2324, 9076, 11, 10}, {2335, 9087, 7, 6},
        {2344, 9096, 4, 0},   {2348, 9100, 1024, 1023}, {3372, 10124, 20, 0}, {3392, 2188, 30, 0}, {3442, 10144, 260, 259},
        {3704, 10404, 16, 0}, {3720, 647, 40, 39},   {3760, 68, 5, 4},      {3765, 10420, 1, 0},  {3766, 41, 10, 9},
        {3776, 51, 6, 5},     {3782, 57, 3, 2},      {3785, 60, 3, 2},      {3788, 63, 5, 4},     {4464, 10424, 8, 0},
        {4472, 10432, 1, 0},  {4476, 10436, 4, 0},   {4480, 10440, 1, 0},
    };
    // Both groups of messages keep slots 0 to 10 and shrink from 121 to 61 bytes each. Slot 10 of
    // the first group goes from 2263 + 1210 = 3473 to 1616 + 610 = 2226. Later slots have no place
    // in the older header.
    for (size_t i = 0; i <= 10; ++i) {
        rows.push_back({1616 + 61 * i, 2263 + 121 * i, 121, 60});
        rows.push_back({3793 + 61 * i, 3957 + 121 * i, 121, 60});
    }
    return rows;
}

// The time has no row here: it shrinks from eight bytes at 24 to four at 20, which moves most
// later fields down by 8. The first test adds its row after setting a time of its own.
const std::vector<Row> kRecordRows = {
    {0, 0, 12, 0},    {12, 12, 6, 5},   {18, 18, 2, 0},    {24, 32, 14, 13},  {38, 46, 4, 3},    {42, 50, 11, 10},
    {53, 61, 10, 9},  {63, 71, 2, 1},   {68, 76, 20, 0},   {88, 96, 11, 10},  {99, 107, 1, 0},   {100, 108, 1, 0},
    {103, 109, 1, 0}, {104, 112, 4, 0}, {108, 116, 7, 6},  {115, 123, 26, 25}, {141, 149, 5, 4}, {146, 154, 2, 0},
    {148, 156, 12, 0}, {160, 168, 4, 0}, {164, 172, 14, 13}, {178, 186, 8, 7}, {186, 194, 5, 4},
};

// Every row's source filled: texts to the full width of their field, raw bytes with a
// pattern that has no zero.
void fill(std::string& bytes, const std::vector<Row>& rows)
{
    // Each value depends on its offset, so a field copied from a wrong place shows up. Offset 10
    // of a text gets 'K' and its last byte a NUL; raw offset 376 gets 1 + 126 = 127.
    for (const Row& r : rows)
        for (size_t i = 0; i < r.size; ++i)
            bytes[r.v4 + i] = r.limit ? (i + 1 < r.size ? char('A' + (r.v4 + i) % 26) : '\0') : char(1 + (r.v4 + i) % 250);
}

// Checks in two passes: the rows are compared and their bytes marked, then whatever is unmarked
// must be zero. The first skip bytes count as marked, for content the caller checks itself.
void expectRows(const std::string& out, const std::string& in, const std::vector<Row>& rows, size_t skip = 0)
{
    std::vector<bool> listed(out.size(), false);
    for (size_t i = 0; i < skip; ++i)
        listed[i] = true;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.v3);
        if (r.limit) {
            // The expected text ends at its NUL or at the limit, whichever comes first. A message
            // of 120 letters with limit 60 gives 60 letters, and the NUL is then expected at index
            // 60.
            const std::string text = in.substr(r.v4, std::min<size_t>(size_t(r.limit), std::strlen(in.data() + r.v4)));
            EXPECT_EQ(out.substr(r.v3, text.size()), text);
            EXPECT_EQ(out[r.v3 + text.size()], '\0');
            // The field's whole older width is marked, limit characters and the NUL, so a text
            // shorter than the limit does not have its tail checked for zeros.
            for (size_t i = 0; i <= size_t(r.limit); ++i)
                listed[r.v3 + i] = true;
        } else {
            EXPECT_EQ(out.substr(r.v3, r.size), in.substr(r.v4, r.size));
            for (size_t i = 0; i < r.size; ++i)
                listed[r.v3 + i] = true;
        }
    }
    for (size_t i = 0; i < out.size(); ++i) {
        if (!listed[i]) {
            // ASSERT stops at the first stray byte, which keeps one shifted field from reporting
            // thousands of them.
            ASSERT_EQ(out[i], '\0') << "byte " << i;
        }
    }
}

class OlderVersionTest : public ImportTest {};

TEST_F(OlderVersionTest, HeaderAndRecordsFollowTheOlderLayout)
{
    std::string head(LOG_HEADER_SIZE, '\x55'); // bytes no row names must not reach the copy
    fill(head, headerRows());
    std::string first(QSO_RECORD_SIZE, '\x66'), second(QSO_RECORD_SIZE, '\x66');
    fill(first, kRecordRows);
    fill(second, kRecordRows);
    // The value is 2^32 + 16, so keeping the low four bytes leaves 0x10, the number checked
    // further down.
    value<int64_t>(first, 24, int64_t(0x100000010)); // past 2038: the low 32 bits stay
    const std::string source = write("LOG.qx4", head + first + second);

    ASSERT_EQ(EXPORT_Qx4toQx3(source, dir.file("OLD.qxb")), 1);
    EXPECT_TRUE(boxes.boxes.empty());
    const std::string out = qxtest::readFile(dir.file("OLD.qxb"));
    ASSERT_EQ(out.size(), LOG_V3_HEADER_SIZE + 2 * LOG_V3_RECORD_SIZE);
    const std::string header = out.substr(0, LOG_V3_HEADER_SIZE);
    // The explicit length of 6 brings the NUL into the comparison; a plain literal would stop
    // before it.
    EXPECT_EQ(header.substr(0, 6), std::string("3.0.0\0", 6));
    {
        SCOPED_TRACE("header");
        expectRows(header, head, headerRows(), 10);
    }
    EXPECT_EQ(header.substr(1616, 61), head.substr(2263, 60) + '\0'); // a 120-character message cut to 60
    const std::string record = out.substr(LOG_V3_HEADER_SIZE, LOG_V3_RECORD_SIZE);
    std::vector<Row> rows = kRecordRows;
    // In the little-endian file the low half of the eight-byte time comes first, so it is simply
    // the four bytes at 24.
    rows.push_back({20, 24, 4, 0});
    {
        SCOPED_TRACE("record");
        expectRows(record, first, rows);
    }
    int32_t time;
    // Copied out because the record sits in a string's buffer, where a direct int32_t read could
    // break alignment and aliasing rules.
    std::memcpy(&time, record.data() + 20, 4);
    EXPECT_EQ(time, 0x10);
    // The second record is compared only up to the time, since just the first was given a time of
    // its own.
    EXPECT_EQ(out.substr(LOG_V3_HEADER_SIZE + LOG_V3_RECORD_SIZE, 20), record.substr(0, 20));

    // A log without QSOs is the older header alone.
    write("EMPTY.qx4", head);
    // The end of the file right after the header is a normal end, not an error: the export still
    // returns 1.
    ASSERT_EQ(EXPORT_Qx4toQx3(dir.file("EMPTY.qx4"), dir.file("EMPTY.qxb")), 1);
    EXPECT_EQ(qxtest::readFile(dir.file("EMPTY.qxb")).size(), LOG_V3_HEADER_SIZE);
}

TEST_F(OlderVersionTest, CopyReadsBackThroughTheOlderVersionReader)
{
    Station s;
    s.contest = QX_CONTEST_CQWW_DX;
    const std::vector<Qso> qsos = {{"DL1AB", 5, 0, 140255, "59914", 0, "F6ABC", 140300, "", "STN1", 1},
                                   {"K1ZZ", 7, 0, 210300, "59905", 3, "F8ZZZ"},
                                   {"JA1XY", 3, 1, 71500, "5925", 10, "", 0, "", "STN2"}};
    std::string bytes = logBytes(s, qsos);
    text(bytes, 2263, std::string(100, 'R')); // a Run message longer than the older field
    // Slot 12 lies past the eleven that the older layout holds, so this text must be gone after
    // the round trip.
    text(bytes, 2263 + 121 * 12, "DROPPED");
    const std::string source = write("CQWW.qx4", bytes);
    ASSERT_EQ(EXPORT_Qx4toQx3(source, dir.file("OLD.qxb")), 1);

    ASSERT_EQ(LOG_openLog(dir.file("OLD.qxb"), 1), 1);
    // Opening the older copy moves the log to the current extension, so later work goes to
    // OLD.qx4.
    EXPECT_EQ(LOG_getFilePath(), dir.file("OLD.qx4"));
    const tagLOG_HEADER* h = LOG_getHeader();
    EXPECT_STREQ(h->szMyCall, "F5XYZ");
    EXPECT_STREQ(h->szMyGrid, "JN18EU");
    EXPECT_STREQ(h->szSentExchange, "14");
    EXPECT_EQ(h->nContestId, QX_CONTEST_CQWW_DX);
    EXPECT_EQ(h->nCategoryId, s.category);
    EXPECT_STREQ(h->szOperators, s.operators.c_str());
    EXPECT_STREQ(h->szClub, s.club.c_str());
    EXPECT_STREQ(h->szName, s.name.c_str());
    EXPECT_STREQ(h->szSoapbox, s.soapbox.c_str());
    // Of the 100 letters, 60 survive the narrower slot.
    EXPECT_EQ(std::string(h->aszRunMessages[0]), std::string(60, 'R'));
    EXPECT_STREQ(h->aszRunMessages[12], "");
    ASSERT_EQ(LOG_getQsoCount(), 3);
    const std::string original = qxtest::readFile(source);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        tagQSO_v4 a;
        // The records are compared with the source file itself, not with the values given to
        // logBytes(), so the check covers exactly what the export read.
        std::memcpy(&a, original.data() + LOG_HEADER_SIZE + size_t(i) * QSO_RECORD_SIZE, sizeof a);
        const tagQSO_v4& b = *LOG_getQso(i);
        EXPECT_STREQ(b.szLoggedCall, a.szLoggedCall);
        EXPECT_EQ(b.nBandID, a.nBandID);
        EXPECT_EQ(b.nModeID, a.nModeID);
        // This equality holds only for times that fit in 32 bits, as the older record stores no
        // more.
        EXPECT_EQ(b.lgmtTime, a.lgmtTime);
        EXPECT_STREQ(b.szTime, a.szTime);
        EXPECT_STREQ(b.szRcvd, a.szRcvd);
        EXPECT_STREQ(b.szRstSent, a.szRstSent);
        EXPECT_EQ(b.dwFrequency, a.dwFrequency);
        EXPECT_EQ(b.dwRxFrequency, a.dwRxFrequency);
        EXPECT_EQ(b.nSerialSent, a.nSerialSent);
        EXPECT_EQ(b.dwUniqueID, a.dwUniqueID);
        EXPECT_STREQ(b.szStationName, a.szStationName);
        EXPECT_STREQ(b.szOperator, a.szOperator);
        EXPECT_EQ(b.byStationFlags, a.byStationFlags);
        EXPECT_EQ(b.wLogId, a.wLogId);
    }
}

TEST_F(OlderVersionTest, QuestionsAndRefusals)
{
    Station s;
    const std::string source = write("LOG.qx4", logBytes(s, {{"DL1AB", 5, 0, 140255, "59914", 0}}));
    write("OLD.qxb", "old");
    boxes.answers = {platform::IDNO};
    EXPECT_EQ(EXPORT_Qx4toQx3(source, dir.file("OLD.qxb")), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // rfind() with position 0 can match only at the start, so comparing with 0 is a prefix test.
    EXPECT_EQ(boxes.boxes[0].text.rfind("The target file already exists:\n" + dir.file("OLD.qxb") + "\n", 0), 0u);
    EXPECT_EQ(qxtest::readFile(dir.file("OLD.qxb")), "old");

    boxes.boxes.clear();
    write("short.qx4", std::string(13943, '\0'));
    EXPECT_EQ(EXPORT_Qx4toQx3(dir.file("short.qx4"), dir.file("S.qxb")), 0);
    EXPECT_EQ(EXPORT_Qx4toQx3(dir.file("none.qx4"), dir.file("N.qxb")), 0);
    // The target exists here too, yet only one box appears for this call: converting a file onto
    // itself is refused without asking whether to replace it.
    EXPECT_EQ(EXPORT_Qx4toQx3(source, source), 0);
    // Each refusal shows one box, so the indexes below follow the order of the three calls.
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0].text, dir.file("short.qx4") + " is too short to be a Quoxtera log file.\n\nNothing was written.");
    EXPECT_EQ(boxes.boxes[1].text.rfind("[EXPORT_Qx4toQx3]\nProblem opening file, cause:\n", 0), 0u);
    EXPECT_EQ(boxes.boxes[2].text.rfind("The file to write is the file to convert", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("S.qxb")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("N.qxb")));
    // The unchanged size proves that the refusal came before the source was opened for writing and
    // cut short.
    EXPECT_EQ(qxtest::readFile(source).size(), LOG_HEADER_SIZE + QSO_RECORD_SIZE);

    boxes.boxes.clear();
    EXPECT_EQ(EXPORT_Qx4toQx2(source, dir.file("V2.qxb")), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Conversion to QX v2 in not supported yet, sorry");
    EXPECT_FALSE(std::filesystem::exists(dir.file("V2.qxb")));
}

} // namespace
