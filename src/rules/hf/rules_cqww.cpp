#include "rules/hf/rules_cqww.h"

#include "foundation/text_utils.h"
#include "log/index/dupe_sheet.h"
#include "log/index/mode_functions.h"
#include "log/index/zone_tracker.h"
#include "log/log_accessors.h"
#include "log/log_header.h"
#include "log/qso_record.h"
#include "refdata/country_resolver.h"
#include "rules/prefix_tracker.h"
#include "rules/points_tally.h"
#include "rules/rules_access.h"
#include "windows/summary_counts_access.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

enum Label : int {
    BAND = 1, SSB = 2, CW = 3, QSO = 5, DUP = 6, CQ = 8, DXC = 10, POINTS = 14, AVG = 15, TOTAL = 18,
    SCORE = 19, PFX = 28, P150C = 29, SP = 54
};

enum Continent : int { EU = 1, NA = 2, SA = 3, AS = 5 };

constexpr int kQsoFieldReceived = 50; // offset of the received exchange in the QSO record
constexpr int kQsoFieldMiscInfo = 123;

const char* const kCqZones[] = {
    "01", "02", "03", "04", "05", "06", "07", "08", "09", "\t", "10", "\n", "11", "12", "13", "14", "15", "16",
    "17", "18", "19", "\t", "20", "\n", "21", "22", "23", "24", "25", "26", "27", "28", "29", "\t", "30", "\n",
    "31", "32", "33", "34", "35", "36", "37", "38", "39", "40", ""};

const char* const kStatesProvinces[] = {
    ":K1", "CT", "MA", "ME", "NH", "RI", "VT", "  ", "\t", ":K2", "NJ", "NY", "\n", "\t", ":K3", "DE", "PA", "MD",
    "DC", "  ", "\t", ":K4", "AL", "FL", "GA", "KY", "NC", "SC", "TN", "VA", "\n", "\t", ":K5", "AR", "LA", "MS",
    "NM", "OK", "TX", "  ", "\t", ":K6", "CA", "\n", "\t", ":K7", "AZ", "ID", "MT", "NV", "OR", "UT", "WA", "WY",
    "  ", "\t", ":K8", "MI", "OH", "WV", "\n", "\r", "\t", ":K9", "IL", "IN", "WI", "  ", "\t", ":K0", "CO", "IA",
    "KS", "MN", "MO", "ND", "NE", "SD", "\n", "\t", ":VE9", "NB", ":VE1", "NS", ":VO1", "NF", "  ", "\t", ":VY2",
    "PEI", "  ", "\t", ":VO2", "LB", "  ", "\t", ":VE2", "QC", "  ", "\t", ":VE3", "ON", "\n", "\t", ":VE4", "MB",
    "  ", "\t", ":VE5", "SK", "  ", "\t", ":VE6", "AB", "  ", "\t", ":VE7", "BC", "  ", "\t", ":VE8", "NT", "  ",
    "\t", ":VY1", "YT", "  ", "\t", ":VY0", "NU", ""};

const char* const kCqmmWords[] = {
    "AF", "AS", "EU", "NA", "OC", "SA", "AN", "AFM", "ASM", "EUM", "NAM", "OCM", "SAM", "ANM",
    "AFQ", "ASQ", "EUQ", "NAQ", "OCQ", "SAQ", "ANQ", "AFY", "ASY", "EUY", "NAY", "OCY", "SAY", "ANY",
    "AFC", "ASC", "EUC", "NAC", "OCC", "SAC", "ANC", ""};

const std::string kEveryone = "*";

std::string number(int n) { return std::to_string(n) + " "; }

std::string average(int points, int qsos)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ", qsos > 0 ? double(points) / qsos : 0.0);
    return text;
}

bool sameCountry(const tagCTY_ENTITY* worked, const tagCTY_ENTITY& own)
{
    return std::strcmp(worked->szPrefix, own.szPrefix) == 0;
}

int headerModeCategory(const tagLOG_HEADER* h) { return h ? h->nModeCategoryId : -1; }
int headerCategory(const tagLOG_HEADER* h) { return h ? h->nCategoryId : 0; }
int headerOverlay(const tagLOG_HEADER* h) { return h ? h->nOverlayId : 0; }

