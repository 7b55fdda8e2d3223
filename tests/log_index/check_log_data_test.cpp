#include "log/index/check_log_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

struct Qso {
    std::string key;
    int band, mode;
    uint32_t id;
    std::string station = "RUN";
    uint16_t logId = 7;
};

struct Counters {
    std::array<int, 28> bandOnce {}, bandAll {};
    std::array<int, 8> modeOnce {}, modeAll {};
    std::array<int, 28 * 8> bandModeOnce {}, bandModeAll {};
    bool operator==(const Counters&) const = default;
};

// What the once-counters count, worked out from the log alone: without the per-band flag
// a key counts on the band of its first QSO, and once per mode key on the band of its
// first QSO with that mode key; with it, once per band (and mode key with per-mode).
Counters recount(const std::vector<Qso>& log, int perMode, int perBand, int merge)
{
    Counters c;
    std::map<std::string, std::vector<const Qso*>> byKey;
    for (const Qso& q : log)
        byKey[q.key].push_back(&q);
    for (auto& [key, qsos] : byKey) {
        std::set<int> bands, modes;
        std::set<std::pair<int, int>> bandModes;
        if (!perBand)
            ++c.bandOnce[size_t(qsos.front()->band)];
        for (const Qso* q : qsos) {
            const int cm = merge ? 0 : q->mode;
            ++c.bandAll[size_t(q->band)];
            ++c.modeAll[size_t(cm)];
            ++c.bandModeAll[size_t(q->band * 8 + cm)];
            if (perBand && (perMode ? bandModes.count({q->band, q->mode}) == 0 : bands.count(q->band) == 0))
                ++c.bandOnce[size_t(q->band)];
            const bool newMode = perBand ? bandModes.count({q->band, q->mode}) == 0 : modes.count(q->mode) == 0;
            if (newMode) {
                ++c.modeOnce[size_t(cm)];
                ++c.bandModeOnce[size_t(q->band * 8 + cm)];
            }
            bands.insert(q->band);
            modes.insert(q->mode);
            bandModes.insert({q->band, q->mode});
        }
    }
    if (merge) // every mode reads as mode 0
        for (int m = 1; m < 8; ++m) {
            c.modeOnce[size_t(m)] = c.modeOnce[0];
            c.modeAll[size_t(m)] = c.modeAll[0];
            for (int b = 0; b < 28; ++b) {
                c.bandModeOnce[size_t(b * 8 + m)] = c.bandModeOnce[size_t(b * 8)];
                c.bandModeAll[size_t(b * 8 + m)] = c.bandModeAll[size_t(b * 8)];
            }
        }
    return c;
}

Counters read(CCheckLogData& index)
{
    Counters c;
    for (int b = 0; b < 28; ++b) {
        c.bandOnce[size_t(b)] = index.GetBandCount(b);
        c.bandAll[size_t(b)] = index.GetBandCountAll(b);
        for (int m = 0; m < 8; ++m) {
            c.bandModeOnce[size_t(b * 8 + m)] = index.GetBandModeCount(b, m);
            c.bandModeAll[size_t(b * 8 + m)] = index.GetBandModeCountAll(b, m);
        }
    }
    for (int m = 0; m < 8; ++m) {
        c.modeOnce[size_t(m)] = index.GetModeCount(m);
        c.modeAll[size_t(m)] = index.GetModeCountAll(m);
    }
    return c;
}

// Every key's Find/FindNext walk and entry walk name exactly the log's QSOs of that key, in
// log order; with walkKeys, a walk over every key gives each key's first QSO.
void expectWalksMatch(CCheckLogData& index, const std::vector<Qso>& log, const std::set<std::string>& keys,
                      bool walkKeys = true)
{
    for (const std::string& key : keys) {
        std::vector<int> expected, found;
        for (int i = 0; i < int(log.size()); ++i)
            if (log[size_t(i)].key == key)
                expected.push_back(i);
        const int band = expected.empty() ? 0 : log[size_t(expected[0])].band;
        const int mode = expected.empty() ? 0 : log[size_t(expected[0])].mode;
        const int savedBand = index.IsPerBand(), savedMode = index.IsPerMode();
        index.SetPerBand(0); // match every entry of the key
        index.SetPerMode(0);
        for (int n = index.Find(key.c_str(), mode, band); n >= 0; n = index.FindNext(key.c_str(), mode, band))
            found.push_back(n);
        index.SetPerBand(savedBand);
        index.SetPerMode(savedMode);
        ASSERT_EQ(found, expected) << "key " << key;
        std::vector<int> entries;
        if (index.BeginEntries(key.c_str()))
            while (const tagCHECK_ENTRY* e = index.GetNextEntry())
                entries.push_back(e->nQso);
        ASSERT_EQ(entries, expected) << "entries of " << key;
    }
    if (!walkKeys)
        return;
    std::map<std::string, int> firsts;
    char text[32];
    if (index.BeginKeys())
        for (int first; (first = index.GetNextKey(text, 31)) >= 0;)
            firsts[text] = first;
    for (const auto& [key, first] : firsts) {
        const auto it = std::find_if(log.begin(), log.end(), [&](const Qso& q) { return q.key == key; });
        EXPECT_EQ(first, int(it - log.begin())) << "first QSO of " << key;
    }
}

