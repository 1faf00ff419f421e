/*
 * Checks the folder list: the entries and glyphs it shows for a folder, the path each entry stands
 * for, how far each glyph is indented, which texts ChangeFolder accepts, how it fails, and how
 * mouse and keys open folders. SetUp builds a small tree under a temporary folder and makes that
 * folder current. Each move is checked in both the list's own folder and the process's current
 * directory, and OnChange is counted to show that a real change fires once while a failure or a
 * repeat of the same folder fires nothing.
 */
#include "browser/t_directory_list_box.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QTest>

#include <string>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/translation.h"
#include "platform/path_text.h"
#include "support/listening_services.h"
#include "support/temp_dir.h"
#include "text/code_page.h"

namespace ostrel {
namespace {

using test::TempDir;
using testing::ThrowsMessage;
using Entries = std::vector<std::pair<std::string, Glyph>>;

// Pairs each row's text with its glyph, so one comparison covers both.
Entries EntriesOf(const TDirectoryListBox& box) {
  Entries entries;
  for (int i = 0; i < box.Count(); ++i) entries.emplace_back(box.Text(i), box.GlyphOf(i));
  return entries;
}

// The open-folder entries from "/" down to (not including) the last component of path.
Entries Ancestors(const std::string& path) {
  Entries entries{{"/", Glyph::OpenFolder}};
  std::size_t start = 1;
  // The search starts past the leading slash, and the text after the last slash is never added:
  // "/a/b/c" gives "/", "a" and "b".
  for (auto slash = path.find('/', start); slash != std::string::npos;
       slash = path.find('/', start)) {
    entries.emplace_back(path.substr(start, slash - start), Glyph::OpenFolder);
    start = slash + 1;
  }
  return entries;
}

class FolderListTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetActiveCodePage(Utf8CodePage());
    // Mixed case, a dot-named folder and a file test the order and what is left out of the list.
    tmp.MakeFolder("Photos/2004/img10");
    tmp.MakeFolder("Photos/2004/img2");
    tmp.MakeFolder("Photos/2004/Img3");
    tmp.MakeFolder("Photos/2004/.thumbs");
    tmp.MakeFile("Photos/2004/file.jpg");
    tmp.MakeFolder("Photos/photos");
    tmp.MakeFolder("Tools");
    ChangeCurrentDir(tmp.Path());
  }
  TempDir tmp;
};

TEST_F(FolderListTest, EntriesAndItemPathsOfADeepFolder) {
  TDirectoryListBox box;
  box.ChangeFolder(tmp / "Photos/2004");
  EXPECT_EQ(box.CurrentFolder(), tmp / "Photos/2004");
  EXPECT_EQ(ReadCurrentDir(), tmp / "Photos/2004");

  Entries expected = Ancestors(tmp / "Photos/2004");
  expected.emplace_back("2004", Glyph::CurrentFolder);
  const int current = static_cast<int>(expected.size()) - 1;
  // img2 comes before Img3 and img10, so case is ignored and numbers compare as numbers; .thumbs
  // and file.jpg are not listed.
  for (const char* sub : {"img2", "Img3", "img10"}) expected.emplace_back(sub, Glyph::ClosedFolder);
  EXPECT_EQ(EntriesOf(box), expected);
  EXPECT_EQ(box.ItemIndex(), current);

  EXPECT_EQ(box.ItemPath(0), "/");
  EXPECT_EQ(box.ItemPath(current - 1), tmp / "Photos");
  EXPECT_EQ(box.ItemPath(current), tmp / "Photos/2004");
  EXPECT_EQ(box.ItemPath(current + 2), tmp / "Photos/2004/Img3");
  // One past the last row gives "", while -1 throws the string list's index error.
  EXPECT_EQ(box.ItemPath(box.Count()), "");
  EXPECT_THAT([&] { box.ItemPath(-1); }, ThrowsMessage<EStringListError>(ListIndexMessage(-1)));

  // Ancestors step right by 4 pixels each, sub-folders one step past the folder itself.
  EXPECT_EQ(box.GlyphOffset(0), 2);
  // The glyph offset is row times 4 plus 2: with current at row 5 it is 22, and the first
  // sub-folder is at 26.
  EXPECT_EQ(box.GlyphOffset(current), current * 4 + 2);
  EXPECT_EQ(box.GlyphOffset(current + 1), (current + 1) * 4 + 2);
}

TEST_F(FolderListTest, TheRoot) {
  TDirectoryListBox box;
  box.ChangeFolder("/");
  EXPECT_EQ(box.CurrentFolder(), "/");
  ASSERT_GT(box.Count(), 1);
  EXPECT_EQ(box.Text(0), "/");
  EXPECT_EQ(box.GlyphOf(0), Glyph::CurrentFolder);
  EXPECT_EQ(box.GlyphOf(1), Glyph::ClosedFolder);
  EXPECT_EQ(box.ItemPath(0), "/");
  EXPECT_EQ(box.ItemPath(1), "/" + box.Text(1));
  EXPECT_EQ(box.GlyphOffset(0), 2);
  // Under the root, sub-folders sit 8 pixels right of the root's entry, not the 4 they get under a
  // deeper folder.
  EXPECT_EQ(box.GlyphOffset(1), 10);
}

