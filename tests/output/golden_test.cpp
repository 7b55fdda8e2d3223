// Whole output files of small logs, byte for byte against files checked in under
// tests/data/output (QX_UPDATE_GOLDEN=1 rewrites them; review the difference before
// committing), and the ADIF file read back by an independent reader.
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "output/makelog.h"
#include "output/output_fields.h"
#include "adif_records.h"
#include "output_log_fixture.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <sstream>
#include <utility>

namespace {

using namespace outtest;

// Frequencies count units of 100 Hz, so 140255 is 14025.5 kHz. The received text is the report
// with the zone glued on: "59914" is 599 and zone 14. The bare "599" of the last row is the case
// without a zone, which must give an empty SRX_STRING and CQZ. Three tests share these rows, so a
// change here reaches the golden files and both read-back tests.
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

// Mode numbers 1, 0, 6 and 2 come back as SSB, CW, FT8 and RTTY in the read-back test. The notes
// hold a comma and double quotes, characters that a delimited file has to treat specially, and the
// read-back test compares them with NOTES unchanged.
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
    // A pipe that cannot be opened gives the same empty string as a program that prints nothing.
    // The exit status is dropped as well, so callers judge a run by its text alone, through the
    // record count or an emptiness check.
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    size_t n;
    // Appending exactly n bytes keeps a short last block right and lets the output hold zero
    // bytes; fread returns 0 at the end of the stream, which ends the loop.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

using AdifRecord = std::map<std::string, std::string>;

// The records a reader printed: one line each, tab-separated NAME=value pairs.
std::vector<AdifRecord> adifRecords(const std::string& out)
{
    // Each line counts as a record, even an empty one, so a reader script must print nothing but
    // records on its standard output. A value cannot hold a tab or a line feed here, since these
    // are the separators.
    std::istringstream lines(out);
    std::string line;
    std::vector<AdifRecord> records;
    while (std::getline(lines, line)) {
        AdifRecord record;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '\t')) {
            // Only the first equals sign splits the pair, so a value may contain more of them:
            // "NOTES=a=b" gives the name NOTES and the value "a=b".
            const size_t eq = field.find('=');
            record[field.substr(0, eq)] = field.substr(eq + 1);
        }
        records.push_back(record);
    }
    return records;
}

std::string pythonReader(const std::string& file)
{
    return "python3 " + std::string(QX_SOURCE_DIR) + "/tests/output/adif_reader.py " + file;
}

class Golden : public OutputTest {
protected:
    // Builds one fixed set of options for every kind of file and lets flags choose which kinds are
    // written. It reports nothing itself: the golden tests look for message boxes and compare the
    // files afterwards. The options are part of what the golden files record, so changing them
    // means rewriting those files.
    void writeAll(const std::string& base, uint32_t flags)
    {
        const std::vector<int> textFields = {0, 1, 7, 8, 10, 9, 17, 12, 18, 19, 46, 24, 25, 45, 26, 31, 13};
        const std::vector<int> csvFields = {0, 3, 5, 8, 9, 42, 43, 36, 17, 18, 19, 20, 46, 26, 31, 41};
        tagADIF_OPTIONS adif;
        tagCABRILLO_OPTIONS cabrillo;
        cabrillo.bCertificate = 1;
        cabrillo.bRemoveQrp = 1;
        // The option structs hold only pointers to the field lists, so the lists must live until
        // MAKELOG_do returns. As locals of this function they do.
        tagTEXT_OPTIONS text {&textFields, 0, 0};
        tagCSV_OPTIONS csv {&csvFields, 1, 0};
        // Both maps are new on each call, so nothing gathered for one log can carry over into the
        // next one a test writes.
        std::map<std::string, int> operators, stations;
        tagLOGSEARCH_OPTIONS logSearch;
        logSearch.pOperators = &operators;
        logSearch.pStations = &stations;
        const std::string summary = "Summary line 1\r\nSummary line 2\r\n";
        MAKELOG_do(base, flags, &adif, nullptr, &summary, &cabrillo, &text, &csv, &logSearch);
    }
};

