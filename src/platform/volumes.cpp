#include "platform/volumes.h"

#include <libmount.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

namespace ostrel {

namespace {

namespace fs = std::filesystem;

// libmount's pseudo list is made for df: it also names file systems where a user's files live
// (memory, layered, shared-folder and encrypted ones), which stay drives here. Snap images and the
// desktop portal's folder are no drives, though libmount counts them as real.
bool IsPseudoFileSystem(const std::string& fsType) {
  static const std::set<std::string, std::less<>> holdFiles = {
      "tmpfs",  "ramfs",      "overlay",           "fuse",  "virtiofs",
      "vboxsf", "fuse.encfs", "fuse.archivemount", "rootfs"};
  if (fsType == "squashfs" || fsType == "fuse.portal") return true;
  return mnt_fstype_is_pseudofs(fsType.c_str()) == 1 && !holdFiles.count(fsType);
}

bool UnderPath(std::string_view path, std::string_view folder) {
  return path == folder || (path.size() > folder.size() &&
                            path.substr(0, folder.size()) == folder && path[folder.size()] == '/');
}

bool IsHiddenMountPoint(std::string_view mountPoint) {
  if (UnderPath(mountPoint, "/run/media")) return false;
  return UnderPath(mountPoint, "/proc") || UnderPath(mountPoint, "/sys") ||
         UnderPath(mountPoint, "/dev") || UnderPath(mountPoint, "/run");
}

// mountinfo escapes blanks, tabs, newlines and backslashes as three octal digits.
std::string Unescape(std::string_view field) {
  const std::unique_ptr<char, decltype(&std::free)> plain(mnt_unmangle(std::string(field).c_str()),
                                                          &std::free);
  return plain ? std::string(plain.get()) : std::string(field);
}

std::vector<std::string_view> SplitBlanks(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) fields.push_back(line.substr(start, i - start));
  }
  return fields;
}

// udev names /dev/disk/by-label entries with unsafe bytes written as \xHH.
std::string UnescapeLabel(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
        std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
      out += static_cast<char>(std::stoi(std::string(name.substr(i + 2, 2)), nullptr, 16));
      i += 3;
    } else {
      out += name[i];
    }
  }
  return out;
}

std::string ResolvedPath(const std::string& path) {
  std::error_code error;
  auto resolved = fs::canonical(path, error);
  return error ? path : resolved.string();
}

}  // namespace

DriveKind KindForFileSystem(const std::string& fsType) {
  // Network clients libmount does not count as such: WebDAV, Ceph and FUSE ones.
  static const std::set<std::string, std::less<>> alsoNetwork = {"davfs", "fuse.davfs2", "ceph",
                                                                 "fuse.glusterfs", "fuse.rclone"};
  if (mnt_fstype_is_netfs(fsType.c_str()) == 1 || alsoNetwork.count(fsType)) {
    return DriveKind::Network;
  }
  if (fsType == "iso9660" || fsType == "udf") return DriveKind::CdRom;
  if (fsType == "tmpfs" || fsType == "ramfs") return DriveKind::Ram;
  return DriveKind::Fixed;
}

unsigned CaseFlagsForFileSystem(const std::string& fsType) {
  static const std::set<std::string, std::less<>> caseInsensitive = {
      "vfat", "msdos", "exfat", "ntfs", "ntfs3", "fuseblk", "iso9660", "fuse.fusefat", "fusefat"};
  if (caseInsensitive.count(fsType)) return kCasePreservedNames;
  return kCaseSensitiveSearch | kCasePreservedNames;
}

std::vector<Volume> ParseMountInfo(std::string_view text) {
  std::map<std::string, Volume>
      byMountPoint;  // a later mount over the same point hides the earlier
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const auto fields = SplitBlanks(text.substr(pos, end - pos));
    pos = end + 1;

    const auto dash = std::find(fields.begin(), fields.end(), "-");
    if (fields.size() < 6 || dash == fields.end() || fields.end() - dash < 3) continue;
    Volume volume;
    volume.mountPoint = Unescape(fields[4]);
    volume.fsType = Unescape(*(dash + 1));
    volume.source = Unescape(*(dash + 2));
    // A mount point that is not absolute is no line the kernel writes.
    if (volume.mountPoint.empty() || volume.mountPoint.front() != '/' ||
        IsPseudoFileSystem(volume.fsType) || IsHiddenMountPoint(volume.mountPoint)) {
      continue;
    }
    volume.kind = KindForFileSystem(volume.fsType);
    if (volume.kind == DriveKind::Network) volume.networkName = volume.source;
    byMountPoint[volume.mountPoint] = std::move(volume);
  }
  if (!byMountPoint.count("/")) {
    Volume root;
    root.mountPoint = "/";
    byMountPoint["/"] = root;
  }
  std::vector<Volume> volumes;
  volumes.reserve(byMountPoint.size());
  for (auto& [mountPoint, volume] : byMountPoint) volumes.push_back(std::move(volume));
  return volumes;
}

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

const Volume* VolumeOfPath(const std::vector<Volume>& volumes, const std::string& path) {
  if (path.empty() || path[0] != '/') return nullptr;
  const Volume* best = nullptr;
  for (const auto& volume : volumes) {
    const std::string& mp = volume.mountPoint;
    const bool holds = mp == "/" || UnderPath(path, mp);
    if (holds && (!best || mp.size() > best->mountPoint.size())) best = &volume;
  }
  return best;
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