// Find on every band and mode of the log under the index's flags gives the key's first QSO
// that matches them.
void expectFirstsMatch(CCheckLogData& index, const std::vector<Qso>& log, const std::set<std::string>& keys)
{
    std::set<int> bands, modes;
    for (const Qso& q : log) {
        bands.insert(q.band);
        modes.insert(q.mode);
    }
    for (const std::string& key : keys)
        for (int band : bands)
            for (int mode : modes) {
                int expected = -1;
                for (int i = 0; i < int(log.size()) && expected < 0; ++i) {
                    const Qso& q = log[size_t(i)];
                    if (q.key == key && (!index.IsPerBand() || q.band == band) && (!index.IsPerMode() || q.mode == mode))
                        expected = i;
                }
                ASSERT_EQ(index.Find(key.c_str(), mode, band), expected) << key << " band " << band << " mode " << mode;
            }
}

int insert(CCheckLogData& index, const Qso& q, int at, int shift)
{
    return index.Insert(q.key.c_str(), at, q.mode, q.band, q.station.c_str(), q.logId, q.id, shift);
}

int remove(CCheckLogData& index, const Qso& q)
{
    return index.Remove(q.key.c_str(), q.mode, q.band, q.station.c_str(), q.logId, q.id);
}

// QSOs of several computers: unique ids repeat under another station name or log id,
// so only the whole identity tells two QSOs apart. Keys grow long, are drained to nothing
// and grow again.
TEST(CheckLogData, CountersMatchARecountAfterRandomAddsInsertsRemovesAndReAdds)
{
    const std::set<std::string> keys = {"DL1AA", "F5XX", "K1ZZ", "G4BB", "OH2A", "JA1X"};
    for (int perBand = 0; perBand < 2; ++perBand)
        for (int perMode = 0; perMode < 2; ++perMode)
            for (int merge = 0; merge < 2; ++merge) {
                SCOPED_TRACE(testing::Message() << "perBand " << perBand << " perMode " << perMode << " merge " << merge);
                std::mt19937 rng(1234u + unsigned(perBand * 4 + perMode * 2 + merge));
                auto pick = [&](int n) { return int(rng() % unsigned(n)); };
                const std::vector<std::string> keyList(keys.begin(), keys.end());
                uint32_t nextQso = 3;
                auto fresh = [&]() {
                    const uint32_t n = nextQso++;
                    return Qso {keyList[size_t(pick(6))], pick(4) == 0 ? 27 : pick(4), pick(merge ? 8 : 3), n / 3,
                                n % 3 == 2 ? "MULT" : "RUN", uint16_t(n % 3 == 1 ? 8 : 7)};
                };
                CCheckLogData index;
                index.Init(perMode, perBand, 2, merge);
                std::vector<Qso> log;
                // A log being loaded in order.
                for (int i = 0; i < 20; ++i) {
                    log.push_back(fresh());
                    const Qso& q = log.back();
                    index.Append(q.key.c_str(), i, q.mode, q.band, q.station.c_str(), q.logId, q.id);
                }
                ASSERT_EQ(read(index), recount(log, perMode, perBand, merge));
                size_t smallest = log.size();
                for (int step = 0; step < 2400; ++step) {
                    const bool draining = step >= 1200 && step < 1900;
                    const int op = log.empty() ? 0 : draining && pick(4) ? 2 : pick(5);
                    if (op == 0) { // a new QSO at the end
                        log.push_back(fresh());
                        insert(index, log.back(), int(log.size()) - 1, 0);
                    } else if (op == 1) { // a QSO inserted among the others
                        const int at = pick(int(log.size()) + 1);
                        log.insert(log.begin() + at, fresh());
                        insert(index, log[size_t(at)], at, 1);
                    } else if (op == 2) { // a deleted QSO
                        const int at = pick(int(log.size()));
                        ASSERT_EQ(remove(index, log[size_t(at)]), at);
                        index.OnQsoDeleted(at);
                        log.erase(log.begin() + at);
                    } else if (op == 3) { // a changed QSO: removed (index -1) and added again in place
                        const int at = pick(int(log.size()));
                        ASSERT_EQ(remove(index, log[size_t(at)]), at);
                        Qso changed = fresh();
                        changed.id = log[size_t(at)].id;
                        changed.station = log[size_t(at)].station;
                        changed.logId = log[size_t(at)].logId;
                        log[size_t(at)] = changed;
                        insert(index, changed, at, 0);
                    } else { // a changed QSO filed again without being taken out: its entry is replaced
                        const int at = pick(int(log.size()));
                        Qso& q = log[size_t(at)];
                        q.band = pick(4);
                        q.mode = pick(merge ? 8 : 3);
                        insert(index, q, at, 0);
                    }
                    ASSERT_EQ(read(index), recount(log, perMode, perBand, merge)) << "step " << step << " op " << op;
                    smallest = std::min(smallest, log.size());
                    if (step % 100 == 0) {
                        expectWalksMatch(index, log, keys);
                        expectFirstsMatch(index, log, keys);
                    }
                }
                expectWalksMatch(index, log, keys);
                std::set<std::string> present;
                for (const Qso& q : log)
                    present.insert(q.key);
                EXPECT_EQ(index.GetKeyCount(), int(present.size()));
                EXPECT_LT(smallest, 3u) << "the drain did not empty the keys";
            }
}

