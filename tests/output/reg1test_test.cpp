// The REG1TEST files of V/UHF logs written through the output driver, one per band, byte
// for byte against files under tests/data/output (QX_UPDATE_GOLDEN=1 rewrites them; review
// the difference before committing); the station-data question answered through the
// output prompts; the per-band settings; and the check-partial submission step.
#include "reg1test_log.h"

#include "foundation/settings_ids.h"
#include "log/store/log_header.h"
#include "output/cabsubmit.h"
#include "output/makelog.h"
#include "output/output_prompts.h"
#include "output/reg1test_writer.h"
#include "output/scp_submit.h"
#include "rules/contest_ids.h"

#include <filesystem>

namespace {

using namespace vhftest;
using namespace reg1testlog;

constexpr uint32_t f50 = 501000;

class Reg1Test : public VhfLog {
protected:
    void SetUp() override
    {
        VhfLog::SetUp();
        tagOUTPUT_PROMPTS prompts;
        prompts.reg1testStation = [this](tagREG1TEST_STATION& s) {
            asked.push_back(s);
            if (answers.empty())
                return false;
            const auto answer = answers.front();
            answers.erase(answers.begin());
            if (!answer)
                return false;
            answer(s);
            return true;
        };
        previous = MAKELOG_setPrompts(prompts);
    }
    void TearDown() override
    {
        MAKELOG_setPrompts(previous);
        VhfLog::TearDown();
    }
    void computeSummary() { score(); }
    void write(const std::string& base, tagREG1TEST_OPTIONS options = {})
    {
        MAKELOG_do(base, MAKELOG_REG1TEST, nullptr, &options, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    std::string setting(const char* key, const char* fallback = "?")
    {
        std::string value;
        QxSettings().GetSettingStringByName("StationInfo", key, fallback, value);
        return value;
    }

    std::vector<tagREG1TEST_STATION> asked;
    std::vector<std::function<void(tagREG1TEST_STATION&)>> answers; // null: Cancel
    tagOUTPUT_PROMPTS previous;
};

void typeStation(tagREG1TEST_STATION& s)
{
    s.contestName = "European V/UHF Contest";
    s.stationAddress1 = "Hill top";
    s.stationAddress2 = "Uppsala";
    s.ownerPhone = "+46 18 123456";
    s.ownerCall = "SM5XYZ";
    s.power = "750";
    s.receiver = "IC-9700";
    s.transmitter = "IC-9700 + PA";
    s.antennas = "2 x 17 el.";
    s.antennaHeight = 12;
    s.altitude = 45;
}

std::vector<Patch> thfLocators()
{
    std::vector<Patch> patches;
    const std::vector<std::string> texts = thfLocatorTexts();
    for (size_t i = 0; i < texts.size(); ++i)
        patches.push_back(locator(int(i), texts[i].c_str()));
    return patches;
}

TEST_F(Reg1Test, EuropeanVuhfLogWritesOneFilePerBandAsLaidOut)
{
    openPatched(vhfStation(QX_CONTEST_THF_EU), thfQsos(), thfLocators(), "thf_eu.qx4");
    EXPECT_EQ(score(), 1615) << table;
    QxSettings().WriteSettingStringByName("StationInfo", "SPowe_435 MHz", "300");
    QxSettings().WriteSettingStringByName("StationInfo", "SAntH_435 MHz", "15");
    QxSettings().WriteSettingString(SECTION_StationInfo, KEY_StationInfo_SAntHAsl, "30");
    std::string offeredContest, offeredPower;
    int offeredHeight = -1, offeredAltitude = -1;
    answers = {typeStation, [&](tagREG1TEST_STATION& s) {
                   offeredContest = s.contestName;
                   offeredPower = s.power;
                   offeredHeight = s.antennaHeight;
                   offeredAltitude = s.altitude;
               }};
    const std::string base = dir.file("thf_eu");
    write(base);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].band, "145 MHz");
    EXPECT_EQ(asked[1].band, "435 MHz");
    EXPECT_EQ(asked[0].altitude, 30);
    EXPECT_EQ(asked[0].ownerName, "Jean Dupont") << "from the log header";
    // What was typed for 144 MHz stays; the band's own keys replace the per-band fields.
    EXPECT_EQ(offeredContest, "European V/UHF Contest");
    EXPECT_EQ(offeredPower, "300");
    EXPECT_EQ(offeredHeight, 15);
    EXPECT_EQ(offeredAltitude, 45);
    qxtest::expectGoldenFile(base + ".145_MHz.EDI", "thf_eu.145_MHz.EDI");
    qxtest::expectGoldenFile(base + ".435_MHz.EDI", "thf_eu.435_MHz.EDI");
    // The per-band keys (a blank inside their names) and the altitude are kept.
    EXPECT_EQ(setting("SPowe_145 MHz"), "750");
    EXPECT_EQ(setting("SAntH_145 MHz"), "12");
    EXPECT_EQ(setting("SAnte_145 MHz"), "2 x 17 el.");
    EXPECT_EQ(setting("SPowe_435 MHz"), "300");
    EXPECT_EQ(setting("SAntHAsl"), "45");
    const std::string ini = qxtest::readFile(QxSettings().GetIniPath());
    EXPECT_NE(ini.find("SPowe_145 MHz=750"), std::string::npos) << ini;
    const std::string bytes = qxtest::readFile(base + ".145_MHz.EDI");
    for (size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1))
        ASSERT_EQ(bytes[at - 1], '\r');
}

