#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_codes.h"
#include "text/collation.h"

namespace ostrel {

// The glyph of a list entry. In the folder list it also tells the entry's role.
enum class Glyph { None, OpenFolder, CurrentFolder, ClosedFolder, Executable, UnknownFile };

// Which entries the file list shows. Unscoped so that both ftNormal and TFileAttr::ftNormal read.
enum TFileAttr { ftReadOnly, ftHidden, ftSystem, ftVolumeID, ftDirectory, ftArchive, ftNormal };
using TFileType = std::set<TFileAttr>;

// The entries of a list: each one's raw text and glyph. Every text lives in one block of bytes, so
// a folder of a million names costs little beyond the names themselves: no string, no key and no
// allocation per entry.
class EntryList {
public:
  std::size_t Size() const { return glyphs_.size(); }
  bool Empty() const { return glyphs_.empty(); }
  std::string_view Text(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return {bytes_.data() + begin, ends_[i] - begin};
  }
  Glyph GlyphAt(std::size_t i) const { return static_cast<Glyph>(glyphs_[i]); }
  // The length of every text together.
  std::size_t Bytes() const { return bytes_.size(); }
  // Room for count more entries of about bytes in all, made at once.
  void Reserve(std::size_t count, std::size_t bytes);
  void Add(std::string_view text, Glyph glyph);
  // Each of these moves every later entry: for single entries, not for filling a list.
  void Insert(std::size_t at, std::string_view text, Glyph glyph);
  void Remove(std::size_t i);
  // The same texts and glyphs in the same order.
  bool operator==(const EntryList& other) const;
  // The entries at the positions order gives, in that order.
  EntryList Reordered(const std::vector<std::uint32_t>& order) const;

private:
  std::string bytes_;
  // Where each text ends in bytes_ (4 GB of names would be some 16 million of the longest).
  std::vector<std::uint32_t> ends_;
  std::vector<std::uint8_t> glyphs_;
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
// patterns comes twice) and returns the entries in the order found. Folders get the folder glyph
// only when folderGlyphs is set. progress is told the number of entries found so far, now and
// then while the folder is read.
EntryList ReadFileEntries(const std::string& folder, const std::string& mask, const TFileType& type,
                          bool folderGlyphs, const std::function<void(std::size_t)>& progress = {});

// The same reading, or none when the folder could not be read (gone, or no longer ours to read): a
// list that follows the disk then keeps what it shows.
std::optional<EntryList> TryReadFileEntries(const std::string& folder, const std::string& mask,
                                            const TFileType& type, bool folderGlyphs);

// Every sub-folder of folder, hidden ones too, without "." and "..", in the order found, glyphs
// None; none when the folder could not be read.
std::optional<EntryList> TryReadSubFolders(const std::string& folder);

// The positions of entries in list order, by collator (on every core for a large list). The file
// list orders by a collator that ignores letter case; texts that collate equal go by their bytes,
// and identical texts keep their order.
std::vector<std::uint32_t> ListOrderOf(const EntryList& entries, const NameCollator& collator);

// Puts entries into list order (see ListOrderOf).
void SortEntries(EntryList& entries, const NameCollator& collator);

// The items the window's item list shows for folder, in its order: the files matching mask
// (File mode), or every sub-folder, hidden ones too, without "." and ".." (Folder mode, where the
// mask plays no part), sorted by the user's collator. What scripts see is what the window shows.
// Glyphs are None. None when the folder could not be read, which an empty folder must not be
// taken for.
std::optional<EntryList> ListEntries(const std::string& folder, bool folders,
                                     const std::string& mask = "*.*");

// One reading of a folder already open: the items ListEntries gives (every file, or every
// sub-folder), in the folder's own order, and every other name it holds.
struct FolderReading {
  std::vector<std::string> items;
  std::vector<ino_t> inodes;         // of each item, as the listing gave them
  std::vector<unsigned char> types;  // of each item, as the listing gave them (DirEntry::type)

  std::vector<std::string> others;
  PlatformResult result;
};
FolderReading ReadItemsAt(int dirFd, bool folders);

// The positions 0..count-1 of the names nameAt gives, in list order (as ListEntries orders them by
// collator), found on the calling thread only.
std::vector<std::uint32_t> ListOrder(std::size_t count,
                                     const std::function<const std::string&(std::size_t)>& nameAt,
                                     const NameCollator& collator);

}  // namespace ostrel
