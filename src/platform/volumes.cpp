#include "platform/volumes.h"

#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <system_error>

namespace ostrel {

namespace {

namespace fs = std::filesystem;

std::string ResolvedPath(const std::string& path) {
  std::error_code error;
  auto resolved = fs::canonical(path, error);
  return error ? path : resolved.string();
}

}  // namespace

LinuxVolumeSource::LinuxVolumeSource(std::string mountInfoPath, std::string sysRoot,
                                     std::string devRoot)
    : mountInfoPath_(std::move(mountInfoPath)),
      sysRoot_(std::move(sysRoot)),
      devRoot_(std::move(devRoot)) {}

std::vector<Volume> LinuxVolumeSource::Volumes() const {
  std::ifstream in(mountInfoPath_);
  std::stringstream text;
  text << in.rdbuf();
  auto volumes = ParseMountInfo(text.str());
  // Only folders are drives: containers bind-mount single files (/etc/hosts, /etc/resolv.conf),
  // and picking one would show its folder instead. A mount point that cannot be looked at stays,
  // and network mounts are not looked at at all, as a dead server would hang the look.
  volumes.erase(std::remove_if(volumes.begin(), volumes.end(),
                               [](const Volume& volume) {
                                 struct stat st {};
                                 return volume.kind != DriveKind::Network &&
                                        ::stat(volume.mountPoint.c_str(), &st) == 0 &&
                                        !S_ISDIR(st.st_mode);
                               }),
                volumes.end());

  // Labels: each /dev/disk/by-label entry is a link to the device it names.
  std::map<std::string, std::string> labelOfDevice;
  // Advanced with an error code: a range-for would throw on a failed step.
  std::error_code error;
  for (fs::directory_iterator it(devRoot_ + "/dev/disk/by-label", error), end; !error && it != end;
       it.increment(error)) {
    labelOfDevice[ResolvedPath(it->path().string())] =
        UnescapeLabel(it->path().filename().string());
  }

  for (auto& volume : volumes) {
    if (volume.source.rfind("/dev/", 0) != 0) continue;
    const std::string device = ResolvedPath(devRoot_ + volume.source);
    if (auto it = labelOfDevice.find(device); it != labelOfDevice.end()) volume.label = it->second;
    if (volume.kind != DriveKind::Fixed) continue;
    // A partition has no removable flag of its own; its disk (the parent in sysfs) has.
    const fs::path block = fs::path(sysRoot_ + "/sys/class/block") / fs::path(device).filename();
    for (const auto& flag : {block / "removable", block / ".." / "removable"}) {
      std::ifstream removable(flag);
      int value = 0;
      if (removable >> value) {
        if (value == 1) volume.kind = DriveKind::Removable;
        break;
      }
    }
  }
  return volumes;
}

bool OnFusefat(int folderFd, const std::string& path) {
  constexpr long kFuseMagic = 0x65735546;
  struct statfs volume {};
  if (::fstatfs(folderFd, &volume) != 0 || static_cast<long>(volume.f_type) != kFuseMagic) {
    return false;
  }
  const std::vector<Volume> volumes = LinuxVolumeSource().Volumes();
  const Volume* holding = VolumeOfPath(volumes, path);
  return holding && (holding->fsType == "fuse.fusefat" || holding->fsType == "fusefat");
}

bool ListingInodesHold(int folderFd) {
  struct statfs volume {};
  if (::fstatfs(folderFd, &volume) != 0) return false;
  switch (static_cast<unsigned long>(volume.f_type)) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // XFS
    case 0x9123683EUL:  // Btrfs
    case 0xF2F52010UL:  // F2FS
    case 0x01021994UL:  // tmpfs
      return true;
    default: return false;
  }
}

}  // namespace ostrel