// The two options change only the fields they name: the mode column, and the band's
// points and the claimed score (the QSO lines keep their points).
TEST_F(Reg1Test, IgnoreModeAndZeroClaimedScoreChangeOnlyTheirFields)
{
    openPatched(vhfStation(QX_CONTEST_THF_EU), thfQsos(), thfLocators(), "thf_eu.qx4");
    computeSummary();
    const std::string golden = qxtest::readFile(std::string(QX_TEST_DATA) + "/output/thf_eu.145_MHz.EDI");
    struct Case {
        tagREG1TEST_OPTIONS options;
        std::vector<std::pair<std::string, std::string>> changes;
    } cases[] = {
        {{1, 0},
         {{"OH1AA;2;599", "OH1AA;;599"}, {"LA1BB;1;59", "LA1BB;;59"}, {"SM5XYZ;2;599", "SM5XYZ;;599"},
          {"SM6EE;6;59", "SM6EE;;59"}}},
        {{0, 1}, {{"CQSOP=796\r", "CQSOP=0\r"}, {"CToSc=1615\r", "CToSc=0\r"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options.bIgnoreMode ? "ignore mode" : "zero claimed score");
        answers = {typeStation, nullptr};
        asked.clear();
        const std::string base = dir.file("options");
        write(base, c.options);
        std::string expected = golden;
        for (const auto& [from, to] : c.changes) {
            for (size_t at = expected.find(from); at != std::string::npos; at = expected.find(from, at + to.size()))
                expected.replace(at, from.size(), to);
        }
        EXPECT_NE(expected, golden);
        EXPECT_EQ(qxtest::readFile(base + ".145_MHz.EDI"), expected);
        // Cancel on the second band: no 435 MHz file, the altitude not saved.
        EXPECT_FALSE(std::filesystem::exists(base + ".435_MHz.EDI"));
        EXPECT_EQ(asked.size(), 2u);
    }
    EXPECT_EQ(setting("SAntHAsl", "none"), "none");
}

// IARU VHF: 144 MHz only, the SINGLE section, one operator, serial numbers sent and
// received, a 200-character soapbox without blanks. OH1AA 461, LA1BB 335, SM6EE sent
// only JO59 (no distance, 0): 796; the longest QSO is OH1AA.
TEST_F(Reg1Test, IaruVhfLogWritesItsSectionOperatorsAndWrappedRemarks)
{
    Station s = vhfStation(QX_CONTEST_IARU_VHF);
    s.operators = "SM5XYZ";
    s.soapbox = std::string(200, 'x');
    openPatched(s,
                {{"OH1AA", B144, CW, f144, "599001", 0, "", 0, "", "STN1", 0, 1},
                 {"LA1BB", B144, CW, f144, "599017", 2, "", 0, "", "STN1", 0, 2},
                 {"SM6EE", B144, CW, f144, "599004", 6, "", 0, "", "STN1", 0, 3}},
                {locator(0, "KP20LE"), locator(1, "JO59LL"), locator(2, "JO59")}, "iaru_vhf.qx4");
    EXPECT_EQ(score(), 796) << table;
    answers = {typeStation};
    const std::string base = dir.file("iaru_vhf");
    write(base);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    qxtest::expectGoldenFile(base + ".145_MHz.EDI", "iaru_vhf.145_MHz.EDI");
    const std::string bytes = qxtest::readFile(base + ".145_MHz.EDI");
    EXPECT_NE(bytes.find("\r\nMOpe1=SM5XYZ\r\nMOpe2=\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("\r\n" + std::string(68, 'x') + "\r\n" + std::string(68, 'x') + "\r\n"
                         + std::string(64, 'x') + "\r\n[QSORecords;3]"),
              std::string::npos);
}

// The operator list becomes ";"-separated callsigns cut into lines of at most 68
// characters at a separator, hard at 68 without one.
TEST_F(Reg1Test, OperatorLinesAreCutAtSeparators)
{
    std::string many; // 12 calls of 6 and their separators: 83 characters
    for (int i = 0; i < 12; ++i)
        many += (i ? ", " : "") + std::string("SM5A") + char('A' + i) + "A";
    const std::string noSeparator(100, 'K');
    const struct {
        std::string operators, lines;
    } cases[] = {
        {" SM5XYZ", "MOpe1=;SM5XYZ\r\nMOpe2=\r\n"},
        {many, "MOpe1=SM5AAA;SM5ABA;SM5ACA;SM5ADA;SM5AEA;SM5AFA;SM5AGA;SM5AHA;SM5AIA\r\n"
               "MOpe2=SM5AJA;SM5AKA;SM5ALA\r\nSTXEq="},
        {noSeparator, "MOpe1=" + noSeparator.substr(0, 68) + "\r\nMOpe2=" + noSeparator.substr(68) + "\r\nSTXEq="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operators);
        Station s = vhfStation(QX_CONTEST_IARU_VHF);
        s.operators = c.operators;
        openPatched(s, {{"OH1AA", B144, CW, f144, "599001", 0}}, {locator(0, "KP20LE")}, "ops.qx4");
        answers = {typeStation};
        write(dir.file("ops"));
        const std::string bytes = qxtest::readFile(dir.file("ops.145_MHz.EDI"));
        EXPECT_NE(bytes.find("RHBBS=f5xyz@example.org\r\n" + c.lines), std::string::npos) << bytes;
        LOG_openLog("", 1);
    }
}

// DXpedition VHF: the 50 and 144 MHz files in the contest's band order (the 144 MHz QSO
// logged first), a dupe on 50 MHz, a QSO without a locator.
TEST_F(Reg1Test, DxpeditionVhfLogWritesEachBandInTheContestsOrder)
{
    Station s = vhfStation(QX_CONTEST_DXPEDITION_VHF);
    s.call = "TX5A";
    s.grid = "BH52JL";
    s.category = 3;
    s.power = 0;
    s.overlay = 1;
    s.operators = "TX5A TX5B";
    s.soapbox = "";
    openPatched(s,
                {{"K1ZZ", B144, SSB, f144, "59", 0}, {"JA1XY", B50, CW, f50, "599", 1},
                 {"JA1XY", B50, CW, f50, "599", 2}, {"VK2AB", B50, FM, f50, "59", 3}},
                {locator(0, "FN42"), locator(1, "PM95"), locator(2, "PM95")}, "dxpedition_vhf.qx4");
    computeSummary();
    answers = {typeStation, typeStation};
    const std::string base = dir.file("dxpedition_vhf");
    write(base);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].band, "50 MHz");
    EXPECT_EQ(asked[1].band, "145 MHz");
    qxtest::expectGoldenFile(base + ".50_MHz.EDI", "dxpedition_vhf.50_MHz.EDI");
    qxtest::expectGoldenFile(base + ".145_MHz.EDI", "dxpedition_vhf.145_MHz.EDI");
}

