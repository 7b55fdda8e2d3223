/*
 * Keeps a table of frequency segments by band and mode, fills it from the settings, a MODE.DAT
 * text or the built-in list, and looks up the mode of a frequency in it. Segments from these
 * sources go through SetSegment, which finds the band from the frequencies and drops ranges that
 * do not fit. A stored title is what makes a plan exist: without one Load falls back to plan 0,
 * and creates that when it is missing too. Most free functions at the end serve the one current
 * plan, which must be loaded before they can name a mode.
 */
#include "radio/band_plan.h"

#include "foundation/band_utils.h"
#include "foundation/file_utils.h"
#include "foundation/settings_store.h"
#include "foundation/string_table.h"
#include "platform/ini_store.h"
#include "rules/rules_access.h"
#include "rules/rules_tables.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr unsigned kDefaultPlanTitleId = 58496;
constexpr int kPlan60mBand = BAND_60M;
constexpr size_t kModeDatLineLength = 255;

// Built-in segments, 100 Hz units, stored in this order when MODE.DAT is missing (so the
// second 17 m RTTY range replaces the first, and ranges across two bands are dropped).
struct BandPlanBuiltIn {
    int mode;
    uint32_t low, high;
};
// Segments of different modes may overlap: on 20 m mode 2 has 140700 to 141000 inside mode 0's
// 140000 to 141000. FindMode settles such cases by mode order.
constexpr BandPlanBuiltIn kBandPlanBuiltIn[] = {
    {0, 18000, 18400}, {0, 35000, 36000}, {0, 53515, 53540}, {0, 70000, 70400}, {0, 101000, 101400},
    {0, 140000, 141000}, {0, 180680, 181000}, {0, 210000, 211500}, {0, 248900, 249300}, {0, 280000, 281800},
    {0, 500000, 501000}, {0, 700000, 701500}, {0, 1440000, 1441500}, {0, 4320000, 4321500},
    {0, 12960000, 12961500}, {0, 23200000, 23201500}, {0, 56500000, 57000000}, {0, 103680000, 103700000},
    {0, 240480000, 240500000},
    {1, 18400, 18900}, {1, 36000, 40000}, {1, 53540, 53655}, {1, 70400, 73000}, {1, 141000, 143500},
    {1, 181100, 181680}, {1, 211500, 214500}, {1, 249300, 249900}, {1, 283000, 292000}, {1, 501000, 505000},
    {1, 701500, 704000}, {1, 1441500, 1444000}, {1, 4321500, 4325000}, {1, 12961500, 12968000},
    {1, 23201500, 23208000}, {1, 57000000, 59250000}, {1, 103680000, 103700000}, {1, 240480000, 240500000},
    {2, 18380, 18420}, {2, 35800, 36200}, {2, 70350, 70450}, {2, 702600, 703000}, {2, 101000, 101500},
    {2, 140700, 141000}, {2, 181000, 181100}, {2, 180680, 181680}, {2, 210800, 211200}, {2, 249200, 249300},
    {2, 280500, 281500},
};

// What an older plan 0 lacks: 60 m was added to the bands later.
constexpr BandPlanBuiltIn kBandPlan60m[] = {{0, 53515, 53540}, {1, 53540, 53655}};

// Null while no plan is loaded; the query functions test for that.
std::unique_ptr<CBandPlan> g_bandPlanCurrent;

std::string readBandPlanKey(int n, const char* key, const char* fallback)
{
    std::string text;
    QxSettings().GetSettingStringByName(BANDPLAN_sectionName(n).c_str(), key, fallback, text);
    return text;
}

std::string bandPlanBandKey(int band)
{
    char key[8];
    std::snprintf(key, sizeof key, "B%02d", band);
    return key;
}

// The mode whose section header the word is ("[CW]" ... "[FT4]", any case), else -1.
int modeDatSectionMode(const std::string& upperWord)
{
    for (int mode = 0; mode < BANDPLAN_MODES; ++mode) {
        const char* name = RULES_getModeText(mode, -1);
        if (!name)
            continue;
        std::string header = "[" + std::string(name) + "]";
        for (char& c : header)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        if (header == upperWord)
            return mode;
    }
    return -1;
}

} // namespace

int CBandPlan::Load(int n)
{
    if (n < 0 || n >= BANDPLAN_COUNT)
        return 1;
    // SetSegment only fills slots, so without this the segments of an earlier plan would survive
    // in bands the new one leaves empty.
    ClearAll();
    m_filter = 0;
    const std::string title = readBandPlanKey(n, "Title", "");
    if (title.empty()) {
        if (n != 0) {
            // The recursion goes one level deep, since plan 0 either has a title or is created.
            // The result stays 1 to tell the caller that the object does not hold plan n.
            Load(0);
            return 1;
        }
        CreateDefaultPlan();
        return 0;
    }
    m_title = title;
    // Any stored value other than "0" turns the filter on.
    m_filter = readBandPlanKey(n, "BandPlanAsFilter", "0") != "0" ? 1 : 0;
    bool resave = false;
    for (int band = BANDPLAN_BANDS - 1; band >= 0; --band) {
        const std::string line = readBandPlanKey(n, bandPlanBandKey(band).c_str(), "");
        if (!line.empty()) {
            // The key's band number only finds the line; SetSegment files each segment under the
            // band of its frequencies.
            ReadBandLine(line);
        } else if (band == kPlan60mBand && n == 0) {
            for (const BandPlanBuiltIn& s : kBandPlan60m)
                SetSegment(s.low, s.high, s.mode);
            // Saving makes the added segments permanent. Because Save writes no line for an empty
            // band, a plan 0 stored without 60 m segments gets them again at its next Load.
            resave = true;
        }
    }
    if (resave)
        Save(n);
    return 0;
}

