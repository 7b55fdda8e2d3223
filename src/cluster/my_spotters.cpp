#include "cluster/my_spotters.h"

#include "cluster/announcements.h"
#include "radio/bandmap_spot.h"
#include "cluster/spot_store.h"
#include "cluster/spotters_db.h"
#include "foundation/band_utils.h"
#include "foundation/frame_messages.h"
#include "foundation/regexp/reg_exp.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "log/file/log_accessors.h"
#include "maps/geo_path.h"
#include "radio/radio_manager.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/locator.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"
#include "platform/hook_default.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

constexpr int kSpottedModeCw = 0, kSpottedModeSsb = 1, kSpottedModeRtty = 2;
constexpr int kSpottersNoTableLifetime = 600;
constexpr double kSpottersMilesPerKm = 0.621371192237334;

struct CommentRuleSpec {
    const char* pattern;
    int group, multiplier, base;
};

// The program's own dialect: "\b" is a blank, "\d" a digit. Matched against the upper-case
// comment; the first rule that matches gives the strength.
const CommentRuleSpec kCommentRules[] = {
    {"CW\\b+([+\\-]?\\d+)\\b+DB\\b+\\d+\\b+WPM", 1, 1, 0},  // CW skimmer report: dB
    {"CW\\b+([+\\-]?\\d+)DB\\b+Q:", 1, 1, 0},
    {"RTTY\\b+([+\\-]?\\b?\\d+)\\b+DB", 1, 1, 0},
    {"(FB|GOOD|BIG)\\b+SIG(S|NALS?)?", 0, 0, 36},
    {"V(ER)?Y\\b+(LOUD|STRONG)|BOOMING", 0, 0, 72},
    {"LOUD|STRONG", 0, 0, 54},
    {"(^|\\b+)5/?[9N][9N]?\\b*(PLUS|\\+)", 0, 0, 72},
    {"(^|\\b+)5NN(\\b+|$)", 0, 0, 54},
    {"(^|\\b+)5/?([1-9])9?", 2, 6, 0}, // S-meter reading times 6
};

struct MySpottersModule {
    std::unique_ptr<CMySpottersTable> table;
    std::vector<std::unique_ptr<CCommentRule>> rules;
    // Paths by spotter key, shared by every entry of the key; kept until the log closes.
    std::map<std::string, std::unique_ptr<CGeoPathSP>> shortPaths;
    std::map<std::string, std::unique_ptr<CGeoPathLP>> longPaths;
    bool skimmerSeen = false;
    int64_t skimmerSeenAt = 0;
    std::function<int64_t()> clock = TOOLS_utcClock; // a test may install its own
};

MySpottersModule& mySpotters()
{
    static MySpottersModule s;
    return s;
}

int64_t mySpottersNow()
{
    const MySpottersModule& s = mySpotters();
    return s.clock();
}

void spottedCopyText(char* out, size_t size, const char* text)
{
    const size_t n = text ? strnlen(text, size - 1) : 0;
    if (n)
        std::memcpy(out, text, n);
    out[n] = '\0';
}

bool isSkimmerSpotter(const char* call)
{
    const size_t n = std::strlen(call);
    return n >= 2 && std::strcmp(call + n - 2, "-#") == 0;
}

bool isMySpottersCell(int band, int mode)
{
    int b = 0, m = 0;
    MYSPOTTERS_getCurrentCell(b, m);
    return b == band && m == mode;
}

void notifyMapWindow() { platform::postMessage(platform::WM_APP, QX_WND_MAP, 0); }

MySpottersList* currentSpottersList()
{
    MySpottersModule& s = mySpotters();
    if (!s.table)
        return nullptr;
    int band = 0, mode = 0;
    MYSPOTTERS_getCurrentCell(band, mode);
    return s.table->GetList(band, mode);
}

void buildCommentRules()
{
    MySpottersModule& s = mySpotters();
    for (const CommentRuleSpec& r : kCommentRules)
        s.rules.push_back(std::make_unique<CCommentRule>(r.pattern, r.group, r.multiplier, r.base));
}

} // namespace