// Seven kinds, matched by the seven extensions that the CQ WW test compares. A kind added here
// needs its extension there too, or its file is written without being compared.
constexpr uint32_t kAllFiles = MAKELOG_CABRILLO | MAKELOG_ADIF | MAKELOG_TEXT | MAKELOG_CSV | MAKELOG_LOGSEARCH
                               | MAKELOG_DUMP | MAKELOG_SUMMARY;

TEST_F(Golden, CqwwCwLogWritesEveryFileAsLaidOut)
{
    Station s;
    open(s, cqwwQsos());
    const std::string base = dir.file("F5XYZ");
    writeAll(base, kAllFiles);
    // The text after << is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    for (const char* ext : {".log", ".adi", ".txt", ".csv", ".lgs", ".DUMP", ".sum"})
        qxtest::expectGoldenFile(base + ext, std::string("cqww_cw") + ext);
    // Text mode: no bare LF anywhere.
    const std::string cabrillo = qxtest::readFile(base + ".log");
    // ASSERT leaves the test at the first bare line feed; with EXPECT, a file written with the
    // wrong line ends would report one failure for each line.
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
    // Only the Cabrillo bit is cleared. The summary is still asked for, although the list of
    // extensions below does not compare a .sum file for this log.
    writeAll(base, kAllFiles & ~uint32_t(MAKELOG_CABRILLO));
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    for (const char* ext : {".adi", ".txt", ".csv", ".lgs", ".DUMP"})
        qxtest::expectGoldenFile(base + ext, std::string("dxpedition") + ext);
}

// One small log of each built rule-set family outside CQ WW: the Cabrillo, ADIF and text
// files, byte for byte. Each log holds the exchanges its sponsor asks for, a dupe or a
// station that does not count where the family has one.
struct FamilyLog {
    // The name serves as the trace label, the name of the log and output files and the stem of the
    // golden files, so it must be unique and fit for a file name. "wpx" is compared with wpx.log,
    // wpx.adi and wpx.txt.
    const char* name;
    int contest, modeCategory;
    const char* sent;
    std::vector<Qso> qsos;
    const char* powerText = "";
};

