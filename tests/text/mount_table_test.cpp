/*
 * Tests how mountinfo text is parsed into volumes, the file-system tables behind that, and the
 * lookups built on the result. ParseMountInfo turns the text into Volume records, which these
 * tests read by mount point, kind, type, source and network name. VolumeOfPath then picks one of
 * those records for a path. KindForFileSystem, CaseFlagsForFileSystem and UnescapeLabel are
 * checked alone against tables of rows, and failures are tagged with the row that failed.
 */
#include "text/mount_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

// Lines follow the /proc/self/mountinfo layout: IDs, device, root, mount point, options and
// optional fields up to the lone "-", then type, source and super options. "\040" is the kernel's
// octal escape for a space. The kernel views, the snap image, the relative mount point and the
// unparsable last line are all expected to drop out.
const char* const kMountInfo =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "23 28 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
    "26 24 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
    "28 1 254:0 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
    "30 28 0:30 / /run rw - tmpfs tmpfs rw\n"
    "31 30 8:17 / /run/media/ann/USB\\040STICK rw shared:5 master:2 - vfat /dev/sdb1 rw\n"
    "32 28 0:40 / /mnt/share rw - cifs //nas/photos rw\n"
    "33 28 0:41 / /mnt/nfs rw - nfs4 server:/export rw\n"
    "34 28 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
    "35 28 0:42 / /tmp rw - tmpfs tmpfs rw\n"
    "36 28 7:1 / /snap/core/1 ro - squashfs /dev/loop1 ro\n"
    "37 28 0:43 / /sys/fs/cgroup rw - cgroup2 cgroup2 rw\n"
    "38 28 8:2 / /home rw - ext4 /dev/sda2 rw\n"
    "39 28 0:44 / /tmp rw - ext4 /dev/sda3 rw\n"  // mounted over the tmpfs: this one counts
    "40 28 0:45 / relative rw - ext4 /dev/sda4 rw\n"
    "garbage line\n";

// The expected list is sorted by mount point and holds /tmp only once, though two lines mount it.
// Neither /dev/shm nor /run is among the drives, though both are tmpfs.
TEST(Volumes, MountInfoKeepsOnlyDrives) {
  const auto volumes = ParseMountInfo(kMountInfo);
  std::vector<std::string> points;
  for (const auto& v : volumes) points.push_back(v.mountPoint);
  EXPECT_EQ(points, (std::vector<std::string>{"/", "/home", "/media/cdrom", "/mnt/nfs",
                                              "/mnt/share", "/run/media/ann/USB STICK", "/tmp"}));

  // index refers to the sorted list above, so 5 is the USB stick and 6 is the second /tmp.
  struct Row {
    std::size_t index;
    DriveKind kind;
    const char* fsType;
    const char* networkName;
  };
  // Only a network mount carries a network name, which equals its source field; every other row
  // expects it empty.
  const Row rows[] = {
      {0, DriveKind::Fixed, "ext4", ""},
      {2, DriveKind::CdRom, "iso9660", ""},
      {3, DriveKind::Network, "nfs4", "server:/export"},
      {4, DriveKind::Network, "cifs", "//nas/photos"},
      {5, DriveKind::Fixed, "vfat", ""},
      {6, DriveKind::Fixed, "ext4", ""},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(volumes[row.index].kind, row.kind) << row.index;
    EXPECT_EQ(volumes[row.index].fsType, row.fsType) << row.index;
    EXPECT_EQ(volumes[row.index].networkName, row.networkName) << row.index;
  }
  // No tmpfs mount survives in the sample, so the Ram kind is checked on the table directly.
  EXPECT_EQ(KindForFileSystem("tmpfs"), DriveKind::Ram);
}

// Which file systems are drives, and of which kind: those holding a user's files are, whatever
// df thinks of them; the kernel's own views and read-only snap images are not.
TEST(Volumes, FileSystemKinds) {
  struct Row {
    const char* fsType;
    bool drive;
    DriveKind kind;
  };
  const Row rows[] = {
      {"ext4", true, DriveKind::Fixed},
      {"btrfs", true, DriveKind::Fixed},
      {"vfat", true, DriveKind::Fixed},
      {"fuseblk", true, DriveKind::Fixed},
      {"overlay", true, DriveKind::Fixed},
      {"virtiofs", true, DriveKind::Fixed},
      {"vboxsf", true, DriveKind::Fixed},
      {"fuse.encfs", true, DriveKind::Fixed},
      {"tmpfs", true, DriveKind::Ram},
      {"ramfs", true, DriveKind::Ram},
      {"iso9660", true, DriveKind::CdRom},
      {"udf", true, DriveKind::CdRom},
      {"nfs", true, DriveKind::Network},
      {"nfs4", true, DriveKind::Network},
      {"cifs", true, DriveKind::Network},
      {"smb3", true, DriveKind::Network},
      {"9p", true, DriveKind::Network},
      {"fuse.sshfs", true, DriveKind::Network},
      {"davfs", true, DriveKind::Network},
      {"fuse.davfs2", true, DriveKind::Network},
      {"ceph", true, DriveKind::Network},
      {"glusterfs", true, DriveKind::Network},
      {"fuse.rclone", true, DriveKind::Network},
      {"afs", true, DriveKind::Network},
      {"proc", false, DriveKind::Fixed},
      {"cgroup2", false, DriveKind::Fixed},
      {"devpts", false, DriveKind::Fixed},
      {"autofs", false, DriveKind::Fixed},
      {"squashfs", false, DriveKind::Fixed},
      {"fuse.portal", false, DriveKind::Fixed},
      {"fuse.gvfsd-fuse", false, DriveKind::Fixed},
      {"binfmt_misc", false, DriveKind::Fixed},
  };
  for (const auto& row : rows) {
    // Each row mounts its type at /mnt/x under an ext4 root, and since "/" sorts first, a drive
    // shows up as volumes[1].
    const auto volumes = ParseMountInfo(std::string("1 0 1:1 / / rw - ext4 /dev/a rw\n") +
                                        "2 1 0:50 / /mnt/x rw - " + row.fsType + " src rw\n");
    // ASSERT ends the test on a wrong count, so volumes[1] is only read when it exists.
    ASSERT_EQ(volumes.size(), row.drive ? 2u : 1u) << row.fsType;
    if (row.drive) {
      EXPECT_EQ(volumes[1].kind, row.kind) << row.fsType;
    }
  }
}

