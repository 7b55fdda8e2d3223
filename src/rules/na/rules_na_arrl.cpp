/*
 * Sets up and scores three contests: Sweepstakes, Field Day and the RTTY Roundup. A constructor
 * fills the inherited settings with bands, home countries, exchange table and summary columns, and
 * the overrides then work from one QSO, one exchange word or one summary cell at a time. In the
 * first two contests IsQsoValid and GetQsoPoints judge a QSO separately, neither asking the other.
 * ScoreOf works from column totals, not from the QSOs. Code that reads the header through pHeader
 * allows for it being null.
 */
#include "log/file/log_accessors.h"
#include "log/index/zone_tracker.h"
#include "log/store/log_header.h"
#include "log/store/qso_record.h"
#include "rules/lcr_rule_templates.h"
#include "refdata/country_resolver.h"
#include "rules/contest_ids.h"
#include "rules/na/rules_na.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "rules/summary_counts_access.h"

#include <cstddef>
#include <cstring>
#include <ctime>

// The set is built on the first call and shared afterwards, so the reference stays good until the
// program exits. Sweepstakes and Field Day both take their home countries from it, so an edit here
// also changes which stations count in Sweepstakes.
const std::set<std::string>& NA_wveAndPossessions()
{
    static const std::set<std::string> set = {"K",   "VE",  "KG4", "KH0", "KH1",  "KH2", "KH3",
                                              "KH4", "KH5", "KH5K", "KH6", "KH7K", "KH8", "KH9",
                                              "KL",  "KP1", "KP2", "KP4", "KP5"};
    return set;
}

namespace {

bool naArrlIsOwnCall(const tagQSO_v4* qso, const char* own)
{
    return std::strncmp(qso->szLoggedCall, own, sizeof qso->szLoggedCall) == 0;
}

int naArrlYearOf(const tagQSO_v4* qso)
{
    // A record without a time (zero) is dated now, so it falls under the current year's rules. The
    // year is taken in UTC, and tm_year counts from 1900: 120 gives 2020.
    const time_t t = time_t(qso->lgmtTime ? qso->lgmtTime : int64_t(std::time(nullptr)));
    std::tm utc {};
    gmtime_r(&t, &utc);
    return utc.tm_year + 1900;
}

} // namespace

// Sweepstakes: W/VE works W/VE once, whatever the band; a section counts once.

CRulesArrlSweepstakes::CRulesArrlSweepstakes()
{
    SetBandSet(0);
    mapHomeCountries = NA_wveAndPossessions();
    LoadExchangeTableA(kArrlSectionList);
    LoadAliasFile("ARRLSEC.DAT"); // without it the sections are matched as sent
    nZoneWndTitleId = 57865;
    nMultTitleId[1] = 57970;
    nCountryWndTitleId = 0;
    nNewMultTextId = 57866;
    cMultMarker1 = 'S';
    dwMultKinds = RULES_MULT_KIND_ZONES; // the sections, the score's only multiplier
    strExchangeDbName = "ARRL_160M";
    strMultWndFile = "ARRL-USVE.MW";
    strContestFileId = "ARRL_SS";
    dwCategoryOptions = 1;
    nInfoTitleId = 58233;
    bComplexExchange = 1;
    bOwnStationDx = 0;
    bQsyCounter = 0;
    nContestDays = 3;
    bSerialNumbers = 1;
    nMinOffTime = 30;
    bSelfSpotPermitted = 1;
    SetColumns({BAND, QSO, DUP, SECT, POINTS});
    LCR_buildSweepstakesTemplate();
}

int CRulesArrlSweepstakes::GetFieldCharClass(int entryFieldKind) { return entryFieldKind == 15 ? 0x2100 : 0; }

int CRulesArrlSweepstakes::IsQsoValid(const tagQSO_v4* qso)
{
    // An empty call passes before any lookup is made. After that the own call, a call without a
    // known entity and a call outside the home countries are all refused.
    if (!qso->szLoggedCall[0])
        return 1;
    if (naArrlIsOwnCall(qso, szOwnCall))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e && FindHomeCountryByEntity(e) ? 1 : 0;
}

int CRulesArrlSweepstakes::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    return FindHomeCountryByEntity(e) ? 2 : 0;
}

