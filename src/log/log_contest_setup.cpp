/*
 * Turns a contest's setup code into the indexes, trackers and data files of one log, and works out
 * which trackers its QSOs feed. LOG_setUpContest first frees the previous log's set-up, then finds
 * the contest's row in a fixed table, loads the country data and builds the row's items in three
 * passes: reference lists, rovers, and the rest. The own station is set up after the first pass
 * and the dupe sheet is made after the second, so the table order of a row decides the order only
 * within a pass. The tracker bits come from a separate column of the contest facts and stay in
 * g_trackers until the next free.
 */
#include "log/log_contest_setup.h"

#include "foundation/settings_store.h"
#include "log/index/dupe_sheet.h"
#include "log/index/worked_trackers.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_file.h"
#include "log/store/log_header.h"
#include "qtc/qtc_store.h"
#include "refdata/country_resolver.h"
#include "refdata/iota_tables.h"
#include "refdata/mult_list.h"
#include "refdata/secondary_country_files.h"
#include "rules/call_area_tracker.h"
#include "rules/contest_kinds.h"
#include "rules/rules_tables.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/prefix_tracker.h"
#include "rules/rules_access.h"

#include <utility>
#include <vector>

namespace {

// How an index counts: none, per band, per mode, per mode and band, or per band and (in a
// contest of several modes) per mode.
enum class Count { None, Band, Mode, ModeBand, MixedBand };

// OwnDx and NotOwnDx ask the rules about the own station, so they are meant for items built after
// RULES_setupOwnStation. The reference lists in the table are read before that call, and all of
// them use Always.
enum class When { Always, OwnDx, NotOwnDx, ModeCategory3, Category4 };

// A new part needs a case in build, where a part without one does nothing, and a release in
// LOG_freeContestTrackers. It also needs a line in isReferenceList if the own station's rules read
// it.
enum class Part {
    Zone, Zone2, MiscInfo, Continent, Prefix, Grid, Word, CallArea, Foc, Rovers, RulesList,
    OblastFile, CisFile, EecFile,
    // Reference lists: read before the own station is set up, whose rules may consult them.
    RdaList, IotaList, DokList, DokXmasList, EuList, DataList,
};

// Only the part has to be given: {P::OblastFile} means Count::None, When::Always and no file. The
// count has no effect on parts whose case in build passes on neither m nor b, such as Foc, Rovers
// and the file loads, and file is read for DataList alone.
struct Item {
    Part part;
    Count count = Count::None;
    When when = When::Always;
    const char* file = nullptr;
};

// The set-up of one code of the contests' setup column (contest_list.h).
struct Row {
    qxf::setup setup;
    Count country;
    Count dupe;
    std::vector<Item> items;
    // Handed to CTY_init as it stands, null included; a contest without a row passes null too.
    const char* countryFile = nullptr;
};

// Example of a row: CQWW_DX counts countries, dupes and zones per band, so CTY_init, DUPE_init and
// ZONE_init each get (0, 1) as their mode and band flags, and ZONE2_init is called only in an RTTY
// log. In QP_TX the items stand as Rovers, Zone, RulesList but are built as RulesList, Rovers,
// dupe sheet, Zone, because of the passes in LOG_setUpContest.
const std::vector<Row>& setupTable()
{
    using C = Count;
    using P = Part;
    static const std::vector<Row> rows = {
        {qxf::setup::IARU_VHF, C::Band, C::Band, {{P::Grid, C::Band}}},
        {qxf::setup::IARU_HF, C::Band, C::ModeBand, {{P::Zone, C::Band}, {P::Word, C::Band}}},
        {qxf::setup::REF_DDFM_50MHZ, C::Band, C::Band, {{P::Grid, C::Band}, {P::Zone, C::Band}}},
        {qxf::setup::REF_HF, C::Band,
         C::MixedBand, {{P::Zone, C::Band}}},
        {qxf::setup::ARRL_DX, C::Band,
         C::Band, {{P::Zone, C::Band}}},
        {qxf::setup::ARRL_10, C::Mode, C::Mode, {{P::Zone, C::Mode}}},
        {qxf::setup::ARRL_SWEEPSTAKES, C::Band, C::None, {{P::Zone, C::None}, {P::MiscInfo, C::None}}},
        {qxf::setup::ARRL_FD, C::Band, C::ModeBand, {{P::Zone, C::ModeBand}, {P::MiscInfo, C::ModeBand}}},
        {qxf::setup::ARRL_RU, C::None, C::ModeBand, {{P::Zone, C::None}}},
        {qxf::setup::ARRL_UHF_AUG, C::Band, C::Band, {{P::Grid, C::Band}}},
        {qxf::setup::REF_160, C::Band, C::Band, {{P::Zone, C::Band}}},
        {qxf::setup::CQWW_DX, C::Band, C::Band, {{P::Zone, C::Band}, {P::Zone2, C::Band, When::ModeCategory3}}},
        {qxf::setup::CQWW_WPX, C::Band, C::Band, {{P::Prefix, C::None}}},
        {qxf::setup::RDXC, C::Band, C::ModeBand, {{P::Zone, C::Band}, {P::OblastFile}}},
        {qxf::setup::UKDXC, C::Band, C::MixedBand, {{P::Zone, C::Band}, {P::OblastFile}}},
        {qxf::setup::RDAC, C::Band, C::ModeBand, {{P::Zone, C::None}, {P::RdaList}, {P::OblastFile}}},
        {qxf::setup::CIS, C::Band, C::Band, {{P::Zone, C::Band}, {P::CisFile}}},
        {qxf::setup::R_160, C::Mode, C::Mode, {{P::Grid, C::Mode}, {P::Zone, C::Mode}, {P::OblastFile}}},
        {qxf::setup::RAEM, C::Band, C::Band, {}},
        {qxf::setup::YGDX, C::Band, C::Band, {{P::Zone, C::Band}}, "CTY_CQM.DAT"},
        {qxf::setup::DXPEDITION_HF, C::Band, C::ModeBand, {{P::Zone, C::Band}}},
        {qxf::setup::DXPEDITION_VHF, C::Band, C::Band, {{P::Grid, C::Band}}},
        {qxf::setup::ALL_ASIAN, C::Band, C::Band, {{P::Prefix, C::Band}}},
        {qxf::setup::KCJ_TOPBAND, C::Mode, C::Band, {{P::Zone, C::Band}}},
        {qxf::setup::CQM, C::Band, C::ModeBand, {{P::Zone, C::Band}}, "CTY_CQM.DAT"},
        {qxf::setup::ARI_SEZIONI, C::None, C::ModeBand, {{P::Zone, C::ModeBand}, {P::DataList, C::None, When::Always, "ARISEC.DAT"}}},
        {qxf::setup::ARI_40_80, C::None, C::ModeBand, {{P::Zone, C::ModeBand}}},
        {qxf::setup::BALTIC, C::Mode, C::Mode, {{P::Zone, C::Mode}}},
        {qxf::setup::KING_OF_SPAIN, C::Band, C::Band, {{P::Zone, C::Band}}},
        {qxf::setup::IOTA, C::ModeBand, C::ModeBand, {{P::MiscInfo, C::ModeBand}, {P::IotaList}}},
        {qxf::setup::RSGB_160, C::Mode, C::Mode, {{P::Zone, C::Mode}}},
        {qxf::setup::RSGB_80_CC, C::Mode, C::Band, {}},
        {qxf::setup::RSGB_CMW, C::Band, C::Band, {{P::MiscInfo, C::Band}}, "CTY_CMW.DAT"},
        {qxf::setup::RSGB_15_10, C::Band, C::ModeBand, {{P::Zone, C::Band}, {P::CallArea, C::Band, When::NotOwnDx}}},
        {qxf::setup::UK_EI, C::Band, C::Band, {{P::Zone, C::Band}}},
        {qxf::setup::DARC_HSW_ID, C::Band, C::Band, {{P::Zone, C::Band}, {P::DokList}}},
        {qxf::setup::WAEDC, C::Band, C::Band, {{P::CallArea, C::Band}}},
        {qxf::setup::WAG, C::MixedBand, C::MixedBand, {{P::Zone, C::MixedBand}, {P::DokList}}},
        {qxf::setup::DARC_XMAS, C::Band, C::ModeBand,
         {{P::Zone, C::ModeBand}, {P::Prefix, C::ModeBand}, {P::DokXmasList}}},
        {qxf::setup::DARC_10, C::Mode, C::Mode, {{P::Zone, C::Mode}, {P::DokList}}},
        {qxf::setup::SCC, C::Band, C::Band, {{P::CallArea, C::Band}, {P::Zone, C::Band}}},
        {qxf::setup::OCDXC, C::Band, C::Band, {{P::Prefix, C::Band}}},
        {qxf::setup::NRAU_BALTIC, C::Band, C::ModeBand, {{P::Zone, C::Band}}},
        {qxf::setup::NAC, C::Band, C::Band, {{P::Grid, C::Band}}},
        {qxf::setup::SARTG, C::Band, C::Band, {{P::CallArea, C::Band}}},
        {qxf::setup::NAC_10, C::Mode, C::ModeBand, {{P::Grid, C::Mode}}},
        {qxf::setup::QP_TX, C::None, C::ModeBand, {{P::Rovers}, {P::Zone, C::None}, {P::RulesList, C::None}}},
        {qxf::setup::EU_SPRINT, C::Band, C::Band, {}},
        {qxf::setup::OKOMDXC, C::Band, C::Band, {{P::Zone, C::Band}}},
        {qxf::setup::STEW_PERRY, C::Band, C::Band, {{P::Grid, C::Band}}},
        {qxf::setup::FOC_MARATHON, C::None, C::ModeBand, {{P::Continent, C::None}, {P::Foc}}},
        {qxf::setup::EU_DX, C::Band, C::ModeBand, {{P::Zone, C::Band}, {P::EuList}}},
        {qxf::setup::CQMM_DX, C::None, C::Band, {{P::Zone, C::Band}, {P::Prefix, C::Band}}},
        {qxf::setup::YOTA, C::Band, C::MixedBand, {{P::Zone, C::Band}}},
        {qxf::setup::SA_10, C::Mode, C::Mode, {{P::Zone, C::None}, {P::Prefix, C::None}}},
        {qxf::setup::MRAI, C::Mode, C::Mode, {{P::Zone, C::Mode}}},
        {qxf::setup::CROATIAN_DX, C::ModeBand, C::ModeBand, {{P::Zone, C::ModeBand}}},
        {qxf::setup::UBADX, C::Band, C::Band, {{P::Zone, C::Band}, {P::Prefix, C::Band, When::OwnDx}, {P::EecFile}}},
        {qxf::setup::UBA_SPRING_80M, C::Band, C::ModeBand, {{P::Zone, C::Band}}},
        {qxf::setup::UBA_SPRING_6M, C::Band, C::None, {{P::Zone, C::Band}}},
        {qxf::setup::RAC_DAY, C::Band, C::ModeBand, {{P::Zone, C::ModeBand}}},
        {qxf::setup::PACC, C::ModeBand, C::ModeBand, {{P::Zone, C::ModeBand}, {P::CallArea, C::ModeBand, When::NotOwnDx}}},
        {qxf::setup::HELVETIA_VHF, C::Band, C::Band, {{P::Grid, C::Band}, {P::Zone, C::Band}}},
        {qxf::setup::IARU_FD_R1_GENERIC, C::Band, C::ModeBand, {}},
        {qxf::setup::UFT_HF, C::Band, C::Band, {{P::Zone, C::Band}, {P::DataList, C::None, When::Always, "UFT.DAT"}}},
        {qxf::setup::AGCW_HNY, C::Band, C::Band, {{P::Zone, C::Band}, {P::DataList, C::None, When::Always, "AGCW.DAT"}}},
        {qxf::setup::SMMC, C::None, C::Band, {}},
        {qxf::setup::NA_SPRINT, C::None, C::Band, {{P::Zone, C::None}, {P::MiscInfo, C::None}}},
        {qxf::setup::NCCC_SPRINT, C::Band, C::Band, {{P::Zone, C::Band}, {P::MiscInfo, C::None}}},
        {qxf::setup::LABRE_DX, C::Band, C::Band, {{P::Zone, C::Band}, {P::Zone2, C::Band}}},
    };
    return rows;
}

// Null when the setup code has no row; the caller then falls back to counting per band. The table
// is a static that is never changed, so the returned pointer stays valid for the whole run.
const Row* rowOf(qxf::setup setup)
{
    for (const Row& row : setupTable())
        if (row.setup == setup)
            return &row;
    return nullptr;
}

// Together with perBand this gives the flag pair the init calls take: None is (0, 0), Mode (1, 0),
// Band (0, 1) and ModeBand (1, 1). MixedBand depends on the current rules: (1, 1) in a contest of
// several modes, otherwise (0, 1).
int perMode(Count c) { return c == Count::Mode || c == Count::ModeBand || (c == Count::MixedBand && RULES_isMixedMode()); }
int perBand(Count c) { return c == Count::Band || c == Count::ModeBand || c == Count::MixedBand; }

bool applies(When when, const tagLOG_HEADER& header)
{
    switch (when) {
    case When::Always: return true;
    case When::OwnDx: return RULES_isOwnStationDx() != 0;
    case When::NotOwnDx: return RULES_isOwnStationDx() == 0;
    case When::ModeCategory3: return header.nModeCategoryId == QX_MODECATEGORY_RTTY;
    case When::Category4: return header.nCategoryId == QX_CATEGORY_MULTI_TWO;
    }
    // Reached only by a value without a case above, so a condition added to When but not here
    // keeps its items from being built.
    return false;
}

// Zero while no contest is set up. It is filled in as the last step of LOG_setUpContest, so a
// set-up that fails on the country data leaves it at zero.
uint32_t g_trackers = 0;

// The count is resolved to flags here, at build time: a later change of the rules' mixed-mode
// answer does not reach an index already built, which needs a new set-up.
void build(const Item& item, const tagLOG_HEADER& header)
{
    const int m = perMode(item.count), b = perBand(item.count);
    switch (item.part) {
    case Part::Zone: ZONE_init(m, b); break;
    case Part::Zone2: ZONE2_init(m, b); break;
    case Part::MiscInfo: MISCINFO_init(m, b); break;
    case Part::Continent: CONTINENT_init(m, b); break;
    case Part::Prefix: PREFIX_init(m, b); break;
    case Part::Grid: GRIDMULT_init(m, b); break;
    case Part::Word: HQMULT_init(m, b); break;
    case Part::CallArea: CALLAREA_init(m, b); break;
    case Part::Foc: FOC_init(); break;
    case Part::Rovers: ROVER_init(); break;
    // The file name comes from the current rule set, not from item.file, so the rules must be made
    // before this pass.
    case Part::RulesList: MULTLIST_open(m, b, RULES_getMultiplierFileName()); break;
    case Part::OblastFile: OBL_load(); break;
    case Part::CisFile: CIS_load(); break;
    case Part::EecFile: EEC_load(); break;
    case Part::RdaList: RDA_load(); break;
    case Part::IotaList: IOTA_load(); break;
    case Part::DokList: DOK_load(); break;
    case Part::DokXmasList: DOKXMAS_load(); break;
    case Part::EuList: EU_load(); break;
    case Part::DataList: EXCHLIST_load(item.file); break;
    }
}

// The first pass of LOG_setUpContest builds the parts that give true here and the last pass skips
// them, so each item is built at most once. Moving a part changes when it is built, not whether.
bool isReferenceList(Part part)
{
    switch (part) {
    case Part::RdaList:
    case Part::IotaList:
    case Part::DokList:
    case Part::DokXmasList:
    case Part::EuList:
    case Part::DataList:
    case Part::RulesList: // a QSO party's own station is placed by its county list
        return true;
    default:
        return false;
    }
}

bool isOwnDx() { return RULES_isOwnStationDx() != 0; }

} // namespace

