// Minimal stand-in for the coordination lists the LAN keeps in step (skeds) until their
// windows are built: the sked record, and entry points that keep
// nothing yet.
#pragma once
#include <cstddef>
#include <cstdint>

struct tagSKED {
    uint8_t reserved0[8];    // +0
    int64_t time;            // +8
    uint32_t freq;           // +16
    int32_t band;            // +20
    int32_t mode;            // +24
    char szCall[14];         // +28
    char szNote[63];         // +42
    uint8_t reserved105[7];  // +105
};
static_assert(sizeof(tagSKED) == 112);
static_assert(offsetof(tagSKED, time) == 8 && offsetof(tagSKED, szCall) == 28 && offsetof(tagSKED, szNote) == 42);

void SKED_add(const tagSKED& sked, int fromNetwork, int);
void SKED_update(const tagSKED& oldSked, const tagSKED& newSked, int);
void SKED_delete(const tagSKED& sked, int);
void SKED_lock(const char* station, int fromNetwork);
void SKED_unlock(const char* station, int fromNetwork);

