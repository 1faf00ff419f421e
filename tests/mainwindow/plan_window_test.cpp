// The list of every selected item's new name and status, following the window live.
#include <QBrush>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <cerrno>
#include <filesystem>

#include "browser/t_directory_list_box.h"
#include "browser/t_spin_edit.h"
#include "form_fixture.h"
#include "mainwindow/plan_window.h"
#include "mainwindow/t_label.h"
#include "support/faults.h"
#include "support/texts.h"

namespace ostrel {
namespace {

using test::FormTest;
using test::ListFolder;
using test::TrQt;

// A row's status in words, as the list shows it.
std::string ToDo() { return Tr("変換します"); }
std::string Conflict(const char* reason) { return Substitute(Tr("衝突: %1"), {Tr(reason)}); }
std::string NotReached() { return Tr("処理されません (前の項目の規則の誤りで打ち切り)"); }
// The line below the list: how many of how many rows conflict.
std::string Conflicts(int of, int conflicts) {
  return TrQt("ostrel::PlanWindow", "%1 件中 %2 件が衝突").arg(of).arg(conflicts).toStdString();
}

class PlanWindowTest : public FormTest {
protected:
  // The window on folder, everything selected, and its list opened with Ctrl+L.
  TForm1& OpenWithList(const std::string& folder) {
    TForm1& form = OpenOnEverything(folder);
    QTest::keyClick(&form, Qt::Key_L, Qt::ControlModifier);
    return form;
  }
  // Row by row: name now | name after | status, after the window has caught up.
  std::vector<std::string> Rows() {
    QCoreApplication::processEvents();  // the window's own pending update
    for (int waited = 0; !window->PlanList()->UpToDate() && waited < 10000; waited += 5) {
      QTest::qWait(5);  // the list plans on its own thread
    }
    EXPECT_TRUE(window->PlanList()->UpToDate());
    std::vector<std::string> rows;
    PlanModel& model = window->PlanList()->Model();
    for (int row = 0; row < model.rowCount(); ++row) {
      std::string line;
      for (int column = 0; column < 3; ++column) {
        line += (column ? " | " : "") +
                model.data(model.index(row, column), Qt::DisplayRole).toString().toStdString();
      }
      rows.push_back(line);
    }
    return rows;
  }
  std::string Summary() { return window->PlanList()->Summary()->text().toStdString(); }
};

TEST_F(PlanWindowTest, EveryKindOfConflictInWordsAndInRed) {
  for (const char* name :
       {"a1.txt", "a09.txt", "a9.txt", "b1.txt", "readme.txt", "c20041231235959.txt", "d1.txt"}) {
    dir.MakeFile(std::string("work/") + name, name);
  }
  dir.MakeFile("work/temp/b2.txt", "the user's");
  TForm1& form = OpenWithList(dir / "work");
  ASSERT_NE(form.PlanList(), nullptr);
  EXPECT_TRUE(form.PlanList()->isVisible());
  EXPECT_EQ(form.PlanList()->windowTitle(), TrQt("ostrel::PlanWindow", "変換一覧"));
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{
                "a1.txt | temp/a2.txt | " + ToDo(),
                "a09.txt | temp/a10.txt | " + Conflict("ほかの項目と同じ新しい名前になります"),
                "a9.txt | temp/a10.txt | " + Conflict("ほかの項目と同じ新しい名前になります"),
                "b1.txt | temp/b2.txt | " + Conflict("同じ名前の項目がすでにあります"),
                "c20041231235959.txt |  | " +
                    Substitute(Tr("規則の誤り: %1"),
                               {Substitute(Tr("'%1' は整数ではありません"), {"20041231235959"})}),
                "d1.txt | temp/d2.txt | " + NotReached(),
                "readme.txt |  | " + NotReached(),
            }));
  EXPECT_EQ(Summary(), Conflicts(7, 4));
  PlanModel& model = form.PlanList()->Model();
  EXPECT_EQ(model.data(model.index(1, 2), Qt::ForegroundRole).value<QBrush>().color(),
            QColor(Qt::red));
  EXPECT_FALSE(model.data(model.index(0, 2), Qt::ForegroundRole).isValid());
  EXPECT_EQ(ListFolder(dir / "work/temp"), "b2.txt");  // looking changes nothing

