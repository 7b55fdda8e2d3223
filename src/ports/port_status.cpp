#include "ports/port_status.h"

#include "platform/hook_default.h"

#include <cstring>
#include <mutex>
#include <utility>

namespace {
std::mutex g_lock;
std::vector<std::string> g_texts;
// Without a window the texts wait for the next tick.
constexpr auto kNoWakeup = [] {};
std::function<void()> g_wakeup = kNoWakeup;
constexpr size_t MAX_PENDING = 64; // a window that never drains must not grow this forever
// The longest device name the texts take: the longest text, a missing device on COM42,
// then holds the 56 characters the status line shows.
constexpr size_t MAX_DEVICE_NAME = 22;
constexpr size_t DEVICE_NAME_HEAD = 8;
constexpr const char* DEVICE_NAME_CUT = "...";
} // namespace

std::string PORTS_shortDeviceName(const std::string& path)
{
    // One object returned on every road: GCC 12 takes the move of another for an overflow
    // (-Warray-bounds).
    std::string name = path;
    if (name.size() <= MAX_DEVICE_NAME)
        return name;
    if (const size_t slash = name.find_last_of('/'); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.rfind("usb-", 0) == 0)
        name.erase(0, 4);
    if (const std::string port0 = "-port0"; name.size() > port0.size() && name.ends_with(port0))
        name.resize(name.size() - port0.size());
    if (name.size() <= MAX_DEVICE_NAME)
        return name;
    const size_t tail = MAX_DEVICE_NAME - DEVICE_NAME_HEAD - std::strlen(DEVICE_NAME_CUT);
    name.replace(DEVICE_NAME_HEAD, name.size() - tail - DEVICE_NAME_HEAD, DEVICE_NAME_CUT);
    return name;
}

void PORTS_postStatusText(const std::string& text)
{
    // Only the first text pending wakes the window.
    std::function<void()> wakeup = kNoWakeup;
    {
        std::lock_guard lock(g_lock);
        if (g_texts.size() >= MAX_PENDING)
            g_texts.erase(g_texts.begin());
        g_texts.push_back(text);
        if (g_texts.size() == 1)
            wakeup = g_wakeup;
    }
    wakeup();
}

void PORTS_setStatusTextWakeup(std::function<void()> wakeup)
{
    std::lock_guard lock(g_lock);
    HOOK_install(g_wakeup, std::move(wakeup), kNoWakeup);
}

std::vector<std::string> PORTS_takeStatusTexts()
{
    std::lock_guard lock(g_lock);
    return std::exchange(g_texts, {});
}
