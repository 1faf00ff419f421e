#include "listing/file_entries.h"

#include <algorithm>
#include <cstdint>
#include <numeric>

#include "base/parallel.h"
#include "platform/ascii.h"
#include "platform/collation.h"
#include "platform/directory.h"
#include "rules/name_case.h"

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

std::vector<FileEntry> ReadFileEntries(const std::string& folder, const std::string& mask,
                                       const TFileType& type, bool folderGlyphs,
                                       const NameCollator& collator,
                                       const std::function<void(std::size_t)>& progress) {
  const unsigned wanted = AttributesOfFileType(type);
  const bool normal = type.count(ftNormal) != 0;
  std::vector<FileEntry> entries;
  std::size_t start = 0;
  for (;;) {
    const auto end = mask.find(';', start);
    const std::string pattern = mask.substr(start, end == std::string::npos ? end : end - start);
    // A folder that cannot be read lists nothing, as a search that finds nothing. Entries are
    // made as they are found: no second list of a million names on the way.
    (void)VisitDirectory(folder, pattern, wanted, [&](DirEntry& item) {
      if (!normal && (item.attributes & wanted) == 0) return;
      FileEntry entry;
      if ((item.attributes & kAttrDirectory) != 0) {
        entry.text = "[" + item.name + "]";
        entry.glyph = folderGlyphs ? Glyph::ClosedFolder : Glyph::None;
      } else {
        entry.glyph = IsExecutableName(item.name) ? Glyph::Executable : Glyph::UnknownFile;
        entry.text = std::move(item.name);
      }
      entries.push_back(std::move(entry));
      if (progress) progress(entries.size());
    });
    if (end == std::string::npos) break;
    start = end + 1;
  }
  ComputeSortKeys(entries, collator);
  return entries;
}

void ComputeSortKeys(std::vector<FileEntry>& entries, const NameCollator& collator) {
  // ICU's keys are most of the cost of listing a large folder; they are independent, so every
  // core makes its share, each other core with a clone of the collator.
  ForEachSlice(entries.size(), 4096, [&](std::size_t begin, std::size_t end, std::size_t slice) {
    const auto fill = [&](const NameCollator& use) {
      for (std::size_t i = begin; i < end; ++i) entries[i].key = use.SortKey(entries[i].text);
    };
    if (slice == 0) {
      fill(collator);
    } else {
      fill(collator.Clone());
    }
  });
}

namespace {

// The positions 0..count-1 in ascending order of keyAt(position).
template <class KeyAt>
std::vector<std::uint32_t> OrderByKey(std::size_t count, const KeyAt& keyAt) {
  // Each position sorts with the first sixteen bytes of its key beside it (names of one folder
  // share their first characters, so eight say too little), and most comparisons stay in one
  // contiguous array instead of reaching into a million keys scattered over the heap.
  struct Slot {
    std::uint64_t high, low;
    std::uint32_t index;
  };
  const auto bytes = [](const std::string& key, std::size_t from) {
    std::uint64_t value = 0;
    for (std::size_t b = from; b < from + 8; ++b) {
      value = (value << 8) | (b < key.size() ? static_cast<unsigned char>(key[b]) : 0u);
    }
    return value;
  };
  std::vector<Slot> slots(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& key = keyAt(i);
    slots[i] = {bytes(key, 0), bytes(key, 8), static_cast<std::uint32_t>(i)};
  }
  // Keys end in the raw name, so only identical names (one that two patterns of the mask both
  // found) compare equal, and their order cannot be seen: no stable sort is needed.
  std::sort(slots.begin(), slots.end(), [&keyAt](const Slot& a, const Slot& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return keyAt(a.index) < keyAt(b.index);
  });
  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = slots[i].index;
  return order;
}

}  // namespace

void SortFileEntries(std::vector<FileEntry>& entries) {
  // The order is found on positions and the entries moved once: sorting the entries themselves
  // would move their two strings at every step of the merge.
  std::vector<std::uint32_t> order = OrderByKey(
      entries.size(), [&entries](std::size_t i) -> const std::string& { return entries[i].key; });
  // Applied in place, cycle by cycle: a second vector of a million entries would double the peak.
  for (std::size_t start = 0; start < order.size(); ++start) {
    if (order[start] == start) continue;
    FileEntry held = std::move(entries[start]);
    std::size_t at = start;
    for (;;) {
      const std::size_t from = order[at];
      order[at] = static_cast<std::uint32_t>(at);
      if (from == start) {
        entries[at] = std::move(held);
        break;
      }
      entries[at] = std::move(entries[from]);
      at = from;
    }
  }
}

}  // namespace ostrel

namespace ostrel {

std::vector<std::string> ListItems(const std::string& folder, bool folders,
                                   const std::string& mask) {
  const NameCollator& collator = UserCollator(NameCollator::Case::Ignore);
  std::vector<FileEntry> entries;
  if (folders) {
    std::vector<DirEntry> found;
    (void)ListDirectory(folder, "*", kAttrHidden | kAttrDirectory, found);
    for (auto& item : found) {
      if ((item.attributes & kAttrDirectory) == 0 || item.name == "." || item.name == "..")
        continue;
      entries.push_back({std::move(item.name), {}, Glyph::None});
    }
    ComputeSortKeys(entries, collator);
  } else {
    entries = ReadFileEntries(folder, mask, {ftNormal}, false, collator);
  }
  SortFileEntries(entries);
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (auto& entry : entries) names.push_back(std::move(entry.text));
  return names;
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
        }
      },
      other);
  return reading;
}

std::vector<std::uint32_t> ListOrder(std::size_t count,
                                     const std::function<const std::string&(std::size_t)>& nameAt,
                                     const NameCollator& collator) {
  std::vector<std::string> keys(count);
  for (std::size_t i = 0; i < count; ++i) keys[i] = collator.SortKey(nameAt(i));
  return OrderByKey(keys.size(), [&keys](std::size_t i) -> const std::string& { return keys[i]; });
}

}  // namespace ostrel
