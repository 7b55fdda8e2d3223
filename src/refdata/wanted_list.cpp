/*
 * Reads the user's file of wanted countries and multipliers into one set of names per band, and
 * tells for a QSO on which bands it is still wanted. WANTED_load() replaces the tables as a whole;
 * WANTED_check() matches a QSO against them and leaves the band names in the shared state for
 * WANTED_getText(). Before a load, or after a failed one, the tables are empty and a check finds
 * nothing.
 */
#include "refdata/wanted_list.h"

#include "foundation/band_utils.h"
#include "foundation/settings_store.h"
#include "log/index/zone_tracker.h"
#include "log/store/qso_record.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/data_file_path.h"
#include "rules/rules_access.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace {

constexpr int kLineBuffer = 256; // lines of up to 255 characters
constexpr int kMaxWords = 10;
constexpr char kAllBandsText[] = "WANTED ALL BANDS!";

struct WantedState {
    std::unordered_set<std::string> countries[BAND_COUNT];
    std::unordered_set<std::string> multipliers[BAND_COUNT];
    std::string text;
    int loaded = 0;
};
WantedState g_wanted;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Splits at blanks and tabs into at most ten words, the name and up to nine bands. The last
// character of the name picks the tables: ':' for countries, ')' for multipliers; a line with
// neither is ignored. "DL:" alone enters DL for every band.
void readLine(const char* line)
{
    std::string words[kMaxWords];
    int count = 0;
    for (const char* p = line; *p && count < kMaxWords;) {
        while (isBlank(*p))
            ++p;
        const char* start = p;
        while (*p && !isBlank(*p))
            ++p;
        if (p > start)
            words[count++] = std::string(start, size_t(p - start));
    }
    if (!count)
        return;
    std::string name = words[0];
    const char mark = name.back();
    if (mark != ':' && mark != ')')
        return;
    name.pop_back();
    auto& tables = mark == ':' ? g_wanted.countries : g_wanted.multipliers;
    if (count == 1) {
        for (auto& table : tables)
            table.insert(name);
        return;
    }
    for (int i = 1; i < count; ++i) {
        // A word that is not a known band is skipped and the others on the line still count.
        const int band = TOOLS_getBandFromName(words[i].c_str());
        if (band >= 0 && band < BAND_COUNT)
            tables[band].insert(name);
    }
}

} // namespace

int WANTED_load()
{
    // Clearing first means that a missing name or file leaves no entries of an earlier load
    // behind.
    WANTED_free();
    const char* name = RULES_getMultiplierFileId();
    if (!name || !*name)
        return 0;
    const std::string path = REFDATA_findFile(QxSettings().GetCfgPath(), name);
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file)
        return 0;
    char line[kLineBuffer];
    while (std::fgets(line, sizeof line, file)) {
        line[std::strcspn(line, "\r\n")] = 0;
        if (line[0] == '#')
            continue;
        readLine(line);
    }
    std::fclose(file);
    g_wanted.loaded = 1;
    return 1;
}

void WANTED_free()
{
    for (auto& table : g_wanted.countries)
        table.clear();
    for (auto& table : g_wanted.multipliers)
        table.clear();
    g_wanted.text.clear();
    g_wanted.loaded = 0;
}

int WANTED_isLoaded() { return g_wanted.loaded; }

int WANTED_check(const tagQSO_v4* qso)
{
    // Cleared before the null test, so the text does not outlive the check it came from.
    g_wanted.text.clear();
    if (!qso)
        return 0;
    char multiplier[64] = {};
    // Without a zone key the multiplier stays empty, and the loop below then tests the country
    // alone.
    if (RULES_findHomeCountryOfQso(qso) == 1 && ZONE_getZoneKey(qso, multiplier)) {
        multiplier[sizeof multiplier - 1] = 0;
        RULES_normaliseMultiplierText(multiplier);
    } else {
        multiplier[0] = 0;
    }
    const tagCTY_ENTITY* entity = CTY_getEntity(qso->nEntity);
    const int bandCount = RULES_getBandCount();
    const int modeCount = RULES_getModeCount();
    int wantedBands = 0;
    std::string text;
    for (int b = 0; b < bandCount; ++b) {
        const int band = RULES_getBand(b);
        if (band < 0 || band >= BAND_COUNT)
            continue;
        bool wanted = false;
        // One mode in which the QSO would be new is enough for the band. Being new is not
        // sufficient: the name must also be listed for that band, and the set lookup compares it
        // exactly.
        for (int m = 0; m < modeCount && !wanted; ++m) {
            const int mode = RULES_getMode(m);
            if (multiplier[0] && ZONE_isNotWorked(multiplier, mode, band) && g_wanted.multipliers[band].count(multiplier))
                wanted = true;
            else if (entity && CTY_isNewCountry(entity, mode, band) && g_wanted.countries[band].count(entity->szPrefix))
                wanted = true;
        }
        if (wanted) {
            ++wantedBands;
            const char* bandName = RULES_getBandName(band);
            text += bandName ? bandName : "";
            text += ' ';
        }
    }
    // Each wanted band added its name and a space. If all bands of the rules are wanted, one
    // phrase replaces the list; otherwise the trailing space is cut off.
    if (wantedBands > 0 && wantedBands == bandCount)
        text = kAllBandsText;
    else if (!text.empty())
        text.pop_back();
    g_wanted.text = text;
    return wantedBands > 0 ? 1 : 0;
}

// Refers to the shared text, which the next WANTED_check(), WANTED_load() or WANTED_free()
// changes; copy it to keep it.
const std::string& WANTED_getText() { return g_wanted.text; }
