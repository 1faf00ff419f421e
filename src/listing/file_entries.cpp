#include "listing/file_entries.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "base/parallel.h"
#include "platform/directory.h"
#include "rules/name_case.h"
#include "text/ascii.h"
#include "text/collation.h"

namespace ostrel {

unsigned AttributesOfFileType(const TFileType& type) {
  unsigned bits = 0;
  if (type.count(ftReadOnly)) bits |= kAttrReadOnly;
  if (type.count(ftHidden)) bits |= kAttrHidden;
  if (type.count(ftSystem)) bits |= kAttrSystem;
  if (type.count(ftVolumeID)) bits |= kAttrVolumeId;
  if (type.count(ftDirectory)) bits |= kAttrDirectory;
  if (type.count(ftArchive)) bits |= kAttrArchive;
  return bits;
}

bool IsExecutableName(const std::string& name) {
  const auto dot = name.find_last_of('.');
  const auto colon = name.find_last_of(':');
  if (dot == std::string::npos || (colon != std::string::npos && colon > dot)) return false;
  // The four extensions are ASCII: an ASCII comparison without a copy per name. (Lower-casing
  // could differ only in a Turkish single-byte locale, for the glyph of a name like ".PİF".)
  if (dot + 4 != name.size()) return false;
  const std::string_view extension = std::string_view(name).substr(dot);
  return EqualIgnoringAsciiCase(extension, ".exe") || EqualIgnoringAsciiCase(extension, ".com") ||
         EqualIgnoringAsciiCase(extension, ".bat") || EqualIgnoringAsciiCase(extension, ".pif");
}

bool SameFileName(const std::string& a, const std::string& b, bool caseSensitive) {
  if (caseSensitive) return a == b;
  // Exact after lower-casing: a collator would also call "img01" and "img1" (numbers by value)
  // or names that differ by an ignorable character the same, and two folders would pass for one.
  return LowerName(a) == LowerName(b);
}

void EntryList::Reserve(std::size_t count, std::size_t bytes) {
  bytes_.reserve(bytes_.size() + bytes);
  ends_.reserve(ends_.size() + count);
  glyphs_.reserve(glyphs_.size() + count);
}

void EntryList::Add(std::string_view text, Glyph glyph) {
  if (bytes_.size() + text.size() > UINT32_MAX) throw std::length_error("EntryList");
  bytes_.append(text);
  ends_.push_back(static_cast<std::uint32_t>(bytes_.size()));
  glyphs_.push_back(static_cast<std::uint8_t>(glyph));
}

void EntryList::Insert(std::size_t at, std::string_view text, Glyph glyph) {
  if (bytes_.size() + text.size() > UINT32_MAX) throw std::length_error("EntryList");
  const std::size_t begin = at == 0 ? 0 : ends_[at - 1];
  bytes_.insert(begin, text);
  const auto length = static_cast<std::uint32_t>(text.size());
  ends_.insert(ends_.begin() + static_cast<std::ptrdiff_t>(at),
               static_cast<std::uint32_t>(begin) + length);
  for (std::size_t i = at + 1; i < ends_.size(); ++i) ends_[i] += length;
  glyphs_.insert(glyphs_.begin() + static_cast<std::ptrdiff_t>(at),
                 static_cast<std::uint8_t>(glyph));
}

void EntryList::Remove(std::size_t i) {
  const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
  const std::uint32_t length = ends_[i] - static_cast<std::uint32_t>(begin);
  bytes_.erase(begin, length);
  ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(i));
  for (std::size_t j = i; j < ends_.size(); ++j) ends_[j] -= length;
  glyphs_.erase(glyphs_.begin() + static_cast<std::ptrdiff_t>(i));
}

bool EntryList::operator==(const EntryList& other) const {
  return bytes_ == other.bytes_ && ends_ == other.ends_ && glyphs_ == other.glyphs_;
}

EntryList EntryList::Reordered(const std::vector<std::uint32_t>& order) const {
  EntryList list;
  list.Reserve(order.size(), bytes_.size());
  for (const std::uint32_t i : order) list.Add(Text(i), GlyphAt(i));
  return list;
}

