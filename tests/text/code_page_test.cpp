#include "text/code_page.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

TEST(CodePage, LeadByteTableReading) {
  // Ranges end at the first pair of zeros; a reversed pair adds nothing.
  const auto page =
      CodePage::DoubleByte("test", {0x81, 0x82, 0x90, 0x8F, 0xE0, 0xE0, 0, 0, 0xF0, 0xF0, 0, 0});
  EXPECT_TRUE(page.IsDoubleByte());
  EXPECT_TRUE(page.IsLeadByte(0x81));
  EXPECT_TRUE(page.IsLeadByte(0x82));
  EXPECT_FALSE(page.IsLeadByte(0x83));
  EXPECT_FALSE(page.IsLeadByte(0x90));
  EXPECT_TRUE(page.IsLeadByte(0xE0));
  EXPECT_FALSE(page.IsLeadByte(0xF0));

  const auto sjis = ShiftJisCodePage();
  for (int b = 0; b < 256; ++b) {
    const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    EXPECT_EQ(sjis.IsLeadByte(static_cast<unsigned char>(b)), lead) << b;
  }
  EXPECT_FALSE(Utf8CodePage().IsDoubleByte());
  EXPECT_FALSE(Utf8CodePage().IsLeadByte(0x81));
}

TEST(CodePage, FromCodesetName) {
  struct Row {
    const char* codeset;
    CodePage::Kind kind;
    bool lead81;
    bool leadA0;
  };
  const Row rows[] = {
      {"UTF-8", CodePage::Kind::Utf8, false, false},
      {"utf8", CodePage::Kind::Utf8, false, false},
      {"SHIFT_JIS", CodePage::Kind::DoubleByte, true, false},
      {"CP932", CodePage::Kind::DoubleByte, true, false},
      {"GBK", CodePage::Kind::DoubleByte, true, true},
      {"BIG5", CodePage::Kind::DoubleByte, true, true},
      {"EUC-KR", CodePage::Kind::DoubleByte, true, true},
      {"ISO-8859-1", CodePage::Kind::SingleByte, false, false},
      {"ANSI_X3.4-1968", CodePage::Kind::SingleByte, false, false},
  };
  for (const auto& row : rows) {
    const auto page = CodePageForCodeset(row.codeset);
    EXPECT_EQ(page.GetKind(), row.kind) << row.codeset;
    EXPECT_EQ(page.IsLeadByte(0x81), row.lead81) << row.codeset;
    EXPECT_EQ(page.IsLeadByte(0xA0), row.leadA0) << row.codeset;
  }
}

// Each kind maps case in place: the bytes of a double-byte character and every byte that is no
// character of the page stay, whatever ASCII code they share.
TEST(CodePage, MapsCaseInPlaceForEachKind) {
  struct Row {
    CodePage page;
    std::string text;
    std::string lower;
    std::string upper;
  };
  const Row rows[] = {
      {Utf8CodePage(), "Привет.TXT", "привет.txt", "ПРИВЕТ.TXT"},
      {Utf8CodePage(),
       "\xC0\x81"
       "Ab\xC3",
       "\xC0\x81"
       "ab\xC3",
       "\xC0\x81"
       "AB\xC3"},
      // GBK leads from 0x81 to 0xFE: 0xB0 0x41 is one character whose trail byte is the code of
      // "A".
      {CodePageForCodeset("GBK"), "\xB0\x41Zz", "\xB0\x41zz", "\xB0\x41ZZ"},
      {CodePageForCodeset("GBK"), "Az\xFE", "az\xFE", "AZ\xFE"},
      {CodePageForCodeset("ANSI_X3.4-1968"), "Ab\xC4\xE4", "ab\xC4\xE4", "AB\xC4\xE4"},
      // A locale that cannot be loaded leaves the page with ASCII letters alone to map.
      {CodePage::SingleByte("latin1", "xx_NONE.ISO-8859-1"), "Ab\xC4\xE4", "ab\xC4\xE4",
       "AB\xC4\xE4"},
  };
  for (const auto& row : rows) {
    std::string lower = row.text;
    row.page.LowerBuffer(lower);
    EXPECT_EQ(lower, row.lower) << row.page.Name() << ": " << row.text;
    std::string upper = row.text;
    row.page.UpperBuffer(upper);
    EXPECT_EQ(upper, row.upper) << row.page.Name() << ": " << row.text;
  }
}

}  // namespace
}  // namespace ostrel
