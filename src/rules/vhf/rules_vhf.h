// The locator contests: stations exchange Maidenhead locators and score by distance (or,
// in the grid-square contests, by band points times squares). CRulesVhf holds what they
// share, above all the distance summary; each contest is its constructor's settings plus
// the few questions it answers differently.
#pragma once
#include "rules/rules.h"

#include <string>

// Prices single contacts and lays out the summary for contests scored by locator. Base
// constructors run first, so a contest starts from its family's settings and overwrites those that
// differ. GetQsoPoints values one contact without knowledge of multipliers; these come in later,
// in RowOf or ScoreOf. During a summary pass RowOf supplies the figures of a line, the totals are
// gathered in m_totals under the label keys, and ScoreOf reads them back through Total. A score is
// therefore meaningful only once the rows have been gone through.
class CRulesVhf : public CRules {
public:
    CRulesVhf();
    int GetFieldCharClass(int entryFieldKind) override;
    int GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage) override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    // The overrides refill the member aExchangeFields and return its address, so a caller must be
    // done with the list before the next call.
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

    // Summary-label keys of the locator contests.
    enum Label : int {
        // The keys name the columns passed to Columns and also index the totals, so a number must
        // not be reused. The enum is unscoped so that its constants convert to the unsigned list
        // Columns takes.
        BAND = 1, MODE = 4, QSO = 5, DUP = 6, DXC = 10, DPT = 11, LOC = 13, POINTS = 14, AVG = 15,
        AVG_PTS = 16, AVG_DIS = 17, TOTAL = 18, SCORE = 19, OBL = 20, CAN = 50
    };

protected:
    // What one data row of the summary shows.
    struct Row {
        // Text of the first column: a band, or a mode in the contests whose rows are modes and
        // which fill it themselves.
        std::string name;
        // loc counts grid squares, dxc countries, and zones whatever areas the contest uses:
        // departments, cantons or oblasts. A count that a RowOf override leaves alone stays 0.
        int q = 0, dupes = 0, loc = 0, zones = 0, dxc = 0;
        // May already contain the multipliers. CRulesRefDdfm50MHz and CRulesNac10 work them in
        // here, while CRulesArrlVUhf keeps bare points and multiplies in ScoreOf.
        int points = 0;   // the POINTS column
        int dist = 0;     // kilometres
        // Kept apart from q because the two can come from different counters, as in
        // CRulesArrlVUhf::RowOf.
        int distQsos = 0; // the QSOs the average distance divides by
        // Rows that stand for a mode carry the contest's single band here, so several rows can
        // hold the same value.
        int result = 0;   // the band index
        // In mode rows this is true for the mode the log is currently on.
        bool current = false;
    };
    // Data row r (1 ..); by default the r-th contest band.
    virtual Row RowOf(int r);
    // A band row of the distance summary.
    Row BandRow(int band);
    // The score from the totals of the pass (keyed by label).
    virtual int ScoreOf();
    // The ScoreOf overrides ask only for keys their contest also lists in Columns. Keep the two in
    // step when a column is dropped.
    int Total(int key) const;

    // Protected so that a constructor can choose the frame of the totals line. The two topband
    // contests leave out the bottom line.
    unsigned m_totalsFlags = SUMMARY_TOTALS | SUMMARY_LINE_TOP | SUMMARY_LINE_BOTTOM;
    bool m_twoDecimals = false; // AVG (key 15) with two decimals

    // Nonzero means the contact earns nothing. The points methods ask this before they look at
    // band or distance.
    static int NotCounted(const tagQSO_v4* qso);
    // A derived constructor calls this again when its columns differ from the family's, as
    // CRulesCqwwVhf does to lose AVG_DIS.
    void Columns(std::initializer_list<unsigned> keys);

private:
    std::string Distance(int km, int qsos) const;
    // Indexed by label key. The largest key is CAN at 50, and a new one must stay below 64. The
    // slots start at 0.
    int m_totals[64] = {};
};

// European V/UHF and its variants.
class CRulesVhfEu : public CRulesVhf {
public:
    CRulesVhfEu();

    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::RefSectionOrDok; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::SerialAndGrid; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Vhf; }
    RulesLearntField GetLearntField() override { return RulesLearntField::Exchange2; }
    // CRulesRefThf and both NAC classes inherit from this class and turn this back to None.
    RulesEdiExchange GetEdiExchange() override { return RulesEdiExchange::AfterSerial; }
};

// Also the base of CRulesNac10, which clears the bands set up here and adds its own.
class CRulesVhfEu10 : public CRulesVhfEu {
public:
    CRulesVhfEu10();
};

// Also the base of CRulesNac, so a change to these bands or settings reaches that contest too.
class CRulesVhfEu5070 : public CRulesVhfEu {
public:
    CRulesVhfEu5070();
};

class CRulesVhfEuGridsquare : public CRulesVhfEu {
public:
    CRulesVhfEuGridsquare();