// In each row the exchange follows the report directly, and the report is three characters in CW
// and two in phone: in "sa10", "59911" with mode 0 is 599 and 11, while "5913" with mode 1 is 59
// and 13. Only "arrl_dx" fills the last member, the station's power text; the others keep its
// empty default.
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
        {"eu_sprint", 2100, 0, "JEAN",
         {{"DL1AB", 5, 0, 140255, "599012", 0, "", 0, "KLAUS"},
          {"OK1XYZ", 3, 0, 70250, "599007", 20, "", 0, "PETR"},
          {"G3ABC", 2, 0, 35450, "599031", 45, "", 0, "JOHN"}}},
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
        // The log read through the LOG_ functions is shared by the whole program, so it is changed
        // only once the files of this turn have been compared.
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
        const std::string out = run(pythonReader(base + ".adi"));
        std::vector<AdifRecord> records = adifRecords(out);
        // The station's own callsign is the one QSO left out.
        std::vector<const tagQSO_v4*> expected;
        // The pointers are borrowed from the open log, so every comparison below must come before
        // the LOG_openLog call that ends the turn. Records and QSOs are then paired by position,
        // which also requires the ADIF file to keep the log's order.
        for (int i = 0; i < LOG_getQsoCount(); ++i)
            if (std::string(LOG_getQso(i)->szLoggedCall) != s.call)
                expected.push_back(LOG_getQso(i));
        // This must be an ASSERT: the loop below uses one index for both lists and would run past
        // the end of expected if the reader gave more records.
        ASSERT_EQ(records.size(), expected.size()) << out;
        static const char* const kModes[] = {"CW", "SSB", "RTTY", "FM", "PSK", "PKT", "FT8", "FT4"};
        for (size_t i = 0; i < records.size(); ++i) {
            const tagQSO_v4& q = *expected[i];
            // Looking up a missing field with [] yields an empty string and adds the name to the
            // record, so an absent field is compared as "". Where absence itself matters, as for
            // SRX and STX, the test uses count().
            auto& r = records[i];
            EXPECT_EQ(r["CALL"], q.szLoggedCall);
            EXPECT_EQ(r["BAND_INDEX"], std::to_string(q.nBandID)) << r["BAND"];
            EXPECT_EQ(r["MODE"], kModes[q.nModeID]);
            EXPECT_EQ(r["UNIX_TIME"], std::to_string(q.lgmtTime));
            // When dwRxFrequency is set, it is the one expected in FREQ, and dwFrequency moves to
            // FREQ_RX. With 70150 in dwFrequency and 70210 in dwRxFrequency, FREQ must be 7.0210
            // MHz and FREQ_RX 7.0150 MHz.
            const uint32_t tx = q.dwRxFrequency ? q.dwRxFrequency : q.dwFrequency;
            EXPECT_EQ(r["FREQ_100HZ"], std::to_string(tx)) << "MHz with 4 decimals: the log's 100 Hz";
            if (q.dwRxFrequency) {
                EXPECT_EQ(r["FREQ_RX_100HZ"], std::to_string(q.dwFrequency));
            }
            // Modes 1 and 3, SSB and FM, have two-character reports; the others have three.
            // "59914" in CW splits into 599 and 14, while the FT8 report "+00" uses up the whole
            // text and leaves an empty exchange.
            const int rstLength = q.nModeID == 1 || q.nModeID == 3 ? 2 : 3;
            const std::string rcvd = q.szRcvd;
            EXPECT_EQ(r["RST_RCVD"], rcvd.substr(0, rstLength));
            // A zone is no serial number: the exchanges are the _STRING fields.
            EXPECT_EQ(r["SRX_STRING"], rcvd.size() > size_t(rstLength) ? rcvd.substr(rstLength) : "");
            EXPECT_EQ(r.count("SRX"), 0u) << r["SRX"];
            EXPECT_EQ(r["RST_SENT"], q.szRstSent);
            if (dxpedition)
                EXPECT_EQ(r["NOTES"], q.szMiscInfo);
            else
                EXPECT_EQ(r["STX_STRING"], s.sent);
            EXPECT_EQ(r.count("STX"), 0u) << r["STX"];
        }
        LOG_openLog("", 1);
    }
}

// ADIF's data types (ADIF 3): what each field written here may hold. Any other field is a
// String: printable ASCII.
enum class AdifType { Number, Integer, PositiveInteger, Date, Time, GridSquare, IotaRef, String };

