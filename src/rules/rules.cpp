/*
 * Gives a rule set its default answers and the helpers that fill its lists of bands, modes,
 * exchange values and summary columns. Questions about a QSO mostly go through EntityOf to its
 * country, whose prefix is then looked up in the sets of home or second-exchange countries.
 * Several answers call another virtual method, so overriding one can change others as well. The
 * lists and options must be set before the methods that read them, and SetupOwnStation must have
 * run before a QSO can be recognised as one with the own call.
 */
#include "rules/rules.h"

#include "foundation/band_utils.h"
#include "foundation/fixed_field.h"
#include "foundation/settings_store.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "refdata/country_resolver.h"
#include "refdata/data_file_path.h"
#include "rules/current_rules.h"
#include "rules/dupe_mode.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr int kMaxBands = 28;
constexpr int kModeSlots = 8;

// Band sets of SetBandSet; the entry marked negative (~band) is the default band.
constexpr int D(int band) { return ~band; }
const std::vector<int> kBandSets[] = {
    {1, 2, 3, D(5), 7, 9},
    {2, 3, D(5), 7, 9},
    {D(2), 3},
    {1, 2, 27, 3, 4, D(5), 6, 7, 8, 9, 10},
    {10, 11, D(12), 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26},
    {D(12), 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26},
    {D(12), 14, 16, 17, 19, 20, 21, 22, 23, 25, 26},
    {10, D(12), 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26},
    {D(14), 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26},
    {D(14), 16, 17, 19, 20, 21, 22, 23, 25, 26},
    {13, D(14), 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26},
};

// A call ends in the suffix (letters compared without case) and is longer than minLength.
int endsWith(const char* call, const char* suffix, size_t minLength)
{
    if (!call)
        return 0;
    size_t n = std::strlen(call), s = std::strlen(suffix);
    // The call needs something before the suffix: a bare "/MM" is three long, not longer than 3,
    // and fails. The suffix itself must be given in capitals, as only the call's letters are
    // raised.
    if (n <= minLength || n < s)
        return 0;
    for (size_t i = 0; i < s; ++i)
        if (std::toupper(static_cast<unsigned char>(call[n - s + i])) != suffix[i])
            return 0;
    return 1;
}

// Entries of an exchange table that begin with one of these characters are no exchange values;
// BuildExchangeTable leaves them out.
bool isLayoutEntry(char c)
{
    return c == '\n' || c == '\r' || c == '\t' || c == ' ' || c == '$' || c == '*' || c == '+' || c == '-';
}

CRules::Found findIn(const std::set<std::string>& map, const char* key)
{
    if (!key)
        return nullptr;
    auto it = map.find(key);
    // The pointer leads into the set itself, so it holds only while that entry stays there.
    return it == map.end() ? nullptr : &*it;
}

CRules::Found findIn(const CTextSet& set, const char* key) { return set.Find(key); }

} // namespace

CRules::CRules()
{
    // -1 ends both lists. The arrays have 29 and 9 places for at most 28 bands and 8 modes, so
    // even a full list keeps its end mark.
    std::fill(std::begin(anBands), std::end(anBands), -1);
    std::fill(std::begin(anModes), std::end(anModes), -1);
    pHeader = LOG_getHeader();
}

CRules::~CRules() = default;

int CRules::CanSendQtcTo(const char*) { return 1; }
int CRules::CanReceiveQtcFrom(const char*) { return 1; }

