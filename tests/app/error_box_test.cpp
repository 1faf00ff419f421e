#include "app/error_box.h"

#include <gtest/gtest.h>

#include "base/translation.h"
#include "batch/batch_report.h"
#include "text/code_page.h"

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

  // The program's own messages, in the active language: a full stop after a word, none after a
  // closing bracket.
  const struct {
    std::string message;
    bool fullStop;
  } messages[] = {
      {Substitute(Tr("%1 に書き込めません"), {"videvu.ini"}), true},
      {Substitute(Tr("'%1' は整数ではありません"), {"12a"}), true},
      {Substitute(Tr("I/O エラー (%1)"), {"21"}), false},
  };
  for (const auto& row : messages) {
    EXPECT_EQ(ErrorBoxText(row.message), row.message + (row.fullStop ? "." : "")) << row.message;
  }
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// The program's own texts are UTF-8 under every locale; only names go through the names' code
// page, and the batch decodes them into its messages.
TEST(ErrorBox, FixedTextsAreNeverDecodedAsNames) {
  for (const char* codeset : {"SHIFT_JIS", "EUC-JP", "ISO-8859-1", "ANSI_X3.4-1968"}) {
    SCOPED_TRACE(codeset);
    SetActiveCodePage(CodePageForCodeset(codeset));
    EXPECT_EQ(ErrorBoxShownText(Exception("videvu.ini に書き込めません")),
              QStringLiteral("videvu.ini に書き込めません."));
    // The same text in the active language: as written in Japanese, else from the catalog.
    EXPECT_EQ(ErrorBoxShownText(EInOutError(5)),
              QString::fromUtf8(Tr("ファイルへのアクセスが拒否されました")) + ".");
  }
  SetActiveCodePage(ShiftJisCodePage());
  BatchPlan plan = PlanBatch({"/tmp",
                              BatchOperation::Upper,
                              false,
                              "1",
                              "0",
                              {"\x83\x41"
                               "b.txt"}});
  plan.steps[0].reason = "同じ名前の項目がすでにあります";
  EXPECT_EQ(QString::fromStdString(ProblemLine(plan, plan.steps[0])),
            QStringLiteral("アb.txt → アB.TXT: 同じ名前の項目がすでにあります"));
  SetActiveCodePage(Utf8CodePage());
}

}  // namespace
}  // namespace ostrel
