#include "rules/rules_factory.h"

#include "platform/message_box.h"
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/current_rules.h"
#include "rules/asia/rules_asia.h"
#include "rules/ce_eu/rules_ce_eu.h"
#include "rules/dxpedition/rules_dxpedition.h"
#include "rules/eu_club/rules_eu_club.h"
#include "rules/hf/rules_arrl_dx.h"
#include "rules/hf/rules_cqww.h"
#include "rules/hf/rules_iaru.h"
#include "rules/hf/rules_wae.h"
#include "rules/hf/rules_wpx.h"
#include "rules/it_de_gb/rules_it_de_gb.h"
#include "rules/na/rules_na.h"
#include "rules/na/rules_qso_party.h"
#include "rules/nordic_cis/rules_nordic_cis.h"
#include "rules/qsy_state.h"
#include "rules/rules.h"
#include "rules/rules_access.h"
#include "rules/vhf/rules_vhf.h"
#include "rules/west_eu/rules_west_eu.h"

#include <cstdio>
#include <memory>

namespace {

using Maker = std::unique_ptr<CRules> (*)();

template <class T>
std::unique_ptr<CRules> make()
{
    return std::make_unique<T>();
}

// A rule set that serves several contest ids and is told which one.
template <class T, int Id>
std::unique_ptr<CRules> makeFor()
{
    return std::make_unique<T>(Id);
}

struct Entry {
    int id;
    Maker maker; // null: the contest's family is not part of this build
};

// Every contest id, with the maker of its rule set once its family exists.
const Entry kFactory[] = {
    {QX_CONTEST_IARU_VHF, make<CRulesIaruVhf>},
    {QX_CONTEST_IARU_UHF, make<CRulesIaruUhf>},
    {QX_CONTEST_IARU_CW, make<CRulesIaruCw>},
    {QX_CONTEST_IARU_HF, make<CRulesIaruHf>},
    {QX_CONTEST_IARU_R1_50MHZ, make<CRulesIaru50MHz>},
    {QX_CONTEST_REF_THF, make<CRulesRefThf>},
    {QX_CONTEST_REF_DDFM_50MHZ, make<CRulesRefDdfm50MHz>},
    {QX_CONTEST_THF_EU, make<CRulesVhfEu>},
    {QX_CONTEST_THF_EU_50_70, make<CRulesVhfEu5070>},
    {QX_CONTEST_THF_EU_GRIDSQUARE, make<CRulesVhfEuGridsquare>},
    {QX_CONTEST_THF_EU_GRIDSQUARE_50_70, make<CRulesVhfEuGridsquare5070>},
    {QX_CONTEST_THF_EU_GRIDSQUARE_NO_DIST, make<CRulesVhfEuGridsquareNoDist>},
    {QX_CONTEST_THF_EU_GRIDSQUARE_NO_DIST_50_70, make<CRulesVhfEuGridsquareNoDist5070>},
    {QX_CONTEST_REF_HF, make<CRulesRefHf>},
    {QX_CONTEST_ARRL_DX, make<CRulesArrlDx>},
    {QX_CONTEST_ARRL_10, make<CRulesArrl10>},
    {QX_CONTEST_ARRL_160, make<CRulesArrl160>},
    {QX_CONTEST_ARRL_SWEEPSTAKES, make<CRulesArrlSweepstakes>},
    {QX_CONTEST_ARRL_FD, make<CRulesArrlFd>},
    {QX_CONTEST_ARRL_RU, make<CRulesArrlRoundUp>},
    {QX_CONTEST_ARRL_UHF_AUG, make<CRulesArrlUhfAug>},
    {QX_CONTEST_ARRL_VHF_JAN, make<CRulesArrlVhfJan>},
    {QX_CONTEST_ARRL_VHF_JUN, make<CRulesArrlVhfJun>},
    {QX_CONTEST_ARRL_VHF_SEP, make<CRulesArrlVhfSep>},
    {QX_CONTEST_REF_160, make<CRulesRef160>},
    {QX_CONTEST_CQWW_DX, make<CRulesCqwwDx>},
    {QX_CONTEST_CQWW_WPX, make<CRulesCqwwWpx>},
    {QX_CONTEST_CQWW_160, make<CRulesCqww160>},
    {QX_CONTEST_CQWW_VHF, make<CRulesCqwwVhf>},
    {QX_CONTEST_RDXC, make<CRulesRdxc>},
    {QX_CONTEST_RDAC, make<CRulesRdac>},
    {QX_CONTEST_CIS, make<CRulesCis>},
    {QX_CONTEST_R_160, make<CRulesRussian160>},
    {QX_CONTEST_RRTC, make<CRulesRrtc>},
    {QX_CONTEST_RAEM, make<CRulesRaem>},
    {QX_CONTEST_YGDX, make<CRulesYgdx>},
    {QX_CONTEST_DXPEDITION_HF, make<CRulesDxpeditionHf>},
    {QX_CONTEST_DXPEDITION_VHF, make<CRulesDxpeditionVhf>},
    {QX_CONTEST_ALL_ASIAN, make<CRulesAllAsian>},
    {QX_CONTEST_SPDXC, make<CRulesSpdxc>},
    {QX_CONTEST_JIDX, make<CRulesJidx>},
    {QX_CONTEST_KCJ, make<CRulesKcj>},
    {QX_CONTEST_KCJ_TOPBAND, make<CRulesKcjTopband>},
    {QX_CONTEST_YUDXC, make<CRulesYudxc>},
    {QX_CONTEST_CQM, make<CRulesCqM>},
    {QX_CONTEST_ARI, make<CRulesAri>},
    {QX_CONTEST_ARI_SEZIONI, make<CRulesAriSezioni>},
    {QX_CONTEST_ARI_40_80, make<CRulesAri4080>},
    {QX_CONTEST_BALTIC, make<CRulesBaltic>},
    {QX_CONTEST_KING_OF_SPAIN, make<CRulesKingOfSpain>},
    {QX_CONTEST_IOTA, make<CRulesIota>},
    {QX_CONTEST_RSGB_160, make<CRulesRsgb160>},
    {QX_CONTEST_RSGB_80_CC, make<CRulesRsgb80Cc>},
    {QX_CONTEST_RSGB_CMW, make<CRulesRsgbCmw>},
    {QX_CONTEST_RSGB_15_10, make<CRulesRsgb1510>},
    {QX_CONTEST_RSGB_AFS, make<CRulesRsgbAfs>},
    {QX_CONTEST_UK_EI, make<CRulesUkEi>},
    {QX_CONTEST_WAEDC, make<CRulesWaedc>},
    {QX_CONTEST_WAG, make<CRulesWag>},
    {QX_CONTEST_DARC_XMAS, make<CRulesDarcXmas>},
    {QX_CONTEST_DARC_10, make<CRulesDarc10>},
    {QX_CONTEST_DARC_EASTER, make<CRulesDarcXmas>},
    {QX_CONTEST_DARC_RTTY_SHORT, make<CRulesDarcXmas>},
    {QX_CONTEST_DARC_HSW_ID, make<CRulesDarcHsw>},
    {QX_CONTEST_YODXC, make<CRulesYodxc>},
    {QX_CONTEST_EU_HF, make<CRulesEuHf>},
    {QX_CONTEST_SCC, make<CRulesScc>},
    {QX_CONTEST_OCDXC, make<CRulesOcDx>},
    {QX_CONTEST_TOECC, make<CRulesToec>},
    {QX_CONTEST_SAC, make<CRulesSac>},
    {QX_CONTEST_NRAU_BALTIC, make<CRulesNrauBaltic>},
    {QX_CONTEST_NAC, make<CRulesNac>},
    {QX_CONTEST_SARTG, make<CRulesSartg>},
    {QX_CONTEST_NAC_10, make<CRulesNac10>},
    {QX_CONTEST_BALTIC_OPEN_VUSHF, make<CRulesBalticOpenVUSHF>},
    {QX_CONTEST_QP_TX, make<CRulesQsoPartyTX>},
    {QX_CONTEST_EU_SPRINT, make<CRulesEuSprint>},
    {QX_CONTEST_UKDXC, make<CRulesUkrainian>},
    {QX_CONTEST_OKOMDXC, make<CRulesOkOmDx>},
    {QX_CONTEST_STEW_PERRY, make<CRulesStewPerry>},
    {QX_CONTEST_GACW_DX, make<CRulesGacwDx>},
    {QX_CONTEST_NINE_KCC_15, make<CRules9Kcc15>},
    {QX_CONTEST_FOC_MARATHON, make<CRulesFocMarathon>},
    {QX_CONTEST_LOTW, make<CRulesLotw>},
    {QX_CONTEST_AP_SPRINT, make<CRulesApSprint>},
    {QX_CONTEST_JARTS, make<CRulesJarts>},
    {QX_CONTEST_MARCONI_HF, make<CRulesMarconiHf>},
    {QX_CONTEST_OK1WC_MEMORIAL, make<CRulesOk1wcMemorial>},
    {QX_CONTEST_EU_DX, make<CRulesEuDx>},
    {QX_CONTEST_CQMM_DX, make<CRulesCqmm>},
    {QX_CONTEST_YOTA, make<CRulesYota>},
    {QX_CONTEST_SA_10, make<CRulesSa10>},
    {QX_CONTEST_IG_RY, make<CRulesIgRy>},
    {QX_CONTEST_MRAI, make<CRulesMrai>},
    {QX_CONTEST_LZDX, make<CRulesLzDx>},
    {QX_CONTEST_CROATIAN_CW, make<CRulesCroatianCw>},
    {QX_CONTEST_CROATIAN_DX, make<CRulesCroatianDx>},
    {QX_CONTEST_UBADX, make<CRulesUbaDx>},
    {QX_CONTEST_UBA_SPRING_80M, makeFor<CRulesUbaSpring80m, QX_CONTEST_UBA_SPRING_80M>},
    {QX_CONTEST_UBA_SPRING_6M, makeFor<CRulesUbaSpring6m, QX_CONTEST_UBA_SPRING_6M>},
    {QX_CONTEST_UBA_SPRING_2M, makeFor<CRulesUbaSpring2m, QX_CONTEST_UBA_SPRING_2M>},
    {QX_CONTEST_ON_80M, makeFor<CRulesUbaSpring80m, QX_CONTEST_ON_80M>},
    {QX_CONTEST_ON_6M, makeFor<CRulesUbaSpring6m, QX_CONTEST_ON_6M>},
    {QX_CONTEST_ON_2M, makeFor<CRulesUbaSpring2m, QX_CONTEST_ON_2M>},
    {QX_CONTEST_RAC_DAY, make<CRulesRacDay>},
    {QX_CONTEST_RAC_WINTER, make<CRulesRacWinter>},
    {QX_CONTEST_PACC, make<CRulesPacc>},
    {QX_CONTEST_HELVETIA, make<CRulesHelvetia>},
    {QX_CONTEST_HELVETIA_VHF, make<CRulesHelvetiaVhf>},
    {QX_CONTEST_IARU_FD_R1_GENERIC, make<CRulesIaruFdR1>},
    {QX_CONTEST_IARU_FD_R1_DARC, make<CRulesIaruFdR1Darc>},
    {QX_CONTEST_IARU_FD_R1_RSGB, make<CRulesIaruFdR1Rsgb>},
    {QX_CONTEST_UFT_HF, make<CRulesUftHf>},
    {QX_CONTEST_AGCW_HNY, make<CRulesAgcwHny>},
    {QX_CONTEST_AGCW_DTC, make<CRulesAgcwDtc>},
    {QX_CONTEST_HA_DX, make<CRulesHaDx>},
    {QX_CONTEST_SMMC, make<CRulesSamuelMorseMemorial>},
    {QX_CONTEST_NAQP, make<CRulesNaqp>},
    {QX_CONTEST_NA_SPRINT, make<CRulesNaSprint>},
    {QX_CONTEST_NCCC_SPRINT, make<CRulesNcccSprint>},
    {QX_CONTEST_CQIR, make<CRulesCqIr>},
    {QX_CONTEST_WAPC, make<CRulesWapc>},
    {QX_CONTEST_LABRE_DX, make<CRulesLabreDx>},
    {QX_CONTEST_CVA_DX, make<CRulesCvaDx>},
};
static_assert(std::size(kFactory) == 124);

const Entry* findEntry(int id)
{
    for (const Entry& e : kFactory)
        if (e.id == id)
            return &e;
    return nullptr;
}

} // namespace

int RULES_isKnownContestId(int contestId) { return findEntry(contestId) ? 1 : 0; }

int RULES_isContestIdAvailable(int contestId)
{
    const Entry* e = findEntry(contestId);
    return e && e->maker ? 1 : 0;
}

int RULES_create(int contestId, int modeCategory)
{
    const Entry* entry = findEntry(contestId);
    if (!entry || !entry->maker) {
        char text[256];
        if (!entry) {
            std::snprintf(text, sizeof text, "[RULES_create]\nThe log's contest id %d is not a contest of this program.",
                          contestId);
        } else {
            const char* name = RULES_getDxpeditionText(RULES_findDxpeditionKind(contestId), 0);
            std::snprintf(text, sizeof text,
                          "[RULES_create]\nThe rules of the contest %s (id %d) are not available in this version.",
                          name ? name : "?", contestId);
        }
        platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    RULES_setCurrent(entry->maker());
    RULES_resetCachedCounts();
    RULES_clearQsyState();
    RULES_getCurrent()->SetModes(modeCategory);
    RULES_resetCachedCounts(); // the mode list is set only now
    return 1;
}
