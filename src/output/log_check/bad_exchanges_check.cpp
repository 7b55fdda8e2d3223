/*
 * Goes through the open log once and lists QSOs whose received exchange looks wrong.
 * BADEXCH_checkLog hands the QSOs in log order to one Checker, which tests the form of the
 * exchange, compares it with reference data and then with the first QSO of the same callsign. With
 * discrepanciesOnly just that last comparison runs. One QSO can give several findings. The
 * exchange kind and the locator flag are read once at the start and choose the tests, so the
 * contest must stay the same during a run.
 */
#include "output/log_check/bad_exchanges_check.h"

#include "foundation/fixed_field.h"
#include "foundation/text_utils.h"
#include "log/exchange_guess.h"
#include "log/index/mode_functions.h"
#include "log/file/log_accessors.h"
#include "log/file/log_file.h"
#include "log/store/qso_record.h"
#include "output/log_check/check_report_file.h"
#include "refdata/country_file.h"
#include "refdata/country_resolver.h"
#include "refdata/exchange_db.h"
#include "refdata/fcc_database.h"
#include "refdata/grid_polygons.h"
#include "refdata/iota_tables.h"
#include "rules/output_facts.h"
#include "rules/rules_access.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

namespace {

// Stops at the end of the array, so a field filled to its last byte without a NUL is read
// correctly.
template <size_t N> std::string field(const char (&f)[N]) { return std::string(f, strnlen(f, N)); }

// The received exchange: the received text after the mode's default report.
std::string exchangeOf(const tagQSO_v4& q)
{
    const std::string rcvd = field(q.szRcvd);
    // A mode outside 0 to 7 is treated as mode 0 before the report length is looked up.
    const int mode = q.nModeID >= 0 && q.nModeID < 8 ? q.nModeID : 0;
    const size_t skip = size_t(std::max(0, MODE_getDefaultRstLength(mode)));
    // With a report length of 3, "59914" gives "14", while "599" or anything shorter gives an
    // empty exchange.
    return skip < rcvd.size() ? rcvd.substr(skip) : std::string();
}

bool isExchangeMultiplier(const std::string& text)
{
    char buffer[32] = {};
    TOOLS_copyField(buffer, text.c_str());
    return RULES_findExchangeMultiplier(buffer) != nullptr;
}

bool isNumber(const std::string& text) { return TOOLS_isNumber(text.c_str(), 0) != 0; }

// Holds the state of one pass over the log. The first QSO of each callsign is remembered as it
// comes by, so QSOs must be passed in ascending order and a new run needs a new Checker.
class Checker {
public:
    Checker(bool discrepanciesOnly) : m_only(discrepanciesOnly)
    {
        m_check = RULES_getExchangeCheck();
        m_locator = RULES_isLocatorContest() != 0;
        // The entity numbers come from looking up a sample callsign of each country. They are used
        // only with the licence database, so they stay -1 without it.
        if (FCC_isLoaded()) {
            tagCTY_ENTITY e{};
            m_usEntity = CTY_lookupCallsign("K1ABC", &e) ? e.nEntity : -1;
            // Cleared so that the second lookup does not start with the first one's values.
            e = {};
            m_veEntity = CTY_lookupCallsign("VE1ABC", &e) ? e.nEntity : -1;
        }
    }

    void Check(int index, const tagQSO_v4& q)
    {
        // Add takes the QSO number, time, band and callsign from these two members, so they must
        // be set before a test runs.
        m_index = index;
        m_qso = &q;
        const std::string e = exchangeOf(q);
        // Decides in the tests below whether the exchange is held against the contest's
        // multipliers or may be a serial number.
        const bool home = RULES_findHomeCountry(&q) != nullptr;
        if (!m_only) {
            FormChecks(q, e, home);
            DatabaseChecks(q, e, home);
        }
        EarlierQsos(index, q, e, home);
        if (!m_only)
            IotaCheck(q);
    }

