// What a contest writes and labels, in every contest of the list and each station of the
// description: the band map's label of a new multiplier and its counter letter name what
// the rule set counts (no "New country" where no country counts), and the ADIF file holds
// in each field only a value of that field's own vocabulary (serial numbers in STX and SRX,
// ARRL sections in ARRL_SECT, states and provinces in STATE, zones in range).
#include "contest_description.h"
#include "every_contest.h"
#include "../output/adif_records.h"

#include "cluster/spot_store.h"
#include "log/entry/field_checks.h"
#include "log/entry_fields.h"
#include "log/entry_window_link.h"
#include "log/file/log_accessors.h"
#include "log/index/mode_functions.h"
#include "rules/rules_access.h"
#include "output/adif_writer.h"
#include "output/makelog.h"
#include "radio/band_map_geometry.h"
#include "refdata/country_resolver.h"
#include "rules/contest_ids.h"
#include "rules/mult_kinds.h"
#include "rules/output_facts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using copytest::ContestDescription;

// The multiplier kinds of the rule set (bits of RULES_getMultiplierKinds).
constexpr int kCountries = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_CALL_AREA_COUNTRIES,
              kPrefixes = RULES_MULT_KIND_PREFIXES, kGrids = RULES_MULT_KIND_GRID_SQUARES,
              kCallAreas = RULES_MULT_KIND_CALL_AREA_COUNTRIES;

// The band map's label ids and the letter its counter line gives them.
struct Label {
    int id;
    const char* name;
    char letter;
    int kinds; // kinds of which one must count; 0: any
};
const Label kLabels[] = {
    {57652, "New country", 'C', kCountries}, {57742, "New prefix", 'P', kPrefixes},
    {57617, "New grid square", 'L', kGrids}, {57913, "New IOTA", 'I', 0},
    {58524, "New multiplier", 'M', 0},
};

using AdifRecord = adiftest::AdifFields;

