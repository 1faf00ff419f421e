#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/volumes.h"

namespace ostrel {

// The machine's volumes, read once per call of Reload (mounts rarely change while a dialog is up;
// the drive selector reloads when it fills its list).
class Drives {
public:
  explicit Drives(std::shared_ptr<const VolumeSource> source);
  void Reload();
  const std::vector<Volume>& List() const { return volumes_; }
  // The drive name of the volume holding path, or empty.
  std::string DriveOf(const std::string& path) const;
  unsigned CaseFlagsOf(const std::string& path) const;

  // Linux keeps no current folder per drive, so the process remembers the last folder it made
  // current on each volume; a drive never visited goes to its mount point.
  void RememberFolder(const std::string& folder);
  std::string RememberedFolder(const std::string& drive) const;

private:
  std::shared_ptr<const VolumeSource> source_;
  std::vector<Volume> volumes_;
  std::map<std::string, std::string> folders_;
};

// The process-wide drives, over the Linux source; tests give their own Drives where they need one.
Drives& SystemDrives();

}  // namespace ostrel
