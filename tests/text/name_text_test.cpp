#include "text/name_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text/code_page.h"

namespace ostrel {
namespace {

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

// The decoded text keeps one unit per bad byte and a surrogate pair per character beyond the
// first plane; a code page that cannot be opened decodes as ASCII.
TEST(DecodeName, GivesUtf16WithOneReplacementPerBadByte) {
  struct Case {
    CodePage page;
    std::string raw;
    std::u16string text;
  };
  const Case cases[] = {
      {Utf8CodePage(), "", u""},
      {Utf8CodePage(), "a\xF0\x9F\x93\xB7", u"a\U0001F4F7"},
      {Utf8CodePage(), "\xFF\xFE", u"\uFFFD\uFFFD"},
      {Utf8CodePage(),
       "\xE5\x86"
       "b",
       u"\uFFFD\uFFFDb"},
      {ShiftJisCodePage(), "\x83\x5C", u"\u30BD"},
      {CodePageForCodeset("ISO-8859-1"), "caf\xE9", u"caf\u00E9"},
      {CodePageForCodeset("NO-SUCH-SET"), "a\xE9", u"a\uFFFD"},
  };
  std::u16string reused = u"left over from before";
  for (const auto& c : cases) {
    SetActiveCodePage(c.page);
    EXPECT_TRUE(DecodeName(c.raw) == c.text) << c.page.Name() << ": " << c.raw;
    DecodeNameInto(c.raw, reused);
    EXPECT_TRUE(reused == c.text) << c.page.Name() << ": " << c.raw;
  }
  SetActiveCodePage(Utf8CodePage());
}

}  // namespace
}  // namespace ostrel
