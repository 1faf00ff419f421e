/*
 * Table-driven checks of the spin editor's rules: clamping a value to its limits, which characters
 * may be typed with the editor enabled or not, reading text as a number, and adding or subtracting
 * with wrap-around at the int limits. Each table row pairs inputs with the expected answer, and
 * every failure prints the inputs.
 */
#include "browser/spin_rules.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(SpinRules, ClampToRange) {
  struct Row {
    int min, max, value, expected;
  };
  // With limits 9..3 the minimum is tested first: 5 is below 9 and gives 9, while 10 passes the
  // minimum test and is then above 3, so it gives 3.
  const Row rows[] = {
      {1, 20, 0, 1},
      {1, 20, 99, 20},
      {1, 20, -5, 1},
      {1, 20, 7, 7},
      {0, 0, -2147483647 - 1, -2147483647 - 1},
      {0, 0, 2147483647, 2147483647},
      {5, 5, 99, 99},  // equal limits are no limits, whatever they are
      {9, 3, 5, 9},    // a minimum above the maximum: the minimum is tested first
      {9, 3, 10, 3},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ClampToRange(row.value, row.min, row.max), row.expected)
        << row.min << ".." << row.max << " " << row.value;
  }
}

TEST(SpinRules, CharAllowed) {
  struct Row {
    char16_t c;
    char16_t separator;
    bool editable;  // allowed while the editor is enabled
    bool locked;    // allowed while it is not
  };
  // Control characters below space pass even while the editor is not enabled, except backspace,
  // which passes only while it is, and carriage return, which never passes; the decimal sign
  // passes only when it equals the separator given, so ',' and '.' swap roles.
  const Row rows[] = {
      {u'0', u'.', true, false},       {u'9', u'.', true, false},
      {u'+', u'.', true, false},       {u'-', u'.', true, false},
      {u'.', u'.', true, false},       {u',', u'.', false, false},
      {u',', u',', true, false},       {u'.', u',', false, false},
      {u'\x01', u'.', true, true},     {u'\x1f', u'.', true, true},
      {u'\x1b', u'.', true, true},     {u'\b', u'.', true, false},
      {u'\r', u'.', false, false},     {u' ', u'.', false, false},
      {u'a', u'.', false, false},      {u'e', u'.', false, false},
      {u'\x7f', u'.', false, false},   {u'/', u'.', false, false},
      {u':', u'.', false, false},      {u'\u066b', u'\u066b', true, false},
      {u'\u00e9', u'.', false, false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(SpinCharAllowed(row.c, true, row.separator), row.editable) << int(row.c);
    EXPECT_EQ(SpinCharAllowed(row.c, false, row.separator), row.locked) << int(row.c);
  }
}

TEST(SpinRules, ValueAndWrappingSteps) {
  struct Row {
    const char* text;
    int minimum;
    int value;
  };
  // Text that is not a whole number gives the minimum: "" gives 1, "1.5" gives 1, and
  // "2147483648", which is one past the int maximum, gives 0; "$1F" is read as hexadecimal 31, and
  // a leading space or plus is accepted.
  const Row rows[] = {{"", 1, 1},   {"-", 0, 0},  {"1.5", 1, 1},  {"05", 1, 5},
                      {"+7", 0, 7}, {" 3", 0, 3}, {"$1F", 0, 31}, {"2147483648", 0, 0}};
  for (const Row& row : rows) EXPECT_EQ(SpinValue(row.text, row.minimum), row.value) << row.text;
  // Adding 1 to the largest int wraps to the smallest and subtracting 1 from the smallest wraps to
  // the largest, instead of clamping.
  EXPECT_EQ(WrappingAdd(2147483647, 1), -2147483647 - 1);
  EXPECT_EQ(WrappingSubtract(-2147483647 - 1, 1), 2147483647);
  EXPECT_EQ(WrappingAdd(-1, 1), 0);
}

}  // namespace
}  // namespace ostrel
