// The contest rule set: the configuration a contest gives as data members and the
// questions it answers as virtual operations, each with the behaviour of a plain contest
// (one point per QSO of a known country, countries as multipliers). One object of a
// subclass is the current rule set (current_rules.h); the rest of the program asks it
// through RULES_ functions. Subclass constructors set the members with the helpers below.
#pragma once
#include "refdata/country_file.h"
#include "rules/mult_kinds.h"
#include "rules/rules_tables.h"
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

// Output, windows and keying: how the log writers, the information windows, the keyers and the
// exchange database treat a contest where it differs from a plain one. Each is a fact of the
// rule set's class, never of its contest id, so that a contest copied under another id keeps
// it; the base answers as a plain contest does.

// The Cabrillo header's location line (and the questions asked for it).
enum class RulesCabrilloLocation {
    None, RefSectionOrDok, ArrlSectionOrDx, RefSection, ArrlSectionOrMexicanState, ArrlSectionOrZone, ArrlSection,
    ArrlSectionAsked, StateOrProvince, RdaSection, AriMember, Exchange, AriSection, UreSection, RsgbClub, Dok,
    ExchangeOrDx, SccArea, Continent, UbaSection, BreakTimes, NorthAmericanLocation,
};
// The Cabrillo 2 category's mode word: none, the log's mode category, the mode category for a
// DX station and MIXED for a home one, or MIXED.
enum class RulesCabrilloMode { None, Mode, ModeWhenDx, Mixed };
// The Cabrillo header's lines beyond the plain ones (bits of GetCabrilloHeaderLines).
enum : unsigned {
    RULES_CABRILLO_ALL_BANDS = 0x01,          // CATEGORY-BAND is ALL whatever bands scored
    RULES_CABRILLO_WORKING_CONDITIONS = 0x02, // RIG: lines from the working-conditions dialog
    RULES_CABRILLO_IOTA_LINES = 0x04,         // the IOTA category lines and island name
    RULES_CABRILLO_OPEN_OVERLAY = 0x08,       // no overlay is written as the OPEN one
    RULES_CABRILLO_SIX_CHARACTER_GRID = 0x10, // Cabrillo 3 asks for a six-character grid
    RULES_CABRILLO_FIELD_DAY_SHEET = 0x20,    // no category lines; the summary-sheet remarks
    RULES_CABRILLO_HQ_STATION = 0x40,         // the HQ overlay is CATEGORY-STATION: HQ
};
// What a QSO's ADIF record holds as the sent exchange (STX and its kin) and as the fields the
// contest's own exchange fills.
enum class RulesAdifSent {
    Exchange, None, SerialAndGrid, Grid, ExchangeOrSerialWhenDx, Serial, ArrlDx, Arrl10, Arrl160, Sweepstakes,
    FieldDay, CqwwState, Rda, Iota, SerialAndProvince, Square, SerialAndName, ExchangeUnlessDx,
    NorthAmericanQsoParty, NorthAmericanSprint, SerialOrSecondExchange,
};
enum class RulesAdifExchange { None, CqZone, CqZoneOrState, Prefix, Sweepstakes, FieldDayClass, Notes };
// The check-country window's layout.
enum class RulesCheckCountry {
    Plain, Vhf, VhfWithInfo, Iaru, VhfPlain, WithInfo, WithInfoNarrow, CallArea, CallAreaOrInfoWhenDx,
    CallAreaUnlessDx, SkipZone, ZoneIfDx, ZoneIfDxShort, ByMode, ByModeBands, ByModeExtra, Sweepstakes, FieldDay,
    Cqww, Prefix, PrefixIfDx, ZoneOrForeignCountryShort, ZoneOrForeignCountry, Rda, Cis, IaruHomeCqww,
    CallOrCountryWithInfo, DxpeditionHf, DxpeditionVhf, CallOrCountryShort, CallOrCountry, CallOrCountryWide,
    CallOrCountryPerBandAndMode, BandsAndModesNamed, BandsAndModes, BandsAndModesDok, BandModeInfo, BandModeInfoZone,
    Commonwealth, ExchangeNameDokXmas, ExchangeName, ExchangeNameWithInfo, CallAreaOrCountry, ModesCallOnly, County,
    CallOnly, PrefixOrCountry,
};
// The multipliers window's layout (a locator contest shows only GridSquares and
// LocatorEntities; the others show no layout there).
enum class RulesMultLayout {
    Entities, GridSquares, LocatorEntities, HqStations, PrefixDigitGrid, EntitiesAndDistricts, Cis, PrefixesWhenDx,
    Prefixes, ZonesWithSecondList, Zones, IotaReferences, HeadquartersAndEntities, ZonesAndPrefixes, ZonesAndEntities,
    EntitiesAndCallAreas, ListAndEntities, PrefixesAndEntities, PrefixesAndEecWhenDx,
};
// The multipliers window's display settings and menu (bits of GetMultWindowFlags).
enum : unsigned {
    RULES_MULTWND_FIXED_DISPLAY = 0x01,      // alphabetical, nothing hidden, whatever was chosen
    RULES_MULTWND_SHOW_ALL = 0x02,           // nothing hidden, whatever was chosen
    RULES_MULTWND_FIXED_ORDER = 0x04,        // no inverse order in the menu
    RULES_MULTWND_NO_HIDING = 0x08,          // no hiding in the menu
    RULES_MULTWND_NO_COPY = 0x10,            // no copy as text
    RULES_MULTWND_NO_COPY_WHEN_DX = 0x20,    // no copy as text for a DX station
    RULES_MULTWND_NEVER_WORKED_SHOWN = 0x40, // never worked ones cannot be hidden
    RULES_MULTWND_NO_BANDS_ITEM = 0x80,      // no bands item in the menu
};
// The zone view's displays (bits of GetZoneViewFlags).
enum : unsigned {
    RULES_ZONEVIEW_MIXED_ALL_MODES = 0x01,       // a mixed log may show all modes
    RULES_ZONEVIEW_MIXED_BANDS_AND_MODES = 0x02, // a mixed log shows bands and modes, not all bands
    RULES_ZONEVIEW_NO_ALL_BANDS = 0x04,          // never all bands
};
// What a message's $MYNAME sends, in CW and RTTY alike: nothing, the name received (the
// entry's second exchange), or the station's own (the contest settings' power field).
enum class RulesNameMacro { None, Received, Own };
// How the keyer chooses between the Run and S&P messages: by the contest settings, or by
// whether the keyboard entry has received the exchange (or its second part) yet.
enum class RulesMessageSet { None, ByExchange, BySecondExchange };
// Which received field the contest's QSOs teach the exchange database (MiscInfoInRtty: the
// information field in RTTY, after the report otherwise).
enum class RulesLearntField { AfterReport, None, MiscInfoInRtty, Exchange2, MiscInfo, WholeExchange };

