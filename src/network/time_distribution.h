// Time distribution: the distributor (the log header's time distribution flag) sends its
// UTC time with TIME: on the main window's cadence; every other station sets its clock
// from it. A station whose clock cannot be set asks once whether to restart or to ignore
// the time from now on; ignored, TIME: is still relayed.
#pragma once
#include <ctime>
#include <functional>

// 1 when this station distributes the time (a log is open and its header says so).
int NETWORK_isTimeDistributor();
// Sends TIME: with the current UTC time.
void NETWORK_sendCurrentTime();

// Sets the system clock from broken-down UTC: 0 set, non-zero refused (setting it needs
// CAP_SYS_TIME). The program's main installs the real one; without one TIME: is relayed
// and the clock left alone, so that no test in this process can move the machine's clock.
using ClockSetter = std::function<int(const std::tm& utc, int milliseconds)>;
void NETWORK_setClockSetter(ClockSetter setter);
