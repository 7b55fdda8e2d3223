#include "rules/rules_factory.h"

#include "log/store/log_header.h"
#include "platform/message_box.h"
#include "rules/contest_ids.h"
#include "rules/contest_kinds.h"
#include "rules/contest_names.h"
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
#include <vector>

namespace {

using Maker = std::unique_ptr<CRules> (*)();

// A rule set is made from its class alone, never told the contest id: a contest that
// differs from another in anything but its row has a class of its own.
template <class T>
std::unique_ptr<CRules> make()
{
    return std::make_unique<T>();
}

struct Entry {
    int id;
    Maker maker;
};

#define QX_CONTEST(ID, value, Class, ...) {ID, make<Class>},
const Entry kFactory[] = {
#include "rules/contest_list.h"
};

// Rows copied at run time (RULES_copyContest).
std::vector<Entry>& addedEntries()
{
    static std::vector<Entry> entries;
    return entries;
}

const Entry* findEntry(int id)
{
    for (const Entry& e : kFactory)
        if (e.id == id)
            return &e;
    for (const Entry& e : addedEntries())
        if (e.id == id)
            return &e;
    return nullptr;
}

} // namespace

int RULES_isKnownContestId(int contestId) { return findEntry(contestId) ? 1 : 0; }

int RULES_isContestIdAvailable(int contestId) { return RULES_isKnownContestId(contestId); }

int RULES_create(int contestId, int modeCategory)
{
    const Entry* entry = findEntry(contestId);
    if (!entry) {
        char text[256];
        std::snprintf(text, sizeof text, "[RULES_create]\nThe log's contest id %d is not a contest of this program.",
                      contestId);
        platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    RULES_setCurrent(entry->maker());
    // A contest whose row lets the sent exchange stay empty sends serial numbers when it is
    // empty and the fixed text otherwise: the contest configuration reads the same row.
    if (RULES_emptyExchangeSendsSerials(contestId)) {
        CRules* rules = RULES_getCurrent();
        rules->bSerialNumbers = rules->pHeader && rules->pHeader->szSentExchange[0] ? 0 : 1;
    }
    RULES_resetCachedCounts();
    RULES_clearQsyState();
    RULES_getCurrent()->SetModes(modeCategory);
    RULES_resetCachedCounts(); // the mode list is set only now
    return 1;
}

int RULES_copyContest(int contestId, int ofContestId, const tagCONTEST_NAMES& names)
{
    const Entry* of = findEntry(ofContestId);
    if (!of || findEntry(contestId) || !RULES_copyContestRow(contestId, ofContestId, names))
        return 0;
    addedEntries().push_back({contestId, of->maker});
    return 1;
}

int RULES_copyContest(int contestId, int ofContestId) { return RULES_copyContest(contestId, ofContestId, {}); }