// A QSO received into the middle of a long log renumbers the QSOs after it in every index;
// most keys are read again only much later (or by a walk over every key), and must then
// name the QSOs where they are now, through runs of insertions and deletions of any length.
TEST(CheckLogData, QsoIndexesFollowLongRunsOfInsertsAndDeletesInKeysLeftUnread)
{
    std::mt19937 rng(105);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    std::vector<std::string> keys;
    for (int i = 0; i < 1500; ++i)
        keys.push_back("K" + std::to_string(i));
    CCheckLogData index;
    index.Init(0, 0, 2, 0);
    std::vector<Qso> log;
    uint32_t nextId = 1;
    auto fresh = [&] { return Qso {keys[size_t(pick(int(keys.size())))], pick(6), pick(3), nextId++}; };
    for (int i = 0; i < 4000; ++i) {
        log.push_back(fresh());
        index.Append(log.back().key.c_str(), i, log.back().mode, log.back().band, "RUN", 7, log.back().id);
    }
    const std::set<std::string> keySet(keys.begin(), keys.end());
    for (int step = 1; step <= 5000; ++step) {
        if (pick(3)) {
            const int at = pick(int(log.size()) + 1);
            log.insert(log.begin() + at, fresh());
            insert(index, log[size_t(at)], at, 1);
        } else {
            const int at = pick(int(log.size()));
            ASSERT_EQ(remove(index, log[size_t(at)]), at) << "step " << step;
            index.OnQsoDeleted(at);
            log.erase(log.begin() + at);
        }
        if (step % 97 == 0) { // a few keys read on the way, most left as they are
            const std::set<std::string> some = {keys[size_t(pick(int(keys.size())))], log[size_t(pick(int(log.size())))].key};
            expectWalksMatch(index, log, some, false);
        }
        if (step == 700 || step == 2100 || step == 5000) // walks over every key
            expectWalksMatch(index, log, keySet);
    }
}

TEST(CheckLogData, FindAndCountersOfRepeatedCalls)
{
    CCheckLogData index;
    index.Init(0, 1, 2, 0);
    index.Insert("DL1AA", 0, 0, 5, "RUN", 1, 10, 0);
    index.Insert("DL1AA", 1, 1, 5, "RUN", 1, 11, 0);
    EXPECT_EQ(index.Find("DL1AA", 1, 5), 0);
    EXPECT_EQ(index.FindNext("DL1AA", 1, 5), 1);
    EXPECT_EQ(index.FindNext("DL1AA", 1, 5), -1);
    EXPECT_EQ(index.GetBandCountAll(5), 2);
    EXPECT_EQ(index.GetBandCount(5), 1);
    EXPECT_EQ(index.Find("DL1AA", 0, 3), -1);
    EXPECT_EQ(index.Find("NOCALL", 0, 5), -1);

    // Without per-band, the band once-count follows the key's lowest-indexed QSO.
    CCheckLogData contest;
    contest.Init(0, 0, 2, 0);
    contest.Insert("K1ZZ", 0, 0, 5, "RUN", 1, 1, 0);
    contest.Insert("K1ZZ", 0, 0, 3, "RUN", 1, 2, 1);
    EXPECT_EQ(contest.GetBandCount(5), 0);
    EXPECT_EQ(contest.GetBandCount(3), 1);
    EXPECT_EQ(contest.Remove("K1ZZ", 0, 3, "RUN", 1, 2), 0);
    contest.OnQsoDeleted(0);
    EXPECT_EQ(contest.GetBandCount(5), 1);
    EXPECT_EQ(contest.GetBandCount(3), 0);
    EXPECT_EQ(contest.FindFirst("K1ZZ"), 0);

    // The last entry of a key takes the key with it.
    EXPECT_EQ(contest.Remove("K1ZZ", 0, 5, "RUN", 1, 1), 0);
    EXPECT_EQ(contest.BeginEntries("K1ZZ"), 0);
    EXPECT_EQ(contest.FindFirst("K1ZZ"), -1);
    EXPECT_EQ(contest.Remove("K1ZZ", 0, 5, "RUN", 1, 1), -1);
    EXPECT_EQ(contest.GetKeyCount(), 0);
}

