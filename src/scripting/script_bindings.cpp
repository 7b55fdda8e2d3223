/*
 * Holds the script bindings in one process-wide store and moves them between that store, the
 * settings section and the Lua engine. Loading fills the store from numbered settings, the edit
 * calls change it in memory only, and saving writes it back renumbered from 0. Adding and updating
 * first take the same key or text command away from other bindings, then drop entries left with
 * neither. A key press or typed command scans the store from the front, while a keyer call goes
 * straight to a script file. Indexes are positions, so a removal shifts the entries behind it.
 */
#include "scripting/script_bindings.h"

#include "foundation/file_utils.h"
#include "foundation/settings_store.h"
#include "foundation/text_utils.h"
#include "platform/ini_store.h"
#include "scripting/lua_engine.h"

#include <cstdio>
#include <strings.h>
#include <vector>

namespace {

constexpr const char* kScriptKeysSection = "ScriptKeys";

// Five parallel arrays, always of one length: binding i is entry i of each.
struct ScriptBindingStore {
    std::vector<std::string> names;
    std::vector<unsigned> keys;
    std::vector<unsigned> modifiers;
    std::vector<std::string> arguments;
    std::vector<std::string> textCommands;

    size_t size() const { return names.size(); }
    void clear()
    {
        names.clear();
        keys.clear();
        modifiers.clear();
        arguments.clear();
        textCommands.clear();
    }
    void append(const std::string& name, unsigned key, unsigned mods, const std::string& argument,
                const std::string& textCommand)
    {
        names.push_back(name);
        keys.push_back(key);
        modifiers.push_back(mods);
        arguments.push_back(argument);
        textCommands.push_back(textCommand);
    }
    // Every array loses entry i, so later entries move down by one. i must be below size().
    void erase(size_t i)
    {
        names.erase(names.begin() + long(i));
        keys.erase(keys.begin() + long(i));
        modifiers.erase(modifiers.begin() + long(i));
        arguments.erase(arguments.begin() + long(i));
        textCommands.erase(textCommands.begin() + long(i));
    }
};

// A function-local static: built on first use and shared by all the functions here.
ScriptBindingStore& scriptBindings()
{
    static ScriptBindingStore bindings;
    return bindings;
}

// Folder and name are joined with nothing between them, so the folder text must bring its own
// trailing separator. The name comes without its extension.
std::string scriptPath(const std::string& name)
{
    return QxSettings().GetScriptPath() + name + ".qxs";
}

std::string bindingKeyName(const char* prefix, int n)
{
    return prefix + std::to_string(n);
}

// Takes the key and the text command away from every binding but the one at skip.
bool releaseTaken(unsigned key, unsigned mods, const std::string& textCommand, size_t skip)
{
    ScriptBindingStore& s = scriptBindings();
    bool changed = false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i == skip)
            continue;
        // Key 0 with modifiers 0 means "no key", so it is not taken from anyone and many bindings
        // can share it.
        if ((key || mods) && s.keys[i] == key && s.modifiers[i] == mods) {
            // The entry stays in place even if nothing is left of it, so the caller's index still
            // holds until SCRIPTS_compact runs.
            s.keys[i] = 0;
            s.modifiers[i] = 0;
            changed = true;
        }
        if (!textCommand.empty() && s.textCommands[i] == textCommand) {
            s.textCommands[i].clear();
            changed = true;
        }
    }
    return changed;
}

} // namespace

int SCRIPTS_getCount()
{
    return int(scriptBindings().size());
}

// Replaces whatever the store held. With Key0, Key1 and Key3 in the settings, reading ends at
// number 2 and Key3 is not seen.
void SCRIPTS_load()
{
    ScriptBindingStore& s = scriptBindings();
    s.clear();
    const CQxSettings& settings = QxSettings();
    bool missing = false;
    // Up to the first missing number, however many there are.
    for (int n = 0;; ++n) {
        std::string keyText;
        settings.GetSettingStringByName(kScriptKeysSection, bindingKeyName("Key", n).c_str(), "", keyText);
        if (keyText.empty())
            break;
        int key = 0, mods = 0;
        // Text that is not two numbers skips this number only; unlike a lost script file, it does
        // not by itself cause a save.
        if (std::sscanf(keyText.c_str(), "%d %d", &key, &mods) != 2)
            continue;
        std::string name, argument, textCommand;
        settings.GetSettingStringByName(kScriptKeysSection, bindingKeyName("Script", n).c_str(), "", name);
        // A binding whose script file is gone is left out, and the save at the end closes the gap:
        // if the file of number 1 is gone, number 2 is written back as number 1.
        if (name.empty() || !TOOLS_fileExists(scriptPath(name))) {
            missing = true;
            continue;
        }
        settings.GetSettingStringByName(kScriptKeysSection, bindingKeyName("Argument", n).c_str(), "", argument);
        TOOLS_unquoteIniValue(argument);
        settings.GetSettingStringByName(kScriptKeysSection, bindingKeyName("TextCmd", n).c_str(), "", textCommand);
        s.append(name, unsigned(key), unsigned(mods), argument, textCommand);
    }
    if (missing)
        SCRIPTS_save();
}

