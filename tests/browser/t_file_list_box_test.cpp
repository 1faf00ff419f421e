/*
 * Exercises TFileListBox, a list of file names read from a folder, against real files in a
 * temporary directory. The fixture sets the UTF-8 code page and makes that directory current, so a
 * box built with no arguments lists it. The tests cover sort order, glyphs, filtering by file type
 * and mask, direct item editing and its index errors, navigation through ApplyPath, selection, and
 * sorting by a supplied collator. They also check that failed reads leave folder, items and
 * notifications untouched, and that nothing is read before first use. A shown widget is driven by
 * mouse and keys for selection.
 */
#include "browser/t_file_list_box.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/translation.h"
#include "listing/file_entries.h"
#include "platform/path_text.h"
#include "support/listening_services.h"
#include "support/temp_dir.h"
#include "text/code_page.h"

namespace ostrel {
namespace {

using test::TempDir;
using testing::ThrowsMessage;

// Collects each item's text in list order. Calling Items() on a box that has not read its folder
// yet makes it read, as the realisation test shows.
std::vector<std::string> Texts(TFileListBox& box) {
  std::vector<std::string> texts;
  for (int i = 0; i < box.Items().Count(); ++i) texts.push_back(box.Items().Text(i));
  return texts;
}

using Names = std::vector<std::string>;

class FileListTest : public ::testing::Test {
protected:
  // The box defaults to the current directory, so entering tmp here is what makes each test's box
  // list tmp.
  void SetUp() override {
    SetActiveCodePage(Utf8CodePage());
    ChangeCurrentDir(tmp.Path());
  }
  TempDir tmp;
};

TEST_F(FileListTest, SortOrderAndGlyphs) {
  // Numbers inside names compare by value (img2, IMG3, img10), case variants stay as two entries,
  // and one name holds a byte that is not valid UTF-8.
  for (const char* name : {"img10.jpg", "img2.jpg", "IMG3.jpg", "README", "readme", "Setup.EXE",
                           "a.bat", "b\xFF.txt", "tool.Com", "x.pif.txt"}) {
    tmp.MakeFile(name);
  }
  tmp.MakeFolder("only-a-folder");
  TFileListBox box;
  EXPECT_EQ(box.CurrentFolder(), tmp.Path());
  // Case variants side by side; a name that is not UTF-8 listed with its own bytes.
  EXPECT_EQ(Texts(box), (Names{"a.bat", "b\xFF.txt", "img2.jpg", "IMG3.jpg", "img10.jpg", "README",
                               "readme", "Setup.EXE", "tool.Com", "x.pif.txt"}));
  // Aligned with the sorted order. .bat, .EXE and .Com are executable whatever their case.
  // x.pif.txt is not, so only the final extension counts.
  const std::vector<Glyph> expected = {Glyph::Executable,  Glyph::UnknownFile, Glyph::UnknownFile,
                                       Glyph::UnknownFile, Glyph::UnknownFile, Glyph::UnknownFile,
                                       Glyph::UnknownFile, Glyph::Executable,  Glyph::Executable,
                                       Glyph::UnknownFile};
  for (int i = 0; i < box.Items().Count(); ++i) {
    EXPECT_EQ(box.Items().GlyphOf(i), expected[static_cast<std::size_t>(i)]) << i;
  }
  // The shown text of the bad byte is the replacement character.
  EXPECT_EQ(box.Model().data(box.Model().index(1), Qt::DisplayRole).toString(),
            QString::fromUtf8("b\xEF\xBF\xBD.txt"));
}

// By default only normal files are listed, read-only ones included; the dotfile, folder, FIFO and
// dangling symlink are left out.
TEST_F(FileListTest, HiddenAndSpecialFilesAreNotListed) {
  tmp.MakeFile("visible.txt");
  tmp.MakeFile("readonly.txt");
  // Mode 0444 gives readonly.txt the read-only attribute that ftReadOnly selects further down.
  chmod((tmp / "readonly.txt").c_str(), 0444);
  tmp.MakeFile(".hidden");
  tmp.MakeFolder("sub");
  ASSERT_EQ(mkfifo((tmp / "fifo").c_str(), 0644), 0);
  ASSERT_EQ(symlink("nowhere", (tmp / "dangling").c_str()), 0);
  TFileListBox box;
  EXPECT_EQ(Texts(box), (Names{"readonly.txt", "visible.txt"}));

  // Each SetFileType re-reads at once. Folders show in brackets, including the . and .. entries.
  box.SetFileType({ftDirectory});
  // Under the collation "." sorts before "]" and "[", so [..] comes before [.].
  EXPECT_EQ(Texts(box), (Names{"[..]", "[.]", "[sub]"}));
  box.SetFileType({ftNormal, ftHidden, ftDirectory});
  // The FIFO and the dangling link stay out even with every listed type set.
  EXPECT_EQ(Texts(box), (Names{".hidden", "[..]", "[.]", "[sub]", "readonly.txt", "visible.txt"}));
  box.SetFileType({ftReadOnly});
  EXPECT_EQ(Texts(box), (Names{"readonly.txt"}));
}

TEST_F(FileListTest, Masks) {
  for (const char* name : {"a.txt", "b.log", "c.jpg", "README"}) tmp.MakeFile(name);
  struct Case {
    std::string mask;
    Names listed;
  };
  // Patterns split on ";" and each adds its own matches, so "*.txt;*.txt" lists a.txt twice.
  // Matching ignores case, "*" and "*.*" both take README with no extension, and the empty mask
  // lists nothing.
  const Case cases[] = {
      {"*.*", {"a.txt", "b.log", "c.jpg", "README"}},
      {"*", {"a.txt", "b.log", "c.jpg", "README"}},
      {"*.txt;*.log", {"a.txt", "b.log"}},
      {"*.txt;*.txt", {"a.txt", "a.txt"}},
      {"*.TXT", {"a.txt"}},
      {"?.jpg", {"c.jpg"}},
      {"*.none", {}},
      {"", {}},
  };
  TFileListBox box;
  for (const auto& c : cases) {
    // One box is reused, so each mask must replace the previous listing rather than add to it.
    box.SetMask(c.mask);
    EXPECT_EQ(box.Mask(), c.mask);
    EXPECT_EQ(Texts(box), c.listed) << c.mask;
  }
}

TEST_F(FileListTest, ItemListAddDeleteAndIndexErrors) {
  tmp.MakeFile("b");
  tmp.MakeFile("d");
  TFileListBox box;
  // Add inserts in sorted place and returns the index. "c" goes between b and d (1), "A" goes
  // first (0), "e10" goes after d (4), and "e9" also lands at 4 because 9 < 10 by value.
  EXPECT_EQ(box.Items().Add("c"), 1);
  EXPECT_EQ(box.Items().Add("A"), 0);
  EXPECT_EQ(box.Items().Add("e10"), 4);
  EXPECT_EQ(box.Items().Add("e9"), 4);
  EXPECT_EQ(Texts(box), (Names{"A", "b", "c", "d", "e9", "e10"}));
  // Entries added by hand carry no glyph, unlike entries read from disk.
  EXPECT_EQ(box.Items().GlyphOf(0), Glyph::None);
  box.Items().Delete(0);
  EXPECT_EQ(box.Items().Text(0), "b");

  struct Case {
    std::function<void()> call;
    int index;
    bool listError;
  };
  auto& items = box.Items();
  // After the delete, Count is 5, so 5 is one past the end. Text and Delete throw
  // EStringListError, while Selected and SetSelected throw EListError; both carry the same index
  // message.
  const Case cases[] = {
      {[&] { items.Text(-1); }, -1, false},
      {[&] { items.Text(5); }, 5, false},
      {[&] { items.Delete(5); }, 5, false},
      {[&] { items.Selected(5); }, 5, true},
      {[&] { items.SetSelected(-1, true); }, -1, true},
  };
  for (const auto& c : cases) {
    if (c.listError) {
      EXPECT_THAT(c.call, ThrowsMessage<EListError>(ListIndexMessage(c.index))) << c.index;
    } else {
      EXPECT_THAT(c.call, ThrowsMessage<EStringListError>(ListIndexMessage(c.index))) << c.index;
    }
  }
  items.Clear();
  EXPECT_EQ(items.Count(), 0);
}

TEST_F(FileListTest, ApplyPathWithFolderPatternAndFileName) {
  tmp.MakeFile("Photos/img1.jpg");
  tmp.MakeFile("Photos/img2.jpg");
  tmp.MakeFile("Photos/notes.txt");
  tmp.MakeFile("Photos/.secret");
  tmp.MakeFolder("Other");
  TFileListBox box;
  box.SetMultiSelect(true);
  // Counts OnChange firings from this point on.
  test::NotificationCount changes(box.OnChange);

  box.ApplyPath(tmp / "Photos/");
  EXPECT_EQ(box.CurrentFolder(), tmp / "Photos");
  EXPECT_EQ(ReadCurrentDir(), tmp.Path()) << "the list reads its folder without entering it";
  EXPECT_EQ(Texts(box), (Names{"img1.jpg", "img2.jpg", "notes.txt"}));
  EXPECT_EQ(changes.count(), 2);  // the first reading, then the new folder's

  // A pattern after the folder becomes the mask.
  box.ApplyPath(tmp / "Photos/*.jpg");
  EXPECT_EQ(box.Mask(), "*.jpg");
  EXPECT_EQ(Texts(box), (Names{"img1.jpg", "img2.jpg"}));

  // The name of a listed file selects it; SelectedPath joins the shown folder and that name.
  box.ApplyPath(tmp / "Photos/img2.jpg");
  EXPECT_EQ(box.SelectedName(), "img2.jpg");
  EXPECT_EQ(box.SelectedPath(), tmp / "Photos/img2.jpg");

  // A listed folder again: nothing to do, nothing read.
  changes.clear();
  box.ApplyPath(tmp / "Photos");
  EXPECT_EQ(changes.count(), 0);
  // Refresh re-reads and notifies even when the folder is unchanged.
  box.Refresh();
  EXPECT_EQ(changes.count(), 1);

  // A file the list does not show narrows the mask to it; a relative text is taken against the
  // folder shown.
  box.SetMask("*.jpg");
  // Resolved against tmp/Photos, not the process directory, which is still tmp.
  box.ApplyPath("notes.txt");
  EXPECT_EQ(box.Mask(), "notes.txt");
  EXPECT_EQ(box.SelectedName(), "notes.txt");

  // A hidden file is a file: the mask becomes its name; a FIFO is not, and is refused.
  ASSERT_EQ(mkfifo((tmp / "Photos/pipe").c_str(), 0644), 0);
  // The expected text is the translated invalid-name message with the full path substituted in.
  EXPECT_THAT([&] { box.ApplyPath(tmp / "Photos/pipe"); },
              ThrowsMessage<EInvalidOperation>(
                  Substitute(Tr("不正なファイル名 - %1"), {tmp / "Photos/pipe"})));

  // Relative to tmp/Photos, so ".." leads back to tmp.
  box.ApplyPath("../Other");
  EXPECT_EQ(box.CurrentFolder(), tmp / "Other");
}

TEST_F(FileListTest, SelectNameKeepsCaseVariantsApart) {
  for (const char* name : {"README", "readme", "zeta"}) tmp.MakeFile(name);
  TFileListBox box;
  box.SetMultiSelect(true);
  // Realising first keeps the first reading's notification out of the count below.
  box.Realise();
  test::NotificationCount changes(box.OnChange);
  // Matching is case-sensitive, and each selection that succeeds fires OnChange once.
  box.SelectName("readme");
  EXPECT_EQ(box.SelectedName(), "readme");
  box.SelectName("README");
  EXPECT_EQ(box.SelectedName(), "README");
  EXPECT_EQ(changes.count(), 2);
  box.SelectName("missing");
  // An unknown name clears the selection instead of keeping the last one.
  EXPECT_EQ(box.SelectedName(), "");
  EXPECT_EQ(box.ItemIndex(), -1);
}

// AddAll must place entries exactly as a run of Add calls would, with duplicates ("b" twice,
// "img2" already present) and case variants included.
TEST_F(FileListTest, AddAllPlacesEntriesAsAddingEachDoes) {
  const Names texts = {"img10", "IMG2", "b", "img2", "a", "Img2", "img1", "B", "b"};
  TFileListBox one;
  TFileListBox all;
  // Realise before Clear, so the folder reading happens now and not at a later access that would
  // refill the list.
  one.Realise();
  all.Realise();
  one.Items().Clear();
  all.Items().Clear();
  one.Items().Add("img2");
  all.Items().Add("img2");
  for (const auto& text : texts) one.Items().Add(text);
  all.Items().AddAll(texts);
  EXPECT_EQ(Texts(all), Texts(one));
}

TEST_F(FileListTest, SortsByTheCollatorItIsGiven) {
  // Swedish puts ä after z, where the user's root order puts it beside a.
  const NameCollator swedish(NameCollator::Case::Ignore, "sv");
  Services services;
  services.collator = &swedish;
  for (const char* name : {"z.txt", "\xC3\xA4.txt", "a.txt"}) tmp.MakeFile(name);
  // services holds a pointer to swedish, which outlives the box here.
  TFileListBox box(nullptr, services);
  EXPECT_EQ(Texts(box), (Names{"a.txt", "z.txt", "\xC3\xA4.txt"}));

  // Enough names to be keyed on every core: each core keys by the same collator.
  Names added;
  // Even i gives the ä prefix and odd i gives z, 10000 names each.
  for (int i = 0; i < 20000; ++i) added.push_back((i % 2 ? "z" : "\xC3\xA4") + std::to_string(i));
  box.Items().AddAll(added);
  const Names texts = Texts(box);
  const auto firstUmlaut = std::find_if(texts.begin(), texts.end(), [](const std::string& text) {
    return text.rfind("\xC3\xA4", 0) == 0;
  });
  EXPECT_TRUE(std::all_of(firstUmlaut, texts.end(),
                          [](const std::string& text) { return text.rfind("\xC3\xA4", 0) == 0; }));
  // 10000 added ä names plus ä.txt from disk make 10001. a.txt and every z name sort before them.
  EXPECT_EQ(texts.end() - firstUmlaut, 10001);
}

TEST_F(FileListTest, FoldersNamedLikePatternsOrByValueStayApart) {
  tmp.MakeFile("parent.txt");
  tmp.MakeFile("what?/inside.txt");
  tmp.MakeFile("img1/one.txt");
  tmp.MakeFile("img01/zero-one.txt");
  TFileListBox box;
  box.Realise();
  // An existing folder whose name contains "?" is entered as a folder, and the mask stays "*.*".
  box.ApplyPath(tmp / "what?");
  EXPECT_EQ(box.CurrentFolder(), tmp / "what?");
  EXPECT_EQ(box.Mask(), "*.*");
  EXPECT_EQ(Texts(box), Names{"inside.txt"});
  box.ApplyPath(tmp / "img1");
  box.ApplyPath(tmp / "img01");  // equal as numbers, yet another folder
  EXPECT_EQ(Texts(box), Names{"zero-one.txt"});
  // The third argument false compares without case. Even then, names equal only as numbers are not
  // the same.
  EXPECT_TRUE(SameFileName("IMG_1.JPG", "img_1.jpg", false));
  EXPECT_FALSE(SameFileName("img01", "img1", false));
  EXPECT_FALSE(SameFileName("IMG_1.JPG", "img_1.jpg", true));
}

TEST_F(FileListTest, FolderDeletedFromOutside) {
  tmp.MakeFile("gone/a.txt");
  tmp.MakeFile("gone/b.txt");
  TFileListBox box;
  box.ChangeFolder(tmp / "gone");
  ASSERT_EQ(Texts(box), (Names{"a.txt", "b.txt"}));
  // The folder is removed after the box has read it, so the listing is stale.
  std::filesystem::remove_all(tmp / "gone");
  test::NotificationCount changes(box.OnChange);
  // The failing Refresh keeps the old items and folder and fires nothing.
  EXPECT_THAT([&] { box.Refresh(); }, ThrowsMessage<EInOutError>(Tr("ファイルが見つかりません")));
  EXPECT_EQ(Texts(box), (Names{"a.txt", "b.txt"}));
  EXPECT_EQ(box.CurrentFolder(), tmp / "gone");
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(FileListTest, MissingFolderChangesNothing) {
  tmp.MakeFile("a.txt");
  TFileListBox box;
  box.SetMultiSelect(true);
  ASSERT_EQ(Texts(box), (Names{"a.txt"}));
  test::NotificationCount changes(box.OnChange);
  // A missing folder, a file under a missing folder, and a path through a regular file. Each must
  // throw from both calls and change nothing.
  for (const std::string& text : {tmp / "missing", tmp / "missing/x.txt", tmp / "a.txt/x"}) {
    EXPECT_THROW(box.ApplyPath(text), EInOutError) << text;
    EXPECT_THROW(box.ChangeFolder(text), EInOutError) << text;
    EXPECT_EQ(box.CurrentFolder(), tmp.Path());
    EXPECT_EQ(ReadCurrentDir(), tmp.Path());
    EXPECT_EQ(Texts(box), (Names{"a.txt"}));
  }
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(FileListTest, NothingIsReadBeforeTheListIsRealised) {
  tmp.MakeFile("a.txt");
  TFileListBox box;
  test::NotificationCount changes(box.OnChange);
  // Before realisation SetMask only stores the mask; the first Items() access reads once and
  // notifies once.
  box.SetMask("*.txt");
  EXPECT_FALSE(box.Realised());
  EXPECT_EQ(changes.count(), 0);
  EXPECT_EQ(box.Items().Count(), 1);
  EXPECT_TRUE(box.Realised());
  EXPECT_EQ(changes.count(), 1);
}

// ---- user input ----

class FileListWidgetTest : public FileListTest {
protected:
  // Five files a to e, multi-select, and a fixed item height and size. The window must be exposed
  // so visualRect gives real row positions for clicks.
  void SetUp() override {
    FileListTest::SetUp();
    for (const char* name : {"a", "b", "c", "d", "e"}) tmp.MakeFile(name);
    box = std::make_unique<TFileListBox>();
    box->SetMultiSelect(true);
    box->SetShowGlyphs(true);
    box->SetItemHeight(16);
    box->resize(177, 153);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
  }
  // Clicks the centre of the row's rectangle on the viewport, where the view takes mouse input.
  void Click(int row, Qt::KeyboardModifiers modifiers = {}) {
    const QRect rect = box->visualRect(box->Model().index(row));
    QTest::mouseClick(box->viewport(), Qt::LeftButton, modifiers, rect.center());
  }
  std::vector<int> SelectedRows() {
    std::vector<int> rows;
    for (int i = 0; i < box->Items().Count(); ++i) {
      if (box->Items().Selected(i)) rows.push_back(i);
    }
    return rows;
  }
  std::unique_ptr<TFileListBox> box;
};

TEST_F(FileListWidgetTest, ClickShiftClickCtrlClick) {
  test::NotificationCount clicks(box->OnClick);
  test::NotificationCount changes(box->OnChange);
  Click(1);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1}));
  EXPECT_EQ(box->SelectedName(), "b");
  // Shift extends from the row clicked before (1) through row 3.
  Click(3, Qt::ShiftModifier);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 2, 3}));
  // Ctrl toggles row 2 off while moving the caret onto it.
  Click(2, Qt::ControlModifier);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{1, 3}));
  EXPECT_EQ(box->ItemIndex(), 2);
  EXPECT_EQ(box->SelectedName(), "");  // the caret's entry is no longer selected
  EXPECT_EQ(clicks.count(), 3);
  EXPECT_EQ(changes.count(), 3);  // the caret moved each time

  // Selection set by the program is not a click.
  clicks.clear();
  // Selection made by code does not fire OnClick.
  box->Items().SetSelected(4, true);
  box->SelectName("a");
  EXPECT_EQ(clicks.count(), 0);

  // SelectName left the caret on "a", so Down moves it to "b", and this key move counts as a
  // click.
  QTest::keyClick(box->viewport(), Qt::Key_Down);
  EXPECT_EQ(box->SelectedName(), "b");
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(FileListWidgetTest, SingleSelection) {
  box->SetMultiSelect(false);
  Click(1);
  // With multi-select off, a Ctrl-click replaces the selection instead of adding to it.
  Click(3, Qt::ControlModifier);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{3}));
  EXPECT_EQ(box->ItemIndex(), 3);
  EXPECT_EQ(box->SelectedName(), "d");
}

}  // namespace
}  // namespace ostrel
