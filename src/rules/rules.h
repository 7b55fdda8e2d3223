// The contest rule set: the configuration a contest gives as data members and the
// questions it answers as virtual operations, each with the behaviour of a plain contest
// (one point per QSO of a known country, countries as multipliers). One object of a
// subclass is the current rule set (current_rules.h); the rest of the program asks it
// through RULES_ functions. Subclass constructors set the members with the helpers below.
#pragma once
#include "refdata/country_file.h"
#include "rules/text_set.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct tagQSO_v4;
struct tagLOG_HEADER;

// One cell of a score summary.
struct tagSUMMARY_CELL {
    std::string text;
    int x = 0;          // right edge in characters
    unsigned flags = 0; // SUMMARY_ bits below
};

enum : unsigned {
    SUMMARY_LINE_TOP = 0x0001,
    SUMMARY_LINE_BOTTOM = 0x0002,
    SUMMARY_LINE_LEFT = 0x0004,
    SUMMARY_LINE_RIGHT = 0x0008,
    SUMMARY_HEADER = 0x0100,
    SUMMARY_BAND_ROW = 0x0200,
    SUMMARY_TOTALS = 0x0400,
    SUMMARY_CURRENT_BAND = 0x0800,
    SUMMARY_SCORE = 0x1000,
};

// Result of GetSummaryCell for a row that belongs to no band.
constexpr int SUMMARY_NO_BAND = 28;

class CRules {
public:
    CRules();
    virtual ~CRules();
    CRules(const CRules&) = delete;
    CRules& operator=(const CRules&) = delete;

    // A found-or-not answer points at the key in its map, null when not found.
    using Found = const std::string*;