  // temp that is not a folder: every item conflicts, and the line says why.
  dir.MakeFile("other/x1.txt");
  dir.MakeFile("other/temp", "a file");
  window.reset();
  OpenWithList(dir / "other");
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{std::string("temp |  | ") + Tr("対象外 (番号がありません)"),
                                      "x1.txt | temp/x2.txt | " + Conflict("temp を使えません")}));
  EXPECT_EQ(Summary(), Conflicts(2, 1) + " (" + Tr("temp がフォルダではありません") + ")");
}

TEST_F(PlanWindowTest, FollowsTheWindowLive) {
  dir.MakeFile("work/IMG_2004_01.JPG");
  dir.MakeFile("work/Notes.TXT");
  TForm1& form = OpenWithList(dir / "work");
  EXPECT_EQ(Rows()[0], "IMG_2004_01.JPG | temp/IMG_2005_01.JPG | " + ToDo());
  // A position typed: the second number moves.
  form.SpinEdit2->setFocus();
  form.SpinEdit2->selectAll();
  QTest::keyClicks(form.SpinEdit2, "2");
  EXPECT_EQ(Rows()[0], "IMG_2004_01.JPG | temp/IMG_2004_02.JPG | " + ToDo());
  // The characters page, then only one item selected.
  form.PageControl1->setCurrentIndex(1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"IMG_2004_01.JPG | img_2004_01.jpg | " + ToDo(),
                                              "Notes.TXT | notes.txt | " + ToDo()}));
  ClickFile("Notes.TXT");
  EXPECT_EQ(Rows(), std::vector<std::string>{"Notes.TXT | notes.txt | " + ToDo()});
  // After a batch the list shows the folder as it is now: nothing selected.
  QTest::mouseClick(form.PlanList()->ConvertButton(), Qt::LeftButton);
  EXPECT_EQ(ListFolder(dir / "work"), "IMG_2004_01.JPG notes.txt");
  EXPECT_EQ(Rows(), std::vector<std::string>{});
  EXPECT_FALSE(form.PlanList()->ConvertButton()->isEnabled());
  EXPECT_EQ(Summary(), Conflicts(0, 0));
}

TEST_F(PlanWindowTest, ItsConvertButtonDoesWhatAltMDoes) {
  std::vector<std::string> messages;
  for (const char* how : {"button", "alt+m"}) {
    const std::string folder = dir / how;
    for (const char* name : {"a9.txt", "a09.txt", "b1.txt"})
      dir.MakeFile(std::string(how) + "/" + name, name);
    TForm1& form = OpenWithList(folder);
    if (std::string(how) == "button") {
      QTest::mouseClick(form.PlanList()->ConvertButton(), Qt::LeftButton);
    } else {
      QTest::keyClick(&form, Qt::Key_M, Qt::AltModifier);
    }
    EXPECT_EQ(ListFolder(folder + "/temp"), "b2.txt") << how;
    messages = errors.Messages();
    window.reset();
  }
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], messages[1]);
}

// The screen here is smaller than the window and the list side by side: the list is narrowed or
// moved, never left partly off the screen.
TEST_F(PlanWindowTest, OpensInsideTheScreen) {
  dir.MakeFile("work/a1.txt");
  TForm1& form = OpenWithList(dir / "work");
  const QRect available = form.screen()->availableGeometry();
  ASSERT_LT(available.width(), form.frameGeometry().right() + 8 + 760) << "screen too large";
  const QRect list = form.PlanList()->frameGeometry();
  EXPECT_TRUE(available.contains(list))
      << list.x() << "," << list.y() << " " << list.width() << "x" << list.height();
  EXPECT_GT(list.left(), form.frameGeometry().right());  // still beside the window
}

