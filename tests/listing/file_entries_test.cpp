#include "listing/file_entries.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "text/collation.h"

namespace ostrel {
namespace {

using test::TempDir;
using Names = std::vector<std::string>;

// The names ListEntries lists, in its order.
Names ListItems(const std::string& folder, bool folders, const std::string& mask = "*.*") {
  const std::optional<EntryList> entries = ListEntries(folder, folders, mask);
  if (!entries) return Names{"(none)"};
  Names names;
  for (std::size_t i = 0; i < entries->Size(); ++i) names.emplace_back(entries->Text(i));
  return names;
}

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

// The readings a list that follows the disk makes: the same entries ListEntries sorts, and none
// at all for a folder that cannot be read, so that the list keeps what it shows.
TEST(ListItems, ReadingsThatTellAFolderGoneFromAnEmptyOne) {
  TempDir dir;
  dir.MakeFile("full/b.jpg");
  dir.MakeFile("full/a.txt");
  dir.MakeFolder("full/Sub");
  dir.MakeFolder("full/.hidden");
  dir.MakeFolder("empty");
  dir.MakeFile("a-file");
  const auto sorted = [](std::optional<EntryList> entries) {
    EXPECT_TRUE(entries.has_value());
    if (!entries) return Names{"(none)"};
    SortEntries(*entries, UserCollator(NameCollator::Case::Ignore));
    Names names;
    for (std::size_t i = 0; i < entries->Size(); ++i) names.emplace_back(entries->Text(i));
    return names;
  };
  EXPECT_EQ(sorted(TryReadFileEntries(dir / "full", "*.*", {ftNormal}, false)),
            ListItems(dir / "full", false));
  EXPECT_EQ(sorted(TryReadSubFolders(dir / "full")), ListItems(dir / "full", true));
  EXPECT_EQ(sorted(TryReadFileEntries(dir / "empty", "*.*;*.jpg", {ftNormal}, false)), Names{});
  EXPECT_EQ(sorted(TryReadSubFolders(dir / "empty")), Names{});
  for (const std::string& gone : {dir / "missing", dir / "a-file"}) {
    EXPECT_FALSE(TryReadFileEntries(gone, "*.*", {ftNormal}, false).has_value()) << gone;
    EXPECT_FALSE(TryReadSubFolders(gone).has_value()) << gone;
    EXPECT_EQ(ListItems(gone, false), Names{"(none)"}) << gone;
    EXPECT_EQ(ListItems(gone, true), Names{"(none)"}) << gone;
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

Names TextsOf(const EntryList& entries) {
  Names texts;
  for (std::size_t i = 0; i < entries.Size(); ++i) texts.emplace_back(entries.Text(i));
  return texts;
}

TEST(SortEntries, OrdersByCollatorThenBytesAndKeepsEachEntryWhole) {
  const NameCollator collator(NameCollator::Case::Ignore);
  EntryList entries;
  entries.Add("b.txt", Glyph::UnknownFile);
  entries.Add("[Alpha]", Glyph::ClosedFolder);
  entries.Add("a10.exe", Glyph::Executable);
  entries.Add("a.jpg", Glyph::None);
  entries.Add("A2.txt", Glyph::UnknownFile);
  entries.Add("A.JPG", Glyph::UnknownFile);
  entries.Add("", Glyph::None);
  SortEntries(entries, collator);
  // A folder's brackets sort before letters: folders of the file list come first. Names the
  // collator calls equal go by their bytes, capitals first.
  EXPECT_EQ(TextsOf(entries),
            (Names{"", "[Alpha]", "A.JPG", "a.jpg", "A2.txt", "a10.exe", "b.txt"}));
  std::vector<Glyph> glyphs;
  for (std::size_t i = 0; i < entries.Size(); ++i) glyphs.push_back(entries.GlyphAt(i));
  EXPECT_EQ(glyphs,
            (std::vector<Glyph>{Glyph::None, Glyph::ClosedFolder, Glyph::UnknownFile, Glyph::None,
                                Glyph::UnknownFile, Glyph::Executable, Glyph::UnknownFile}));
}

// The order is the collator's total order whatever the size: a list large enough to be sorted on
// every core in slices and merged orders exactly as one sorted by comparing keys, and identical
// texts keep the order they came in.
TEST(SortEntries, ALargeListInSlicesOrdersAsKeysCompare) {
  const NameCollator collator(NameCollator::Case::Ignore);
  EntryList entries;
  std::vector<std::pair<std::string, std::size_t>> expected;
  const char* const stems[] = {"IMG_", "img_", "写真", "track ", "Track-", "ä", "a"};
  for (std::size_t i = 0; i < 30000; ++i) {
    const std::string text =
        stems[i % 7] + std::to_string((i * 7919) % 9001) + (i % 5 == 0 ? ".JPG" : ".jpg");
    entries.Add(text, static_cast<Glyph>(i % 6));
    expected.emplace_back(text, i);
  }
  std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
    return collator.SortKey(a.first) < collator.SortKey(b.first);
  });
  const std::vector<std::uint32_t> order = ListOrderOf(entries, collator);
  ASSERT_EQ(order.size(), expected.size());
  for (std::size_t i = 0; i < order.size(); ++i) ASSERT_EQ(order[i], expected[i].second) << i;
}

TEST(EntryList, InsertAndRemoveKeepEveryOtherEntry) {
  EntryList entries;
  entries.Add("one", Glyph::UnknownFile);
  entries.Add("three", Glyph::Executable);
  entries.Insert(1, "two", Glyph::ClosedFolder);
  entries.Insert(0, "zero", Glyph::None);
  entries.Insert(4, "four", Glyph::UnknownFile);
  EXPECT_EQ(TextsOf(entries), (Names{"zero", "one", "two", "three", "four"}));
  EXPECT_EQ(entries.GlyphAt(2), Glyph::ClosedFolder);
  entries.Remove(0);
  entries.Remove(1);
  entries.Remove(2);
  EXPECT_EQ(TextsOf(entries), (Names{"one", "three"}));
  EXPECT_EQ(entries.GlyphAt(1), Glyph::Executable);
  EXPECT_EQ(TextsOf(entries.Reordered({1, 0, 1})), (Names{"three", "one", "three"}));
}

}  // namespace
}  // namespace ostrel