void CBandPlan::Save(int n) const
{
    if (n < 0 || n >= BANDPLAN_COUNT || QxSettings().GetIniPath().empty())
        return;
    // The whole section in one write: a plan is never left half saved.
    std::vector<std::pair<std::string, std::string>> keys;
    // Without a title only the filter key is written, and Load then takes the plan as missing.
    if (!m_title.empty()) {
        keys.emplace_back("Title", m_title);
        for (int band = BANDPLAN_BANDS - 1; band >= 0; --band) {
            std::string line;
            bool any = false;
            for (int mode = 0; mode < BANDPLAN_MODES; ++mode) {
                // An empty slot is still written, as "0-0", because ReadBandLine knows the mode
                // only by the entry's position. A 20 m band with only mode 1 set starts "0-0
                // 141000-143500 0-0" and goes on with "0-0" up to the eighth entry.
                const tagBAND_SEGMENT* s = GetSegment(band, mode);
                char entry[32];
                std::snprintf(entry, sizeof entry, "%lu-%lu ", s ? (unsigned long)s->low : 0ul,
                              s ? (unsigned long)s->high : 0ul);
                line += entry;
                any = any || s;
            }
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            if (any)
                keys.emplace_back(bandPlanBandKey(band), line);
        }
    }
    keys.emplace_back("BandPlanAsFilter", m_filter ? "1" : "0");
    platform::writeProfileSection(BANDPLAN_sectionName(n).c_str(), keys, QxSettings().GetIniPath());
}

int CBandPlan::LoadModeDat()
{
    std::string path;
    if (!TOOLS_findFileNoCase(QxSettings().GetCfgPath(), "MODE.DAT", path))
        return 1;
    std::ifstream file(path);
    if (!file)
        return 1;
    ReadModeDat(file);
    return 0;
}

void CBandPlan::ReadModeDat(std::istream& in)
{
    // Ranges before the first section header belong to no mode and are skipped.
    int mode = -1;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > kModeDatLineLength)
            line.resize(kModeDatLineLength);
        if (line.empty() || line[0] == '#' || line[0] == '\r')
            continue;
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos)
            continue;
        // Only the first word of a line counts, so remarks may follow a header or a range.
        const size_t end = line.find_first_of(" \t\r", start);
        std::string word = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
        for (char& c : word)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        // The header test comes before the dash test, so a mode name with a dash in it is still
        // read as a header.
        const int section = modeDatSectionMode(word);
        if (section >= 0) {
            mode = section;
            continue;
        }
        const size_t dash = word.find('-');
        if (dash == std::string::npos || mode < 0)
            continue;
        // The number parser stops at the dash, so the whole word serves for the low end:
        // "14000-14100" gives 140000 and 141000.
        const int64_t low = BANDPLAN_khzTextToUnits(word.c_str());
        const int64_t high = BANDPLAN_khzTextToUnits(word.c_str() + dash + 1);
        // The upper limit is checked before the values are narrowed to 32 bits; low needs no limit
        // of its own because it is not above high.
        if (low > 0 && high > 0 && low <= high && high <= int64_t(UINT32_MAX))
            SetSegment(uint32_t(low), uint32_t(high), mode);
    }
}

void CBandPlan::ReadBandLine(const std::string& line)
{
    size_t at = 0;
    // The mode is the entry's position, so an entry without a dash, or the empty one between two
    // blanks, still uses up a mode. "0-0 141000-143500" leaves mode 0 unset and gives mode 1 its
    // range.
    for (int mode = 0; mode < BANDPLAN_MODES && at < line.size(); ++mode) {
        const size_t blank = line.find(' ', at);
        const std::string entry = line.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
        at = blank == std::string::npos ? line.size() : blank + 1;
        const size_t dash = entry.find('-');
        if (dash == std::string::npos)
            continue;
        const unsigned long low = std::strtoul(entry.c_str(), nullptr, 10);
        const unsigned long high = std::strtoul(entry.c_str() + dash + 1, nullptr, 10);
        if (low != 0 && high != 0 && low <= UINT32_MAX && high <= UINT32_MAX)
            SetSegment(uint32_t(low), uint32_t(high), mode);
    }
}

