#include "platform/error_codes.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "base/errors.h"

namespace ostrel {
namespace {

TEST(ErrorCodes, ErrnoMapsToTheTextUsersSee) {
  struct Row {
    int errnoValue;
    const char* text;
  };
  const Row rows[] = {
      {ENOENT, "ファイルが見つかりません"},
      {ENOTDIR, "不正なファイル名です"},
      {ENAMETOOLONG, "不正なファイル名です"},
      {ELOOP, "不正なファイル名です"},
      {EINVAL, "不正なファイル名です"},
      {EMFILE, "オープンしたファイルが多すぎます"},
      {ENFILE, "オープンしたファイルが多すぎます"},
      {EACCES, "ファイルへのアクセスが拒否されました"},
      {EPERM, "ファイルへのアクセスが拒否されました"},
      {EROFS, "ファイルへのアクセスが拒否されました"},
      {ENOSPC, "ディスクがいっぱいです"},
      {EDQUOT, "ディスクがいっぱいです"},
      {ENOMEDIUM, "I/O エラー (21)"},
      {EIO, "I/O エラー (21)"},
      // Reasons the table has no text for, but the user can act on, in plain words.
      {EBUSY, "使用中です"},
      {EEXIST, "同じ名前の項目がすでにあります"},
      {ENOTEMPTY, "同じ名前の項目がすでにあります"},
      {ECANCELED, "中止しました"},
      {EPIPE, "I/O エラー (32)"},
      // Numbers that the table gives a text of their own are still shown as numbers.
      {ESRCH, "I/O エラー (3)"},
      {EINTR, "I/O エラー (4)"},
      {ENETDOWN, "I/O エラー (100)"},
      {ENETUNREACH, "I/O エラー (101)"},
      {EISCONN, "I/O エラー (106)"},
  };
  for (const auto& row : rows) {
    const auto result = PlatformResult::FromErrno(row.errnoValue);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.Text(), row.text) << row.errnoValue;
  }
  EXPECT_EQ(EInOutError(106).ErrorCode(), 106);
  EXPECT_STREQ(EInOutError(100).what(), "ファイルの末尾以降を読み込みました");
  EXPECT_STREQ(EInOutError(106).what(), "入力値が数値ではありません");
}

}  // namespace
}  // namespace ostrel
