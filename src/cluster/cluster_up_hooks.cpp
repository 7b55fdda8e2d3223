#include "cluster/cluster_up_hooks.h"

tagCLUSTER_UP_HOOKS& CLUSTER_upHooks()
{
    static tagCLUSTER_UP_HOOKS hooks;
    return hooks;
}