TEST_F(FolderListTest, ChangeFolderTexts) {
  struct Case {
    std::string from;
    std::string text;
    std::string to;
  };
  // In order: a trailing slash is dropped, a bracketed name is a sub-folder, a relative path
  // starts from the current folder, ".." goes up, and a file's path opens the folder holding it.
  const Case cases[] = {
      {tmp.Path(), tmp / "Tools/", tmp / "Tools"},
      {tmp.Path(), "[Photos]", tmp / "Photos"},
      {tmp.Path(), "Photos/2004", tmp / "Photos/2004"},
      {tmp / "Photos/2004", "..", tmp / "Photos"},
      {tmp / "Photos", "photos", tmp / "Photos/photos"},  // a case variant is its own folder
      {tmp / "Photos", tmp / "Photos/2004/file.jpg", tmp / "Photos/2004"},
  };
  for (const auto& c : cases) {
    TDirectoryListBox box;
    box.ChangeFolder(c.from);
    test::NotificationCount changes(box.OnChange);
    box.ChangeFolder(c.text);
    EXPECT_EQ(box.CurrentFolder(), c.to) << c.text;
    EXPECT_EQ(ReadCurrentDir(), c.to) << c.text;
    // Each successful change fires OnChange exactly once.
    EXPECT_EQ(changes.count(), 1) << c.text;
  }
}

TEST_F(FolderListTest, CaseVariantsBothShownAndBothEnterable) {
  tmp.MakeFolder("Tools/photos");
  tmp.MakeFolder("Tools/Photos");
  TDirectoryListBox box;
  box.ChangeFolder(tmp / "Tools");
  // Both case variants are listed, with "Photos" before "photos".
  ASSERT_TRUE(box.CaseSensitive());
  EXPECT_EQ(box.Text(box.Count() - 2), "Photos");
  EXPECT_EQ(box.Text(box.Count() - 1), "photos");
  // A fresh list for each variant, so each ItemPath is taken from Tools and opens its own folder.
  for (int i : {box.Count() - 2, box.Count() - 1}) {
    TDirectoryListBox other;
    other.ChangeFolder(tmp / "Tools");
    const std::string name = other.Text(i);
    other.ChangeFolder(other.ItemPath(i));
    EXPECT_EQ(other.CurrentFolder(), tmp / "Tools" + "/" + name);
  }
}

TEST_F(FolderListTest, FailuresChangeNothingAndFireNothing) {
  TDirectoryListBox box;
  box.ChangeFolder(tmp / "Photos");
  const Entries before = EntriesOf(box);
  test::NotificationCount changes(box.OnChange);
  // A missing absolute path, a missing bracketed name and a missing deeper path all throw the same
  // translated error and leave the folder, the current directory and the entries as they were.
  for (const std::string& text : {tmp / "missing", std::string("[missing]"), tmp / "Tools/x/y"}) {
    EXPECT_THAT([&] { box.ChangeFolder(text); },
                ThrowsMessage<EInOutError>(Tr("ファイルが見つかりません")))
        << text;
    EXPECT_EQ(box.CurrentFolder(), tmp / "Photos");
    EXPECT_EQ(ReadCurrentDir(), tmp / "Photos");
    EXPECT_EQ(EntriesOf(box), before);
  }
  // The same folder again is no change at all.
  box.ChangeFolder(tmp / "Photos");
  // Setting the drive to its own value is no change either.
  box.SetDriveLetter(box.DriveLetter());
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(FolderListTest, RefreshShowsANewFolderInItsPlace) {
  TDirectoryListBox box;
  box.ChangeFolder(tmp / "Photos/2004");
  tmp.MakeFolder("Photos/2004/img5");
  test::NotificationCount changes(box.OnChange);
  box.Refresh();
  // Refresh fires OnChange every time, even when nothing new has come, so the second one makes 2;
  // img5 sorts just before img10.
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(box.Text(box.Count() - 2), "img5");
  box.Refresh();
  EXPECT_EQ(changes.count(), 2);
}

class FolderListWidgetTest : public FolderListTest {
protected:
  // Shown and exposed so clicks and keys reach drawn rows.
  void SetUp() override {
    FolderListTest::SetUp();
    box.ChangeFolder(tmp / "Photos/2004");
    box.resize(177, 400);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  }
  QPoint Centre(int row) { return box.visualRect(box.model()->index(row, 0)).center(); }
  TDirectoryListBox box;
};

TEST_F(FolderListWidgetTest, DoubleClickAndEnterOpen) {
  test::NotificationCount changes(box.OnChange);
  // img10 is last, since numbers compare as numbers.
  const int sub = box.Count() - 1;  // img10
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, Centre(sub));
  EXPECT_EQ(changes.count(), 0);  // a single click only moves the selection
  QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, Centre(sub));
  EXPECT_EQ(box.CurrentFolder(), tmp / "Photos/2004/img10");
  EXPECT_EQ(changes.count(), 1);

  // Up to the parent of the parent with the keyboard: two steps up, then Enter.
  const int current = box.ItemIndex();
  QTest::keyClick(box.viewport(), Qt::Key_Up);
  QTest::keyClick(box.viewport(), Qt::Key_Up);
  // Each Up moves the selection by one row without opening anything.
  EXPECT_EQ(box.ItemIndex(), current - 2);
  // Return opens the selected row, the grandparent Photos.
  QTest::keyClick(box.viewport(), Qt::Key_Return);
  EXPECT_EQ(box.CurrentFolder(), tmp / "Photos");
  EXPECT_EQ(ReadCurrentDir(), tmp / "Photos");
  EXPECT_EQ(changes.count(), 2);

  // Opening the folder's own entry is no change.
  QTest::keyClick(box.viewport(), Qt::Key_Enter);
  EXPECT_EQ(changes.count(), 2);
}

}  // namespace
}  // namespace ostrel
