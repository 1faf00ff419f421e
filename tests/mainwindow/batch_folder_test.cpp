// The window's batches act on the folder the window shows, and nowhere else.
#include <QTabBar>

#include "browser/t_directory_list_box.h"
#include "form_fixture.h"
#include "support/faults.h"
#include "support/process.h"
#include "support/texts.h"

namespace ostrel {
namespace {

using test::FormTest;
using test::ListFolder;
using test::TreeSnapshot;

// Drives the window only through real mouse and key events, so each helper goes through the same
// handlers a user would reach.
class BatchFolderTest : public FormTest {
protected:
  void OpenFolderEntry(const std::string& name) {
    auto* folders = window->DirectoryListBox1;
    for (int i = 0; i < folders->Count(); ++i) {
      if (folders->Text(i) == name) {
        // Double-clicks the matching row's own rectangle, which the window handles as entering
        // that folder; only the first row with that text is opened.
        QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, Row(folders, i));
        return;
      }
    }
    // Marks the test as failed but lets it go on, so later checks still report what the window
    // shows.
    ADD_FAILURE() << "no folder entry " << name;
  }
  // A single key press moves the combo box one step: Down to reach mode 1, Up to get back to mode
  // 0. The assert stops only this helper, not the calling test.
  void ChooseMode(int mode) {
    window->ComboBox1->setFocus();
    QTest::keyClick(window->ComboBox1, mode == 1 ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(window->ComboBox1->currentIndex(), mode);
  }
  // Opens the second tab, selects every file with Ctrl+A and starts the batch; the checks below
  // show that this batch lowercases the file names.
  void LowerCaseEverything() {
    QTabBar* tabs = window->PageControl1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    window->FileListBox1->setFocus();
    QTest::keyClick(window->FileListBox1, Qt::Key_A, Qt::ControlModifier);
    QTest::mouseClick(window->PMBtn, Qt::LeftButton);
  }
};

TEST_F(BatchFolderTest, AfterAModeSwitchTheItemsAreThoseOfTheFolderShown) {
  dir.MakeFile("A/PARENT.TXT", "parent");
  dir.MakeFile("A/B/CHILD.TXT", "child");
  dir.MakeFolder("A/B/B");
  WriteSettings("[videvu]\nDir=" + (dir / "A") + "\n");
  TForm1& form = Open();
  Show();
  ChooseMode(1);
  OpenFolderEntry("B");
  ASSERT_EQ(form.DirectoryListBox1->CurrentFolder(), dir / "A/B");
  // Clicking the sub-folder in folder mode makes A/B the folder shown. The rename checks below
  // then prove that the batch acted on A/B, leaving A's PARENT.TXT unchanged.
  ClickFile("B");  // the sub-folder A/B/B, whose path is the folder now shown
  ChooseMode(0);
  EXPECT_EQ(form.FileListBox1->Items().Count(), 1);
  EXPECT_EQ(form.FileListBox1->Items().Text(0), "CHILD.TXT");

  LowerCaseEverything();
  EXPECT_EQ(errors.Messages(), std::vector<std::string>{});
  EXPECT_EQ(ListFolder(dir / "A"), "B PARENT.TXT");
  EXPECT_EQ(ListFolder(dir / "A/B"), "B child.txt");
}

TEST_F(BatchFolderTest, AFolderDeletedBehindTheWindowIsNeverReplacedByItsParent) {
  // "a*" is a folder name that also reads as a mask, and the parent's aX.TXT matches it. If the
  // batch fell back to the parent with that mask, it would rename aX.TXT, and the snapshot
  // comparison would catch this.
  for (const char* shown : {"a*", "work"}) {
    SCOPED_TRACE(shown);
    const std::string folder = dir / ("parent/" + std::string(shown));
    dir.MakeFile("parent/" + std::string(shown) + "/ITEM.TXT", "item");
    dir.MakeFile("parent/ITEM.TXT", "parent's");
    dir.MakeFile("parent/aX.TXT", "parent's");
    WriteSettings("[videvu]\nDir=" + folder + "\n");
    TForm1& form = Open();
    Show();
    ASSERT_EQ(form.FileListBox1->Items().Count(), 1);
    test::Shell("rm -rf '" + folder + "'");
    const std::string parent = TreeSnapshot(dir / "parent");
    // Runs twice so that the first failure cannot leave the window quietly pointing at the parent
    // for the second run.
    for (int attempt = 0; attempt < 2; ++attempt) {
      LowerCaseEverything();
      EXPECT_EQ(TreeSnapshot(dir / "parent"), parent);
    }
    ASSERT_FALSE(errors.Messages().empty());
    EXPECT_EQ(errors.Messages().back(),
              Substitute(Tr("フォルダ %1 が見つかりません (移動または削除されました)"), {folder}));
    EXPECT_EQ(form.FileListBox1->Mask(), "*.*");
    // Closes the window and removes the whole tree so the next loop pass starts from a new window
    // and new files.
    window.reset();
    test::Shell("rm -rf '" + (dir / "parent") + "'");
  }
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

std::vector<std::string> ItemNames(TForm1& form) {
  std::vector<std::string> names;
  auto& items = form.FileListBox1->Items();
  for (int i = 0; i < items.Count(); ++i) names.push_back(items.Text(i));
  return names;
}

// The names as they are (-z): a person's list quotes the ones a terminal cannot show.
std::vector<std::string> CliList(std::vector<std::string> args) {
  // Puts -z right after the subcommand; each name then ends with a NUL byte, and any text after
  // the last NUL is dropped.
  args.insert(args.begin() + 1, "-z");
  const auto run = test::RunProgram(OSTREL_CLI, args);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> names;
  std::size_t start = 0;
  for (auto end = run.out.find('\0'); end != std::string::npos; end = run.out.find('\0', start)) {
    names.push_back(run.out.substr(start, end - start));
    start = end + 1;
  }
  return names;
}

TEST_F(BatchFolderTest, TheCommandLineListsWhatTheWindowShows) {
  for (const char* name : {"img10.jpg", "img2.jpg", "Img1.JPG", "b.txt", "B.txt", ".hidden",
                           "\xe5\x86\x99\xe7\x9c\x9f.jpg", "caf\xe9.txt", "noext", "z 1.txt"}) {
    dir.MakeFile(std::string("work/") + name, "x");
  }
  for (const char* name : {"Sub10", "sub2", ".hid", "temp", "[x]"}) {
    dir.MakeFolder(std::string("work/") + name);
  }
  WriteSettings("[videvu]\nDir=" + (dir / "work") + "\n");
  TForm1& form = Open();
  Show();
  EXPECT_EQ(ItemNames(form), CliList({"list", dir / "work"}));
  // Nine of the ten files are listed, since the hidden one is left out. In folder mode all five
  // sub-folders show, the hidden .hid included.
  EXPECT_EQ(ItemNames(form).size(), 9u);
  ChooseMode(1);
  EXPECT_EQ(ItemNames(form), CliList({"list", "--folders", dir / "work"}));
  EXPECT_EQ(ItemNames(form).size(), 5u);
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

TEST_F(BatchFolderTest, CtrlZTakesTheLastBatchBackOnceConfirmed) {
  dir.MakeFile("work/IMG_0001.JPG", "one");
  dir.MakeFile("work/Notes.TXT", "notes");
  WriteSettings("[videvu]\nDir=" + (dir / "work") + "\n");
  TForm1& form = Open();
  Show();
  EXPECT_FALSE(form.Undo1->isEnabled());  // nothing to undo yet
  LowerCaseEverything();
  EXPECT_EQ(ListFolder(dir / "work"), "img_0001.jpg notes.txt");
  EXPECT_TRUE(form.Undo1->isEnabled());

  // With answer false, the question is declined, so the folder must keep its lowercase names.
  answer = false;
  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_EQ(questions.size(), 1u);
  // The batch described up to its time, which varies.
  const std::string described = Substitute(TrN("#%1 %2、%3 個、%4、%5", 2),
                                           {"1", Tr("大文字→小文字"), "2", dir / "work", ""});
  // rfind(prefix, 0) == 0 is a prefix test. The question ends with the batch's time, so only the
  // text before it is compared; the last placeholder is left empty for that reason.
  EXPECT_EQ(questions[0].rfind(Substitute(Tr("次の変換を元に戻しますか？\n%1"), {described}), 0),
            0u)
      << questions[0];
  EXPECT_EQ(ListFolder(dir / "work"), "img_0001.jpg notes.txt");

  answer = true;
  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ListFolder(dir / "work"), "IMG_0001.JPG Notes.TXT");
  EXPECT_EQ(ItemNames(form), (std::vector<std::string>{"IMG_0001.JPG", "Notes.TXT"}));
  // After the undo there is nothing left to take back, and the journal, as the command-line
  // history shows, marks the batch undone.
  EXPECT_FALSE(form.Undo1->isEnabled());
  EXPECT_EQ(errors.Messages(), std::vector<std::string>{});
  // The command line sees the same journal.
  const auto history = test::RunProgram(OSTREL_CLI, {"history"});
  EXPECT_NE(history.out.find("\tlower\t" + (dir / "work") + "\t2\tundone\n"), std::string::npos)
      << history.out;
}

TEST_F(BatchFolderTest, AJournalThatCannotBeWrittenAsksBeforeABatchThatCouldNotBeUndone) {
  dir.MakeFile("work/IMG_0001.JPG", "one");
  // A plain file named "state" stands where the journal's folder would be created, so writing the
  // journal fails.
  dir.MakeFile("state", "a file where the journal's folder should be");
  WriteSettings("[videvu]\nDir=" + (dir / "work") + "\n");
  Open();
  Show();
  answer = false;
  LowerCaseEverything();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].rfind(Substitute(Tr("元に戻すための記録を書けません: %1"), {""}), 0), 0u)
      << questions[0];
  EXPECT_NE(questions[0].find(std::string("\n") +
                              Tr("記録なしで実行しますか？ (この変換は元に戻せません)")),
            std::string::npos);
  // Declining the question leaves the folder untouched. Accepting it runs the batch with no
  // journal, so that batch cannot be undone.
  EXPECT_EQ(ListFolder(dir / "work"), "IMG_0001.JPG");  // declined: nothing done

  answer = true;
  LowerCaseEverything();
  EXPECT_EQ(ListFolder(dir / "work"), "img_0001.jpg");
}

}  // namespace
}  // namespace ostrel
