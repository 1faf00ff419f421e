#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/collation.h"
#include "platform/error_codes.h"

namespace ostrel {

// The glyph of a list entry. In the folder list it also tells the entry's role.
enum class Glyph { None, OpenFolder, CurrentFolder, ClosedFolder, Executable, UnknownFile };

// Which entries the file list shows. Unscoped so that both ftNormal and TFileAttr::ftNormal read.
enum TFileAttr { ftReadOnly, ftHidden, ftSystem, ftVolumeID, ftDirectory, ftArchive, ftNormal };
using TFileType = std::set<TFileAttr>;

// One entry of the file list: the raw text, its precomputed collation key and its glyph.
struct FileEntry {
  std::string text;
  std::string key;
  Glyph glyph = Glyph::None;
};

// The enumeration bits a file type asks for (ftNormal adds none).
unsigned AttributesOfFileType(const TFileType& type);

// Whether a name gets the executable glyph: its extension, lower-cased, is .exe, .com, .bat or
// .pif.
bool IsExecutableName(const std::string& name);

// The file list's "same name" test. On a case-sensitive volume only identical bytes are the same
// name, so README and readme stay two; elsewhere the names are lower-cased and compared by the
// user's locale.
bool SameFileName(const std::string& a, const std::string& b, bool caseSensitive);

// Reads the folder `folder` for each pattern of mask (split at ";", in order; a name found by two
// patterns comes twice) and returns the entries in the order found, keys computed by collator.
// Folders get the folder glyph only when folderGlyphs is set. progress is told the number of
// entries found so far after each one.
std::vector<FileEntry> ReadFileEntries(const std::string& folder, const std::string& mask,
                                       const TFileType& type, bool folderGlyphs,
                                       const NameCollator& collator,
                                       const std::function<void(std::size_t)>& progress = {});

// Fills in every entry's sort key by collator (on every core for a large folder). The file list
// orders by a collator that ignores letter case.
void ComputeSortKeys(std::vector<FileEntry>& entries, const NameCollator& collator);

// Sorts entries into list order (equal keys belong only to identical entries).
void SortFileEntries(std::vector<FileEntry>& entries);

// The items the window's item list shows for folder, in its order: the files matching mask
// (File mode), or every sub-folder, hidden ones too, without "." and ".." (Folder mode, where the
// mask plays no part), sorted by the user's collator. What scripts see is what the window shows.
std::vector<std::string> ListItems(const std::string& folder, bool folders,
                                   const std::string& mask = "*.*");

// One reading of a folder already open: the items ListItems gives (every file, or every
// sub-folder), in the folder's own order, and every other name it holds.
struct FolderReading {
  std::vector<std::string> items;
  std::vector<ino_t> inodes;  // of each item, as the listing gave them

  std::vector<std::string> others;
  PlatformResult result;
};
FolderReading ReadItemsAt(int dirFd, bool folders);

// The positions 0..count-1 of the names nameAt gives, in list order (as ListItems orders them by
// collator), found on the calling thread only.
std::vector<std::uint32_t> ListOrder(std::size_t count,
                                     const std::function<const std::string&(std::size_t)>& nameAt,
                                     const NameCollator& collator);

}  // namespace ostrel
