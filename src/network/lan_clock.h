// The clock the LAN's rate bounds run on (gab lines, frames per sender, the log copies
// asked from the LAN): the system's steady clock, which a test may move forward to see a
// minute's bound without waiting the minute.
#pragma once
#include <chrono>

std::chrono::steady_clock::time_point LAN_now();
// Test seam: every later LAN_now() reads this much later (the system's clock is untouched).
void LAN_advanceClock(std::chrono::steady_clock::duration step);
