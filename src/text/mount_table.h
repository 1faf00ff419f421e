#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// Linux has no drive letters: a "drive" is a mounted volume, named by its mount point.
enum class DriveKind { Removable, Fixed, Network, CdRom, Ram };

struct Volume {
  std::string mountPoint;  // the drive name, e.g. "/", "/media/usb"
  std::string fsType;      // as the kernel reports it: "ext4", "vfat", "nfs4", "fuse.sshfs"
  std::string source;      // the mount source: "/dev/sdb1", "//nas/photos", "server:/export"
  DriveKind kind = DriveKind::Fixed;
  std::string label;        // volume label, empty when it has none
  std::string networkName;  // for network volumes: the mount source
};

// The mounts of a mountinfo text that are drives: real, network and RAM file systems; pseudo file
// systems and mounts under /proc, /sys, /dev and /run (but /run/media) are not. Label and
// removable flag are left to the caller.
std::vector<Volume> ParseMountInfo(std::string_view text);
DriveKind KindForFileSystem(const std::string& fsType);

// The volume holding path: the longest mount point that is a whole-component prefix of it.
// Null when path is not absolute or no volume is given.
const Volume* VolumeOfPath(const std::vector<Volume>& volumes, const std::string& path);

// Volume flags as the volume-information call reports them: 0x1 case-sensitive search,
// 0x2 case-preserved names. FAT, exFAT, NTFS and ISO 9660 preserve case but ignore it.
constexpr unsigned kCaseSensitiveSearch = 0x1;
constexpr unsigned kCasePreservedNames = 0x2;
unsigned CaseFlagsForFileSystem(const std::string& fsType);

// A volume's label from the name of its /dev/disk/by-label entry, in which udev writes unsafe
// bytes as \xHH.
std::string UnescapeLabel(std::string_view name);

}  // namespace ostrel
