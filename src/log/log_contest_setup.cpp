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
#include "rules/contest_ids.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/prefix_tracker.h"
#include "rules/rules_access.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// How an index counts: none, per band, per mode, per mode and band, or per band and (in a
// contest of several modes) per mode.
enum class Count { None, Band, Mode, ModeBand, MixedBand };

enum class When { Always, OwnDx, NotOwnDx, ModeCategory3, Category4 };

enum class Part {
    Zone, Zone2, MiscInfo, Continent, Prefix, Grid, Word, CallArea, Foc, Rovers, RulesList,
    OblastFile, CisFile, EecFile,
    // Reference lists: read before the own station is set up, whose rules may consult them.
    RdaList, IotaList, DokList, DokXmasList, EuList, DataList,
};

struct Item {
    Part part;
    Count count = Count::None;
    When when = When::Always;
    const char* file = nullptr;
};

struct Row {
    std::vector<std::pair<int, int>> ids; // ranges, both ends included
    Count country;
    Count dupe;
    std::vector<Item> items;
    const char* countryFile = nullptr;
};

std::pair<int, int> one(int id) { return {id, id}; }

const std::vector<Row>& setupTable()
{
    using C = Count;
    using P = Part;
    static const std::vector<Row> rows = {
        {{{1, 3}, one(5), one(10), {20, 21}, {30, 33}, one(1905)}, C::Band, C::Band, {{P::Grid, C::Band}}},
        {{one(4), one(304)}, C::Band, C::ModeBand, {{P::Zone, C::Band}, {P::Word, C::Band}}},
        {{one(11)}, C::Band, C::Band, {{P::Grid, C::Band}, {P::Zone, C::Band}}},
        {{one(100), one(600), one(800), one(1000), one(1500), one(1600), one(3000), one(3400), one(3800)}, C::Band,
         C::MixedBand, {{P::Zone, C::Band}}},
        {{one(101), one(103), one(202), one(700), one(701), one(1800), one(2401), one(2404), one(3301)}, C::Band,
         C::Band, {{P::Zone, C::Band}}},
        {{one(102)}, C::Mode, C::Mode, {{P::Zone, C::Mode}}},
        {{one(104)}, C::Band, C::None, {{P::Zone, C::None}, {P::MiscInfo, C::None}}},
        {{one(105)}, C::Band, C::ModeBand, {{P::Zone, C::ModeBand}, {P::MiscInfo, C::ModeBand}}},
        {{one(106)}, C::None, C::ModeBand, {{P::Zone, C::None}}},
        {{{130, 133}, one(250)}, C::Band, C::Band, {{P::Grid, C::Band}}},
        {{one(150)}, C::Band, C::Band, {{P::Zone, C::Band}}},
        {{one(200)}, C::Band, C::Band, {{P::Zone, C::Band}, {P::Zone2, C::Band, When::ModeCategory3}}},
        {{one(201), one(2405)}, C::Band, C::Band, {{P::Prefix, C::None}}},
        {{one(300)}, C::Band, C::ModeBand, {{P::Zone, C::Band}, {P::OblastFile}}},
        {{one(2200)}, C::Band, C::MixedBand, {{P::Zone, C::Band}, {P::OblastFile}}},
        {{one(301)}, C::Band, C::ModeBand, {{P::Zone, C::None}, {P::RdaList}, {P::OblastFile}}},
        {{one(302)}, C::Band, C::Band, {{P::Zone, C::Band}, {P::CisFile}}},
        {{one(303)}, C::Mode, C::Mode, {{P::Grid, C::Mode}, {P::Zone, C::Mode}, {P::OblastFile}}},
        {{one(305)}, C::Band, C::Band, {}},
        {{one(306)}, C::Band, C::Band, {{P::Zone, C::Band}}, "CTY_CQM.DAT"},
        {{one(400)}, C::Band, C::ModeBand, {{P::Zone, C::Band}}},
        {{one(410)}, C::Band, C::Band, {{P::Grid, C::Band}}},
        {{one(500)}, C::Band, C::Band, {{P::Prefix, C::Band}}},
        {{one(702)}, C::Mode, C::Band, {{P::Zone, C::Band}}},
        {{one(900)}, C::Band, C::ModeBand, {{P::Zone, C::Band}}, "CTY_CQM.DAT"},
        {{one(1001)}, C::None, C::ModeBand, {{P::Zone, C::ModeBand}, {P::DataList, C::None, When::Always, "ARISEC.DAT"}}},
        {{one(1002)}, C::None, C::ModeBand, {{P::Zone, C::ModeBand}}},
        {{one(1100)}, C::Mode, C::Mode, {{P::Zone, C::Mode}}},
        {{one(1200)}, C::Band, C::Band, {{P::Zone, C::Band}}},
        {{one(1300)}, C::ModeBand, C::ModeBand, {{P::MiscInfo, C::ModeBand}, {P::IotaList}}},
        {{one(1301)}, C::Mode, C::Mode, {{P::Zone, C::Mode}}},
        {{one(1302), one(1305)}, C::Mode, C::Band, {}},
        {{one(1303)}, C::Band, C::Band, {{P::MiscInfo, C::Band}}, "CTY_CMW.DAT"},
        {{one(1304)}, C::Band, C::ModeBand, {{P::Zone, C::Band}, {P::CallArea, C::Band, When::NotOwnDx}}},
        {{one(1306), one(2413), one(3500)}, C::Band, C::Band, {{P::Zone, C::Band}}},
        {{one(1406)}, C::Band, C::Band, {{P::Zone, C::Band}, {P::DokList}}},
        {{one(1400)}, C::Band, C::Band, {{P::CallArea, C::Band}}},
        {{one(1401)}, C::MixedBand, C::MixedBand, {{P::Zone, C::MixedBand}, {P::DokList}}},
        {{one(1402), one(1404), one(1405)}, C::Band, C::ModeBand,
         {{P::Zone, C::ModeBand}, {P::Prefix, C::ModeBand}, {P::DokXmasList}}},
        {{one(1403)}, C::Mode, C::Mode, {{P::Zone, C::Mode}, {P::DokList}}},
        {{one(1601)}, C::Band, C::Band, {{P::CallArea, C::Band}, {P::Zone, C::Band}}},
        {{one(1700), one(1900)}, C::Band, C::Band, {{P::Prefix, C::Band}}},
        {{one(1901), one(2402), one(2408)}, C::Band, C::ModeBand, {{P::Zone, C::Band}}},
        {{one(1902)}, C::Band, C::Band, {{P::Grid, C::Band}}},
        {{one(1903), one(2406)}, C::Band, C::Band, {{P::CallArea, C::Band}}},
        {{one(1904)}, C::Mode, C::ModeBand, {{P::Grid, C::Mode}}},
        {{one(2000)}, C::None, C::ModeBand, {{P::Rovers}, {P::Zone, C::None}, {P::RulesList, C::None}}},
        {{one(2100), one(2407), one(2600)}, C::Band, C::Band, {}},
        {{one(2300)}, C::Band, C::Band, {{P::Zone, C::Band}}},
        {{one(2400)}, C::Band, C::Band, {{P::Grid, C::Band}}},
        {{one(2403)}, C::None, C::ModeBand, {{P::Continent, C::None}, {P::Foc}}},
        {{one(2409)}, C::Band, C::ModeBand, {{P::Zone, C::Band}, {P::EuList}}},
        {{one(2410)}, C::None, C::Band, {{P::Zone, C::Band}, {P::Prefix, C::Band}}},
        {{one(2411), one(2500)}, C::Band, C::MixedBand, {{P::Zone, C::Band}}},
        {{one(2412)}, C::Mode, C::Mode, {{P::Zone, C::None}, {P::Prefix, C::None}}},
        {{one(2414)}, C::Mode, C::Mode, {{P::Zone, C::Mode}}},
        {{one(2601)}, C::ModeBand, C::ModeBand, {{P::Zone, C::ModeBand}}},
        {{one(2700)}, C::Band, C::Band, {{P::Zone, C::Band}, {P::Prefix, C::Band, When::OwnDx}, {P::EecFile}}},
        {{one(2701), one(2704)}, C::Band, C::ModeBand, {{P::Zone, C::Band}}},
        {{one(2702), one(2703), one(2705), one(2706)}, C::Band, C::None, {{P::Zone, C::Band}}},
        {{one(2800), one(2801), one(3700)}, C::Band, C::ModeBand, {{P::Zone, C::ModeBand}}},
        {{one(2900)}, C::ModeBand, C::ModeBand, {{P::Zone, C::ModeBand}, {P::CallArea, C::ModeBand, When::NotOwnDx}}},
        {{one(3001)}, C::Band, C::Band, {{P::Grid, C::Band}, {P::Zone, C::Band}}},
        {{{3100, 3102}}, C::Band, C::ModeBand, {}},
        {{one(3200)}, C::Band, C::Band, {{P::Zone, C::Band}, {P::DataList, C::None, When::Always, "UFT.DAT"}}},
        {{one(3300)}, C::Band, C::Band, {{P::Zone, C::Band}, {P::DataList, C::None, When::Always, "AGCW.DAT"}}},
        {{one(3401)}, C::None, C::Band, {}},
        {{one(3501)}, C::None, C::Band, {{P::Zone, C::None}, {P::MiscInfo, C::None}}},
        {{one(3600)}, C::Band, C::Band, {{P::Zone, C::Band}, {P::MiscInfo, C::None}}},
        {{one(3900), one(3901)}, C::Band, C::Band, {{P::Zone, C::Band}, {P::Zone2, C::Band}}},
    };
    return rows;
}

