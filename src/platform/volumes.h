#pragma once

#include <string>
#include <vector>

#include "text/mount_table.h"

namespace ostrel {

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