// A QSO without a time stamp ends its band's file with the lines before it, and the run
// goes on; a band file that cannot be created ends the run.
TEST_F(Reg1Test, ATimelessQsoEndsItsBandAndAnUncreatableFileEndsTheRun)
{
    openPatched(vhfStation(QX_CONTEST_THF_EU), thfQsos(), thfLocators(), "thf_eu.qx4");
    LOG_getQso(1)->lgmtTime = 0;
    computeSummary();
    answers = {typeStation, typeStation};
    const std::string base = dir.file("timeless");
    write(base);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "Date/time error in QSO 2 (LA1BB).\n\nExport aborted.");
    const std::string first = qxtest::readFile(base + ".145_MHz.EDI");
    EXPECT_NE(first.find("[QSORecords;5]\r\n"), std::string::npos);
    EXPECT_NE(first.find(";OH1AA;"), std::string::npos);
    EXPECT_EQ(first.find(";SM6EE;"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(base + ".435_MHz.EDI"));
    EXPECT_EQ(setting("SAntHAsl"), "45");

    boxes.boxes.clear();
    asked.clear();
    answers = {typeStation, typeStation};
    write(dir.file("missing/folder"));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("[REG1TEST_do]\nProblem opening file, cause:\n", 0), 0u) << boxes.boxes[0].text;
    EXPECT_NE(boxes.boxes[0].text.find(dir.file("missing/folder.145_MHz.EDI")), std::string::npos);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(setting("SPowe_145 MHz"), "750") << "the band's keys were saved before the file";
}

