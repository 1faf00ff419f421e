#pragma once

#include <optional>
#include <string>

namespace ostrel {

// Not strtol or from_chars: the window's texts ("$1F", "X10", "$FFFFFFFF" as -1, spaces only
// before) must read byte for byte as they always have, which neither library's syntax matches.

// Strict: the value, or EConvertError "'<text>' は整数ではありません". Accepts leading blanks (0x20
// only), one sign before decimal digits, and the hexadecimal prefixes "$", "x", "X", "0x", "0X".
int TextToInt(const std::string& text);

// The same syntax and range; the default instead of an error.
int TextToIntDef(const std::string& text, int defaultValue);

// The conversion both of the above share: empty when the text is not an integer.
std::optional<int> ParseIntText(const std::string& text);

// Plain decimal form ("%d").
std::string IntToText(int value);

// "%.*d" with precision minDigits: zero padding only for 0 <= minDigits <= 16; the sign is
// not counted; never cut.
std::string IntToText(int value, int minDigits);

}  // namespace ostrel
