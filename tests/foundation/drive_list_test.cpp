// The drives the folder tree shows: a mount table read into real drives with their kinds,
// and a path placed on the drive with the longest root that begins it.
#include "foundation/drive_list.h"

#include <gtest/gtest.h>

TEST(DriveList, MountTableGivesRealFileSystemsWithTheirKinds)
{
    // The kernel's own file systems (sysfs, proc, tmpfs, cgroup2) and the malformed line must drop
    // out. A space in a mount point is written as \040 in such a table and has to be decoded.
    const std::string table = "sysfs /sys sysfs rw 0 0\n"
                              "proc /proc proc rw 0 0\n"
                              "/dev/sda2 / ext4 rw 0 0\n"
                              "tmpfs /run tmpfs rw 0 0\n"
                              "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                              "/dev/sdb1 /media/usb\\040key vfat rw 0 0\n"
                              "server:/export /mnt/share nfs4 rw 0 0\n"
                              "//host/logs /mnt/smb cifs rw 0 0\n"
                              "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
                              "/dev/sda3 /home ext4 rw 0 0\n"
                              "broken line\n";
    // The callback tells whether a device is removable. Network and CD file systems get their kind
    // from the type field although it answers false for them.
    const auto drives = DRIVES_fromMountTable(table, [](const std::string& device) { return device == "/dev/sdb1"; });
    // The result is sorted by root, not in table order.
    const std::vector<tagDRIVE> expected = {{"/", DRIVE_FIXED},          {"/home", DRIVE_FIXED},
                                            {"/media/cdrom", DRIVE_CDROM}, {"/media/usb key", DRIVE_REMOVABLE},
                                            {"/mnt/share", DRIVE_REMOTE},  {"/mnt/smb", DRIVE_REMOTE}};
    EXPECT_EQ(drives, expected);
    EXPECT_EQ(DRIVES_fromMountTable("", nullptr), (std::vector<tagDRIVE>{{"/", DRIVE_FIXED}})) << "the root is always there";
}

TEST(DriveList, APathBelongsToTheLongestRootThatBeginsItAtAFolderBoundary)
{
    // A drive is named by its index here. "/media/usb2/x" begins with the letters of "/media/usb"
    // but is another folder, so it falls to "/"; a relative path is on no drive and gives -1.
    const std::vector<tagDRIVE> drives = {{"/", DRIVE_FIXED}, {"/media/usb", DRIVE_REMOVABLE}, {"/mnt/share", DRIVE_REMOTE}};
    struct Case {
        const char* path;
        int drive;
    };
    for (const Case& c : {Case{"/home/f5xyz/logs", 0}, Case{"/media/usb", 1}, Case{"/media/usb/2026", 1},
                          Case{"/media/usb2/x", 0}, Case{"/mnt/share/", 2}, Case{"relative/x", -1}})
        EXPECT_EQ(DRIVES_findDrive(drives, c.path), c.drive) << c.path;
}

TEST(DriveList, TheProviderStandsForTheSystemAndItsPathKindsFollow)
{
    // The provider serves the whole program, so the previous one is kept to be put back. The new
    // one lists "/tmp" before "/" on purpose, to show that the list gets sorted.
    const DriveProvider previous = DRIVES_setProvider([] {
        return std::vector<tagDRIVE>{{"/tmp", DRIVE_REMOTE}, {"/", DRIVE_FIXED}};
    });
    EXPECT_EQ(DRIVES_list().front().root, "/") << "sorted";
    EXPECT_EQ(DRIVES_kindOfPath("/tmp/not/made/yet"), DRIVE_REMOTE) << "the nearest existing folder decides";
    EXPECT_EQ(DRIVES_kindOfPath("/usr"), DRIVE_FIXED);
    // Restored before the last check, which therefore asks the provider that was there before.
    DRIVES_setProvider(previous);
    EXPECT_FALSE(DRIVES_list().empty());
}
