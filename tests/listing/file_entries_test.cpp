#include "listing/file_entries.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// One reading through an open folder gives the same items as ListItems, in the folder's order,
// and every other name; ListOrder puts the items in ListItems' order.
TEST(ListItems, OneReadingThroughAHandleGivesTheSameItemsAndEverythingElse) {
  TempDir dir;
  for (const char* name : {"img10.jpg", "IMG2.jpg", "img1.jpg", "README", ".hidden.jpg"}) {
    dir.MakeFile(name);
  }
  for (const char* name : {"Photos", ".cache"}) dir.MakeFolder(name);
  ASSERT_EQ(::symlink("img1.jpg", (dir / "link.jpg").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  const int folder = ::open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  const NameCollator& collator = UserCollator(NameCollator::Case::Ignore);
  for (const bool folders : {false, true}) {
    const FolderReading reading = ReadItemsAt(folder, folders);
    ASSERT_TRUE(reading.result);
    Names inOrder;
    for (const std::uint32_t i : ListOrder(
             reading.items.size(),
             [&](std::size_t k) -> const std::string& { return reading.items[k]; }, collator)) {
      inOrder.push_back(reading.items[i]);
    }
    EXPECT_EQ(inOrder, ListItems(dir.Path(), folders)) << folders;
    Names all = reading.items;
    all.insert(all.end(), reading.others.begin(), reading.others.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (Names{".cache", ".hidden.jpg", "IMG2.jpg", "Photos", "README", "dangling",
                          "img1.jpg", "img10.jpg", "link.jpg", "pipe"}))
        << folders;
  }
  ::close(folder);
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
