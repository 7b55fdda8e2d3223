// The keying thread's schedule as a line driver sees it: a line switch that comes right after
// one of the thread's timed waits was meant for the end of that wait, and how much later it
// came is what the system's scheduler added.
#pragma once
#include <chrono>

// On the keying thread: when its last timed wait was due to end by the schedule laid down
// where the timing last started (a new transmission, an idle spell), so that a wait that
// started again from a missed deadline still shows how late it came. The clock's epoch on
// any other thread and before the first wait after such a start.
std::chrono::steady_clock::time_point MORSE_keyingDeadline();
