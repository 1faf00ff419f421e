#include "app/error_box.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(ErrorBox, FullStopRule) {
  const struct {
    const char* message;
    const char* shown;
  } rows[] = {
      {"videvu.ini に書き込めません", "videvu.ini に書き込めません."},
      {"'12a' は整数ではありません", "'12a' は整数ではありません."},
      {"I/O エラー (21)", "I/O エラー (21)"},
      {"done.", "done."},
      {"stop!", "stop!"},
      {"a, b,", "a, b,"},
      {"trailing blank ", "trailing blank "},
      {"minus-", "minus-"},
      {"slash/", "slash/."},
      {"ends in a digit 7", "ends in a digit 7."},
      {"letter", "letter."},
      {"", ""},
      {"\x83\x41", "\x83\x41."},  // a Shift-JIS character whose trail byte is "A"
  };
  for (const auto& row : rows) EXPECT_EQ(ErrorBoxText(row.message), row.shown) << row.message;
}

}  // namespace
}  // namespace ostrel
