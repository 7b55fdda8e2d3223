// The serial devices of this machine, for the choice of the device a COM port number
// stands for: USB-serial adapters under their /dev/serial/by-id names first (those names
// survive re-plugging and naming the adapter), then the plain ttyUSB, ttyACM and ttyS
// devices that no by-id name already stands for. The folder scanned is /dev, or the one
// QX_SERIAL_DEVICE_DIR names (a machine without adapters can show pseudo-terminals there).
#pragma once
#include <string>
#include <vector>

namespace platform {

// The folder the devices are looked for in, without a trailing '/'.
std::string serialDeviceRoot();

// Paths of the devices present now, by-id names first, each group in natural order
// (ttyUSB2 before ttyUSB10). Built-in UARTs that the kernel reports as absent are left out.
std::vector<std::string> listSerialDevices();

// Whether `path` names a device of this machine's device folder: such a path that does
// not exist is a device unplugged, not a mistake in the settings. Pseudo-terminals are not:
// one that is gone never comes back, and its number goes to the next one made.
bool isSerialDevicePath(const std::string& path);
bool isPseudoTerminalPath(const std::string& path);

// Whether two paths stand for the same device (a by-id link and its target).
bool sameSerialDevice(const std::string& a, const std::string& b);

// The group that owns a device (for a permission the user lacks), or empty.
std::string serialDeviceGroup(const std::string& path);

// What to tell a user who may not open a device: the group to join (the device's own, or
// dialout when that says nothing) and how. One sentence and the start of the next, which
// the caller ends with what follows in its program ("log out and in again, then ...").
std::string serialPermissionAdvice(const std::string& path);

} // namespace platform
