/*
 * The reset does nothing, so callers may call it at any time.
 */
#include "cluster/cluster_access.h"

void SELFSPOT_reset() {}
