#pragma once

#include <memory>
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

// Where the list of drives comes from, so tests can offer volumes this machine does not have.
class VolumeSource {
public:
  virtual ~VolumeSource() = default;
  // In mount-point order; "/" is always there.
  virtual std::vector<Volume> Volumes() const = 0;
};

// Reads /proc/self/mountinfo. The roots let tests point it at a fake /sys and /dev.
class LinuxVolumeSource : public VolumeSource {
public:
  explicit LinuxVolumeSource(std::string mountInfoPath = "/proc/self/mountinfo",
                             std::string sysRoot = "", std::string devRoot = "");
  std::vector<Volume> Volumes() const override;

private:
  std::string mountInfoPath_;
  std::string sysRoot_;
  std::string devRoot_;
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

// Whether the folder open as folderFd (at path) is on fusefat, whose faults a batch must work
// around: it empties a folder it renames, and damages a folder in which names needing long (VFAT)
// entries are made and renamed. Asks the mount table only on a FUSE volume.
bool OnFusefat(int folderFd, const std::string& path);

// Whether the inode numbers a listing of the folder open as folderFd gives are the items' own, so
// that a batch knows its items without asking about each: true only on the local file systems
// known to keep them (ext2/3/4, XFS, Btrfs, F2FS, tmpfs). FUSE volumes may make them up in the
// listing, an overlay may report another layer's.
bool ListingInodesHold(int folderFd);

}  // namespace ostrel
