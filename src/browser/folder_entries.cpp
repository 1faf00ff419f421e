#include "browser/folder_entries.h"

#include <algorithm>

#include "platform/directory.h"
#include "platform/path_text.h"
#include "text/collation.h"

namespace ostrel {

std::vector<FolderEntry> BuildFolderEntries(const std::string& folder, const NameCollator& collator,
                                            int& current, bool* read) {
  std::vector<FolderEntry> entries;
  if (folder == "/" || folder.empty()) {
    entries.push_back({"/", Glyph::CurrentFolder});
  } else {
    entries.push_back({"/", Glyph::OpenFolder});
    std::size_t start = 1;
    for (auto slash = folder.find('/', start); slash != std::string::npos;
         slash = folder.find('/', start)) {
      entries.push_back({folder.substr(start, slash - start), Glyph::OpenFolder});
      start = slash + 1;
    }
    entries.push_back({folder.substr(start), Glyph::CurrentFolder});
  }
  current = static_cast<int>(entries.size()) - 1;

  struct Keyed {
    std::string key;
    std::string name;
  };
  std::vector<Keyed> names;
  // Only the sub-folders are kept: a folder of a million files is not copied to find them.
  const PlatformResult listed = VisitDirectory(folder, "*.*", kAttrDirectory, [&](DirEntry& item) {
    if ((item.attributes & kAttrDirectory) == 0 || item.name == "." || item.name == "..") return;
    names.push_back({collator.SortKey(item.name), item.name});
  });
  if (read) *read = listed.ok;
  std::sort(names.begin(), names.end(),
            [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  // Only byte-identical names are one folder: Photos and photos are two on a case-sensitive
  // volume, and both must be reachable.
  names.erase(std::unique(names.begin(), names.end(),
                          [](const Keyed& a, const Keyed& b) { return a.name == b.name; }),
              names.end());
  for (auto& keyed : names) entries.push_back({std::move(keyed.name), Glyph::ClosedFolder});
  return entries;
}

std::string FolderItemPath(const std::vector<FolderEntry>& entries, const std::string& folder,
                           int index) {
  if (index >= static_cast<int>(entries.size())) return {};
  if (index == 0) return "/";
  const FolderEntry& entry = entries[static_cast<std::size_t>(index)];
  if (entry.glyph == Glyph::ClosedFolder) return JoinPath(folder, entry.text);
  if (entry.glyph == Glyph::CurrentFolder) return folder;
  // An ancestor: the folder's path up to the (index + 1)-th "/".
  std::size_t at = 0;
  for (int seen = 0; seen <= index; ++seen) {
    at = folder.find('/', seen == 0 ? 0 : at + 1);
    if (at == std::string::npos) return folder;
  }
  return folder.substr(0, at);
}

int FolderGlyphOffset(const std::vector<FolderEntry>& entries, const std::string& folder,
                      int index) {
  if (index >= 0 && index < static_cast<int>(entries.size()) &&
      entries[static_cast<std::size_t>(index)].glyph == Glyph::ClosedFolder) {
    // Sub-folders sit one step right of the folder's own entry.
    const auto slashes = std::count(folder.begin(), folder.end(), '/');
    return static_cast<int>(slashes + 1) * 4 + 2;
  }
  return index * 4 + 2;
}

}  // namespace ostrel
