/*
 * Wraps operating-system and desktop services behind plain functions. The network, port, process
 * and clock functions query the system on each call and keep nothing between calls. The desktop
 * functions go through shared function objects instead, hooks and helpPageOpener, both guarded by
 * hooksMutex. A caller copies the function under the lock and runs it after releasing it, so a
 * hook that is slow or installs another hook neither holds up other callers nor deadlocks on the
 * mutex. Help travels from TOOLS_showHelp to helpPageOpener, which by default leads on to
 * openAddress and the desktop hook.
 */
#include "foundation/system_services.h"

#include "foundation/help_page_opener.h"
#include "platform/hook_default.h"

#include "foundation/settings_store.h"
#include "foundation/sortable_arrays.h"
#include "foundation/string_table.h"
#include "platform/audio/audio_devices.h"
#include "platform/data_folders.h"
#include "platform/message_box.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netdb.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex hooksMutex;
tagDESKTOP_HOOKS hooks;
void openHelpPageOnDesktop(const std::string& file, const std::string& anchor);
std::function<void(const std::string&, const std::string&)> helpPageOpener = openHelpPageOnDesktop;

int rankOf(const std::string& address)
{
    if (address.rfind("192.168.", 0) == 0)
        return 0;
    for (int second = 16; second <= 31; ++second)
        if (address.rfind("172." + std::to_string(second) + ".", 0) == 0)
            return 1;
    if (address.rfind("10.", 0) == 0)
        return 2;
    if (address.rfind("169.254.", 0) == 0)
        return 3;
    return 4;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower((unsigned char)c));
    return text;
}

// With an argument the text serves as a printf format and must hold exactly one %s; without one it
// is shown as it stands.
void errorBox(unsigned id, const char* argument = nullptr)
{
    std::string text;
    APP_loadString(id, text);
    if (argument) {
        // The argument replaces the two characters of %s, so both lengths plus the terminator are
        // enough.
        std::vector<char> formatted(text.size() + std::strlen(argument) + 1);
        std::snprintf(formatted.data(), formatted.size(), text.c_str(), argument);
        text = formatted.data();
    }
    platform::messageBox(text, "Quoxtera", platform::MB_OK | platform::MB_ICONERROR);
}

bool openAddress(const std::string& address)
{
    std::function<bool(const std::string&)> open;
    {
        std::lock_guard lock(hooksMutex);
        open = hooks.openAddress;
    }
    return open(address);
}

// Without a help viewer the page goes to the desktop's default program.
void openHelpPageOnDesktop(const std::string& file, const std::string& anchor)
{
    if (!openAddress("file://" + file + (anchor.empty() ? "" : "#" + anchor)))
        errorBox(57855, "docs/en/");
}

} // namespace

std::string TOOLS_rankBroadcastAddress(const std::vector<tagNET_INTERFACE>& interfaces)
{
    int bestRank = 999;
    const tagNET_INTERFACE* best = nullptr;
    for (const tagNET_INTERFACE& candidate : interfaces) {
        if (!candidate.up || candidate.loopback || candidate.address.empty() || candidate.address == "0.0.0.0")
            continue;
        const int rank = rankOf(candidate.address);
        if (rank < bestRank) {
            bestRank = rank;
            best = &candidate;
        }
    }
    if (!best)
        return {};
    const uint32_t broadcast = (best->addressValue & best->maskValue) | ~best->maskValue;
    in_addr address {};
    address.s_addr = htonl(broadcast);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

void TOOLS_getBroadcastAddress(std::string& out)
{
    out.clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return;
    std::vector<tagNET_INTERFACE> interfaces;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An entry may have no address at all, and only IPv4 entries may be cast to sockaddr_in
        // below.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || !entry->ifa_netmask)
            continue;
        tagNET_INTERFACE item;
        const in_addr address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, text, sizeof text);
        item.address = text;
        item.addressValue = ntohl(address.s_addr);
        item.maskValue = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr);
        item.up = (entry->ifa_flags & IFF_UP) != 0;
        item.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        interfaces.push_back(item);
    }
    freeifaddrs(list);
    out = TOOLS_rankBroadcastAddress(interfaces);
}

