#include "text/ascii.h"

#include <gtest/gtest.h>

#include <string_view>

namespace ostrel {
namespace {

// Every byte outside A-Z, a-z and 0-9 is left alone, whatever character it is part of.
TEST(Ascii, OnlyAsciiLettersChangeAndOnlyAsciiDigitsAreDigits) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool upper = b >= 'A' && b <= 'Z';
    const bool lower = b >= 'a' && b <= 'z';
    EXPECT_EQ(AsciiLower(c), upper ? static_cast<char>(b + 32) : c) << b;
    EXPECT_EQ(AsciiUpper(c), lower ? static_cast<char>(b - 32) : c) << b;
    EXPECT_EQ(IsAsciiDigit(c), b >= '0' && b <= '9') << b;
  }
}

TEST(Ascii, EqualIgnoringAsciiCase) {
  struct Row {
    std::string_view a;
    std::string_view b;
    bool equal;
  };
  const Row rows[] = {
      {"", "", true},         {"videvu", "VIDEVU", true}, {"Dir", "dIR", true},
      {"top", "top ", false}, {"[", "{", false},  // 0x5B and 0x7B are 32 apart, but no letters
      {"@", "`", false},      {"\xC4", "\xE4", false},  // Latin-1 Ä and ä: no ASCII letters
      {"Ä", "ä", false},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(EqualIgnoringAsciiCase(row.a, row.b), row.equal) << row.a << " / " << row.b;
    EXPECT_EQ(EqualIgnoringAsciiCase(row.b, row.a), row.equal) << row.b << " / " << row.a;
  }
}

}  // namespace
}  // namespace ostrel