CSpotted::CSpotted(const tagBANDMAP_SPOT& spot, const char* area)
{
    lgmtTime = spot.lgmtTime;
    dwFrequency = spot.dwFrequency;
    spottedCopyText(szComment, sizeof szComment, spot.szComment);
    spottedCopyText(szSpotter, sizeof szSpotter, spot.szSpotter);
    bHuman = std::strlen(szSpotter) >= 2 && !isSkimmerSpotter(szSpotter) ? 1 : 0;
    spottedCopyText(szArea, sizeof szArea, area);
    dLatitude = dLongitude = 0;
    nDistance = -1;
    nShortPathBearing = nLongPathBearing = nReverseBearing = 0;
    if (const CSpotter* known = SPOTTERS_find(szArea[0] ? szArea : szSpotter)) {
        dLatitude = known->dLatitude;
        dLongitude = known->dLongitude;
        nDistance = known->nDistance;
        nShortPathBearing = known->nBearing;
        nLongPathBearing = known->nReverseBearing;
        nReverseBearing = known->nBearingBack;
    } else {
        tagCTY_ENTITY entity {};
        if (CTY_lookupCallsign(szSpotter, &entity)) {
            dLatitude = entity.dLatitude;
            dLongitude = -entity.dLongitude; // the country file counts west positive
            int distance = 0, bearing = 0;
            const int found = LOCATOR_qsoDistanceAndBearing(&entity, &distance, &bearing, nullptr);
            nDistance = distance;
            nShortPathBearing = bearing;
            if (found) {
                nLongPathBearing = (bearing + 180) % 360;
                double homeLat = 0, homeLon = 0;
                LOCATOR_getHomePosition(&homeLat, &homeLon);
                int back = 0, ignored = 0;
                LOCATOR_distanceAndBearing(dLatitude, dLongitude, homeLat, homeLon, &back, &ignored, 0);
                nReverseBearing = back;
            }
        }
    }
    if (dLatitude < -90 || dLatitude > 90 || dLongitude < -180 || dLongitude > 180)
        nDistance = -1;
    nStrength = MYSPOTTERS_commentStrength(szComment);
}

std::string CSpotted::Key() const { return szArea[0] ? std::string(szSpotter) + "/" + szArea : std::string(szSpotter); }

CCommentRule::CCommentRule(const char* pattern, int group, int multiplier, int base)
    : m_pattern(std::make_unique<CRegExp>(pattern)), m_group(group), m_multiplier(multiplier), m_base(base)
{
}

CCommentRule::~CCommentRule() = default;

bool CCommentRule::Evaluate(const std::string& upperComment, int& value)
{
    if (!m_pattern->Match(upperComment))
        return false;
    if (m_group < 1) {
        value = m_base;
        return true;
    }
    // A blank inside the group ("+ 5") reads as a zero.
    std::string number = m_pattern->GetGroup(m_group);
    std::replace(number.begin(), number.end(), ' ', '0');
    value = int(std::strtol(number.c_str(), nullptr, 10)) * m_multiplier + m_base;
    return true;
}

MySpottersList* CMySpottersTable::GetList(int band, int mode)
{
    if (band < 0 || band >= MYSPOTTERS_BANDS || mode < 0 || mode >= MYSPOTTERS_MODES)
        return nullptr;
    return &m_lists[band * MYSPOTTERS_MODES + mode];
}

void CMySpottersTable::AddSpot(const tagBANDMAP_SPOT& spot, int live)
{
    MySpottersModule& s = mySpotters();
    MySpottersList* list = GetList(spot.nBand, spot.nMode);
    if (!list || spot.lgmtTime + m_lifetime < mySpottersNow())
        return;
    struct Name {
        std::string key, area;
    };
    std::vector<Name> names;
    if (spot.nMode == kSpottedModeCw) {
        if (std::strcmp(spot.szSpotter, MYSPOTTERS_AGGREGATOR_NODE) == 0) {
            char first[32] = {}, second[32] = {};
            const int areas = std::sscanf(spot.szComment, "Heard in %31s and %31s", first, second);
            if (areas >= 1) {
                // Skimmers heard the station themselves: their spots tell more than areas.
                if (s.skimmerSeen)
                    return;
                for (const char* area : {first, second}) {
                    if (area == second && areas < 2)
                        break;
                    const std::string a = std::string(area).substr(0, 3);
                    names.push_back({std::string(MYSPOTTERS_AGGREGATOR_NODE) + "/" + a, a});
                }
            }
        } else if (live && isSkimmerSpotter(spot.szSpotter)) {
            s.skimmerSeen = true;
            s.skimmerSeenAt = mySpottersNow();
        }
    }
    if (names.empty())
        names.push_back({spot.szSpotter, ""});
    for (const Name& name : names) {
        // One entry per spotter: a report of the same node and area replaces the older one too.
        std::erase_if(*list, [&](const auto& e) { return e->Key() == name.key; });
        list->push_back(std::make_unique<CSpotted>(spot, name.area.c_str()));
    }
}

