/*
 * Empty bodies: a sked passed here is neither stored nor forwarded.
 */
#include "maps/maps_access.h"

void SKED_add(const tagSKED&, int, int) {}
void SKED_update(const tagSKED&, const tagSKED&, int) {}
void SKED_delete(const tagSKED&, int) {}
void SKED_lock(const char*, int) {}
void SKED_unlock(const char*, int) {}

