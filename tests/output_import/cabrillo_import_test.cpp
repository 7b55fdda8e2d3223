// The Cabrillo import: a DXpedition log's header tags, QSO lines and QTC lines made into
// a new log and its ".qtc" file, the questions and refusals on the way, and the logs the
// Cabrillo writer makes coming back with the same QSOs, score and QTC lines.
#include "import_fixture.h"

#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "output/cabrillo_writer.h"
#include "output/import/cabrillo_import.h"
#include "output/makelog.h"
#include "output/output_file.h"
#include "qtc/qtc_line.h"
#include "foundation/text_utils.h"
#include "rules/contest_ids.h"
#include "rules/contest_names.h"
#include "rules/rules_access.h"
#include "rules/points_tally.h"
#include "rules/rules_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

namespace {

using namespace importtest;

// Feeds Cabrillo text to the importer and checks the files it leaves, reading the new log's bytes
// directly into header and record structures. Most tests write their text to in.log, import it
// into the same temporary folder and compare the folder's contents, the stored fields and the
// recorded message boxes. The round-trip tests first let the program write a Cabrillo file from a
// log and then import that file. Message box answers, the contest chooser and the station dialog's
// runner are shared state that has to be set before the import runs. Tests that replace the
// chooser put the previous one back.
std::vector<std::string> linesOf(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Strips line ends and padding, so that a file with CR LF ends compares equal to one with
        // LF ends.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

// Copies the bytes instead of casting the pointer, so alignment does not matter. Input shorter
// than a header gives a header of zeros, and the caller's comparisons then fail instead of reading
// past the end.
tagLOG_HEADER headerOf(const std::string& bytes)
{
    tagLOG_HEADER h {};
    if (bytes.size() >= sizeof h)
        std::memcpy(&h, bytes.data(), sizeof h);
    return h;
}

// Adds the import call and a text form of the open log's summary to the shared import fixture.
// Because import leaves its source in the folder, the expected file sets of these tests contain
// in.log as well.
class CabrilloImportTest : public ImportTest {
protected:
    // Returns the importer's result: 1 when a log was made, 0 when the import was refused or
    // cancelled. The default target has no extension and becomes NEW.qx4. Repeated calls rewrite
    // in.log and replace an earlier NEW.qx4, which the table-driven tests rely on.
    int import(const std::string& content, const std::string& target = "NEW")
    {
        return IMPORT_cabrillo2Qx(write("in.log", content), dir.file(target));
    }
    // The summary window's cells for the open log, row by row: the QSO counts per band
    // and mode and the totals a DXpedition log shows in place of a score.
    std::string summary()
    {
        std::string text;
        tagSUMMARY_CELL cell;
        // A negative result marks the end of a row or of the table, so no row or column counts are
        // needed. Column 0 is asked for first to learn whether the row exists at all.
        for (int row = 0; RULES_getSummaryCell(row, 0, &cell, 0) >= 0; ++row) {
            text += cell.text;
            for (int column = 1; RULES_getSummaryCell(row, column, &cell, 0) >= 0; ++column)
                text += "|" + cell.text;
            text += "\n";
        }
        // The extra points form the last line, so comparing two summaries compares them too.
        return text + std::to_string(POINTS_getExtra());
    }
};

TEST_F(CabrilloImportTest, VersionThreeLogFillsHeaderRecordsAndQtcFile)
{
    std::string file = dataFile("dxped_v3.log");
    // CR LF line ends read as well as LF ones.
    for (size_t at = 0; (at = file.find('\n', at)) != std::string::npos; at += 2)
        file.insert(at, "\r");
    tagLOG_HEADER shown {};
    int dialogs = 0;
    // Takes the place of the station dialog: it keeps a copy of the header it is given, counts its
    // calls and returns 1 to accept.
    CONTESTCFG_setDialogRunner([&](tagLOG_HEADER* h) {
        shown = *h;
        ++dialogs;
        return 1;
    });
    ASSERT_EQ(import(file), 1);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(dialogs, 1);
    // The QTC file's name is the full log name with ".qtc" added, not a changed extension.
    EXPECT_EQ(files(), (std::set<std::string>{"in.log", "NEW.qx4", "NEW.qx4.qtc"}));

    const std::string bytes = qxtest::readFile(dir.file("NEW.qx4"));
    // The records follow the header without a gap. Checking the size first also makes the indexes
    // 0 to 2 below valid.
    ASSERT_EQ(bytes.size(), LOG_HEADER_SIZE + 3 * QSO_RECORD_SIZE);
    const tagLOG_HEADER h = headerOf(bytes);
    EXPECT_EQ(std::string(h.szVersion), "4.60.0");
    EXPECT_EQ(h.byCreateDefaultWindows, 1);
    EXPECT_EQ(h.nContestId, QX_CONTEST_DXPEDITION_HF);
    EXPECT_EQ(h.nModeCategoryId, QX_MODECATEGORY_CW);
    EXPECT_EQ(h.nCategoryId, QX_CATEGORY_MULTI_TWO);
    EXPECT_EQ(h.nPowerClassId, QX_POWERCLASS_LOW);
    EXPECT_EQ(h.nOverlayId, QX_OVERLAY_ROOKIE);
    EXPECT_EQ(std::string(h.szMyCall), "TX5A");
    EXPECT_EQ(std::string(h.szMyGrid), "DK40DK");
    EXPECT_EQ(std::string(h.szSentExchange), "OC-999");
    EXPECT_EQ(std::string(h.szOperators), "F5XYZ F6ABC F8ZZZ");
    EXPECT_EQ(std::string(h.szName), "Jean Dupont");
    EXPECT_EQ(std::string(h.szAddress1), "12 rue des Ondes");
    EXPECT_EQ(std::string(h.szAddress2), "Batiment B");
    EXPECT_EQ(std::string(h.szAddress3), "Ile de France"); // the fourth line replaced the third
    EXPECT_EQ(std::string(h.szCity), "Paris");
    EXPECT_EQ(std::string(h.szState), "IDF");
    EXPECT_EQ(std::string(h.szPostalCode), "75001");
    EXPECT_EQ(std::string(h.szCountry), "France");
    EXPECT_EQ(std::string(h.szEmail), "tx5a@example.org");
    EXPECT_EQ(std::string(h.szClub), "Clipperton DX Club");
    EXPECT_EQ(std::string(h.szSoapbox), "Three weeks on the island, thanks to all who called.");
    EXPECT_EQ(std::string(shown.szMyCall), "TX5A"); // the dialog saw the header as read

    const std::vector<tagQSO_v4> q = recordsOf(bytes);
    // Frequencies are in tenths of a kHz, so 140250 is 14025 kHz. The record on band 12 is
    // expected at that band's default frequency for CW. The times are minutes after kStart, so
    // "00:02" is kStart + 120 seconds.
    const struct {
        const char* call;
        int band;
        uint32_t frequency;
        const char* time;
        int64_t seconds;
        const char* misc;
    } expected[] = {
        {"DL1AB", 5, 140250, "00:01", kStart + 60, ""},
        {"OH2XX", 12, RULES_getDefaultFrequency(12, QX_MODE_CW), "00:02", kStart + 120, "NOTE"},
        {"K1ZZ", 3, 70050, "00:03", kStart + 180, ""},
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(q[i].szLoggedCall, expected[i].call);
        EXPECT_EQ(q[i].nBandID, expected[i].band);
        EXPECT_EQ(q[i].nModeID, QX_MODE_CW);
        EXPECT_EQ(q[i].dwFrequency, expected[i].frequency);
        EXPECT_STREQ(q[i].szTime, expected[i].time);
        EXPECT_EQ(q[i].lgmtTime, expected[i].seconds);
        EXPECT_STREQ(q[i].szRstSent, "599");
        EXPECT_STREQ(q[i].szRcvd, "599");
        EXPECT_STREQ(q[i].szMiscInfo, expected[i].misc);
        // Serial numbers and unique IDs count from 1 in the order of the stored records.
        EXPECT_EQ(q[i].nSerialSent, i + 1);
        EXPECT_EQ(q[i].dwUniqueID, uint32_t(i + 1));
        EXPECT_EQ(q[i].wLogId, q[0].wLogId);
        EXPECT_STREQ(q[i].szStationName, "STN1"); // the station dialog names a station
    }
    // The comparison in the loop would also hold if no record had been given a log ID, so zero is
    // ruled out here.
    EXPECT_NE(q[0].wLogId, 0);
}

TEST_F(CabrilloImportTest, VersionTwoCategoryLineAndVhfLayout)
{
    ASSERT_EQ(import(dataFile("dxped_v2.log"), "V2.QX4"), 1); // the extension in any case: nothing appended
    EXPECT_EQ(files(), (std::set<std::string>{"in.log", "V2.QX4"}));
    const std::string bytes = qxtest::readFile(dir.file("V2.QX4"));
    const tagLOG_HEADER h = headerOf(bytes);
    EXPECT_EQ(h.nContestId, QX_CONTEST_DXPEDITION_VHF);
    EXPECT_EQ(h.nCategoryId, QX_CATEGORY_SINGLE_OP);
    EXPECT_EQ(h.nPowerClassId, QX_POWERCLASS_QRP);
    EXPECT_EQ(h.nModeCategoryId, QX_MODECATEGORY_PHONE);
    EXPECT_EQ(h.nOverlayId, 0); // NONE changes nothing
    EXPECT_EQ(std::string(h.szAddress2), "Noumea");
    const std::vector<tagQSO_v4> q = recordsOf(bytes);
    // The loop below indexes four records, so a wrong count must end the test here.
    ASSERT_EQ(q.size(), 4u);
    // The VHF layout has a word for the grid, stored in szRcvd2, and after it a word for the misc
    // info. The table covers records with both, with the grid alone and with neither.
    const struct {
        int band, mode;
        const char* grid;
        const char* misc;
    } expected[] = {{12, QX_MODE_SSB, "RF73", "EXTRA"}, {14, QX_MODE_FM, "", ""}, {16, QX_MODE_CW, "RE66", ""},
                    {10, QX_MODE_RTTY, "", ""}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(q[i].nBandID, expected[i].band);
        EXPECT_EQ(q[i].nModeID, expected[i].mode);
        EXPECT_STREQ(q[i].szRcvd2, expected[i].grid);
        EXPECT_STREQ(q[i].szMiscInfo, expected[i].misc);
    }
    EXPECT_EQ(q[0].dwFrequency, RULES_getDefaultFrequency(12, QX_MODE_SSB));
    // In tenths of a kHz this is 50.1 MHz, whereas the first record gets its band's default
    // frequency.
    EXPECT_EQ(q[3].dwFrequency, 501000u);
    EXPECT_STREQ(q[0].szStationName, "CABRILLO"); // no station dialog here: the header named none
}

TEST(CabrilloQsoLine, WordsOfEachLayout)
{
    // The parser picks the layout by the header's contest, so only the contest ID is filled in and
    // the other fields stay zero.
    tagLOG_HEADER hf {}, vhf {}, other {};
    hf.nContestId = QX_CONTEST_DXPEDITION_HF;
    vhf.nContestId = QX_CONTEST_DXPEDITION_VHF;
    other.nContestId = QX_CONTEST_CQWW_DX;
    // The eight words are frequency, mode, date, time, own call, report sent, call worked and
    // report received. The HF layout takes these or one more; the VHF layout takes up to ten, with
    // room for a grid and a misc word. One word beyond that, or a missing one, refuses the line.
    const std::string eight = "14025 CW 2025-11-28 0001 TX5A 599 DL1AB 599";
    // The first word may be a frequency in kHz or a band's name: 1830 gives band 1, while "10G"
    // gives band 20. The mode and band columns are not compared for a line that must be refused.
    const struct {
        const tagLOG_HEADER* header;
        std::string line;
        bool parses;
        int mode;
        int band;
    } cases[] = {
        {&hf, eight, true, QX_MODE_CW, 5},
        {&hf, eight + " X", true, QX_MODE_CW, 5},
        {&hf, eight + " X Y", false, 0, 0},
        {&hf, "14025 CW 2025-11-28 0001 TX5A 599 DL1AB", false, 0, 0},
        {&vhf, eight + " JO31 X", true, QX_MODE_CW, 5},
        {&vhf, eight + " JO31 X Y", false, 0, 0},
        {&other, eight, false, 0, 0},
        {&hf, "14200 PH 2025-11-28 0001 TX5A 59 DL1AB 59", true, QX_MODE_SSB, 5},
        {&hf, "14200 AM 2025-11-28 0001 TX5A 59 DL1AB 59", true, QX_MODE_SSB, 5},
        {&hf, "14200 XX 2025-11-28 0001 TX5A 59 DL1AB 59", false, 0, 0}, // no mode of Cabrillo's
        {&hf, "14200 PH 2025-11-28 0001 TX5A 59 001 59", false, 0, 0},   // no callsign
        {&hf, "14200 PH 2025-11-28 0001 TX5A 59 14 DL1AB", false, 0, 0},   // nor is a zone
        {&hf, "14.2 PH 2025-11-28 0001 TX5A 59 DL1AB 59", false, 0, 0},  // no frequency in kHz
        {&hf, "14070 PK 2025-11-28 0001 TX5A 599 DL1AB 599", true, QX_MODE_PSK, 5},
        {&hf, "14070 PS 2025-11-28 0001 TX5A 599 DL1AB 599", true, QX_MODE_PSK, 5},
        {&hf, "14070 PT 2025-11-28 0001 TX5A 599 DL1AB 599", true, QX_MODE_PKT, 5},
        {&hf, "14074 DG 2025-11-28 0001 TX5A +00 DL1AB -10", true, QX_MODE_FT8, 5},
        {&hf, "1830 CW 2025-11-28 0001 TX5A 599 DL1AB 599", true, QX_MODE_CW, 1},
        {&hf, "Q CW 2025-11-28 0001 TX5A 599 DL1AB 599", true, QX_MODE_CW, 26},
        {&hf, "10G CW 2025-11-28 0001 TX5A 599 DL1AB 599", true, QX_MODE_CW, 20},
        {&hf, "999 CW 2025-11-28 0001 TX5A 599 DL1AB 599", false, 0, 0},   // no such designator
        {&hf, "12000 CW 2025-11-28 0001 TX5A 599 DL1AB 599", false, 0, 0}, // between bands
        {&hf, "14025 CW 28-11-2025 0001 TX5A 599 DL1AB 599", false, 0, 0}, // no date
        {&hf, "14025 CW 2025-11-28 2460 TX5A 599 DL1AB 599", false, 0, 0}, // no time
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh record for each line, so that no field left from the case before can satisfy a
        // check.
        tagQSO_v4 q {};
        ASSERT_EQ(IMPORT_parseCabrilloQso(c.line, *c.header, q), c.parses);
        // The test expects nothing of the record's contents after a refusal.
        if (!c.parses)
            continue;
        EXPECT_EQ(q.nModeID, c.mode);
        EXPECT_EQ(q.nBandID, c.band);
    }
}

// Every refusal: its message, and nothing left on disk.
TEST_F(CabrilloImportTest, FailuresLeaveNothingOnDisk)
{
    // Four header lines, so a tag added after them is the fifth line of the file, the place the
    // messages name. In the version 2 cases the faulty CATEGORY line comes second.
    const std::string head = "START-OF-LOG: 3.0\nCONTEST: DXPED-HF\nCALLSIGN: TX5A\nCATEGORY-OPERATOR: SINGLE-OP\n";
    const std::string qso = "QSO: 14025 CW 2025-11-28 0001 TX5A 599 DL1AB 599\n";
    // The cases with a QSO after the bad tag show that a good QSO does not rescue the import.
    // CATEGORY-ASSISTED on its own yields no category, which is why that header counts as lacking
    // tags. A file that does not begin with START-OF-LOG is turned away even if the rest of its
    // header is good.
    const struct {
        std::string content;
        std::string message;
    } cases[] = {
        {head + "CATEGORY-OVERLAY: CHAMPIONS\n" + qso, "Overlay unknown: CHAMPIONS (line 5).\n\nImport canceled!"},
        {head + "CATEGORY-ASSISTED: MAYBE\n" + qso,
         "Unknown value for the tag 'CATEGORY-ASSISTED': MAYBE (line 5).\n\nImport canceled!"},
        {head + "CATEGORY-STATION: BOAT\n", "Unknown value for the tag 'CATEGORY-STATION': BOAT (line 5).\n\nImport canceled!"},
        {head + "CATEGORY-TRANSMITTER: THREE\n",
         "Unknown value for the tag 'CATEGORY-TRANSMITTER': THREE (line 5).\n\nImport canceled!"},
        {head + "CATEGORY-POWER: KW\n", "Unknown value for the tag 'CATEGORY-POWER': KW (line 5).\n\nImport canceled!"},
        {head + "CATEGORY-MODE: MORSE\n", "Unknown value for the tag 'CATEGORY-MODE': MORSE (line 5).\n\nImport canceled!"},
        {"START-OF-LOG: 2.0\nCATEGORY: SOLO\n", "Unknown category: SOLO (line 2).\n\nImport canceled!"},
        {"START-OF-LOG: 2.0\nCATEGORY: SINGLE-OP ALL\n",
         "Bad number of parameters in line CATEGORY (line 2).\n\nImport canceled!"},
        {"START-OF-LOG: 2.0\nCATEGORY: SINGLE-OP ALL MEDIUM\n", "Unknown power category: MEDIUM (line 2).\n\nImport canceled!"},
        {"START-OF-LOG: 2.0\nCATEGORY: SINGLE-OP ALL LOW MORSE\n", "Unknown mode: MORSE (line 2).\n\nImport canceled!"},
        {"START-OF-LOG: 3.0\nCONTEST: DXPED-HF\nCATEGORY-ASSISTED: ASSISTED\n" + qso,
         "Fatal: missing tags in the Cabrillo header!"},
        {"CONTEST: DXPED-HF\nCALLSIGN: TX5A\nCATEGORY: SINGLE-OP\n" + qso, "in.log is not a Cabrillo file."},
        {"just some text\n", "in.log is not a Cabrillo file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // Cleared for each case, so that the count below covers this import alone.
        boxes.boxes.clear();
        EXPECT_EQ(import(c.content), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        std::string text = boxes.boxes[0].text;
        // Some messages contain the source's full path. Cutting out the temporary folder leaves
        // "in.log is not a Cabrillo file.", which the table can state; texts without a path stay
        // as they are.
        const size_t path = text.find(dir.path());
        if (path != std::string::npos)
            text.erase(path, dir.path().size());
        EXPECT_EQ(text, c.message);
        // The mask leaves just the icon bits, so the box's buttons play no part in the comparison.
        EXPECT_EQ(boxes.boxes[0].flags & platform::MB_ICONMASK, unsigned(platform::MB_ICONERROR));
        EXPECT_EQ(files(), std::set<std::string>{"in.log"});
    }
    // A file that cannot be read, and a target folder that does not exist.
    boxes.boxes.clear();
    EXPECT_EQ(IMPORT_cabrillo2Qx(dir.file("missing.log"), dir.file("NEW")), 0);
    // The content is good here, so the refusal can come only from the target folder.
    EXPECT_EQ(IMPORT_cabrillo2Qx(write("in.log", head + qso), dir.file("no/such/NEW")), 0);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "Error opening Cabrillo file " + dir.file("missing.log") + ".\n\nImport canceled!");
    // The message gives the target as the caller passed it, without the ".qx4" that a created log
    // would have.
    EXPECT_EQ(boxes.boxes[1].text, "Error creating Quoxtera file " + dir.file("no/such/NEW") + ".\n\nImport canceled!");
    EXPECT_EQ(files(), std::set<std::string>{"in.log"});
}

TEST_F(CabrilloImportTest, VersionThreeKeysGiveTheCategory)
{
    // Several tags together decide the category: ASSISTED changes a single operator's, TRANSMITTER
    // and STATION a multi operator's, and DISTRIBUTED is enough without an operator tag. With
    // CHECKLOG as the operator, TWO still gives multi-two. None of these headers has a CALLSIGN,
    // and they import all the same.
    const struct {
        std::string tags;
        int category;
    } cases[] = {
        {"CATEGORY-OPERATOR: SINGLE-OP\nCATEGORY-ASSISTED: ASSISTED\n", QX_CATEGORY_SINGLE_OP_ASSISTED},
        {"CATEGORY-OPERATOR: SINGLE-OP\nCATEGORY-ASSISTED: NON-ASSISTED\n", QX_CATEGORY_SINGLE_OP},
        {"CATEGORY-OPERATOR: SINGLE-OP\nCATEGORY-ASSISTED: UNASSISTED\n", QX_CATEGORY_SINGLE_OP},
        {"CATEGORY-OPERATOR: MULTI-OP\nCATEGORY-TRANSMITTER: TWO\n", QX_CATEGORY_MULTI_TWO},
        {"CATEGORY-OPERATOR: MULTI-OP\nCATEGORY-TRANSMITTER: UNLIMITED\n", QX_CATEGORY_MULTI_MULTI},
        {"CATEGORY-OPERATOR: MULTI-OP\nCATEGORY-TRANSMITTER: ONE\n", QX_CATEGORY_MULTI_SINGLE},
        {"CATEGORY-OPERATOR: MULTI-OP\nCATEGORY-STATION: EXPLORER\n", QX_CATEGORY_MULTI_EXPLORER},
        {"CATEGORY-OPERATOR: SINGLE-OP\nCATEGORY-STATION: EXPLORER\n", QX_CATEGORY_SINGLE_OP_EXPLORER},
        {"CATEGORY-OPERATOR: SINGLE-OP\nCATEGORY-STATION: MOBILE\n", QX_CATEGORY_MOBILE_STATION},
        {"CATEGORY-STATION: DISTRIBUTED\n", QX_CATEGORY_MULTI_DISTRIBUTED},
        {"CATEGORY-OPERATOR: CHECKLOG\nCATEGORY-TRANSMITTER: TWO\n", QX_CATEGORY_MULTI_TWO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tags);
        ASSERT_EQ(import("START-OF-LOG: 3.0\nCONTEST: DXPED-HF\n" + c.tags +
                         "QSO: 14025 CW 2025-11-28 0001 TX5A 599 DL1AB 599\n"),
                  1);
        EXPECT_EQ(headerOf(qxtest::readFile(dir.file("NEW.qx4"))).nCategoryId, c.category);
    }
    // CATEGORY-STATION: HQ is the overlay.
    ASSERT_EQ(import("START-OF-LOG: 3.0\nCONTEST: DXPED-HF\nCATEGORY-OPERATOR: SINGLE-OP\nCATEGORY-STATION: HQ\n"), 1);
    // HQ does not disturb the category, which SINGLE-OP has already given; it is stored in the
    // header's overlay field.
    EXPECT_EQ(headerOf(qxtest::readFile(dir.file("NEW.qx4"))).nOverlayId, QX_OVERLAY_HQ);
}

// Every category line the writer's version-3 header holds, its own IOTA block among them,
// the import takes back: the log it makes has the category the written log had.
TEST_F(CabrilloImportTest, TheWritersCategoryLinesComeBack)
{
    // Neither contest written below has a DXpedition name, so the import asks which kind to use
    // and this chooser answers. The chooser outlives the test, so the previous one is kept for the
    // end.
    const ImportContestChooser previous =
        IMPORT_setContestChooser([](const std::string&) { return int(QX_CONTEST_DXPEDITION_HF); });
    for (const int contest : {int(QX_CONTEST_IOTA), int(QX_CONTEST_CQWW_DX)}) {
        for (const int category : {QX_CATEGORY_SINGLE_OP, QX_CATEGORY_SINGLE_OP_ASSISTED, QX_CATEGORY_MULTI_SINGLE,
                                   QX_CATEGORY_MULTI_TWO, QX_CATEGORY_MULTI_MULTI}) {
            SCOPED_TRACE(std::to_string(contest) + " category " + std::to_string(category));
            Station s;
            s.contest = contest;
            s.category = category;
            // The sent exchange has to suit the contest: an island reference for IOTA, a zone for
            // CQ WW.
            s.sent = contest == QX_CONTEST_IOTA ? "EU-005" : "14";
            open(s, {{"DL1AB", 5, 0, 140250, "599001", 0}}, "WRITTEN.qx4");
            tagCABRILLO_OPTIONS options;
            // The path is passed without an extension, and the Cabrillo output is then read from
            // WRITTEN.log.
            MAKELOG_do(dir.file("WRITTEN"), MAKELOG_CABRILLO, nullptr, nullptr, nullptr, &options, nullptr, nullptr,
                       nullptr);
            LOG_openLog("", 1);
            const std::string written = qxtest::readFile(dir.file("WRITTEN.log"));
            ASSERT_EQ(written.rfind("START-OF-LOG: 3.0", 0), 0u) << written;
            boxes.boxes.clear();
            // Removed before each import, so that the header read afterwards cannot come from the
            // previous category's log.
            std::filesystem::remove(dir.file("BACK.qx4"));
            // On failure the last message box and the whole written file are printed, since they
            // show which line was refused.
            ASSERT_EQ(IMPORT_cabrillo2Qx(dir.file("WRITTEN.log"), dir.file("BACK.qx4")), 1)
                << (boxes.boxes.empty() ? std::string() : boxes.boxes.back().text) << "\n" << written;
            EXPECT_EQ(headerOf(qxtest::readFile(dir.file("BACK.qx4"))).nCategoryId, category)
                << linesOf(written, "CATEGORY").size();
        }
    }
    IMPORT_setContestChooser(previous);
}

TEST_F(CabrilloImportTest, UnknownContestAsksTheChooser)
{
    std::vector<std::string> asked;
    // The chooser reads this variable by reference, so changing it later changes the answer
    // without installing another chooser.
    int answer = QX_CONTEST_DXPEDITION_VHF;
    const ImportContestChooser previous = IMPORT_setContestChooser([&](const std::string& value) {
        asked.push_back(value);
        return answer;
    });
    // These QSO lines have the eight words that both DXpedition layouts accept, so the rest of the
    // file fits whichever contest is chosen.
    const std::string rest = "CALLSIGN: TX5A\nCATEGORY: SINGLE-OP\nQSO: 144 CW 2025-11-28 0001 TX5A 599 DL1AB 599\n";
    // A name is recognised without asking only if it is DXPED-HF or DXPED-VHF in capitals, alone
    // or followed directly by the mode. "DXPED-HF-CW" has one hyphen too many and "dxped-hf" is in
    // small letters, so both ask. The mode category still comes from the name after a question:
    // "MY-RTTY-PARTY" gives RTTY, and a name without a mode gives mixed.
    const struct {
        std::string contest;
        int id, modeCategory;
        bool asks;
    } cases[] = {
        {"DXPED-HFCW", QX_CONTEST_DXPEDITION_HF, QX_MODECATEGORY_CW, false},
        {"DXPED-VHFSSB", QX_CONTEST_DXPEDITION_VHF, QX_MODECATEGORY_PHONE, false},
        {"DXPED-HFRTTY", QX_CONTEST_DXPEDITION_HF, QX_MODECATEGORY_RTTY, false},
        {"DXPED-VHF", QX_CONTEST_DXPEDITION_VHF, QX_MODECATEGORY_MIXED, false},
        {"DXPED-HF-CW", QX_CONTEST_DXPEDITION_VHF, QX_MODECATEGORY_CW, true},
        {"CQ-WW-SSB", QX_CONTEST_DXPEDITION_VHF, QX_MODECATEGORY_PHONE, true},
        {"MY-RTTY-PARTY", QX_CONTEST_DXPEDITION_VHF, QX_MODECATEGORY_RTTY, true},
        {"dxped-hf", QX_CONTEST_DXPEDITION_VHF, QX_MODECATEGORY_MIXED, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contest);
        asked.clear();
        ASSERT_EQ(import("START-OF-LOG: 2.0\nCONTEST: " + c.contest + "\n" + rest), 1);
        const tagLOG_HEADER h = headerOf(qxtest::readFile(dir.file("NEW.qx4")));
        EXPECT_EQ(h.nContestId, c.id);
        EXPECT_EQ(h.nModeCategoryId, c.modeCategory);
        // The chooser gets the tag's value unchanged and is asked once per import, or not at all
        // for a recognised name.
        EXPECT_EQ(asked, c.asks ? std::vector<std::string>{c.contest} : std::vector<std::string>{});
    }
    // Abort cancels the import at once, silently.
    answer = 0;
    // The loop left a log behind; it has to go so that the file list can show that the cancelled
    // import made none.
    std::filesystem::remove(dir.file("NEW.qx4"));
    boxes.boxes.clear();
    EXPECT_EQ(import("START-OF-LOG: 2.0\nCONTEST: OTHER\n" + rest), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(files(), std::set<std::string>{"in.log"});
    IMPORT_setContestChooser(previous);
}

TEST_F(CabrilloImportTest, BadQsoLineAsksAndKeepsItsNumber)
{
    // The second QSO lacks its received report and so has seven words. Three header lines precede
    // the QSOs, which puts it fifth in the file.
    const std::string file = "START-OF-LOG: 2.0\nCONTEST: DXPED-HF\nCATEGORY: SINGLE-OP\n"
                             "QSO: 14025 CW 2025-11-28 0001 TX5A 599 DL1AB 599\n"
                             "QSO: 14025 CW 2025-11-28 0002 TX5A 599 K1ZZ\n"
                             "QSO: 14025 CW 2025-11-28 0003 TX5A 599 OH2XX 599\n";
    boxes.answers = {platform::IDYES};
    ASSERT_EQ(import(file), 1);
    // The question names the line; the end says how many lines were left out.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "Bad format of QSO #2 (line 5).\n\nContinue to import omitting this QSO?");
    EXPECT_EQ(boxes.boxes[0].flags, unsigned(platform::MB_YESALLNO | platform::MB_ICONERROR));
    // Only the beginning is compared, because the message goes on after the colon.
    EXPECT_EQ(boxes.boxes[1].text.rfind("1 of the 3 QSO lines were not imported (the first at line 5): ", 0), 0u)
        << boxes.boxes[1].text;
    const std::vector<tagQSO_v4> q = recordsOf(qxtest::readFile(dir.file("NEW.qx4")));
    ASSERT_EQ(q.size(), 2u);
    EXPECT_STREQ(q[1].szLoggedCall, "OH2XX");
    // The numbers count stored QSOs, not lines read: the third QSO line becomes number 2, leaving
    // no gap.
    EXPECT_EQ(q[1].nSerialSent, 2);

    std::filesystem::remove(dir.file("NEW.qx4"));
    boxes.boxes.clear();
    boxes.answers = {platform::IDNO};
    EXPECT_EQ(import(file), 0);
    // A cancelled import shows its question and nothing more; the closing count belongs to a
    // finished import.
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(files(), std::set<std::string>{"in.log"});
}

// A file of many bad lines is one question, not one per line: "Yes to all" omits the rest
// of them silently, the good lines keep their numbers; "No" to a later question still
// cancels the whole import.
TEST_F(CabrilloImportTest, YesToAllOmitsEveryFurtherBadLine)
{
    std::string file = "START-OF-LOG: 2.0\nCONTEST: DXPED-HF\nCATEGORY: SINGLE-OP\n";
    // Makes 200 bad lines and, after those with i at 0, 50, 100 and 150, four good ones: 204 QSO
    // lines. The first bad line is the fourth of the file, after three header lines.
    for (int i = 0; i < 200; ++i) {
        file += "QSO: 14025 CW 2025-11-28 0001 TX5A 599 K" + std::to_string(i) + "ZZ\n"; // a word short
        if (i % 50 == 0)
            file += "QSO: 14025 CW 2025-11-28 0002 TX5A 599 DL" + std::to_string(i) + "AB 599\n";
    }
    // Each Yes covers one bad line, so two of them and a "Yes to all" make three questions. The No
    // in the last case answers the second question, after the good DL0AB has been read, so it also
    // shows that QSOs already accepted are not left on disk.
    struct Case {
        std::deque<int> answers;
        size_t questions;
        int result;
    } cases[] = {
        {{platform::IDYESTOALL}, 1, 1},
        {{platform::IDYES, platform::IDYES, platform::IDYESTOALL}, 3, 1},
        {{platform::IDYES, platform::IDNO}, 2, 0},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.file("NEW.qx4"));
        boxes.boxes.clear();
        boxes.answers = c.answers;
        EXPECT_EQ(import(file), c.result);
        // A finished import says at the end how many lines it left out: one box more.
        EXPECT_EQ(boxes.boxes.size(), c.questions + size_t(c.result));
        if (c.result) {
            EXPECT_EQ(boxes.boxes.back().text.rfind("200 of the 204 QSO lines were not imported (the first at line 4)", 0),
                      0u)
                << boxes.boxes.back().text;
        }
        if (!c.result) {
            EXPECT_EQ(files(), std::set<std::string>{"in.log"});
            continue;
        }
        const std::vector<tagQSO_v4> q = recordsOf(qxtest::readFile(dir.file("NEW.qx4")));
        ASSERT_EQ(q.size(), 4u);
        for (size_t i = 0; i < q.size(); ++i) {
            // The good lines were made at multiples of 50, so record 2 must be DL100AB with serial
            // number 3.
            EXPECT_EQ(q[i].szLoggedCall, "DL" + std::to_string(50 * i) + "AB");
            EXPECT_EQ(q[i].nSerialSent, int(i) + 1);
        }
    }
}

// The Cabrillo file the program writes for each contest of its list, with QSOs on the
// contest's first band: the import reads DXpedition logs, so a contest's QSO line whose
// exchange shifts the columns (CQ WW's zone, HA DX's serial or county) is refused with its
// line, the end says how many were left out, and no QSO is stored with a call that is no
// callsign.
TEST_F(CabrilloImportTest, TheProgramsOwnContestFilesStoreNoCallThatIsNone)
{
    const ImportContestChooser previous =
        IMPORT_setContestChooser([](const std::string&) { return int(QX_CONTEST_DXPEDITION_HF); });
    // Kept in one list, so that a stored call can be compared with what was really logged.
    const std::vector<std::string> calls = {"DL1AB", "K1ZZ", "JA1XY", "OK2ABC"};
    // Filled only for contests whose file was imported, so a missing entry means not tried, which
    // is different from zero QSOs stored.
    std::map<int, size_t> stored; // by contest: QSOs the import stored
    int imported = 0;
    for (const int contest : RULES_getEveryContestId()) {
        SCOPED_TRACE(contest);
        Station s;
        s.contest = contest;
        // The log is opened without QSOs first, because the rules give the contest's bands and
        // modes for the open log, and the QSOs below need them.
        qxtest::writeFile(dir.file("OWN.qx4"), logBytes(s, {}));
        // A contest whose log does not open, or which has no band, cannot supply a QSO and is
        // passed over.
        if (LOG_openLog(dir.file("OWN.qx4"), 1) != 1 || RULES_getBandCount() == 0)
            continue;
        const int band = RULES_getBand(0);
        const int mode = RULES_getMode(0);
        const std::string report = mode == QX_MODE_SSB || mode == QX_MODE_FM ? "59" : "599";
        std::vector<Qso> qsos;
        // The exchanges alternate between a zone-like "14" and a serial-like "001": in CW, DL1AB
        // gets "59914" and K1ZZ "599001". The QSOs are three minutes apart.
        for (size_t i = 0; i < calls.size(); ++i)
            qsos.push_back({calls[i], band, mode, RULES_getDefaultFrequency(band, mode),
                            report + (i % 2 ? "001" : "14"), int(i) * 3, "", 0, "BP", "STN1", 0, 0, "JN97"});
        LOG_openLog("", 1);
        qxtest::writeFile(dir.file("OWN.qx4"), logBytes(s, qsos));
        if (LOG_openLog(dir.file("OWN.qx4"), 1) != 1)
            continue;
        // Without this, a contest for which nothing is written could be judged by the file of the
        // contest before it.
        std::filesystem::remove(dir.file("OWN.log"));
        MAKELOG_do(dir.file("OWN"), MAKELOG_CABRILLO, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        LOG_openLog("", 1);
        const std::string written = qxtest::readFile(dir.file("OWN.log"));
        const size_t lines = linesOf(written, "QSO:").size();
        // Files with another version in their first line, or without QSO lines, are not tried.
        if (written.rfind("START-OF-LOG: 3.0", 0) != 0 || lines == 0)
            continue;
        std::filesystem::remove(dir.file("BACK.qx4"));
        boxes.boxes.clear();
        // One answer is enough for any number of refused lines, since "Yes to all" omits the later
        // ones without asking.
        boxes.answers = {platform::IDYESTOALL};
        if (IMPORT_cabrillo2Qx(dir.file("OWN.log"), dir.file("BACK.qx4")) != 1)
            continue;
        ++imported;
        const std::vector<tagQSO_v4> back = recordsOf(qxtest::readFile(dir.file("BACK.qx4")));
        stored[contest] = back.size();
        for (const tagQSO_v4& q : back) {
            EXPECT_TRUE(TOOLS_isCallsign(q.szLoggedCall)) << "stored as a call: " << q.szLoggedCall << "\n" << written;
            // Being a callsign is not enough: a shifted column could yield the station's own call,
            // which is valid but was never worked.
            EXPECT_NE(std::find(calls.begin(), calls.end(), q.szLoggedCall), calls.end()) << q.szLoggedCall;
        }
        // Each written line is either stored or left out: with 4 lines and none stored, the
        // closing message must begin "4 of the 4 QSO lines".
        const size_t left = lines - back.size();
        if (left == 0) {
            // The text after << is evaluated only when the check fails, so front() is never called
            // on an empty list.
            EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
            continue;
        }
        // The first refused line asks, naming its line; the last box says how many were left out.
        ASSERT_GE(boxes.boxes.size(), 2u);
        EXPECT_EQ(boxes.boxes.front().text.rfind("Bad format of QSO #", 0), 0u) << boxes.boxes.front().text;
        EXPECT_EQ(boxes.boxes.back().text.rfind(std::to_string(left) + " of the " + std::to_string(lines) +
                                                    " QSO lines were not imported (the first at line ",
                                                0),
                  0u)
            << boxes.boxes.back().text;
    }
    IMPORT_setContestChooser(previous);
    // The loop passes over contests at several points; this lower limit keeps the test from
    // succeeding after trying hardly any.
    EXPECT_GT(imported, 50);
    // Presence is checked first, because operator[] would insert a zero for a missing contest and
    // the two checks below would then pass without an import.
    ASSERT_TRUE(stored.count(QX_CONTEST_CQWW_DX) && stored.count(QX_CONTEST_HA_DX));
    // Zero is the right result here: the exchange moves the call out of its column in every line,
    // so each one is refused.
    EXPECT_EQ(stored[QX_CONTEST_CQWW_DX], 0u);
    EXPECT_EQ(stored[QX_CONTEST_HA_DX], 0u);
}

// A file of another logger: its CONTEST names no DXpedition kind, one QSO line lacks its
// words (asked about, left out) and a QTC line lacks its words (skipped).
TEST_F(CabrilloImportTest, OtherLoggersFileWithUnknownContestAndBadLines)
{
    const ImportContestChooser previous = IMPORT_setContestChooser([](const std::string&) {
        return int(QX_CONTEST_DXPEDITION_HF);
    });
    // One answer is enough: the bad QSO line asks, while the bad QTC line is skipped without a
    // question.
    boxes.answers = {platform::IDYES};
    ASSERT_EQ(import(dataFile("unknown_contest.log")), 1);
    IMPORT_setContestChooser(previous);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "Bad format of QSO #2 (line 8).\n\nContinue to import omitting this QSO?");
    EXPECT_EQ(boxes.boxes[1].text.rfind("1 of the ", 0), 0u) << boxes.boxes[1].text;
    EXPECT_EQ(files(), (std::set<std::string>{"in.log", "NEW.qx4"})); // no QTC file
    // Also kept as the reference for the failed import at the end, which must leave the log
    // identical byte for byte.
    const std::string bytes = qxtest::readFile(dir.file("NEW.qx4"));
    const tagLOG_HEADER h = headerOf(bytes);
    EXPECT_EQ(h.nContestId, QX_CONTEST_DXPEDITION_HF);
    EXPECT_EQ(h.nModeCategoryId, QX_MODECATEGORY_PHONE);
    EXPECT_EQ(h.nCategoryId, QX_CATEGORY_MULTI_MULTI);
    const std::vector<tagQSO_v4> q = recordsOf(bytes);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_STREQ(q[1].szLoggedCall, "W1AW");
    EXPECT_EQ(q[1].nSerialSent, 2);

    // A failed import over an existing log leaves that log as it was.
    boxes.boxes.clear();
    // Uses the same target name as the import before, so a target opened or emptied too early
    // would show up as changed bytes.
    EXPECT_EQ(import(dataFile("no_start_of_log.log")), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, dir.file("in.log") + " is not a Cabrillo file.");
    EXPECT_EQ(files(), (std::set<std::string>{"in.log", "NEW.qx4"}));
    EXPECT_EQ(qxtest::readFile(dir.file("NEW.qx4")), bytes);
}

TEST_F(CabrilloImportTest, StationDialogCancelledLeavesNothing)
{
    // Returning 0 is the user's Cancel. The same file imports when the dialog is accepted, so the
    // cancellation alone stops it, and neither the log nor its QTC file may remain.
    CONTESTCFG_setDialogRunner([](tagLOG_HEADER*) { return 0; });
    EXPECT_EQ(import(dataFile("dxped_v3.log")), 0);
    EXPECT_EQ(files(), std::set<std::string>{"in.log"});
}

// A header without QSOs makes the empty log of that station, which the program opens.
TEST_F(CabrilloImportTest, HeaderWithoutQsosIsAnEmptyLog)
{
    ASSERT_EQ(import("START-OF-LOG: 3.0\nCONTEST: DXPED-HFCW\nCALLSIGN: TX5A\nCATEGORY-OPERATOR: SINGLE-OP\n"
                     "END-OF-LOG:\n"),
              1);
    const std::string bytes = qxtest::readFile(dir.file("NEW.qx4"));
    // Exactly one header and no record; opening the log below shows that the program accepts such
    // a file.
    ASSERT_EQ(bytes.size(), LOG_HEADER_SIZE);
    EXPECT_STREQ(headerOf(bytes).szMyCall, "TX5A");
    ASSERT_EQ(LOG_openLog(dir.file("NEW.qx4"), 1), 1);
    EXPECT_EQ(LOG_getQsoCount(), 0);
}

// The file read and the open log are never written over.
TEST_F(CabrilloImportTest, TargetThatIsTheSourceOrTheOpenLogIsRefused)
{
    // The source holds a valid Cabrillo log under a ".qx4" name, so the path alone can be the
    // reason for refusing it as its own target.
    const std::string source = write("self.qx4", dataFile("dxped_v3.log"));
    EXPECT_EQ(IMPORT_cabrillo2Qx(source, source), 0);
    EXPECT_EQ(qxtest::readFile(source), dataFile("dxped_v3.log"));
    Station s;
    s.contest = QX_CONTEST_DXPEDITION_HF;
    open(s, {{"DL1AB", 5, 0, 140250, "599", 0}}, "OPEN.qx4");
    const std::string before = qxtest::readFile(dir.file("OPEN.qx4"));
    // The target is given without its extension, so it matches the open log only once ".qx4" has
    // been added; the message shows the completed name.
    EXPECT_EQ(IMPORT_cabrillo2Qx(source, dir.file("OPEN")), 0);
    EXPECT_EQ(qxtest::readFile(dir.file("OPEN.qx4")), before);
    // One box for each refusal; the last one belongs to the open log.
    ASSERT_GE(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes.back().text, "The file to write is the file to convert or the log open in Quoxtera:\n" +
                                       dir.file("OPEN.qx4") + "\n\nNothing was written.");
}

TEST_F(CabrilloImportTest, QtcLinesBecomeBlocksOfTenPerCorrespondent)
{
    ASSERT_EQ(import(dataFile("dxped_v3.log")), 1);
    const std::string qtc = qxtest::readFile(dir.file("NEW.qx4.qtc"));
    // Each of the two correspondents takes a whole block of ten lines, whether filled or not.
    ASSERT_EQ(qtc.size(), 2 * QTC_LINES_PER_BLOCK * QTC_LINE_SIZE);
    std::vector<tagQTC_LINE> lines(2 * QTC_LINES_PER_BLOCK);
    // The file is an array of raw lines, so this copy depends on tagQTC_LINE being exactly
    // QTC_LINE_SIZE bytes long.
    std::memcpy(lines.data(), qtc.data(), qtc.size());
    // Received from DL1AB: offset 64 holds 0; the series on the first line only.
    EXPECT_STREQ(lines[0].szStationCall, "DL1AB");
    EXPECT_EQ(lines[0].nSent, 0);
    EXPECT_STREQ(lines[0].szSeries, "001/3");
    EXPECT_STREQ(lines[1].szSeries, "");
    EXPECT_STREQ(lines[2].szQtcCall, "G4ABC");
    EXPECT_STREQ(lines[2].szQtcTime, "0903");
    EXPECT_STREQ(lines[2].szQtcSerial, "0014");
    EXPECT_EQ(lines[2].lgmtTime, kStart + 11 * 60);
    EXPECT_EQ(lines[2].nFrequency, 140250);
    // The series "001/3" fills slots 0 to 2, so slot 3 is the first free one. The second
    // correspondent's block starts at index 10 in any case.
    EXPECT_STREQ(lines[3].szQtcTime, ""); // a free slot
    // Sent to K1ZZ by the own call: offset 64 holds 1; the series on every line.
    EXPECT_STREQ(lines[10].szStationCall, "K1ZZ");
    EXPECT_EQ(lines[10].nSent, 1);
    EXPECT_STREQ(lines[11].szSeries, "002/2");
    // Reads the four bytes straight from the file, so the place of the sent mark on disk is
    // checked without relying on the structure's field.
    int32_t atSixtyFour;
    std::memcpy(&atSixtyFour, qtc.data() + 10 * QTC_LINE_SIZE + 64, 4);
    EXPECT_EQ(atSixtyFour, 1);

    // Written again through the Cabrillo writer, both kinds of line come back unchanged.
    const tagLOG_HEADER header = headerOf(qxtest::readFile(dir.file("NEW.qx4")));
    COutputFile out;
    ASSERT_TRUE(out.Open(dir.file("again.log")));
    // Received lines carry the series on their first line only, but each written line needs it, so
    // the last one seen is carried along.
    std::string series;
    for (const tagQTC_LINE& line : lines) {
        // An empty time marks a free slot, which has no line to write.
        if (line.szQtcTime[0] == '\0')
            continue;
        if (line.szSeries[0])
            series = line.szSeries;
        ASSERT_EQ(MAKELOG_writeCabrilloQtc(&out, &line, series, &header), 0);
    }
    // The file has to be closed before it is read back, so that its whole content is on disk.
    ASSERT_TRUE(out.Close());
    EXPECT_EQ(linesOf(qxtest::readFile(dir.file("again.log")), "QTC:"), linesOf(dataFile("dxped_v3.log"), "QTC:"));
}

TEST_F(CabrilloImportTest, ReceivedQtcsKeepTheFirstTenAndEverySeries)
{
    std::string file = "START-OF-LOG: 2.0\nCONTEST: DXPED-HF\nCALLSIGN: TX5A\nCATEGORY: SINGLE-OP\n";
    // Twelve lines from one station, in two series of six. Slots 0 to 9 take K0AA to K9AA, and
    // K10AA and K11AA find no room.
    for (int i = 0; i < 12; ++i)
        file += OUTPUT_format("QTC: 14025 CW 2025-11-28 0010 DL1AB %s TX5A 09%02d K%dAA %04d\n",
                              i < 6 ? "001/6" : "002/6", i, i, i);
    ASSERT_EQ(import(file), 1);
    const std::string qtc = qxtest::readFile(dir.file("NEW.qx4.qtc"));
    // Still one block: the two lines beyond ten do not start a second one for the same station.
    ASSERT_EQ(qtc.size(), QTC_LINES_PER_BLOCK * QTC_LINE_SIZE);
    std::vector<tagQTC_LINE> lines(QTC_LINES_PER_BLOCK);
    std::memcpy(lines.data(), qtc.data(), qtc.size());
    EXPECT_STREQ(lines[9].szQtcCall, "K9AA");
    EXPECT_STREQ(lines[0].szSeries, "001/6");
    EXPECT_STREQ(lines[5].szSeries, "");
    EXPECT_STREQ(lines[6].szSeries, "002/6"); // a second series from the same station
    EXPECT_STREQ(lines[7].szSeries, "");
}

// A DXpedition log written by the Cabrillo writer imports back with the same QSOs and score.
TEST_F(CabrilloImportTest, WrittenDxpeditionLogComesBack)
{
    Station s;
    s.call = "TX5A";
    s.contest = QX_CONTEST_DXPEDITION_HF;
    s.modeCategory = QX_MODECATEGORY_MIXED;
    // The last QSO repeats K1ZZ on the same band and mode and is therefore a dupe. DL1AB also
    // appears twice, but on different bands. HF and VHF bands and several modes are mixed, so that
    // the different ways of writing a frequency are covered.
    const std::vector<Qso> qsos = {
        {"DL1AB", 5, 1, 142000, "59", 0, "", 0, "BERLIN"},   {"K1ZZ", 7, 0, 210300, "599", 1},
        {"JA1XY", 10, 6, 500740, "+00", 2},                  {"VK2AB", 2, 2, 35800, "599", 3},
        {"DL1AB", 3, 0, 70100, "599", 4},                    {"PY2AA", 10, 3, 501500, "59", 5},
        {"K1ZZ", 7, 0, 210310, "599", 6},
    };
    open(s, qsos, "DXPED.qx4");
    // Taken while the original log is open, because the summary describes whichever log is open.
    const std::string before = summary();
    MAKELOG_do(dir.file("DXPED"), MAKELOG_CABRILLO, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Copies of the records, because LOG_getQso will refer to the imported log when the two are
    // compared.
    std::vector<tagQSO_v4> original;
    for (int i = 0; i < LOG_getQsoCount(); ++i)
        original.push_back(*LOG_getQso(i));
    LOG_openLog("", 1);

    // The DXpedition rules name no Cabrillo version (the output dialog offers no Cabrillo
    // file for them), so the writer's first line says 0.0: the file another logger would
    // write says which version it follows.
    std::string cabrillo = qxtest::readFile(dir.file("DXPED.log"));
    ASSERT_EQ(cabrillo.rfind("START-OF-LOG: 0.0\r\n", 0), 0u);
    // "START-OF-LOG: 0.0" has 17 characters, so only the version changes and the CR LF after it
    // stays.
    cabrillo.replace(0, 17, "START-OF-LOG: 2.0");
    write("DXPED.log", cabrillo);
    ASSERT_EQ(IMPORT_cabrillo2Qx(dir.file("DXPED.log"), dir.file("BACK.qx4")), 1)
        << (boxes.boxes.empty() ? std::string() : boxes.boxes.back().text);
    ASSERT_EQ(LOG_openLog(dir.file("BACK.qx4"), 1), 1);
    ASSERT_EQ(LOG_getQsoCount(), int(original.size()));
    for (int i = 0; i < LOG_getQsoCount(); ++i) {
        SCOPED_TRACE(i);
        const tagQSO_v4& a = original[size_t(i)];
        const tagQSO_v4& b = *LOG_getQso(i);
        EXPECT_STREQ(b.szLoggedCall, a.szLoggedCall);
        EXPECT_EQ(b.nBandID, a.nBandID);
        EXPECT_EQ(b.nModeID, a.nModeID);
        EXPECT_EQ(b.lgmtTime, a.lgmtTime);
        EXPECT_STREQ(b.szRstSent, a.szRstSent);
        EXPECT_STREQ(b.szRcvd, a.szRcvd);
        EXPECT_STREQ(b.szMiscInfo, a.szMiscInfo);
        // Just the dupe bit is compared; the other flags are left out of the test.
        EXPECT_EQ(b.dwFlags & QSO_FLAG_DUPE, a.dwFlags & QSO_FLAG_DUPE);
        EXPECT_EQ(b.nPoints, a.nPoints);
        if (a.nBandID < 10) { // HF frequencies travel in kHz; the VHF bands by their name
            EXPECT_EQ(b.dwFrequency, a.dwFrequency);
        }
    }
    // Covers the counts per band and mode and the extra points, which the comparison of single
    // records does not.
    EXPECT_EQ(summary(), before);
    // Seven QSOs less one dupe are 6. The check also keeps two empty summaries from passing as
    // equal.
    EXPECT_NE(before.find("TOTAL QSO : 6"), std::string::npos) << before; // a dupe counts apart
}

} // namespace