TEST(CheckLogData, MergedModesCountAsOneWhileSearchesKeepModeKeysApart)
{
    CCheckLogData index;
    index.Init(1, 1, 2, 1);
    index.Insert("PA3X", 0, 1234, 12, "RUN", 1, 1, 0);
    index.Insert("PA3X", 1, 5678, 12, "RUN", 1, 2, 0);
    EXPECT_EQ(index.GetModeCount(5), index.GetModeCount(0));
    EXPECT_EQ(index.GetModeCount(0), 2);
    EXPECT_EQ(index.GetBandModeCountAll(12, 7), 2);
    EXPECT_EQ(index.Find("PA3X", 5678, 12), 1);
    EXPECT_EQ(index.Find("PA3X", 9999, 12), -1);
}

TEST(CheckLogData, IndexShiftsAndOutOfRangeValues)
{
    CCheckLogData index;
    index.Init(0, 0, 2, 0);
    for (int i = 3; i <= 6; ++i)
        index.Insert(("C" + std::to_string(i)).c_str(), i, 0, 5, "RUN", 1, uint32_t(i), 0);
    index.OnQsoDeleted(-1);
    EXPECT_EQ(index.FindFirst("C5"), 5);
    index.OnQsoDeleted(4);
    EXPECT_EQ(index.FindFirst("C3"), 3);
    EXPECT_EQ(index.FindFirst("C4"), 4);
    EXPECT_EQ(index.FindFirst("C5"), 4);
    EXPECT_EQ(index.FindFirst("C6"), 5);
    index.OnQsoInserted(4);
    EXPECT_EQ(index.FindFirst("C3"), 3);
    EXPECT_EQ(index.FindFirst("C4"), 5);

    // A band or mode read from a damaged record is filed but counted in no cell.
    CCheckLogData damaged;
    damaged.Init(1, 1, 2, 0);
    damaged.Insert("X1X", 0, 99, 300, "RUN", 1, 1, 0);
    damaged.Insert("X1X", 1, -4, -1, "RUN", 1, 2, 0);
    EXPECT_EQ(damaged.Find("X1X", 99, 300), 0);
    EXPECT_EQ(damaged.GetBandCountAll(300), 0);
    EXPECT_EQ(damaged.GetModeCountAll(99), 0);
    EXPECT_EQ(damaged.GetBandModeCount(-1, -4), 0);
    EXPECT_EQ(damaged.Remove("X1X", 99, 300, "RUN", 1, 1), 0);
}

TEST(CheckLogData, KeyAndEntryIterations)
{
    CCheckLogData index;
    index.Init(1, 1, 2, 0);
    EXPECT_EQ(index.BeginKeys(), 0);
    EXPECT_EQ(index.GetNextKey(nullptr, 0), -1);
    index.Insert("OH2ABC", 4, 0, 5, "RUN", 1, 1, 0);
    index.Insert("OH2ABC", 2, 0, 3, "RUN", 1, 2, 0);
    index.Insert("SM5Q", 1, 1, 5, "RUN", 1, 3, 0);

    char key[16];
    ASSERT_EQ(index.BeginKeys(), 1);
    std::map<std::string, int> keys;
    for (int n; (n = index.GetNextKey(key, 3)) >= 0;)
        keys[key] = n;
    EXPECT_EQ(keys, (std::map<std::string, int> {{"OH2", 2}, {"SM5", 1}}));

    std::set<std::string> on5cw;
    index.BeginKeys();
    while (index.GetNextKeyFor(0, 5, key))
        on5cw.insert(key);
    EXPECT_EQ(on5cw, std::set<std::string> {"OH2ABC"});
    std::set<std::string> all;
    index.BeginKeys();
    while (index.GetNextKeyFor(-1, -1, key))
        all.insert(key);
    EXPECT_EQ(all.size(), 2u);

    // A search during a key walk ends the walk.
    index.BeginKeys();
    index.GetNextKey(key, 10);
    index.Find("SM5Q", 1, 5);
    EXPECT_EQ(index.GetNextKey(key, 10), -1);

    ASSERT_EQ(index.BeginEntries("OH2ABC"), 1);
    const tagCHECK_ENTRY* e = index.GetNextEntry();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->nQso, 2);
    EXPECT_EQ(e->nBand, 3);
    EXPECT_EQ(index.StationName(e->nStation), "RUN");
    EXPECT_EQ(index.GetNextEntry()->nQso, 4);
    EXPECT_EQ(index.GetNextEntry(), nullptr);
}

