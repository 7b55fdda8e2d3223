/*
 * Turns antenna reports into a table that the rotators window reads by index. The map owns the
 * entries, and the band rows, group lists and rotator list only point into it, so an entry has to
 * leave the lists before it is deleted. ROTATORS_update creates or changes an entry and renews its
 * age, and ROTATORS_age counts it down and removes it. The index getters answer null until
 * ROTATORS_init has enabled the table. Visible changes are announced by a posted message.
 */
#include "maps/rotator_table.h"

#include "foundation/frame_messages.h"
#include "foundation/settings_ids.h"
#include "foundation/settings_store.h"
#include "platform/companion_link.h"
#include "platform/post_queue.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* kProgram = "qxRotators";
// One byte less than the field, which leaves room for the terminator.
constexpr size_t kNameLimit = sizeof tagROTATOR_INFO::szAntennaName - 1;

using List = std::vector<tagROTATOR_INFO*>;

// The rows list each antenna under its band, while stacks and rotators hold one antenna standing
// for all that share the group or rotator name.
struct RotatorTable {
    std::map<std::string, std::unique_ptr<tagROTATOR_INFO>> entries;
    std::array<List, ROTATORS_BAND_COUNT> rows;   // antennas of a band, in display order
    std::array<List, ROTATORS_BAND_COUNT> stacks; // one entry per group of a band
    List rotators;                                // one entry per rotator
    bool enabled = false;
    int displayOrder = 0;
};

RotatorTable& table()
{
    static RotatorTable t;
    return t;
}

void refresh()
{
    platform::postMessage(platform::WM_APP, QX_WND_ROTATORS, 0);
}

bool validBand(int band)
{
    return band >= 0 && band < ROTATORS_BAND_COUNT;
}

// Copies a name when it differs (at most 255 characters); true when it did.
bool copyName(char (&field)[256], const char* text)
{
    // The zeroed buffer supplies the terminator that strncpy omits for long text. Comparing after
    // the cut means a 300-character name reported again does not count as a change.
    char name[256] = {};
    std::strncpy(name, text ? text : "", kNameLimit);
    if (std::strcmp(field, name) == 0)
        return false;
    std::memcpy(field, name, sizeof name);
    return true;
}

void removeFrom(List& list, const tagROTATOR_INFO* entry)
{
    // Takes out the pointer only; the entry itself stays alive, and a list without it is left as
    // it was.
    list.erase(std::remove(list.begin(), list.end(), entry), list.end());
}