namespace {

// Every entry the file list shows for folder, mask and type, handed to add as it is found; false
// when the folder could not be read.
template <class Add>
bool VisitFileEntries(const std::string& folder, const std::string& mask, const TFileType& type,
                      bool folderGlyphs, const Add& add) {
  const unsigned wanted = AttributesOfFileType(type);
  const bool normal = type.count(ftNormal) != 0;
  std::string bracketed;
  std::size_t start = 0;
  bool read = true;
  for (;;) {
    const auto end = mask.find(';', start);
    const std::string pattern = mask.substr(start, end == std::string::npos ? end : end - start);
    // A folder that cannot be read lists nothing, as a search that finds nothing. The name is
    // copied straight into the list: the reading's own string keeps its room for the next one.
    read =
        VisitDirectory(
            folder, pattern, wanted,
            [&](DirEntry& item) {
              if (!normal && (item.attributes & wanted) == 0) return;
              if ((item.attributes & kAttrDirectory) != 0) {
                bracketed.assign("[").append(item.name).push_back(']');
                add(std::string_view(bracketed), folderGlyphs ? Glyph::ClosedFolder : Glyph::None);
              } else {
                add(std::string_view(item.name),
                    IsExecutableName(item.name) ? Glyph::Executable : Glyph::UnknownFile);
              }
            })
            .ok &&
        read;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return read;
}

}  // namespace

EntryList ReadFileEntries(const std::string& folder, const std::string& mask, const TFileType& type,
                          bool folderGlyphs, const std::function<void(std::size_t)>& progress) {
  EntryList entries;
  VisitFileEntries(folder, mask, type, folderGlyphs, [&](std::string_view text, Glyph glyph) {
    entries.Add(text, glyph);
    if (progress && entries.Size() % 64 == 1) progress(entries.Size());
  });
  return entries;
}

std::optional<EntryList> TryReadFileEntries(const std::string& folder, const std::string& mask,
                                            const TFileType& type, bool folderGlyphs) {
  EntryList entries;
  const bool read =
      VisitFileEntries(folder, mask, type, folderGlyphs,
                       [&](std::string_view text, Glyph glyph) { entries.Add(text, glyph); });
  if (!read) return std::nullopt;
  return entries;
}

namespace {

// A position with the first sixteen bytes of its collation key beside it (names of one folder
// share their first characters, so eight say too little): most comparisons stay in one contiguous
// array instead of reaching into a million keys.
struct Slot {
  std::uint64_t high, low;
  std::uintptr_t key;  // the whole key, zero-terminated, in its slice's block of keys
  std::uint32_t index;
};

std::uint64_t KeyBytes(const char* key, std::size_t length, std::size_t from) {
  std::uint64_t value = 0;
  for (std::size_t b = from; b < from + 8; ++b) {
    value = (value << 8) | (b < length ? static_cast<unsigned char>(key[b]) : 0u);
  }
  return value;
}

// Texts that collate equal go by their bytes, identical ones by position: a total order, and
// the one a stable sort by the collator's total order gives.
template <class TextAt>
bool SlotBefore(const Slot& a, const Slot& b, const TextAt& textAt) {
  if (a.high != b.high) return a.high < b.high;
  if (a.low != b.low) return a.low < b.low;
  // ICU's key holds no zero byte but its last: strcmp is its byte order.
  if (const int c =
          std::strcmp(reinterpret_cast<const char*>(a.key), reinterpret_cast<const char*>(b.key));
      c != 0) {
    return c < 0;
  }
  if (const int c = textAt(a.index).compare(textAt(b.index)); c != 0) return c < 0;
  return a.index < b.index;
}

// Keys for positions [begin, end) into keys, then those slots sorted.
template <class TextAt>
void SortSlice(std::size_t begin, std::size_t end, const TextAt& textAt,
               const NameCollator& collator, std::string& keys, Slot* slots) {
  std::string raw;
  keys.reserve((end - begin) * 32);
  for (std::size_t i = begin; i < end; ++i) {
    raw.assign(textAt(i));
    // Only ICU's part of the key, with its zero, goes into the block: the raw name stays where
    // it is, and decides only between names that collate equal.
    const std::size_t at = keys.size();
    collator.AppendSortKey(raw, keys);
    const std::size_t length = keys.size() - at;
    slots[i - begin] = {KeyBytes(keys.data() + at, length, 0),
                        KeyBytes(keys.data() + at, length, 8), at, static_cast<std::uint32_t>(i)};
  }
  // Offsets become addresses only now that the block no longer grows.
  const auto base = reinterpret_cast<std::uintptr_t>(keys.data());
  for (std::size_t i = begin; i < end; ++i) slots[i - begin].key += base;
  std::sort(slots, slots + (end - begin),
            [&textAt](const Slot& a, const Slot& b) { return SlotBefore(a, b, textAt); });
}

// The positions 0..count-1 in list order of the texts textAt gives; on every core when parallel.
template <class TextAt>
std::vector<std::uint32_t> OrderByCollation(std::size_t count, const TextAt& textAt,
                                            const NameCollator& collator, bool parallel) {
  std::vector<Slot> slots(count);
  std::string keys[kMaxSlices];
  std::pair<std::size_t, std::size_t> runs[kMaxSlices] = {};
  std::size_t runCount = 0;
  if (parallel) {
    // ICU's keys are most of the cost of listing a large folder; each core makes and sorts its
    // share, each other core with a clone of the collator, and the sorted shares are merged.
    ForEachSlice(count, 4096, [&](std::size_t begin, std::size_t end, std::size_t slice) {
      if (slice == 0) {
        SortSlice(begin, end, textAt, collator, keys[slice], slots.data() + begin);
      } else {
        SortSlice(begin, end, textAt, collator.Clone(), keys[slice], slots.data() + begin);
      }
      runs[slice] = {begin, end};
    });
    while (runCount < kMaxSlices && runs[runCount].second > runs[runCount].first) ++runCount;
  } else if (count > 0) {
    SortSlice(0, count, textAt, collator, keys[0], slots.data());
    runs[0] = {0, count};
    runCount = 1;
  }
  const auto before = [&textAt](const Slot& a, const Slot& b) { return SlotBefore(a, b, textAt); };
  for (std::size_t width = 1; width < runCount; width *= 2) {
    for (std::size_t r = 0; r + width < runCount; r += 2 * width) {
      const std::size_t last = std::min(r + 2 * width, runCount) - 1;
      std::inplace_merge(slots.begin() + static_cast<std::ptrdiff_t>(runs[r].first),
                         slots.begin() + static_cast<std::ptrdiff_t>(runs[r + width].first),
                         slots.begin() + static_cast<std::ptrdiff_t>(runs[last].second), before);
    }
  }
  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = slots[i].index;
  return order;
}

}  // namespace

std::vector<std::uint32_t> ListOrderOf(const EntryList& entries, const NameCollator& collator) {
  return OrderByCollation(
      entries.Size(), [&entries](std::size_t i) { return entries.Text(i); }, collator, true);
}

void SortEntries(EntryList& entries, const NameCollator& collator) {
  // The keys and slots are gone before the sorted copy is made: they would double the peak.
  const std::vector<std::uint32_t> order = ListOrderOf(entries, collator);
  entries = entries.Reordered(order);
}

}  // namespace ostrel