    // Output, windows and keying.
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::GridSquares; }
    // Must be changed together with CRulesCqwwVhf, which repeats the same flags and does not
    // inherit from this class.
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_SHOW_ALL | RULES_MULTWND_NO_HIDING | RULES_MULTWND_NO_COPY; }
};

class CRulesVhfEuGridsquare5070 : public CRulesVhfEuGridsquare {
public:
    CRulesVhfEuGridsquare5070();
};

// Differs from its base in the points of a contact alone; bands, windows and output stay those of
// the grid-square contest.
class CRulesVhfEuGridsquareNoDist : public CRulesVhfEuGridsquare {
public:
    int GetQsoPoints(const tagQSO_v4* qso) override;
};

// Derives from the 5070 variant to get its settings, not from CRulesVhfEuGridsquareNoDist. The
// points method is thus a separate override, and a change to one does not reach the other.
class CRulesVhfEuGridsquareNoDist5070 : public CRulesVhfEuGridsquare5070 {
public:
    int GetQsoPoints(const tagQSO_v4* qso) override;
};

// Bands 50, 70, 144 MHz and up without 222, 902 and 122G.
void VHF_setBands5070(CRules* rules);

// IARU Region 1 and REF.
class CRulesIaruVhf : public CRulesVhf {
public:
    CRulesIaruVhf();

    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::RefSectionOrDok; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::SerialAndGrid; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Vhf; }
    RulesLearntField GetLearntField() override { return RulesLearntField::Exchange2; }
    int UsesEdiSingleOrMulti() override { return 1; }
};

// Takes its output and window answers from CRulesIaruVhf and differs by its constructor.
class CRulesIaruCw : public CRulesIaruVhf {
public:
    CRulesIaruCw();
};

// Derives from CRulesVhf directly, so the answers below repeat those of CRulesIaruVhf. A change
// meant for the whole IARU family has to be made in CRulesIaruVhf, here and in CRulesIaru50MHz.
class CRulesIaruUhf : public CRulesVhf {
public:
    CRulesIaruUhf();

    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::RefSectionOrDok; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::SerialAndGrid; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Vhf; }
    RulesLearntField GetLearntField() override { return RulesLearntField::Exchange2; }
    int UsesEdiSingleOrMulti() override { return 1; }
};

// Like CRulesIaruUhf, a sibling of CRulesIaruVhf and not a child, so nothing set in that
// constructor applies here.
class CRulesIaru50MHz : public CRulesVhf {
public:
    CRulesIaru50MHz();

    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::RefSectionOrDok; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::SerialAndGrid; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Vhf; }
    RulesLearntField GetLearntField() override { return RulesLearntField::Exchange2; }
    int UsesEdiSingleOrMulti() override { return 1; }
};

// What a contact earns depends on whether each end is French. SetupOwnStation settles the own side
// once in bOwnStationDx, and GetQsoPoints looks up the other side for the contact.
class CRulesRefThf : public CRulesVhfEu {
public:
    CRulesRefThf();
    int GetBandPointsFactor(int band) override;
    void SetupOwnStation() override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // Output, windows and keying.
    RulesEdiExchange GetEdiExchange() override { return RulesEdiExchange::None; }
};

// One band and one summary row, with two kinds of multiplier: locators and departments.
class CRulesRefDdfm50MHz : public CRulesVhf {
public:
    CRulesRefDdfm50MHz();
    void SetupOwnStation() override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    // The second argument is ignored; the table is returned in its one stored order.
    const char* GetExchangeEntryA(int index, int sorted) override;

protected:
    Row RowOf(int r) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::RefSectionOrDok; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::SerialAndGrid; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::VhfPlain; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::GridSquares; }
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_NO_ALL_BANDS; }
    RulesLearntField GetLearntField() override { return RulesLearntField::Exchange2; }
    // Fits SetupOwnStation, which switches serial numbers off for a home station and on for the
    // others.
    RulesEdiExchange GetEdiExchange() override { return RulesEdiExchange::AfterSerialNoHomeSerial; }
};

// ARRL V/UHF and CQ WW VHF: band points times grid squares.
class CRulesArrlVUhf : public CRulesVhf {
public:
    CRulesArrlVUhf();
    // Replaces the mode list of the base, because several categories here cover more than one
    // mode.
    void SetModes(int modeCategory) override;

protected:
    Row RowOf(int r) override;
    int ScoreOf() override;
};

// Bands and points per contact are its own; the rows and the score formula come from
// CRulesArrlVUhf.
class CRulesArrlUhfAug : public CRulesArrlVUhf {
public:
    CRulesArrlUhfAug();
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::ArrlSection; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Grid; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Vhf; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::GridSquares; }
    RulesLearntField GetLearntField() override { return RulesLearntField::Exchange2; }
};

class CRulesArrlVhfJan : public CRulesArrlVUhf {
public:
    CRulesArrlVhfJan();
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::ArrlSection; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Grid; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Vhf; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::GridSquares; }
    RulesLearntField GetLearntField() override { return RulesLearntField::Exchange2; }
};