// With per-band and per-mode flags that differ, a load files each entry at the end as it
// comes; a later insert goes before the first entry with a higher index, wherever it is.
TEST(CheckLogData, InsertAfterAnOutOfOrderLoadGoesBeforeTheFirstHigherIndex)
{
    CCheckLogData index;
    index.Init(0, 1, 2, 0);
    uint32_t id = 1;
    for (int qso : {5, 6, 1, 2})
        index.Append("UA9X", qso, 0, 3, "RUN", 1, id++);
    index.Insert("UA9X", 3, 0, 3, "RUN", 1, id++, 0);
    index.Insert("UA9X", 9, 0, 3, "RUN", 1, id++, 0);
    std::vector<int> order;
    index.BeginEntries("UA9X");
    while (const tagCHECK_ENTRY* e = index.GetNextEntry())
        order.push_back(e->nQso);
    EXPECT_EQ(order, (std::vector<int> {3, 5, 6, 1, 2, 9}));
    EXPECT_EQ(index.GetBandCountAll(3), 6);
    EXPECT_EQ(index.GetBandCount(3), 1);
}

TEST(CheckLogData, AnEntryOfTheSameQsoIsReplacedNotCountedTwice)
{
    CCheckLogData index;
    index.Init(1, 1, 2, 0);
    index.Insert("EA8A", 0, 0, 5, "LONGSTATION", 1, 1, 0); // the station is cut to 10 characters
    index.Insert("EA8A", 0, 1, 3, "LONGSTATIO", 1, 1, 0);
    EXPECT_EQ(index.GetBandCountAll(5), 0);
    EXPECT_EQ(index.GetBandCountAll(3), 1);
    EXPECT_EQ(index.GetBandCount(5), 0);
    EXPECT_EQ(index.Find("EA8A", 1, 3), 0);
    EXPECT_EQ(index.Remove("EA8A", 1, 3, "OTHERSTN", 1, 1), -1); // a station no entry has
    EXPECT_EQ(index.Remove("EA8A", 1, 3, "LONGSTATIO", 1, 1), 0);
    EXPECT_EQ(index.GetBandCountAll(3), 0);
}

// A load of thousands of entries under a few keys (long lists, whose identities the index
// counts): a QSO whose identity comes again, late in a long list, replaces its first
// entry; identities never filed are not found.
TEST(CheckLogData, ARepeatedIdentityInALongLoadIsReplacedAndUnknownOnesAreNotFound)
{
    CCheckLogData index;
    index.Init(1, 1, 2, 0);
    const char* const keys[] = {"K", "DL", "JA"};
    constexpr int kQsos = 30000;
    for (int i = 0; i < kQsos; ++i)
        index.Append(keys[i % 3], i, 0, 1 + i % 5, "STN1", 7, uint32_t(i + 1));
    EXPECT_EQ(index.GetBandCountAll(1) + index.GetBandCountAll(2) + index.GetBandCountAll(3) +
                  index.GetBandCountAll(4) + index.GetBandCountAll(5),
              kQsos);
    // QSO 4 (band 5, "DL") is read again as QSO 30000 on band 2.
    index.Append("DL", kQsos, 0, 2, "STN1", 7, 5);
    EXPECT_EQ(index.GetBandCountAll(5), kQsos / 5 - 1);
    EXPECT_EQ(index.GetBandCountAll(2), kQsos / 5 + 1);
    EXPECT_EQ(index.Remove("DL", 0, 5, "STN1", 7, 5), kQsos);
    for (uint32_t id : {uint32_t(kQsos + 100), uint32_t(kQsos + 7777)})
        EXPECT_EQ(index.Remove("K", 0, 1, "STN1", 7, id), -1);
    EXPECT_EQ(index.Remove("K", 0, 1, "STN1", 8, 1), -1); // another log id
    EXPECT_EQ(index.Remove("K", 0, 1, "STN1", 7, 1), 0);
}

