#include "listing/file_entries.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/collation.h"
#include "platform/directory.h"
#include "rules/name_case.h"

namespace ostrel {

std::string FileSortKey(const std::string& text) {
  return UserCollator(NameCollator::Case::Ignore).SortKey(text);
}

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
  const std::string_view extension = std::string_view(name).substr(dot);
  for (const char* wanted : {".exe", ".com", ".bat", ".pif"}) {
    if (EqualIgnoringAsciiCase(extension, wanted)) return true;
  }
  return false;
}

bool SameFileName(const std::string& a, const std::string& b, bool caseSensitive) {
  if (caseSensitive) return a == b;
  // Exact after lower-casing: a collator would also call "img01" and "img1" (numbers by value)
  // or names that differ by an ignorable character the same, and two folders would pass for one.
  return LowerName(a) == LowerName(b);
}

std::vector<FileEntry> ReadFileEntries(const std::string& folder, const std::string& mask,
                                       const TFileType& type, bool folderGlyphs,
                                       const std::function<void(std::size_t)>& progress) {
  const unsigned wanted = AttributesOfFileType(type);
  const bool normal = type.count(ftNormal) != 0;
  std::vector<FileEntry> entries;
  std::vector<DirEntry> found;
  std::size_t start = 0;
  for (;;) {
    const auto end = mask.find(';', start);
    const std::string pattern = mask.substr(start, end == std::string::npos ? end : end - start);
    found.clear();
    // A folder that cannot be read lists nothing, as a search that finds nothing.
    (void)ListDirectory(folder, pattern, wanted, found);
    for (auto& item : found) {
      if (!normal && (item.attributes & wanted) == 0) continue;
      FileEntry entry;
      if ((item.attributes & kAttrDirectory) != 0) {
        entry.text = "[" + item.name + "]";
        entry.glyph = folderGlyphs ? Glyph::ClosedFolder : Glyph::None;
      } else {
        entry.glyph = IsExecutableName(item.name) ? Glyph::Executable : Glyph::UnknownFile;
        entry.text = std::move(item.name);
      }
      entry.key = FileSortKey(entry.text);
      entries.push_back(std::move(entry));
      if (progress) progress(entries.size());
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return entries;
}

void SortFileEntries(std::vector<FileEntry>& entries) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const FileEntry& a, const FileEntry& b) { return a.key < b.key; });
}

}  // namespace ostrel

namespace ostrel {

std::vector<std::string> ListItems(const std::string& folder, bool folders,
                                   const std::string& mask) {
  std::vector<FileEntry> entries;
  if (folders) {
    std::vector<DirEntry> found;
    (void)ListDirectory(folder, "*", kAttrHidden | kAttrDirectory, found);
    for (auto& item : found) {
      if ((item.attributes & kAttrDirectory) == 0 || item.name == "." || item.name == "..")
        continue;
      std::string key = FileSortKey(item.name);
      entries.push_back({std::move(item.name), std::move(key), Glyph::None});
    }
  } else {
    entries = ReadFileEntries(folder, mask, {ftNormal}, false);
  }
  SortFileEntries(entries);
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (auto& entry : entries) names.push_back(std::move(entry.text));
  return names;
}

}  // namespace ostrel