    std::vector<tagBADEXCH_FINDING> findings;

private:
    // QSO numbers shown to the user start at 1, which leaves 0 in other to mean that no second QSO
    // is involved.
    void Add(const std::string& exchange, const std::string& message, int other = 0)
    {
        const tagQSO_v4& q = *m_qso;
        const tagCHECK_QSO_TEXTS t = CHECKFILE_qsoTime(q.lgmtTime);
        tagBADEXCH_FINDING f;
        f.qsoNumber = m_index + 1;
        f.date = t.date;
        f.time = t.time;
        f.band = CHECKFILE_bandText(q);
        f.callsign = field(q.szLoggedCall);
        f.exchange = exchange;
        f.message = message;
        f.otherQso = other;
        char line[512];
        // The text line is cut at 511 characters; the message field keeps the whole text.
        std::snprintf(line, sizeof line, "%5d %04d-%02d-%02d %02d:%02d %8s %-14s %-6s: %s\n", f.qsoNumber, t.year,
                      t.month, t.day, t.hour, t.minute, f.band.c_str(), f.callsign.c_str(), exchange.c_str(),
                      message.c_str());
        f.line = line;
        findings.push_back(std::move(f));
    }
    void Suspicious(const std::string& text) { Add(text, "Suspicious: " + text); }

    void FormChecks(const tagQSO_v4& q, const std::string& e, bool home)
    {
        switch (m_check) {
        case CheckKind::ItuZone:
            // No form test for this kind; DatabaseChecks compares the zone number with the country
            // data.
            break;
        case CheckKind::HomeOrSerial:
        case CheckKind::Rda:
            if (home) {
                if (!isExchangeMultiplier(e))
                    Suspicious(e);
            } else if (!isNumber(e)) {
                Add(e, "Suspicious Serial Number");
            }
            break;
        case CheckKind::Sweepstakes: {
            const std::string serial = field(q.szRcvd2), precedence = field(q.szPrecedence),
                              check = field(q.szMiscInfo);
            if (!isNumber(serial))
                Add(serial, "Suspicious Serial Number");
            // An empty precedence passes, and only the first character is tested.
            if (!precedence.empty() && std::strchr("ABQUMS", precedence[0]) == nullptr)
                Add(precedence, "Suspicious Precedence");
            if (!isExchangeMultiplier(e))
                Suspicious(e);
            // Must be a number of exactly two characters: "73" passes, "5" and "1973" are
            // reported.
            if (check.size() != 2 || !isNumber(check))
                Suspicious(check);
            break;
        }
        case CheckKind::Sprint: {
            const std::string serial = field(q.szMiscInfo2), name = field(q.szMiscInfo);
            if (!isNumber(serial))
                Add(serial, "Suspicious Serial Number");
            if (!isExchangeMultiplier(e))
                Suspicious(e);
            if (!TOOLS_isAlphabetic(name.c_str()))
                Suspicious(name);
            break;
        }
        case CheckKind::Plain:
        case CheckKind::CqZone:
        case CheckKind::Iota:
        case CheckKind::Offered:
            if (home) {
                std::string key = e;
                // One leading zero is dropped for the lookup, so "05" is searched as "5". The
                // finding still shows the exchange as logged.
                if (isNumber(key) && !key.empty() && key[0] == '0')
                    key.erase(0, 1);
                if (!isExchangeMultiplier(key))
                    Suspicious(e);
            } else if (RULES_usesSerialNumbers() && !isNumber(e)) {
                Add(e, "Suspicious Serial Number");
            }
            break;
        }
    }

    void Differs(const std::string& logged, const std::string& expected)
    {
        // An empty expected text means there is nothing to compare with, which is not a
        // discrepancy.
        if (expected.empty() || logged == expected)
            return;
        // For this kind equal first two characters are enough: "AB12" against an expected "AB34"
        // is accepted, against "CD34" it is reported.
        if (m_check == CheckKind::Rda && logged.compare(0, 2, expected, 0, 2) == 0)
            return;
        Add(logged, "Differs from database: " + expected);
    }

