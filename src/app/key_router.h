// The one road of every key: from the keyboard, a menu, a script or the network, a key
// code with its modifier mask is offered to the script bindings, translated by the key
// redefinitions, stops the automatic CQ repeat when it is a typing key, runs the hot key
// bound to it, and unless the hot key consumed it reaches the entry line. Toolkit-free:
// the main window supplies what the actions do.
#pragma once
#include <functional>
#include <string>

// What a hot key does: its name (a frame command "command 32863", or the operation's own
// name) and whether the key then goes on to the entry line.
struct tagHOT_KEY {
    int mask;
    int code;
    const char* action;
    bool toEntry;
};

// The hot key of a key after redefinition, or null.
const tagHOT_KEY* KEYROUTE_findHotKey(int code, int modifiers, bool secondaryEntryActive);

// The router's hooks start at defaults that stand for a part not installed: no script
// bound, no redefinition, a log open, no action, no entry line, no CQ repeat.
class CKeyRouter {
public:
    // Script bindings: 0 none bound, <0 consumed, >0 run again after the hot key.
    std::function<int(int code, int modifiers)> runScript = [](int, int) { return 0; };
    // Key redefinitions.
    std::function<void(int& code, int& modifiers)> translate = [](int&, int&) {};
    std::function<bool()> logOpen = [] { return true; };
    // Runs a named hot-key action; the frame does what is built and ignores the rest.
    std::function<void(const std::string& action, int code, int modifiers)> runAction =
        [](const std::string&, int, int) {};
    // The entry line; whether it stands where '+' and '-' are typed (a report field of a
    // mode whose reports are signed) rather than run as hot keys.
    std::function<void(int code, int modifiers)> toEntry = [](int, int) {};
    std::function<bool()> entryTakesSign = [] { return false; };
    // The automatic CQ repeat: running, and stopping it (with the keyer when asked); the
    // radio it calls on, -1 for whichever has the keyboard.
    std::function<bool()> repeatRunning = [] { return false; };
    std::function<void(bool stopKeyer)> cancelRepeat = [](bool) {};
    std::function<int()> repeatRadio = [] { return -1; };
    std::function<bool()> haltWithEsc = [] { return false; };
    // A script took the key: when it is a CQ key of the current mode the self-spot step
    // still runs (its result is the routing's).
    std::function<int(int code)> scriptTookKey = [](int) { return 0; };

    int RouteKey(int code, int modifiers);
    int DispatchHotKey(int code, int modifiers);
    bool IsPostKeyProcess() const { return m_postKey; }
    bool OperatorTyped() const { return m_operatorTyped; }
    void ClearOperatorTypedFlag() { m_operatorTyped = false; }

private:
    bool m_postKey = false;
    bool m_operatorTyped = false;
};
