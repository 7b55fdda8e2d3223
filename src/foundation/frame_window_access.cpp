#include "foundation/frame_window_access.h"

#include "platform/hook_default.h"

namespace {
// User-interface thread only: the window and the entry line both live there.
// Without the window none.
constexpr auto kNoCapacity = [] { return 0; };
std::function<int()> s_checkPartialCapacity = kNoCapacity;
} // namespace

void FRAME_setCheckPartialCapacityProvider(std::function<int()> provider)
{
    HOOK_install(s_checkPartialCapacity, std::move(provider), kNoCapacity);
}

int FRAME_getCheckPartialCapacity()
{
    return s_checkPartialCapacity();
}