TEST(Volumes, MountPointsAreUnescaped) {
  // Three-digit octal escapes are decoded in the mount point and the source alike: \011 gives a
  // tab and \134 a backslash. "\8" has no octal digit after the backslash, so it stays as written.
  const auto volumes = ParseMountInfo(
      "1 0 1:1 / / rw - ext4 /dev/a rw\n"
      "2 1 1:2 / /media/a\\011tab\\012line\\134slash rw - ext4 /dev/b\\040c rw\n"
      "3 1 1:3 / /media/not\\8octal rw - ext4 /dev/c rw\n");
  ASSERT_EQ(volumes.size(), 3u);
  EXPECT_EQ(volumes[1].mountPoint, "/media/a\ttab\nline\\slash");
  EXPECT_EQ(volumes[1].source, "/dev/b c");
  EXPECT_EQ(volumes[2].mountPoint, "/media/not\\8octal");
}

// With no "/" line in the text, the result is still one volume at "/", because the proc line is
// dropped.
TEST(Volumes, RootIsAlwaysADrive) {
  const auto volumes = ParseMountInfo("22 28 0:21 / /proc rw - proc proc rw\n");
  ASSERT_EQ(volumes.size(), 1u);
  EXPECT_EQ(volumes[0].mountPoint, "/");
}

// A mount counts only when it ends at a component boundary of the path. So /media/usb2 falls to
// "/", and the deeper /media/usb/inner wins over /media/usb.
TEST(Volumes, FolderBelongsToLongestWholeComponentMount) {
  const auto volumes = ParseMountInfo(
      "1 0 1:1 / / rw - ext4 /dev/a rw\n"
      "2 1 1:2 / /media/usb rw - vfat /dev/b rw\n"
      "3 1 1:3 / /media/usb/inner rw - ext4 /dev/c rw\n");
  struct Row {
    const char* path;
    const char* drive;
  };
  const Row rows[] = {
      {"/", "/"},
      {"/home/ann", "/"},
      {"/media/usb", "/media/usb"},
      {"/media/usb/DCIM", "/media/usb"},
      {"/media/usb2", "/"},
      {"/media/usb/inner/x", "/media/usb/inner"},
  };
  for (const auto& row : rows) {
    const Volume* volume = VolumeOfPath(volumes, row.path);
    ASSERT_NE(volume, nullptr) << row.path;
    EXPECT_EQ(volume->mountPoint, row.drive) << row.path;
  }
  // A path without a leading slash, the empty one included, belongs to no volume.
  EXPECT_EQ(VolumeOfPath(volumes, "relative/path"), nullptr);
  EXPECT_EQ(VolumeOfPath(volumes, ""), nullptr);
}

// Whether names on a file system differ by case alone: not on the FAT family, NTFS and ISO 9660,
// which keep a name's case but find it under any; an unknown kind is taken as Linux's own.
TEST(Volumes, CaseFlagsOfFileSystems) {
  struct Row {
    const char* fsType;
    unsigned flags;
  };
  // kLinux is both flags together, the answer for case-sensitive types and for any unknown type.
  constexpr unsigned kLinux = kCaseSensitiveSearch | kCasePreservedNames;
  const Row rows[] = {
      {"ext4", kLinux},
      {"btrfs", kLinux},
      {"tmpfs", kLinux},
      {"nfs4", kLinux},
      {"", kLinux},
      {"VFAT", kLinux},  // matched as the kernel writes it
      {"vfat", kCasePreservedNames},
      {"msdos", kCasePreservedNames},
      {"exfat", kCasePreservedNames},
      {"ntfs", kCasePreservedNames},
      {"ntfs3", kCasePreservedNames},
      {"fuseblk", kCasePreservedNames},
      {"iso9660", kCasePreservedNames},
      {"fuse.fusefat", kCasePreservedNames},
      {"fusefat", kCasePreservedNames},
  };
  for (const auto& row : rows)
    EXPECT_EQ(CaseFlagsForFileSystem(row.fsType), row.flags) << row.fsType;
}

// Each backslash, "x" and two hex digits in either case becomes one byte, so UTF-8 escaped byte by
// byte gives back its characters. In "\\\\x20" the first backslash has no x after it and stays,
// and the second starts \x20, giving a backslash and a space.
TEST(Volumes, LabelsAreUnescapedAsUdevWritesThem) {
  struct Row {
    const char* name;
    const char* label;
  };
  const Row rows[] = {
      {"PHOTOS", "PHOTOS"},
      {"DVD\\x20ONE", "DVD ONE"},
      {"a\\x2fb\\x5C", "a/b\\"},
      {"\\xe5\\x86\\x99\\xe7\\x9c\\x9f", "写真"},
      // Anything but a backslash, "x" and two hex digits stays as it is.
      {"a\\x2", "a\\x2"},
      {"a\\xg0", "a\\xg0"},
      {"a\\X20", "a\\X20"},
      {"\\\\x20", "\\ "},
      {"", ""},
  };
  for (const auto& row : rows) EXPECT_EQ(UnescapeLabel(row.name), row.label) << row.name;
}

}  // namespace
}  // namespace ostrel
