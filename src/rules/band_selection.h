// The model of the "Displayed bands..." choice that the band-showing information windows
// share: the contest's bands in the contest's order, each ticked unless the log's
// hidden-bands mask (bit n for band index n) hides it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct tagBAND_CHOICE {
    int band;
    std::string name;
    bool checked;
    bool operator==(const tagBAND_CHOICE&) const = default;
};

std::vector<tagBAND_CHOICE> BANDSEL_choices(uint32_t hiddenMask);
// The mask that hides every unticked band.
uint32_t BANDSEL_hiddenMask(const std::vector<tagBAND_CHOICE>& choices);
// True when the mask would hide every band of the contest (refused).
bool BANDSEL_hidesEverything(uint32_t hiddenMask);