void setColumns(CRules& rules, std::initializer_list<unsigned> keys)
{
    const std::vector<unsigned> columns(keys);
    rules.SetSummaryColumns(&columns);
}

} // namespace

int CRulesSummaryHf::QsosOfRow(int band) { return SUMMARY_getBandQsoCount(band); }

int CRulesSummaryHf::ValueOf(int key, int band)
{
    switch (key) {
    case QSO: return SUMMARY_getBandQsoCount(band);
    case CW: return SUMMARY_getQsoCount(band, QX_MODE_CW);
    case SSB: return SUMMARY_getQsoCount(band, QX_MODE_SSB);
    case DUP: return DUPE_getBandCountWithDupes(band) - DUPE_getBandCount(band);
    case CQ: return ZONE_getBandCount(band);
    case DXC:
    case P150C: return CTY_getCountOnBand(band);
    case PFX: return PREFIX_getBandCount(band);
    case SP: return ZONE2_getBandCount(band);
    case POINTS: return POINTS_getBandTotal(band);
    default: return 0;
    }
}

int CRulesSummaryHf::GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage)
{
    if (column < 0 || size_t(column) + 1 >= aSummaryColumnX.size())
        return -1;
    cell->x = aSummaryColumnX[size_t(column) + 1];
    if (cell->x < 0)
        return -1;
    const int key = aSummaryColumns[size_t(column)];
    const int bands = nSummaryRows - 3;
    if (row == 0) {
        if (column == 0)
            m_totals.clear();
        cell->text = std::string(RULES_getSummaryLabel(key, labelLanguage)) + " ";
        cell->flags = SUMMARY_HEADER | SUMMARY_LINE_BOTTOM;
        return SUMMARY_NO_BAND;
    }
    if (row >= 1 && row <= bands) {
        const int band = RULES_getBand(row - 1);
        if (key == BAND) {
            cell->text = std::string(RULES_getBandName(band)) + " ";
        } else if (key == AVG) {
            int qsos = QsosOfRow(band);
            m_totals[-AVG] += qsos; // QSOs behind the averages
            cell->text = average(POINTS_getBandTotal(band), qsos);
        } else {
            int value = ValueOf(key, band);
            m_totals[key] += value;
            cell->text = number(value);
        }
        cell->flags = SUMMARY_BAND_ROW | (band == LOG_getCurrentBandId() ? unsigned(SUMMARY_CURRENT_BAND) : 0u);
        return band;
    }
    if (row == bands + 1) {
        if (key == BAND)
            cell->text = std::string(RULES_getSummaryLabel(TOTAL, labelLanguage)) + " ";
        else if (key == AVG)
            cell->text = average(m_totals[POINTS], m_totals[-AVG]);
        else
            cell->text = number(m_totals[key]);
        cell->flags = SUMMARY_TOTALS | SUMMARY_LINE_TOP;
        return SUMMARY_NO_BAND;
    }
    if (row == bands + 2 && column == 0) {
        const int score = ScoreOf(m_totals);
        POINTS_setExtra(score);
        std::string text = std::to_string(score);
        TOOLS_groupThousands(text);
        cell->text = std::string(RULES_getSummaryLabel(SCORE, labelLanguage)) + " " + text;
        cell->x = nSummaryWidth;
        cell->flags = SUMMARY_SCORE;
        return SUMMARY_NO_BAND;
    }
    return -1;
}

CRulesCqwwDx::CRulesCqwwDx()
{
    bRtty = headerModeCategory(pHeader) == QX_MODECATEGORY_RTTY ? 1 : 0;
    SetBandSet(bRtty ? 1 : 0);
    LoadExchangeTableA(kCqZones);
    bWaeCountries = 1;
    nZoneWndTitleId = 57666;
    nCountryWndTitleId = 57669;
    nNewMultTextId = 57770;
    strExchangeDbName = "CQWW";
    strContestFileId = "CQWW";
    nZoneKind = 1;
    dwMultKinds = 3;
    dwCategoryOptions = 7;
    bQsyCounter = 1;
    nCabrilloVersion = 3;
    if (headerCategory(pHeader) == QX_CATEGORY_MULTI_SINGLE)
        nQsyRuleSeconds = 600;
    if (headerCategory(pHeader) == QX_CATEGORY_SINGLE_OP && headerOverlay(pHeader) == QX_OVERLAY_CLASSIC)
        nMinOffTime = 60;
    if (bRtty) {
        LoadExchangeTableB(kStatesProvinces);
        mapSecondExchangeCountries = {"K", "VE"};
        nZoneWndTitleId2 = 57668;
        cMultMarker2 = 'S';
        nInfoTitleId = 58532;
        strExchangeDbName = "ARRL-USVE";
        dwMultKinds = 7;
        nMultTitleId[2] = 57969;
        setColumns(*this, {BAND, QSO, CQ, DXC, DUP, SP, POINTS, AVG});
    } else {
        setColumns(*this, {BAND, QSO, CQ, DXC, DUP, POINTS, AVG});
    }
}

