/*
 * Keeps a snapshot of the volumes from its source, replaced only by Reload, and answers from it
 * which volume holds a path and with what case flags. It also maps each drive to the last folder
 * remembered on it.
 */
#include "platform/drives.h"

namespace ostrel {

Drives::Drives(std::shared_ptr<const VolumeSource> source) : source_(std::move(source)) {
  Reload();
}

void Drives::Reload() { volumes_ = source_->Volumes(); }

std::string Drives::DriveOf(const std::string& path) const {
  const Volume* volume = VolumeOfPath(volumes_, path);
  return volume ? volume->mountPoint : std::string();
}

unsigned Drives::CaseFlagsOf(const std::string& path) const {
  const Volume* volume = VolumeOfPath(volumes_, path);
  return CaseFlagsForFileSystem(volume ? volume->fsType : std::string());
}

void Drives::RememberFolder(const std::string& folder) {
  const std::string drive = DriveOf(folder);
  // A folder on no known volume is not remembered; a later folder on the same drive replaces the
  // earlier one.
  if (!drive.empty()) folders_[drive] = folder;
}

std::string Drives::RememberedFolder(const std::string& drive) const {
  auto it = folders_.find(drive);
  // A drive with nothing remembered returns its own name, the mount point.
  return it != folders_.end() ? it->second : drive;
}

Drives& SystemDrives() {
  static Drives drives(std::make_shared<LinuxVolumeSource>());
  return drives;
}

}  // namespace ostrel
