// The writers one behaviour at a time: numbers under a comma locale, field layouts and
// CSV quoting, Cabrillo wrapping and line layouts, LogSearch letters, off times, the
// archive and the submission step.
#include "foundation/file_utils.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "output/break_times.h"
#include "output/cabrillo_writer.h"
#include "output/logsearch_writer.h"
#include "output/makelog.h"
#include "output/output_fields.h"
#include "output/output_file.h"
#include "output/output_prompts.h"
#include "output_log_fixture.h"
#include "rules/contest_ids.h"
#include "rules/contest_names.h"
#include "rules/current_rules.h"
#include "rules/points_tally.h"
#include "rules/rules_factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <map>
#include <sstream>

namespace {

using namespace outtest;

// Runs a shell command and returns what it wrote to standard output, reading the pipe in pieces of
// up to 4096 bytes until it is empty. A pipe that cannot be opened gives an empty string. The exit
// status is not passed on, so a caller judges success by the text or by what the command left
// behind.
std::string runCommand(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    size_t n;
    // fread gives a byte count and no terminating zero, so exactly n bytes are appended. A count
    // of 0, at the end or on an error, ends the loop.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Numbers keep their dot under a locale whose decimal separator is a comma. No German
// locale is installed on the build machines, so the test compiles one into its own folder.
TEST_F(OutputTest, NumbersUseADotWhateverTheLocale)
{
    const std::string locales = dir.path() + "locales";
    const std::string command =
        "localedef -i de_DE -f UTF-8 " + locales + "/de_DE.UTF-8 >/dev/null 2>&1; echo $?";
    runCommand("mkdir -p " + locales);
    runCommand(command);
    // The C library looks for compiled locales under LOCPATH, so it has to be set before setlocale
    // is asked for the German name. It is taken out again on the skip path and after the two
    // exports, so that later tests look in the usual place.
    setenv("LOCPATH", locales.c_str(), 1);
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text this pointer
    // refers to.
    const std::string saved = previous ? previous : "C";
    // A null result means the locale could not be built or loaded; there is then nothing to
    // compare, and the test is skipped rather than failed.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        unsetenv("LOCPATH");
        GTEST_SKIP() << "no comma locale could be made";
    }
    char probe[16];
    // Without this check the two runs would also agree under a locale that prints 1.5 with a dot,
    // and the comparison would prove nothing.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the locale must really use a comma";

    Station s;
    // Frequencies are in units of 100 Hz: 140255 is 14025.5 kHz. The first QSO also has 140301 in
    // its eighth place, which ADIF writes as FREQ while 140255 becomes FREQ_RX.
    open(s, {{"DL1AB", 5, 0, 140255, "59914", 0, "", 140301}, {"JA1XY", 3, 0, 70150, "59925", 10}});
    const std::vector<int> fields = {42, 10, 36, 43, 37, 39, 40};
    tagADIF_OPTIONS adif;
    tagCABRILLO_OPTIONS cabrillo;
    tagTEXT_OPTIONS text {&fields, 1, 0};
    tagCSV_OPTIONS csv {&fields, 0, 0};
    const uint32_t flags = MAKELOG_ADIF | MAKELOG_CABRILLO | MAKELOG_TEXT | MAKELOG_CSV;
    // A first Cabrillo header puts the operator list in its final form for both runs.
    MAKELOG_do(dir.file("FIRST"), MAKELOG_CABRILLO, nullptr, nullptr, nullptr, &cabrillo, nullptr, nullptr, nullptr);
    MAKELOG_do(dir.file("DE"), flags, &adif, nullptr, nullptr, &cabrillo, &text, &csv, nullptr);
    std::setlocale(LC_ALL, "C");
    // The second run has the same log, flags and options as the first and differs in locale and
    // file name, so a difference between the files points to number formatting.
    MAKELOG_do(dir.file("C"), flags, &adif, nullptr, nullptr, &cabrillo, &text, &csv, nullptr);
    std::setlocale(LC_ALL, saved.c_str());
    unsetenv("LOCPATH");

    for (const char* ext : {".adi", ".log", ".txt", ".csv"})
        EXPECT_EQ(qxtest::readFile(dir.file("DE") + ext), qxtest::readFile(dir.file("C") + ext)) << ext;
    const std::string adi = qxtest::readFile(dir.file("DE.adi"));
    EXPECT_NE(adi.find("<FREQ:7>14.0301 <FREQ_RX:7>14.0255 "), std::string::npos);
    // The 34 characters take in four whole columns and the first digit of the fifth: 140255 as
    // 14.0255 MHz, 14025.5 kHz and 14025500 Hz, then 140301 as 14.0301 MHz.
    EXPECT_EQ(qxtest::readFile(dir.file("DE.csv")).substr(0, 34), "14.0255,14025.5,14025500,14.0301,1");
}

// Starts from an empty record, so a test sets just the members it is about. The frequency is in
// 100 Hz units, the time is kStart (2025-11-28 00:00 UTC), and rcvd holds report and exchange run
// together, as in "59914". strcpy needs strings that fit the record's arrays.
tagQSO_v4 qsoOf(const char* call, int band, uint32_t frequency, const char* rcvd)
{
    tagQSO_v4 q {};
    std::strcpy(q.szLoggedCall, call);
    q.nBandID = band;
    q.dwFrequency = frequency;
    q.lgmtTime = kStart;
    std::strcpy(q.szRstSent, "599");
    std::strcpy(q.szRcvd, rcvd);
    return q;
}

TEST(OutputFields, LinesOfTextAndCsv)
{
    tagLOG_HEADER header {};
    std::strcpy(header.szMyCall, "F5XYZ");
    tagQSO_v4 q = qsoOf("DL1AB", 5, 140250, "59914");
    std::strcpy(q.szMiscInfo, "say \"hi\", ok");
    // Text pads the fields into columns. CSV drops the padding, quotes a value that holds a comma
    // or a quote, doubling the inner quotes, and writes no commas for empty fields at the end: 17,
    // 46, 16, 21 gives "DL1AB" alone. An empty field between two filled ones keeps its place, as
    // in "DL1AB,,599".
    struct Case {
        std::vector<int> fields;
        // comma swaps the decimal dot for a comma: 140250 becomes 14025,0, which CSV then has to
        // quote to keep it one column.
        int separator, dontTag, comma;
        const char* line;
    } cases[] = {
        {{0, 17}, FIELDS_SEPARATOR_TEXT, 0, 0, "     8 DL1AB"},
        {{0, 17}, FIELDS_SEPARATOR_CSV, 0, 0, "8,DL1AB"},
        {{46, 17}, FIELDS_SEPARATOR_TEXT, 0, 0, "-        DL1AB"},
        {{20, 0}, FIELDS_SEPARATOR_TEXT, 0, 0, "say \"hi\", ok        8"},
        {{16, 0}, FIELDS_SEPARATOR_TEXT, 1, 0, "                     8"},
        {{10}, FIELDS_SEPARATOR_TEXT, 0, 1, "     14025,0"},
        {{10, 17}, FIELDS_SEPARATOR_CSV, 0, 1, "\"14025,0\",DL1AB"},
        {{17, 20}, FIELDS_SEPARATOR_CSV, 0, 0, "DL1AB,\"say \"\"hi\"\", ok\""},
        {{17, 46, 16, 21}, FIELDS_SEPARATOR_CSV, 0, 0, "DL1AB"},
        {{17, 999, 18}, FIELDS_SEPARATOR_CSV, 0, 0, "DL1AB,,599"},
        {{34, 35, 48, 4}, FIELDS_SEPARATOR_TEXT, 0, 0, "28-Nov-2025 28-Nov-25 251128 0000"},
        {{36, 41}, FIELDS_SEPARATOR_TEXT, 0, 0, "       14025000   1764288000"},
    };
    for (const Case& c : cases) {
        std::string line;
        tagFIELDS_OPTIONS options {&c.fields, 0, c.dontTag, c.comma};
        // The index passed in counts from zero and field 0 prints it counted from one, so 7 comes
        // out as 8.
        FIELDS_formatQso(line, 7, &q, "599", "14", &header, options, c.separator);
        EXPECT_EQ(line, c.line) << FIELDS_listToText(c.fields);
    }
    std::string line;
    tagQSO_v4 noTime = q;
    // A time of 0 means no time. Columns 1 and 7 are then left empty instead of showing a day in
    // 1970, but their commas stay, so the call is still in the third column.
    noTime.lgmtTime = 0;
    const std::vector<int> dates = {1, 7, 17};
    FIELDS_formatQso(line, 0, &noTime, "", "", &header, {&dates, 0, 0, 0}, FIELDS_SEPARATOR_CSV);
    EXPECT_EQ(line, ",,DL1AB");
}

TEST(OutputFields, FlagLettersAndStoredLists)
{
    tagLOG_HEADER header {};
    tagQSO_v4 q = qsoOf("DL1AB", 5, 140250, "599");
    // Twelve bits are set and eleven marks come out, three of them '?', so the field is not simply
    // one letter per bit. Comparing the whole line also fixes the order of the marks.
    q.dwFlags = 0x100 | 0x1 | 0x10 | 0x4 | 0x8 | 0x20000 | 0x200 | 0x1000 | 0x2 | 0x40 | 0x40000 | 0x800;
    const std::vector<int> flags = {26};
    std::string line;
    FIELDS_formatQso(line, 0, &q, "", "", &header, {&flags, 0, 0, 0}, FIELDS_SEPARATOR_TEXT);
    EXPECT_EQ(line, "B D ? Z ? I C L P ? E");

    EXPECT_EQ(FIELDS_listToText(FIELDS_getDefaultList()), "0 1 7 8 10 9 17 12 18");
    // Runs of blanks and a trailing blank add no entry, and a number without a field, such as 999,
    // is kept in the list. The header row below leaves it out.
    EXPECT_EQ(FIELDS_textToList("0 1  7 999 "), (std::vector<int> {0, 1, 7, 999}));
    std::string row;
    FIELDS_formatHeader(row, {0, 999, 17}, FIELDS_SEPARATOR_CSV);
    EXPECT_EQ(row, "QSO number,Callsign");
}

TEST(CabrilloWriter, WrappedTagsBreakOnTheLastSpaceThatFits)
{
    qxtest::TempDir dir;
    COutputFile file;
    ASSERT_TRUE(file.Open(dir.file("w.log")));
    // A value wraps at 70 characters, the tag not counted. A space right after the 70th character
    // can still be the break, so the x's stay whole and "b" moves to the next line; the space
    // itself is dropped. With no space to use, 75 y's are cut into 70 and 5.
    const std::string seventy(70, 'x');
    MAKELOG_writeCabrilloWrapped(&file, "SOAPBOX:", "a " + seventy + " b");
    MAKELOG_writeCabrilloWrapped(&file, "SOAPBOX:", std::string(75, 'y'));
    // An empty value still writes its tag and the blank after it.
    MAKELOG_writeCabrilloWrapped(&file, "NAME:", "");
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(qxtest::readFile(dir.file("w.log")),
              "SOAPBOX: a\r\nSOAPBOX: " + seventy + "\r\nSOAPBOX: b\r\nSOAPBOX: " + std::string(70, 'y')
                  + "\r\nSOAPBOX: yyyyy\r\nNAME: \r\n");
    EXPECT_EQ(MAKELOG_findCabrilloBand("1.2G"), 16);
    // 23 is the band id whose QSO line shows 75G in the next test. The "7" below gives -1, as the
    // beginning of a longer band name is no match.
    EXPECT_EQ(MAKELOG_findCabrilloBand("75G"), 23);
    EXPECT_EQ(MAKELOG_findCabrilloBand("C"), 12);
    EXPECT_EQ(MAKELOG_findCabrilloBand("7"), -1);
}

// QSO lines of the layouts the writer fills from the QSO alone, each written under its
// contest's rule set.
TEST(CabrilloWriter, QsoLinesOfOtherLayouts)
{
    qxtest::TempDir dir;
    // Collects the message boxes for the end of the test, where a count of one also shows that the
    // lines written before the last raised none.
    qxtest::MessageBoxRecorder boxes;
    tagLOG_HEADER header {};
    std::strcpy(header.szMyCall, "F5XYZ/QRP");
    std::strcpy(header.szSentExchange, "14");
    std::strcpy(header.szMyGrid, "JN18EU");
    header.nCategoryId = 1;
    // The frequency column depends on contest and band. 1443000 (144300.0 kHz) prints as 144 for
    // contest 400 and as its last five digits, 44300, for 2800; 140256 is cut to 14025, not
    // rounded up; 760000000 (76 GHz) prints as 75G. Contest 410 writes no line and still returns
    // 0.
    struct Case {
        int contest;
        int band;
        uint32_t frequency;
        const char* rcvd;
        const char* line;
    } cases[] = {
        {400, 12, 1443000, "599", "QSO:   144 CW 2025-11-28 0000 F5XYZ         599 DL1AB         599 misc                      "},
        {2800, 12, 1443000, "599ON", "QSO: 44300 CW 2025-11-28 0000 F5XYZ         599 14     DL1AB         599 ON      "},
        {2801, 10, 500900, "599ON", "QSO: 50090 CW 2025-11-28 0000 F5XYZ         599 14     DL1AB         599 ON      "},
        {201, 5, 140256, "599123", "QSO: 14025 CW 2025-11-28 0000 F5XYZ         599 0042   DL1AB         599 123     "},
        {410, 12, 1443000, "599", ""},
        {1902, 23, 760000000, "599", "QSO: 75G CW 2025-11-28 0000 F5XYZ         JN18EU 599 DL1AB         JO31   599"},
    };
    for (const Case& c : cases) {
        header.nContestId = c.contest;
        // The contest is set in two places, the header's id and the current rule set, and both
        // change together for each case.
        RULES_create(c.contest, 0);
        tagQSO_v4 q = qsoOf("DL1AB", c.band, c.frequency, c.rcvd);
        q.nSerialSent = 42;
        // Contest 400 prints szMiscInfo in its last column. Contest 201 prints 123 from the
        // received exchange although szMiscInfo holds ON, so a mix-up of the two sources would
        // show.
        std::strcpy(q.szMiscInfo, c.contest == 400 ? "misc" : "ON");
        std::strcpy(q.szRcvd2, "JO31");
        COutputFile file;
        ASSERT_TRUE(file.Open(dir.file("q.log")));
        // Adding 3 steps over the report: "599123" leaves "123", and "599" leaves an empty string.
        EXPECT_EQ(MAKELOG_writeCabrilloQso(&file, nullptr, &q, "599", c.rcvd + 3, &header), 0);
        ASSERT_TRUE(file.Close());
        const std::string expected = c.line[0] ? std::string(c.line) + "\r\n" : "";
        EXPECT_EQ(qxtest::readFile(dir.file("q.log")), expected) << c.contest;
    }
    RULES_destroy();
    // EU Sprint: the sent name, also from a log whose configuration once took "001" in the
    // exchange box and the name in the second one.
    header.nContestId = QX_CONTEST_EU_SPRINT;
    // Both pairs have to give the same line, with HANS as the sent name and no trace of "001". The
    // serial 7 is padded to three digits here, where contest 201 above pads 42 to four.
    for (auto [first, second] : {std::pair{"HANS", ""}, std::pair{"001", "HANS"}}) {
        std::strcpy(header.szSentExchange, first);
        std::strcpy(header.szSentExchange2, second);
        tagQSO_v4 q = qsoOf("DL1AB", 5, 140256, "599012");
        q.nSerialSent = 7;
        std::strcpy(q.szMiscInfo, "KLAUS");
        COutputFile file;
        ASSERT_TRUE(file.Open(dir.file("s.log")));
        EXPECT_EQ(MAKELOG_writeCabrilloQso(&file, nullptr, &q, "599", "012", &header), 0);
        ASSERT_TRUE(file.Close());
        EXPECT_EQ(qxtest::readFile(dir.file("s.log")),
                  "QSO: 14025 CW 2025-11-28 0000 F5XYZ         007 HANS       DL1AB         012 KLAUS      0\r\n")
            << first;
    }
    tagQSO_v4 noTime = qsoOf("DL1AB", 5, 140250, "599");
    noTime.nSerialSent = 9;
    // Without a time the writer returns 1 instead of 0, which stops the export, and raises a box
    // naming the QSO by its sent serial, 9, and its call.
    noTime.lgmtTime = 0;
    COutputFile file;
    ASSERT_TRUE(file.Open(dir.file("t.log")));
    EXPECT_EQ(MAKELOG_writeCabrilloQso(&file, nullptr, &noTime, "599", "", &header), 1);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Date/time error in QSO 9 (DL1AB).\n\nExport aborted.");
}

TEST_F(OutputTest, CabrilloOptionsLeaveOutAndChooseFrequencies)
{
    Station s;
    // The first QSO has a second frequency, 140401, beside 140255. The second repeats its call on
    // the same band, and the fourth has flag 0x1 set and yet stays in the file in all five cases.
    open(s, {{"DL1AB", 5, 0, 140255, "59914", 0, "", 140401},
             {"DL1AB", 5, 0, 140260, "59914", 1},
             {"F5XYZ", 5, 0, 140300, "59914", 2},
             {"K1ZZ", 7, 0, 210300, "59905", 3, "", 0, "", "STN1", 0x1}});
    const std::vector<int> excludedModes = {1};
    // The options are filled by position, so a member added in the middle of the struct would
    // shift what a case sets. firstFrequency tells which of the first QSO's two frequencies was
    // written: 140401 gives 14040, and 140255, chosen in the second case, gives 14025. The list
    // with mode 1 removes nothing, as the QSOs are all mode 0.
    struct Case {
        tagCABRILLO_OPTIONS options;
        std::vector<std::string> calls;
        std::string firstFrequency;
    } cases[] = {
        {{}, {"DL1AB", "DL1AB", "F5XYZ", "K1ZZ"}, "14040"},
        {{nullptr, &excludedModes, 0, 0, 1}, {"DL1AB", "DL1AB", "F5XYZ", "K1ZZ"}, "14025"},
        {{nullptr, nullptr, 0, 0, 0, 1}, {"DL1AB", "DL1AB", "F5XYZ", "K1ZZ"}, "14040"},
        {{nullptr, nullptr, 0, 0, 0, 0, 0, 1, 1}, {"DL1AB", "K1ZZ"}, "14040"},
        {{nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0, 1}, {"DL1AB", "DL1AB", "K1ZZ"}, "14040"}, // a dupe stays
    };
    for (Case& c : cases) {
        MAKELOG_do(dir.file("OPT"), MAKELOG_CABRILLO, nullptr, nullptr, nullptr, &c.options, nullptr, nullptr, nullptr);
        const std::string log = qxtest::readFile(dir.file("OPT.log"));
        std::vector<std::string> calls;
        std::string first;
        std::istringstream lines(log);
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream tokens(line);
            std::vector<std::string> t;
            for (std::string token; tokens >> token;)
                t.push_back(token);
            // Split on blanks, a QSO line has the worked call in ninth place, after tag,
            // frequency, mode, date, time, own call, sent report and sent exchange. Header lines
            // are passed over, and the \r that getline leaves counts as a blank.
            if (t.size() < 9 || t[0] != "QSO:")
                continue;
            if (first.empty())
                first = t[1];
            calls.push_back(t[8]);
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(first, c.firstFrequency);
    }
}

TEST_F(OutputTest, HeaderAsksForTheSectionOfAUsStation)
{
    Station s;
    s.call = "K1ZZ";
    s.grid = "FN31PR";
    s.sent = "05";
    open(s, {{"DL1AB", 5, 0, 140255, "59914", 0}});
    struct Case {
        bool answers;
        const char* location;
    } cases[] = {{true, "LOCATION: CT\r\n"},
                 {false, "LOCATION: INFORMATION REQUIRED, TO BE FILLED MANUALLY BEFORE SENDING LOG TO SPONSOR!!!\r\n"}};
    for (const Case& c : cases) {
        tagOUTPUT_PROMPTS prompts;
        // The refusing case also puts CT in value before it returns false, so the placeholder in
        // the file shows that the return value decides and the text is then ignored.
        prompts.askText = [&c](const std::string& title, const std::string&, std::string& value) {
            EXPECT_EQ(title, "State / Province");
            value = "CT";
            return c.answers;
        };
        // The call hands back the prompts that were in force. They are put back after the export
        // because the new ones refer to this loop's variable.
        const tagOUTPUT_PROMPTS previous = MAKELOG_setPrompts(prompts);
        MAKELOG_do(dir.file("US"), MAKELOG_CABRILLO, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        MAKELOG_setPrompts(previous);
        const std::string log = qxtest::readFile(dir.file("US.log"));
        // The location is searched together with the contest line before it, so its place in the
        // header is checked as well as its text.
        EXPECT_NE(log.find("CONTEST: CQ-WW-CW\r\n" + std::string(c.location)), std::string::npos) << log;
        EXPECT_NE(log.find("CATEGORY-BAND: 20M\r\n"), std::string::npos);
    }
}

// A W station whose contest set-up holds its ARRL section (Sweepstakes, the ARRL contests,
// the North American ones) is not asked for it again at each log file: the header says
// the set-up's section. A set-up without one still asks.
TEST_F(OutputTest, TheSectionOfTheSetUpIsNotAskedAgain)
{
    int asking = 0, opened = 0;
    for (const int contest : RULES_getEveryContestId()) {
        // Each contest runs twice, with a section in the set-up and without one. The log holds no
        // QSOs, as the header is all the test looks at.
        for (const char* sent : {"CT", ""}) {
            SCOPED_TRACE(std::to_string(contest) + " sent \"" + sent + "\"");
            Station s;
            s.call = "K1ZZ";
            s.grid = "FN31PR";
            s.sent = sent;
            s.contest = contest;
            qxtest::writeFile(dir.file("SECTION.qx4"), logBytes(s, {}));
            // A contest whose log does not open is passed over, which is why the ones that do are
            // counted and checked at the end.
            if (LOG_openLog(dir.file("SECTION.qx4"), 1) != 1)
                continue;
            ++opened;
            std::vector<std::string> asked;
            tagOUTPUT_PROMPTS prompts;
            // Answers whatever is asked with WMA and keeps the titles. Prompts under other titles
            // are allowed with either set-up; the test counts "ARRL/RAC section" alone.
            prompts.askText = [&asked](const std::string& title, const std::string&, std::string& value) {
                asked.push_back(title);
                value = "WMA";
                return true;
            };
            const tagOUTPUT_PROMPTS previous = MAKELOG_setPrompts(prompts);
            MAKELOG_do(dir.file("SECTION"), MAKELOG_CABRILLO, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr);
            MAKELOG_setPrompts(previous);
            const bool sectionAsked = std::count(asked.begin(), asked.end(), "ARRL/RAC section") > 0;
            if (sent[0]) {
                EXPECT_FALSE(sectionAsked);
            } else if (sectionAsked) {
                // An answer that was asked for has to reach the file, as a SECTION or as a
                // LOCATION line.
                ++asking;
                const std::string log = qxtest::readFile(dir.file("SECTION.log"));
                EXPECT_TRUE(log.find("SECTION: WMA\r\n") != std::string::npos ||
                            log.find("LOCATION: WMA\r\n") != std::string::npos)
                    << log;
            }
            LOG_openLog("", 1);
        }
    }
    // These lower limits keep the test from passing when hardly a log opened or no contest asked.
    // A contest can count twice in opened, once for each set-up.
    EXPECT_GT(opened, 200);
    EXPECT_GT(asking, 3) << "the contests that ask a station without a section";
}

// The claimed score is the log's own when the file is written, whether or not the
// summary window has drawn its table since the last QSO.
TEST_F(OutputTest, ClaimedScoreIsTheLogsWithTheSummaryWindowClosed)
{
    Station cqww;
    Station vhf;
    vhf.call = "SM5XYZ";
    vhf.grid = "JO89KJ";
    vhf.contest = 1;
    struct Case {
        const char* name;
        Station station;
        std::vector<Qso> qsos;
    } cases[] = {
        {"CQWW", cqww,
         {{"DL1AB", 5, 0, 140255, "59914", 0}, {"K1ZZ", 7, 0, 210300, "59905", 3}, {"JA1XY", 3, 0, 70150, "59925", 10}}},
        {"VHF", vhf,
         {{"OH1AA", 12, 0, 1443000, "599001", 0, "", 0, "", "STN1", 0, 0, "KP20LE"},
          {"LA1BB", 12, 1, 1443125, "59002", 3, "", 0, "", "STN1", 0, 0, "JO59LL"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.station, c.qsos, std::string(c.name) + "_SHOWN.qx4");
        // The expected score is read after the first opening. The same QSOs are then opened under
        // another name, with false as the last argument, and the export has to reach the same
        // score by itself.
        const int shown = POINTS_getExtra();
        // A score of 0 would also match one that was not worked out at all.
        ASSERT_GT(shown, 0);
        LOG_openLog("", 1);
        open(c.station, c.qsos, std::string(c.name) + ".qx4", false);
        MAKELOG_do(dir.file(c.name), MAKELOG_CABRILLO, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        const std::string log = qxtest::readFile(dir.file(std::string(c.name) + ".log"));
        // The line end belongs to the search, so that a score of 12 is not found at the start of
        // 120.
        EXPECT_NE(log.find("CLAIMED-SCORE: " + std::to_string(shown) + "\r\n"), std::string::npos) << log;
        LOG_openLog("", 1);
    }
}

TEST(LogSearch, LettersOfIndexes)
{
    EXPECT_EQ(LOGSEARCH_letter(-1), '?');
    EXPECT_EQ(LOGSEARCH_letter(0), 'A');
    // Indexes 0 to 25 give A to Z and 26 starts the small letters, so 29 is the fourth of them, d.
    // An index of -1 gives '?'.
    EXPECT_EQ(LOGSEARCH_letter(25), 'Z');
    EXPECT_EQ(LOGSEARCH_letter(26), 'a');
    EXPECT_EQ(LOGSEARCH_letter(29), 'd');
}

TEST_F(OutputTest, LogSearchRangeKeepsTheBaseTimeOfTheWholeLog)
{
    Station s;
    open(s, {{"DL1AB", 5, 0, 140255, "59914", 0}, {"K1ZZ", 7, 0, 210300, "59905", 3}, {"JA1XY", 3, 0, 70150, "59925", 10}});
    std::map<std::string, int> operators, stations;
    // The range runs from the second to the third QSO, counted from one.
    tagLOGSEARCH_OPTIONS options {1, 2, 3, 0, &operators, &stations, 0};
    MAKELOG_do(dir.file("RANGE"), MAKELOG_LOGSEARCH, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &options);
    // The export writes tBase back: the time of the log's first QSO, though the range leaves that
    // QSO out. The offsets 180 and 600 are therefore 3 and 10 minutes from the start of the log.
    // The numbers 1001 and 1002 also follow the whole log, whose first QSO has 1000.
    EXPECT_EQ(options.tBase, kStart);
    const std::string lgs = qxtest::readFile(dir.file("RANGE.lgs"));
    EXPECT_NE(lgs.find("UNIX_T:1764288000\r\nA@7@1001,180EA,K1ZZ,A\r\nA@7@1002,600CA,JA1XY,A\r\n"), std::string::npos)
        << lgs;
    EXPECT_EQ(lgs.find("DL1AB"), std::string::npos);
}

// The archive holds the file under its plain name; the file itself is gone, under the
// very name it was written with.
TEST_F(OutputTest, LogSearchArchiveReplacesTheFile)
{
    Station s;
    open(s, {{"DL1AB", 5, 0, 140255, "59914", 0}});
    std::map<std::string, int> operators, stations;
    tagLOGSEARCH_OPTIONS options {0, 0, 0, 1, &operators, &stations, 0};
    MAKELOG_do(dir.file("Zipped"), MAKELOG_LOGSEARCH, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &options);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(qxtest::readFile(dir.file("Zipped.LGS.ZIP")).empty());
    EXPECT_FALSE(TOOLS_fileExists(dir.file("Zipped.lgs")));
    // Python's zipfile reads the archive independently of the code that wrote it, printing the
    // list of names and then the content.
    const std::string listing = runCommand("python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                                           "print(z.namelist()); sys.stdout.write(z.read('Zipped.lgs').decode())\" "
                                           + dir.file("Zipped.LGS.ZIP"));
    // Fifteen characters are the whole printed list with its line end, so this also shows that
    // there is a single entry and that its name has no folder.
    EXPECT_EQ(listing.substr(0, 15), "['Zipped.lgs']\n");
    EXPECT_NE(listing.find("A@7@1000,0DA,DL1AB,A\r\n"), std::string::npos) << listing;
}

TEST_F(OutputTest, SubmissionIsNotAvailableAndRecordsNoTime)
{
    Station s;
    open(s, {{"DL1AB", 5, 0, 140255, "59914", 0}});
    // Submission is asked for together with a Cabrillo file. Its refusal must neither keep the
    // file from being written nor set the submission time in the header.
    MAKELOG_do(dir.file("SCP"), MAKELOG_CABRILLO | MAKELOG_SCP_SUBMIT, nullptr, nullptr, nullptr, nullptr, nullptr,
               nullptr, nullptr);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("not available"), std::string::npos);
    EXPECT_EQ(LOG_getHeader()->lgmtLastSubmission, 0);
    EXPECT_TRUE(TOOLS_fileExists(dir.file("SCP.log")));
}

// WAE: a QSO without a time in the pass that merges the QTCs stops the export as in any
// other contest, rather than passing for the end of the log with every QSO after it lost.
TEST_F(OutputTest, AWaeQsoWithoutTimeStopsTheExportAsInAnyOtherContest)
{
    Station s;
    s.contest = QX_CONTEST_WAEDC;
    std::string bytes = logBytes(s, {{"K1ZZ", 5, 0, 140255, "599001", 0},
                                     {"JA1XY", 7, 0, 210300, "599012", 4},
                                     {"VK2AB", 3, 0, 70150, "599007", 9}});
    // Skipping the header and one record reaches the second QSO, whose time is an eight-byte value
    // 24 bytes into the record. The bytes are changed before they are written, so the log is
    // opened with the time already at 0.
    value<int64_t>(bytes, kHeader + kRecord + 24, 0); // JA1XY's time
    qxtest::writeFile(dir.file("WAE.qx4"), bytes);
    ASSERT_EQ(LOG_openLog(dir.file("WAE.qx4"), 1), 1);
    MAKELOG_do(dir.file("WAE"), MAKELOG_CABRILLO, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(TOOLS_fileExists(dir.file("WAE.log")));
    // The first box names the QSO, counted from one, and the second holds the path of the log that
    // was given up.
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, "Date/time error in QSO 2 (JA1XY).\n\nExport aborted.");
    EXPECT_NE(boxes.boxes[1].text.find(dir.file("WAE.log")), std::string::npos) << boxes.boxes[1].text;
}

TEST_F(OutputTest, EmptyFieldListsWriteNoFileAndUnopenableFilesAreReported)
{
    Station s;
    open(s, {{"DL1AB", 5, 0, 140255, "59914", 0}});
    // An empty list and a null one are both tried. Neither leaves a file, while the dump asked for
    // in the same call is written.
    const std::vector<int> none;
    tagTEXT_OPTIONS text {&none, 0, 0};
    tagCSV_OPTIONS csv {nullptr, 1, 0};
    MAKELOG_do(dir.file("EMPTY"), MAKELOG_TEXT | MAKELOG_CSV | MAKELOG_DUMP, nullptr, nullptr, nullptr, nullptr, &text,
               &csv, nullptr);
    EXPECT_FALSE(TOOLS_fileExists(dir.file("EMPTY.txt")));
    EXPECT_FALSE(TOOLS_fileExists(dir.file("EMPTY.csv")));
    EXPECT_TRUE(TOOLS_fileExists(dir.file("EMPTY.DUMP")));

    // Two writers into a folder that does not exist give two boxes, so the first failure does not
    // hold up the next writer. The ADIF box comes first whatever the order of the flags here.
    MAKELOG_do(dir.file("missing/X"), MAKELOG_DUMP | MAKELOG_ADIF, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
               nullptr);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    // rfind with position 0 matches at the very start of the text or not at all.
    EXPECT_EQ(boxes.boxes[0].text.rfind("[MAKELOG_do]\nProblem opening file, cause:\n", 0), 0u);
    EXPECT_NE(boxes.boxes[0].text.find(dir.file("missing/X.adi")), std::string::npos);
}

// Off times: breaks of an hour or more, the three longest in the log's order.
TEST_F(OutputTest, BreakTimesProposeTheLongestBreaks)
{
    // Minutes count from 00:00. A gap of 59 minutes is no break and one of 60 is, so 0, 59, 119
    // gives 1 H 00 from 00:59. Gaps of 300, 120 and 180 add up to 600 minutes, 10 H, and the third
    // starts at minute 420, 07:00. Hours run on past a day: 1565 minutes are 26 H 05.
    struct Case {
        std::vector<int> minutes;
        const char* total;
        const char* period1;
        // An unused period shows the hints in the cases of 0 H and 1 H and is empty in those of 9
        // H and 26 H, where the expected " " is just the blank joining two empty texts.
        const char* period3;
    } cases[] = {
        {{0, 10, 20}, "Total OFF time: 0 H 00 Min.", "HH:MM YYYY-MM-DD", "HH:MM YYYY-MM-DD"},
        {{0, 59, 119}, "Total OFF time: 1 H 00 Min.", "00:59 2025-11-28", "HH:MM YYYY-MM-DD"},
        {{0, 300, 420, 600}, "Total OFF time: 10 H 00 Min.", "00:00 2025-11-28", "07:00 2025-11-28"},
        {{0, 540}, "Total OFF time: 9 H 00 Min.", "00:00 2025-11-28", " "},
        {{0, 1565}, "Total OFF time: 26 H 05 Min.", "00:00 2025-11-28", " "},
    };
    for (const Case& c : cases) {
        std::vector<Qso> qsos;
        // The running number gives each QSO a call of its own, DL0AB, DL1AB and so on.
        for (int minute : c.minutes)
            qsos.push_back({"DL" + std::to_string(qsos.size()) + "AB", 5, 0, 140255, "59914", minute});
        open(Station(), qsos);
        CRefBreakTimes breaks;
        // Scan fills the periods that Text hands out, so it has to run first.
        EXPECT_EQ(breaks.Scan(), c.total);
        EXPECT_EQ(breaks.Text(0, 0) + " " + breaks.Text(0, 1), c.period1);
        EXPECT_EQ(breaks.Text(2, 0) + " " + breaks.Text(2, 1), c.period3);
        LOG_openLog("", 1);
    }
}

TEST(BreakTimes, AcceptChecksTimesAndDatesThenBuildsTheLines)
{
    CRefBreakTimes breaks;
    // Accept puts the place of a problem in these two; the period counts from zero.
    int period = -1, field = -1;
    // A station without off times: OK on the hints as proposed writes no line.
    EXPECT_EQ(breaks.Accept(period, field), 0);
    EXPECT_EQ(breaks.OffTimeText(), "");
    // Dates typed over the hints of a period whose times still hold theirs: the times are
    // missing.
    breaks.Text(0, CRefBreakTimes::START_DATE) = "2025-11-05";
    breaks.Text(0, CRefBreakTimes::END_DATE) = "2025-11-05";
    EXPECT_EQ(breaks.Accept(period, field), 1);
    EXPECT_EQ(period, 0);
    // A text that is no time returns 57713. Further down, month 13 returns 57714, while 1 is the
    // answer to dates without times.
    breaks.Text(0, CRefBreakTimes::START_TIME) = "HHMM";
    EXPECT_EQ(breaks.Accept(period, field), 57713);
    // Empties all twelve texts, so that the bad time in period 0 is not there to be reported in
    // place of the date tried next in period 1.
    for (int p = 0; p < 3; ++p)
        for (int f = 0; f < 4; ++f)
            breaks.Text(p, f).clear();
    breaks.Text(1, CRefBreakTimes::START_DATE) = "2025-13-01";
    EXPECT_EQ(breaks.Accept(period, field), 57714);
    EXPECT_EQ(period, 1);
    breaks.Text(1, CRefBreakTimes::START_DATE) = "2025-11-05";
    breaks.Text(1, CRefBreakTimes::END_DATE) = "2025-11-06";
    EXPECT_EQ(breaks.Accept(period, field), 1); // dates without times
    // 23:30 to 01:15 passes midnight, hence the end date one day later. The line drops the colons,
    // and the empty periods 0 and 2 add nothing to it.
    breaks.Text(1, CRefBreakTimes::START_TIME) = "23:30";
    breaks.Text(1, CRefBreakTimes::END_TIME) = "01:15";
    EXPECT_EQ(breaks.Accept(period, field), 0);
    EXPECT_EQ(breaks.OffTimeText(), "OFFTIME: 2025-11-05 2330 2025-11-06 0115\n");
}

} // namespace