bool CMySpottersTable::Age()
{
    MySpottersModule& s = mySpotters();
    const int64_t at = mySpottersNow();
    int band = 0, mode = 0;
    MYSPOTTERS_getCurrentCell(band, mode);
    const MySpottersList* current = GetList(band, mode);
    bool removedCurrent = false;
    for (auto& list : m_lists) {
        const size_t before = list.size();
        std::erase_if(list, [&](const auto& e) { return e->lgmtTime + m_lifetime < at; });
        if (list.size() != before && &list == current)
            removedCurrent = true;
    }
    if (s.skimmerSeen && at - s.skimmerSeenAt > MYSPOTTERS_SKIMMER_SEEN_SECONDS)
        s.skimmerSeen = false;
    return removedCurrent;
}

void CMySpottersTable::Clear()
{
    for (auto& list : m_lists)
        list.clear();
}

void MYSPOTTERS_init()
{
    MySpottersModule& s = mySpotters();
    SPOTTERS_load();
    s.rules.clear();
    buildCommentRules();
    int minutes = MYSPOTTERS_DEFAULT_LIFETIME_MINUTES;
    QxSettings().GetSettingInt(SECTION_MapState, KEY_MapState_MySpottersLifetime, MYSPOTTERS_DEFAULT_LIFETIME_MINUTES,
                               minutes);
    s.table = std::make_unique<CMySpottersTable>(minutes * 60);
    s.skimmerSeen = false;
    s.skimmerSeenAt = 0;
}

void MYSPOTTERS_free()
{
    MySpottersModule& s = mySpotters();
    s.table.reset();
    s.rules.clear();
    s.longPaths.clear();
    s.shortPaths.clear();
    SPOTTERS_free();
}

void MYSPOTTERS_onSpot(const tagBANDMAP_SPOT* spot, int live)
{
    MySpottersModule& s = mySpotters();
    if (!spot || !s.table)
        return;
    s.table->AddSpot(*spot, live);
    if (isMySpottersCell(spot->nBand, spot->nMode))
        notifyMapWindow();
}

void MYSPOTTERS_age()
{
    MySpottersModule& s = mySpotters();
    if (s.table && s.table->Age())
        notifyMapWindow();
}

void MYSPOTTERS_clear()
{
    if (mySpotters().table)
        mySpotters().table->Clear();
}

void MYSPOTTERS_setLifetime(int minutes)
{
    MySpottersModule& s = mySpotters();
    if (!s.table || minutes * 60 == s.table->GetLifetime())
        return;
    QxSettings().WriteSettingInt(SECTION_MapState, KEY_MapState_MySpottersLifetime, minutes);
    const bool longer = minutes * 60 > s.table->GetLifetime();
    s.table->SetLifetime(minutes * 60);
    if (!longer) {
        MYSPOTTERS_age();
    } else if (!DXANN_isLoggingDisabled()) {
        // Spots of the own call too old for the former lifetime come back from the file.
        BANDMAP_reload();
        notifyMapWindow();
    }
}

int MYSPOTTERS_getLifetime()
{
    const MySpottersModule& s = mySpotters();
    return s.table ? s.table->GetLifetime() : kSpottersNoTableLifetime;
}

