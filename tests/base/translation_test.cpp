#include "base/translation.h"

#include <gtest/gtest.h>

#include <string>

#include "base/errors.h"
#include "base/language.h"

namespace ostrel {
namespace {

TEST(LanguageOf, FollowsTheLocaleVariablesAsGettextReadsThem) {
  struct Case {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language expected;
  };
  const Case cases[] = {
      {"", "", "", "", Language::Japanese},  // nothing set: the program's own texts
      {"", "", "", "C", Language::Japanese},
      {"", "", "", "POSIX", Language::Japanese},
      {"", "C.UTF-8", "", "en_US.UTF-8", Language::Japanese},  // LC_ALL goes first
      {"", "", "", "ja_JP.UTF-8", Language::Japanese},
      {"", "", "", "ja_JP.SJIS", Language::Japanese},
      {"", "", "", "en_US.UTF-8", Language::English},
      {"", "", "", "de_DE.UTF-8", Language::English},  // any other language: English
      {"", "", "en_GB.UTF-8", "ja_JP.UTF-8", Language::English},
      {"", "ja_JP.UTF-8", "en_US.UTF-8", "", Language::Japanese},
      {"ja:en", "", "", "en_US.UTF-8", Language::Japanese},  // LANGUAGE before the locale
      {"en_US:en", "", "", "ja_JP.UTF-8", Language::English},
      {"fr", "", "", "ja_JP.UTF-8", Language::English},
      {"en_US:en", "C", "", "", Language::Japanese},  // but a C locale asks for no language
      {"en_US:en", "", "", "", Language::Japanese},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageOf(c.language, c.lcAll, c.lcMessages, c.lang), c.expected)
        << "LANGUAGE=" << c.language << " LC_ALL=" << c.lcAll << " LC_MESSAGES=" << c.lcMessages
        << " LANG=" << c.lang;
  }
}

class InLanguage : public ::testing::Test {
protected:
  void TearDown() override { SetActiveLanguage(Language::Japanese); }
};

TEST_F(InLanguage, TextsComeFromTheBuiltInCatalog) {
  SetActiveLanguage(Language::Japanese);
  EXPECT_EQ(std::string(Tr("ファイルが見つかりません")), "ファイルが見つかりません");
  EXPECT_EQ(InOutErrorText(2), "ファイルが見つかりません");
  EXPECT_EQ(NotAnIntegerMessage("$Z"), "'$Z' は整数ではありません");

  SetActiveLanguage(Language::English);
  EXPECT_EQ(std::string(Tr("ファイルが見つかりません")), "File not found");
  EXPECT_EQ(InOutErrorText(101), "Disk full");
  EXPECT_EQ(OtherInOutErrorText(39), "I/O error (39)");
  EXPECT_EQ(NotAnIntegerMessage("%1"), "'%1' is not an integer");
  // A text the catalog lacks is shown as written rather than lost.
  EXPECT_EQ(std::string(Tr("どこにもない文")), "どこにもない文");
  EXPECT_EQ(std::string(TrN("どこにもない文", 2)), "どこにもない文");
}

TEST(Substitute, PlacesArgumentsOnceInAnyOrder) {
  EXPECT_EQ(Substitute("%2 → %1", {"a", "b"}), "b → a");
  // An argument is never read again, so a name holding "%1" stays as it is.
  EXPECT_EQ(Substitute("'%1' (%2)", {"%2%1", "x"}), "'%2%1' (x)");
  // Places without an argument, "%0", "%%" and a "%" at the end are plain text.
  EXPECT_EQ(Substitute("%3 %0 %% 100%", {"a"}), "%3 %0 %% 100%");
}

}  // namespace
}  // namespace ostrel