// A load's AppendAndFind gives the key's first QSO on the QSO's mode and band under every
// pair of flags, in short lists and in long ones (with cells), also when the QSO at hand
// is that first one.
TEST(CheckLogData, AppendAndFindGivesTheKeysFirstQsoOnTheModeAndBand)
{
    for (int perBand = 0; perBand < 2; ++perBand)
        for (int perMode = 0; perMode < 2; ++perMode) {
            SCOPED_TRACE(testing::Message() << "perBand " << perBand << " perMode " << perMode);
            CCheckLogData index;
            index.Init(perMode, perBand, 2, 0);
            std::vector<Qso> log;
            for (int i = 0; i < 200; ++i) {
                // "K" grows long, "DL" stays short; bands and modes come in runs.
                log.push_back(Qso {i % 20 == 0 ? "DL" : "K", (i / 7) % 3 + (i % 5 == 0), (i / 11) % 2, uint32_t(i + 1)});
                const Qso& q = log.back();
                int expected = -1;
                for (int j = 0; j <= i && expected < 0; ++j) {
                    const Qso& o = log[size_t(j)];
                    if (o.key == q.key && (!perBand || o.band == q.band) && (!perMode || o.mode == q.mode))
                        expected = j;
                }
                ASSERT_EQ(index.AppendAndFind(q.key.c_str(), i, q.mode, q.band, "RUN", 7, q.id), expected) << "QSO " << i;
            }
        }
}