    virtual int CanSendQtcTo(const char* call);
    virtual int CanReceiveQtcFrom(const char* call);
    virtual int ClassifyExchangeWord(const char* word);
    virtual int GetFieldCharClass(int entryFieldKind);
    virtual int GetQsyLimitPerHour();
    virtual int GetBandMultiplierWeight(int band, int mode);
    virtual void GetMultiplierText(const tagQSO_v4* qso, char* out);
    virtual void NormaliseMultiplierText(char* text);
    virtual void NormaliseSecondMultiplierText(char* text);
    virtual int IsValidExchangeWord(char* word, const tagQSO_v4* qso);
    virtual int UsesSquareCentre();
    virtual int IsMultiplierContinent(int continent);
    virtual int IsCallAreaCountry(const char* countryPrefix);
    virtual void SetModes(int modeCategory);
    virtual int GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage);
    virtual int GetBandPointsFactor(int band);
    virtual int GetMultiplierBonus();
    virtual void SetupOwnStation();
    virtual const char* GetExchangeEntryA(int index, int sorted);
    virtual const char* GetExchangeEntryB(int index, int sorted);
    virtual int IsCountryMultiplier(const tagQSO_v4* qso);
    virtual int CountryIsMultiplier(const tagCTY_ENTITY* entity);
    virtual int IsCountryMultiplierAlt(const tagQSO_v4* qso);
    virtual int CountryIsMultiplierAlt(const tagCTY_ENTITY* entity);
    virtual Found FindHomeCountry(const tagQSO_v4* qso);
    virtual Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity);
    virtual Found FindSecondExchangeCountry(const tagQSO_v4* qso);
    virtual int CountsForPrefixMultiplier(const tagQSO_v4* qso);
    virtual int HasCountryPrefix(const tagCTY_ENTITY* entity);
    virtual int QsoHasCountryIndex(const tagQSO_v4* qso);
    virtual int IsHomeAreaQso(const tagQSO_v4* qso);
    virtual int IsQsoValid(const tagQSO_v4* qso);
    virtual int GetQsoPoints(const tagQSO_v4* qso);
    virtual const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso);
    virtual Found FindExchangeMultiplier(char* text);
    virtual Found FindSecondExchangeValue(const char* text);
    virtual int CheckExchangeValue(const tagQSO_v4* qso, const char* text, void* out);
    virtual int QsoDoesNotCount(const tagQSO_v4* qso);
    virtual void FormatOwnStation(std::string* out);
    virtual int IsSelfSpotPermittedForMode(int mode);

    // The entry line and the log.
    // The mode under which the dupe sheet files a QSO of the mode: its own, unless the
    // contest counts a station once per group of modes.
    virtual int GetDupeMode(int mode);

    // Helpers of subclass constructors.
    void AppendBand(int band, int makeDefault);
    void AddBand(int band, int extraRows);
    void ClearBands();
    void SetBandSet(int kind);
    void AppendMode(int mode);
    void ClearModes();
    void LoadExchangeTableA(const char* const* list);
    void LoadExchangeTableB(const char* const* list);
    // 0 when read, 1 when the file could not be opened.
    int LoadAliasFile(const char* fileName);
    void SetSummaryColumns(const std::vector<unsigned>* keys);
    void WidenSummaryColumn(int key, int width);
    int GetBandMask();

    static int IsMaritimeMobileCall(const char* call);
    static int IsMobileCall(const char* call);
    static int IsPortableCall(const char* call);
    static int IsAeronauticalMobileCall(const char* call);

    // The entity of a QSO (CTY_getEntity of nEntity), null when unknown.
    static const tagCTY_ENTITY* EntityOf(const tagQSO_v4* qso);
    // The base IsQsoValid, whatever a subclass makes of it.
    int BaseIsQsoValid(const tagQSO_v4* qso);

    std::vector<unsigned> aExchangeFields;
    int nMinOffTime = 30;
    std::unique_ptr<std::map<std::string, std::string>> pAliasMap;
    int nCabrilloVersion = 2;
    int bVhfLogOutput = 0;
    int bPortable = 0;
    int bMixedWithDigital = 0;
    int nContestDays = 2;
    int bComplexExchange = 0;
    int bSquareCentre = 0;
    int bCallAreaMults = 0;
    int bCallAreaMultsAllCountries = 0;
    int bSerialNumbers = 0;
    char cMultMarker1 = 'Z';
    char cMultMarker2 = 'Z';
    int nNewMultTextId = 57770;
    std::vector<int> aSummaryColumnX;
    std::vector<int> aSummaryColumns;
    int nSummaryRows = 0;
    int nSummaryWidth = 0;
    int nQsyRuleSeconds = 0;
    int bQsyRuleOption = 0;
    int bQsyRulePerMode = 0;
    int bExchangeRequired = 1;
    int bShortLocator = 0;
    int bSquareDistance = 0;
    int bGridMults = 0;
    int nGridMultLength = 4;
    int dwCategoryOptions = 1;
    int nDefaultBand = 5;
    tagCTY_ENTITY ownStation {};
    std::set<std::string> mapHomeCountries;
    std::set<std::string> mapSecondExchangeCountries;
    CTextSet mapExchangeMults;
    CTextSet mapSecondExchangeValues;
    int bLocatorContest = 0;
    int bOwnStationDx = 0;
    int bWaeCountries = 0;
    int nZoneWndTitleId = 0;
    int nZoneWndTitleId2 = 0;
    int nExchangeWidthA = -1;
    int nExchangeWidthB = -1;
    int nSpotInfoWidth = -1;
    int nExchangeHeaderWidthA = -1;
    int nExchangeHeaderWidthB = -1;
    int nCountryWndTitleId = 0;
    int bLocalizedSummary = 0;
    int bHfLocatorContest = 0;
    std::string strExchangeDbName;
    std::string strContestFileId;
    std::string strMultWndFile = "DEFAULT.MW";
    int bRovers = 0;
    int dwMultKinds = 0;
    int nMultTitleId[9] = {57961, 57960, 57960, 57963, 57962, 57964, 57967, 57961, 57977};
    int bSearchWorkedMults = 1;
    std::string strMultFileName;
    int bCountyLookup = 0;
    int bQsoPartyOption = 0;
    int bVhfDisplay = 0;
    int bVhfPrefix = 0;
    int nEntryFieldKindA = 3;
    int nEntryFieldKindB = 15;
    char szOwnCall[14] = {};
    int bQsyCounter = 0;
    int bModeChangeIsQsy = 0;
    int bBandModeChangeCountsTwice = 0;
    int nInfoTitleId = 58160;
    int nInfoTitleId2 = 58160;
    int nZoneKind = 0;
    int bScpUsesDoesNotCount = 0;
    // A QSO's points depend on whether the zone tracker marks it the first of its zone
    // (RSGB 160 m's districts): the tracker has it scored again when the mark moves.
    int bPointsFollowZoneMark = 0;
    int nLcrDownloadKind = 0;
    tagLOG_HEADER* pHeader = nullptr;
    int bAgeExchange = 0;
    int bOffTimeFlag = 0;
    int bExcludeEntities2022 = 0;
    int bSelfSpotPermitted = 0;
    int bCountryOverrides = 0;
    std::set<std::string> mapCountryOverrides;
    int anBands[29];
    int nBandCount = 0;
    int anModes[9];
    int nModeCount = 0;
    std::vector<int> aExchangeSortedA;
    std::vector<int> aExchangeSortedB;
    const char* const* ppExchangeTableA = nullptr;
    const char* const* ppExchangeTableB = nullptr;
    int dwBandMask = -1;

private:
    void BuildExchangeTable(const char* const* list, CTextSet& values, std::vector<int>& sorted,
                            int& width, int& headerWidth);
    static const char* ExchangeEntry(const char* const* table, const std::vector<int>& sorted, int index,
                                     int sorted_);
};
