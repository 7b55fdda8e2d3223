// The recording tools on recordings the engine makes from the fake sound card: a previous
// version's 12-byte table converted (and too many records, and files that are none of
// ours), the timestamps export in both forms, the log's recordings by station with their
// runs, and the QSO extract that mpg123 decodes.
#include "audio/recorder_tools.h"
#include "log/store/qso_record.h"
#include "recorder_test_support.h"

#include <cstring>
#include <filesystem>

namespace qxtest {
namespace {

class RecorderToolsTest : public RecorderTest {
protected:
    // Rewrites a recording's table in the previous version's 12-byte form.
    std::string makeOldRecording(const std::vector<tagLIBMP3_TIME_SYNC_V3>& records)
    {
        const std::string old = dir.file("old.mp3");
        std::filesystem::copy_file(mp3(0), old, std::filesystem::copy_options::overwrite_existing);
        const tagLIBMP3_TAG tag = readTagOf(old);
        std::string bytes = readFile(old);
        std::memset(&bytes[tag.firstRecordPos], 0, LIBMP3_SYNC_TABLE_SIZE);
        std::memcpy(&bytes[tag.firstRecordPos], records.data(), records.size() * sizeof(tagLIBMP3_TIME_SYNC_V3));
        writeFile(old, bytes);
        return old;
    }

    tagQSO_v4 qso(const char* call, int64_t time, const char* station, int band = 5, int mode = 0)
    {
        tagQSO_v4 q{};
        std::strncpy(q.szLoggedCall, call, sizeof q.szLoggedCall - 1);
        std::strncpy(q.szStationName, station, sizeof q.szStationName - 1);
        q.lgmtTime = time;
        q.nBandID = band;
        q.nModeID = mode;
        return q;
    }
    static LIBMP3_QSO_LIST listOf(const std::vector<tagQSO_v4>& qsos)
    {
        LIBMP3_QSO_LIST out;
        for (const tagQSO_v4& q : qsos)
            out.push_back(&q);
        return out;
    }
};

TEST_F(RecorderToolsTest, ConversionWritesSixteenByteRecordsClosedByAZeroRecord)
{
    record(3);
    const int64_t t0 = kRecorderEpoch;
    std::vector<tagLIBMP3_TIME_SYNC_V3> records;
    for (int i = 0; i < 5; ++i)
        records.push_back({int32_t(t0 + 60 * i), uint32_t(4800 * i), uint8_t(i == 0 ? 1 : 2), {}});
    const std::string old = makeOldRecording(records);
    const std::string before = readFile(old);
    const std::string target = dir.file("new.mp3");
    writeFile(target, "an earlier file");

    ASSERT_TRUE(LIBMP3_convert3to4(old, target));
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(readFile(old) == before); // the source is never changed
    const auto converted = readRecords(target);
    ASSERT_EQ(converted.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(converted[i].time, records[i].time);
        EXPECT_EQ(converted[i].offset, records[i].offset);
        EXPECT_EQ(converted[i].kind, records[i].kind);
    }
    const tagLIBMP3_TAG tag = readTagOf(target);
    const std::string after = readFile(target);
    EXPECT_EQ(after.substr(tag.firstRecordPos + 5 * 16, 16), std::string(16, '\0'));
    EXPECT_TRUE(after.substr(tag.tagEnd) == before.substr(tag.tagEnd)); // the audio untouched
    // The converted file reads back as a recording of the set.
    std::filesystem::rename(target, dir.file("Conv-000.mp3"));
    LIBMP3_TIME_SYNC_LIST list;
    LIBMP3_listTimeSyncs("Conv.qx4", list);
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[1].seconds, 60);
}

TEST_F(RecorderToolsTest, ConversionOfMoreRecordsThanFitStopsBeforeTheAudioAndSaysSo)
{
    record(3);
    std::vector<tagLIBMP3_TIME_SYNC_V3> records(2500);
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = {int32_t(kRecorderEpoch + int64_t(i)), uint32_t(i), 2, {}};
    const std::string old = makeOldRecording(records);
    const std::string before = readFile(old);
    const std::string target = dir.file("new.mp3");
    ASSERT_TRUE(LIBMP3_convert3to4(old, target));
    const auto converted = readRecords(target);
    ASSERT_EQ(converted.size(), size_t(LIBMP3_CONVERTED_RECORD_LIMIT));
    EXPECT_EQ(converted.back().time, kRecorderEpoch + 2248);
    const tagLIBMP3_TAG tag = readTagOf(target);
    const std::string after = readFile(target);
    EXPECT_EQ(after.substr(tag.firstRecordPos + 2249 * 16, 16), std::string(16, '\0'));
    EXPECT_TRUE(after.substr(tag.tagEnd) == before.substr(tag.tagEnd));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("251 time records"), std::string::npos) << boxes.boxes[0].text;
}

