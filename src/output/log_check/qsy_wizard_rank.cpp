/*
 * Scores the contest's bands for one station and keeps the result in file-level state for the
 * wizard window to read. QSYWIZ_rankBands parses the forecast, tries a made-up QSO on each band,
 * drops bands where it would be invalid, a dupe or no new multiplier, and scores the rest. It then
 * sorts a copy of the scores into g_ranking and posts a message to the window. The getters only
 * read this state, which stands until the next ranking or QSYWIZ_reset.
 */
#include "output/log_check/qsy_wizard_rank.h"

#include "foundation/fixed_field.h"
#include "foundation/frame_messages.h"
#include "log/exchange_guess.h"
#include "log/index/dupe_sheet.h"
#include "log/index/mode_functions.h"
#include "log/index/worked_trackers.h"
#include "log/index/zone_tracker.h"
#include "log/file/log_accessors.h"
#include "log/store/qso_record.h"
#include "maps/hamcap_link.h"
#include "output/output_text.h"
#include "platform/post_queue.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "rules/call_area_tracker.h"
#include "rules/current_rules.h"
#include "rules/grid_word_foc_trackers.h"
#include "rules/output_facts.h"
#include "rules/prefix_tracker.h"
#include "rules/rules_access.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

std::string g_callsign;
int g_marked[2] = {-1, -1};
// Indexed by band id, whereas g_ranking is indexed by place and holds band ids.
int g_scores[QSYWIZ_BANDS] = {};
int g_ranking[QSYWIZ_BANDS];
bool g_rankingReady = false;

// Static storage starts at zero, which would read as band 0 in every place, so the ranking is
// filled with -1 before its first use.
void ensureRanking()
{
    if (!g_rankingReady) {
        for (int& r : g_ranking)
            r = -1;
        g_rankingReady = true;
    }
}

// Numbers separated by "," or CR, 24 a row; the rest stays 0 once no separator follows.
void readForecast(const char* text, int table[QSYWIZ_FORECAST_ROWS][QSYWIZ_FORECAST_HOURS])
{
    const char* p = text ? text : "";
    for (int row = 0; row < QSYWIZ_FORECAST_ROWS; ++row)
        for (int hour = 0; hour < QSYWIZ_FORECAST_HOURS; ++hour) {
            if (!p)
                return;
            // Values run on across rows: a CR separates like a comma and does not start a new row.
            // "3,5\r\n7" fills hours 0, 1 and 2 of row 0 with 3, 5 and 7, as strtol skips the line
            // feed as white space.
            table[row][hour] = int(std::strtol(p, nullptr, 10));
            const char* next = std::strpbrk(p, ",\r");
            p = next ? next + 1 : nullptr;
        }
}

bool homeStation(const tagQSO_v4* q) { return RULES_findHomeCountry(q) != nullptr; }

// Scores a zone only when RULES_findHomeCountry finds an entry for the trial record. The exchange
// is guessed again here because the record's band has changed since the guess in QSYWIZ_rankBands.
int zoneRule(tagQSO_v4* trial)
{
    if (!homeStation(trial))
        return 0;
    LOG_guessExchange(trial, 1, 0);
    return ZONE_isNewZone(trial) ? 1 : 0;
}

int countryTest(tagQSO_v4* trial)
{
    return RULES_isCountryMultiplier(trial) && CTY_fillEntityFields(trial) ? 1 : 0;
}

int prefixIfCounted(tagQSO_v4* trial)
{
    return RULES_countsForPrefixMultiplier(trial) && PREFIX_isNewPrefix(trial) ? 1 : 0;
}

// Whether the station would be a new multiplier of any kind on the trial record's band;
// -1 when the contest never suggests the band.
int isNewMultiplier(tagQSO_v4* trial)
{
    using Mult = RulesQsyMultiplier;
    // One flag for each multiplier the contest may count; a single one set is enough. The caller
    // accepts only 1, so -1 and 0 both leave the band unscored.
    int m1 = 0, m2 = 0, m3 = 0;
    switch (RULES_getQsyMultiplier()) {
    case Mult::Prefix:
        m1 = PREFIX_isNewPrefix(trial) ? 1 : 0;
        m2 = zoneRule(trial);
        break;
    case Mult::PrefixWhenDx:
        m1 = RULES_isOwnStationDx() ? prefixIfCounted(trial) : countryTest(trial);
        break;
    case Mult::None:
        break;
    case Mult::MiscInfo:
        m1 = MISCINFO_isNewMultiplier(trial) ? 1 : 0;
        m2 = zoneRule(trial);
        break;
    case Mult::CallArea:
        m1 = RULES_isQsoValid(trial) && CALLAREA_isNewMultiplier(trial) ? 1 : 0;
        m2 = zoneRule(trial);
        break;
    case Mult::CountedPrefix:
        m1 = prefixIfCounted(trial);
        m2 = zoneRule(trial);
        break;
    case Mult::NeverSuggested:
        return -1;
    case Mult::CountryAndHomeZone:
        m1 = countryTest(trial);
        // Unlike zoneRule, this tests the zone without guessing the exchange again, so it uses
        // what the trial record already holds.
        m2 = homeStation(trial) && ZONE_isNewZone(trial) ? 1 : 0;
        break;
    case Mult::Country:
        m1 = countryTest(trial);
        m2 = zoneRule(trial);
        switch (RULES_getSecondMultiplier()) {
        case RulesSecondMultiplier::Headquarters: m3 = HQMULT_isNewMultiplier(trial) ? 1 : 0; break;
        case RulesSecondMultiplier::MiscInfo: m3 = MISCINFO_isNewMultiplier(trial) ? 1 : 0; break;
        case RulesSecondMultiplier::None: break;
        }
        break;
    }
    return m1 || m2 || m3 ? 1 : 0;
}

} // namespace

