// How many cores this process may run on: its affinity mask, which a program started
// under taskset or in a container holds to fewer than the machine has. Work handed to a
// thread of its own only pays where another core can run it.
#pragma once
#include <cstddef>

namespace platform {

// At least 1.
int usableCores();

// Below this many records (a log read's QSOs) a thread of its own costs more than the work
// it takes over.
inline constexpr size_t kRecordsWorthAThread = 2000;

} // namespace platform
