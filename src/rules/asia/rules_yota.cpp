/*
 * Scores a contest in which the received age is both multiplier and source of points. The
 * constructor fixes the options, the exchange table and the summary columns. GetQsoPoints parses
 * the age from the received exchange and grades it, while ValueOf takes the count of ages from the
 * zone tracker. ScoreOf joins the two totals.
 */
#include "log/index/zone_tracker.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "rules/asia/rules_asia.h"
#include "rules/rules_tables.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Ages 0 to 4 are placeholders, so that an age's entry is its own number; they never count.
const char* const kYotaAges[] = {
    "--", "--", "--", "--", "--", "05", "06", "07", "08", "09", "\n", "\t",
    "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "\n", "\t",
    "20", "21", "22", "23", "24", "25", "26", "27", "28", "29", "\n", "\t",
    "30", "31", "32", "33", "34", "35", "36", "37", "38", "39", "\n", "\r", "\t",
    "40", "41", "42", "43", "44", "45", "46", "47", "48", "49", "\n", "\t",
    "50", "51", "52", "53", "54", "55", "56", "57", "58", "59", "\n", "\t",
    "60", "61", "62", "63", "64", "65", "66", "67", "68", "69", "\n", "\r", "\t",
    "70", "71", "72", "73", "74", "75", "76", "77", "78", "79", "\n", "\t",
    "80", "81", "82", "83", "84", "85", "86", "87", "88", "89", "\n", "\t",
    "90", "91", "92", "93", "94", "95", "96", "97", "98", "99", "\n", "\t",
    "100", "101", "102", "103", "104", "105", "106", "107", "108", "109", ""};

// The age sent after the report; -1 when the rest is not a number.
int yotaAgeOf(const tagQSO_v4* qso)
{
    char rest[sizeof qso->szRcvd + 1] = {};
    CRulesHfSummary::ReceivedExchangeOf(qso, rest);
    if (!rest[0])
        return -1;
    // Digits are checked before atoi, which would read "12A" as 12 and "A" as 0. A minus sign
    // fails too, so -1 can only mean no age.
    for (const char* p = rest; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return -1;
    return std::atoi(rest);
}

constexpr int kYotaAgeColumn = ASIA_AGE;

} // namespace

CRulesYota::CRulesYota()
{
    SetBandSet(1);
    bWaeCountries = 0;
    nZoneWndTitleId = 58989;
    nCountryWndTitleId = 0;
    nMultTitleId[1] = 58990;
    LoadExchangeTableA(kYotaAges);
    nNewMultTextId = 58991;
    cMultMarker1 = 'A';
    bAgeExchange = 1;
    dwCategoryOptions = 5;
    // The QSY rule is set for multi-single only; other categories keep what the base class gave
    // them.
    if (HeaderCategory() == QX_CATEGORY_MULTI_SINGLE) {
        nQsyRuleSeconds = 600;
        bQsyRuleOption = 1;
    }
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nMinOffTime = 60;
    nContestDays = 1;
    nCabrilloVersion = 3;
    m_mixedAverage = 1;
    SetColumns({BAND, CW, SSB, kYotaAgeColumn, POINTS, AVG});
}

int CRulesYota::IsCountryMultiplier(const tagQSO_v4*) { return 0; }

CRules::Found CRulesYota::FindHomeCountry(const tagQSO_v4*)
{
    // Static, because the caller receives the string's address.
    static const std::string everyone = "*";
    return &everyone;
}

int CRulesYota::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    const int age = yotaAgeOf(qso);
    // Also catches the -1 that yotaAgeOf returns for a missing or malformed age.
    if (age < 5 || age > 109)
        return 0;
    // The limits rise, so each test needs only its upper end: age 16 fails this one and earns 12,
    // age 17 earns 11.
    if (age <= 11)
        return 13;
    if (age <= 16)
        return 12;
    if (age <= 21)
        return 11;
    if (age <= 25)
        return 10;
    // Ages 26 to 109 score by continent: age 30 earns 1 on the own continent and 2 elsewhere.
    return e->nContinent == ownStation.nContinent ? 1 : 2;
}

const std::vector<unsigned>* CRulesYota::GetExchangeFields(const tagQSO_v4* qso)
{
    return ReceivedExchangeField(qso, true);
}

int CRulesYota::ValueOf(int key, int band, int mode)
{
    return key == kYotaAgeColumn ? ZONE_getBandCount(band) : CRulesHfSummary::ValueOf(key, band, mode);
}

// An age total of 20 and 300 points give 6000; without a counted age the score is 0.
int CRulesYota::ScoreOf() { return Total(kYotaAgeColumn) * Total(POINTS); }
