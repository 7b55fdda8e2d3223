// What the index tests share: QSOs put into and taken out of the open log's QSO array
// the way the log does it around its hooks, and a rule set whose answers a test sets.
#pragma once
#include "log/store/log_state.h"
#include "log/store/qso_record.h"
#include "rules/current_rules.h"
#include "rules/rules.h"

#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <type_traits>

class IndexRuleSet : public CRules {
public:
    // Every band and every mode belong to the contest.
    IndexRuleSet()
    {
        for (int band = 0; band < 28; ++band)
            AppendBand(band, 0);
        SetModes(5);
    }
    int IsCountryMultiplier(const tagQSO_v4*) override { return 1; }
    int CountryIsMultiplier(const tagCTY_ENTITY*) override { return 1; }
    int IsQsoValid(const tagQSO_v4*) override { return 1; }
    int GetQsoPoints(const tagQSO_v4* q) override { return points + (q->nBandID == 3 ? 1 : 0); }
    Found FindHomeCountry(const tagQSO_v4*) override { return &found; }
    Found FindExchangeMultiplier(char* text) override
    {
        return std::atoi(text) >= 1 && std::atoi(text) <= 40 ? &found : nullptr;
    }
    const std::string found = "found";
    int points = 2;
};

// Installs an IndexRuleSet for the life of the object.
class ScopedIndexRules {
public:
    ScopedIndexRules()
    {
        auto rules = std::make_unique<IndexRuleSet>();
        m_rules = rules.get();
        RULES_setCurrent(std::move(rules));
    }
    ~ScopedIndexRules() { RULES_destroy(); }
    IndexRuleSet* operator->() { return m_rules; }

private:
    IndexRuleSet* m_rules;
};

// The log's QSO array as the tests fill it: records owned here, whatever the array holds.
class TestLog {
public:
    TestLog() { logState().qsos.clear(); }
    ~TestLog() { logState().qsos.clear(); }

    static tagQSO_v4 make(const char* call, int band, int mode, const char* time = "10:00")
    {
        tagQSO_v4 q;
        std::memset(&q, 0, sizeof q);
        std::strncpy(q.szLoggedCall, call, sizeof q.szLoggedCall - 1);
        q.nBandID = band;
        q.nModeID = mode;
        std::memcpy(q.szTime, time, 5);
        q.lgmtTime = kStart + 3600 * std::atoi(time) + 60 * std::atoi(time + 3);
        std::strcpy(q.szStationName, "RUN");
        return q;
    }

    // Puts a copy at index with a fresh unique id; the record now in the log.
    tagQSO_v4* put(int index, tagQSO_v4 q)
    {
        q.dwUniqueID = ++m_unique;
        return placeInto(logState().qsos, index, q);
    }
    void erase(int index) { logState().qsos.erase(logState().qsos.begin() + index); }
    tagQSO_v4* at(int index) { return &*logState().qsos[size_t(index)]; }
    int size() const { return int(logState().qsos.size()); }

    static constexpr int64_t kStart = 1767225600; // 2026-01-01 00:00 UTC

private:
    // Whether the array owns its records or points at records owned elsewhere.
    template <class V> tagQSO_v4* placeInto(V& v, int index, const tagQSO_v4& q)
    {
        using Element = typename V::value_type;
        if constexpr (std::is_pointer_v<Element>) {
            m_owned.push_back(std::make_unique<tagQSO_v4>(q));
            v.insert(v.begin() + index, m_owned.back().get());
            return m_owned.back().get();
        } else {
            v.insert(v.begin() + index, std::make_unique<tagQSO_v4>(q));
            return &*v[size_t(index)];
        }
    }

    std::deque<std::unique_ptr<tagQSO_v4>> m_owned;
    uint32_t m_unique = 0;
};