void CBandPlan::CreateDefaultPlan()
{
    ClearAll();
    // The built-in list is used only when the file could not be read; a MODE.DAT without usable
    // ranges leaves the plan empty.
    if (LoadModeDat() == 1)
        for (const BandPlanBuiltIn& s : kBandPlanBuiltIn)
            SetSegment(s.low, s.high, s.mode);
    // The title must be set before Save, which would otherwise store the plan as a missing one.
    m_title = APP_string(kDefaultPlanTitleId, "Default");
    Save(0);
}

void CBandPlan::SetSegment(uint32_t low, uint32_t high, int mode)
{
    if (mode < 0 || mode >= BANDPLAN_MODES || high < low)
        return;
    // Both ends must lie in the same band: a range from 70000 to 101400 starts in 40 m and ends in
    // 30 m, so it is dropped. An accepted range replaces the one already in its slot.
    const int band = TOOLS_getBandFromFrequency(low);
    if (band < 0 || band >= BANDPLAN_BANDS || TOOLS_getBandFromFrequency(high) != band)
        return;
    m_segments[band][mode] = tagBAND_SEGMENT{low, high};
}

void CBandPlan::ClearSegment(int band, int mode)
{
    if (band >= 0 && band < BANDPLAN_BANDS && mode >= 0 && mode < BANDPLAN_MODES)
        m_segments[band][mode].reset();
}

void CBandPlan::ClearAll()
{
    for (auto& band : m_segments)
        for (auto& slot : band)
            slot.reset();
}

const tagBAND_SEGMENT* CBandPlan::GetSegment(int band, int mode) const
{
    if (band < 0 || band >= BANDPLAN_BANDS || mode < 0 || mode >= BANDPLAN_MODES || !m_segments[band][mode])
        return nullptr;
    // Points into the plan itself, so it must not be kept across a Load, a ClearAll or the plan's
    // end.
    return &*m_segments[band][mode];
}

int CBandPlan::FindMode(uint32_t frequency) const
{
    const int band = TOOLS_getBandFromFrequency(frequency);
    if (band < 0 || !RULES_isContestBand(band))
        return -1;
    for (int mode = 0; mode < BANDPLAN_MODES; ++mode) {
        if (!RULES_isContestMode(mode))
            continue;
        // Both ends belong to the segment. With the built-in segments 140750 gives mode 0, or mode
        // 2 in a contest that has mode 2 but not mode 0.
        const tagBAND_SEGMENT* s = GetSegment(band, mode);
        if (s && s->low <= frequency && frequency <= s->high)
            return mode;
    }
    return -1;
}

std::string BANDPLAN_sectionName(int n)
{
    char section[16];
    std::snprintf(section, sizeof section, "BandPlan%d", n);
    return section;
}

std::string BANDPLAN_readTitle(int n) { return readBandPlanKey(n, "Title", ""); }

std::string BANDPLAN_caption(int n)
{
    std::string title = BANDPLAN_readTitle(n);
    if (!title.empty())
        return title;
    if (n == 0) {
        BANDPLAN_ensureDefaultPlan();
        return APP_string(kDefaultPlanTitleId, "Default");
    }
    char caption[32];
    std::snprintf(caption, sizeof caption, "Band plan %d", n);
    return caption;
}

void BANDPLAN_ensureDefaultPlan()
{
    CBandPlan scratch;
    // The object is thrown away; what matters is that Load writes plan 0 to the settings when it
    // is missing.
    scratch.Load(0);
}

void BANDPLAN_unloadCurrentPlan() { g_bandPlanCurrent.reset(); }

int BANDPLAN_loadCurrentPlan(int n)
{
    g_bandPlanCurrent = std::make_unique<CBandPlan>();
    // After a result of 1 there is still a current plan: it holds plan 0, or stays empty when n is
    // out of range, and an empty plan gives -1 for every frequency.
    return g_bandPlanCurrent->Load(n);
}

void BANDPLAN_select(int n)
{
    BANDPLAN_unloadCurrentPlan();
    // The result is dropped, so choosing a plan that does not exist leaves plan 0 current without
    // notice.
    BANDPLAN_loadCurrentPlan(n);
}

int BANDPLAN_getModeOfFrequency(uint32_t frequency) { return g_bandPlanCurrent ? g_bandPlanCurrent->FindMode(frequency) : -1; }

int BANDPLAN_isFilter() { return g_bandPlanCurrent ? g_bandPlanCurrent->IsFilter() : 0; }

int64_t BANDPLAN_khzTextToUnits(const char* text)
{
    if (!text)
        return 0;
    // Text read as NaN fails the negated test below and gives 0, like text without a number.
    const double khz = std::strtod(text, nullptr);
    // Beyond any band: kept from overflowing the conversion.
    if (!(khz > -1e12 && khz < 1e12))
        return 0;
    return int64_t(khz * 10.0);
}

std::string BANDPLAN_khzText(uint32_t units)
{
    char text[32];
    // 140255 gives "14025.5", which BANDPLAN_khzTextToUnits turns back into 140255.
    std::snprintf(text, sizeof text, "%.1f", double(units) / 10.0);
    return text;
}
