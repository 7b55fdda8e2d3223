// Time distribution: the distributor (the log header's time distribution flag) sends its
// UTC time with TIME: on the main window's cadence; every other station sets its clock
// from it. The time is taken only from the station whose HELLO: said it distributes the
// time, and only when it is a time the clock can have (not before this program was
// built); each step of the clock is said on the status line. A station whose clock cannot
// be set asks once, however many TIME: frames arrive while it asks, whether to quit or to
// ignore the time from now on; ignored, TIME: is still relayed.
#pragma once
#include <ctime>
#include <functional>
#include <string>

// 1 when this station distributes the time (a log is open and its header says so).
int NETWORK_isTimeDistributor();
// Sends TIME: with the current UTC time.
void NETWORK_sendCurrentTime();

// Sets the system clock from broken-down UTC: 0 set, non-zero refused (setting it needs
// CAP_SYS_TIME). The program's main installs the real one; without one TIME: is relayed
// and the clock left alone, so that no test in this process can move the machine's clock.
using ClockSetter = std::function<int(const std::tm& utc, int milliseconds)>;
void NETWORK_setClockSetter(ClockSetter setter);

// An admitted station's HELLO: said whether it distributes the time: it becomes the
// station whose time is taken, or, saying it no longer does, stops being it.
void NETWORK_noteTimeRole(const char* station, bool distributes);
// A full start of the network forgets it: the distributor answers this station's HELLO:.
void NETWORK_forgetTimeDistributor();
// Empty while no station announced itself as the distributor.
const std::string& NETWORK_getTimeDistributor();
