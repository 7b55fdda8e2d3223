/*
 * Keeps ten name and value pairs in memory, matched by index, and moves them to and from the
 * settings. An empty name marks an undefined entry. Names are held with their "$", so
 * CUSTOMVARS_lookup takes the token with it, while the calls that take plain text add it. Loading,
 * saving, editing and array access make missing arrays; a search does not and simply finds
 * nothing.
 */
#include "keying/messages/custom_variables.h"

#include "foundation/settings_store.h"
#include "platform/hook_default.h"

#include <cctype>
#include <cstdio>
#include <memory>

namespace {

constexpr char kCustomVarsSection[] = "CustomVariables";
// Without a window the dialog is cancelled: the arrays are read back as saved.
constexpr auto kNoCustomVarsDialog = [](CustomVarArray&, CustomVarArray&, int) { return false; };

struct CustomVarsState {
    // Null before the first use and after CUSTOMVARS_free. Both are made and freed together, so a
    // search that has checked names may read values.
    std::unique_ptr<CustomVarArray> names, values;
    CustomVarsDialogRunner runner = kNoCustomVarsDialog;
};

CustomVarsState& customVars()
{
    static CustomVarsState state;
    return state;
}

// Makes only what is missing, so repeated calls keep the contents.
void customVarsMake()
{
    CustomVarsState& s = customVars();
    if (!s.names)
        s.names = std::make_unique<CustomVarArray>();
    if (!s.values)
        s.values = std::make_unique<CustomVarArray>();
}

std::string customVarsKey(const char* stem, int i)
{
    char key[16];
    std::snprintf(key, sizeof key, "%s%d", stem, i);
    return key;
}

// Highest entry first, so that of two equal names the later one wins.
int customVarsFind(const std::string& name)
{
    const CustomVarsState& s = customVars();
    if (!s.names)
        return -1;
    // The test for an empty name keeps an empty token from matching an undefined entry.
    for (int i = CUSTOMVARS_COUNT - 1; i >= 0; --i)
        if (!(*s.names)[size_t(i)].empty() && (*s.names)[size_t(i)] == name)
            return i;
    return -1;
}

} // namespace

void CUSTOMVARS_init()
{
    customVarsMake();
    CUSTOMVARS_load();
}

void CUSTOMVARS_free()
{
    customVars().names.reset();
    customVars().values.reset();
}

void CUSTOMVARS_load()
{
    customVarsMake();
    CustomVarsState& s = customVars();
    for (int i = 0; i < CUSTOMVARS_COUNT; ++i) {
        std::string& name = (*s.names)[size_t(i)];
        std::string& value = (*s.values)[size_t(i)];
        QxSettings().GetSettingStringByName(kCustomVarsSection, customVarsKey("Name", i).c_str(), "", name);
        // Cleared first, so that an entry that has lost its name does not keep the value of an
        // earlier load.
        value.clear();
        if (!name.empty())
            QxSettings().GetSettingStringByName(kCustomVarsSection, customVarsKey("Value", i).c_str(), "", value);
    }
}

void CUSTOMVARS_save()
{
    customVarsMake();
    const CustomVarsState& s = customVars();
    for (int i = 0; i < CUSTOMVARS_COUNT; ++i) {
        const std::string& name = (*s.names)[size_t(i)];
        // The name alone decides: without one, null is passed for both keys, even if the array
        // still holds a value.
        const bool defined = !name.empty();
        QxSettings().WriteSettingStringByName(kCustomVarsSection, customVarsKey("Name", i).c_str(),
                                              defined ? name.c_str() : nullptr);
        QxSettings().WriteSettingStringByName(kCustomVarsSection, customVarsKey("Value", i).c_str(),
                                              defined ? (*s.values)[size_t(i)].c_str() : nullptr);
    }
}

// On a miss the caller's value is left as it was.
int CUSTOMVARS_lookup(const std::string& name, std::string& value)
{
    const int i = customVarsFind(name);
    if (i < 0)
        return 0;
    value = (*customVars().values)[size_t(i)];
    return 1;
}

void CUSTOMVARS_editDialog(int index)
{
    customVarsMake();
    CustomVarsState& s = customVars();
    // The dialog works on the live arrays, so after a cancel they must be read again to drop its
    // edits.
    if (s.runner(*s.names, *s.values, index))
        CUSTOMVARS_save();
    else
        CUSTOMVARS_load();
}

int CUSTOMVARS_editByName(const char* text)
{
    if (!text)
        return 0;
    // "RIG" is searched as "$RIG". The comparison is exact, so "rig" does not find it.
    const int i = customVarsFind(std::string("$") + text);
    if (i < 0)
        return 0;
    CUSTOMVARS_editDialog(i);
    return 1;
}

bool CUSTOMVARS_isName(const char* text) { return text && customVarsFind(std::string("$") + text) >= 0; }

CustomVarArray& CUSTOMVARS_names()
{
    customVarsMake();
    return *customVars().names;
}

CustomVarArray& CUSTOMVARS_values()
{
    customVarsMake();
    return *customVars().values;
}

std::string CUSTOMVARS_normaliseName(const std::string& typed)
{
    if (typed.empty())
        return {};
    // "my rig" becomes "$my rig" here and "$MYRIG" after the loop.
    std::string name = typed[0] == '$' ? typed : "$" + typed;
    std::string out;
    for (char c : name)
        if (c != ' ' && c != '\t')
            out += char(std::toupper((unsigned char)c));
    return out;
}

void CUSTOMVARS_setDialogRunner(CustomVarsDialogRunner runner) { HOOK_install(customVars().runner, std::move(runner), kNoCustomVarsDialog); }