TEST_F(RecorderToolsTest, ConversionRefusesFilesThatAreNoneOfOurs)
{
    record(3);
    // The audio alone: an MP3 file without the program's tag.
    const std::string plain = dir.file("plain.mp3");
    writeFile(plain, readFile(mp3(0)).substr(readTagOf(mp3(0)).tagEnd));
    const std::string target = dir.file("copy.mp3");
    struct Case {
        std::string source, target, message;
        bool copyLeft;
    } cases[] = {
        {plain, target,
         "Exception in LIBMP3!\n\nLIBMP3_convert3to4: could not detect QX MP3 header.\nIs is an MP3 file made by QX v3?",
         true},
        {dir.file("missing.mp3"), target,
         "Exception in LIBMP3!\n\nLIBMP3_convert3to4: could not find '" + dir.file("missing.mp3") + "'.", false},
        {plain, dir.file("nofolder/copy.mp3"),
         "Exception in LIBMP3!\n\nLIBMP3_convert3to4: could not find target directory.", false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(c.target);
        boxes.boxes.clear();
        EXPECT_FALSE(LIBMP3_convert3to4(c.source, c.target)) << c.message;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.message;
        EXPECT_EQ(boxes.boxes[0].text, c.message);
        EXPECT_EQ(fileSize(c.target) >= 0, c.copyLeft) << c.message;
        if (c.copyLeft) {
            EXPECT_TRUE(readFile(c.target) == readFile(c.source)); // the plain copy stays
        }
    }
    // A file converted onto itself is refused before anything is written.
    const std::string own = readFile(mp3(0));
    boxes.boxes.clear();
    EXPECT_FALSE(LIBMP3_convert3to4(mp3(0), mp3(0)));
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(readFile(mp3(0)) == own);
}

TEST_F(RecorderToolsTest, TimestampsExportInTextAndSqlStationByStation)
{
    // OTHER's recording first, then two runs of this station (the second continues the
    // file after the break-sign marker, so its start record has an offset).
    init("OTHER", "F6XYZ", "", "CW", 2026, "Other.qx4");
    record(6);
    init();
    record(6);
    record(6);
    const auto other = readRecords(dir.file("Other-000.mp3"));
    const auto own = readRecords(mp3(0));
    ASSERT_EQ(own.size(), 4u); // start, closing mark, start, closing mark
    ASSERT_GT(own[2].offset, 0u);
    const int64_t run2 = own[2].time;

    std::vector<tagQSO_v4> qsos = {
        qso("DL1AA", run2 + 2, "RUN1"),
        qso("K1AB", other[0].time + 3, "OTHER", 2, 1),
        qso("G4XYZ", own[0].time + 1, "RUN1"),
        qso("JA1ZZ", own[0].time + 3, "NONE"),    // a station without recordings
        qso("VK2AA", run2 + 1000, "RUN1"),       // after the recordings: the last file name
    };
    const std::string txt = dir.file("cq.ts.txt");
    ASSERT_TRUE(LIBMP3_dumpRecordings(listOf(qsos), LIBMP3_EXPORT_TEXT, txt, "CQ WW 2026", "db_qx_mp3"));
    const auto pos = [](int64_t seconds, uint32_t offset) { return std::to_string(seconds * 8000 + offset); };
    EXPECT_EQ(readFile(txt), "#\n# Timestamps file generated by Quoxtera - DO NOT EDIT -\n#\n# VERSION 100\n#\n"
                             "\"JA1ZZ\" \"20\" \"CW\" \"NONE\" \"\" -1\n"
                             "\"K1AB\" \"80\" \"SSB\" \"OTHER\" \"Other-000.mp3\" " + pos(3, 0) + "\n"
                             "\"DL1AA\" \"20\" \"CW\" \"RUN1\" \"Contest-000.mp3\" " + pos(2, own[2].offset) + "\n"
                             "\"G4XYZ\" \"20\" \"CW\" \"RUN1\" \"Contest-000.mp3\" " + pos(1, 0) + "\n"
                             "\"VK2AA\" \"20\" \"CW\" \"RUN1\" \"Contest-000.mp3\" -1\n");

    const std::string sql = dir.file("cq.ts.sql");
    int steps = 0, total = -1;
    qsos.resize(2);
    ASSERT_TRUE(LIBMP3_dumpRecordings(listOf(qsos), LIBMP3_EXPORT_SQL, sql, "CQ WW 2026", "t1", [&](int n) {
        if (n < 0)
            ++steps;
        else
            total = n;
    }));
    const std::string head =
        "-- Uncomment the following lines if you want to create the table structure:\n-- CREATE TABLE `t1` (\n"
        "--   `id` int(10) unsigned NOT NULL auto_increment,\n--   `callsign` varchar(16) NOT NULL,\n"
        "--   `band` varchar(10) NOT NULL,\n--   `mode` varchar(10) NOT NULL,\n"
        "--   `station_name` varchar(16) NOT NULL,\n--   `ct_name` varchar(255) NOT NULL,\n"
        "--   `file_name` varchar(255) NOT NULL,\n--   `fpos` bigint(20) NOT NULL,\n--   PRIMARY KEY  (`id`),\n"
        "--   KEY `callsign` (`callsign`),\n--   KEY `ct_name` (`ct_name`),\n--   KEY `band` (`band`)\n-- );\n\n"
        "INSERT INTO `t1` (`callsign`, `band`, `mode`, `station_name`, `ct_name`, `file_name`, `fpos`) VALUES\n";
    EXPECT_EQ(readFile(sql), head + "('K1AB', '80', 'SSB', 'OTHER', 'CQ WW 2026', 'Other-000.mp3', " + pos(3, 0) +
                                 "),\n('DL1AA', '20', 'CW', 'RUN1', 'CQ WW 2026', 'Contest-000.mp3', " +
                                 pos(2, own[2].offset) + ");\n");
    EXPECT_EQ(total, 0); // 2 stations x (2 QSOs / 50)
    EXPECT_EQ(steps, 0);
    ASSERT_TRUE(LIBMP3_dumpRecordings({}, LIBMP3_EXPORT_SQL, sql, "", "t1"));
    EXPECT_EQ(readFile(sql), head + ";\n");

    // A file that cannot be created: the file-error box names it.
    EXPECT_FALSE(LIBMP3_dumpRecordings({}, LIBMP3_EXPORT_TEXT, dir.file("no/such.txt"), "", ""));
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_NE(boxes.boxes.back().text.find("Problem opening file, cause:"), std::string::npos);
    EXPECT_NE(boxes.boxes.back().text.find(dir.file("no/such.txt")), std::string::npos);
}

TEST_F(RecorderToolsTest, TheLogsRecordingsByStationWithTheirRuns)
{
    record(135, 1, 16000, 64000, 1); // 000 passes 1 MiB
    record(5, 1, 16000, 64000, 1);   // 001
    record(5, 1, 16000, 64000, 1);   // 001, a second run
    init("OTHER", "F6XYZ", "", "CW", 2026, "Other.qx4");
    record(4);
    init("RUN1", "F6XYZ", "", "CW", 2025, "Old.qx4"); // another year
    record(2);
    init("RUN1", "G0ABC", "", "CW", 2026, "Foreign.qx4"); // another log's call
    record(2);
    std::filesystem::copy_file(dir.file("Other-000.mp3"), dir.file("Other-00.mp3")); // not a set name
    init();

    const auto stations = LIBMP3_listRecordingStations(2026);
    ASSERT_EQ(stations.size(), 2u);
    EXPECT_EQ(stations[0].name, "RUN1");
    EXPECT_EQ(stations[0].logName, "Contest.qx4");
    EXPECT_EQ(stations[1].name, "OTHER");
    EXPECT_EQ(stations[1].logName, "Other.qx4");
    EXPECT_TRUE(LIBMP3_listRecordingStations(2024).empty());

    const auto files = LIBMP3_listRecordingFiles(stations[0].logName);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].fileName, "Contest-000.mp3");
    EXPECT_EQ(files[0].folder + "/", dir.path().back() == '/' ? dir.path() : dir.path() + "/");
    EXPECT_EQ(files[0].encoding, "64 kBit/s, 16000 Hz, Mono");
    EXPECT_EQ(files[0].sizeText, LIBMP3_sizeText(uint64_t(fileSize(mp3(0)))));
    EXPECT_EQ(files[0].sizeText.substr(files[0].sizeText.size() - 2), "MB");
    ASSERT_EQ(files[0].runs.size(), 1u);
    EXPECT_NEAR(files[0].runs[0].duration, 135, 1);
    EXPECT_EQ(files[1].fileName, "Contest-001.mp3");
    ASSERT_EQ(files[1].runs.size(), 2u);
    EXPECT_NEAR(files[1].runs[0].duration, 5, 1);
    EXPECT_GT(files[1].runs[1].start, files[1].runs[0].start);
    EXPECT_EQ(LIBMP3_listRecordingFiles(stations[1].logName).size(), 1u);
    EXPECT_TRUE(LIBMP3_listRecordingFiles("").empty());

    const std::pair<uint64_t, const char*> sizes[] = {
        {0, "0kB"}, {1048576, "1024kB"}, {1048577, "1MB"}, {uint64_t(5) << 30, "5120MB"}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(LIBMP3_sizeText(bytes), text) << bytes;
    const std::pair<int, const char*> durations[] = {
        {0, "00\""}, {59, "59\""}, {60, "01'00\""}, {303, "05'03\""}, {3600, "01h00'00\""}, {3661, "01h01'01\""}};
    for (const auto& [seconds, text] : durations)
        EXPECT_EQ(LIBMP3_durationText(seconds), text) << seconds;
}

