// The computer's drives as the folder tree shows them: the root and the mount points of
// real file systems (kernel pseudo file systems left out), each with its kind, sorted.
// The list comes from one provider that tests replace, so drives can come and go without
// mounting anything.
#pragma once
#include <functional>
#include <string>
#include <vector>

enum : int { DRIVE_FIXED = 0, DRIVE_REMOVABLE = 1, DRIVE_REMOTE = 2, DRIVE_CDROM = 3 };

struct tagDRIVE {
    std::string root; // mount point: "/", "/media/usb"
    int kind = DRIVE_FIXED;
    bool operator==(const tagDRIVE&) const = default;
};

using DriveProvider = std::function<std::vector<tagDRIVE>()>;

// Installs a provider (empty: the system's mounts) and returns the previous one.
DriveProvider DRIVES_setProvider(DriveProvider provider);

// The drives, sorted by root, "/" always among them.
std::vector<tagDRIVE> DRIVES_list();

// Reads a mount table in the /proc/self/mounts format; removable answers for a device path.
std::vector<tagDRIVE> DRIVES_fromMountTable(const std::string& table,
                                            const std::function<bool(const std::string& device)>& removable);

// The drive whose root is the longest one that begins the path (at a folder boundary);
// -1 when none does (a relative path).
int DRIVES_findDrive(const std::vector<tagDRIVE>& drives, const std::string& path);

// The kind of the drive the path lies on, found from its nearest existing folder.
int DRIVES_kindOfPath(const std::string& path);
