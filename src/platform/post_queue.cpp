#include "platform/post_queue.h"

#include "platform/hook_default.h"

#include <mutex>

namespace platform {
namespace {
constexpr auto kNobodyToWake = [] {};

// Worker threads (a download, a port reader) may still post while the program exits: the
// queue is never destroyed, so a late post finds it whole instead of freed memory.
struct PostQueue {
    std::mutex mutex;
    std::vector<PostedMessage> messages;
    // Without a window's event loop nobody is woken: the messages wait to be taken.
    std::function<void()> wakeupHook = kNobodyToWake;
};

PostQueue& postQueue()
{
    static PostQueue* const queue = new PostQueue;
    return *queue;
}
} // namespace

void postMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    PostQueue& q = postQueue();
    std::function<void()> wake;
    {
        std::lock_guard lock(q.mutex);
        q.messages.push_back({message, wParam, lParam});
        wake = q.wakeupHook;
    }
    wake();
}

std::vector<PostedMessage> takePostedMessages()
{
    PostQueue& q = postQueue();
    std::lock_guard lock(q.mutex);
    std::vector<PostedMessage> taken;
    taken.swap(q.messages);
    return taken;
}

void discardPostedMessages(uint32_t first, uint32_t last)
{
    PostQueue& q = postQueue();
    std::lock_guard lock(q.mutex);
    std::erase_if(q.messages, [&](const PostedMessage& m) { return m.message >= first && m.message <= last; });
}

void setPostWakeup(std::function<void()> wakeup)
{
    PostQueue& q = postQueue();
    std::lock_guard lock(q.mutex);
    HOOK_install(q.wakeupHook, std::move(wakeup), kNobodyToWake);
}

} // namespace platform