bool isDigits(const std::string& v)
{
    // The test for emptiness is needed because all_of is true for an empty range. A sign or a
    // space is no digit, so "-5" fails as well.
    return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool holdsType(AdifType type, const std::string& v)
{
    switch (type) {
    case AdifType::Number: {
        // A point needs digits on both sides: "14.0255" passes, ".5" and "5." do not. A second
        // point fails too, because it stays in the part after the first: "1.2.3" leaves "2.3",
        // which is not all digits.
        const size_t point = v.find('.');
        return point == std::string::npos ? isDigits(v)
                                          : isDigits(v.substr(0, point)) && isDigits(v.substr(point + 1));
    }
    case AdifType::Integer:
        return isDigits(v);
    case AdifType::PositiveInteger:
        return isDigits(v) && std::atoi(v.c_str()) > 0;
    case AdifType::Date:
        return v.size() == 8 && isDigits(v);
    case AdifType::Time:
        return (v.size() == 4 || v.size() == 6) && isDigits(v);
    case AdifType::GridSquare:
        // The length is checked first, so the indexes that follow stay within the text, and v[4]
        // is reached only for six characters. The first pair must be capitals from A to R; the
        // last pair may be in either case, so "JO89", "JO89KJ" and "JO89kj" all pass.
        return (v.size() == 4 || v.size() == 6) && v[0] >= 'A' && v[0] <= 'R' && v[1] >= 'A' && v[1] <= 'R'
               && isDigits(v.substr(2, 2))
               && (v.size() == 4 || (std::toupper(v[4]) >= 'A' && std::toupper(v[4]) <= 'X'));
    case AdifType::IotaRef:
        return v.size() == 6 && v[2] == '-' && isDigits(v.substr(3));
    case AdifType::String:
        // An empty value passes. Bytes above 126 fail whether char is signed or not, since they
        // are then either negative or too large.
        return std::all_of(v.begin(), v.end(), [](char c) { return c >= 32 && c <= 126; });
    }
    return false;
}

// The ADIF 3.1 fields these files may hold, with their types; VE_PROV is import-only and
// comes only beside STATE.
const std::map<std::string, AdifType>& adifFields()
{
    // Built once, on the first call, and returned by reference, so iterators into it stay valid
    // after the call. The table has two uses: it gives a field's type, and it is the list of names
    // allowed in the typed logs.
    static const std::map<std::string, AdifType> kTypes = {
        {"FREQ", AdifType::Number},        {"FREQ_RX", AdifType::Number},   {"TX_PWR", AdifType::Number},
        {"SRX", AdifType::Integer},        {"STX", AdifType::Integer},      {"DXCC", AdifType::Integer},
        {"CQZ", AdifType::PositiveInteger}, {"ITUZ", AdifType::PositiveInteger},
        {"QSO_DATE", AdifType::Date},      {"TIME_ON", AdifType::Time},     {"GRIDSQUARE", AdifType::GridSquare},
        {"MY_GRIDSQUARE", AdifType::GridSquare}, {"IOTA", AdifType::IotaRef},
        {"MODE", AdifType::String}, {"BAND", AdifType::String}, {"STATION_CALLSIGN", AdifType::String},
        {"CALL", AdifType::String}, {"RST_SENT", AdifType::String}, {"RST_RCVD", AdifType::String},
        {"STX_STRING", AdifType::String}, {"SRX_STRING", AdifType::String}, {"NAME", AdifType::String},
        {"STATE", AdifType::String}, {"VE_PROV", AdifType::String}, {"ARRL_SECT", AdifType::String},
        {"CNTY", AdifType::String}, {"PFX", AdifType::String}, {"PRECEDENCE", AdifType::String},
        {"CHECK", AdifType::String}, {"CLASS", AdifType::String}, {"OPERATOR", AdifType::String},
        {"NOTES", AdifType::String}, {"CONTEST_ID", AdifType::String},
    };
    return kTypes;
}

AdifType typeOf(const std::string& field)
{
    // An unknown name counts as a String here, so the type check alone does not notice a misspelt
    // field. The typed-log test therefore looks each name up in adifFields() as well.
    const auto it = adifFields().find(field);
    return it == adifFields().end() ? AdifType::String : it->second;
}

// What the python reader adds to each record beside the file's own fields.
bool isReaderField(const std::string& name)
{
    // These names must match what the python script adds. One left out here would fail as an
    // unknown field and would also stay in the record compared with the outside parser, which does
    // not have it.
    return name == "BAND_INDEX" || name == "UNIX_TIME" || name == "FREQ_100HZ" || name == "FREQ_RX_100HZ";
}

void expectTypedFields(const std::vector<AdifRecord>& records)
{
    for (const AdifRecord& r : records)
        for (const auto& [name, value] : r) {
            if (!isReaderField(name)) {
                EXPECT_TRUE(holdsType(typeOf(name), value)) << name << " holds \"" << value << "\"";
            }
        }
}

// A CQ WW, an ARRL DX (DX side), an IARU HF, an ARRL Sweepstakes and a V/UHF log: the
// header names ADIF 3.1, every field is an ADIF 3.1 field holding its data type (a text
// exchange never in SRX or STX, a state or province of the worked country's own list),
// the exchange is where a program that imports it looks, and adif-parser-ts (an npm
// package nobody here wrote, installed by scripts/test) reads every QSO back as the
// reader of the test does.
struct TypedLog {
    const char* name;
    Station station;
    std::vector<Qso> qsos;
    const char* contestId; // ADIF's name of the contest, "" where its enumeration has none
};

// The primary prefix of the worked call's country, empty when the country file has none.
std::string primaryPrefix(const std::string& call)
{
    // The result is copied into a std::string, as entity ends with this call.
    tagCTY_ENTITY entity {};
    return CTY_lookupCallsign(call.c_str(), &entity) ? entity.szPrefix : "";
}

// ADIF's Primary_Administrative_Subdivision codes of the two entities the logs work,
// by the worked call's country ("K" or "VE").
bool isSubdivisionOf(const std::string& call, const std::string& code)
{
    const std::string country = primaryPrefix(call);
    const int dxcc = country == "VE" ? 1 : country == "K" ? 291 : 0;
    static const std::vector<std::string> kCanada = {"NS", "QC", "ON", "MB", "SK", "AB", "BC",
                                                     "NT", "NB", "NL", "YT", "PE", "NU"};
    static const std::vector<std::string> kUsa = {
        "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL", "IN", "IA", "KS",
        "KY", "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC",
        "ND", "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};
    // Any other country also ends up with kUsa here, so the test of dxcc in the return is what
    // refuses it. Without that test, the "MD" sent by G3AAA would pass for Maryland.
    const std::vector<std::string>& codes = dxcc == 1 ? kCanada : kUsa;
    return (dxcc == 1 || dxcc == 291) && std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The contest number of each station picks the case in the test's switch, so a log of another
// contest needs a case of its own unless the default fits. The Sweepstakes rows spread the
// exchange over several members: section "CT", check "72", serial "12" and precedence "A".
std::vector<TypedLog> typedLogs()
{
    Station cqww;
    Station ss;
    ss.call = "K1ABC";
    ss.sent = "CT";
    ss.contest = 104;
    // This is the check sent, kept in the power text; the test makes sure that it does not come
    // out as TX_PWR.
    ss.powerText = "72";
    Station vhf;
    vhf.call = "SM5XYZ";
    vhf.grid = "JO89KJ";
    vhf.sent = "";
    vhf.contest = 1;
    Station arrlDx;
    arrlDx.contest = 101;
    arrlDx.sent = "DX";
    arrlDx.powerText = "100";
    Station iaru;
    iaru.contest = 4;
    iaru.sent = "27";
    return {
        {"CQ WW", cqww, cqwwQsos(), "CQ-WW-CW"},
        {"ARRL DX", arrlDx,
         {{"K1ZZ", 5, 0, 140255, "599CT", 0},
          {"VE3AA", 3, 0, 70150, "599ON", 9},
          {"VA2XYZ", 7, 0, 210200, "599QC", 12},
          {"W3AA", 5, 0, 140300, "599DC", 20},
          // Stations outside W/VE send their power, or anything: no state of theirs.
          {"G4ABC", 5, 0, 140100, "599100", 25},
          {"G3AAA", 5, 0, 140110, "599MD", 27}},
         "ARRL-DX-CW"},
        {"IARU HF", iaru,
         {{"DL1AB", 5, 0, 140255, "59928", 0},
          {"DA0HQ", 5, 0, 140300, "599DARC", 2},
          {"K1ZZ", 7, 1, 212000, "5908", 7}},
         "IARU-HF"},
        {"ARRL Sweepstakes", ss,
         {{"W1AW", 5, 0, 140255, "CT", 0, "", 0, "72", "STN1", 0, 0, "12", "A"},
          {"K2AA", 3, 0, 70250, "ENY", 4, "", 0, "88", "STN1", 0, 0, "345", "B"},
          {"VE3AA", 5, 0, 140350, "ONE", 15, "", 0, "65", "STN1", 0, 0, "7", "M"},
          // A typo and a report stored in the section field: no section of ADIF's.
          {"N4BB", 5, 0, 140400, "XX", 18, "", 0, "70", "STN1", 0, 0, "23", "A"},
          {"W5CC", 5, 0, 140450, "599", 21, "", 0, "81", "STN1", 0, 0, "31", "B"}},
         "ARRL-SS-CW"},
        {"V/UHF", vhf,
         {{"OH1AA", 12, 0, 1443000, "599001", 0, "", 0, "", "STN1", 0, 0, "KP20LE"},
          {"LA1BB", 12, 1, 1443125, "59002", 3, "", 0, "", "STN1", 0, 0, "JO59LL"},
          {"OZ1CC", 12, 0, 1443500, "599003", 6, "", 0, "", "STN1", 0, 0, "JO65HQ"}},
         ""},
    };
}

TEST_F(Golden, AdifFieldsHoldTheirTypesAndAnOutsideParserReadsEveryQsoBack)
{
    // The outside parser is used only when both node and the package are present. Without them the
    // checks against the log and the types still run for each log, and the test is marked as
    // skipped only at the end.
    const std::string parserDir = std::string(QX_SOURCE_DIR) + "/.cache/node/node_modules/adif-parser-ts";
    const bool node = run("command -v node").empty() == false
                      && qxtest::readFile(parserDir + "/package.json").empty() == false;
    int index = 0;
    for (const TypedLog& log : typedLogs()) {
        SCOPED_TRACE(log.name);
        // The number is used twice and raised only in the second use, so the log and its output
        // share a name: TYPED0 for the first log, then TYPED1.
        open(log.station, log.qsos, "TYPED" + std::to_string(index) + ".qx4");
        const std::string base = dir.file("TYPED" + std::to_string(index++));
        writeAll(base, MAKELOG_ADIF);
        const std::string file = qxtest::readFile(base + ".adi");
        const std::string head = file.substr(0, file.find("<EOH>"));
        // Each tag gives the length of its value, as 5 for "3.1.4". The timestamp declares 15
        // characters but only its beginning is compared, which leaves the rest free.
        for (const char* field : {"<ADIF_VER:5>3.1.4", "<PROGRAMID:8>QUOXTERA", "<CREATED_TIMESTAMP:15>2025113"})
            EXPECT_NE(head.find(field), std::string::npos) << field << " in\n" << head;
        EXPECT_NE(file[0], '<') << "a header that starts with a tag is no header";
        const std::vector<AdifRecord> records = adifRecords(run(pythonReader(base + ".adi")));
        // The station's own callsign is the one QSO left out.
        std::vector<const tagQSO_v4*> expected;
        for (int i = 0; i < LOG_getQsoCount(); ++i)
            if (log.station.call != LOG_getQso(i)->szLoggedCall)
                expected.push_back(LOG_getQso(i));
        ASSERT_EQ(records.size(), expected.size());
        expectTypedFields(records);
        for (size_t i = 0; i < records.size(); ++i) {
            const tagQSO_v4& q = *expected[i];
            // This is a copy on purpose: the [] lookups below add empty fields to it, and
            // records[i] must stay as it was read for the comparison with the outside parser.
            AdifRecord r = records[i];
            EXPECT_EQ(r["CALL"], q.szLoggedCall);
            EXPECT_EQ(r["BAND_INDEX"], std::to_string(q.nBandID));
            EXPECT_EQ(r["UNIX_TIME"], std::to_string(q.lgmtTime));
            EXPECT_EQ(r["FREQ_100HZ"], std::to_string(q.dwRxFrequency ? q.dwRxFrequency : q.dwFrequency));
            const std::string rcvd = q.szRcvd;
            for (const auto& field : r)
                EXPECT_TRUE(isReaderField(field.first) || adifFields().count(field.first)) << field.first;
            EXPECT_EQ(r["CONTEST_ID"], log.contestId);
            // count() is used because [] would create an empty STATE, which is on neither list of
            // codes.
            if (r.count("STATE")) {
                EXPECT_TRUE(isSubdivisionOf(r["CALL"], r["STATE"])) << r["STATE"];
            }
            if (r.count("VE_PROV")) {
                EXPECT_EQ(r["VE_PROV"], r["STATE"]);
            }
            EXPECT_EQ(r["MY_GRIDSQUARE"], log.station.contest == 1 ? log.station.grid : "");
            switch (log.station.contest) {
            case 101: { // the state or province of a W/VE station, the power sent
                const std::string sent = rcvd.substr(q.nModeID == 1 ? 2 : 3);
                const std::string country = primaryPrefix(q.szLoggedCall);
                // "599CT" from K1ZZ gives CT, and "599DC" from W3AA is expected as MD. For G3AAA
                // the country is neither K nor VE, so its "599MD" must give no state at all.
                EXPECT_EQ(r["STATE"], country == "K" || country == "VE" ? (sent == "DC" ? "MD" : sent) : "");
                EXPECT_EQ(r["STX_STRING"], "100") << "the power sent is no serial number";
                EXPECT_EQ(r.count("STX"), 0u);
                break;
            }
            case 4: // the ITU zone, or a headquarters word
                // The last character tells a zone from a word: "59928" gives 28, the phone
                // exchange "5908" gives 8 without its leading zero, and "599DARC" gives no zone.
                // The cast keeps isdigit defined for negative char values.
                EXPECT_EQ(r["ITUZ"], std::isdigit(static_cast<unsigned char>(rcvd.back()))
                                         ? std::to_string(std::atoi(rcvd.c_str() + (q.nModeID == 1 ? 2 : 3)))
                                         : "");
                break;
            case 200: // the zone: no serial number, and the CQ zone field
                // The string field keeps the zone as received and CQZ holds it as a number:
                // "59905" gives "05" and "5". The bare "599" gives an empty text for both.
                EXPECT_EQ(r["SRX_STRING"], rcvd.substr(3));
                EXPECT_EQ(r["CQZ"], rcvd.size() > 3 ? std::to_string(std::atoi(rcvd.c_str() + 3)) : "");
                EXPECT_EQ(r["STX_STRING"], "14");
                EXPECT_EQ(r.count("SRX") + r.count("STX"), 0u);
                break;
            case 104: // serials are numbers; sections, precedence and check texts
                EXPECT_EQ(r["SRX"], q.szRcvd2);
                EXPECT_EQ(r["SRX_STRING"], rcvd);
                // "XX" and "599" are the two rows whose text is no section: it is still kept in
                // SRX_STRING, but ARRL_SECT must stay empty.
                EXPECT_EQ(r["ARRL_SECT"], rcvd == "XX" || rcvd == "599" ? "" : rcvd);
                EXPECT_EQ(r["STX"], std::to_string(q.nSerialSent));
                EXPECT_EQ(r["STX_STRING"], "CT");
                EXPECT_EQ(r["PRECEDENCE"], q.szPrecedence);
                EXPECT_EQ(r["CHECK"], q.szMiscInfo);
                EXPECT_EQ(r.count("TX_PWR"), 0u) << "the sent check is no power";
                break;
            default: // the received serial and the locator
                // Leading zeros must survive: "599001" in CW gives "001", and "59002" in phone
                // gives "002".
                EXPECT_EQ(r["SRX"], rcvd.substr(q.nModeID == 1 ? 2 : 3));
                EXPECT_EQ(r["GRIDSQUARE"], q.szRcvd2);
                EXPECT_EQ(r["STX"], std::to_string(q.nSerialSent));
                break;
            }
        }
        if (!node)
            continue;
        const std::vector<AdifRecord> outside =
            adifRecords(run("node " + std::string(QX_SOURCE_DIR) + "/tests/output/adif_parser_ts.js " + parserDir + " "
                            + base + ".adi"));
        ASSERT_EQ(outside.size(), records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            AdifRecord ours = records[i];
            // The fields added by the python script are removed first. Whole records are then
            // compared, so a field that only one of the two parsers finds fails just like a
            // differing value.
            std::erase_if(ours, [](const auto& field) { return isReaderField(field.first); });
            EXPECT_EQ(outside[i], ours);
        }
        LOG_openLog("", 1);
    }
    if (!node)
        GTEST_SKIP() << "node or adif-parser-ts is not installed (scripts/test installs both; see .cache/node/failed)";
}

// Every ADIF file of the golden set holds its types too.
TEST(GoldenAdif, EveryGoldenAdifFileHoldsItsTypes)
{
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QX_TEST_DATA) + "/output")) {
        if (entry.path().extension() != ".adi")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++files;
        // Reads the checked-in files with the C++ parser, so this test needs neither python nor an
        // open log, and golden files that have been rewritten are still held to the types.
        const std::vector<AdifRecord> records = adiftest::parseAdif(qxtest::readFile(entry.path().string()));
        EXPECT_FALSE(records.empty());
        expectTypedFields(records);
    }
    // The tests above compare eleven ADIF files: CQ WW, the DXpedition and nine rule-set families.
    // The limit keeps an empty or incomplete folder from passing without a check.
    EXPECT_GT(files, 10);
}

} // namespace
