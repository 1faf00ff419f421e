// Long batches: a progress window with cancel, a window that keeps answering, a close that waits.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <thread>

#include "browser/t_directory_list_box.h"
#include "browser/t_spin_edit.h"
#include "form_fixture.h"
#include "mainwindow/background_batch.h"
#include "mainwindow/batch_progress_window.h"
#include "support/faults.h"
#include "support/texts.h"

namespace ostrel {
namespace {

using test::FormTest;
using test::ListFolder;
using test::ReadFile;

constexpr int kFiles = 120;

std::string FileName(int i) { return "f" + std::to_string(1000 + i) + ".bin"; }

void MakeFiles(const std::string& folder) {
  for (int i = 0; i < kFiles; ++i)
    test::WriteFile(folder + "/" + FileName(i), std::string(3000, 'p'));
}

// Every copy in temp is whole, and no temporary file is left.
int WholeCopies(const std::string& temp) {
  int count = 0;
  std::istringstream names(ListFolder(temp));
  for (std::string name; names >> name; ++count) {
    EXPECT_EQ(name.find(".ostrel"), std::string::npos) << name;
    EXPECT_EQ(ReadFile(temp + "/" + name), std::string(3000, 'p')) << name;
  }
  return count;
}

class ProgressTest : public FormTest {
protected:
  // Runs during the batch, after ms milliseconds, on the UI thread.
  void During(int ms, std::function<void()> step) { QTimer::singleShot(ms, qApp, std::move(step)); }
};

// Each copy waits 20 ms here (see the parent case), so the batch runs for about 2.4 s.
TEST_F(ProgressTest, DISABLED_EscapeCancelsChild) {
  const std::string folder = std::getenv("OSTREL_TEST_FOLDER");
  TForm1& form = OpenOnEverything(folder);
  bool seen = false;
  QString shown;
  During(900, [&] {
    BatchProgressWindow* progress = form.Batch().ProgressWindow();
    ASSERT_NE(progress, nullptr);
    seen = progress->isVisible();
    shown = progress->windowTitle();
    // The window answers: it repaints, and a click on its controls is dropped.
    form.repaint();
    QTest::mouseClick(form.PMBtn, Qt::LeftButton);
    QTest::keyClick(progress, Qt::Key_Escape);
  });
  QTest::mouseClick(form.PMBtn, Qt::LeftButton);
  EXPECT_TRUE(seen);
  EXPECT_EQ(shown, test::TrQt("ostrel::BatchProgressWindow", "変換中"));
  const int copies = WholeCopies(folder + "/temp");
  EXPECT_GT(copies, 0);
  EXPECT_LT(copies, kFiles);
  ASSERT_EQ(errors.Messages().size(), 1u);
  EXPECT_EQ(errors.Messages()[0],
            Substitute(Tr("中止しました: %1 個を変換し、%2 個は変換していません"),
                       {std::to_string(copies), std::to_string(kFiles - copies)}));
  // Both lists were refreshed before the report: temp shows among the folders.
  bool tempShown = false;
  for (int i = 0; i < form.DirectoryListBox1->Count(); ++i) {
    tempShown |= form.DirectoryListBox1->Text(i) == "temp";
  }
  EXPECT_TRUE(tempShown);
}

TEST_F(ProgressTest, DISABLED_CloseDuringABatchChild) {
  const std::string folder = std::getenv("OSTREL_TEST_FOLDER");
  TForm1& form = OpenOnEverything(folder);
  During(700, [&] { form.close(); });
  QTest::mouseClick(form.PMBtn, Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(errors.Messages(), std::vector<std::string>{});  // asks nothing, reports nothing
  EXPECT_NE(ReadFile(SettingsFile()).find("Dir=" + folder + "\n"), std::string::npos);
  const int copies = WholeCopies(folder + "/temp");
  EXPECT_GT(copies, 0);
  EXPECT_LT(copies, kFiles);
}

// Runs the child case on folder, filled by MakeFiles, with every copy slowed down so that the batch
// is still running when the child acts; its exit status.
int RunWithSlowCopies(const std::string& child, const std::string& folder) {
  MakeFiles(folder);
  return test::RunWithFaultShim(
      child, {"OSTREL_TEST_FOLDER=" + folder, "OSTREL_FAULT_CALL=copy_file_range",
              "OSTREL_FAULT_DELAY_MS=20"});
}

TEST(Progress, EscapeCancelsALongBatchAndTheReportCountsIt) {
  test::TempDir dir;
  EXPECT_EQ(RunWithSlowCopies("ProgressTest.DISABLED_EscapeCancelsChild", dir.Path()), 0);
  EXPECT_GT(WholeCopies(dir / "temp"), 0);
}

TEST(Progress, ClosingDuringABatchFinishesTheItemAndCloses) {
  test::TempDir dir;
  EXPECT_EQ(RunWithSlowCopies("ProgressTest.DISABLED_CloseDuringABatchChild", dir.Path()), 0);
  EXPECT_LT(WholeCopies(dir / "temp"), kFiles);
}

// Records whether a progress window was ever shown.
class ShownWatcher : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<BatchProgressWindow*>(watched)) shown = true;
    return false;
  }
  bool shown = false;
};

TEST_F(ProgressTest, AShortBatchShowsNoProgressWindow) {
  dir.MakeFolder("few");
  for (int i = 0; i < 3; ++i) dir.MakeFile("few/" + FileName(i), std::string(3000, 'p'));
  TForm1& form = OpenOnEverything(dir / "few");
  ShownWatcher watcher;
  qApp->installEventFilter(&watcher);
  QTest::mouseClick(form.PMBtn, Qt::LeftButton);
  qApp->removeEventFilter(&watcher);
  EXPECT_FALSE(watcher.shown);
  EXPECT_EQ(WholeCopies(dir / "few/temp"), 3);
  EXPECT_EQ(errors.Messages(), std::vector<std::string>{});
}

// What grows with a batch runs aside: the window's thread turns its event loop meanwhile (a timer
// of its own fires while the work waits for it), its controls take no input, and a failure of the
// work comes back to the caller as it was raised.
TEST_F(ProgressTest, WorkAsideLeavesTheWindowAnsweringAndItsFailureComesBack) {
  dir.MakeFolder("few");
  dir.MakeFile("few/" + FileName(0), "p");
  TForm1& form = OpenOnEverything(dir / "few");
  struct Case {
    bool fails;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    std::atomic<bool> answered{false};
    bool runningMeanwhile = false;
    During(50, [&] {
      runningMeanwhile = form.Batch().Running();
      // Dropped: no batch starts inside another one's work.
      QTest::mouseClick(form.PMBtn, Qt::LeftButton);
      answered = true;
    });
    const auto work = [&] {
      for (int waited = 0; !answered && waited < 10000; waited += 5) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (c.fails) throw EInOutError(0, "aside");
    };
    if (c.fails) {
      EXPECT_THROW(form.Batch().Aside(work), EInOutError);
    } else {
      form.Batch().Aside(work);
    }
    EXPECT_TRUE(answered) << c.fails;
    EXPECT_TRUE(runningMeanwhile) << c.fails;
    EXPECT_FALSE(form.Batch().Running()) << c.fails;
  }
  EXPECT_FALSE(QDir(QString::fromStdString(dir / "few/temp")).exists());
  EXPECT_EQ(errors.Messages(), std::vector<std::string>{});
}

}  // namespace
}  // namespace ostrel
