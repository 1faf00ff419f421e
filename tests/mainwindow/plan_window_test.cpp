// The list of every selected item's new name and status, following the window live.
#include <QBrush>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "browser/t_spin_edit.h"
#include "form_fixture.h"
#include "mainwindow/plan_window.h"
#include "support/faults.h"

namespace ostrel {
namespace {

using test::FormTest;
using test::ListFolder;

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
  EXPECT_EQ(form.PlanList()->windowTitle(), QStringLiteral("変換一覧"));
  EXPECT_EQ(Rows(),
            (std::vector<std::string>{
                "a1.txt | temp/a2.txt | 変換します",
                "a09.txt | temp/a10.txt | 衝突: ほかの項目と同じ新しい名前になります",
                "a9.txt | temp/a10.txt | 衝突: ほかの項目と同じ新しい名前になります",
                "b1.txt | temp/b2.txt | 衝突: 同じ名前の項目がすでにあります",
                "c20041231235959.txt |  | 規則の誤り: '20041231235959' は整数ではありません",
                "d1.txt | temp/d2.txt | 処理されません (前の項目の規則の誤りで打ち切り)",
                "readme.txt |  | 処理されません (前の項目の規則の誤りで打ち切り)",
            }));
  EXPECT_EQ(Summary(), "7 件中 4 件が衝突");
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
  EXPECT_EQ(Rows(), (std::vector<std::string>{"temp |  | 対象外 (番号がありません)",
                                              "x1.txt | temp/x2.txt | 衝突: temp を使えません"}));
  EXPECT_EQ(Summary(), "2 件中 1 件が衝突 (temp がフォルダではありません)");
}

TEST_F(PlanWindowTest, FollowsTheWindowLive) {
  dir.MakeFile("work/IMG_2004_01.JPG");
  dir.MakeFile("work/Notes.TXT");
  TForm1& form = OpenWithList(dir / "work");
  EXPECT_EQ(Rows()[0], "IMG_2004_01.JPG | temp/IMG_2005_01.JPG | 変換します");
  // A position typed: the second number moves.
  form.SpinEdit2->setFocus();
  form.SpinEdit2->selectAll();
  QTest::keyClicks(form.SpinEdit2, "2");
  EXPECT_EQ(Rows()[0], "IMG_2004_01.JPG | temp/IMG_2004_02.JPG | 変換します");
  // The characters page, then only one item selected.
  form.PageControl1->setCurrentIndex(1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"IMG_2004_01.JPG | img_2004_01.jpg | 変換します",
                                              "Notes.TXT | notes.txt | 変換します"}));
  ClickFile("Notes.TXT");
  EXPECT_EQ(Rows(), std::vector<std::string>{"Notes.TXT | notes.txt | 変換します"});
  // After a batch the list shows the folder as it is now: nothing selected.
  QTest::mouseClick(form.PlanList()->ConvertButton(), Qt::LeftButton);
  EXPECT_EQ(ListFolder(dir / "work"), "IMG_2004_01.JPG notes.txt");
  EXPECT_EQ(Rows(), std::vector<std::string>{});
  EXPECT_FALSE(form.PlanList()->ConvertButton()->isEnabled());
  EXPECT_EQ(Summary(), "0 件中 0 件が衝突");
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

}  // namespace
}  // namespace ostrel