// A log whose bands hold only dupes, or no QSO, asks nothing and writes nothing; bands
// below 28 MHz have an empty REG1TEST name, so their files are told apart by band name.
TEST_F(Reg1Test, EmptyLogsAskNothingAndHfBandsGetFilesOfTheirOwn)
{
    openPatched(vhfStation(QX_CONTEST_THF_EU), {}, {}, "empty.qx4");
    QxSettings().WriteSettingString(SECTION_StationInfo, KEY_StationInfo_SAntHAsl, "120");
    write(dir.file("empty"));
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(setting("SAntHAsl"), "120");
    LOG_openLog("", 1);

    Station s = vhfStation(QX_CONTEST_DXPEDITION_HF);
    openPatched(s, {{"DL1AB", 5, CW, 140255, "599", 0}, {"K1ZZ", 7, CW, 210300, "599", 1}}, {}, "hf.qx4");
    computeSummary();
    answers = {typeStation, typeStation};
    write(dir.file("hf"));
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].band, "");
    EXPECT_EQ(REG1TEST_getBandName(5), std::string());
    const std::string twenty = qxtest::readFile(dir.file("hf.20.EDI"));
    const std::string fifteen = qxtest::readFile(dir.file("hf.15.EDI"));
    EXPECT_NE(twenty.find("\r\nPBand=\r\n"), std::string::npos);
    EXPECT_NE(twenty.find(";DL1AB;"), std::string::npos);
    EXPECT_NE(fifteen.find(";K1ZZ;"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file("hf..EDI")));
}

