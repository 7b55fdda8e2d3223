/*
 * Stores changed lifetimes, then picks one action for both together: reload, age or nothing.
 */
#include "cluster/bandmap_properties.h"

#include "cluster/announcements.h"
#include "cluster/spot_store.h"

int BANDMAPPROPS_applyLifetimes(int clusterMinutes, int localMinutes)
{
    // Read before the setters run, since the comparisons below need the previous values.
    const int oldCluster = BANDMAP_getClusterSpotLifetime();
    const int oldLocal = BANDMAP_getLocalSpotsLifetime();
    if (clusterMinutes != oldCluster)
        BANDMAP_setClusterSpotLifetime(clusterMinutes);
    if (localMinutes != oldLocal)
        BANDMAP_setLocalSpotsLifetime(localMinutes);
    const bool canReload = !DXANN_isLoggingDisabled();
    const bool clusterGrew = clusterMinutes > oldCluster, clusterShrank = clusterMinutes < oldCluster;
    const bool localGrew = localMinutes > oldLocal, localShrank = localMinutes < oldLocal;
    int action = BANDMAPPROPS_LIFETIMES_KEPT;
    // Growth of either lifetime wins when a reload is possible. Cluster 60 to 30 with local 30 to
    // 60 reloads; with logging disabled it ages instead, for the cluster's sake. Growth alone with
    // logging disabled gives KEPT, though the new values are stored.
    if (localGrew)
        action = canReload ? BANDMAPPROPS_LIFETIMES_RELOADED
                 : clusterShrank ? BANDMAPPROPS_LIFETIMES_AGED
                                 : BANDMAPPROPS_LIFETIMES_KEPT;
    else if (localShrank)
        action = clusterGrew && canReload ? BANDMAPPROPS_LIFETIMES_RELOADED : BANDMAPPROPS_LIFETIMES_AGED;
    else
        action = clusterGrew && canReload ? BANDMAPPROPS_LIFETIMES_RELOADED
                 : clusterShrank          ? BANDMAPPROPS_LIFETIMES_AGED
                                          : BANDMAPPROPS_LIFETIMES_KEPT;
    if (action == BANDMAPPROPS_LIFETIMES_RELOADED)
        BANDMAP_reload();
    else if (action == BANDMAPPROPS_LIFETIMES_AGED)
        BANDMAP_ageSpots();
    return action;
}
