// What the entry line asks of the scripts above it: the ESM script run on Enter (with the
// entry's callsign saved for it first), the scripts' QSO status reset after a QSO is stored,
// and a script bound to a text command's word. The start-up wiring (app/station_hooks.cpp)
// installs them, so the entry line includes no scripting; a hook not installed does nothing
// (no script is bound, none refuses).
#pragma once

struct tagENTRY_UP_HOOKS {
    void (*saveQsoCallsign)() = [] {};
    // Negative when the ESM script stops the Enter key.
    int (*runEsmScript)() = [] { return 0; };
    void (*resetQsoStatus)() = [] {};
    // True when a script bound to the command ran; from is the LAN sender or null.
    bool (*runScriptForTextCommand)(const char* text, const char* from) = [](const char*, const char*) { return false; };
};

tagENTRY_UP_HOOKS& LOG_entryUpHooks();