// Removes useless entries and those without a script file from the store too, not just from the
// settings, so indexes obtained before a save may no longer fit.
void SCRIPTS_save()
{
    SCRIPTS_compact();
    ScriptBindingStore& s = scriptBindings();
    // The section is written whole, in one write: a script that assigns a key must not
    // wait for one file write per key of every binding.
    std::vector<std::pair<std::string, std::string>> keys;
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        // An entry without a name is kept in memory but not written, and it uses up no number.
        if (s.names[i].empty()) {
            ++i;
            continue;
        }
        if (!TOOLS_fileExists(scriptPath(s.names[i]))) {
            // The next entry has moved into position i, so i must not advance here.
            s.erase(i);
            continue;
        }
        char keyText[32];
        // Key 65 with modifiers 2 is stored as "65 2", the form SCRIPTS_load scans. Two 32-bit
        // numbers need at most 22 bytes with the space and the terminator.
        std::snprintf(keyText, sizeof keyText, "%u %u", s.keys[i], s.modifiers[i]);
        // The quoting is done on a copy, so the store keeps the plain argument for running.
        std::string argument = s.arguments[i];
        if (!argument.empty())
            TOOLS_quoteIniValue(argument);
        keys.emplace_back(bindingKeyName("Key", n), keyText);
        keys.emplace_back(bindingKeyName("Argument", n), argument);
        keys.emplace_back(bindingKeyName("Script", n), s.names[i]);
        keys.emplace_back(bindingKeyName("TextCmd", n), s.textCommands[i]);
        // n numbers the written bindings and i walks the store: if entry 0 has no name, entry 1 is
        // written as Key0.
        ++n;
        ++i;
    }
    platform::writeProfileSection(kScriptKeysSection, keys, QxSettings().GetIniPath());
}

int SCRIPTS_runForKey(int key, int modifiers)
{
    const ScriptBindingStore& s = scriptBindings();
    const size_t count = s.size();
    for (size_t i = 0; i < count; ++i) {
        // The first named binding with exactly this key and these modifiers wins.
        if (s.keys[i] != unsigned(key) || s.modifiers[i] != unsigned(modifiers) || s.names[i].empty())
            continue;
        if (!LUA_getState())
            return 0;
        // Copies: the script may change the bindings while it runs.
        const std::string path = scriptPath(s.names[i]);
        const std::string argument = s.arguments[i];
        // Returning straight after the run means the loop does not go on over a store the script
        // may have changed. An empty argument is passed as null.
        return LUA_runScriptFile(path, argument.empty() ? nullptr : argument.c_str(), nullptr, nullptr, 1, 1, key,
                                 modifiers);
    }
    return 0;
}

bool SCRIPTS_runForTextCommand(const char* text, const char* from)
{
    if (!text)
        return false;
    const std::string typed(text);
    std::string command = typed, typedArgument;
    // Only the first slash splits: "CMD/a/b" gives the command "CMD" and the argument text "a/b".
    const size_t slash = typed.find('/');
    if (slash != std::string::npos) {
        command = typed.substr(0, slash);
        // A string literal whatever was typed: a quote or a line break (from a remote
        // station too) cannot turn into Lua code.
        typedArgument = LUA_quoteString(typed.substr(slash + 1));
    }
    const ScriptBindingStore& s = scriptBindings();
    // Text such as "/x" leaves an empty command, which would otherwise match every binding that
    // has no text command.
    if (command.empty() || s.size() == 0 || !LUA_getState())
        return false;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.names[i].empty() || s.textCommands[i] != command)
            continue;
        const std::string path = scriptPath(s.names[i]);
        // The search goes on when the file is missing, so a later entry with the same command can
        // still run.
        if (!TOOLS_fileExists(path))
            continue;
        // A typed argument replaces the stored one for this run only. The stored one is passed as
        // it stands, without quoting.
        const std::string argument = typedArgument.empty() ? s.arguments[i] : typedArgument;
        LUA_runScriptFile(path, argument.empty() ? nullptr : argument.c_str(), from, nullptr, 0, 1, 0, 0);
        // True says that a script was started; its own result is not looked at.
        return true;
    }
    return false;
}

// Ignores case and searches from the back, so of several bindings of one script the last is
// returned; -1 when there is none.
int SCRIPTS_findByName(const std::string& name)
{
    const ScriptBindingStore& s = scriptBindings();
    for (size_t i = s.size(); i-- > 0;)
        if (strcasecmp(s.names[i].c_str(), name.c_str()) == 0)
            return int(i);
    return -1;
}

