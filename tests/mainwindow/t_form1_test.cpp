#include "mainwindow/t_form1.h"

#include <QItemSelection>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTextBrowser>

#include "browser/t_directory_list_box.h"
#include "browser/t_drive_combo_box.h"
#include "browser/t_spin_edit.h"
#include "form_fixture.h"
#include "mainwindow/about_box.h"
#include "mainwindow/guide_window.h"
#include "mainwindow/plan_window.h"
#include "mainwindow/t_label.h"
#include "support/faults.h"
#include "support/texts.h"

namespace ostrel {
namespace {

using test::FormTest;
using test::ListFolder;
using test::ReadFile;
using test::TrQt;

// The window's own words in the active language.
QString Caption(const char* text) { return TrQt("ostrel::TForm1", text); }
// The status line's words after a batch: a count, the separator between counts, the promise.
QString Counted(const char* text, int count) { return TrQt("BatchSummary", text, count); }
QString And() { return TrQt("BatchSummary", "、"); }
QString Undoable() { return TrQt("BatchSummary", " — Ctrl+Z で元に戻せます"); }

std::vector<std::string> Names(TForm1& form) {
  std::vector<std::string> names;
  auto& items = form.FileListBox1->Items();
  names.reserve(static_cast<std::size_t>(items.Count()));
  for (int i = 0; i < items.Count(); ++i) names.push_back(items.Text(i));
  return names;
}

void TypeInto(TSpinEdit* field, const QString& text) {
  // Tab order reaches the field with its text selected, so typing replaces it.
  field->setFocus(Qt::TabFocusReason);
  field->selectAll();
  QTest::keyClicks(field, text);
}

TEST_F(FormTest, LayoutNamesBoundsAndCaptions) {
  TForm1& form = Open();
  Show();
  struct Row {
    QWidget* control;
    QRect bounds;
  };
  const Row rows[] = {
      {form.DriveComboBox1, {8, 8, 177, 18}}, {form.DirectoryListBox1, {8, 32, 177, 153}},
      {form.ComboBox1, {192, 8, 177, 20}},    {form.FileListBox1, {192, 32, 177, 153}},
      {form.PageControl1, {8, 192, 361, 73}}, {form.Panel1, {8, 275, 361, 77}},
      {form.PMBtn, {184, 368, 185, 25}},      {form.SpinEdit2, {96, 13, 81, 21}},
      {form.SpinEdit1, {264, 12, 81, 21}},    {form.ComboBox2, {93, 13, 121, 20}},
  };
  for (const auto& row : rows) EXPECT_EQ(row.control->geometry(), row.bounds) << row.control;
  EXPECT_EQ(form.Client->geometry().topLeft(), QPoint(0, form.menuBar()->height()));
  EXPECT_EQ(form.windowTitle(), "Ostrel");
  EXPECT_EQ(form.PMBtn->text(), Caption("変換(&M)"));
  EXPECT_EQ(form.Label1->Caption(), "Ostrel ver3.1");
  EXPECT_EQ(form.Label9->Caption(), Caption("Before：").toStdString());
  EXPECT_EQ(form.Label10->Caption(), Caption("After  ：").toStdString());
  EXPECT_EQ(form.PageControl1->tabText(0), Caption("数値"));
  EXPECT_EQ(form.PageControl1->tabText(1), Caption("文字"));
  EXPECT_EQ(form.ComboBox1->currentText(), "File");
  EXPECT_EQ(form.ComboBox2->currentText(), Caption("大文字→小文字"));
  EXPECT_EQ(form.SpinEdit2->text(), "1");
  EXPECT_EQ(form.SpinEdit2->maxLength(), 2);
  EXPECT_EQ(form.SpinEdit1->text(), "0");
  EXPECT_EQ(QApplication::focusWidget(), form.FileListBox1);

  // The status line lies below the client area, and the client area holds every control.
  EXPECT_LE(form.Client->geometry().bottom(), form.StatusBar1->geometry().top());
  for (const auto& row : rows) {
    EXPECT_TRUE(form.Client->rect().contains(row.control->mapTo(form.Client, QPoint())))
        << row.control;
    EXPECT_TRUE(form.Client->rect().contains(
        row.control->mapTo(form.Client, row.control->rect().bottomRight())))
        << row.control;
  }

  // Made larger, the two lists share the extra width and take the extra height; the settings,
  // the preview and the button keep their distance from the bottom, the button from the right.
  const QRect label1 = form.Label1->geometry();
  const QRect label2 = form.Label2->geometry();
  form.resize(385 + 215, 450 + 250);
  const Row larger[] = {
      {form.DriveComboBox1, {8, 8, 177 + 107, 18}},
      {form.DirectoryListBox1, {8, 32, 177 + 107, 153 + 250}},
      {form.ComboBox1, {192 + 107, 8, 177 + 108, 20}},
      {form.FileListBox1, {192 + 107, 32, 177 + 108, 153 + 250}},
      {form.PageControl1, {8, 192 + 250, 361 + 215, 73}},
      {form.Panel1, {8, 275 + 250, 361 + 215, 77}},
      {form.PMBtn, {184 + 215, 368 + 250, 185, 25}},
      {form.SpinEdit2, {96, 13, 81, 21}},
      {form.SpinEdit1, {264, 12, 81, 21}},
      {form.ComboBox2, {93, 13, 121, 20}},
  };
  for (const auto& row : larger) EXPECT_EQ(row.control->geometry(), row.bounds) << row.control;
  EXPECT_EQ(form.Label1->geometry(), label1.translated(0, 250));
  EXPECT_EQ(form.Label2->geometry(), label2.translated(0, 250));

  // Back at the designed size, or smaller, everything is where it was designed.
  for (const QSize size : {QSize(385, 450), QSize(300, 300)}) {
    form.resize(size);
    for (const auto& row : rows) EXPECT_EQ(row.control->geometry(), row.bounds) << row.control;
  }
}

TEST_F(FormTest, TypicalRenumberingStepByStep) {
  dir.MakeFolder("photos/2004");
  for (const char* name : {"IMG_001.JPG", "IMG_002.JPG", "IMG_010.JPG", "notes.txt"}) {
    dir.MakeFile(std::string("photos/2004/") + name, name);
  }
  WriteSettings("[videvu]\nDir=" + (dir / "photos") + "\n");
  TForm1& form = Open();
  Show();
  EXPECT_EQ(form.DriveComboBox1->DriveLetter(), "/");
  EXPECT_EQ(form.DirectoryListBox1->CurrentFolder(), dir / "photos");

  // The folder: a double-click on the sub-folder's entry.
  auto* folders = form.DirectoryListBox1;
  int sub = -1;
  for (int i = 0; i < folders->Count(); ++i) {
    if (folders->Text(i) == "2004") sub = i;
  }
  ASSERT_GE(sub, 0);
  QTest::mouseDClick(folders->viewport(), Qt::LeftButton, {}, Row(folders, sub));
  EXPECT_EQ(form.DirectoryListBox1->CurrentFolder(), dir / "photos/2004");
  EXPECT_EQ(Names(form),
            (std::vector<std::string>{"IMG_001.JPG", "IMG_002.JPG", "IMG_010.JPG", "notes.txt"}));

  // The selection: the preview shows the first selected name.
  ClickFile("IMG_002.JPG");
  ClickFile("IMG_010.JPG", Qt::ControlModifier);
  ClickFile("notes.txt", Qt::ControlModifier);
  EXPECT_EQ(form.Label5->Caption(), "IMG_002.JPG");
  EXPECT_EQ(form.Label7->Caption(), "IMG_002.JPG");  // amount 0

  // Position and amount, typed: every keystroke re-runs the preview.
  TypeInto(form.SpinEdit1, "-1");
  EXPECT_EQ(form.Label7->Caption(), "IMG_001.JPG");
  // The lone "-" on the way was no integer, and the error box said so.
  EXPECT_EQ(errors.Messages(),
            std::vector<std::string>{Substitute(Tr("'%1' は整数ではありません"), {"-"})});
  TypeInto(form.SpinEdit2, "2");
  EXPECT_EQ(form.Label7->Caption(), "");  // no second number
  TypeInto(form.SpinEdit2, "1");
  TypeInto(form.SpinEdit1, "5");
  EXPECT_EQ(form.Label7->Caption(), "IMG_007.JPG");

  // Convert with the mouse.
  QTest::mouseClick(form.PMBtn, Qt::LeftButton);
  EXPECT_EQ(ListFolder(dir / "photos/2004/temp"), "IMG_007.JPG IMG_015.JPG");
  EXPECT_EQ(ReadFile(dir / "photos/2004/temp/IMG_015.JPG"), "IMG_010.JPG");
  EXPECT_EQ(form.Label5->Caption(), "IMG_002.JPG");  // the preview stays
  // The folder list shows "temp" now; the item list is refilled, nothing selected.
  bool tempShown = false;
  for (int i = 0; i < folders->Count(); ++i) tempShown |= folders->Text(i) == "temp";
  EXPECT_TRUE(tempShown);
  EXPECT_EQ(form.FileListBox1->SelectedName(), "");
  EXPECT_EQ(errors.Messages().size(), 1u);
}

TEST_F(FormTest, CaseConversionOnTheCharactersPage) {
  dir.MakeFolder("work");
  dir.MakeFile("work/IMG_0001.JPG", "photo");
  dir.MakeFile("work/Other.TXT", "other");
  WriteSettings("[videvu]\nDir=" + (dir / "work") + "\n");
  TForm1& form = Open();
  Show();
  ClickFile("IMG_0001.JPG");
  EXPECT_EQ(form.Label7->Caption(), "IMG_0001.JPG");

  QTabBar* tabs = form.PageControl1->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  EXPECT_EQ(form.PageControl1->currentIndex(), 1);
  EXPECT_EQ(form.Label7->Caption(), "img_0001.jpg");

  form.ComboBox2->setFocus();
  QTest::keyClick(form.ComboBox2, Qt::Key_Down);
  EXPECT_EQ(form.ComboBox2->currentIndex(), 1);
  EXPECT_EQ(form.Label7->Caption(), "IMG_0001.JPG");
  QTest::keyClick(form.ComboBox2, Qt::Key_Up);
  EXPECT_EQ(form.Label7->Caption(), "img_0001.jpg");

  QTest::mouseClick(form.PMBtn, Qt::LeftButton);
  EXPECT_EQ(ListFolder(dir / "work"), "Other.TXT img_0001.jpg");
  EXPECT_EQ(Names(form), (std::vector<std::string>{"img_0001.jpg", "Other.TXT"}));
}

TEST_F(FormTest, ModeSwitchEmptiesThePreviewAndListsSubFolders) {
  dir.MakeFolder("work/sub1");
  dir.MakeFolder("work/.hidden");
  dir.MakeFile("work/a1.txt");
  WriteSettings("[videvu]\nDir=" + (dir / "work") + "\n");
  TForm1& form = Open();
  Show();
  ClickFile("a1.txt");
  EXPECT_EQ(form.Label5->Caption(), "a1.txt");
  form.ComboBox1->setFocus();
  QTest::keyClick(form.ComboBox1, Qt::Key_Down);
  EXPECT_EQ(form.Label5->Caption(), "");
  EXPECT_EQ(form.Label7->Caption(), "");
  EXPECT_EQ(Names(form), (std::vector<std::string>{".hidden", "sub1"}));
  QTest::keyClick(form.ComboBox1, Qt::Key_Up);
  EXPECT_EQ(Names(form), std::vector<std::string>{"a1.txt"});
}

TEST_F(FormTest, EmptiedPositionShowsTheErrorAndKeepsTheAfterText) {
  dir.MakeFolder("work");
  dir.MakeFile("work/img5.jpg");
  WriteSettings("[videvu]\nDir=" + (dir / "work") + "\n");
  TForm1& form = Open();
  Show();
  ClickFile("img5.jpg");
  TypeInto(form.SpinEdit1, "1");
  EXPECT_EQ(form.Label7->Caption(), "img6.jpg");
  form.SpinEdit2->setFocus(Qt::MouseFocusReason);
  form.SpinEdit2->end(false);
  QTest::keyClick(form.SpinEdit2, Qt::Key_Backspace);
  ASSERT_EQ(errors.Messages().size(), 1u);
  EXPECT_EQ(errors.Messages()[0], Substitute(Tr("'%1' は整数ではありません"), {""}));
  EXPECT_EQ(form.Label5->Caption(), "img5.jpg");
  EXPECT_EQ(form.Label7->Caption(), "img6.jpg");
  // The program goes on: typing a position again previews again.
  QTest::keyClick(form.SpinEdit2, Qt::Key_2);
  EXPECT_EQ(form.Label7->Caption(), "");
}

TEST_F(FormTest, AltMUsesTheTextsAsTheyStandTheMouseClampsFirst) {
  dir.MakeFolder("work");
  dir.MakeFile("work/img5.jpg", "five");
  WriteSettings("[videvu]\nDir=" + (dir / "work") + "\n");
  TForm1& form = Open();
  Show();
  ClickFile("img5.jpg");
  TypeInto(form.SpinEdit2, "0");  // the preview already reports the position
  ASSERT_EQ(errors.Messages().size(), 1u);

  QTest::keyClick(form.SpinEdit2, Qt::Key_M, Qt::AltModifier);
  ASSERT_EQ(errors.Messages().size(), 2u);
  EXPECT_EQ(errors.Messages()[1],
            Substitute(Tr("リストのインデックスが範囲を超えています (%1)"), {"-1"}));
  EXPECT_EQ(form.SpinEdit2->text(), "0");
  EXPECT_EQ(QApplication::focusWidget(), form.SpinEdit2);
  EXPECT_EQ(ListFolder(dir / "work/temp"), "");  // temp made, nothing copied

  ClickFile("img5.jpg");
  form.SpinEdit2->setFocus();
  QTest::mouseClick(form.PMBtn, Qt::LeftButton);  // takes the focus: 0 becomes 1 first
  EXPECT_EQ(form.SpinEdit2->text(), "1");
  EXPECT_EQ(ListFolder(dir / "work/temp"), "img5.jpg");
}

TEST_F(FormTest, MenuExitClosesAndSavesTheSettings) {
  dir.MakeFolder("work");
  WriteSettings("[videvu]\nDir=" + (dir / "work") + "\n");
  TForm1& form = Open();
  Show();
  QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(form.File1->isVisible());
  QTest::keyClick(form.File1, Qt::Key_X);
  EXPECT_FALSE(form.isVisible());
  EXPECT_NE(ReadFile(SettingsFile()).find("Dir=" + (dir / "work") + "\n"), std::string::npos);
}

// The names handed to a batch are the selected items in list order, each once, however the
// selection was made up: rows picked one by one, ranges that overlap, a range and a row inside it.
TEST_F(FormTest, TheBatchGetsTheSelectedNamesInListOrderEachOnce) {
  dir.MakeFolder("work");
  for (int i = 1; i <= 8; ++i) dir.MakeFile("work/f" + std::to_string(i) + ".txt", "x");
  WriteSettings("[videvu]\nDir=" + (dir / "work") + "\n");
  TForm1& form = Open();
  Show();
  struct Case {
    std::vector<std::pair<int, int>> ranges;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{{6, 6}, {0, 0}, {3, 3}}, {"f1.txt", "f4.txt", "f7.txt"}},
      {{{1, 3}, {2, 5}}, {"f2.txt", "f3.txt", "f4.txt", "f5.txt", "f6.txt"}},
      {{{0, 7}, {4, 4}},
       {"f1.txt", "f2.txt", "f3.txt", "f4.txt", "f5.txt", "f6.txt", "f7.txt", "f8.txt"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    QItemSelection selection;
    const QAbstractItemModel* model = form.FileListBox1->model();
    for (const auto& [top, bottom] : c.ranges) {
      // Merged by hand so that overlapping ranges stay two ranges.
      selection.append(QItemSelectionRange(model->index(top, 0), model->index(bottom, 0)));
    }
    form.FileListBox1->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(form.FileList().SelectedTexts(), c.names) << c.names.size();
  }
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

TEST_F(FormTest, CaptionsReadAsWrittenUnderEveryCodePageAndNamesInTheirOwn) {
  for (const char* codeset : {"SHIFT_JIS", "EUC-JP", "ISO-8859-1"}) {
    SCOPED_TRACE(codeset);
    SetActiveCodePage(CodePageForCodeset(codeset));
    TForm1& form = Open();
    // The window's words in the active language (as written, in Japanese), and the signs and
    // names that every language shares.
    const struct {
      TLabel* label;
      QString text;
    } rows[] = {{form.Label3, Caption("位置")},
                {form.Label4, Caption("増減")},
                {form.Label11, Caption("種類")},
                {form.Label6, Caption("サンプル")},
                {form.Label9, Caption("Before：")},
                {form.Label8, QStringLiteral("▼")},
                {form.Label1, QStringLiteral("Ostrel ver3.1")},
                {form.Label2, QStringLiteral("© Ostrel developers")}};
    for (const auto& row : rows) {
      EXPECT_EQ(row.label->text(), row.text) << row.text.toStdString();
    }
    form.Label5->SetNameCaption("\x83\x41.txt");  // ア.txt in Shift_JIS
    if (std::string(codeset) == "SHIFT_JIS") {
      EXPECT_EQ(form.Label5->text(), QStringLiteral("ア.txt"));
    }
    window.reset();
  }
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// What the status line says after each kind of batch, counted from the steps' outcomes, and the
// preview following its item to the name the batch gave it.
TEST_F(FormTest, AfterABatchTheStatusLineSaysWhatWasDoneAndThePreviewFollows) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    int page;   // 0 numbers, 1 case
    bool mode;  // Folder mode
    bool fromList;
    QString status;
    std::string before, after;  // the preview afterwards
    std::string listed;
  };
  const Case cases[] = {
      {"renumbering with a copy already in temp",
       {"a1.txt", "a2.txt", "a3.txt", "temp/a3.txt"},
       {},
       0,
       false,
       false,
       Counted("%n 件を temp にコピーしました", 2) + And() + Counted("%n 件が衝突", 1) + Undoable(),
       "a1.txt",
       "a2.txt",
       "a2.txt a3.txt a4.txt"},
      {"renumbering a name without a number",
       {"b1.txt", "readme.txt"},
       {},
       0,
       false,
       false,
       Counted("%n 件を temp にコピーしました", 1) + And() + Counted("%n 件は番号なし", 1) +
           Undoable(),
       "b1.txt",
       "b2.txt",
       "b2.txt"},
      {"renumbering folders, from the list of new names",
       {},
       {"c1", "c5"},
       0,
       true,
       true,
       Counted("temp にフォルダを %n 件作りました", 2) + Undoable(),
       "c1",
       "c2",
       "c2 c6"},
      {"lower case, one already lower",
       {"IMG_0001.JPG", "low.txt", "Other.TXT"},
       {},
       1,
       false,
       false,
       Counted("%n 件の名前を変えました", 2) + And() + Counted("%n 件は変更なし", 1) + Undoable(),
       "img_0001.jpg",
       "img_0001.jpg",
       ""},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string relative = "case" + std::to_string(++number);
    const std::string folder = dir / relative;
    dir.MakeFolder(relative);
    for (const auto& name : c.files) dir.MakeFile(relative + "/" + name, name);
    for (const auto& name : c.folders) dir.MakeFolder(relative + "/" + name);
    TForm1& form = OpenOnEverything(folder);
    if (c.mode) {
      form.ComboBox1->setFocus();
      QTest::keyClick(form.ComboBox1, Qt::Key_Down);
      form.FileListBox1->setFocus();
      QTest::keyClick(form.FileListBox1, Qt::Key_A, Qt::ControlModifier);
    }
    if (c.page == 1) {
      QTabBar* tabs = form.PageControl1->tabBar();
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
      EXPECT_EQ(form.Label7->Caption(), "img_0001.jpg");  // before: IMG_0001.JPG
    }
    EXPECT_EQ(form.StatusBar1->currentMessage(), "");
    if (c.fromList) {
      QTest::keyClick(&form, Qt::Key_L, Qt::ControlModifier);
      QTest::mouseClick(form.PlanList()->ConvertButton(), Qt::LeftButton);
    } else {
      QTest::keyClick(&form, Qt::Key_M, Qt::AltModifier);
    }
    EXPECT_EQ(form.StatusBar1->currentMessage(), c.status);
    EXPECT_EQ(form.Label5->Caption(), c.before);
    EXPECT_EQ(form.Label7->Caption(), c.after);
    if (c.page == 0) {
      EXPECT_EQ(ListFolder(folder + "/temp"), c.listed);
    }
    window.reset();
  }
  EXPECT_EQ(ListFolder(dir / "case4"),
            "img_0001.jpg low.txt other.txt");  // the case batch: in place
  // The conflict is told in full as ever, beside the status line's count.
  ASSERT_EQ(errors.Messages().size(), 1u);
  EXPECT_NE(errors.Messages()[0].find("a3.txt"), std::string::npos);
}

TEST_F(FormTest, CtrlZTakesTheBatchBackAndTheStatusLineSaysSo) {
  dir.MakeFile("work/A.TXT", "a");
  dir.MakeFile("work/B.TXT", "b");
  TForm1& form = OpenOnEverything(dir / "work");
  QTabBar* tabs = form.PageControl1->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  QTest::keyClick(&form, Qt::Key_M, Qt::AltModifier);
  EXPECT_EQ(ListFolder(dir / "work"), "a.txt b.txt");
  EXPECT_EQ(form.StatusBar1->currentMessage(), Counted("%n 件の名前を変えました", 2) + Undoable());
  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(ListFolder(dir / "work"), "A.TXT B.TXT");
  EXPECT_EQ(form.StatusBar1->currentMessage(), Counted("%n 件を元に戻しました", 2));
  EXPECT_TRUE(errors.Messages().empty());
}

TEST_F(FormTest, HelpMenuOpensTheGuideAndTheAboutBoxByTheirKeys) {
  TForm1& form = Open();
  Show();
  EXPECT_EQ(form.Help1->title(), Caption("ヘルプ(&H)"));
  EXPECT_EQ(form.Guide1->text(), Caption("使い方(&H)"));
  EXPECT_EQ(form.About1->text(), Caption("Ostrel について(&A)"));
  EXPECT_EQ(form.menuBar()->actions().last(), form.Help1->menuAction());

  // F1 from wherever the focus is.
  form.SpinEdit1->setFocus();
  QTest::keyClick(form.SpinEdit1, Qt::Key_F1);
  ASSERT_NE(form.Guide(), nullptr);
  EXPECT_TRUE(form.Guide()->isVisible());
  const QString guide = form.Guide()->Text()->toPlainText();
  for (const char* text : {"Alt+M", "temp", "Ctrl+Z", "ostrel-cli undo", "Ctrl+L"}) {
    EXPECT_TRUE(guide.contains(QString::fromUtf8(text))) << text;
  }
  form.Guide()->close();
  EXPECT_FALSE(form.Guide()->isVisible());

  // Alt+H, then H: the same guide again.
  form.activateWindow();
  QTest::keyClick(&form, Qt::Key_H, Qt::AltModifier);
  ASSERT_TRUE(form.Help1->isVisible());
  QTest::keyClick(form.Help1, Qt::Key_H);
  EXPECT_TRUE(form.Guide()->isVisible());

  // Alt+H, then A: the version, the licence and the undo promise.
  form.activateWindow();
  QTest::keyClick(&form, Qt::Key_H, Qt::AltModifier);
  ASSERT_TRUE(form.Help1->isVisible());
  QTest::keyClick(form.Help1, Qt::Key_A);
  ASSERT_NE(form.About(), nullptr);
  EXPECT_TRUE(form.About()->isVisible());
  const QString about = form.About()->text() + form.About()->informativeText();
  for (const char* text : {"Ostrel 3.1", "Ctrl+Z", "ostrel-cli undo", "All rights reserved"}) {
    EXPECT_TRUE(about.contains(QString::fromUtf8(text))) << text;
  }
  // The undo promise and the licence, in the active language.
  EXPECT_EQ(form.About()->informativeText(),
            TrQt("ostrel::AboutBox",
                 "<p>どの変換も、「編集」→「元に戻す」(Ctrl+Z) またはコマンド "
                 "<code style=\"white-space: nowrap\">ostrel-cli undo</code> "
                 "で、そっくり元に戻せます。プログラムを閉じた後でも戻せます。</p>"
                 "<p>ライセンス: プロプライエタリ (© 2026 Ostrel developers. All rights "
                 "reserved.)</p>"));
  // Neither blocks the window: a batch can be set up with the guide open.
  EXPECT_FALSE(form.Guide()->isModal());
  EXPECT_EQ(form.About()->windowModality(), Qt::NonModal);
}

}  // namespace
}  // namespace ostrel