// The window and its list follow what other programs do in the folder shown.
TEST_F(PlanWindowTest, AnItemMadeUnderANewNameBecomesAConflict) {
  struct Case {
    int page;        // 0 renumber (new names in temp), 1 case
    bool tempThere;  // then only the list itself watches where the new name comes
    const char* made;
  };
  // The new name itself; "temp" made a file, so that no new name can be made in it; the case
  // page's new name in the folder.
  for (const Case& c :
       {Case{0, true, "work/temp/IMG_2005_01.JPG"}, Case{0, false, "work/temp/IMG_2005_01.JPG"},
        Case{0, false, "work/temp"}, Case{1, false, "work/img_2004_01.jpg"}}) {
    SCOPED_TRACE(c.made);
    std::filesystem::remove_all(dir / "work");
    dir.MakeFile("work/IMG_2004_01.JPG");
    if (c.tempThere) dir.MakeFolder("work/temp");
    TForm1& form = OpenWithList(dir / "work");
    form.PageControl1->setCurrentIndex(c.page);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Rows()[0].find("| " + ToDo()) != std::string::npos; }));
    dir.MakeFile(c.made);
    // The status says it conflicts, whatever the reason.
    const std::string conflict = "| " + Substitute(Tr("衝突: %1"), {""});
    QTRY_VERIFY_WITH_TIMEOUT(Rows()[0].find(conflict) != std::string::npos, 10000);
    EXPECT_EQ(Summary().rfind(Conflicts(1, 1), 0), 0u) << Summary();
    window.reset();
  }
}

class WindowFollowTest : public FormTest {
protected:
  std::vector<std::string> Items() {
    auto& items = window->FileListBox1->Items();
    std::vector<std::string> names(static_cast<std::size_t>(items.Count()));
    for (std::size_t i = 0; i < names.size(); ++i) names[i] = items.Text(static_cast<int>(i));
    return names;
  }
  std::vector<std::string> Selected() {
    std::vector<std::string> names;
    auto& items = window->FileListBox1->Items();
    for (int i = 0; i < items.Count(); ++i) {
      if (items.Selected(i)) names.push_back(items.Text(i));
    }
    return names;
  }
  std::string Status() { return window->StatusBar1->currentMessage().toStdString(); }
};

using Names = std::vector<std::string>;

TEST_F(WindowFollowTest, TheItemListFollowsOtherProgramsTheSelectionAndPreviewToo) {
  for (const char* name : {"a1.jpg", "b1.jpg", "c1.jpg", "d1.jpg", "e1.jpg"}) {
    dir.MakeFile(std::string("work/") + name);
  }
  WriteSettings("[videvu]\nDir=" + (dir / "work") + "\n");
  TForm1& form = Open();
  Show();
  ClickFile("b1.jpg");
  ClickFile("d1.jpg", Qt::ControlModifier);
  ASSERT_EQ(form.Label5->Caption(), "b1.jpg");
  dir.MakeFile("work/bb1.jpg");
  std::filesystem::remove(dir / "work/c1.jpg");
  std::filesystem::rename(dir / "work/e1.jpg", dir / "work/f1.jpg");
  QTRY_COMPARE_WITH_TIMEOUT(Items(), (Names{"a1.jpg", "b1.jpg", "bb1.jpg", "d1.jpg", "f1.jpg"}),
                            10000);
  EXPECT_EQ(Selected(), (Names{"b1.jpg", "d1.jpg"}));
  // The first selected item gone, the preview shows the one that is first now.
  std::filesystem::remove(dir / "work/b1.jpg");
  QTRY_COMPARE_WITH_TIMEOUT(form.Label5->Caption(), std::string("d1.jpg"), 10000);
  EXPECT_EQ(Selected(), Names{"d1.jpg"});

  // Folders as items: a sub-folder made behind the window is listed.
  form.ComboBox1->setFocus();
  QTest::keyClick(form.ComboBox1, Qt::Key_Down);
  ASSERT_EQ(form.Mode(), ListMode::Folder);
  dir.MakeFolder("work/Sub");
  QTRY_COMPARE_WITH_TIMEOUT(Items(), Names{"Sub"}, 10000);
  EXPECT_TRUE(errors.Messages().empty());
}