// An index out of range throws std::out_of_range from at(); a negative one turns into a huge
// size_t and throws as well.
void SCRIPTS_getBinding(int index, std::string& argument, int& key, int& modifiers, std::string& textCommand)
{
    const ScriptBindingStore& s = scriptBindings();
    const size_t i = size_t(index);
    argument = s.arguments.at(i);
    key = int(s.keys.at(i));
    modifiers = int(s.modifiers.at(i));
    textCommand = s.textCommands.at(i);
}

std::string SCRIPTS_getName(int index)
{
    return scriptBindings().names.at(size_t(index));
}

bool SCRIPTS_addBinding(const std::string& name, int key, int modifiers, const std::string& argument,
                        const std::string& textCommand)
{
    ScriptBindingStore& s = scriptBindings();
    // No entry has the index size(), so every existing binding gives up the key and the command.
    // This must come before the append, or the new entry would lose them too.
    const bool changed = releaseTaken(unsigned(key), unsigned(modifiers), textCommand, s.size());
    s.append(name, unsigned(key), unsigned(modifiers), argument, textCommand);
    // A new binding with neither key nor text command is removed again here.
    SCRIPTS_compact();
    return changed;
}

// keepMask 5 (1 + 4) changes the argument alone. The result is true when another binding lost
// something or an entry was removed; an index out of range gives false and changes nothing.
bool SCRIPTS_updateBinding(int index, int key, int modifiers, const std::string& argument,
                           const std::string& textCommand, int keepMask)
{
    ScriptBindingStore& s = scriptBindings();
    if (index < 0 || size_t(index) >= s.size())
        return false;
    const size_t i = size_t(index);
    bool changed = releaseTaken(unsigned(key), unsigned(modifiers), textCommand, i);
    if (!(keepMask & 1)) {
        s.keys[i] = unsigned(key);
        s.modifiers[i] = unsigned(modifiers);
    }
    if (!(keepMask & 2))
        s.arguments[i] = argument;
    if (!(keepMask & 4))
        s.textCommands[i] = textCommand;
    // SCRIPTS_compact stands first because || would skip it whenever changed is already true. It
    // may remove the updated entry itself, or an earlier one, so index may not fit afterwards.
    return SCRIPTS_compact() || changed;
}

// Gives 0 when done and 1 for an index out of range. The new name is not checked against the files
// here; a later save drops the entry if its file does not exist.
int SCRIPTS_renameBinding(int index, const std::string& name)
{
    ScriptBindingStore& s = scriptBindings();
    if (index < 0 || size_t(index) >= s.size())
        return 1;
    s.names[size_t(index)] = name;
    return 0;
}

int SCRIPTS_deleteBinding(int index)
{
    ScriptBindingStore& s = scriptBindings();
    if (index < 0 || size_t(index) >= s.size())
        return 1;
    s.erase(size_t(index));
    return 0;
}

// Drops the entries that nothing can start: no key, no modifiers and no text command. Going
// backwards, an erase shifts only entries that were already checked.
bool SCRIPTS_compact()
{
    ScriptBindingStore& s = scriptBindings();
    bool removed = false;
    for (size_t i = s.size(); i-- > 0;) {
        if (s.keys[i] == 0 && s.modifiers[i] == 0 && s.textCommands[i].empty()) {
            s.erase(i);
            removed = true;
        }
    }
    return removed;
}

// "@cq(5)" is split into "@cq" and "5"; then the "@" is cut off and the result becomes false, so
// cq.qxs runs with argument 5. An empty call runs nothing and returns true.
bool SCRIPTS_runKeyerCall(const std::string& call)
{
    if (call.empty())
        return true;
    std::string name = call, argument;
    // First opening and last closing parenthesis, so inner pairs stay in the argument: "f(g(1))"
    // passes "g(1)". Without such a pair the whole text is the script name.
    const size_t open = call.find('(');
    const size_t close = call.rfind(')');
    if (open != std::string::npos && open > 0 && close != std::string::npos && close > open) {
        name = call.substr(0, open);
        argument = call.substr(open + 1, close - open - 1);
    }
    bool goOn = true;
    if (!name.empty() && name[0] == '@') {
        name.erase(0, 1);
        goOn = false;
    }
    // Stored messages are kept in upper case: a script named in one is found whatever the
    // case of its file name.
    std::string path = scriptPath(name);
    if (!TOOLS_fileExists(path))
        TOOLS_findFileNoCase(QxSettings().GetScriptPath(), name + ".qxs", path);
    // The script's result is dropped; only the "@" decides what the keyer is told.
    LUA_runScriptFile(path, argument.empty() ? nullptr : argument.c_str(), nullptr, nullptr, 1, 1, 0, 0);
    return goOn;
}

