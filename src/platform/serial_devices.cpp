/*
 * Finds serial devices by scanning the by-id folder first and the device folder after it, and
 * answers questions about single paths. Links are compared through their resolved targets, so an
 * adapter already listed by its by-id name is not listed again under its plain name. The device
 * folder is read from the environment at each call, and the listing and the path check both start
 * from it. Nothing is cached, so a listing shows what is present at that moment.
 */
#include "platform/serial_devices.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

// Plain device names offered, in this order of kinds.
constexpr const char* kSerialPrefixes[] = {"ttyUSB", "ttyACM", "ttyS"};

// Digits compare by value, so ttyUSB2 comes before ttyUSB10.
bool naturalLess(const std::string& a, const std::string& b)
{
    // Walks both names together, with an index for each because digit runs may differ in length.
    // For ttyUSB2 and ttyUSB10 the first six characters match, then 2 < 10 decides.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei])))
                ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej])))
                ++ej;
            const unsigned long long x = std::strtoull(a.substr(i, ei - i).c_str(), nullptr, 10);
            const unsigned long long y = std::strtoull(b.substr(j, ej - j).c_str(), nullptr, 10);
            if (x != y)
                return x < y;
            // Runs of equal value can still differ in length ("01" and "1"), so each index skips
            // its own run.
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // One name is used up: the one with less left sorts first, and equal names give false, as
    // std::sort requires.
    return a.size() - i < b.size() - j;
}

std::string canonical(const std::string& path)
{
    // Resolving needs an existing target; an empty result tells the callers that there is none.
    std::error_code ec;
    const fs::path p = fs::canonical(path, ec);
    return ec ? std::string() : p.string();
}

// A built-in UART slot without a chip: the kernel gives every such ttyS a node and type 0.
bool isAbsentUart(const std::string& name)
{
    if (name.rfind("ttyS", 0) != 0)
        return false;
    // Only a type that can be read and is 0 hides the port; without a readable file the device
    // stays in the list.
    std::ifstream type("/sys/class/tty/" + name + "/type");
    int value = -1;
    return type >> value && value == 0;
}

std::vector<std::string> sortedEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    // With the error code a missing folder, such as by-id when no adapter is plugged in, gives an
    // empty list instead of an exception.
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(), naturalLess);
    return names;
}

} // namespace

std::string serialDeviceRoot()
{
    const char* dir = std::getenv("QX_SERIAL_DEVICE_DIR");
    std::string root = dir && *dir ? dir : "/dev";
    // "/tmp/ports//" becomes "/tmp/ports", while a lone "/" is kept.
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    return root;
}

std::vector<std::string> listSerialDevices()
{
    const std::string root = serialDeviceRoot();
    std::vector<std::string> devices;
    // Resolved paths of the by-id devices, searched below to leave out their plain names.
    std::vector<std::string> targets;
    const fs::path byId = fs::path(root) / "serial" / "by-id";
    for (const std::string& name : sortedEntries(byId)) {
        const std::string path = (byId / name).string();
        const std::string target = canonical(path);
        if (target.empty())
            continue; // a link left behind by a device just unplugged
        devices.push_back(path);
        targets.push_back(target);
    }
    const auto names = sortedEntries(root);
    for (const char* prefix : kSerialPrefixes) {
        const std::string pre = prefix;
        // The length test comes first because all_of accepts an empty range, so a bare "ttyS"
        // would pass. The UART check comes last, as it opens a file.
        for (const std::string& name : names) {
            // The prefix and a number only: ttyS0, not ttySAC0 of another kind.
            if (name.size() <= pre.size() || name.compare(0, pre.size(), pre) != 0 ||
                !std::all_of(name.begin() + long(pre.size()), name.end(),
                             [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }) ||
                isAbsentUart(name))
                continue;
            const std::string path = root + "/" + name;
            if (std::find(targets.begin(), targets.end(), canonical(path)) == targets.end())
                devices.push_back(path);
        }
    }
    return devices;
}

bool isSerialDevicePath(const std::string& path)
{
    // Compares text only, so an unplugged device still counts. The added slash keeps "/device/x"
    // from matching "/dev".
    const std::string root = serialDeviceRoot() + "/";
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && !isPseudoTerminalPath(path);
}

bool isPseudoTerminalPath(const std::string& path)
{
    return path.rfind("/dev/pts/", 0) == 0;
}

bool sameSerialDevice(const std::string& a, const std::string& b)
{
    // Equal text is enough even when the device is gone; otherwise both must resolve, and the
    // empty check keeps two missing paths from matching.
    if (a == b)
        return true;
    const std::string x = canonical(a);
    return !x.empty() && x == canonical(b);
}

std::string serialDeviceGroup(const std::string& path)
{
    // stat follows links, so a by-id path gives the group of the device itself.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    const group* g = ::getgrgid(st.st_gid);
    return g && g->gr_name ? std::string(g->gr_name) : std::string();
}

std::string serialPermissionAdvice(const std::string& path)
{
    std::string group = serialDeviceGroup(path);
    // Joining root is no advice to give a user, so that group is replaced like an unknown one.
    if (group.empty() || group == "root")
        group = "dialout";
    return "Permission denied: this user may not open " + path + ". Serial devices belong to the group " + group +
           ": add yourself to it (sudo usermod -aG " + group + " $USER), log out and in again";
}

} // namespace platform
