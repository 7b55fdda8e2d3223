/*
 * Keeps status texts and a repaint count in memory; a mutex guards the texts and the count is
 * atomic, so threads can share them.
 */
#include "app/main_frame_access.h"

#include <array>
#include <atomic>
#include <mutex>

namespace {
std::mutex s_mutex;
std::array<std::string, 8> s_texts;
std::atomic<unsigned> s_invalidates{0};
}

void FRAME_setStatusText(int slot, const std::string& text)
{
    if (slot < 0 || slot >= int(s_texts.size()))
        return;
    std::lock_guard lock(s_mutex);
    s_texts[size_t(slot)] = text;
}

std::string FRAME_getStatusText(int slot)
{
    if (slot < 0 || slot >= int(s_texts.size()))
        return {};
    // The returned copy is made before the lock is released.
    std::lock_guard lock(s_mutex);
    return s_texts[size_t(slot)];
}

void FRAME_invalidate() { ++s_invalidates; }
unsigned FRAME_getInvalidateCount() { return s_invalidates.load(); }