// However the identities of a load run (each computer's unique ids rising under its log id,
// falling, a received QSO's high id early, more computers than usual), a QSO read again
// later in the load replaces its entry in the long list of its key.
TEST(CheckLogData, ARepeatedIdentityLeavesItsLongListWhateverOrderTheIdsCameIn)
{
    struct Identity {
        uint16_t logId;
        uint32_t id;
    };
    constexpr int kQsos = 600;
    const struct {
        const char* name;
        Identity (*of)(int qso);
        std::vector<int> readAgain;
    } cases[] = {
        {"two computers", [](int i) { return Identity {uint16_t(7 + i % 2), uint32_t((i % 2 ? 1 : 5000) + i / 2)}; },
         {0, 1, 598}},
        {"falling", [](int i) { return Identity {7, uint32_t(kQsos - i)}; }, {0, 300}},
        {"received early", [](int i) { return Identity {7, i == 10 ? 5000u : uint32_t(i + 1)}; }, {5, 10, 400}},
        {"twenty computers", [](int i) { return Identity {uint16_t(i % 20), uint32_t(i / 20 + 1)}; }, {19, 0, 577}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCheckLogData index;
        index.Init(1, 1, 2, 0);
        auto keyOf = [](int i) { return i % 2 ? "DL" : "K"; };
        for (int i = 0; i < kQsos; ++i)
            index.Append(keyOf(i), i, 0, 1 + i % 5, "STN1", c.of(i).logId, c.of(i).id);
        for (size_t r = 0; r < c.readAgain.size(); ++r) {
            const Identity again = c.of(c.readAgain[r]);
            index.Append(keyOf(c.readAgain[r]), kQsos + int(r), 0, 9, "STN1", again.logId, again.id);
        }
        int held = 0;
        for (int band = 0; band < 28; ++band)
            held += index.GetBandCountAll(band);
        EXPECT_EQ(held, kQsos);
        EXPECT_EQ(index.GetBandCountAll(9), int(c.readAgain.size()));
        for (size_t r = 0; r < c.readAgain.size(); ++r) {
            const int qso = c.readAgain[r];
            const Identity again = c.of(qso);
            EXPECT_EQ(index.Remove(keyOf(qso), 0, 9, "STN1", again.logId, again.id), kQsos + int(r)) << qso;
            EXPECT_EQ(index.Remove(keyOf(qso), 0, 9, "STN1", again.logId, again.id), -1) << qso;
        }
    }
}

// A time shift takes every QSO of long lists out and files it again in place, after QSOs
// were received into the middle (the QSO indexes the entries were filed with are then
// out of date); a load that files a QSO twice (per band, not per mode, files without
// looking) gives its identity back first entry first.
TEST(CheckLogData, EveryQsoRefiledInPlaceAndTwiceLoadedIdentitiesTakenOutInOrder)
{
    CCheckLogData index;
    index.Init(0, 1, 2, 0);
    const std::string keys[] = {"K", "DL", "JA", "EA8A"};
    std::vector<Qso> log;
    for (int i = 0; i < 600; ++i) {
        log.push_back(Qso {keys[i % 7 == 0 ? 3 : i % 3], i % 4, i % 2, uint32_t(i + 1)});
        index.Append(log.back().key.c_str(), i, log.back().mode, log.back().band, "RUN", 7, log.back().id);
    }
    for (int at : {5, 300, 17, 599}) {
        log.insert(log.begin() + at, Qso {"DL", 2, 1, uint32_t(10000 + at)});
        insert(index, log[size_t(at)], at, 1);
    }
    for (size_t i = 0; i < log.size(); ++i) {
        ASSERT_EQ(remove(index, log[i]), int(i));
        insert(index, log[i], int(i), 0);
    }
    const std::set<std::string> keySet(std::begin(keys), std::end(keys));
    expectWalksMatch(index, log, keySet);
    EXPECT_EQ(read(index), recount(log, 0, 1, 0));

    // QSO 3 ("K", identity 4) read again as QSO 604 on another band.
    index.Append("K", 604, 0, 3, "RUN", 7, 4);
    for (int expected : {3, 604, -1})
        EXPECT_EQ(index.Remove("K", 0, 0, "RUN", 7, 4), expected);
}

// A correction or a time shift takes a QSO out of its keys and files it again at the same
// place; in between its owner looks the key up (who holds the mark now). That look-up must
// not meet the QSO taken out, and the counters and walks after it are those of the log.
TEST(CheckLogData, AQsoTakenOutIsNotFoundBeforeItIsFiledAgain)
{
    for (int perBand = 0; perBand < 2; ++perBand) {
        SCOPED_TRACE(testing::Message() << "perBand " << perBand);
        CCheckLogData index;
        index.Init(perBand, perBand, 2, 0);
        std::vector<Qso> log;
        for (int i = 0; i < 60; ++i) {
            log.push_back(Qso {i % 5 == 4 ? "DL" : "K", i % 3, i % 2, uint32_t(i + 1)});
            index.Append(log.back().key.c_str(), i, log.back().mode, log.back().band, "RUN", 7, log.back().id);
        }
        for (int i = 0; i < 60; ++i) {
            Qso& q = log[size_t(i)];
            ASSERT_EQ(remove(index, q), i);
            std::vector<int> expected, found;
            for (int j = 0; j < int(log.size()); ++j) {
                const Qso& o = log[size_t(j)];
                if (j != i && o.key == q.key && (!perBand || (o.band == q.band && o.mode == q.mode)))
                    expected.push_back(j);
            }
            for (int n = index.Find(q.key.c_str(), q.mode, q.band); n >= 0;
                 n = index.FindNext(q.key.c_str(), q.mode, q.band))
                found.push_back(n);
            ASSERT_EQ(found, expected) << "QSO " << i;
            if (i % 7 == 0)
                q.band = (q.band + 1) % 3; // corrected onto another band
            if (i == 30) { // another QSO filed before this one comes back
                log.push_back(Qso {"K", 1, 0, 999});
                insert(index, log.back(), 60, 0);
            }
            insert(index, q, i, 0);
            ASSERT_EQ(read(index), recount(log, perBand, perBand, 0)) << "QSO " << i;
        }
        expectWalksMatch(index, log, {"K", "DL"});
    }
}

// Thousands of keys filed and drained in random order (the look-up table grows and shrinks
// its runs, freed lists are given to new keys), among them keys longer than a call and the
// empty key, while a Find walk and an entry walk stay open on one key throughout.
TEST(CheckLogData, ManyKeysComingAndGoingStayFindableAndOpenWalksGoOn)
{
    std::mt19937 rng(48);
    auto pick = [&](size_t n) { return size_t(rng() % n); };
    std::vector<std::string> pool = {"", "X"};
    for (int i = 0; i < 3000; ++i)
        pool.push_back(i % 10 == 0 ? "A-MULTIPLIER-NAME-LONGER-THAN-A-CALL-" + std::to_string(i) : "K" + std::to_string(i));
    CCheckLogData index;
    index.Init(0, 0, 2, 0);
    for (int qso : {0, 1, 2})
        index.Insert("ANCHOR", qso, 0, 3, "RUN", 1, uint32_t(qso + 1), 0);
    ASSERT_EQ(index.Find("ANCHOR", 0, 3), 0);
    ASSERT_EQ(index.BeginEntries("ANCHOR"), 1);
    ASSERT_EQ(index.GetNextEntry()->nQso, 0);

    std::map<std::string, std::vector<std::pair<int, uint32_t>>> model; // key: (QSO index, unique id)
    std::vector<std::pair<std::string, uint32_t>> filed;
    int nextQso = 3;
    for (int step = 0; step < 40000; ++step) {
        const bool draining = step >= 25000;
        if (filed.empty() || pick(10) < (draining ? 2u : 6u)) {
            const std::string& key = pool[pick(pool.size())];
            const uint32_t id = uint32_t(nextQso + 1);
            index.Insert(key.c_str(), nextQso, int(pick(3)), int(pick(6)), "RUN", 1, id, 0);
            model[key].push_back({nextQso++, id});
            filed.push_back({key, id});
        } else {
            const size_t at = pick(filed.size());
            const auto [key, id] = filed[at];
            filed[at] = filed.back();
            filed.pop_back();
            auto& entries = model[key];
            const auto it = std::find_if(entries.begin(), entries.end(), [id = id](auto& e) { return e.second == id; });
            ASSERT_EQ(index.Remove(key.c_str(), 0, 0, "RUN", 1, id), it->first) << key;
            entries.erase(it);
            if (entries.empty())
                model.erase(key);
        }
        if (step % 5000 == 4999) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            EXPECT_EQ(index.GetKeyCount(), int(model.size()) + 1);
            for (const std::string& key : pool) {
                const auto it = model.find(key);
                ASSERT_EQ(index.FindFirst(key.c_str()), it == model.end() ? -1 : it->second.front().first) << key;
            }
        }
    }
    // The walks opened before it all go on where they were.
    EXPECT_EQ(index.FindNext("ANCHOR", 0, 3), 1);
    EXPECT_EQ(index.FindNext("ANCHOR", 0, 3), 2);
    EXPECT_EQ(index.FindNext("ANCHOR", 0, 3), -1);
    EXPECT_EQ(index.GetNextEntry()->nQso, 1);
    EXPECT_EQ(index.GetNextEntry()->nQso, 2);
    EXPECT_EQ(index.GetNextEntry(), nullptr);

    // A walk over every key names each key left once and whole; a short buffer gets the
    // first characters of a long key.
    std::map<std::string, int> expected = {{"ANCHOR", 0}}, walked;
    for (const auto& [key, entries] : model)
        expected[key] = entries.front().first;
    char text[64];
    ASSERT_EQ(index.BeginKeys(), 1);
    while (index.GetNextKeyFor(-1, -1, text))
        EXPECT_TRUE(walked.emplace(text, 0).second) << text;
    EXPECT_EQ(walked.size(), expected.size());
    walked.clear();
    index.BeginKeys();
    for (int first; (first = index.GetNextKey(text, 20)) >= 0;)
        walked[text] = first;
    std::map<std::string, int> cut;
    for (const auto& [key, first] : expected)
        cut[key.substr(0, 20)] = first;
    EXPECT_EQ(walked, cut);

    for (const auto& [key, id] : filed)
        index.Remove(key.c_str(), 0, 0, "RUN", 1, id);
    EXPECT_EQ(index.GetKeyCount(), 1);
    EXPECT_EQ(index.FindFirst(""), -1);
    EXPECT_EQ(index.FindFirst("ANCHOR"), 0);
}