const Row* rowOf(int contestId)
{
    for (const Row& row : setupTable())
        for (const auto& [first, last] : row.ids)
            if (contestId >= first && contestId <= last)
                return &row;
    return nullptr;
}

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
    return false;
}

uint32_t g_trackers = 0;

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
    LOG_freeContestTrackers();
    header.nSerialMode = LOG_getDefaultSerialMode(header);
    const Row* row = rowOf(header.nContestId);
    const Count country = row ? row->country : Count::Band;
    if (!CTY_init(perMode(country), perBand(country), RULES_usesWaeCountries(), row ? row->countryFile : nullptr))
        return 0;
    if (row)
        for (const Item& item : row->items)
            if (isReferenceList(item.part) && applies(item.when, header))
                build(item, header);
    RULES_setupOwnStation();

    switch (header.nContestId) {
    case 1200:
        if (isOwnDx())
            header.nSerialMode = 1;
        break;
    case 1300:
        if (header.nCategoryId == QX_CATEGORY_MULTI_TWO)
            header.nSerialMode = 3;
        break;
    case 2300:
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
        DUPE_init(0, 1);
    }
    // Every log has its QTC store, and so its QTC file, whatever the contest.
    QTC_open(LOG_getFilePath().c_str(), header.nModeCategoryId);
    g_trackers = LOG_trackersOfContest(header.nContestId, header.nModeCategoryId);
    return 1;
}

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