void TOOLS_getComPortsFromNames(const std::vector<std::string>& names, CSortableUIntArray& out)
{
    out.clear();
    for (const std::string& name : names) {
        if (name.size() <= 3 || strncasecmp(name.c_str(), "COM", 3) != 0)
            continue;
        // A name without digits after the prefix gives 0 and is dropped, as is a number above
        // UINT_MAX. Trailing text is ignored, so COM12x counts as 12.
        const long number = std::strtol(name.c_str() + 3, nullptr, 10);
        if (number > 0 && number <= UINT_MAX)
            out.push_back(unsigned(number));
    }
}

int TOOLS_findWaveInDevice(const char* name)
{
    return platform::audio::findInputDevice(name ? name : "");
}

int TOOLS_findWaveOutDevice(const char* name)
{
    return platform::audio::findOutputDevice(name ? name : "");
}

int TOOLS_getWaveInForWaveOut(int outputDevice)
{
    const std::vector<std::string> outputs = platform::audio::outputDeviceNames();
    if (outputDevice < 0 || size_t(outputDevice) >= outputs.size())
        return 0;
    const int input = platform::audio::findInputDevice(outputs[size_t(outputDevice)]);
    return input < 0 ? 0 : input;
}

void TOOLS_getComPorts(CSortableUIntArray& out)
{
    std::vector<std::string> names;
    if (DIR* dir = opendir("/dev")) {
        std::vector<int> ports;
        while (const dirent* entry = readdir(dir)) {
            int index = -1;
            char rest = 0;
            // A result of 1 means the number was read and nothing followed it: ttyS0 becomes port
            // 1, while ttyS0x would fill rest as well and return 2.
            if (std::sscanf(entry->d_name, "ttyS%d%c", &index, &rest) == 1 && index >= 0)
                ports.push_back(index + 1);
        }
        closedir(dir);
        // readdir promises no order; sorting the numbers rather than the names puts COM2 before
        // COM10.
        std::sort(ports.begin(), ports.end());
        for (int port : ports)
            names.push_back("COM" + std::to_string(port));
    }
    TOOLS_getComPortsFromNames(names, out);
}

// A null or empty name matches the first process whose executable name can be read. The calling
// process is listed in /proc too and is not skipped.
bool TOOLS_isProcessRunningIn(const std::string& procFolder, const char* name)
{
    DIR* dir = opendir(procFolder.c_str());
    if (!dir)
        return true;
    const std::string wanted = lower(name ? name : "");
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        if (!std::isdigit((unsigned char)entry->d_name[0]))
            continue;
        const std::string base = procFolder + "/" + entry->d_name;
        char target[PATH_MAX];
        // readlink writes no terminator, so only the n bytes it reports are used. It fails for
        // kernel threads and for processes the user may not inspect, which are then named through
        // comm.
        const ssize_t n = readlink((base + "/exe").c_str(), target, sizeof target - 1);
        std::string executable;
        if (n > 0) {
            executable.assign(target, size_t(n));
            executable = executable.substr(executable.rfind('/') + 1);
        } else if (FILE* f = std::fopen((base + "/comm").c_str(), "r")) {
            char comm[64] = {};
            if (std::fgets(comm, sizeof comm, f))
                executable = comm;
            std::fclose(f);
            // fgets keeps the newline. The std::min turns a missing one into an erase at the end,
            // which does nothing, where erase(npos) would throw.
            executable.erase(std::min(executable.find('\n'), executable.size()));
        }
        if (!executable.empty() && lower(executable).find(wanted) != std::string::npos) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

bool TOOLS_isProcessRunning(const char* name)
{
    return TOOLS_isProcessRunningIn("/proc", name);
}

// Only resolves, without connecting; the port is merely carried into the results. The call can
// block while a name server is awaited.
int TOOLS_isHostResolvable(const char* host)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* result = nullptr;
    if (getaddrinfo(host, "1234", &hints, &result) != 0)
        return 0;
    freeaddrinfo(result);
    return 1;
}