// Section, check and precedence, once all three were received.
const std::vector<unsigned>* CRulesArrlSweepstakes::GetExchangeFields(const tagQSO_v4* qso)
{
    // The list is a member that is refilled on each call, so a caller must use it before asking
    // about another QSO. An incomplete or null record gives an empty list, not a null pointer.
    aExchangeFields.clear();
    if (qso && qso->szLoggedCall[0] && qso->szMiscInfo[0] && qso->szPrecedence[0]) {
        aExchangeFields.push_back(offsetof(tagQSO_v4, szRcvd));
        aExchangeFields.push_back(offsetof(tagQSO_v4, szMiscInfo));
        aExchangeFields.push_back(offsetof(tagQSO_v4, szPrecedence));
    }
    return &aExchangeFields;
}

// 200 points and 50 sections make 200 * 50 = 10000; with no section worked the score is 0.
int CRulesArrlSweepstakes::ScoreOf() { return Total(POINTS) * Total(SECT); }

// Field Day: points by mode and power, no multiplier.

CRulesArrlFd::CRulesArrlFd()
{
    ClearBands();
    for (int band : {1, 2, 3, 5, 7, 9, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20})
        AppendBand(band, band == 5);
    mapHomeCountries = NA_wveAndPossessions();
    LoadExchangeTableA(kArrlSectionList);
    LoadAliasFile("ARRLSEC.DAT");
    nZoneWndTitleId = 57668;
    nMultTitleId[1] = 57969;
    dwMultKinds = RULES_MULT_KIND_ZONES;
    nNewMultTextId = 57691;
    strContestFileId = "ARRL_FD";
    dwCategoryOptions = 1;
    nInfoTitleId = 58235;
    bComplexExchange = 1;
    bMixedWithDigital = 1;
    bPortable = 1;
    nMinOffTime = 30;
    bSelfSpotPermitted = 1;
    nEntryFieldKindA = 15; // the section is typed in the information field
    // The factor is worked out once, here, so pHeader must already be set when the object is
    // built. Power class 1 gives 2, class 2 gives 5, and a different class or a null header gives
    // 1.
    const int powerClass = pHeader ? pHeader->nPowerClassId : 0;
    nPowerFactor = powerClass == 1 ? 2 : powerClass == 2 ? 5 : 1;
    SetColumns({BAND, CW, SSB, NA_DIGITAL, POINTS});
}

int CRulesArrlFd::IsQsoValid(const tagQSO_v4* qso)
{
    if (!qso->szLoggedCall[0])
        return 1;
    if (naArrlIsOwnCall(qso, szOwnCall))
        return 0;
    if (naArrlYearOf(qso) >= 2020)
        return 1;
    char received[16] = {};
    ReceivedExchangeOf(qso, received);
    // The class letter is expected in second place: "1D" goes on to the own-class test, while "2A"
    // is valid at once. The buffer starts zeroed, so index 1 can be read even if nothing was
    // written to it.
    if (std::strlen(received) == 1 || received[1] != 'D')
        return 1;
    // Before 2020 a home station (class D) could not count another home station.
    const char* own = pHeader ? pHeader->szFieldDayClass : "";
    // The length is bounded by the header field, and is 0 without a header, which makes the QSO
    // valid. An own class "1D" ends in D and refuses the contact; "3A" accepts it.
    const size_t length = strnlen(own, pHeader ? sizeof pHeader->szFieldDayClass : 0);
    return length >= 2 && own[length - 1] == 'D' ? 0 : 1;
}

int CRulesArrlFd::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!EntityOf(qso) || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    // Phone earns 1 and all other modes 2 before the power factor: a CW contact with factor 5 is
    // worth 10, an SSB contact with factor 2 is worth 2.
    const bool phone = qso->nModeID == QX_MODE_SSB || qso->nModeID == QX_MODE_FM;
    return (phone ? 1 : 2) * nPowerFactor;
}

// A station counts once per band in each of CW, phone and digital: FM files with SSB and
// every digital mode with RTTY, so the phone and digital columns still read them there.
int CRulesArrlFd::GetDupeMode(int mode)
{
    if (mode == QX_MODE_CW || mode == QX_MODE_SSB)
        return mode;
    return mode == QX_MODE_FM ? QX_MODE_SSB : QX_MODE_RTTY;
}

