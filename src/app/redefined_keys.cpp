/*
 * Keeps the table of key redefinitions in g_keys, shared by the functions below, and moves it to
 * and from the settings file. Loading fills the table, translating searches it, and the editing
 * functions change it in memory only, so an edit outlasts the run only once REDEFKEYS_save has
 * been called. The order of the entries counts: the search stops at the first match, and the file
 * numbers the keys by position.
 */
#include "app/redefined_keys.h"

#include "app/qx_app.h"
#include "foundation/key_codes.h"
#include "platform/ini_store.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr const char* kSection = "RedefinedKeys";

struct Redefinition {
    uint32_t sourceCode, sourceMask, targetCode, targetMask;
};
std::vector<Redefinition> g_keys;

std::string keyName(uint32_t code, uint32_t mask)
{
    std::string name;
    TOOLS_getKeyName(int(code), int(mask), name, 0);
    return name;
}

} // namespace

int REDEFKEYS_translate(uint32_t* code, uint32_t* mask)
{
    if (!code || !mask)
        return 0;
    // Code and mask must both match exactly, and the result is not looked up again: with A to B
    // and B to C in the table, A gives B.
    for (const Redefinition& r : g_keys)
        if (r.sourceCode == *code && r.sourceMask == *mask) {
            *code = r.targetCode;
            *mask = r.targetMask;
            return 1;
        }
    return 0;
}

void REDEFKEYS_load()
{
    g_keys.clear();
    // A line with fewer than four numbers keeps the previous line's values for the rest.
    unsigned v[4] = {0, 0, 0, 0};
    for (int i = 0; i < REDEFKEYS_MAX_STORED; ++i) {
        std::string value;
        QxApp().GetSettingStringByName(kSection, ("Key" + std::to_string(i)).c_str(), "", value);
        if (value.empty())
            break;
        std::sscanf(value.c_str(), "%u %u %u %u", &v[0], &v[1], &v[2], &v[3]);
        g_keys.push_back({v[0], v[1], v[2], v[3]});
    }
}

void REDEFKEYS_save()
{
    const std::string ini = QxApp().GetIniPath();
    // Loading stops at the first missing key, so leftovers of a longer table would come back:
    // going from five entries to three, Key3 and Key4 must be gone.
    for (int i = 0; i < REDEFKEYS_MAX_STORED; ++i)
        platform::writeProfileString(kSection, ("Key" + std::to_string(i)).c_str(), nullptr, ini);
    char value[64];
    for (size_t i = 0; i < g_keys.size(); ++i) {
        const Redefinition& r = g_keys[i];
        std::snprintf(value, sizeof value, "%d %d %d %d", int(r.sourceCode), int(r.sourceMask), int(r.targetCode),
                      int(r.targetMask));
        QxApp().WriteSettingStringByName(kSection, ("Key" + std::to_string(i)).c_str(), value);
    }
}

int REDEFKEYS_get(int index, uint32_t* sourceCode, uint32_t* sourceMask, uint32_t* targetCode, uint32_t* targetMask)
{
    // The sign is tested first, because a negative index cast to size_t would become a huge
    // number.
    if (index < 0 || size_t(index) >= g_keys.size())
        return 0;
    const Redefinition& r = g_keys[size_t(index)];
    if (sourceCode) *sourceCode = r.sourceCode;
    if (sourceMask) *sourceMask = r.sourceMask;
    if (targetCode) *targetCode = r.targetCode;
    if (targetMask) *targetMask = r.targetMask;
    return 1;
}

void REDEFKEYS_insert(int index, uint32_t sourceCode, uint32_t sourceMask, uint32_t targetCode, uint32_t targetMask)
{
    // An index equal to the count is allowed and appends.
    if (index < 0 || size_t(index) > g_keys.size())
        return;
    g_keys.insert(g_keys.begin() + index, {sourceCode, sourceMask, targetCode, targetMask});
}

void REDEFKEYS_remove(int index)
{
    if (index >= 0 && size_t(index) < g_keys.size())
        g_keys.erase(g_keys.begin() + index);
}

int REDEFKEYS_getCount() { return int(g_keys.size()); }

int REDEFKEYS_addByName(uint32_t sourceCode, uint32_t sourceMask, uint32_t targetCode, uint32_t targetMask)
{
    const std::string name = keyName(sourceCode, sourceMask);
    for (size_t i = 0; i < g_keys.size(); ++i)
        if (keyName(g_keys[i].sourceCode, g_keys[i].sourceMask) == name) {
            // The erase shifts the later entries, so the loop ends here; one entry at most is
            // removed.
            g_keys.erase(g_keys.begin() + long(i));
            break;
        }
    // Counted after the removal: with three entries and one replaced, the new one gets index 2.
    const int index = int(g_keys.size());
    REDEFKEYS_insert(index, sourceCode, sourceMask, targetCode, targetMask);
    return index;
}

void REDEFKEYS_addAzerty()
{
    static const uint32_t pairs[][2] = {{38, 49},  {233, 50}, {34, 51}, {39, 52}, {40, 53}, {45, 54}, {232, 55},
                                        {95, 56},  {231, 57}, {224, 48}, {44, 63}, {59, 46}, {58, 47}};
    // Each pair turns a code without modifiers into another with mask 1, {38, 49} for instance.
    // Going through the add by name replaces an existing entry for the same key.
    for (const auto& p : pairs)
        REDEFKEYS_addByName(p[0], 0, p[1], 1);
}
