/*
 * Converts between a hidden-bands mask and a list of ticks: BANDSEL_choices expands the mask,
 * BANDSEL_hiddenMask folds the list back, and BANDSEL_hidesEverything compares a mask with that of
 * the whole contest.
 */
#include "rules/band_selection.h"

#include "rules/rules_access.h"
#include "rules/rules_access.h"

std::vector<tagBAND_CHOICE> BANDSEL_choices(uint32_t hiddenMask)
{
    std::vector<tagBAND_CHOICE> choices;
    for (int position = 0; position < RULES_getBandCount(); ++position) {
        const int band = RULES_getBand(position);
        const char* name = RULES_getBandName(band);
        // Mask 0x6 unticks bands 1 and 2; an index outside 0 to 31 has no bit and stays ticked.
        const bool hidden = band >= 0 && band < 32 && (hiddenMask >> band & 1u);
        choices.push_back(tagBAND_CHOICE{band, name ? name : "", !hidden});
    }
    return choices;
}

uint32_t BANDSEL_hiddenMask(const std::vector<tagBAND_CHOICE>& choices)
{
    uint32_t mask = 0;
    for (const tagBAND_CHOICE& choice : choices)
        if (!choice.checked && choice.band >= 0 && choice.band < 32)
            mask |= 1u << choice.band;
    return mask;
}

bool BANDSEL_hidesEverything(uint32_t hiddenMask)
{
    return hiddenMask == uint32_t(RULES_getBandMask());
}