int CRulesCqwwDx::ClassifyExchangeWord(const char* word)
{
    if (!word)
        return 0;
    if (bRtty && FindSecondExchangeValue(word))
        return 15;
    size_t n = std::strlen(word);
    if (n == 0 || n >= 3)
        return 0;
    for (size_t i = 0; i < n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(word[i])))
            return 0;
    int zone = std::atoi(word);
    return zone >= 1 && zone <= 40 ? 3 : 0;
}

int CRulesCqwwDx::GetQsyLimitPerHour()
{
    const int category = headerCategory(pHeader);
    if (category == QX_CATEGORY_MULTI_TWO || (bRtty && category == QX_CATEGORY_MULTI_SINGLE))
        return 8;
    return 0;
}

int CRulesCqwwDx::IsCountryMultiplier(const tagQSO_v4* qso) { return IsMaritimeMobileCall(qso->szLoggedCall) ? 0 : 1; }

CRules::Found CRulesCqwwDx::FindHomeCountry(const tagQSO_v4*) { return &kEveryone; }

int CRulesCqwwDx::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    if (sameCountry(e, ownStation))
        return bRtty ? 1 : 0;
    if (e->nContinent != ownStation.nContinent)
        return 3;
    if (bRtty)
        return 2;
    return ownStation.nContinent == NA ? 2 : 1;
}

const std::vector<unsigned>* CRulesCqwwDx::GetExchangeFields(const tagQSO_v4* qso)
{
    aExchangeFields.clear();
    if (qso->szLoggedCall[0]) {
        aExchangeFields.push_back(kQsoFieldReceived);
        if (bRtty && qso->szMiscInfo[0])
            aExchangeFields.push_back(kQsoFieldMiscInfo);
    }
    return &aExchangeFields;
}

int CRulesCqwwDx::CheckExchangeValue(const tagQSO_v4* qso, const char*, void*)
{
    return bRtty ? (FindSecondExchangeCountry(qso) ? 1 : 0) : 1;
}

int CRulesCqwwDx::ScoreOf(const std::map<int, int>& t)
{
    auto get = [&t](int key) { auto it = t.find(key); return it == t.end() ? 0 : it->second; };
    return (get(CQ) + get(DXC) + (bRtty ? get(SP) : 0)) * get(POINTS);
}

CRulesGacwDx::CRulesGacwDx()
{
    SetBandSet(1);
    dwCategoryOptions = 5;
    strContestFileId = "GACW";
    nSummaryRows = nBandCount + 3;
}

int CRulesGacwDx::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    if (sameCountry(e, ownStation))
        return 0;
    if (e->nContinent == SA && ownStation.nContinent != SA)
        return 5;
    return e->nContinent == ownStation.nContinent ? 1 : 3;
}

CRulesCqM::CRulesCqM()
{
    SetBandSet(0);
    bWaeCountries = 1;
    nCountryWndTitleId = 57894;
    strContestFileId = "CQM";
    nMultTitleId[0] = 57971;
    bSerialNumbers = 1;
    bSearchWorkedMults = 0;
    nCabrilloVersion = 3;
    m_mixedAverage = headerModeCategory(pHeader) == QX_MODECATEGORY_MIXED ? 1 : 0;
    if (m_mixedAverage)
        setColumns(*this, {BAND, CW, SSB, P150C, POINTS, AVG});
    else
        setColumns(*this, {BAND, QSO, DUP, P150C, POINTS, AVG});
}

