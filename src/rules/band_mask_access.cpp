/*
 * Collects the contest's bands into a 32-bit mask, skipping indexes outside 0 to 31, whose shift
 * would be undefined.
 */
#include "rules/band_mask_access.h"

#include "rules/rules_access.h"

uint32_t RULES_getBandMask()
{
    uint32_t mask = 0;
    for (int position = 0; position < RULES_getBandCount(); ++position) {
        const int band = RULES_getBand(position);
        if (band >= 0 && band < 32)
            mask |= 1u << band;
    }
    return mask;
}
