// What the cluster asks of the station above it: a talk message read from the cluster goes
// to the LAN's talk (GAB) window; the spot command clears the entry line after a spot and
// refreshes the check windows. The start-up wiring (app/station_hooks.cpp) installs them, so
// the cluster includes neither the network nor the entry line; a hook not installed does
// nothing.
#pragma once

struct tagQSO_v4;

struct tagCLUSTER_UP_HOOKS {
    void (*addTalkMessage)(const char* from, const char* text, const char* to, int fromCluster) =
        [](const char*, const char*, const char*, int) {};
    // Clears the entry QSO's texts (time and band kept) and repaints the entry window.
    void (*clearEntryTexts)(tagQSO_v4* entry) = [](tagQSO_v4*) {};
    void (*updateCheckWindows)(tagQSO_v4* qso, int clear) = [](tagQSO_v4*, int) {};
};

tagCLUSTER_UP_HOOKS& CLUSTER_upHooks();