// A walk over every key goes on past keys whose last entry leaves during it, the one just
// named or one still ahead, and names every other key once.
TEST(CheckLogData, AKeyWalkPassesOverKeysThatLeaveDuringIt)
{
    CCheckLogData index;
    index.Init(1, 1, 2, 0);
    std::set<std::string> keys;
    for (int i = 0; i < 50; ++i) {
        keys.insert("DL" + std::to_string(i));
        index.Insert(("DL" + std::to_string(i)).c_str(), i, 0, 5, "RUN", 1, uint32_t(i), 0);
    }
    std::set<std::string> named, gone;
    int left = 0; // keys that left once named
    char key[16];
    ASSERT_EQ(index.BeginKeys(), 1);
    for (int qso; (qso = index.GetNextKey(key, 15)) >= 0;) {
        EXPECT_TRUE(named.insert(key).second) << key;
        if (qso % 3 == 0) { // the key just named leaves
            EXPECT_EQ(index.Remove(key, 0, 5, "RUN", 1, uint32_t(qso)), qso);
            ++left;
        } else if (qso % 3 == 1) { // a key not yet named, if any, leaves
            for (const std::string& other : keys)
                if (!named.count(other) && !gone.count(other)) {
                    index.Remove(other.c_str(), 0, 5, "RUN", 1, uint32_t(std::stoi(other.substr(2))));
                    gone.insert(other);
                    break;
                }
        }
    }
    std::set<std::string> expected;
    std::set_difference(keys.begin(), keys.end(), gone.begin(), gone.end(), std::inserter(expected, expected.end()));
    EXPECT_EQ(named, expected);
    EXPECT_EQ(index.GetKeyCount(), int(keys.size() - gone.size()) - left);
}

TEST(CheckLogData, StatisticsFollowTheContestDays)
{
    CCheckLogData index;
    index.Init(1, 1, 3, 0);
    index.AddStats(5, 2, 5, 0, 1); // row 53: inside three days
    index.AddStats(0, 3, 5, 0, 1); // row 72: outside
    EXPECT_EQ(index.GetStats(53, -1, -1), 1);
    EXPECT_EQ(index.GetStatsUpTo(71, 5, 0), 1);
    index.RemoveStats(5, 2, 5, 0, 1);
    EXPECT_EQ(index.GetStatsUpTo(71, -1, -1), 0);
}

} // namespace
