/*
 * Tests NameIndex, which maps each distinct byte string to the first position inserted under it
 * and reads names back through a callback that returns the name at a position. Insert returns the
 * position already held by an equal name, or the new one, and Find returns the held position or
 * kAbsent.
 */
#include "base/name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

TEST(NameIndex, KeepsTheFirstPositionOfEachNameByItsExactBytes) {
  // Names that differ only by case, by a trailing byte, by an embedded NUL, or not at all.
  const std::vector<std::string> names = {
      "a.txt", "A.txt", "a.txt",    "a.txt ", std::string("a\0b", 3), std::string("a\0c", 3),
      "",      "",      "写真1.png"};
  NameIndex index(0, [&names](std::size_t i) -> std::string_view { return names[i]; });
  // Worked from the names: the second "a.txt" (2) gets 0 and the second "" (7) gets 6, while case,
  // a trailing blank and the byte after an embedded NUL all keep names apart. Nine names with two
  // repeats leave seven entries.
  const std::vector<std::size_t> held = {0, 1, 0, 3, 4, 5, 6, 6, 8};
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(index.Insert(names[i], i), held[i]) << i;
  }
  EXPECT_EQ(index.Size(), 7u);
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(index.Find(names[i]), held[i]) << i;
  // A prefix of a held name and a case variant of one are both absent, so lookup compares whole
  // names byte for byte.
  EXPECT_EQ(index.Find("a.tx"), NameIndex::kAbsent);
  EXPECT_EQ(index.Find("B.txt"), NameIndex::kAbsent);
}

TEST(NameIndex, GrowsPastWhatItWasSizedForAndFindsEveryName) {
  std::vector<std::string> names;
  // 50000 names are far more than the 10 the index is built with, so it has to grow many times and
  // still find every name.
  for (int i = 0; i < 50000; ++i) names.push_back("IMG_" + std::to_string(i) + ".JPG");
  NameIndex index(10, [&names](std::size_t i) -> std::string_view { return names[i]; });
  for (std::size_t i = 0; i < names.size(); ++i) ASSERT_EQ(index.Insert(names[i], i), i);
  for (std::size_t i = 0; i < names.size(); ++i) ASSERT_EQ(index.Find(names[i]), i);
  // One past the last number, so a name close to held ones is still absent.
  EXPECT_EQ(index.Find("IMG_50000.JPG"), NameIndex::kAbsent);
}

}  // namespace
}  // namespace ostrel