// Pays the same as January up to 432 MHz and less above: 3 instead of 4 on 902 and 1296 MHz, and 4
// instead of 8 higher up.
class CRulesArrlVhfJun : public CRulesArrlVUhf {
public:
    CRulesArrlVhfJun();
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::ArrlSection; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Grid; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Vhf; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::GridSquares; }
    RulesLearntField GetLearntField() override { return RulesLearntField::Exchange2; }
};

// September is January in full, so any change to the January bands or points changes this contest
// as well.
class CRulesArrlVhfSep : public CRulesArrlVhfJun {};

// Shares rows and score formula with the ARRL contests, but its constructor has to undo several of
// their settings.
class CRulesCqwwVhf : public CRulesArrlVUhf {
public:
    CRulesCqwwVhf();
    int ClassifyExchangeWord(const char* word) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::ArrlSectionAsked; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Grid; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Vhf; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::GridSquares; }
    unsigned GetMultWindowFlags() override { return RULES_MULTWND_SHOW_ALL | RULES_MULTWND_NO_HIDING | RULES_MULTWND_NO_COPY; }
    RulesLearntField GetLearntField() override { return RulesLearntField::Exchange2; }
};

// Nordic, Baltic and Swiss.
class CRulesNac : public CRulesVhfEu5070 {
public:
    CRulesNac();
    int GetBandPointsFactor(int band) override;
    // Bonus for a locator, added on top of the distance points and not multiplied with them.
    int GetMultiplierBonus() override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::None; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Grid; }
    RulesEdiExchange GetEdiExchange() override { return RulesEdiExchange::None; }
};

// Not derived from CRulesNac, so the bonus and the switches are repeated here. Its summary has a
// row for each mode instead of each band.
class CRulesNac10 : public CRulesVhfEu10 {
public:
    CRulesNac10();
    void SetModes(int modeCategory) override;
    int GetMultiplierBonus() override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

protected:
    Row RowOf(int r) override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::None; }
    unsigned GetCabrilloHeaderLines() override { return RULES_CABRILLO_ALL_BANDS; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Grid; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ModesCallOnly; }
    RulesEdiExchange GetEdiExchange() override { return RulesEdiExchange::None; }
};

// Keeps the output defaults of CRulesVhf except for the answers below, and does not restrict
// points to resolved countries.
class CRulesBalticOpenVUSHF : public CRulesVhf {
public:
    CRulesBalticOpenVUSHF();
    int GetBandPointsFactor(int band) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::SerialAndGrid; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::Vhf; }
    RulesLearntField GetLearntField() override { return RulesLearntField::Exchange2; }
};

// Does not override GetQsoPoints, so a contact earns what CRulesVhf gives. The cantons enter in
// the rows and the score.
class CRulesHelvetiaVhf : public CRulesVhf {
public:
    CRulesHelvetiaVhf();
    void SetupOwnStation() override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;

protected:
    Row RowOf(int r) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::None; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::VhfWithInfo; }
    RulesLearntField GetLearntField() override { return RulesLearntField::Exchange2; }
    RulesEdiExchange GetEdiExchange() override { return RulesEdiExchange::InfoField; }
};

// Topband locator contests.
class CRulesStewPerry : public CRulesVhf {
public:
    CRulesStewPerry();
    int GetQsoPoints(const tagQSO_v4* qso) override;

    // Output, windows and keying.
    unsigned GetCabrilloHeaderLines() override { return RULES_CABRILLO_ALL_BANDS; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Grid; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::CallOrCountry; }
    RulesLearntField GetLearntField() override { return RulesLearntField::Exchange2; }
    // Among the classes here only this contest gives this answer; CRulesRussian160, though also on
    // topband, keeps the inherited one.
    int LocatesSpots() override { return 1; }
};

// FindHomeCountry does more than answer its question: it also stores the oblast of a home station
// in the contact.
class CRulesRussian160 : public CRulesVhf {
public:
    CRulesRussian160();
    void SetupOwnStation() override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int GetQsoPoints(const tagQSO_v4* qso) override;
    const std::vector<unsigned>* GetExchangeFields(const tagQSO_v4* qso) override;
    int IsSelfSpotPermittedForMode(int mode) override;

    // Entity number that RI1AN resolves to, set by SetupOwnStation. It is -1 before that call and
    // when the lookup fails. FindHomeCountry compares contacts with it.
    int nRi1anEntity = -1;

protected:
    // Row 1 is CW and any other row is SSB, unlike the band rows of the base.
    Row RowOf(int r) override;
    int ScoreOf() override;

public:
    // Output, windows and keying.
    RulesCabrilloLocation GetCabrilloLocation() override { return RulesCabrilloLocation::RdaSection; }
    RulesCabrilloMode GetCabrilloSingleOpMode() override { return RulesCabrilloMode::Mode; }
    RulesAdifSent GetAdifSent() override { return RulesAdifSent::Grid; }
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::ByModeExtra; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::LocatorEntities; }
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_MIXED_ALL_MODES | RULES_ZONEVIEW_NO_ALL_BANDS; }
    RulesLearntField GetLearntField() override { return RulesLearntField::Exchange2; }
};