// What the RTTY window marks as a new multiplier in a call it shows (CountedPrefix: a prefix
// the rule set counts; PrefixWhenDx: that for a DX station, the country for a home one), and
// with None and PrefixWhenDx no new zone either.
enum class RulesRttyMultiplier { Country, CallArea, Prefix, CountedPrefix, PrefixWhenDx, MiscInfo, None };
// The multiplier counted beside countries and zones: none, headquarters stations, or the
// information field.
enum class RulesSecondMultiplier { None, Headquarters, MiscInfo };
// How the QSY wizard finds a new multiplier on a band (NeverSuggested: it suggests no band).
enum class RulesQsyMultiplier {
    Country, Prefix, PrefixWhenDx, None, MiscInfo, CallArea, CountedPrefix, NeverSuggested, CountryAndHomeZone,
};
// A DXpedition log, on HF or on VHF, or a contest.
enum class RulesDxpedition { None, Hf, Vhf };

// What the band map takes for a spot's exchange beside the guess from the call: nothing
// more (Guessed); an RDA district in the comment of a home station's spot (Rda); an IOTA
// reference in the comment (Iota); or, guessing nothing, the number of QTCs
// that may go to or come from the station (QtcCount).
enum class RulesSpotExchange { Guessed, Rda, Iota, QtcCount };
// What the band map marks as a spot's first and second multiplier. CountryAndZone, the
// plain way, adds the multiplier of GetSecondMultiplier as the third; CountryAndZoneUnguessed
// reads the zone from the exchange as it stands, where the others guess the exchange again.
enum class RulesSpotMultipliers {
    CountryAndZone, None, PrefixAndZone, CountedPrefixAndZone, CountedPrefixWhenDx, CountryAndZoneUnguessed,
    MiscInfoAndZone, CallAreaAndZone, CountryAndCallArea, CountryAndCountedPrefix,
};
// What the band map calls a new first multiplier and the letter its footer counts them by:
// a country (a locator in a locator contest), nothing, a prefix, a prefix for a DX station
// and a country for a home one, an IOTA reference, or a country for a DX station and a
// multiplier for a home one. It follows from what the spots are classified by
// (RULES_getSpotMultLabel), so that the label names what is counted.
enum class RulesSpotMultLabel { Country, None, Prefix, PrefixWhenDx, Iota, CountryOrMultiplier };

