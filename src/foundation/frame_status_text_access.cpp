/*
 * Keeps one text per slot under a mutex and posts only the slot number, so a reader that comes
 * late gets the newest text.
 */
#include "foundation/frame_status_text_access.h"

#include "foundation/frame_messages.h"

#include <array>
#include <mutex>

namespace {
constexpr int kSlotCount = 6;
std::mutex s_mutex;
std::array<std::string, kSlotCount> s_texts;
} // namespace

void FRAME_setStatusText(int slot, const std::string& text)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    {
        std::lock_guard lock(s_mutex);
        s_texts[size_t(slot)] = text;
    }
    // Posted only after the text is stored, so whoever handles the message finds it.
    platform::postMessage(QXM_STATUS_TEXT, uintptr_t(slot));
}

std::string FRAME_getStatusText(int slot)
{
    if (slot < 0 || slot >= kSlotCount)
        return {};
    std::lock_guard lock(s_mutex);
    return s_texts[size_t(slot)];
}
