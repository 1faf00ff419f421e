/*
 * Tests of the window's settings over its life: where it opens and which folder it shows when the
 * settings file is absent, partial or malformed, what closing writes, and how a failed write is
 * reported. Each test writes the file through the fixture, builds the window with Open() and reads
 * the result from the window, the file or the error list.
 */
#include <QCloseEvent>
#include <optional>

#include "browser/t_directory_list_box.h"
#include "form_fixture.h"
#include "support/faults.h"
#include "support/texts.h"

namespace ostrel {
namespace {

using test::FormTest;
using test::ReadFile;
using test::ScopedEnvironment;

TEST_F(FormTest, WithoutSettingsTheWindowOpensAtTenTenAndWritesKeysInOrder) {
  TForm1& form = Open();
  EXPECT_EQ(form.frameGeometry(), QRect(10, 10, 385, 450));
  EXPECT_EQ(form.DirectoryListBox1->CurrentFolder(), dir / "program");
  EXPECT_EQ(form.ComboBox1->currentIndex(), 0);
  EXPECT_EQ(form.ComboBox2->currentIndex(), 0);
  form.close();
  // Closing writes the keys in this order, from the default bounds and the folder shown.
  EXPECT_EQ(ReadFile(SettingsFile()),
            "[videvu]\ntop=10\nleft=10\nwidth=385\nheight=450\nDir=" + (dir / "program") + "\n");
  EXPECT_TRUE(errors.Messages().empty());
}

TEST_F(FormTest, AFolderNamedOnTheCommandLineWinsOverTheSavedOneForThatRun) {
  dir.MakeFolder("saved");
  dir.MakeFolder("named");
  WriteSettings("[videvu]\nDir=" + (dir / "saved") + "\n");
  EXPECT_EQ(Open(dir / "named").DirectoryListBox1->CurrentFolder(), dir / "named");
  EXPECT_TRUE(errors.Messages().empty());
  window.reset();
  // The named folder does not exist, so the saved one is used and exactly one error names the
  // missing folder.
  EXPECT_EQ(Open(dir / "missing").DirectoryListBox1->CurrentFolder(), dir / "saved");
  ASSERT_EQ(errors.Messages().size(), 1u);
  // The folder named, then why it cannot be opened.
  EXPECT_EQ(errors.Messages()[0].rfind(
                Substitute(Tr("フォルダ %1 を開けません: %2"), {dir / "missing", ""}), 0),
            0u)
      << errors.Messages()[0];
}

TEST_F(FormTest, AFirstStartOpensTheHomeFolderNotTheProgramOne) {
  dir.MakeFolder("home");
  std::optional<ScopedEnvironment> home(std::in_place, "HOME", dir / "home");
  TForm1 form;  // no environment given: the system's
  // HOME is restored before the check, so the folder must have been chosen when the window was
  // built.
  home.reset();
  EXPECT_EQ(form.DirectoryListBox1->CurrentFolder(), dir / "home");
}

TEST_F(FormTest, BoundsAreReadByTheIntegerRule) {
  WriteSettings("[videvu]\ntop=0x20\nleft=-5\nwidth=abc\nheight=$1F4\n");
  TForm1& form = Open();
  // As the expected rectangle shows: "0x20" gives top 32, "$1F4" gives height 500, and "abc"
  // leaves the default width 385.
  EXPECT_EQ(form.frameGeometry(), QRect(-5, 32, 385, 500));
}

TEST_F(FormTest, AMissingOrEmptySavedFolderFallsBackToTheHomeFolderSilently) {
  // "deleted" is never made; the empty string is the other case.
  for (const std::string& saved : {dir / "deleted", std::string()}) {
    WriteSettings("[videvu]\nDir=" + saved + "\n");
    TForm1& opened = Open();
    EXPECT_EQ(opened.DirectoryListBox1->CurrentFolder(), dir / "program") << saved;
    EXPECT_EQ(opened.ComboBox1->currentIndex(), 0);
    window.reset();
  }
  EXPECT_TRUE(errors.Messages().empty());
}

TEST_F(FormTest, UnwritableSettingsAreReportedAndTheOldFileStays) {
  WriteSettings("[videvu]\ntop=1\n");
  TForm1& form = Open();
  const test::ImmutableItem immutable(dir / "config");
  // Making the folder immutable needs privileges a test run may lack.
  if (!immutable.Set()) GTEST_SKIP() << "chattr +i is not permitted here";
  form.close();
  ASSERT_EQ(errors.Messages().size(), 1u);
  EXPECT_EQ(errors.Messages()[0], Substitute(Tr("%1 に書き込めません"), {"videvu.ini"}));
  EXPECT_EQ(ReadFile(SettingsFile()), "[videvu]\ntop=1\n");
  EXPECT_FALSE(form.isVisible());  // the close went on
}

}  // namespace
}  // namespace ostrel