TEST_F(RecorderToolsTest, ExtractCutsTheQsoAudioThatDecodes)
{
    record(45);
    const int64_t t0 = readRecords(mp3(0)).at(0).time;
    std::vector<tagQSO_v4> qsos = {qso("DL1AA", t0 + 5, "RUN1"), qso("OH2X", t0 + 8, "OTHER"),
                                   qso("F/G3ABC", t0 + 12, "RUN1"), qso("K1ZZ", t0 + 1000, "RUN1")};
    EXPECT_EQ(LIBMP3_extractFileName(qsos[2]), "F_G3ABC@20CW");

    // From the same station's previous QSO less 2 s to 3 s after the QSO: 12 s of audio.
    const std::string out = dir.file("F_G3ABC@20CW.mp3");
    writeFile(out, "an earlier extract");
    ASSERT_EQ(LIBMP3_extractQso(listOf(qsos), 2, 2, 3, out), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_NEAR(double(fileSize(out)), 12.0 * 8000, 400.0);
    const std::string cut = readFile(out);
    ASSERT_GE(cut.size(), 2u);
    EXPECT_EQ(uint8_t(cut[0]), 0xFF);
    EXPECT_GE(uint8_t(cut[1]), 0xE0);
    const auto [status, text] = runCommand("mpg123 -q -t '" + out + "'");
    EXPECT_EQ(status, 0) << text;
    EXPECT_TRUE(text.empty()) << text;

    // With the defaults and no earlier QSO of its station: from 30 s before to 10 s after.
    const std::vector<tagQSO_v4> alone = {qso("OH2X", t0 + 8, "OTHER"), qso("SM5A", t0 + 34, "RUN1")};
    ASSERT_EQ(LIBMP3_extractQso(listOf(alone), 1, 0, 10, out), 0);
    EXPECT_NEAR(double(fileSize(out)), 40.0 * 8000, 400.0);
    EXPECT_EQ(runCommand("mpg123 -q -t '" + out + "'").first, 0);

    // No recording covers it: the message, nothing written.
    std::filesystem::remove(out);
    EXPECT_EQ(LIBMP3_extractQso(listOf(qsos), 3, 0, 10, out), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "No record found for this QSO.");
    EXPECT_LT(fileSize(out), 0);
    // A folder that cannot take the file: the file-error box with the path.
    EXPECT_EQ(LIBMP3_extractQso(listOf(qsos), 2, 0, 10, dir.file("no/x.mp3")), 2);
    EXPECT_NE(boxes.boxes.back().text.find(dir.file("no/x.mp3")), std::string::npos);
}

TEST_F(RecorderToolsTest, TheQsoUnderTheCursor)
{
    tagQSO_v4 empty{}, typed = qso("DL1AA", 0, "RUN1");
    struct Case {
        const tagQSO_v4* entry;
        int cursor, count, expected;
    } cases[] = {
        {&typed, 3, 10, 3},  {&typed, 10, 10, 10}, {&empty, 10, 10, 9}, // an empty line after the last QSO
        {&empty, 4, 10, -1}, {&empty, 0, 0, -1},    {nullptr, 2, 10, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LIBMP3_extractQsoIndex(c.entry, c.cursor, c.count), c.expected) << c.cursor << " " << c.count;
}

} // namespace
} // namespace qxtest