TEST_F(WindowFollowTest, ItsOwnBatchReadsTheListsOnlyOnce) {
  for (const char* name : {"A.TXT", "B.TXT", "C.TXT"}) dir.MakeFile(std::string("work/") + name);
  dir.MakeFolder("work/Sub");
  TForm1& form = OpenOnEverything(dir / "work");
  form.PageControl1->setCurrentIndex(1);  // to lower case
  QSignalSpy items(form.FileListBox1->model(), &QAbstractItemModel::modelReset);
  QSignalSpy folders(form.DirectoryListBox1->model(), &QAbstractItemModel::modelReset);
  test::NotificationCount followed(form.FileListBox1->OnFollow);
  QTest::keyClick(&form, Qt::Key_M, Qt::AltModifier);
  ASSERT_EQ(Items(), (Names{"a.txt", "b.txt", "c.txt"}));
  const auto itemReadings = items.count();
  const auto folderReadings = folders.count();
  QTest::qWait(1500);  // the news of its own renames has come and gone
  EXPECT_EQ(items.count(), itemReadings);
  EXPECT_EQ(folders.count(), folderReadings);
  EXPECT_EQ(followed.count(), 0);
  // And still follows others.
  dir.MakeFile("work/d.txt");
  QTRY_COMPARE_WITH_TIMEOUT(Items(), (Names{"a.txt", "b.txt", "c.txt", "d.txt"}), 10000);
}

TEST_F(WindowFollowTest, TheFolderGoneTheWindowMovesUpAndSaysSo) {
  dir.MakeFile("work/outer.txt");
  dir.MakeFile("work/shown/inner/x.txt");
  WriteSettings("[videvu]\nDir=" + (dir / "work/shown/inner") + "\n");
  TForm1& form = Open();
  Show();
  ASSERT_EQ(Items(), Names{"x.txt"});
  std::filesystem::remove_all(dir / "work/shown");
  QTRY_COMPARE_WITH_TIMEOUT(form.DirectoryListBox1->CurrentFolder(), dir / "work", 10000);
  EXPECT_EQ(Items(), Names{"outer.txt"});
  EXPECT_NE(Status().find("inner"), std::string::npos) << Status();
  EXPECT_TRUE(errors.Messages().empty());  // no error box
  // The batch takes the folder shown now.
  form.FileListBox1->setFocus();
  QTest::keyClick(form.FileListBox1, Qt::Key_A, Qt::ControlModifier);
  form.PageControl1->setCurrentIndex(1);
  QTest::keyClick(&form, Qt::Key_M, Qt::AltModifier);
  EXPECT_EQ(ListFolder(dir / "work"), "outer.txt");
  EXPECT_TRUE(errors.Messages().empty());
}

// A watcher the system refuses, as once fs.inotify.max_user_watches is used up.
class ExhaustedWatcher : public FolderWatcher {
public:
  std::unique_ptr<FolderWatch> Watch(const std::string&, PlatformResult& result) override {
    result = PlatformResult::FromErrno(ENOSPC);
    return nullptr;
  }
};

TEST_F(WindowFollowTest, WithoutWatchesItWorksAsBeforeAndSaysSoOnce) {
  ExhaustedWatcher watcher;
  errors.services.watcher = &watcher;
  dir.MakeFile("work/A.TXT");
  WriteSettings("[videvu]\nDir=" + (dir / "work") + "\n");
  TForm1& form = Open();
  Show();
  // Said for the folder it opened, once: its lists read again say nothing more.
  EXPECT_NE(Status().find("max_user_watches"), std::string::npos) << Status();
  QSignalSpy said(form.StatusBar1, &QStatusBar::messageChanged);
  form.DirectoryListBox1->Refresh();
  form.FileListBox1->Refresh();
  EXPECT_EQ(said.count(), 0);
  // As today: what changes shows when the folder is read again, and batches work.
  dir.MakeFile("work/B.TXT");
  form.DirectoryListBox1->Refresh();
  EXPECT_EQ(Items(), (Names{"A.TXT", "B.TXT"}));
  form.FileListBox1->setFocus();
  QTest::keyClick(form.FileListBox1, Qt::Key_A, Qt::ControlModifier);
  form.PageControl1->setCurrentIndex(1);
  QTest::keyClick(&form, Qt::Key_M, Qt::AltModifier);
  EXPECT_EQ(ListFolder(dir / "work"), "a.txt b.txt");
  EXPECT_TRUE(errors.Messages().empty());
}

}  // namespace
}  // namespace ostrel