    void DatabaseChecks(const tagQSO_v4& q, const std::string& e, bool home)
    {
        // A trial QSO gets only the callsign, band, mode and country data, never the logged
        // exchange. LOG_guessExchange then works on it, and its fields are compared with the
        // logged ones.
        tagQSO_v4 trial{};
        TOOLS_copyField(trial.szLoggedCall, field(q.szLoggedCall).c_str());
        trial.nBandID = q.nBandID;
        trial.nModeID = q.nModeID >= 0 && q.nModeID < 8 ? q.nModeID : 0;
        // exchangeOf cuts the default report off the trial's received text as well, so the report
        // has to be there before the guess.
        TOOLS_copyField(trial.szRcvd, MODE_getDefaultRst(trial.nModeID, 0));
        tagCTY_ENTITY entity{};
        const bool resolved = CTY_lookupCallsign(trial.szLoggedCall, &entity) != 0;
        if (resolved) {
            trial.nEntity = entity.nEntity;
            trial.nCqZone = entity.nCqZone;
            trial.nItuZone = entity.nItuZone;
            trial.byContinent = uint8_t(entity.nContinent);
        }
        LOG_guessExchange(&trial, 1, 0);
        // The exchange itself is compared for home stations only, while the szMiscInfo text below
        // is compared for all.
        if (home)
            Differs(e, exchangeOf(trial));
        Differs(field(q.szMiscInfo), field(trial.szMiscInfo));
        if (m_locator) {
            const std::string grid = field(q.szRcvd2);
            // The grid was already judged when byGridCheck was set: 0 gives no finding, 1 also
            // lists the entities found for the grid, and values above 2 are reported as unknown.
            if (q.byGridCheck == 1) {
                std::string areas;
                GRIDS_findEntitiesOfGrid(grid.c_str(), areas);
                Add(grid, "Suspicious Grid Square (" + (areas.empty() ? std::string("None") : areas) + ")");
            } else if (q.byGridCheck == 2) {
                Add(grid, "Grid Square syntax error");
            } else if (q.byGridCheck != 0) {
                Add(grid, "Unknown error");
            }
            // Zero-filled, so when the lookup writes nothing the text is empty and Differs stays
            // silent.
            char expected[64] = {};
            DTB_lookup(trial.szLoggedCall, expected, 2);
            Differs(grid, expected);
        }

        // Zones of the station's country.
        char message[64];
        // Compared as numbers, so "05" matches zone 5. Text that is not a number becomes 0 and is
        // reported, because the expected zone is above 0.
        if (resolved && m_check == CheckKind::CqZone && entity.nCqZone > 0 && std::atoi(e.c_str()) != entity.nCqZone) {
            std::snprintf(message, sizeof message, "CTY expects %s Zone: %02d", "CQ", entity.nCqZone);
            Add(e, message);
        }
        // Unlike the CQ test, an exchange that is not a number is passed over here.
        if (resolved && m_check == CheckKind::ItuZone && entity.nItuZone > 0 && isNumber(e) &&
            std::atoi(e.c_str()) != entity.nItuZone) {
            std::snprintf(message, sizeof message, "CTY expects %s Zone: %02d", "ITU", entity.nItuZone);
            Add(e, message);
        }

        // The US licence database, for US and Canadian callsigns.
        if (FCC_isLoaded() && resolved && entity.nEntity > 0 &&
            (entity.nEntity == m_usEntity || entity.nEntity == m_veEntity) &&
            std::strchr(trial.szLoggedCall, '/') == nullptr) {
            // Callsigns with a slash do not get this far. An entity number left at -1 cannot match
            // either, since the QSO's entity must be above 0.
            const char* state = FCC_lookup(trial.szLoggedCall);
            if (state && *state) {
                // The state counts only in contests that exchange it; otherwise being in the
                // database is enough.
                if (RULES_exchangeIsStateInUsa() && e != state)
                    Add(e, std::string("FCC expected: ") + state);
            } else {
                Add(e, "Not found in the FCC database");
            }
        }
    }

