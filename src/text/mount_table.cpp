#include "text/mount_table.h"

#include <libmount.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace ostrel {

namespace {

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

}  // namespace ostrel
