// Removal from a linear-probing table without deleted markers: after a slot is freed, each
// later slot of its run that a probe could no longer reach past the hole (its home is not
// between the hole and it, counted around the table's end) moves back into the hole, so
// that every look-up still meets its key before an empty slot.
#pragma once
#include <cstddef>
#include <vector>

// Frees slots[hole]; `used(slot)` tells an occupied slot, `home(slot)` its home index. The
// table's size need not be a power of two; a freed slot becomes Slot {}.
template <typename Slot, typename Used, typename Home>
void OPENADDR_eraseShifting(std::vector<Slot>& slots, size_t hole, Used used, Home home)
{
    const size_t size = slots.size();
    auto next = [size](size_t i) { return i + 1 == size ? 0 : i + 1; };
    for (size_t i = next(hole); used(slots[i]); i = next(i)) {
        const size_t fromHome = (i + size - home(slots[i])) % size, fromHole = (i + size - hole) % size;
        if (fromHome >= fromHole) {
            slots[hole] = slots[i];
            hole = i;
        }
    }
    slots[hole] = Slot {};
}
