#include "ports/port_status.h"

#include <mutex>
#include <utility>

namespace {
std::mutex g_lock;
std::vector<std::string> g_texts;
std::function<void()> g_wakeup;
constexpr size_t MAX_PENDING = 64; // a window that never drains must not grow this forever
} // namespace

void PORTS_postStatusText(const std::string& text)
{
    std::function<void()> wakeup;
    {
        std::lock_guard lock(g_lock);
        if (g_texts.size() >= MAX_PENDING)
            g_texts.erase(g_texts.begin());
        g_texts.push_back(text);
        if (g_texts.size() == 1)
            wakeup = g_wakeup;
    }
    if (wakeup)
        wakeup();
}

void PORTS_setStatusTextWakeup(std::function<void()> wakeup)
{
    std::lock_guard lock(g_lock);
    g_wakeup = std::move(wakeup);
}

std::vector<std::string> PORTS_takeStatusTexts()
{
    std::lock_guard lock(g_lock);
    return std::exchange(g_texts, {});
}