void CRulesCqM::SetupOwnStation()
{
    CRulesSummaryHf::SetupOwnStation();
    dwMultKinds = 1;
    bOwnStationDx = ownStation.szPrefix[0] != 'R' ? 1 : 0;
}

int CRulesCqM::IsCountryMultiplier(const tagQSO_v4* qso) { return IsMaritimeMobileCall(qso->szLoggedCall) ? 0 : 1; }
int CRulesCqM::CountryIsMultiplier(const tagCTY_ENTITY*) { return 1; }
CRules::Found CRulesCqM::FindHomeCountry(const tagQSO_v4*) { return nullptr; }
CRules::Found CRulesCqM::FindHomeCountryByEntity(const tagCTY_ENTITY*) { return nullptr; }

int CRulesCqM::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 3;
    const bool ownEuAs = ownStation.nContinent == EU || ownStation.nContinent == AS;
    if (!ownEuAs)
        return e->nContinent == ownStation.nContinent ? 2 : 3;
    return e->nContinent == EU || e->nContinent == AS ? 2 : 3;
}

int CRulesCqM::QsosOfRow(int band)
{
    if (!m_mixedAverage)
        return CRulesSummaryHf::QsosOfRow(band);
    return SUMMARY_getQsoCount(band, QX_MODE_CW) + SUMMARY_getQsoCount(band, QX_MODE_SSB);
}

int CRulesCqM::ScoreOf(const std::map<int, int>& t)
{
    auto get = [&t](int key) { auto it = t.find(key); return it == t.end() ? 0 : it->second; };
    return get(P150C) * get(POINTS);
}

CRulesCqmm::CRulesCqmm()
{
    SetBandSet(1);
    LoadExchangeTableA(kCqmmWords);
    nCountryWndTitleId = 58987;
    cMultMarker1 = 'P';
    nNewMultTextId = 0;
    strExchangeDbName = "CQMM";
    dwMultKinds = 9;
    dwCategoryOptions = 5;
    bSearchWorkedMults = 0;
    nMinOffTime = 60;
    bSelfSpotPermitted = 1;
    nCabrilloVersion = 3;
    setColumns(*this, {BAND, QSO, DUP, DXC, PFX, POINTS, AVG});
}

int CRulesCqmm::GetBandPointsFactor(int band) { return band < 4 ? 2 : 1; }
int CRulesCqmm::IsCountryMultiplier(const tagQSO_v4* qso) { return IsMaritimeMobileCall(qso->szLoggedCall) ? 0 : 1; }

CRules::Found CRulesCqmm::FindHomeCountry(const tagQSO_v4* qso)
{
    return IsMaritimeMobileCall(qso->szLoggedCall) ? nullptr : &kEveryone;
}

int CRulesCqmm::CountsForPrefixMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return !IsMaritimeMobileCall(qso->szLoggedCall) && e && std::strcmp(e->szPrefix, "CE9") != 0 &&
                   e->nContinent == SA
               ? 1
               : 0;
}

int CRulesCqmm::GetQsoPoints(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e || (qso->dwFlags & QSO_FLAG_NOT_COUNTED))
        return 0;
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 3;
    char word[16] = {};
    size_t skip = size_t(MODE_getDefaultRstLength(qso->nModeID));
    size_t length = strnlen(qso->szRcvd, sizeof qso->szRcvd);
    if (skip < length)
        std::memcpy(word, qso->szRcvd + skip, length - skip);
    if (std::strlen(word) > 2 && FindExchangeMultiplier(word) && (word[2] == 'M' || word[2] == 'Q' || word[2] == 'Y'))
        return 10;
    if (sameCountry(e, ownStation))
        return 1;
    return GetBandPointsFactor(qso->nBandID) * (e->nContinent != ownStation.nContinent ? 3 : 2);
}

const std::vector<unsigned>* CRulesCqmm::GetExchangeFields(const tagQSO_v4*)
{
    aExchangeFields.assign(1, kQsoFieldReceived);
    return &aExchangeFields;
}

int CRulesCqmm::ScoreOf(const std::map<int, int>& t)
{
    auto get = [&t](int key) { auto it = t.find(key); return it == t.end() ? 0 : it->second; };
    return (get(DXC) + get(PFX)) * get(POINTS);
}
