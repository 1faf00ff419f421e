#pragma once

#include <dirent.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/error_codes.h"
#include "platform/unique_fd.h"

namespace ostrel {

// Which item a name stood for at one moment: a folder deleted and made again under the same name
// is another folder.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool known = false;
  bool operator==(const FileIdentity& other) const {
    return known == other.known && device == other.device && inode == other.inode;
  }
};

// What an item was at one moment: enough to tell later whether it is still the same item,
// untouched. ctime changes with every write, chmod or rename, and cannot be set back.
struct ItemStamp {
  ino_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtimeSec = 0, mtimeNsec = 0;
  std::int64_t ctimeSec = 0, ctimeNsec = 0;
  bool known = false;
  // Known from a listing (ListingInodesHold): the inode alone, no size and no times.
  bool inodeOnly = false;
  // When the item was made, where the volume keeps it: an item born after a moment is not one
  // that existed then, whatever inode number it reuses.
  bool bornKnown = false;
  std::int64_t bornSec = 0, bornNsec = 0;
};

// The stamp that only a folder's listing gave: no query of the item.
inline ItemStamp ListedStamp(ino_t inode) {
  ItemStamp stamp;
  stamp.inode = inode;
  stamp.known = true;
  stamp.inodeOnly = true;
  return stamp;
}

// The stamp of name in the folder dirFd, without following a link; of an open file.
ItemStamp StampAt(int dirFd, const std::string& name);
ItemStamp StampOfFile(int fd);

// The identity of the folder path names (following links, as listing it does); unknown when it
// cannot be reached.
FileIdentity IdentifyFolder(const std::string& path);
FileIdentity IdentityOf(int fd);

// Opens a folder for work relative to it. The last component is never followed: a link in its
// place is refused (ELOOP or ENOTDIR), so whatever is done through the handle stays inside the
// folder that was asked for. dirFd may be AT_FDCWD, and name a path.
PlatformResult OpenFolderAt(int dirFd, const std::string& name, UniqueFd& folder);

// A reading of the folder open as dirFd, through a descriptor of its own: the caller keeps dirFd.
using FolderStream = std::unique_ptr<DIR, int (*)(DIR*)>;
PlatformResult OpenFolderStream(int dirFd, FolderStream& stream);

// Every name of the folder (without "." and ".."), read once through its handle and handed to
// visit as it comes (no copy is kept).
PlatformResult VisitFolderNames(int dirFd, const std::function<void(std::string_view)>& visit);
// The same reading, each name with the inode number the listing gave it (see ListingInodesHold).
// type is the listing's own (a DT_ value of dirent.h; DT_UNKNOWN where the volume does not say).
using FolderEntryVisit =
    std::function<void(std::string_view name, ino_t inode, unsigned char type)>;
PlatformResult VisitFolderEntries(int dirFd, const FolderEntryVisit& visit);

}  // namespace ostrel