void TOOLS_getSystemErrorText(std::string& out, unsigned code)
{
    if (const char* description = strerrordesc_np(int(code))) {
        out = description;
        out.erase(std::min(out.find('\r'), out.size()));
        return;
    }
    // Reached when the C library has no text for the code: 0x80070005 gives "Unknown error
    // 80070005 (5)", the number in brackets being the low 16 bits.
    char text[64];
    std::snprintf(text, sizeof text, "Unknown error %08x (%d)", code, int(code & 0xFFFF));
    out = text;
}

int TOOLS_setSystemTime(const struct tm& utc, int milliseconds)
{
    // timegm normalises the structure it is given, so it needs a copy it may change.
    struct tm copy = utc;
    const time_t seconds = timegm(&copy);
    if (seconds == time_t(-1))
        return 1;
    // Milliseconds must be 0 to 999: 250 becomes 250000000 ns, and clock_settime refuses a
    // nanosecond part of a full second or more, just as it refuses a process without the right to
    // set the clock. Both cases return 1.
    const timespec when {seconds, long(milliseconds) * 1000000L};
    return clock_settime(CLOCK_REALTIME, &when) == 0 ? 0 : 1;
}

// Both members change under one lock. A call that has already copied the old function may still
// run it after this returns.
void TOOLS_setDesktopHooks(tagDESKTOP_HOOKS newHooks)
{
    const tagDESKTOP_HOOKS defaults;
    std::lock_guard lock(hooksMutex);
    HOOK_install(hooks.copyToClipboard, std::move(newHooks.copyToClipboard), defaults.copyToClipboard);
    HOOK_install(hooks.openAddress, std::move(newHooks.openAddress), defaults.openAddress);
}

void TOOLS_copyToClipboard(const std::string& text)
{
    std::function<bool(const std::string&)> copy;
    {
        std::lock_guard lock(hooksMutex);
        copy = hooks.copyToClipboard;
    }
    copy(text);
}

// A null address skips the hook and goes straight to the error box.
int TOOLS_openUrl(const char* address)
{
    if (address && openAddress(address))
        return 0;
    errorBox(58619);
    return 1;
}

bool TOOLS_openWithDesktop(const std::string& address) { return openAddress(address); }

void TOOLS_setHelpPageOpener(std::function<void(const std::string& file, const std::string& anchor)> opener)
{
    std::lock_guard lock(hooksMutex);
    HOOK_install(helpPageOpener, std::move(opener), openHelpPageOnDesktop);
}

void TOOLS_showHelp(const char* topic)
{
    if (!topic || !*topic)
        return;
    // The manual is the one shipped with the program, whatever an older settings file says
    // of online documentation: the project has no site to open instead.
    const std::string text = topic;
    const size_t hash = text.find('#');
    // Only the page part is lowered; the anchor keeps its case. Menu:Windows#Summary gives
    // menu_windows.html and, once the # is cut off below, Summary. Without a # the whole topic is
    // the page, as substr takes npos to mean the end.
    std::string page = lower(text.substr(0, hash));
    const std::string anchor = hash == std::string::npos ? "" : text.substr(hash);
    std::replace(page.begin(), page.end(), ':', '_');
    page += ".html";
    const std::string folder = platform::shippedFilesFolder(QxSettings().GetAppPath()) + "en/";
    struct stat st {};
    if (stat((folder + page).c_str(), &st) != 0) {
        errorBox(58618);
        return;
    }
    std::function<void(const std::string&, const std::string&)> openPage;
    {
        std::lock_guard lock(hooksMutex);
        openPage = helpPageOpener;
    }
    // An empty anchor has no # to remove, and substr(1) on it would throw.
    openPage(folder + page, anchor.empty() ? anchor : anchor.substr(1));
}
