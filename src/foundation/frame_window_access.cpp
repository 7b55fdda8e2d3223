#include "foundation/frame_window_access.h"

namespace {
// User-interface thread only: the window and the entry line both live there.
std::function<int()> s_checkPartialCapacity;
} // namespace

void FRAME_setCheckPartialCapacityProvider(std::function<int()> provider)
{
    s_checkPartialCapacity = std::move(provider);
}

int FRAME_getCheckPartialCapacity()
{
    return s_checkPartialCapacity ? s_checkPartialCapacity() : 0;
}
