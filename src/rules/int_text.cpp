/*
 * Reads and writes the window's integer texts by hand. ParseIntText skips leading spaces, then
 * chooses decimal or hex from the first characters and hands the digits to ParseDecimal or
 * ParseHex. Both of those build the value in 32 unsigned bits and refuse it before it can
 * overflow. TextToInt and TextToIntDef differ only in what a refusal yields.
 */
#include "rules/int_text.h"

#include <cstdint>

#include "base/errors.h"
#include "text/ascii.h"

namespace ostrel {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<int> ParseHex(const std::string& text, std::size_t i) {
  if (i >= text.size()) return std::nullopt;
  std::uint32_t value = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexDigit(text[i]);
    // Checking against 0x0FFFFFFF before each shift keeps the value within 32 bits: leading zeros
    // cost nothing, but a ninth significant digit ("$100000000") is refused.
    if (digit < 0 || value > 0x0FFFFFFFu) return std::nullopt;
    value = value * 16 + static_cast<std::uint32_t>(digit);
  }
  // The 32-bit pattern read as signed: $FFFFFFFF is -1.
  return static_cast<int>(static_cast<std::int32_t>(value));
}

std::optional<int> ParseDecimal(const std::string& text, std::size_t i, bool negative) {
  if (i >= text.size()) return std::nullopt;
  std::uint32_t value = 0;
  for (; i < text.size(); ++i) {
    // Any byte that is not a digit, a trailing blank included, refuses the text; 214748364 is the
    // largest value that can take one more digit (at most 2147483649).
    if (!IsAsciiDigit(text[i]) || value > 214748364u) return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
  }
  if (negative) {
    // The negative range reaches one further: "-2147483648" gives 2147483648 here, and the 64-bit
    // negation turns it into the lowest int.
    if (value > 2147483648u) return std::nullopt;
    return static_cast<int>(-static_cast<std::int64_t>(value));
  }
  if (value > 2147483647u) return std::nullopt;
  return static_cast<int>(value);
}

}  // namespace

std::optional<int> ParseIntText(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i >= text.size()) return std::nullopt;

  const char c = text[i];
  if (c == '-' || c == '+') {
    // A sign must be followed by a decimal digit; it never stands before a hex prefix.
    if (i + 1 >= text.size() || !IsAsciiDigit(text[i + 1])) return std::nullopt;
    return ParseDecimal(text, i + 1, c == '-');
  }
  if (c == '$' || c == 'x' || c == 'X') return ParseHex(text, i + 1);
  // A leading zero is dropped, not read as octal: "012" reads as 12, "0" alone as 0, and "0x" with
  // nothing after it is refused.
  if (c == '0') {
    if (i + 1 == text.size()) return 0;
    if (text[i + 1] == 'x' || text[i + 1] == 'X') return ParseHex(text, i + 2);
    return ParseDecimal(text, i + 1, false);
  }
  return ParseDecimal(text, i, false);
}

int TextToInt(const std::string& text) {
  if (auto value = ParseIntText(text)) return *value;
  throw EConvertError(NotAnIntegerMessage(text));
}

int TextToIntDef(const std::string& text, int defaultValue) {
  return ParseIntText(text).value_or(defaultValue);
}

std::string IntToText(int value) { return IntToText(value, 0); }

std::string IntToText(int value, int minDigits) {
  const bool negative = value < 0;
  // Negating in unsigned arithmetic gives the lowest int its magnitude, 2147483648, which a signed
  // negation cannot hold.
  std::uint32_t magnitude =
      negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);

  std::string result;
  result.reserve(18);
  if (negative) result += '-';
  // A precision outside 0..16 is ignored, not capped.
  if (minDigits >= 0 && minDigits <= 16 && minDigits > count)
    result.append(static_cast<std::size_t>(minDigits - count), '0');
  while (count > 0) result += digits[--count];
  return result;
}

}  // namespace ostrel