// The four multi categories listed give 0 whatever the contest. Any other category gives 0 in a
// locator contest and 1 elsewhere.
int LOG_getDefaultSerialMode(const tagLOG_HEADER& header)
{
    switch (header.nCategoryId) {
    case QX_CATEGORY_MULTI_TWO:
    case QX_CATEGORY_MULTI_MULTI:
    case QX_CATEGORY_MULTI_DISTRIBUTED:
    case QX_CATEGORY_MULTI_EXPLORER:
        return 0;
    default:
        return RULES_isLocatorContest() ? 0 : 1;
    }
}

int LOG_setUpContest(tagLOG_HEADER& header)
{
    // Comes first because the init calls below build anew for this contest: nothing of the
    // previous log may remain, not even when the set-up stops early.
    LOG_freeContestTrackers();
    header.nSerialMode = LOG_getDefaultSerialMode(header);
    const tagCONTEST_LOG_FACTS& facts = RULES_getLogFacts(header.nContestId);
    const Row* row = rowOf(facts.setup);
    const Count country = row ? row->country : Count::Band;
    // Without a row the countries count per band. On failure the header already holds its default
    // serial mode, while no tracker has been built.
    if (!CTY_init(perMode(country), perBand(country), RULES_usesWaeCountries(), row ? row->countryFile : nullptr))
        return 0;
    if (row)
        for (const Item& item : row->items)
            if (isReferenceList(item.part) && applies(item.when, header))
                build(item, header);
    // Must follow the reference lists, which the own station's rules may consult, and come before
    // everything below that asks isOwnDx: the serial mode, the OwnDx and NotOwnDx items and the
    // tracker bits.
    RULES_setupOwnStation();

    // Changes the default set above for contests with numbering of their own. For example, a DX
    // station in MULTI_SINGLE under OKOMDXC goes to 0, and MULTI_TWO under IOTA goes from 0 to 3.
    switch (facts.serials) {
    case qxf::serials::KING_OF_SPAIN:
        if (isOwnDx())
            header.nSerialMode = 1;
        break;
    case qxf::serials::IOTA:
        if (header.nCategoryId == QX_CATEGORY_MULTI_TWO)
            header.nSerialMode = 3;
        break;
    case qxf::serials::OKOMDXC:
        if (isOwnDx() && (header.nCategoryId == QX_CATEGORY_MULTI_SINGLE || header.nCategoryId == QX_CATEGORY_MULTI_TWO))
            header.nSerialMode = 0;
        break;
    default:
        break;
    }

    if (row) {
        for (const Item& item : row->items)
            if (item.part == Part::Rovers)
                build(item, header); // the rover store comes before the dupe sheet it registers
        DUPE_init(perMode(row->dupe), perBand(row->dupe));
        for (const Item& item : row->items)
            if (item.part != Part::Rovers && !isReferenceList(item.part) && applies(item.when, header))
                build(item, header);
    } else {
        // Per band, not per mode, matching the country fallback above; no further trackers are
        // built.
        DUPE_init(0, 1);
    }
    // Every log has its QTC store, and so its QTC file, whatever the contest.
    QTC_open(LOG_getFilePath().c_str(), header.nModeCategoryId);
    // Computed after the own station is set up, since some tracker sets depend on whether it is
    // DX.
    g_trackers = LOG_trackersOfContest(header.nContestId, header.nModeCategoryId);
    return 1;
}

