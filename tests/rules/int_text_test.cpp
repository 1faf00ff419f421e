/*
 * Table tests for the integer text rule: TextToInt must accept each listed form and reject each
 * listed text with a conversion error quoting it whole. TextToIntDef must agree with it, but
 * return its default instead of throwing. IntToText must pad like a printf precision and read back
 * through TextToInt.
 */
#include "rules/int_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "base/errors.h"

namespace ostrel {
namespace {

using testing::ThrowsMessage;

struct ParseCase {
  std::string text;
  int value;
};

// Hexadecimal wraps into the signed range, so "$FFFFFFFF" gives -1 and "$80000000" gives INT_MIN.
// Decimal leading zeros are allowed in any number.
TEST(TextToInt, AcceptsEveryWrittenForm) {
  const ParseCase cases[] = {
      {"0", 0},
      {"007", 7},
      {"  42", 42},
      {"+5", 5},
      {"-5", -5},
      {"-0", 0},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"00000000000000000000001", 1},
      {"-00000000000002147483648", INT_MIN},
      {"$1F", 31},
      {"0x1a", 26},
      {"0X1A", 26},
      {"X10", 16},
      {"x10", 16},
      {"$FFFFFFFF", -1},
      {"$80000000", INT_MIN},
      {"$7FFFFFFF", INT_MAX},
      {"$000000000001", 1},
      {"  0", 0},
      {"  0x10", 16},
      {"00", 0},
      {"214748364", 214748364},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextToInt(c.text), c.value) << "text: [" << c.text << "]";
    // The default 99 is never an expected value in this table, so a match proves the text was
    // parsed.
    EXPECT_EQ(TextToIntDef(c.text, 99), c.value) << "text: [" << c.text << "]";
  }
}

// Leading blanks are allowed, but trailing blanks, a tab, a sign before a hex prefix, full-width
// digits and any value past 32 bits are refused.
TEST(TextToInt, RefusesWithTheWholeTextInTheMessage) {
  const std::string refused[] = {
      "",    "  ",          "42 ",        "\t5",         "- 5",        "--5",
      "+",   "-",           "2147483648", "-2147483649", "4294967295", "$100000000",
      "$",   "0x",          "-$10",       "-0x10",       "1.5",        "1e3",
      "12a", "+-5",         "0x1g",       "0 ",          "0a",         "x",
      "+$1", "21474836470", "１２",       "$-1",         "5\n",        "99999999999999999999",
  };
  for (const auto& text : refused) {
    EXPECT_THAT([&] { TextToInt(text); },
                ThrowsMessage<EConvertError>("'" + text + "' は整数ではありません"));
    EXPECT_EQ(TextToIntDef(text, -7), -7) << "text: [" << text << "]";
  }
}

// The same failure is also caught as the base Exception type with the same message.
TEST(TextToInt, ConversionErrorIsAnException) {
  EXPECT_THAT([] { TextToInt("12a"); }, ThrowsMessage<Exception>("'12a' は整数ではありません"));
}

struct FormatCase {
  int value;
  int minDigits;
  std::string text;
};

// Padding counts digits only, so -1 with 3 gives "-001". Widths above 16 give the plain form, and
// widths below 1 add no padding.
TEST(IntToText, PadsLikePrecisionFormat) {
  const FormatCase cases[] = {
      {8, 3, "008"},
      {100, 3, "100"},
      {1000, 3, "1000"},
      {12345, 4, "12345"},
      {-1, 3, "-001"},
      {-5, 3, "-005"},
      {0, 0, "0"},
      {7, 0, "7"},
      {0, 1, "0"},
      {0, 2, "00"},
      {2, 16, "0000000000000002"},
      {2, 17, "2"},
      {5, -3, "5"},
      {INT_MIN, 5, "-2147483648"},
      {INT_MIN, 10, "-2147483648"},
      {INT_MIN, 12, "-002147483648"},
      {INT_MAX, 16, "0000002147483647"},
      {-1, 16, "-0000000000000001"},
      {3, INT_MAX, "3"},
      {3, INT_MIN, "3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IntToText(c.value, c.minDigits), c.text)
        << "value " << c.value << " minDigits " << c.minDigits;
  }
}

TEST(IntToText, PlainFormRoundTrips) {
  EXPECT_EQ(IntToText(42), "42");
  EXPECT_EQ(IntToText(-42), "-42");
  EXPECT_EQ(IntToText(0), "0");
  for (int v : {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX}) {
    EXPECT_EQ(TextToInt(IntToText(v)), v);
  }
}

}  // namespace
}  // namespace ostrel
