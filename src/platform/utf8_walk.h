#pragma once

#include <unicode/utf8.h>

#include <cstddef>
#include <string>

namespace ostrel {

// Walks text as UTF-8: onChar(codePoint, start, length) for each well-formed character,
// onBadBytes(start, length) for each ill-formed stretch (each of its bytes stands for itself).
template <class OnChar, class OnBadBytes>
void WalkUtf8(const std::string& text, OnChar onChar, OnBadBytes onBadBytes) {
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(text.data(), i, length, c);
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
