#pragma once

#include <string>

namespace ostrel {

// The text rules of the spin field, apart from any widget.

// Whether a typed character may go into the text: digits, signs and the decimal separator while
// the editor is enabled, control characters (not backspace while it is not) always, a carriage
// return never.
bool SpinCharAllowed(char16_t c, bool editorEnabled, char16_t decimalSeparator);

// The text as an integer, or minimum when it is not one.
int SpinValue(const std::string& text, int minimum);

// value within [minimum, maximum]; equal limits mean no limits at all.
int ClampToRange(int value, int minimum, int maximum);

// A step of 32-bit two's complement: past the largest value comes the smallest.
int WrappingAdd(int a, int b);
int WrappingSubtract(int a, int b);

}  // namespace ostrel