// Maps a band id to its row in the forecast table: bands 1 and 2 both give row 0, band 5 gives row
// 3 and band 9 gives row 7. Band 0 and ids from 10 up give -1.
int QSYWIZ_forecastRow(int band)
{
    // 160 m shares the 80 m row; 60 m, 6 m and up have none.
    static const int kRows[10] = {-1, 0, 0, 1, 2, 3, 4, 5, 6, 7};
    return band >= 0 && band < 10 ? kRows[band] : -1;
}

void QSYWIZ_rankBands(const char* callsign, int currentBand, const char* forecast)
{
    // On an empty or unresolved callsign the previous ranking stays in place and no message is
    // posted.
    tagCTY_ENTITY entity{};
    if (!callsign || !*callsign || !CTY_lookupCallsign(callsign, &entity))
        return;
    ensureRanking();
    int table[QSYWIZ_FORECAST_ROWS][QSYWIZ_FORECAST_HOURS] = {};
    readForecast(forecast, table);
    // Clears the scores of the previous station. Bands skipped below keep this value, which later
    // marks them as not ranked.
    for (int& s : g_scores)
        s = QSYWIZ_UNSCORED;

    const int bands = RULES_getBandCount();
    if (bands > 1) {
        tagQSO_v4 trial{};
        TOOLS_copyField(trial.szLoggedCall, callsign);
        trial.nModeID = LOG_getCurrentModeId();
        TOOLS_copyField(trial.szRcvd, MODE_getDefaultRst(trial.nModeID, 0));
        trial.nCqZone = entity.nCqZone;
        trial.nItuZone = entity.nItuZone;
        trial.nEntity = entity.nEntity;
        trial.byContinent = uint8_t(entity.nContinent);
        LOG_guessExchange(&trial, 1, 0);
        // Hour of the day from a count of seconds: 50400 / 3600 is 14, so column 14 of the
        // forecast is used.
        const int hour = int((OUTPUT_now() / 3600) % 24);
        // Neighbours are taken from the contest's band list, not from adjacent band ids. Positions
        // beyond either end give -1.
        auto bandAt = [bands](int p) { return p >= 0 && p < bands ? RULES_getBand(p) : -1; };
        for (int p = 0; p < bands; ++p) {
            const int b = RULES_getBand(p);
            if (b == currentBand || b < 0 || b >= QSYWIZ_BANDS)
                continue;
            trial.nBandID = b;
            if (!RULES_isQsoValid(&trial) || !DUPE_isNewQso(&trial))
                continue;
            if (isNewMultiplier(&trial) != 1)
                continue;
            // A band beside the current one with a forecast of 45 scores 2 + 10 + 45 = 57. With a
            // forecast of 0 it scores 2 + 10 - 300 = -288, which is still ranked, but behind the
            // open bands. A band without a forecast row gets neither addition nor penalty.
            int score = 2;
            if (bandAt(p - 1) == currentBand)
                score += 10;
            if (bandAt(p + 1) == currentBand)
                score += 10;
            if (RULES_getQsyRuleSeconds() > 0 && (b == g_marked[0] || b == g_marked[1]))
                score += 200;
            const int row = QSYWIZ_forecastRow(b);
            if (row >= 0) {
                const int v = table[row][hour];
                score += v >= 1 ? v : -300;
            }
            g_scores[b] = score;
        }
    }

    // The sort works on a copy, because g_scores must stay indexed by band id for QSYWIZ_getScore.
    int scores[QSYWIZ_BANDS];
    for (int i = 0; i < QSYWIZ_BANDS; ++i) {
        g_ranking[i] = i;
        scores[i] = g_scores[i];
    }
    // Equal scores are exchanged too, so the higher band index comes first among them.
    for (int n = QSYWIZ_BANDS; n >= 2; --n)
        for (int i = 1; i < n; ++i)
            if (scores[i] >= scores[i - 1]) {
                // Score and band id must move together. Each pass carries the lowest remaining
                // score to the end of the range.
                std::swap(scores[i], scores[i - 1]);
                std::swap(g_ranking[i], g_ranking[i - 1]);
            }
    // QSYWIZ_UNSCORED is below any score the loop can give, so these places form the tail and a
    // reader can stop at the first -1.
    for (int i = 0; i < QSYWIZ_BANDS; ++i)
        if (scores[i] == QSYWIZ_UNSCORED)
            g_ranking[i] = -1;

    // Callsign and message come last, when scores and ranking already belong to this station.
    g_callsign = callsign;
    platform::postMessage(platform::WM_APP, QX_WND_QSYWIZARD, 0);
}

// Scores return to 0 here, not to QSYWIZ_UNSCORED, while the ranking returns to -1 in every place.
void QSYWIZ_reset()
{
    g_callsign.clear();
    g_marked[0] = g_marked[1] = -1;
    for (int& s : g_scores)
        s = 0;
    g_rankingReady = false;
    ensureRanking();
}

// The pointer refers to g_callsign's own buffer, so it must not be kept across a new ranking or a
// reset.
const char* QSYWIZ_getCallsign() { return g_callsign.c_str(); }

int QSYWIZ_getRankedBand(int place)
{
    ensureRanking();
    return place >= 0 && place < QSYWIZ_BANDS ? g_ranking[place] : -1;
}

int QSYWIZ_getScore(int band) { return band >= 0 && band < QSYWIZ_BANDS ? g_scores[band] : 0; }
int QSYWIZ_getMarkedBand1() { return g_marked[0]; }
int QSYWIZ_getMarkedBand2() { return g_marked[1]; }
// The forecast is fetched only with the propagation program's Charts page.
bool QSYWIZ_isSourceReady() { return HAMCAP_isReady() && HAMCAP_getTab() == 1; }