// Keeps one entry per name in a list sorted by that name: the entry goes in when no
// entry has its name (and the name is accepted), a later duplicate goes out. True when
// the list changed.
bool keepOnePerName(List& list, tagROTATOR_INFO* entry, bool group)
{
    auto nameOf = [group](const tagROTATOR_INFO* e) { return group ? e->szGroupName : e->szRotatorName; };
    const char* name = nameOf(entry);
    bool changed = false;
    auto first = std::find_if(list.begin(), list.end(), [&](const tagROTATOR_INFO* e) { return std::strcmp(nameOf(e), name) == 0; });
    if (first == list.end()) {
        // An empty name is no group. For rotators an empty name is accepted like any other.
        if (group && !*name)
            return false;
        // Goes in before the first greater name: B joins A, C between the two.
        auto at = std::find_if(list.begin(), list.end(), [&](const tagROTATOR_INFO* e) { return std::strcmp(nameOf(e), name) > 0; });
        list.insert(at, entry);
        return true;
    }
    // Duplicates arise when a listed entry changes its name. If X stands for R1 and Y for R2, and
    // Y is then reported on R1, X is found first and Y drops out.
    for (auto it = first + 1; it != list.end();) {
        if (std::strcmp(nameOf(*it), name) == 0) {
            it = list.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    return changed;
}

} // namespace

void ROTATORS_init()
{
    RotatorTable& t = table();
    t.enabled = true;
    int order = 0;
    QxSettings().GetSettingInt(SECTION_Rotators, KEY_Rotators_DisplayOrder, 0, order);
    t.displayOrder = order;
}

void ROTATORS_free()
{
    // The lists are emptied before the entries are deleted, so none is left pointing at freed
    // memory. Pointers obtained earlier from the getters end here too.
    RotatorTable& t = table();
    for (List& row : t.rows)
        row.clear();
    for (List& stack : t.stacks)
        stack.clear();
    t.rotators.clear();
    t.entries.clear();
    t.enabled = false;
}

int ROTATORS_isEnabled()
{
    return table().enabled ? 1 : 0;
}

void ROTATORS_update(const char* group, const char* rotator, const char* antenna, int band, int antennaHeading,
                     int rotatorHeading)
{
    if (!validBand(band) || !antenna)
        return;
    RotatorTable& t = table();
    // Cut like the stored name, so names that agree in their first 255 characters are the same
    // antenna.
    char key[256] = {};
    std::strncpy(key, antenna, kNameLimit);
    // identity leads to a new sort of the band row; any of the three leads to a refresh.
    bool identity = false, listed = false, turned = false;
    auto found = t.entries.find(key);
    if (found == t.entries.end()) {
        auto entry = std::make_unique<tagROTATOR_INFO>();
        std::memset(entry.get(), 0, sizeof *entry);
        // -1 differs from every valid band, so a new entry takes the branch below that puts it
        // into its row, and there is no old row to take it from.
        entry->nBand = entry->nAntennaHeading = entry->nRotatorHeading = entry->nAge = -1;
        found = t.entries.emplace(key, std::move(entry)).first;
        identity = true;
    }
    tagROTATOR_INFO* e = found->second.get();
    identity |= copyName(e->szAntennaName, antenna);
    identity |= copyName(e->szGroupName, group);
    identity |= copyName(e->szRotatorName, rotator);
    if (e->nBand != band) {
        if (validBand(e->nBand))
            removeFrom(t.rows[size_t(e->nBand)], e);
        t.rows[size_t(band)].push_back(e);
        e->nBand = band;
        identity = true;
    }

    listed |= keepOnePerName(t.rotators, e, false);
    List& stack = t.stacks[size_t(band)];
    listed |= keepOnePerName(stack, e, true);
    // A group that lost its name no longer stands for a group.
    auto unnamed = std::find_if(stack.begin(), stack.end(), [](const tagROTATOR_INFO* s) { return !*s->szGroupName; });
    if (unnamed != stack.end()) {
        stack.erase(unnamed);
        listed = true;
    }

    if (e->nAntennaHeading != antennaHeading || e->nRotatorHeading != rotatorHeading) {
        e->nAntennaHeading = antennaHeading;
        e->nRotatorHeading = rotatorHeading;
        turned = true;
    }
    e->nAge = ROTATORS_FRESH_AGE;
    if (identity)
        ROTATORS_sortRow(band);
    if (identity || listed || turned)
        refresh();
}

void ROTATORS_age()
{
    RotatorTable& t = table();
    if (!t.enabled)
        return;
    bool changed = false;
    for (auto it = t.entries.begin(); it != t.entries.end();) {
        tagROTATOR_INFO* e = it->second.get();
        // Tests the age before lowering it. A report gives 31, so without another one the 32nd
        // step finds 0 and removes the entry.
        if (e->nAge-- <= 0) {
            if (validBand(e->nBand))
                removeFrom(t.rows[size_t(e->nBand)], e);
            // Every list is searched before the erase, which deletes the entry and would leave
            // dangling pointers behind.
            removeFrom(t.rotators, e);
            for (List& stack : t.stacks)
                removeFrom(stack, e);
            it = t.entries.erase(it);
            changed = true;
            continue;
        }
        // Tested for equality, so turning stale asks for one refresh, at the 16th step after a
        // report, and not at each later step.
        if (e->nAge == ROTATORS_STALE_AGE)
            changed = true;
        ++it;
    }
    if (changed)
        refresh();
}

int ROTATORS_getDisplayOrder()
{
    return table().displayOrder;
}

void ROTATORS_setDisplayOrder(int order)
{
    // Has to be stored first, because ROTATORS_sortRow reads the order from the table.
    table().displayOrder = order;
    for (int band = 0; band < ROTATORS_BAND_COUNT; ++band)
        ROTATORS_sortRow(band);
    refresh();
    QxSettings().WriteSettingInt(SECTION_Rotators, KEY_Rotators_DisplayOrder, order);
}

void ROTATORS_sortRow(int band)
{
    if (!validBand(band))
        return;
    const int order = table().displayOrder;
    // With any other order the row is left as it stands.
    if (order != 0 && order != 1)
        return;
    List& row = table().rows[size_t(band)];
    // Rows are a handful of antennas: neighbours are exchanged until none is out of order.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (size_t i = 1; i < row.size(); ++i) {
            const int c = std::strcmp(row[i - 1]->szAntennaName, row[i]->szAntennaName);
            // Strict in both directions: exchanging equal names as well would keep the outer loop
            // running forever.
            if (order == 0 ? c > 0 : c < 0) {
                std::swap(row[i - 1], row[i]);
                swapped = true;
            }
        }
    }
}

namespace {
// The table keeps ownership of the entry returned; the pointer holds only until ageing or
// ROTATORS_free deletes it.
tagROTATOR_INFO* at(const List& list, int i)
{
    if (!table().enabled || i < 0 || size_t(i) >= list.size())
        return nullptr;
    return list[size_t(i)];
}
} // namespace

tagROTATOR_INFO* ROTATORS_getInRow(int band, int i)
{
    return validBand(band) ? at(table().rows[size_t(band)], i) : nullptr;
}

tagROTATOR_INFO* ROTATORS_getInGroup(int i, int band)
{
    return validBand(band) ? at(table().stacks[size_t(band)], i) : nullptr;
}

tagROTATOR_INFO* ROTATORS_getAt(int i)
{
    return at(table().rotators, i);
}

int ROTATORS_getStartStop()
{
    int flag = 0;
    QxSettings().GetSettingBool(SECTION_Rotators, KEY_Rotators_StartStopQxRotators, 0, flag);
    return flag;
}

void ROTATORS_setStartStop(int flag)
{
    QxSettings().WriteSettingBool(SECTION_Rotators, KEY_Rotators_StartStopQxRotators, flag ? 1 : 0);
}

bool ROTATORS_findProgramWindow()
{
    return platform::companionIsRunning(kProgram);
}

// The program's name is appended to the application path without a separator, so the path has to
// end with one.
void ROTATORS_startProgram()
{
    if (ROTATORS_findProgramWindow())
        return;
    // A program that cannot be started leaves no message: the Start command stays offered.
    (void)platform::companionStart(QxSettings().GetAppPath() + kProgram);
}

void ROTATORS_stopProgram()
{
    if (ROTATORS_findProgramWindow())
        platform::companionRequestQuit(kProgram);
}
