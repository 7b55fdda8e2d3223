/*
 * Keeps one process-wide list of window indexes whose back is the top window; the functions reach
 * it through order() or through each other.
 */
#include "foundation/zorder.h"

#include "foundation/frame_messages.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<int>& order()
{
    static std::vector<int> list;
    return list;
}
} // namespace

void ZORDER_bringToTop(int index)
{
    // Removing first keeps an index from standing in the list twice.
    ZORDER_remove(index);
    order().push_back(index);
}

void ZORDER_remove(int index)
{
    auto& list = order();
    list.erase(std::remove(list.begin(), list.end(), index), list.end());
}

int ZORDER_find(int index)
{
    const auto& list = order();
    const auto it = std::find(list.begin(), list.end(), index);
    return it == list.end() ? -1 : int(it - list.begin());
}

int ZORDER_getTop()
{
    return order().empty() ? -1 : order().back();
}

int ZORDER_getAt(int position)
{
    return position >= 0 && position < int(order().size()) ? order()[position] : -1;
}

void ZORDER_clear()
{
    order().clear();
}

void ZORDER_load(const std::function<int(int slot)>& activationOf)
{
    ZORDER_clear();
    // Slots saved as 2, -1, 0, 1 load as the list 2, 3, 0; a gap in the positions ends the loop
    // and leaves out what lies above it.
    for (int position = 0;; ++position) {
        int found = -1;
        for (int slot = 0; slot < QX_LAYOUT_SLOTS && found < 0; ++slot)
            if (activationOf(slot) == position)
                found = slot;
        if (found < 0)
            break;
        ZORDER_bringToTop(found);
    }
}
