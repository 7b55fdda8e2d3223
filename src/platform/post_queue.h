// Messages posted to the main window. Worker threads and core code post; the UI thread
// drains the queue on its event loop (tests drain it directly). Posting never blocks on
// the UI and never touches a window.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// The message numbers the program uses: WM_APP carries window refresh codes, the private
// messages sit from 0x8001 up.
constexpr uint32_t WM_APP = 0x8000;

struct PostedMessage {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// Thread-safe. Appends the message and calls the wake-up hook (if any) so the UI thread
// knows to drain.
void postMessage(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0);

// Takes every message posted so far, in posting order.
std::vector<PostedMessage> takePostedMessages();

// Removes the messages numbered first to last (inclusive) that wait in the queue; the
// rest keep their order.
void discardPostedMessages(uint32_t first, uint32_t last);

// Called (from the posting thread) after each post; the UI uses it to schedule a drain.
void setPostWakeup(std::function<void()> wakeup);

} // namespace platform
