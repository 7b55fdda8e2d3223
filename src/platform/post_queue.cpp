#include "platform/post_queue.h"

#include <mutex>

namespace platform {
namespace {
std::mutex queueMutex;
std::vector<PostedMessage> queue;
std::function<void()> wakeupHook;
} // namespace

void postMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    std::function<void()> wake;
    {
        std::lock_guard lock(queueMutex);
        queue.push_back({message, wParam, lParam});
        wake = wakeupHook;
    }
    if (wake)
        wake();
}

std::vector<PostedMessage> takePostedMessages()
{
    std::lock_guard lock(queueMutex);
    std::vector<PostedMessage> taken;
    taken.swap(queue);
    return taken;
}

void discardPostedMessages(uint32_t first, uint32_t last)
{
    std::lock_guard lock(queueMutex);
    std::erase_if(queue, [&](const PostedMessage& m) { return m.message >= first && m.message <= last; });
}

void setPostWakeup(std::function<void()> wakeup)
{
    std::lock_guard lock(queueMutex);
    wakeupHook = std::move(wakeup);
}

} // namespace platform