int CRulesArrlFd::ValueOf(int key, int band, int mode)
{
    if (key != NA_DIGITAL)
        return CRulesHfSummary::ValueOf(key, band, mode);
    int sum = 0;
    for (int m : {QX_MODE_RTTY, QX_MODE_PSK, QX_MODE_PKT, QX_MODE_FT8, QX_MODE_FT4})
        sum += SUMMARY_getQsoCount(band, m);
    return sum;
}

int CRulesArrlFd::GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage)
{
    // The base class fills the cell first, and only its text is cleared afterwards. The result is
    // tested before column is used as an index, so a cell the base class refused never reaches
    // aSummaryColumns.
    const int result = CRulesHfSummary::GetSummaryCell(row, column, cell, labelLanguage);
    // The points total is the score itself, shown on the score line only.
    if (result >= 0 && row == nSummaryRows - 2 && aSummaryColumns[size_t(column)] == POINTS)
        cell->text.clear();
    return result;
}

int CRulesArrlFd::ScoreOf() { return Total(POINTS); }

// RTTY Roundup: everybody works everybody once per band; states, provinces and countries
// count once.

CRulesArrlRoundUp::CRulesArrlRoundUp()
{
    SetBandSet(1);
    mapHomeCountries = {"K", "VE"};
    LoadExchangeTableA(kArrlUsVeList);
    LoadAliasFile("STATES.DAT");
    nZoneWndTitleId = 57668;
    nMultTitleId[1] = 57969;
    nCountryWndTitleId = 57669;
    nNewMultTextId = 57691;
    cMultMarker1 = 'S';
    strExchangeDbName = "ARRL-USVE";
    strContestFileId = "ARRL_RU";
    dwCategoryOptions = 3;
    bQsyCounter = 1;
    nMinOffTime = 30;
    nCabrilloVersion = 3;
    bSelfSpotPermitted = 1;
    SetColumns({BAND, QSO, SP, DXC, DUP, POINTS, AVG});
}

void CRulesArrlRoundUp::SetupOwnStation()
{
    CRulesHfSummary::SetupOwnStation();
    dwMultKinds = RULES_MULT_KIND_COUNTRIES | RULES_MULT_KIND_ZONES;
    const std::string own = ownStation.szPrefix;
    // The country file names Alaska KL; KL7 is kept for files that spell it so.
    if (own != "KH6" && own != "KL7" && own != "KL") {
        bOwnStationDx = own == "K" || own == "VE" ? 0 : 1;
        return;
    }
    const char* sent = pHeader ? pHeader->szSentExchange : "";
    // The bound spans the whole field, so only an exchange of exactly "DX" matches, not one that
    // merely begins with it. A null header compares as an empty exchange and leaves the station on
    // the home side.
    if (std::strncmp(sent, "DX", pHeader ? sizeof pHeader->szSentExchange : 3) == 0) {
        bOwnStationDx = 1;
        bSerialNumbers = 1;
    } else {
        bOwnStationDx = 0;
    }
}

int CRulesArrlRoundUp::GetQsyLimitPerHour() { return HeaderCategory() == QX_CATEGORY_MULTI_SINGLE ? 6 : 0; }

int CRulesArrlRoundUp::ClassifyExchangeWord(const char* word)
{
    char text[64] = {};
    // At most 63 characters are copied, and the zeroed buffer keeps the text terminated. The
    // contest's own table is tried first; of the base class's answers only 3 is kept, and the
    // others become 0.
    std::strncpy(text, word ? word : "", sizeof text - 1);
    if (FindExchangeMultiplier(text))
        return 3;
    return CRulesHfSummary::ClassifyExchangeWord(word) == 3 ? 3 : 0;
}

int CRulesArrlRoundUp::ValueOf(int key, int band, int mode)
{
    return key == SP ? ZONE_getBandCount(band) : CRulesHfSummary::ValueOf(key, band, mode);
}

// States and provinces come from the zone tracker through ValueOf, and countries from the base
// class. 40 of the first, 30 of the second and 500 points give 70 * 500 = 35000.
int CRulesArrlRoundUp::ScoreOf() { return (Total(SP) + Total(DXC)) * Total(POINTS); }
