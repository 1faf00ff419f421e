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

// Every failure the platform reports reaches the user as one EInOutError: its code kept, its text
// after the context, a note and a sentence of its own kept too.
TEST(ErrorCodes, RaisePlatformErrorKeepsCodeTextAndContext) {
  struct Row {
    std::string context;
    PlatformResult result;
    int code;
    std::string message;
  };
  PlatformResult noted = PlatformResult::FromErrno(EACCES);
  noted.note = "いまの名前は x";
  const Row rows[] = {
      {"", PlatformResult::FromErrno(ENOENT), 2, "ファイルが見つかりません"},
      {"フォルダ /a を開けません", PlatformResult::FromErrno(ENOTDIR), 3,
       "フォルダ /a を開けません: 不正なファイル名です"},
      {"", noted, 5, "ファイルへのアクセスが拒否されました (いまの名前は x)"},
      {"b", PlatformResult::Refused(ELOOP, "リンクです"), 3, "b: リンクです"},
      {"", PlatformResult::FromErrno(ENETUNREACH), 101, "I/O エラー (101)"},
  };
  for (const auto& row : rows) {
    try {
      RaisePlatformError(row.context, row.result);
      ADD_FAILURE() << "nothing raised for " << row.message;
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.ErrorCode(), row.code) << row.message;
      EXPECT_EQ(error.Message(), row.message);
    }
  }
}

}  // namespace
}  // namespace ostrel
