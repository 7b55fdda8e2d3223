#include "maps/maps_access.h"

void SKED_add(const tagSKED&, int, int) {}
void SKED_update(const tagSKED&, const tagSKED&, int) {}
void SKED_delete(const tagSKED&, int) {}
void SKED_lock(const char*, int) {}
void SKED_unlock(const char*, int) {}

void PILEUP_add(const char*, int, int, uint32_t, int) {}
void PILEUP_clear(int, int, int) {}
void PILEUP_removeCall(const char*, int, int, int) {}
void PILEUP_replace(const char*, const char*, int, int, uint32_t, int) {}
void PILEUP_setAt(int, const char*, int, int, uint32_t, int) {}
void PILEUP_onRealTimeRun(const char*, int, int, uint32_t) {}
void PILEUP_onRealTimeSupport(const char*, int, int, int, uint32_t) {}
