#include "ports/port_status.h"

#include <mutex>
#include <utility>

namespace {
std::mutex g_lock;
std::vector<std::string> g_texts;
constexpr size_t MAX_PENDING = 64; // a window that never drains must not grow this forever
} // namespace

void PORTS_postStatusText(const std::string& text)
{
    std::lock_guard lock(g_lock);
    if (g_texts.size() >= MAX_PENDING)
        g_texts.erase(g_texts.begin());
    g_texts.push_back(text);
}

std::vector<std::string> PORTS_takeStatusTexts()
{
    std::lock_guard lock(g_lock);
    return std::exchange(g_texts, {});
}
