#pragma once

#include <unicode/utf8.h>

#include <cstddef>
#include <string>

namespace ostrel {

// The character at s[i] (negative when ill-formed), i moved past it. ICU's macro narrows an int
// inside its own expansion, which -Wconversion would pin on us.
inline UChar32 NextUtf8(const char* s, int32_t& i, int32_t length) {
  UChar32 c = 0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
  U8_NEXT(s, i, length, c);
#pragma GCC diagnostic pop
  return c;
}

// Walks text as UTF-8: onChar(codePoint, start, length) for each well-formed character,
// onBadBytes(start, length) for each ill-formed stretch (each of its bytes stands for itself).
template <class OnChar, class OnBadBytes>
void WalkUtf8(const std::string& text, OnChar onChar, OnBadBytes onBadBytes) {
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    const UChar32 c = NextUtf8(text.data(), i, length);
    const auto from = static_cast<std::size_t>(start);
    const auto bytes = static_cast<std::size_t>(i - start);
    if (c < 0) {
      onBadBytes(from, bytes);
    } else {
      onChar(c, from, bytes);
    }
  }
}

}  // namespace ostrel
