#include "listing/file_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/collation.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

using test::TempDir;
using Names = std::vector<std::string>;

TEST(ListItems, WhatTheItemListShowsAndInWhichOrder) {
  TempDir dir;
  for (const char* name :
       {"img10.jpg", "IMG2.jpg", "img1.jpg", "README", "readme", "notes.txt", ".hidden.jpg"}) {
    dir.MakeFile(name);
  }
  for (const char* name : {"Photos", "archive", ".cache"}) dir.MakeFolder(name);
  const struct {
    bool folders;
    std::string mask;
    Names items;
  } cases[] = {
      // Numbers by value, letter case only between otherwise equal names; no hidden file.
      {false, "*.*", {"img1.jpg", "IMG2.jpg", "img10.jpg", "notes.txt", "README", "readme"}},
      {false, "*.txt;img1*", {"img1.jpg", "img10.jpg", "notes.txt"}},
      // A name two patterns both find is listed twice, as the window's list does.
      {false, "*.jpg;img1*", {"img1.jpg", "img1.jpg", "IMG2.jpg", "img10.jpg", "img10.jpg"}},
      {false, "*.gif", {}},
      // Every sub-folder, hidden ones too, never "." or "..", whatever the mask.
      {true, "*.jpg", {".cache", "archive", "Photos"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListItems(dir.Path(), c.folders, c.mask), c.items) << c.folders << " " << c.mask;
  }
}

TEST(SortFileEntries, OrdersByKeyAndKeepsEachEntryWhole) {
  const NameCollator collator(NameCollator::Case::Ignore);
  std::vector<FileEntry> entries = {{"b.txt", {}, Glyph::UnknownFile},
                                    {"[Alpha]", {}, Glyph::ClosedFolder},
                                    {"a10.exe", {}, Glyph::Executable},
                                    {"A2.txt", {}, Glyph::UnknownFile}};
  ComputeSortKeys(entries, collator);
  SortFileEntries(entries);
  Names texts;
  std::vector<Glyph> glyphs;
  for (const auto& entry : entries) {
    texts.push_back(entry.text);
    glyphs.push_back(entry.glyph);
    EXPECT_EQ(entry.key, collator.SortKey(entry.text));
  }
  // A folder's brackets sort before letters: folders of the file list come first.
  EXPECT_EQ(texts, (Names{"[Alpha]", "A2.txt", "a10.exe", "b.txt"}));
  EXPECT_EQ(glyphs, (std::vector<Glyph>{Glyph::ClosedFolder, Glyph::UnknownFile, Glyph::Executable,
                                        Glyph::UnknownFile}));
}

}  // namespace
}  // namespace ostrel