int CRules::ClassifyExchangeWord(const char* word)
{
    // A null or empty word has no character to fail on and so gives 3, like a number.
    for (const char* p = word ? word : ""; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return 0;
    return 3;
}

int CRules::GetFieldCharClass(int) { return 0; }
int CRules::GetQsyLimitPerHour() { return 0; }
int CRules::GetBandMultiplierWeight(int, int) { return 1; }

void CRules::GetMultiplierText(const tagQSO_v4* qso, char* out)
{
    out[0] = 0;
    if (bLocatorContest) {
        if (std::strlen(qso->szRcvd2) >= 4) {
            TOOLS_copyField(out, 8, qso->szRcvd2);
        }
        return;
    }
    // Only a QSO with a home country has a multiplier text here; otherwise out stays empty.
    if (!RULES_findHomeCountryOfQso(qso))
        return;
    // The report comes first in the received exchange and is cut off by its length: with a length
    // of 3, "59914" leaves "14". An exchange no longer than the report leaves an empty text. The
    // field is measured with a limit, so it need not end in a zero.
    size_t skip = size_t(MODE_getDefaultRstLength(qso->nModeID));
    size_t length = strnlen(qso->szRcvd, sizeof qso->szRcvd);
    if (skip < length)
        std::memcpy(out, qso->szRcvd + skip, length - skip);
    out[skip < length ? length - skip : 0] = 0;
    RULES_normaliseMultiplierText(out);
}

void CRules::NormaliseMultiplierText(char*) {}
void CRules::NormaliseSecondMultiplierText(char*) {}
int CRules::IsValidExchangeWord(char*, const tagQSO_v4*) { return 1; }
int CRules::UsesSquareCentre() { return bSquareCentre; }
int CRules::IsMultiplierContinent(int) { return 1; }
int CRules::IsCallAreaCountry(const char*) { return 0; }

void CRules::SetModes(int modeCategory)
{
    ClearModes();
    switch (modeCategory) {
    case QX_MODECATEGORY_CW: AppendMode(QX_MODE_CW); break;
    case QX_MODECATEGORY_PHONE: AppendMode(QX_MODE_SSB); break;
    case QX_MODECATEGORY_MIXED:
        AppendMode(QX_MODE_CW);
        AppendMode(QX_MODE_SSB);
        // Read at the time of the call, so a constructor has to set the option before it calls
        // SetModes.
        if (bMixedWithDigital)
            for (int m : {QX_MODE_RTTY, QX_MODE_PSK, QX_MODE_PKT, QX_MODE_FT8, QX_MODE_FT4})
                AppendMode(m);
        break;
    case QX_MODECATEGORY_RTTY: AppendMode(QX_MODE_RTTY); break;
    case QX_MODECATEGORY_DIGITAL:
        for (int m : {QX_MODE_RTTY, QX_MODE_PSK, QX_MODE_PKT, QX_MODE_FT8, QX_MODE_FT4})
            AppendMode(m);
        break;
    case QX_MODECATEGORY_ALL:
        for (int m = 0; m < kModeSlots; ++m)
            AppendMode(m);
        break;
    // An unknown category leaves the list empty, since it was cleared above.
    default: break;
    }
}

int CRules::GetSummaryCell(int, int, tagSUMMARY_CELL*, int) { return -1; }
int CRules::GetBandPointsFactor(int) { return 1; }
int CRules::GetMultiplierBonus() { return 0; }

void CRules::SetupOwnStation()
{
    ownStation = tagCTY_ENTITY {};
    const char* call = pHeader ? pHeader->szMyCall : "";
    // Zeroed and filled to at most one byte less than its size, so the call is always closed. The
    // whole buffer is copied back below, which also wipes the rest of a longer earlier call.
    char own[sizeof szOwnCall] = {};
    std::memcpy(own, call, strnlen(call, sizeof own - 1));
    CTY_lookupCallsign(own, &ownStation);
    std::memcpy(szOwnCall, own, sizeof szOwnCall);
}

const char* CRules::ExchangeEntry(const char* const* table, const std::vector<int>& sorted, int index, int sorted_)
{
    if (!table || index < 0)
        return "";
    // Here index is a position in the sorted list, which is filled only for a table with a ':'
    // heading; for other tables a sorted request gives an empty text.
    if (sorted_)
        return index < int(sorted.size()) ? table[sorted[size_t(index)]] : "";
    // Walk so that an index past the closing empty text is never read.
    for (int i = 0; i < index; ++i)
        if (!*table[i])
            return "";
    return table[index];
}

const char* CRules::GetExchangeEntryA(int index, int sorted)
{
    return ExchangeEntry(ppExchangeTableA, aExchangeSortedA, index, sorted);
}

const char* CRules::GetExchangeEntryB(int index, int sorted)
{
    return ExchangeEntry(ppExchangeTableB, aExchangeSortedB, index, sorted);
}

const tagCTY_ENTITY* CRules::EntityOf(const tagQSO_v4* qso)
{
    return qso && qso->nEntity > 0 ? CTY_getEntity(qso->nEntity) : nullptr;
}

int CRules::IsCountryMultiplier(const tagQSO_v4* qso)
{
    if (IsMaritimeMobileCall(qso->szLoggedCall))
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    // A QSO whose country is unknown counts as a multiplier, but a maritime mobile never gets this
    // far.
    return e ? CountryIsMultiplier(e) : 1;
}

int CRules::CountryIsMultiplier(const tagCTY_ENTITY* entity)
{
    // Home countries are the ones left out: with only "DL" in the set, DL gives 0 and F gives 1.
    // The variants that take a QSO and the Alt pair end up here too, unless overridden.
    return !entity || !findIn(mapHomeCountries, entity->szPrefix) ? 1 : 0;
}

int CRules::IsCountryMultiplierAlt(const tagQSO_v4* qso) { return IsCountryMultiplier(qso); }
int CRules::CountryIsMultiplierAlt(const tagCTY_ENTITY* entity) { return CountryIsMultiplier(entity); }

CRules::Found CRules::FindHomeCountry(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e && e->szPrefix[0] ? findIn(mapHomeCountries, e->szPrefix) : nullptr;
}

CRules::Found CRules::FindHomeCountryByEntity(const tagCTY_ENTITY* entity)
{
    return entity && entity->szPrefix[0] ? findIn(mapHomeCountries, entity->szPrefix) : nullptr;
}

CRules::Found CRules::FindSecondExchangeCountry(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    return e && e->szPrefix[0] ? findIn(mapSecondExchangeCountries, e->szPrefix) : nullptr;
}

int CRules::CountsForPrefixMultiplier(const tagQSO_v4* qso)
{
    const tagCTY_ENTITY* e = EntityOf(qso);
    // An unknown country gives 1 here, though HasCountryPrefix alone answers 0 for a null entity.
    return e ? HasCountryPrefix(e) : 1;
}

int CRules::HasCountryPrefix(const tagCTY_ENTITY* entity) { return entity && entity->szPrefix[0] ? 1 : 0; }
int CRules::QsoHasCountryIndex(const tagQSO_v4* qso) { return qso && qso->nEntity != 0 ? 1 : 0; }
int CRules::IsHomeAreaQso(const tagQSO_v4*) { return 0; }

int CRules::BaseIsQsoValid(const tagQSO_v4* qso)
{
    // An entry without a call yet passes, and this must come before the country test, which would
    // refuse it.
    if (!qso->szLoggedCall[0])
        return 1;
    if (std::strncmp(qso->szLoggedCall, szOwnCall, sizeof szOwnCall) == 0)
        return 0;
    const tagCTY_ENTITY* e = EntityOf(qso);
    if (!e)
        return 0;
    if (!bExcludeEntities2022)
        return 1;
    // A QSO without a time is judged by the present year.
    int64_t when = qso->lgmtTime ? qso->lgmtTime : TOOLS_getUtcTime();
    time_t t = time_t(when);
    struct tm utc {};
    gmtime_r(&t, &utc);
    int year = utc.tm_year + 1900;
    // Both end years are included: with the option set, a QSO of prefix "UA" passes at the end of
    // 2021 and is refused from the first second of 2022, UTC.
    if (year >= 2022 && year <= 2026)
        for (const char* p : {"EU", "UA", "UA9", "UA2"})
            if (std::strcmp(e->szPrefix, p) == 0)
                return 0;
    return 1;
}

int CRules::IsQsoValid(const tagQSO_v4* qso) { return BaseIsQsoValid(qso); }

int CRules::GetQsoPoints(const tagQSO_v4* qso)
{
    if (!EntityOf(qso))
        return 0;
    return (qso->dwFlags & QSO_FLAG_NOT_COUNTED) ? 0 : 1;
}

const std::vector<unsigned>* CRules::GetExchangeFields(const tagQSO_v4*) { return nullptr; }

CRules::Found CRules::FindExchangeMultiplier(char* text)
{
    if (!text)
        return nullptr;
    // The alias replaces the caller's own text, so the caller goes on with the replaced form. It
    // is applied once; the result is not looked up as an alias again.
    if (pAliasMap) {
        auto it = pAliasMap->find(text);
        // The trackers pass keys of at most 8 characters in 12-byte buffers: an alias
        // that would not fit there is not applied.
        if (it != pAliasMap->end() && it->second.size() <= 11)
            std::strcpy(text, it->second.c_str());
    }
    return findIn(mapExchangeMults, text);
}

CRules::Found CRules::FindSecondExchangeValue(const char* text) { return findIn(mapSecondExchangeValues, text); }

int CRules::CheckExchangeValue(const tagQSO_v4* qso, const char*, void*)
{
    if (bLocatorContest)
        return 1;
    // Table B goes first: when both are loaded, the second-exchange countries alone decide. The
    // base judges the QSO's country and not the text.
    if (ppExchangeTableB)
        return FindSecondExchangeCountry(qso) ? 1 : 0;
    if (ppExchangeTableA)
        return FindHomeCountry(qso) ? 1 : 0;
    return 1;
}

// Uses the base check directly, so a subclass that overrides only IsQsoValid does not change this
// answer.
int CRules::QsoDoesNotCount(const tagQSO_v4* qso) { return BaseIsQsoValid(qso) ? 0 : 1; }

void CRules::FormatOwnStation(std::string* out)
{
    if (out)
        *out = LOG_getMyCallsign();
}

int CRules::IsSelfSpotPermittedForMode(int) { return bSelfSpotPermitted; }

// The entry line and the log.
int CRules::GetDupeMode(int mode) { return mode; }

int RULES_getDupeMode(int mode)
{
    CRules* rules = RULES_getCurrent();
    // With no rule set current, a mode is filed under itself.
    return rules ? rules->GetDupeMode(mode) : mode;
}

void CRules::AppendBand(int band, int makeDefault)
{
    if (nBandCount >= kMaxBands)
        return;
    anBands[nBandCount++] = band;
    // Three rows come on top of the bands, so six bands give nine rows.
    nSummaryRows = nBandCount + 3;
    if (makeDefault)
        nDefaultBand = band;
}

void CRules::AddBand(int band, int extraRows)
{
    AppendBand(band, 1);
    // Must follow AppendBand, which sets the row count from the number of bands.
    nSummaryRows = extraRows + 3;
}

void CRules::ClearBands()
{
    std::fill(std::begin(anBands), std::end(anBands), -1);
    nBandCount = 0;
    nSummaryRows = 3;
}

void CRules::SetBandSet(int kind)
{
    ClearBands();
    // An unknown kind leaves the rule set without bands.
    if (kind < 0 || kind >= int(std::size(kBandSets)))
        return;
    for (int entry : kBandSets[kind]) {
        // The complement turns 5 into -6 and back into 5. Unlike a minus sign it could mark band 0
        // too, as -1.
        if (entry < 0)
            AppendBand(~entry, 1);
        else
            AppendBand(entry, 0);
    }
}

void CRules::AppendMode(int mode)
{
    if (nModeCount >= kModeSlots)
        return;
    anModes[nModeCount++] = mode;
}

void CRules::ClearModes()
{
    std::fill(anModes, anModes + kModeSlots, -1);
    nModeCount = 0;
}

// Reads a table up to its null or empty entry, collecting the values and the greatest widths. The
// sorted list holds indices into the table, not texts, and takes in only entries after the first
// ':' heading.
void CRules::BuildExchangeTable(const char* const* list, CTextSet& values, std::vector<int>& sorted,
                                int& width, int& headerWidth)
{
    sorted.clear();
    bool header = false;
    for (int i = 0; list && list[i] && list[i][0]; ++i) {
        const char* entry = list[i];
        int length = int(std::strlen(entry));
        if (isLayoutEntry(entry[0]))
            continue;
        if (entry[0] == ':') {
            // The colon is not shown as part of the heading, hence one less.
            headerWidth = std::max(headerWidth, length - 1);
            header = true;
            continue;
        }
        width = std::max(width, length);
        // Once a heading has set this width, the entries below it can widen it as well.
        if (headerWidth > 0)
            headerWidth = std::max(headerWidth, length);
        // One leading zero is dropped, so "05" is filed as "5" and has to be looked up in that
        // form; the table and the widths keep the zero.
        values.insert(entry[0] == '0' ? entry + 1 : entry);
        if (header)
            sorted.push_back(i);
    }
    if (header)
        std::stable_sort(sorted.begin(), sorted.end(), [list](int a, int b) {
            return std::strcmp(list[a], list[b]) < 0; // strcmp compares as unsigned char
        });
    else
        sorted.clear();
}

void CRules::LoadExchangeTableA(const char* const* list)
{
    // Only the pointer is kept, so the table must outlive the rule set.
    ppExchangeTableA = list;
    BuildExchangeTable(list, mapExchangeMults, aExchangeSortedA, nExchangeWidthA, nExchangeHeaderWidthA);
}

void CRules::LoadExchangeTableB(const char* const* list)
{
    ppExchangeTableB = list;
    BuildExchangeTable(list, mapSecondExchangeValues, aExchangeSortedB, nExchangeWidthB, nExchangeHeaderWidthB);
}

int CRules::LoadAliasFile(const char* fileName)
{
    const std::string path = REFDATA_findFile(QxSettings().GetCountryFilesPath(), fileName);
    FILE* f = std::fopen(path.c_str(), "r");
    // The alias map is left as it was; if none was loaded before, it stays null and
    // FindExchangeMultiplier skips the aliases.
    if (!f)
        return 1;
    // A second file adds to the first, and a key found again takes the later value.
    if (!pAliasMap)
        pAliasMap = std::make_unique<std::map<std::string, std::string>>();
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        if (line[0] == '#' || line[0] == '!')
            continue;
        // Each word has room for 255 characters and the closing zero, matching the limits in the
        // format. Lines with fewer than two words are passed over.
        char key[256], value[256];
        if (std::sscanf(line, "%255s %255s", key, value) == 2)
            (*pAliasMap)[key] = value;
    }
    std::fclose(f);
    return 0;
}

