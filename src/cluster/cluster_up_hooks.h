// What the cluster tells the station above it: a talk message read from the cluster goes
// to the LAN's talk (GAB) window. The start-up wiring (app/station_hooks.cpp) installs it,
// so the cluster includes none of the network; a hook not installed does nothing.
#pragma once

struct tagCLUSTER_UP_HOOKS {
    void (*addTalkMessage)(const char* from, const char* text, const char* to, int fromCluster) = nullptr;
};

tagCLUSTER_UP_HOOKS& CLUSTER_upHooks();