// Frees every kind without looking at which ones the contest built, so the caller need not know
// the previous contest.
void LOG_freeContestTrackers()
{
    DUPE_free();
    GRIDMULT_free();
    CTY_free();
    ZONE_free();
    ZONE2_free();
    HQMULT_free();
    MISCINFO_free();
    CALLAREA_free();
    QTC_close();
    PREFIX_free();
    OBL_free();
    EEC_free();
    LUPROV_free();
    CONTINENT_free();
    FOC_free();
    MULTLIST_free();
    ROVER_free();
    CIS_free();
    IOTA_free();
    RDA_free();
    DOK_free();
    DOKXMAS_free();
    EXCHLIST_free();
    EU_free();
    g_trackers = 0;
}

uint32_t LOG_getContestTrackers() { return g_trackers; }

// Chooses from the facts' trackers column, while the setup column chooses what is built. A contest
// changed in one column needs the other checked, so that the bits name trackers its row builds.
uint32_t LOG_trackersOfContest(int id, int modeCategory)
{
    switch (RULES_getLogFacts(id).trackers) {
    case qxf::trackers::DEFAULT: return 0;
    case qxf::trackers::DISTANCE: return LOG_TRACK_DISTANCE;
    case qxf::trackers::DISTANCE_ZONE: return LOG_TRACK_DISTANCE | LOG_TRACK_ZONE;
    case qxf::trackers::ZONE_WORD: return LOG_TRACK_ZONE | LOG_TRACK_WORD;
    case qxf::trackers::ZONE: return LOG_TRACK_ZONE;
    case qxf::trackers::ZONE_MISC_INFO: return LOG_TRACK_ZONE | LOG_TRACK_MISC_INFO;
    case qxf::trackers::MISC_INFO: return LOG_TRACK_MISC_INFO;
    // The same RTTY test as When::ModeCategory3: 0x2 | 0x4 = 0x6 in RTTY, otherwise 0x2.
    case qxf::trackers::ZONE_ZONE2_IN_RTTY:
        return LOG_TRACK_ZONE | (modeCategory == QX_MODECATEGORY_RTTY ? int(LOG_TRACK_ZONE2) : 0);
    case qxf::trackers::ZONE_ZONE2: return LOG_TRACK_ZONE | LOG_TRACK_ZONE2;
    case qxf::trackers::PREFIX: return LOG_TRACK_PREFIX;
    case qxf::trackers::PREFIX_WHEN_DX: return isOwnDx() ? int(LOG_TRACK_PREFIX) : 0;
    // 0x12 for a DX own station, otherwise 0x2. The answer follows the rules' current own station,
    // not the contest id passed in.
    case qxf::trackers::ZONE_PREFIX_WHEN_DX: return LOG_TRACK_ZONE | (isOwnDx() ? int(LOG_TRACK_PREFIX) : 0);
    case qxf::trackers::ZONE_PREFIX: return LOG_TRACK_ZONE | LOG_TRACK_PREFIX;
    case qxf::trackers::ZONE_CALL_AREA_UNLESS_DX: return LOG_TRACK_ZONE | (isOwnDx() ? 0 : int(LOG_TRACK_CALL_AREA));
    case qxf::trackers::CALL_AREA: return LOG_TRACK_CALL_AREA;
    case qxf::trackers::CALL_AREA_ZONE: return LOG_TRACK_CALL_AREA | LOG_TRACK_ZONE;
    case qxf::trackers::ZONE_LIST: return LOG_TRACK_ZONE | LOG_TRACK_LIST;
    case qxf::trackers::CONTINENT_FOC: return LOG_TRACK_CONTINENT | LOG_TRACK_FOC;
    }
    return 0;
}
