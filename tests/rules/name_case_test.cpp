#include "rules/name_case.h"

#include <gtest/gtest.h>

#include "text/code_page.h"

namespace ostrel {
namespace {

struct CaseRow {
  std::string name;
  std::string lower;
  std::string upper;
};

void ExpectRows(const CaseRow* begin, const CaseRow* end) {
  for (const CaseRow* row = begin; row != end; ++row) {
    EXPECT_EQ(LowerName(row->name), row->lower) << row->name;
    EXPECT_EQ(UpperName(row->name), row->upper) << row->name;
  }
}

TEST(NameCase, ShiftJisChangesOnlyAsciiLetters) {
  SetActiveCodePage(ShiftJisCodePage());
  const CaseRow rows[] = {
      {"IMG_0001.JPG", "img_0001.jpg", "IMG_0001.JPG"},
      {"img_0001.jpg", "img_0001.jpg", "IMG_0001.JPG"},
      // ｆｉｌｅ.TXT: full-width letters are double-byte and stay.
      {"\x82\x86\x82\x89\x82\x8c\x82\x85.TXT", "\x82\x86\x82\x89\x82\x8c\x82\x85.txt",
       "\x82\x86\x82\x89\x82\x8c\x82\x85.TXT"},
      // 写真a.jpg
      {"\x8e\xca\x90\x5e"
       "a.jpg",
       "\x8e\xca\x90\x5e"
       "a.jpg",
       "\x8e\xca\x90\x5e"
       "A.JPG"},
      // ア is 0x83 0x41: its trail byte is the code of "A" and is not lowered.
      {"\x83\x41"
       "B",
       "\x83\x41"
       "b",
       "\x83\x41"
       "B"},
      // Ｂ is 0x82 0x61: its trail byte is the code of "a" and is not raised.
      {"\x82\x61"
       "c",
       "\x82\x61"
       "c",
       "\x82\x61"
       "C"},
      // Half-width katakana (single bytes 0xA1..0xDF) and Latin-1 bytes never change.
      {"\xc3\xc9Z", "\xc3\xc9z", "\xc3\xc9Z"},
      // A lead byte in the last place is copied as it is.
      {"A\x83", "a\x83", "A\x83"},
      {"", "", ""},
      {"0123 -_.!~", "0123 -_.!~", "0123 -_.!~"},
  };
  ExpectRows(std::begin(rows), std::end(rows));
}

TEST(NameCase, Utf8MapsWhenTheLengthStays) {
  SetActiveCodePage(Utf8CodePage());
  const CaseRow rows[] = {
      {"IMG_0001.JPG", "img_0001.jpg", "IMG_0001.JPG"},
      {"ÄÖÜ.Txt", "äöü.txt", "ÄÖÜ.TXT"},
      {"ΑΒΓ-αβγ", "αβγ-αβγ", "ΑΒΓ-ΑΒΓ"},
      {"写真a.jpg", "写真a.jpg", "写真A.JPG"},
      {"ｆｉｌｅ.TXT", "ｆｉｌｅ.txt", "ＦＩＬＥ.TXT"},  // full-width letters are characters here
      {"ǅ", "ǆ", "Ǆ"},
      // Mappings that would change the byte length are left alone.
      {"İ", "İ", "İ"},                                   // U+0130 lowers to the one-byte "i"
      {"ẞ", "ẞ", "ẞ"},                                   // U+1E9E lowers to the two-byte "ß"
      {"ſ", "ſ", "ſ"},                                   // U+017F raises to the one-byte "S"
      {"\xe2\x84\xaa", "\xe2\x84\xaa", "\xe2\x84\xaa"},  // Kelvin sign lowers to "k"
      {"ß", "ß", "ß"},                                   // no simple upper-case mapping
      // Ill-formed bytes are kept as they are, and the rest still maps.
      {"A\xff\xc3"
       "B",
       "a\xff\xc3"
       "b",
       "A\xff\xc3"
       "B"},
      {"\xe5\x86Q", "\xe5\x86q", "\xe5\x86Q"},
      {"", "", ""},
  };
  ExpectRows(std::begin(rows), std::end(rows));
}

TEST(NameCase, SameLengthAlways) {
  SetActiveCodePage(Utf8CodePage());
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(LowerName(all).size(), all.size());
  EXPECT_EQ(UpperName(all).size(), all.size());
}

TEST(CodePage, SingleByteAsciiLocaleMapsOnlyAscii) {
  SetActiveCodePage(CodePageForCodeset("ANSI_X3.4-1968"));
  EXPECT_EQ(LowerName("ABC\xc4.TXT"), "abc\xc4.txt");
  EXPECT_EQ(UpperName("abc\xe4.txt"), "ABC\xe4.TXT");
}

}  // namespace
}  // namespace ostrel
