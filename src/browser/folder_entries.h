#pragma once

#include <string>
#include <vector>

#include "browser/glyphs.h"
#include "text/collation.h"

namespace ostrel {

// One entry of the folder list; its glyph is also its role: the root and the ancestors are open
// folders, the folder itself the current one, its sub-folders closed ones.
struct FolderEntry {
  std::string text;
  Glyph glyph = Glyph::None;
};

// The entries for folder (absolute): "/", each ancestor, the folder itself, then its visible
// sub-folders sorted by collator. Sub-folders that cannot be read leave
// the path entries alone. current is set to the index of the folder's own entry; read, when
// given, to whether the folder could be read.
std::vector<FolderEntry> BuildFolderEntries(const std::string& folder, const NameCollator& collator,
                                            int& current, bool* read = nullptr);

// The absolute path entry index stands for; empty past the end.
std::string FolderItemPath(const std::vector<FolderEntry>& entries, const std::string& folder,
                           int index);

// The pixel offset of entry index's glyph from the left edge.
int FolderGlyphOffset(const std::vector<FolderEntry>& entries, const std::string& folder,
                      int index);

}  // namespace ostrel