// The received report's length by mode, the number after it, and the exchange column of
// the contests that carry a word there.
TEST_F(Reg1Test, ReceivedReportNumberAndExchangeByModeAndContest)
{
    struct Case {
        int contest, mode;
        const char* rcvd;
        const char* fields; // received RST;number;exchange
    } cases[] = {
        {QX_CONTEST_THF_EU, SSB, "59001", ";59;001;;"},   {QX_CONTEST_THF_EU, SSB, "59N", ";59N;000;;"},
        {QX_CONTEST_THF_EU, FM, "59N12", ";59N;012;;"},   {QX_CONTEST_THF_EU, CW, "599TEST", ";599;000;TEST;"},
        {QX_CONTEST_THF_EU, CW, "5990AB", ";599;000;;"},  {QX_CONTEST_THF_EU, RTTY, "599", ";599;000;;"},
        {QX_CONTEST_IARU_VHF, CW, "599TEST", ";599;000;;"}, {QX_CONTEST_IARU_VHF, CW, "599123", ";599;123;;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rcvd);
        openPatched(vhfStation(c.contest), {{"OH1AA", B144, c.mode, f144, c.rcvd, 0}}, {locator(0, "KP20LE")},
                    "case.qx4");
        answers = {typeStation};
        write(dir.file("case"));
        const std::string bytes = qxtest::readFile(dir.file("case.145_MHz.EDI"));
        const size_t line = bytes.find(";OH1AA;");
        ASSERT_NE(line, std::string::npos) << bytes;
        const std::string qso = bytes.substr(line, bytes.find('\r', line) - line);
        // Past call, mode code, sent RST and sent number.
        size_t at = line;
        for (int i = 0; i < 4; ++i)
            at = bytes.find(';', at + 1);
        EXPECT_EQ(bytes.compare(at, std::strlen(c.fields), c.fields), 0) << qso;
        LOG_openLog("", 1);
    }
}

// The submission call has no implementation on this system: the user is told so, and the
// last-submission time stays; a double accepting the log stamps it (the program never
// links one).
std::string& acceptingDoubleSaw()
{
    static std::string seen;
    return seen;
}

// Accepts the one log it expects; refuses anything else with status 500 and no reason.
int32_t acceptingDouble(int32_t version, const char* client, const uint32_t*, const char* cabrillo, char*, int32_t length)
{
    acceptingDoubleSaw() = std::to_string(version) + "|" + client + "|" + cabrillo + "|" + std::to_string(length);
    return acceptingDoubleSaw() == "2|Quoxtera|START-OF-LOG: 3.0\r\n|1023" ? CABSUBMIT_ACCEPTED : 500;
}

TEST_F(Reg1Test, CheckPartialSubmissionSaysItIsNotAvailable)
{
    openPatched(vhfStation(QX_CONTEST_THF_EU), thfQsos(), thfLocators(), "thf_eu.qx4");
    const std::string base = dir.file("submit");
    MAKELOG_scpSubmit(base);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.rfind("[MAKELOG_scpSubmit]\nProblem opening file, cause:\n", 0), 0u);
    EXPECT_NE(boxes.boxes[0].text.find(base + ".log"), std::string::npos);

    boxes.boxes.clear();
    qxtest::writeFile(base + ".log", "START-OF-LOG: 3.0\r\n");
    MAKELOG_scpSubmit(base);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "[MAKELOG_scpSubmit]\nProblem submitting log to Super Check Database:\n"
                                   "Submission to the check-partial database is not available on this system");
    EXPECT_EQ(LOG_getHeader()->lgmtLastSubmission, 0);

    boxes.boxes.clear();
    const CabSubmitFunction ours = CABSUBMIT_setFunction(acceptingDouble);
    MAKELOG_scpSubmit(base);
    CABSUBMIT_setFunction(ours);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    EXPECT_EQ(LOG_getHeader()->lgmtLastSubmission, fixedClock());

    // An empty Cabrillo file is still sent, as an empty text.
    LOG_getHeader()->lgmtLastSubmission = 0;
    qxtest::writeFile(base + ".log", "");
    CABSUBMIT_setFunction(acceptingDouble);
    MAKELOG_scpSubmit(base);
    CABSUBMIT_setFunction(ours);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, "[MAKELOG_scpSubmit]\nProblem submitting log to Super Check Database:\n500: ");
    EXPECT_EQ(LOG_getHeader()->lgmtLastSubmission, 0);
    EXPECT_EQ(acceptingDoubleSaw(), "2|Quoxtera||1023");
}

} // namespace
