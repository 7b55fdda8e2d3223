// QSO parties: the stations of the home state count DX entities, states and provinces,
// and counties; the stations elsewhere count only the home state's counties, and only
// their QSOs with the home country count. The Texas QSO party is the one party made.
#pragma once
#include "rules/rules.h"

class CRulesQsoParty : public CRules {
public:
    CRulesQsoParty();
    int IsHomeAreaQso(const tagQSO_v4* qso) override;
    int CountryIsMultiplier(const tagCTY_ENTITY* entity) override;
    Found FindHomeCountryByEntity(const tagCTY_ENTITY* entity) override;
    int IsCountryMultiplier(const tagQSO_v4* qso) override;
    Found FindHomeCountry(const tagQSO_v4* qso) override;
    int IsQsoValid(const tagQSO_v4* qso) override;
    int GetSummaryCell(int row, int column, tagSUMMARY_CELL* cell, int labelLanguage) override;
    const char* GetExchangeEntryA(int index, int sorted) override;

    char strPartyCode[4] = {};
    int nHomeCountry = 0; // 0 the United States, 1 Canada

protected:
    void SetupSummaryColumns();
    // The states and provinces, without the party's own state, as exchange multipliers.
    void LoadStateTable();

private:
    // Running totals of one pass over the summary, by label key; -1 the multipliers.
    int m_totals[64] = {};
};

class CRulesQsoPartyTX : public CRulesQsoParty {
public:
    CRulesQsoPartyTX();
    int GetQsoPoints(const tagQSO_v4* qso) override;
    void SetupOwnStation() override;

    // Output, windows and keying.
    RulesCheckCountry GetCheckCountryLayout() override { return RulesCheckCountry::County; }
    RulesMultLayout GetMultLayout() override { return RulesMultLayout::ListAndEntities; }
    unsigned GetZoneViewFlags() override { return RULES_ZONEVIEW_NO_ALL_BANDS; }
};
