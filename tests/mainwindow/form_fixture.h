#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>

#include "batch/journal.h"
#include "browser/t_file_list_box.h"
#include "browser/t_spin_edit.h"
#include "mainwindow/t_form1.h"
#include "platform/profile.h"
#include "support/environment.h"
#include "support/listening_services.h"
#include "support/temp_dir.h"
#include "text/code_page.h"

namespace ostrel::test {

// A window over a temporary settings folder and a temporary home folder ("program"), with the error
// box replaced by a list of the messages it would have shown.
class FormTest : public ::testing::Test {
protected:
  FormTest() {
    SetActiveCodePage(Utf8CodePage());
    dir.MakeFolder("program");
  }
  ~FormTest() override { window.reset(); }

  std::string SettingsFile() const { return dir / "config/videvu.ini"; }
  void WriteSettings(const std::string& text) {
    dir.MakeFolder("config");
    dir.MakeFile("config/videvu.ini", text);
  }

  TForm1& Open(const std::string& startFolder = {}) {
    TForm1Environment environment;
    environment.startFolder = startFolder;
    environment.defaultFolder = dir / "program";
    environment.profile = &profile;
    environment.journal = &journal;
    environment.services = errors.services;
    environment.confirm = [this](const std::string& question) {
      questions.push_back(question);
      return answer;
    };
    window = std::make_unique<TForm1>(environment);
    return *window;
  }
  TForm1& Show() {
    window->show();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return *window;
  }

  // The window on folder, every item selected, the amount typed as 1.
  TForm1& OpenOnEverything(const std::string& folder) {
    WriteSettings("[videvu]\nDir=" + folder + "\n");
    Open();
    Show();
    window->FileListBox1->setFocus();
    QTest::keyClick(window->FileListBox1, Qt::Key_A, Qt::ControlModifier);
    window->SpinEdit1->setFocus();
    window->SpinEdit1->selectAll();
    QTest::keyClicks(window->SpinEdit1, "1");
    return *window;
  }

  // The centre of entry row of a list, in its viewport.
  template <class List>
  static QPoint Row(List* list, int row) {
    return list->visualRect(list->model()->index(row, 0)).center();
  }
  int FileRow(const std::string& name) {
    auto& items = window->FileListBox1->Items();
    for (int i = 0; i < items.Count(); ++i) {
      if (items.Text(i) == name) return i;
    }
    ADD_FAILURE() << "no entry " << name;
    return -1;
  }
  void ClickFile(const std::string& name, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(window->FileListBox1->viewport(), Qt::LeftButton, modifiers,
                      Row(window->FileListBox1, FileRow(name)));
  }

  TempDir dir;
  FileProfileService profile{dir / "config"};
  JournalStore journal{dir / "state/ostrel"};
  // For a window a test opens on the system's settings and journal rather than through Open().
  RedirectedSettings settings{dir.Path()};
  ListeningServices errors;
  std::vector<std::string> questions;  // asked of the user, answered with `answer`
  bool answer = true;
  std::unique_ptr<TForm1> window;
};

}  // namespace ostrel::test
