/*
 * Typing, parsing, clamping and wrapping rules for the spin field, kept apart from any widget.
 */
#include "browser/spin_rules.h"

#include "rules/int_text.h"

namespace ostrel {

bool SpinCharAllowed(char16_t c, bool editorEnabled, char16_t decimalSeparator) {
  if (c == u'\r') return false;
  if (!editorEnabled && (c >= 0x20 || c == u'\b')) return false;
  if (c < 0x20) return true;
  // Above ASCII only the decimal separator passes, so a non-ASCII separator can still be typed.
  if (c >= 0x80) return c == decimalSeparator;
  return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == decimalSeparator;
}

int SpinValue(const std::string& text, int minimum) { return ParseIntText(text).value_or(minimum); }

int ClampToRange(int value, int minimum, int maximum) {
  if (minimum == maximum) return value;
  if (value < minimum) return minimum;
  if (value > maximum) return maximum;
  return value;
}

int WrappingAdd(int a, int b) {
  // Unsigned addition wraps modulo 2^32 with no signed overflow: 2147483647 + 1 comes back as
  // -2147483648.
  return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}

int WrappingSubtract(int a, int b) {
  return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}

}  // namespace ostrel