namespace ostrel {

std::optional<EntryList> TryReadSubFolders(const std::string& folder) {
  EntryList entries;
  // Only the sub-folders are kept: a folder of a million files is not copied to find them.
  const PlatformResult read =
      VisitDirectory(folder, "*", kAttrHidden | kAttrDirectory, [&entries](DirEntry& item) {
        if ((item.attributes & kAttrDirectory) == 0 || item.name == "." || item.name == "..") {
          return;
        }
        entries.Add(item.name, Glyph::None);
      });
  if (!read) return std::nullopt;
  return entries;
}

std::optional<EntryList> ListEntries(const std::string& folder, bool folders,
                                     const std::string& mask) {
  std::optional<EntryList> entries =
      folders ? TryReadSubFolders(folder) : TryReadFileEntries(folder, mask, {ftNormal}, false);
  if (entries) SortEntries(*entries, UserCollator(NameCollator::Case::Ignore));
  return entries;
}

FolderReading ReadItemsAt(int dirFd, bool folders) {
  FolderReading reading;
  const auto other = [&reading](std::string_view name) { reading.others.emplace_back(name); };
  reading.result = VisitDirectoryAt(
      dirFd, folders ? "*" : "*.*", folders ? kAttrHidden | kAttrDirectory : 0,
      [&](DirEntry& item) {
        if (item.name == "." || item.name == "..") return;
        if (folders && (item.attributes & kAttrDirectory) == 0) {
          other(item.name);
        } else {
          reading.items.push_back(std::move(item.name));
          reading.inodes.push_back(item.inode);
          reading.types.push_back(item.type);
        }
      },
      other);
  return reading;
}

std::vector<std::uint32_t> ListOrder(std::size_t count,
                                     const std::function<const std::string&(std::size_t)>& nameAt,
                                     const NameCollator& collator) {
  return OrderByCollation(
      count, [&nameAt](std::size_t i) { return std::string_view(nameAt(i)); }, collator, false);
}

}  // namespace ostrel
