#include "text/utf8_walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace ostrel {
namespace {

// The walk written down as "U+hex@start+length" for a character and "bad@start+length" for an
// ill-formed stretch, so a row shows every call in its order.
std::string Walked(const std::string& text) {
  std::string out;
  const auto add = [&out](const std::string& what, std::size_t start, std::size_t length) {
    if (!out.empty()) out += ' ';
    out += what + "@" + std::to_string(start) + "+" + std::to_string(length);
  };
  WalkUtf8(
      text,
      [&](UChar32 c, std::size_t start, std::size_t length) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%X", static_cast<unsigned>(c));
        add(hex, start, length);
      },
      [&](std::size_t start, std::size_t length) { add("bad", start, length); });
  return out;
}

TEST(WalkUtf8, EachCharacterOnceAndEveryByteAccountedFor) {
  struct Row {
    std::string text;
    std::string walked;
  };
  const Row rows[] = {
      {"", ""},
      {"a.", "U+61@0+1 U+2E@1+1"},
      {"é写\xF0\x9F\x93\xB7", "U+E9@0+2 U+5199@2+3 U+1F4F7@5+4"},
      // A character cut short is one ill-formed stretch; the byte that cut it starts anew.
      {"\xE5\x86"
       "b",
       "bad@0+2 U+62@2+1"},
      {"\xFF\xFE", "bad@0+1 bad@1+1"},
      {"\x80x", "bad@0+1 U+78@1+1"},
      // Overlong forms and surrogates are no characters.
      {"\xC0\xAF", "bad@0+1 bad@1+1"},
      {"\xED\xA0\x80", "bad@0+1 bad@1+1 bad@2+1"},
      {"\xF4\x90\x80\x80", "bad@0+1 bad@1+1 bad@2+1 bad@3+1"},
      {std::string("a\0b", 3), "U+61@0+1 U+0@1+1 U+62@2+1"},
  };
  for (const auto& row : rows) EXPECT_EQ(Walked(row.text), row.walked) << row.text;
}

TEST(NextUtf8, MovesPastOneCharacterOrOneIllFormedStretch) {
  const std::string text = "\xE5\x86\xD0\x96";  // a cut character, then "Ж"
  int32_t i = 0;
  EXPECT_LT(NextUtf8(text.data(), i, static_cast<int32_t>(text.size())), 0);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(NextUtf8(text.data(), i, static_cast<int32_t>(text.size())), 0x416);
  EXPECT_EQ(i, 4);
}

}  // namespace
}  // namespace ostrel
