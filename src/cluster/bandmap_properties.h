// What the band-map properties hand back to the spot store beyond its setters: new spot
// lifetimes take effect on the spots already there. A lifetime that grew brings back the
// spots the spot file still holds (unless spot logging is off, when there is nothing to
// read back); one that shrank ages the store at once.
#pragma once

enum : int {
    BANDMAPPROPS_LIFETIMES_KEPT = 0,
    BANDMAPPROPS_LIFETIMES_RELOADED = 1,
    BANDMAPPROPS_LIFETIMES_AGED = 2,
};

// Stores the lifetimes (minutes) that changed and reloads or ages the store; returns what
// was done.
int BANDMAPPROPS_applyLifetimes(int clusterMinutes, int localMinutes);
