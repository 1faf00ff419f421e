#include "text/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text/code_page.h"

namespace ostrel {
namespace {

std::vector<std::string> Sorted(std::vector<std::string> names, const NameCollator& collator) {
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    return collator.SortKey(a) < collator.SortKey(b);
  });
  return names;
}

TEST(NameCollator, OrdersByValueWithoutCaseThenByBytes) {
  const NameCollator collator(NameCollator::Case::Ignore);
  EXPECT_EQ(Sorted({"img10.jpg", "readme", "Setup.EXE", "img2.jpg", "README", "a.bat", "IMG3.jpg",
                    "Readme"},
                   collator),
            (std::vector<std::string>{"a.bat", "img2.jpg", "IMG3.jpg", "img10.jpg", "README",
                                      "Readme", "readme", "Setup.EXE"}));
  EXPECT_LT(collator.Compare("img2", "IMG10"), 0);
  EXPECT_LT(collator.Compare("README", "readme"), 0);  // tie under the collation: bytes decide
  EXPECT_EQ(collator.Compare("same", "same"), 0);
  EXPECT_TRUE(collator.Equal("README", "readme"));
}

TEST(NameCollator, WithCaseTellsCaseApart) {
  SetActiveCodePage(Utf8CodePage());
  const NameCollator collator(NameCollator::Case::Respect);
  EXPECT_FALSE(collator.Equal("README", "readme"));
  EXPECT_TRUE(collator.Equal("a", "a"));
  // The same text composed and decomposed is one name to a person.
  EXPECT_TRUE(collator.Equal("\xC3\xA9", "e\xCC\x81"));
}

TEST(NameCollator, BadBytesStillGiveATotalOrder) {
  SetActiveCodePage(Utf8CodePage());
  const NameCollator collator(NameCollator::Case::Ignore);
  const std::string a = "b\xFF.txt";
  const std::string b = "b\xFE.txt";
  EXPECT_NE(collator.SortKey(a), collator.SortKey(b));
  EXPECT_EQ(collator.Compare(a, b), -collator.Compare(b, a));
}

// Sort keys are made on several threads, each with its own clone, and joined into one block of
// keys: a clone must give the very keys of the collator it was cloned from.
TEST(NameCollator, AClonesKeysAreTheOriginals) {
  SetActiveCodePage(Utf8CodePage());
  for (const auto letterCase : {NameCollator::Case::Ignore, NameCollator::Case::Respect}) {
    const NameCollator collator(letterCase);
    const NameCollator clone = collator.Clone();
    for (const std::string name : {"img10.JPG", "写真", "b\xFF.txt", ""}) {
      EXPECT_EQ(clone.SortKey(name), collator.SortKey(name)) << name;
      std::string appended = "before";
      collator.AppendSortKey(name, appended);
      EXPECT_EQ(appended + name, "before" + collator.SortKey(name)) << name;
    }
  }
}

}  // namespace
}  // namespace ostrel
