#include "platform/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/name_text.h"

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

TEST(DisplayName, DecodesWithReplacementForBadBytes) {
  struct Case {
    CodePage page;
    std::string raw;
    std::string shown;
  };
  const Case cases[] = {
      {Utf8CodePage(), "写真.jpg", "写真.jpg"},
      {Utf8CodePage(), "b\xFF.txt", "b\xEF\xBF\xBD.txt"},
      {Utf8CodePage(), "\xE5\x86", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {ShiftJisCodePage(), "\x8E\xCA\x90\x5E.jpg", "写真.jpg"},
  };
  for (const auto& c : cases) {
    SetActiveCodePage(c.page);
    EXPECT_EQ(DisplayName(c.raw), c.shown) << c.raw;
  }
  SetActiveCodePage(Utf8CodePage());
}

}  // namespace
}  // namespace ostrel
