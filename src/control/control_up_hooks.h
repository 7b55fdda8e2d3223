// What station control asks of the scripts above it: the band-change script the transmit
// lines start. The start-up wiring (app/station_hooks.cpp) installs it, so station control
// includes no scripting; a hook not installed runs nothing.
#pragma once
#include <string>

struct tagCONTROL_UP_HOOKS {
    // Runs the script file with its argument text.
    void (*runScriptFile)(const std::string& path, const char* argument) = nullptr;
};

tagCONTROL_UP_HOOKS& CONTROL_upHooks();