    void EarlierQsos(int index, const tagQSO_v4& q, const std::string& e, bool home)
    {
        // Outside these cases the exchange may change with every QSO, as a serial number does, so
        // a difference would mean nothing.
        if (!home && !m_locator && m_check != CheckKind::Iota)
            return;
        const std::string call = field(q.szLoggedCall);
        // Stores the index only for a new callsign, so later QSOs are compared with the first one,
        // not with the one before. With a station in QSOs 3, 8 and 20, both 8 and 20 are held
        // against 3; an error in QSO 3 therefore shows up at each later one.
        const auto [it, fresh] = m_first.try_emplace(call, index);
        if (fresh)
            return;
        const tagQSO_v4* first = LOG_getQso(it->second);
        if (!first)
            return;
        // The map holds zero-based indexes: index 2 is shown as QSO #3.
        const int other = it->second + 1;
        auto compare = [&](const std::string& mine, const std::string& theirs) {
            if (mine != theirs) {
                char message[64];
                std::snprintf(message, sizeof message, "Differs from QSO #%d: ", other);
                Add(mine, message + theirs, other);
            }
        };
        switch (m_check) {
        case CheckKind::Sweepstakes:
            // The serial number in szRcvd2 is left out, since it is expected to differ between
            // QSOs.
            compare(field(q.szPrecedence), field(first->szPrecedence));
            compare(e, exchangeOf(*first));
            compare(field(q.szMiscInfo), field(first->szMiscInfo));
            break;
        case CheckKind::Iota:
            compare(field(q.szMiscInfo), field(first->szMiscInfo));
            break;
        case CheckKind::Sprint:
            // The serial number in szMiscInfo2 is left out here too.
            compare(e, exchangeOf(*first));
            compare(field(q.szMiscInfo), field(first->szMiscInfo));
            break;
        case CheckKind::Plain:
        case CheckKind::ItuZone:
        case CheckKind::HomeOrSerial:
        case CheckKind::Rda:
        case CheckKind::CqZone:
        case CheckKind::Offered: {
            const std::string theirs = exchangeOf(*first);
            const bool exchangeDiffers = home && e != theirs;
            const std::string grid = field(q.szRcvd2), theirGrid = field(first->szRcvd2);
            // Grids are compared only when both QSOs have one; a grid missing on either side is no
            // discrepancy.
            const bool gridDiffers = m_locator && !grid.empty() && !theirGrid.empty() && grid != theirGrid;
            // At most one finding comes from this group: a differing grid hides a differing
            // exchange.
            if (gridDiffers)
                compare(grid, theirGrid);
            else if (exchangeDiffers)
                compare(e, theirs);
            break;
        }
        }
    }

    void IotaCheck(const tagQSO_v4& q)
    {
        if (m_check != CheckKind::Iota)
            return;
        char proposed[64] = {};
        // Without a guessed reference there is nothing to hold the logged one against.
        if (!IOTA_guessReference(&q, proposed, int(sizeof proposed) - 1) || !*proposed)
            return;
        const std::string logged = field(q.szMiscInfo);
        if (logged == proposed)
            return;
        char candidates[256] = {};
        // The guess is only one possibility, so a logged reference that differs from it is next
        // looked for among all candidates.
        if (!IOTA_getCandidates(&q, candidates, 255) || !*candidates)
            return;
        // An empty reference needs its own test, because strstr finds an empty text in any string.
        if (logged.empty() || std::strstr(candidates, logged.c_str()) == nullptr)
            Add(logged, std::string("Possible bad IOTA, none of: ") + candidates);
    }

    bool m_only;
    using CheckKind = RulesExchangeCheck;
    CheckKind m_check = CheckKind::Plain;
    bool m_locator = false;
    int m_usEntity = -1, m_veEntity = -1;
    int m_index = 0;
    // Points at the QSO passed to Check and is meant for use during that call only.
    const tagQSO_v4* m_qso = nullptr;
    // Callsign to the zero-based index of its first QSO that EarlierQsos did not skip.
    std::unordered_map<std::string, int> m_first;
};

} // namespace

std::vector<tagBADEXCH_FINDING> BADEXCH_checkLog(bool discrepanciesOnly, const std::function<void(int)>& progress)
{
    Checker checker(discrepanciesOnly);
    const int count = LOG_getQsoCount();
    for (int i = 0; i < count; ++i) {
        // Called with 1 at index 50, 2 at index 100 and so on; a log of 50 QSOs or fewer reports
        // no progress. An empty function is allowed.
        if (progress && i > 0 && i % 50 == 0)
            progress(i / 50);
        // An index without a record is skipped, and the QSO numbers of the others do not shift.
        if (const tagQSO_v4* q = LOG_getQso(i))
            checker.Check(i, *q);
    }
    // The explicit move is needed because a member of a local object is not moved on return by
    // itself; without it the whole list would be copied.
    return std::move(checker.findings);
}

bool BADEXCH_isAvailable()
{
    // An empty log is settled first, before the contest rules are asked.
    if (LOG_getQsoCount() <= 0)
        return false;
    using Kind = RulesExchangeCheck;
    const Kind check = RULES_getExchangeCheck();
    // The remaining kinds, Plain for one, qualify only through a zone window title or a locator
    // contest.
    return check == Kind::Rda || check == Kind::Iota || check == Kind::Offered || RULES_getZoneWindowTitleId() != 0 ||
           RULES_isLocatorContest();
}
