// What the LAN asks of the station above it: a remote command runs as a text command typed
// on the entry line, and a command word may be bound to a script. The start-up wiring
// (app/station_hooks.cpp) installs them, so the network includes neither the entry line nor
// the scripts; a hook not installed does nothing (no command runs, no script is bound).
#pragma once
#include <string>
#include <vector>

struct tagNETWORK_UP_HOOKS {
    // Nonzero when the command was done; sender is the station that sent it.
    int (*processTextCommand)(const char* text, const char* sender) = [](const char*, const char*) { return 0; };
    // Why the last processTextCommand was not done, for the sender's answer; empty when
    // there is nothing to say.
    std::string (*textCommandRefusal)() = [] { return std::string(); };
    // True when the command, run from another station, would copy, clear or rewrite the
    // whole log.
    bool (*writesWholeLog)(const char* text) = [](const char*) { return false; };
    // The names of the scripts bound to a text command's word.
    std::vector<std::string> (*scriptsBoundTo)(const std::string& word) = [](const std::string&) {
        return std::vector<std::string>();
    };
};

tagNETWORK_UP_HOOKS& NETWORK_upHooks();