bool digits(const std::string& v)
{
    return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool inRange(const std::string& v, int last) { return digits(v) && std::atoi(v.c_str()) >= 1 && std::atoi(v.c_str()) <= last; }

// The ARRL and RAC sections of ADIF's enumeration; the states of the USA and the provinces
// of Canada.
const std::set<std::string> kSections = {
    "AB",  "AK",  "AL",  "AR",  "AZ",  "BC",  "CO",  "CT",  "DE",  "EB",  "EMA", "ENY", "EPA", "EWA", "GA",  "GH",
    "GTA", "IA",  "ID",  "IL",  "IN",  "KS",  "KY",  "LA",  "LAX", "MAR", "MB",  "MDC", "ME",  "MI",  "MN",  "MO",
    "MS",  "MT",  "NB",  "NC",  "ND",  "NE",  "NFL", "NH",  "NL",  "NLI", "NM",  "NNJ", "NNY", "NS",  "NT",  "NTX",
    "NV",  "NWT", "OH",  "OK",  "ON",  "ONE", "ONN", "ONS", "OR",  "ORG", "PAC", "PE",  "PR",  "QC",  "RI",  "SB",
    "SC",  "SCV", "SD",  "SDG", "SF",  "SFL", "SJV", "SK",  "SNJ", "STX", "SV",  "TER", "TN",  "UT",  "VA",  "VI",
    "VT",  "WCF", "WI",  "WMA", "WNY", "WPA", "WTX", "WV",  "WWA", "WY"};
const std::set<std::string> kStatesAndProvinces = {
    "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL", "IN", "IA", "KS", "KY",
    "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH",
    "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY", "NS", "QC", "ON",
    "MB", "SK", "AB", "BC", "NT", "NB", "NL", "YT", "PE", "NU"};

std::string fieldOf(const char* text, size_t width) { return std::string(text, strnlen(text, width)); }

class ContestWrittenValues : public ContestDescription, public ::testing::WithParamInterface<int> {
protected:
    void checkBandMapLabels()
    {
        // Spots in the band map, as the description puts them there.
        std::ostringstream ignored;
        copytest::describeSpots(ignored);
        const int kinds = RULES_getMultiplierKinds();
        const int id = BANDMAP_getNewMultLabelId();
        const std::string format = BANDMAP_firstMultFormat();
        bool marked = false;
        for (int band = 0; band < 28; ++band)
            for (const auto& spot : BANDMAP_getBandList(band)) {
                marked = marked || spot->bMult1;
                // An RDA district ("MO-01") is read from a comment only where districts count.
                const std::string exchange = spot->szCommentExchange;
                const bool district = exchange.size() == 5 && std::isalpha(static_cast<unsigned char>(exchange[0]))
                                      && std::isalpha(static_cast<unsigned char>(exchange[1])) && exchange[2] == '-'
                                      && digits(exchange.substr(3));
                if (district) {
                    EXPECT_EQ(RULES_getSpotExchange(), RulesSpotExchange::Rda) << spot->szCall << " " << exchange;
                }
            }
        if (id == 0) {
            EXPECT_FALSE(marked) << "a spot marked as a new multiplier that the band map does not name";
            return;
        }
        const Label* label = nullptr;
        for (const Label& l : kLabels)
            if (l.id == id)
                label = &l;
        ASSERT_NE(label, nullptr) << "label " << id;
        SCOPED_TRACE(label->name);
        ASSERT_EQ(format.size(), 3u) << format;
        EXPECT_EQ(format[2], label->letter) << "the counter line names them " << format;
        if (label->kinds) {
            EXPECT_NE(kinds & label->kinds, 0) << "kinds counted " << kinds;
        }
    }

    // A call of a country, zone and prefix not yet worked typed into the entry line: what
    // the status line says on leaving the callsign names only what the rule set counts.
    void checkEntryLineNews()
    {
        std::vector<std::string> said;
        tagENTRY_WINDOW_LINK& link = LOG_entryWindowLink();
        const auto kept = link.setStatusText;
        link.setStatusText = [&](int slot, const std::string& text, int) {
            if (slot == 0)
                said.push_back(text);
        };
        tagQSO_v4* entry = LOG_getQso(LOG_getQsoCount());
        ASSERT_NE(entry, nullptr);
        for (const char* call : {"ZL1AA", "VK9XX", "3B8ZZ"}) {
            SCOPED_TRACE(call);
            said.clear();
            std::memset(entry->szLoggedCall, 0, sizeof entry->szLoggedCall);
            std::strncpy(entry->szLoggedCall, call, sizeof entry->szLoggedCall - 1);
            LOG_checkLeftField(entry, FIELD_CALLSIGN, 0);
            ASSERT_FALSE(said.empty());
            const int kinds = RULES_getMultiplierKinds();
            if (said.back() == "New country") {
                EXPECT_NE(kinds & kCountries, 0) << "kinds counted " << kinds;
            }
            if (said.back() == "New prefix") {
                EXPECT_NE(kinds & (kPrefixes | kCallAreas), 0) << "kinds counted " << kinds;
            }
        }
        std::memset(entry->szLoggedCall, 0, sizeof entry->szLoggedCall);
        link.setStatusText = kept;
    }

    // What a station's ADIF file says of the serial numbers: whether the station is DX in
    // the contest and sends a serial in every record, and for each record the digits the
    // worked station sent, whether that station is DX, and the SRX and SRX_STRING written.
    struct ReceivedSerial {
        std::string call, digits, srx, srxString;
        bool workedDx;
    };
    struct SerialSide {
        bool dx = false, sendsSerials = false;
        std::vector<ReceivedSerial> received;
    };

    void checkAdifValues(SerialSide* side = nullptr)
    {
        const std::string base = dir.file("VALUES");
        tagADIF_OPTIONS adif;
        MAKELOG_do(base, MAKELOG_ADIF, &adif, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        const std::vector<AdifRecord> records = adiftest::parseAdif(qxtest::readFile(base + ".adi"));
        std::vector<const tagQSO_v4*> qsos;
        const std::string own = fieldOf(LOG_getHeader()->szMyCall, sizeof LOG_getHeader()->szMyCall);
        for (int i = 0; i < LOG_getQsoCount(); ++i)
            if (own != LOG_getQso(i)->szLoggedCall)
                qsos.push_back(LOG_getQso(i));
        ASSERT_EQ(records.size(), qsos.size());
        if (side) {
            side->dx = RULES_isOwnStationDx() != 0;
            side->sendsSerials = !records.empty();
        }
        for (size_t i = 0; i < records.size(); ++i) {
            AdifRecord r = records[i];
            const tagQSO_v4& q = *qsos[i];
            SCOPED_TRACE(r["CALL"]);
            if (side) {
                side->sendsSerials = side->sendsSerials && r.count("STX");
                // The exchange after the report; none where the exchange has several parts.
                const std::string rcvd = fieldOf(q.szRcvd, sizeof q.szRcvd);
                const size_t report = size_t(MODE_getDefaultRstLength(q.nModeID));
                const std::string digits = report && rcvd.size() > report ? rcvd.substr(report) : "";
                // Read without adding the fields to the record, whose checks below ask for them.
                auto field = [&r](const char* name) {
                    const auto found = r.find(name);
                    return found == r.end() ? std::string() : found->second;
                };
                side->received.push_back(
                    {field("CALL"), digits, field("SRX"), field("SRX_STRING"), RULES_findHomeCountry(&q) == nullptr});
            }
            if (r.count("STX")) {
                EXPECT_EQ(r["STX"], std::to_string(q.nSerialSent)) << "STX holds the serial sent, nothing else";
            }
            if (r.count("SRX")) {
                const std::string rcvd = fieldOf(q.szRcvd, sizeof q.szRcvd);
                const size_t report = size_t(q.nModeID == 1 ? 2 : 3);
                const std::set<std::string> received = {rcvd.size() > report ? rcvd.substr(report) : "",
                                                        fieldOf(q.szRcvd2, sizeof q.szRcvd2),
                                                        fieldOf(q.szMiscInfo2, sizeof q.szMiscInfo2)};
                EXPECT_TRUE(digits(r["SRX"]) && received.count(r["SRX"])) << "SRX holds \"" << r["SRX"] << "\"";
            }
            if (r.count("ARRL_SECT")) {
                EXPECT_TRUE(kSections.count(r["ARRL_SECT"])) << "ARRL_SECT holds \"" << r["ARRL_SECT"] << "\"";
            }
            if (r.count("VE_PROV")) {
                EXPECT_EQ(r["VE_PROV"], r["STATE"]);
            }
            tagCTY_ENTITY entity {};
            const bool northAmerican = CTY_lookupCallsign(r["CALL"].c_str(), &entity)
                                       && (std::string(entity.szPrefix) == "K" || std::string(entity.szPrefix) == "VE");
            if (r.count("STATE") && northAmerican) {
                EXPECT_TRUE(kStatesAndProvinces.count(r["STATE"])) << "STATE holds \"" << r["STATE"] << "\"";
            }
            if (r.count("CQZ")) {
                EXPECT_TRUE(inRange(r["CQZ"], 40)) << r["CQZ"];
            }
            if (r.count("ITUZ")) {
                EXPECT_TRUE(inRange(r["ITUZ"], 90)) << r["ITUZ"];
            }
        }
    }
};

TEST_P(ContestWrittenValues, LabelsSayWhatCountsAndAdifFieldsHoldTheirOwnValues)
{
    const int contest = GetParam();
    std::vector<SerialSide> sides;
    for (size_t station = 0; station < stationCount(); ++station) {
        SCOPED_TRACE(stationName(station));
        if (openAs(contest, station) != 1) {
            LOG_openLog("", 1);
            continue;
        }
        checkBandMapLabels();
        checkEntryLineNews();
        sides.emplace_back();
        checkAdifValues(&sides.back());
        LOG_openLog("", 1);
    }
    // Where a station of one side (DX or not) sends a serial number in every QSO, the
    // digits a station of that side sent are a serial number received, in SRX, whatever
    // the station that received them sends; where neither side sends serials, what is
    // received is in SRX only when it came from a side that does.
    std::map<bool, bool> serialsOf;
    for (const SerialSide& side : sides)
        serialsOf[side.dx] = serialsOf[side.dx] || side.sendsSerials;
    for (const SerialSide& side : sides) {
        SCOPED_TRACE(side.dx ? "a DX station's log" : "a home station's log");
        for (const ReceivedSerial& r : side.received) {
            SCOPED_TRACE(r.call);
            const auto sends = serialsOf.find(r.workedDx);
            const bool serialSent = sends != serialsOf.end() && sends->second;
            if (serialSent && digits(r.digits)) {
                EXPECT_EQ(r.srx, r.digits) << "a serial number received, SRX_STRING \"" << r.srxString << "\"";
            }
            if (!r.srx.empty() && !side.sendsSerials) {
                EXPECT_TRUE(serialSent) << "SRX \"" << r.srx << "\" from a station that sends no serial";
            }
        }
    }
}

// The contests whose band map named what it did not count: SAC (a DX station counts
// Scandinavian prefixes, named and counted as prefixes), YU DX (countries, not prefixes),
// AGCW DTC (no multiplier at all) and IOTA (IOTA references; no RDA district is read from a
// comment). The F5XYZ station of the description.
TEST_F(ContestWrittenValues, TheLabelsOfTheContestsThatDisagreed)
{
    const struct {
        int contest;
        int label;
        const char* format;
    } cases[] = {
        {QX_CONTEST_SAC, 57742, "%dP"},
        {QX_CONTEST_YUDXC, 57652, "%dC"},
        {QX_CONTEST_AGCW_DTC, 0, "%dC"},
        {QX_CONTEST_IOTA, 57913, "%dI"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contest);
        ASSERT_EQ(openAs(c.contest, 0), 1);
        std::ostringstream ignored;
        copytest::describeSpots(ignored);
        EXPECT_EQ(BANDMAP_getNewMultLabelId(), c.label);
        EXPECT_STREQ(BANDMAP_firstMultFormat(), c.format);
        checkBandMapLabels();
        LOG_openLog("", 1);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryContest, ContestWrittenValues, ::testing::ValuesIn(qxtest::everyContest()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Id" + std::to_string(info.param); });

} // namespace