void MYSPOTTERS_getCurrentCell(int& band, int& mode)
{
    const int radio = RADIO_getCurrentRadio();
    band = RADIO_getBand(radio);
    mode = RADIO_getMode(radio);
    const int category = RULES_getLogHeaderValue();
    if ((category == QX_MODECATEGORY_RTTY || category == QX_MODECATEGORY_DIGITAL) && mode == kSpottedModeSsb)
        mode = kSpottedModeRtty;
    if (band < 0)
        band = LOG_getEntryBandId();
    if (mode < 0)
        mode = LOG_getEntryModeId();
}

int MYSPOTTERS_getCount()
{
    const MySpottersList* list = currentSpottersList();
    return list ? int(list->size()) : 0;
}

MySpottersPosition MYSPOTTERS_getHeadPosition()
{
    const MySpottersList* list = currentSpottersList();
    return list && !list->empty() ? 1 : 0;
}

CSpotted* MYSPOTTERS_getNext(MySpottersPosition& position)
{
    const MySpottersList* list = currentSpottersList();
    if (!list || position == 0 || position > list->size()) {
        position = 0;
        return nullptr;
    }
    CSpotted* entry = (*list)[position - 1].get();
    position = position < list->size() ? position + 1 : 0;
    return entry;
}

const CGeoPathSP* MYSPOTTERS_getShortPaths(CSpotted* entry)
{
    if (!entry)
        return nullptr;
    if (entry->pShortPath)
        return entry->pShortPath;
    if (entry->nDistance < 0)
        return nullptr;
    auto& path = mySpotters().shortPaths[entry->Key()];
    if (!path) {
        tagLOCATOR_COORDINATES home {0, 0};
        LOCATOR_getHomePosition(&home.latitude, &home.longitude);
        path = std::make_unique<CGeoPathSP>(home, tagLOCATOR_COORDINATES {entry->dLatitude, entry->dLongitude});
    }
    entry->pShortPath = path.get();
    return entry->pShortPath;
}

const CGeoPathLP* MYSPOTTERS_getLongPaths(CSpotted* entry)
{
    if (!entry)
        return nullptr;
    if (entry->pLongPath)
        return entry->pLongPath;
    // The long path is built from the short one, whichever the caller asked for first.
    const CGeoPathSP* shortPath = MYSPOTTERS_getShortPaths(entry);
    if (!shortPath)
        return nullptr;
    auto& path = mySpotters().longPaths[entry->Key()];
    if (!path) {
        tagLOCATOR_COORDINATES home {0, 0};
        LOCATOR_getHomePosition(&home.latitude, &home.longitude);
        path = std::make_unique<CGeoPathLP>(home, tagLOCATOR_COORDINATES {entry->dLatitude, entry->dLongitude},
                                            &shortPath->Points());
    }
    entry->pLongPath = path.get();
    return entry->pLongPath;
}

void MYSPOTTERS_getSpotterInfoText(const CSpotted* entry, std::string& text)
{
    text.clear();
    if (!entry)
        return;
    const std::string title = entry->szArea[0] ? std::string(entry->szSpotter) + " (" + entry->szArea + ")"
                                               : std::string(entry->szSpotter);
    char line[160];
    std::snprintf(line, sizeof line, "%s\n%1.1f\n%s", title.c_str(), entry->dwFrequency / 10.0, entry->szComment);
    text = line;
    if (entry->nDistance >= 0 && entry->nShortPathBearing != 0 && entry->nLongPathBearing != 0) {
        const bool miles = LOG_getDistancesInMiles() != 0;
        const int distance = miles ? int(std::lround(entry->nDistance * kSpottersMilesPerKm)) : entry->nDistance;
        std::snprintf(line, sizeof line, "\n%d %s SP %d\xB0 LP %d\xB0", distance, miles ? "mi" : "km",
                      entry->nShortPathBearing, entry->nLongPathBearing);
        text += line;
    }
}

int MYSPOTTERS_commentStrength(const char* comment)
{
    if (!comment || !*comment)
        return 0;
    std::string upper = comment;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    int value = 0;
    for (auto& rule : mySpotters().rules)
        if (rule->Evaluate(upper, value))
            return value;
    return 0;
}

void MYSPOTTERS_setClock(std::function<int64_t()> clock) { HOOK_install(mySpotters().clock, std::move(clock), TOOLS_utcClock); }