// What the check-partial list shows as a call's exchange: what follows the report, the
// information field before it, or the whole received exchange.
enum class RulesScpExchange { AfterReport, InfoFirst, Whole };

// The REG1TEST (EDI) QSO's exchange: none, the text after the serial number (and no serial
// number from a home station: AfterSerialNoHomeSerial), or the information field, counted
// as the exchange multipliers.
enum class RulesEdiExchange { None, AfterSerial, AfterSerialNoHomeSerial, InfoField };

// The exchange checks of the log-check report beyond the plain ones: the ITU or CQ zone
// against the country file, a home station's multiplier or anyone else's serial
// (HomeOrSerial; Rda also takes a district matching the database's in its first two
// letters), the Sweepstakes and Sprint exchanges, IOTA references; Offered: only that the
// report is offered.
enum class RulesExchangeCheck { Plain, ItuZone, HomeOrSerial, Rda, Sweepstakes, Sprint, CqZone, Iota, Offered };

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

    // Output, windows and keying (the enums above).
    virtual RulesCabrilloLocation GetCabrilloLocation() { return RulesCabrilloLocation::None; }
    virtual RulesCabrilloMode GetCabrilloSingleOpMode() { return RulesCabrilloMode::None; }
    virtual RulesCabrilloMode GetCabrilloMultiOpMode() { return RulesCabrilloMode::None; }
    virtual unsigned GetCabrilloHeaderLines() { return 0; }
    virtual RulesAdifSent GetAdifSent() { return RulesAdifSent::Exchange; }
    virtual RulesAdifExchange GetAdifExchange() { return RulesAdifExchange::None; }
    virtual RulesCheckCountry GetCheckCountryLayout() { return RulesCheckCountry::Plain; }
    virtual RulesMultLayout GetMultLayout() { return RulesMultLayout::Entities; }
    virtual unsigned GetMultWindowFlags() { return 0; }
    virtual unsigned GetZoneViewFlags() { return 0; }
    virtual RulesNameMacro GetNameMacro() { return RulesNameMacro::None; }
    // 1 when $PREC sends the Sweepstakes precedence.
    virtual int UsesPrecedenceMacro() { return 0; }
    virtual RulesMessageSet GetMessageSetChoice() { return RulesMessageSet::None; }
    virtual RulesLearntField GetLearntField() { return RulesLearntField::AfterReport; }
    virtual RulesRttyMultiplier GetRttyMultiplier() { return RulesRttyMultiplier::Country; }
    virtual RulesSecondMultiplier GetSecondMultiplier() { return RulesSecondMultiplier::None; }
    virtual RulesQsyMultiplier GetQsyMultiplier() { return RulesQsyMultiplier::Country; }
    // 1 when the contest sends and receives QTCs.
    virtual int UsesQtcs() { return 0; }
    virtual RulesDxpedition GetDxpedition() { return RulesDxpedition::None; }
    virtual RulesSpotExchange GetSpotExchange() { return RulesSpotExchange::Guessed; }
    virtual RulesSpotMultipliers GetSpotMultipliers() { return RulesSpotMultipliers::CountryAndZone; }
    // 1 when the band map finds a spot's locator and distance as in a V/UHF prefix contest,
    // though the contest is none.
    virtual int LocatesSpots() { return 0; }
    // The mode category in which a multi-single station counts its run and multiplier
    // stations apart; -1 for none.
    virtual int GetRunMultSplitModeCategory() { return -1; }
    virtual RulesScpExchange GetScpExchange() { return RulesScpExchange::AfterReport; }
    // 1 when a multi-two station names its operators by a command of their own.
    virtual int UsesOperatorNameCommand() { return 0; }
    // 1 when the received report is logged in the second exchange field.
    virtual int ReportInSecondExchange() { return 0; }
    // 1 when the Cabrillo QSO lines write the frequency in kHz above 30 MHz too.
    virtual int WritesKilohertzAbove30MHz() { return 0; }
    virtual RulesEdiExchange GetEdiExchange() { return RulesEdiExchange::None; }
    // 1 when the REG1TEST section is SINGLE or MULTI alone.
    virtual int UsesEdiSingleOrMulti() { return 0; }
    virtual RulesExchangeCheck GetExchangeCheck() { return RulesExchangeCheck::Plain; }
    // 1 when a US or Canadian station's exchange is its state or province, as the licence
    // database gives it.
    virtual int ExchangeIsStateInUsa() { return 0; }
    // 1 when the country file reads the WAE countries as their DXCC ones, but for Asiatic
    // Turkey (*TA1).
    virtual int KeepsAsiaticTurkey() { return 0; }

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