void CRules::SetSummaryColumns(const std::vector<unsigned>* keys)
{
    aSummaryColumnX.clear();
    aSummaryColumns.clear();
    if (!keys)
        return;
    int total = 0;
    // The list holds column edges, one more than there are columns: widths 4 and 6 give 0, 4, 10
    // and then the end mark -1.
    aSummaryColumnX.push_back(0);
    for (unsigned key : *keys) {
        total += RULES_getSummaryLabelWidth(int(key));
        aSummaryColumns.push_back(int(key));
        aSummaryColumnX.push_back(total);
    }
    nSummaryWidth = total;
    aSummaryColumns.push_back(-1);
    aSummaryColumnX.push_back(-1);
}

void CRules::WidenSummaryColumn(int key, int width)
{
    if (width <= 0)
        return;
    int columns = int(aSummaryColumns.size()) - 1; // the end marker is not a column
    for (int c = 0; c < columns; ++c) {
        if (aSummaryColumns[size_t(c)] != key)
            continue;
        // The column's new width moves its right edge and those after it. With edges 0, 4, 10,
        // setting the first column to 7 gives a delta of 3 and edges 0, 7, 13; the end mark is not
        // moved. A smaller width narrows the column in the same way.
        int delta = width - (aSummaryColumnX[size_t(c) + 1] - aSummaryColumnX[size_t(c)]);
        for (int x = c + 1; x <= columns; ++x)
            aSummaryColumnX[size_t(x)] += delta;
        nSummaryWidth = aSummaryColumnX[size_t(columns)];
        return;
    }
}

int CRules::GetBandMask()
{
    // Worked out at the first call and kept, so the band list must be complete by then. Each band
    // sets the bit of its own number: bands 1 and 3 give 2 + 8 = 10.
    if (dwBandMask == -1) {
        dwBandMask = 0;
        for (int i = 0; i < kMaxBands && anBands[i] >= 0; ++i)
            dwBandMask |= 1 << anBands[i];
    }
    return dwBandMask;
}

int CRules::IsMaritimeMobileCall(const char* call) { return endsWith(call, "/MM", 3); }
// A call ending in "/MM" or "/AM" does not match, because its last two characters are not "/M".
int CRules::IsMobileCall(const char* call) { return endsWith(call, "/M", 2); }
int CRules::IsPortableCall(const char* call) { return endsWith(call, "/P", 2); }
int CRules::IsAeronauticalMobileCall(const char* call) { return endsWith(call, "/AM", 3); }
