#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_codes.h"

namespace ostrel {

// Attribute bits as the find-first/next enumeration reports them.
constexpr unsigned kAttrReadOnly = 0x01;
constexpr unsigned kAttrHidden = 0x02;
constexpr unsigned kAttrSystem = 0x04;
constexpr unsigned kAttrVolumeId = 0x08;
constexpr unsigned kAttrDirectory = 0x10;
constexpr unsigned kAttrArchive = 0x20;

struct DirEntry {
  std::string name;  // raw bytes as the file system holds them
  unsigned attributes = 0;
  ino_t inode = 0;  // as the listing gave it (see ListingInodesHold)
  unsigned char type =
      0;  // as the listing gave it: a DT_ value, DT_UNKNOWN (0) where it did not say
};

// The attributes of one item: directory after following links; hidden for a name that begins
// with "." (but not "." and ".."); system for anything that is neither a regular file nor a
// directory, a dangling link included; read-only without the owner's write bit; archive for
// regular files.
PlatformResult QueryAttributes(const std::string& path, unsigned& attributes);

// Every entry of folder whose name matches pattern (MatchesWildcard), in the order the file
// system gives them. The read-only bit is reported only when `wanted` asks for it.
// Entries carrying a hidden, volume-label or directory bit that `wanted` lacks are skipped, as
// the enumeration does it; entries with the system bit are always skipped, so nothing that could
// block when opened (FIFO, socket, device) and no dangling link ever reaches the lists.
PlatformResult ListDirectory(const std::string& folder, const std::string& pattern, unsigned wanted,
                             std::vector<DirEntry>& entries);
// The same reading, each entry handed to visit as it is found (its name may be moved from).
PlatformResult VisitDirectory(const std::string& folder, const std::string& pattern,
                              unsigned wanted, const std::function<void(DirEntry& entry)>& visit);
// The same reading of the folder open as dirFd (which stays the caller's); every other name the
// folder holds ("." and ".." aside) goes to passed, so that one reading tells all it holds.
PlatformResult VisitDirectoryAt(int dirFd, const std::string& pattern, unsigned wanted,
                                const std::function<void(DirEntry& entry)>& visit,
                                const std::function<void(std::string_view)>& passed);

// The process's current directory, any length.
PlatformResult GetCurrentDirectory(std::string& path);
PlatformResult SetCurrentDirectory(const std::string& path);

}  // namespace ostrel
