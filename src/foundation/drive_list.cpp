/*
 * Builds the drive list from the kernel's mount table and answers which drive a path belongs to. A
 * listing asks the installed provider or, without one, reads the mounts, drops pseudo file systems
 * and derives each kind from the file system type, then from the kernel's removable flag. A path's
 * kind is looked up in a fresh listing each time, so it follows drives that come and go. The
 * provider is the one piece of state shared between calls.
 */
#include "foundation/drive_list.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Held as a function-local static, so it is constructed at first use, even when that happens
// during the start-up of another global.
DriveProvider& provider()
{
    static DriveProvider p;
    return p;
}

// /proc/self/mounts writes space, tab, newline and backslash as three octal digits.
std::string unescapeMountField(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() &&
            std::all_of(text.begin() + long(i) + 1, text.begin() + long(i) + 4, [](char c) { return c >= '0' && c <= '7'; })) {
            // Three octal digits make one byte: \040 is 0 * 64 + 4 * 8 + 0 = 32, a space. A
            // backslash without three such digits behind it is copied as it stands.
            out += char((text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[i + 3] - '0'));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The type must match a whole entry, so fuse.portal is left out while fuse.sshfs stays and counts
// as a network drive.
bool isPseudoFileSystem(const std::string& type)
{
    static const std::set<std::string> pseudo = {
        "proc",     "sysfs",    "devpts",   "devtmpfs",  "tmpfs",      "ramfs",     "cgroup",  "cgroup2",
        "securityfs", "pstore", "debugfs",  "tracefs",   "configfs",   "fusectl",   "mqueue",  "hugetlbfs",
        "bpf",      "binfmt_misc", "autofs", "efivarfs", "selinuxfs",  "rpc_pipefs", "nsfs",   "squashfs",
        "fuse.gvfsd-fuse", "fuse.portal", "overlay", "nfsd"};
    return pseudo.count(type) > 0;
}

int kindOfType(const std::string& type)
{
    static const std::set<std::string> network = {"nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "afs"};
    if (network.count(type))
        return DRIVE_REMOTE;
    if (type == "iso9660" || type == "udf")
        return DRIVE_CDROM;
    return DRIVE_FIXED;
}

bool readFlag(const std::filesystem::path& path)
{
    std::ifstream in(path);
    char c = '0';
    // A flag file that is missing or empty fails the read and counts as not removable.
    return in >> c && c == '1';
}

// A block device is removable when the kernel says so of it or, for a partition, of its disk.
bool systemRemovable(const std::string& device)
{
    if (device.rfind("/dev/", 0) != 0)
        return false;
    std::error_code ec;
    // The entry in /sys/class/block is a link. Resolved, a partition such as sdb1 lies inside the
    // folder of its disk sdb, which is why the parent folder's flag is asked as well.
    const std::filesystem::path block =
        std::filesystem::canonical("/sys/class/block" / std::filesystem::path(device).filename(), ec);
    if (ec)
        return false;
    return readFlag(block / "removable") || readFlag(block.parent_path() / "removable");
}

std::vector<tagDRIVE> systemDrives()
{
    std::ifstream in("/proc/self/mounts");
    std::stringstream text;
    text << in.rdbuf();
    return DRIVES_fromMountTable(text.str(), systemRemovable);
}

bool beginsAtBoundary(const std::string& path, const std::string& root)
{
    if (path.compare(0, root.size(), root) != 0)
        return false;
    // The character after the root must be a slash, otherwise /media/usb2 would count as lying on
    // /media/usb. The root "/" already ends in one, so there the next character does not matter.
    return root.ends_with('/') || path.size() == root.size() || path[root.size()] == '/';
}

} // namespace

DriveProvider DRIVES_setProvider(DriveProvider p)
{
    // The swap leaves the old provider in the parameter, so a caller can put it back afterwards.
    std::swap(provider(), p);
    return p;
}

std::vector<tagDRIVE> DRIVES_fromMountTable(const std::string& table,
                                            const std::function<bool(const std::string& device)>& removable)
{
    // The root is entered first as a fixed drive and keeps that kind whatever its own line in the
    // table says, so it is listed even for an empty table.
    std::vector<tagDRIVE> drives{{"/", DRIVE_FIXED}};
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        if (!(fields >> device >> mountPoint >> type))
            continue;
        mountPoint = unescapeMountField(mountPoint);
        if (mountPoint.empty() || mountPoint[0] != '/' || isPseudoFileSystem(type))
            continue;
        int kind = kindOfType(type);
        // Only drives still taken for fixed are asked about, so network and optical drives keep
        // the kind their type gave. An empty function skips the question.
        if (kind == DRIVE_FIXED && removable && removable(device))
            kind = DRIVE_REMOVABLE;
        auto same = std::find_if(drives.begin(), drives.end(), [&](const tagDRIVE& d) { return d.root == mountPoint; });
        // A later mount on the same point hides the earlier one.
        if (same != drives.end())
            same->kind = mountPoint == "/" ? same->kind : kind;
        else
            drives.push_back({mountPoint, kind});
    }
    std::sort(drives.begin(), drives.end(), [](const tagDRIVE& a, const tagDRIVE& b) { return a.root < b.root; });
    return drives;
}

std::vector<tagDRIVE> DRIVES_list()
{
    std::vector<tagDRIVE> drives = provider() ? provider()() : systemDrives();
    std::sort(drives.begin(), drives.end(), [](const tagDRIVE& a, const tagDRIVE& b) { return a.root < b.root; });
    return drives;
}

// For /media/usb/logs both "/" and "/media/usb" match, and the longer root wins. Between equal
// roots the first is kept.
int DRIVES_findDrive(const std::vector<tagDRIVE>& drives, const std::string& path)
{
    int best = -1;
    for (size_t i = 0; i < drives.size(); ++i)
        if (beginsAtBoundary(path, drives[i].root) && (best < 0 || drives[i].root.size() > drives[size_t(best)].root.size()))
            best = int(i);
    return best;
}

int DRIVES_kindOfPath(const std::string& path)
{
    std::error_code ec;
    // A path still to be created is climbed to its nearest existing folder. The comparison with
    // the parent ends the loop at the root, which is its own parent.
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    while (!p.empty() && !std::filesystem::exists(p, ec) && p != p.parent_path())
        p = p.parent_path();
    const std::vector<tagDRIVE> drives = DRIVES_list();
    // Normalising removes "." and ".." parts first, because the roots are compared as plain text.
    const int index = DRIVES_findDrive(drives, p.lexically_normal().string());
    return index < 0 ? DRIVE_FIXED : drives[size_t(index)].kind;
}