uint32_t LOG_trackersOfContest(int id, int modeCategory)
{
    auto in = [id](std::initializer_list<std::pair<int, int>> ranges) {
        for (const auto& [first, last] : ranges)
            if (id >= first && id <= last)
                return true;
        return false;
    };
    if (in({{1, 3}, one(5), one(10), {20, 21}, {30, 33}, {130, 133}, one(250), one(410), one(1902), one(1904),
            one(1905), one(2400)}))
        return LOG_TRACK_DISTANCE;
    if (in({one(11), one(303), one(3001)}))
        return LOG_TRACK_DISTANCE | LOG_TRACK_ZONE;
    if (in({one(4), one(304)}))
        return LOG_TRACK_ZONE | LOG_TRACK_WORD;
    if (in({{100, 103}, one(106), one(150), one(202), {300, 302}, one(306), one(600), {700, 702}, one(800),
            {1000, 1002}, one(1200), one(1301), one(1306), one(1401), one(1403), one(1406), one(1500), one(1600),
            one(1800), one(1901), one(2200), one(2300), one(2401), one(2402), one(2404), one(2408), one(2409),
            one(2411), one(2413), one(2414), one(2500), one(2601), {2701, 2706}, one(2800), one(2801), one(3000),
            one(3200), one(3300), one(3301), one(3400), one(3500), one(3700), one(3800)}))
        return LOG_TRACK_ZONE;
    if (in({one(104), one(105), one(3501), one(3600)}))
        return LOG_TRACK_ZONE | LOG_TRACK_MISC_INFO;
    if (in({one(1300), one(1303)}))
        return LOG_TRACK_MISC_INFO;
    if (id == QX_CONTEST_CQWW_DX)
        return LOG_TRACK_ZONE | (modeCategory == QX_MODECATEGORY_RTTY ? int(LOG_TRACK_ZONE2) : 0);
    if (in({one(3900), one(3901)}))
        return LOG_TRACK_ZONE | LOG_TRACK_ZONE2;
    if (in({one(201), one(1700), one(2405)}))
        return LOG_TRACK_PREFIX;
    if (in({one(500), one(1900)}))
        return isOwnDx() ? int(LOG_TRACK_PREFIX) : 0;
    if (id == 2700)
        return LOG_TRACK_ZONE | (isOwnDx() ? int(LOG_TRACK_PREFIX) : 0);
    if (in({one(1402), one(1404), one(1405), one(2410), one(2412)}))
        return LOG_TRACK_ZONE | LOG_TRACK_PREFIX;
    if (in({one(1304), one(2900)}))
        return LOG_TRACK_ZONE | (isOwnDx() ? 0 : int(LOG_TRACK_CALL_AREA));
    if (in({one(1400), one(1903), one(2406)}))
        return LOG_TRACK_CALL_AREA;
    if (id == 1601)
        return LOG_TRACK_CALL_AREA | LOG_TRACK_ZONE;
    if (id == 2000)
        return LOG_TRACK_ZONE | LOG_TRACK_LIST;
    if (id == 2403)
        return LOG_TRACK_CONTINENT | LOG_TRACK_FOC;
    return 0;
}
