#pragma once

#include <memory>
#include <string>

#include "platform/error_codes.h"

namespace ostrel {

// What a watch has seen since it was last read.
struct WatchNews {
  // A name of the folder came, went, was renamed or changed its kind or attributes; or the
  // kernel dropped news (its queue overflowed), so that anything may have changed.
  bool changed = false;
  // The folder itself was deleted, moved or renamed (or its parent was), or its volume went: its
  // path may now stand for nothing, or for another folder. The watch sees nothing more.
  bool folderMoved = false;
};

// The system's notice of the changes in one folder. A list follows the disk by reading it when
// its descriptor becomes readable, never by reading the folder again and again.
class FolderWatch {
public:
  virtual ~FolderWatch() = default;
  // Readable whenever there is news; -1 for a watch that never has any.
  virtual int Fd() const = 0;
  // Every news since the last call, without waiting.
  virtual WatchNews Read() = 0;
};

// Where watches come from: the system's (inotify), or a test's.
class FolderWatcher {
public:
  virtual ~FolderWatcher() = default;
  // Starts watching folder, an absolute path: its names, itself, and its own name in its parent.
  // Null when the system refuses, with why in result: ENOSPC once the user's watches
  // (fs.inotify.max_user_watches) are used up, EMFILE for the instances
  // (fs.inotify.max_user_instances). A volume that sends no notices (some network and FUSE file
  // systems) gives a watch all the same, which then stays silent.
  virtual std::unique_ptr<FolderWatch> Watch(const std::string& folder, PlatformResult& result);
};

FolderWatcher& SystemFolderWatcher();

}  // namespace ostrel
