#include "text/wildcard.h"

#include <gtest/gtest.h>

#include "text/code_page.h"

namespace ostrel {
namespace {

TEST(MatchesWildcard, OurRule) {
  SetActiveCodePage(Utf8CodePage());
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  const Case cases[] = {
      {"README", "*.*", true},  // no dot, still every name
      {"a.txt", "*.*", true},
      {"a.txt", "*.txt", true},
      {"a.TXT", "*.txt", true},  // ASCII letters without case
      {"a.txt.bak", "*.txt", false},
      {"a.txt", "?.txt", true},
      {"ab.txt", "?.txt", false},
      {"写.txt", "?.txt", true},    // one character, three bytes
      {"ÄB.txt", "äb.txt", false},  // only ASCII letters ignore case
      {"img10.jpg", "img*0.jpg", true},
      {"img10.jpg", "img*1.jpg", false},
      {"abc", "a*b*c", true},
      {"abc", "", false},
      {"", "*", true},
      {"", "?", false},
      {"abcabd", "*ab?", true},  // the star gives back what the rest needs
      {"aXbXc", "a*X*c", true},
      {"aXbXc", "a*Y*c", false},
      // An ill-formed byte is a character of its own; a cut character is as many as its bytes.
      {"\xFF.txt", "?.txt", true},
      {"\xE5\x86.txt", "?.txt", false},
      {"\xE5\x86.txt", "??.txt", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
  }
}

TEST(MatchesWildcard, DoubleByteCharacterIsOne) {
  SetActiveCodePage(ShiftJisCodePage());
  // 0x83 0x5C is one katakana character whose second byte is "\", and "?" takes it whole.
  EXPECT_TRUE(MatchesWildcard("\x83\x5C.txt", "?.txt"));
  EXPECT_FALSE(MatchesWildcard("\x83\x5C.txt", "??.txt"));
  SetActiveCodePage(Utf8CodePage());
}

}  // namespace
}  // namespace ostrel
