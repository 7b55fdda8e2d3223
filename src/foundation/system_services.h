// Operating-system services on behalf of the rest of the program: the LAN broadcast
// address, serial-port numbers, running processes, host names, system error texts, and
// the desktop services (clipboard, web pages, help) that the UI provides through hooks.
// Without an installed hook a desktop service reports failure; it never pretends.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSortableUIntArray;

struct tagNET_INTERFACE {
    std::string address; // dotted IPv4 text
    uint32_t addressValue = 0, maskValue = 0; // host byte order
    bool up = false, loopback = false;
};

// The broadcast address of the preferred interface among those given: up, not loopback,
// ranked 192.168. before 172.16-31. before 10. before 169.254. before the rest (the first
// seen wins a tie); empty text when none qualifies.
std::string TOOLS_rankBroadcastAddress(const std::vector<tagNET_INTERFACE>& interfaces);
// The same over this computer's interfaces.
void TOOLS_getBroadcastAddress(std::string& out);

// Port numbers from device names: every name longer than 3 characters that begins with
// "COM" (any case) followed by a number above 0, in the order given.
void TOOLS_getComPortsFromNames(const std::vector<std::string>& names, CSortableUIntArray& out);
// This computer's serial ports: port n stands for /dev/ttyS<n-1>.
void TOOLS_getComPorts(CSortableUIntArray& out);

// Sound devices of the audio layer by name (trailing blanks removed on both sides): the
// index of the first input or output device with that name, -1 when none.
int TOOLS_findWaveInDevice(const char* name);
int TOOLS_findWaveOutDevice(const char* name);
// The first input device named as the output device; 0 when the output device does not
// exist or no input device has its name.
int TOOLS_getWaveInForWaveOut(int outputDevice);

// True when a running process's executable name contains the name (ignoring case), and
// also when the process list cannot be read.
bool TOOLS_isProcessRunning(const char* name);
bool TOOLS_isProcessRunningIn(const std::string& procFolder, const char* name);

// 1 when name resolution answers for the host.
int TOOLS_isHostResolvable(const char* host);

// The system's text for an error code, or "Unknown error %08x (%d)".
void TOOLS_getSystemErrorText(std::string& out, unsigned code);

// Sets the system clock (UTC); 0 on success, 1 on failure.
int TOOLS_setSystemTime(const struct tm& utc, int milliseconds);

// What the UI offers the core: each returns true when it did the job; without a desktop
// none does (false).
struct tagDESKTOP_HOOKS {
    std::function<bool(const std::string& text)> copyToClipboard = [](const std::string&) { return false; };
    // A web address or a file:// page.
    std::function<bool(const std::string& address)> openAddress = [](const std::string&) { return false; };
};
// A member left empty gets its default.
void TOOLS_setDesktopHooks(tagDESKTOP_HOOKS hooks);

void TOOLS_copyToClipboard(const std::string& text);
// 0 on success; 1 after an error box on failure.
int TOOLS_openUrl(const char* address);
// Hands an address (a file:// path) to the desktop's default program, with no box;
// false when no desktop hook took it.
bool TOOLS_openWithDesktop(const std::string& address);
// Opens a help topic such as "Menu:Windows#Summary": the page docs/en/menu_windows.html
// of the manual shipped with the program.
void TOOLS_showHelp(const char* topic);
