/*
 * Tests volume listing over a fake root holding dev, sys/class/block and a hand-written mountinfo,
 * then tests how Drives remembers folders over a fixed source. The test expects volumes ordered by
 * mount point ("/", "/media/cd", "/media/usb") rather than by mountinfo order, with labels from
 * the by-label links. The kind comes from the sys removable flags and from the CD device. A second
 * case shows that a single file mounted on its own is dropped.
 */
#include "platform/drives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ostrel {
namespace {

namespace fs = std::filesystem;

TEST(Volumes, LabelsAndRemovableDisksFromSysAndDev) {
  // The process id keeps concurrent runs apart, and removing the root first clears anything left
  // by an earlier run.
  const fs::path root = fs::temp_directory_path() / ("ostrel-volumes-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "dev/disk/by-label");
  fs::create_directories(root / "sys/class/block/sdb/sdb1");
  fs::create_directories(root / "sys/class/block/vda");
  // Empty files stand for the device nodes that the by-label links point at.
  for (const char* device : {"sdb1", "vda", "sr0"}) std::ofstream(root / "dev" / device);
  std::ofstream(root / "sys/class/block/sdb/removable") << "1\n";
  std::ofstream(root / "sys/class/block/vda/removable") << "0\n";
  fs::create_symlink("../../sdb1", root / "dev/disk/by-label/PHOTOS");
  fs::create_symlink("../../vda", root / "dev/disk/by-label/system");
  // The link name holds a literal "\x20", which the test expects to read back as a space in "DVD
  // ONE".
  fs::create_symlink("../../sr0", root / "dev/disk/by-label/DVD\\x20ONE");
  // sdb1 as a partition of sdb: its own folder has no removable flag.
  fs::remove_all(root / "sys/class/block/sdb1");
  // sdb1 is reached through its parent's folder, so Removable must come from sdb's flag.
  fs::create_directory_symlink("sdb/sdb1", root / "sys/class/block/sdb1");

  const fs::path mountInfo = root / "mountinfo";
  std::ofstream(mountInfo) << "1 0 254:0 / / rw - ext4 /dev/vda rw\n"
                              "2 1 8:17 / /media/usb rw - vfat /dev/sdb1 rw\n"
                              "3 1 11:0 / /media/cd ro - iso9660 /dev/sr0 ro\n";
  LinuxVolumeSource source(mountInfo.string(), root.string(), root.string());
  const auto volumes = source.Volumes();
  ASSERT_EQ(volumes.size(), 3u);
  EXPECT_EQ(volumes[0].label, "system");
  EXPECT_EQ(volumes[0].kind, DriveKind::Fixed);
  EXPECT_EQ(volumes[1].mountPoint, "/media/cd");
  // sr0 has no sys folder yet is expected as a CD drive.
  EXPECT_EQ(volumes[1].kind, DriveKind::CdRom);
  EXPECT_EQ(volumes[1].label, "DVD ONE");
  EXPECT_EQ(volumes[2].label, "PHOTOS");
  EXPECT_EQ(volumes[2].kind, DriveKind::Removable);
  fs::remove_all(root);
}

TEST(Volumes, AFileMountedOnItsOwnIsNoDrive) {
  const fs::path root =
      fs::temp_directory_path() / ("ostrel-file-mount-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "data");
  std::ofstream(root / "hosts") << "127.0.0.1 localhost\n";
  const fs::path mountInfo = root / "mountinfo";
  // The hosts entry is a single file and the data entry a folder, both mounted from the same
  // device; only the folder is expected to stay.
  std::ofstream(mountInfo) << "1 0 254:0 / / rw - ext4 /dev/vda rw\n"
                              "2 1 254:0 /containers/abc/hosts "
                           << (root / "hosts").string()
                           << " rw - ext4 /dev/vda rw\n"
                              "3 1 254:0 /containers/abc/data "
                           << (root / "data").string() << " rw - ext4 /dev/vda rw\n";
  LinuxVolumeSource source(mountInfo.string(), root.string(), root.string());
  std::vector<std::string> points;
  for (const auto& volume : source.Volumes()) points.push_back(volume.mountPoint);
  EXPECT_EQ(points, (std::vector<std::string>{"/", (root / "data").string()}));
  fs::remove_all(root);
}

// Feeds ParseMountInfo fixed text so Drives sees exactly two volumes, "/" and "/media/usb".
class FakeVolumes : public VolumeSource {
public:
  std::vector<Volume> Volumes() const override {
    return ParseMountInfo(
        "1 0 1:1 / / rw - ext4 /dev/a rw\n"
        "2 1 1:2 / /media/usb rw - vfat /dev/b rw\n");
  }
};

TEST(Volumes, DrivesRememberTheirLastFolder) {
  Drives drives(std::make_shared<FakeVolumes>());
  // Before anything is remembered, a drive's folder is its mount point.
  EXPECT_EQ(drives.RememberedFolder("/media/usb"), "/media/usb");
  drives.RememberFolder("/media/usb/DCIM/100");
  // /home/ann lies under no deeper mount, so it is remembered for the "/" drive.
  drives.RememberFolder("/home/ann");
  EXPECT_EQ(drives.RememberedFolder("/media/usb"), "/media/usb/DCIM/100");
  EXPECT_EQ(drives.RememberedFolder("/"), "/home/ann");
  EXPECT_EQ(drives.DriveOf("/media/usb/DCIM"), "/media/usb");
  // The vfat volume keeps only preserved case, while the ext4 root also searches case-sensitively.
  EXPECT_EQ(drives.CaseFlagsOf("/media/usb/DCIM"), kCasePreservedNames);
  EXPECT_EQ(drives.CaseFlagsOf("/home"), kCasePreservedNames | kCaseSensitiveSearch);
}

}  // namespace
}  // namespace ostrel
