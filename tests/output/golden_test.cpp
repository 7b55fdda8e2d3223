// Whole output files of small logs, byte for byte against files checked in under
// tests/data/output (QX_UPDATE_GOLDEN=1 rewrites them; review the difference before
// committing), and the ADIF file read back by an independent reader.
#include "log/log_file.h"
#include "log/qso_record.h"
#include "output/makelog.h"
#include "output/output_fields.h"
#include "output_log_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <sstream>

namespace {

using namespace outtest;

std::vector<Qso> cqwwQsos()
{
    return {
        {"DL1AB", 5, 0, 140255, "59914", 0, "F6ABC"},
        {"K1ZZ", 7, 0, 210300, "59905", 3, "F6ABC"},
        {"JA1XY", 3, 0, 70150, "59925", 10, "F8ZZZ", 70210},
        {"DL1AB", 5, 0, 140260, "59914", 12},
        {"F5XYZ", 5, 0, 140300, "59914", 15},
        {"W1AW/QRP", 9, 0, 280250, "59905", 20, "", 0, "", "STN2", 0x1},
        {"VK2AB", 1, 0, 18300, "59930", 95},
        {"PY2AA", 2, 0, 35050, "59911", 200, "F6ABC"},
        {"ZS6AB", 5, 0, 140270, "599", 201},
    };
}

std::vector<Qso> dxpeditionQsos()
{
    return {
        {"DL1AB", 5, 1, 142000, "59", 0, "TX5A", 0, "Berlin"},
        {"K1ZZ", 7, 0, 210300, "599", 1, "TX5A", 0, "QSL via LoTW, thanks"},
        {"JA1XY", 10, 6, 500740, "+00", 2, "TX5B", 500800},
        {"VK2AB", 2, 2, 35800, "599", 3, "", 0, "Say \"hi\""},
    };
}


// Runs a program and gives its standard output.
std::string run(const std::string& command)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

class Golden : public OutputTest {
protected:
    void writeAll(const std::string& base, uint32_t flags)
    {
        const std::vector<int> textFields = {0, 1, 7, 8, 10, 9, 17, 12, 18, 19, 46, 24, 25, 45, 26, 31, 13};
        const std::vector<int> csvFields = {0, 3, 5, 8, 9, 42, 43, 36, 17, 18, 19, 20, 46, 26, 31, 41};
        tagADIF_OPTIONS adif;
        tagCABRILLO_OPTIONS cabrillo;
        cabrillo.bCertificate = 1;
        cabrillo.bRemoveQrp = 1;
        tagTEXT_OPTIONS text {&textFields, 0, 0};
        tagCSV_OPTIONS csv {&csvFields, 1, 0};
        std::map<std::string, int> operators, stations;
        tagLOGSEARCH_OPTIONS logSearch;
        logSearch.pOperators = &operators;
        logSearch.pStations = &stations;
        const std::string summary = "Summary line 1\r\nSummary line 2\r\n";
        MAKELOG_do(base, flags, &adif, nullptr, &summary, &cabrillo, &text, &csv, &logSearch);
    }
};

constexpr uint32_t kAllFiles = MAKELOG_CABRILLO | MAKELOG_ADIF | MAKELOG_TEXT | MAKELOG_CSV | MAKELOG_LOGSEARCH
                               | MAKELOG_DUMP | MAKELOG_SUMMARY;

TEST_F(Golden, CqwwCwLogWritesEveryFileAsLaidOut)
{
    Station s;
    open(s, cqwwQsos());
    const std::string base = dir.file("F5XYZ");
    writeAll(base, kAllFiles);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    for (const char* ext : {".log", ".adi", ".txt", ".csv", ".lgs", ".DUMP", ".sum"})
        qxtest::expectGoldenFile(base + ext, std::string("cqww_cw") + ext);
    // Text mode: no bare LF anywhere.
    const std::string cabrillo = qxtest::readFile(base + ".log");
    for (size_t at = cabrillo.find('\n'); at != std::string::npos; at = cabrillo.find('\n', at + 1))
        ASSERT_EQ(cabrillo[at - 1], '\r');
}

TEST_F(Golden, DxpeditionLogWritesEveryFileAsLaidOut)
{
    Station s;
    s.call = "TX5A";
    s.grid = "BH52JL";
    s.contest = 400;
    s.modeCategory = 2;
    s.category = 3;
    s.operators = "TX5A TX5B";
    open(s, dxpeditionQsos(), "TX5A.qx4");
    const std::string base = dir.file("TX5A");
    writeAll(base, kAllFiles & ~uint32_t(MAKELOG_CABRILLO));
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    for (const char* ext : {".adi", ".txt", ".csv", ".lgs", ".DUMP"})
        qxtest::expectGoldenFile(base + ext, std::string("dxpedition") + ext);
}

// One small log of each built rule-set family outside CQ WW: the Cabrillo, ADIF and text
// files, byte for byte. Each log holds the exchanges its sponsor asks for, a dupe or a
// station that does not count where the family has one.
struct FamilyLog {
    const char* name;
    int contest, modeCategory;
    const char* sent;
    std::vector<Qso> qsos;
    const char* powerText = "";
};

std::vector<FamilyLog> familyLogs()
{
    return {
        {"wpx", 201, 0, "001",
         {{"DL1AB", 5, 0, 140255, "599012", 0},
          {"K1ZZ", 7, 0, 210300, "599345", 3},
          {"JA1XY", 3, 0, 70150, "5991022", 10},
          {"DL1AB", 5, 0, 140260, "599012", 12},
          {"4X4AA", 9, 0, 280250, "599007", 20},
          {"OH2BH", 1, 0, 18300, "599088", 95}}},
        {"sa10", 2412, 2, "14",
         {{"PY2AA", 9, 0, 280255, "59911", 0},
          {"LU1AA", 9, 1, 284500, "5913", 4},
          {"DL1AB", 9, 0, 280300, "59914", 9},
          {"K1ZZ", 9, 0, 280350, "59905", 15},
          {"PY2AA", 9, 1, 285000, "5911", 30}}},
        {"iaru", 4, 2, "27",
         {{"DL1AB", 5, 0, 140255, "59928", 0},
          {"DA0HQ", 5, 0, 140300, "599DARC", 2},
          {"K1ZZ", 7, 1, 212000, "5908", 7},
          {"JA1XY", 3, 0, 70150, "59945", 11},
          {"DA0HQ", 7, 1, 212500, "59DARC", 14},
          {"DL1AB", 5, 0, 140260, "59928", 40}}},
        {"rrtc", 304, 2, "27",
         {{"UA3AA", 3, 0, 70150, "59929", 0},
          {"R3A", 5, 1, 142000, "59TMA", 5},
          {"DL1AB", 7, 0, 210300, "59928", 9},
          {"K1ZZ", 9, 0, 280250, "59908", 16}}},
        {"wae", 1400, 0, "001",
         {{"K1ZZ", 5, 0, 140255, "599001", 0},
          {"JA1XY", 7, 0, 210300, "599012", 4},
          {"VK2AB", 3, 0, 70150, "599007", 9},
          {"DL1AB", 5, 0, 140260, "599033", 12},
          {"PY2AA", 9, 0, 280250, "599100", 20}}},
        {"arrl_dx", 101, 0, "DX",
         {{"K1ZZ", 5, 0, 140255, "599CT", 0},
          {"W6AA", 7, 0, 210300, "599CA", 4},
          {"VE3AA", 3, 0, 70150, "599ON", 9},
          {"K1ZZ", 7, 0, 210350, "599CT", 12},
          {"DL1AB", 5, 0, 140260, "599100", 20}},
         "100"},
        {"arrl_10", 102, 2, "001",
         {{"K1ZZ", 9, 0, 280255, "599CT", 0},
          {"VE3AA", 9, 1, 284500, "59ON", 5},
          {"XE1AA", 9, 0, 280300, "599DF", 9},
          {"DL1AB", 9, 0, 280350, "599014", 15}}},
        {"arrl_160", 103, 0, "DX",
         {{"K1ZZ", 1, 0, 18255, "599CT", 0},
          {"W1AW", 1, 0, 18260, "599EMA", 4},
          {"VE3AA", 1, 0, 18300, "599ONE", 9},
          {"K1ZZ", 1, 0, 18310, "599CT", 15}}},
    };
}

TEST_F(Golden, EachRuleSetFamilyWritesItsCabrilloAdifAndTextFiles)
{
    for (const FamilyLog& f : familyLogs()) {
        SCOPED_TRACE(f.name);
        Station s;
        s.contest = f.contest;
        s.modeCategory = f.modeCategory;
        s.sent = f.sent;
        s.powerText = f.powerText;
        open(s, f.qsos, std::string(f.name) + ".qx4");
        const std::string base = dir.file(f.name);
        writeAll(base, MAKELOG_CABRILLO | MAKELOG_ADIF | MAKELOG_TEXT);
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
        for (const char* ext : {".log", ".adi", ".txt"})
            qxtest::expectGoldenFile(base + ext, std::string(f.name) + ext);
        LOG_openLog("", 1);
    }
}

// The ADIF file read by a reader of the test's own, with its own parser, agrees with the
// log on every QSO's call, band, mode, time, frequencies and exchange.
TEST_F(Golden, AdifReadBackByAnIndependentReader)
{
    for (bool dxpedition : {false, true}) {
        SCOPED_TRACE(dxpedition ? "DXpedition" : "CQ WW");
        Station s;
        std::vector<Qso> qsos = dxpedition ? dxpeditionQsos() : cqwwQsos();
        if (dxpedition) {
            s.call = "TX5A";
            s.contest = 400;
            s.modeCategory = 2;
        }
        open(s, qsos, dxpedition ? "TX5A.qx4" : "F5XYZ.qx4");
        const std::string base = dir.file("READBACK");
        writeAll(base, MAKELOG_ADIF);
        const std::string out = run("python3 " + std::string(QX_SOURCE_DIR) + "/tests/output/adif_reader.py " + base + ".adi");
        std::istringstream lines(out);
        std::string line;
        std::vector<std::map<std::string, std::string>> records;
        while (std::getline(lines, line)) {
            std::map<std::string, std::string> record;
            std::istringstream fields(line);
            std::string field;
            while (std::getline(fields, field, '\t')) {
                const size_t eq = field.find('=');
                record[field.substr(0, eq)] = field.substr(eq + 1);
            }
            records.push_back(record);
        }
        // The station's own callsign is the one QSO left out.
        std::vector<const tagQSO_v4*> expected;
        for (int i = 0; i < LOG_getQsoCount(); ++i)
            if (std::string(LOG_getQso(i)->szLoggedCall) != s.call)
                expected.push_back(LOG_getQso(i));
        ASSERT_EQ(records.size(), expected.size()) << out;
        static const char* const kModes[] = {"CW", "SSB", "RTTY", "FM", "PSK", "PKT", "FT8", "FT4"};
        for (size_t i = 0; i < records.size(); ++i) {
            const tagQSO_v4& q = *expected[i];
            auto& r = records[i];
            EXPECT_EQ(r["CALL"], q.szLoggedCall);
            EXPECT_EQ(r["BAND_INDEX"], std::to_string(q.nBandID)) << r["BAND"];
            EXPECT_EQ(r["MODE"], kModes[q.nModeID]);
            EXPECT_EQ(r["UNIX_TIME"], std::to_string(q.lgmtTime));
            const uint32_t tx = q.dwRxFrequency ? q.dwRxFrequency : q.dwFrequency;
            EXPECT_EQ(r["FREQ_100HZ"], std::to_string(tx / 10 * 10)) << "MHz with 3 decimals: 1 kHz steps";
            if (q.dwRxFrequency) {
                EXPECT_EQ(r["FREQ_RX_100HZ"], std::to_string(q.dwFrequency / 10 * 10));
            }
            const int rstLength = q.nModeID == 1 || q.nModeID == 3 ? 2 : 3;
            const std::string rcvd = q.szRcvd;
            EXPECT_EQ(r["RST_RCVD"], rcvd.substr(0, rstLength));
            EXPECT_EQ(r["SRX"], rcvd.size() > size_t(rstLength) ? rcvd.substr(rstLength) : "");
            EXPECT_EQ(r["RST_SENT"], q.szRstSent);
            if (dxpedition)
                EXPECT_EQ(r["NOTES"], q.szMiscInfo);
            else
                EXPECT_EQ(r["STX"], s.sent);
        }
        LOG_openLog("", 1);
    }
}

} // namespace
