// Status texts from the port threads (connected, lost, unreachable) for the main window's
// status line 2. Port threads never touch the window: they leave the text here and the
// main window takes it and shows it (status slot 4, colour kind 0), woken by the wake-up
// it installs, or at its next tick.
#pragma once
#include <functional>
#include <string>
#include <vector>

// Thread-safe. Keeps the text for the next take and calls the wake-up (on the posting
// thread) when the text is the first one waiting.
void PORTS_postStatusText(const std::string& text);
void PORTS_setStatusTextWakeup(std::function<void()> wakeup);
// Every text left since the last take, oldest first.
std::vector<std::string> PORTS_takeStatusTexts();

// A device path as the status texts name it. The status line shows about 56 characters and
// centres a longer text, cutting both ends, which would hide the port's name: a path too
// long for the texts below loses its folder, a by-id name its "usb-" and "-port0", and
// what is still too long its middle (the end tells two adapters of one make apart).
std::string PORTS_shortDeviceName(const std::string& path);

// The message texts of the port threads.
inline constexpr const char* PORTS_TEXT_COULD_NOT_RESOLVE = "%s: could not resolve %s"; // 59073
inline constexpr const char* PORTS_TEXT_COULD_NOT_REACH = "%s: could not reach %s";     // 59074
inline constexpr const char* PORTS_TEXT_CONNECTED = "%s: connected";                    // 59075
inline constexpr const char* PORTS_TEXT_LOST_CONNECTION = "%s: lost connection to %s";  // 59076
// A local port's device: not plugged in at the open, or there but not the user's to open.
inline constexpr const char* PORTS_TEXT_DEVICE_MISSING = "%s: %s is missing; waiting for it";
inline constexpr const char* PORTS_TEXT_NO_PERMISSION = "%s: no permission to open %s";
