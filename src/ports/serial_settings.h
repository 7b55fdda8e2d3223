// The settings a serial port reads for itself: the device path a port number stands
// for, and the debug trace (mode, file, lines).
//
// Port numbers keep their meaning (COM1..COM32); each maps to a device path through
// section "SerialDevices", key "COM<n>", default "/dev/ttyS<n-1>".
#pragma once
#include <string>

std::string SERIAL_getDevicePath(int port);

// The value under section "Debug", key "COM<n>" (default "0").
std::string SERIAL_readTraceSetting(int port);
// The configuration folder + "COM<n>_debug.txt".
std::string SERIAL_traceFilePath(int port);
// Appends one time-stamped line to the trace file.
void SERIAL_appendTraceLine(const std::string& path, const std::string& line);
