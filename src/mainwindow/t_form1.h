#pragma once

#include <QComboBox>
#include <QFrame>
#include <QMainWindow>
#include <QTabWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "batch/batch_plan.h"
#include "batch/batch_views.h"
#include "browser/services.h"
#include "mainwindow/t_button.h"
#include "mainwindow/t_shape.h"

class QAction;
class QMenu;
class QStatusBar;

namespace ostrel {

class TDriveComboBox;
class TDirectoryListBox;
class TFileListBox;
class TSpinEdit;
class TLabel;
class BackgroundBatch;
class PlanWindow;
class GuideWindow;
class AboutBox;
class ProfileService;
class JournalStore;

// Where the window goes without a saved folder, its settings, the journal its batches are undone
// from, how it asks a yes-or-no question, and what its controls reach; tests replace them.
struct TForm1Environment {
  std::string defaultFolder;  // the user's home folder unless given
  std::string startFolder;    // named on the command line: wins over the saved folder this run
  ProfileService* profile = nullptr;
  JournalStore* journal = nullptr;
  std::function<bool(const std::string& question)> confirm;
  Services services;
};

// The one window: browser controls on the left and right, the two settings pages, the preview
// and the convert button, laid out in pixels below the menu bar, and a status line at the bottom
// that tells what the last batch did. Made larger, the two lists take the room.
class TForm1 : public QMainWindow, public BatchWindow {
  Q_OBJECT
public:
  explicit TForm1(TForm1Environment environment = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  // Controls, by the names the rest of the program uses.
  TDriveComboBox* DriveComboBox1;
  TDirectoryListBox* DirectoryListBox1;
  QComboBox* ComboBox1;
  TFileListBox* FileListBox1;
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QFrame* Panel1;
  TButton* PMBtn;
  TLabel* Label1;
  TLabel* Label2;
  TShape* Shape1;
  TLabel* Label3;
  TSpinEdit* SpinEdit2;
  TShape* Shape2;
  TLabel* Label4;
  TSpinEdit* SpinEdit1;
  TShape* Shape4;
  TLabel* Label11;
  QComboBox* ComboBox2;
  TShape* Shape3;
  TLabel* Label6;
  TLabel* Label9;
  TLabel* Label5;
  TLabel* Label8;
  TLabel* Label10;
  TLabel* Label7;
  QMenu* File1;
  QAction* Exit1;
  QMenu* Edit1;
  QAction* Undo1;
  QMenu* View1;
  QAction* List1;
  QMenu* Help1;
  QAction* Guide1;
  QAction* About1;
  QStatusBar* StatusBar1;
  QWidget* Client;  // the client area below the menu bar; every bound is relative to it

  // Handlers.
  void FormCreate();
  void FormClose();
  // The batch that the convert button runs, while it runs.
  BackgroundBatch& Batch() { return *batch_; }
  void DriveComboBox1Change();
  void DirectoryListBox1Change();
  void ComboBox1Change();
  void FileListBox1Click();
  void SpinEdit1Change();
  void SpinEdit2Change();
  void PageControl1Change();
  void ComboBox2Change();
  void PMBtnClick();
  void Exit1Click();
  void Undo1Click();
  void List1Click();
  void Guide1Click();
  void About1Click();
  // The list of every selected item's new name, once opened (null before).
  PlanWindow* PlanList() const { return planWindow_; }
  // The guide and the about box, once opened (null before).
  GuideWindow* Guide() const { return guideWindow_; }
  AboutBox* About() const { return aboutBox_; }
  // Shows a line in the status bar until the next one.
  void ShowStatus(const QString& text);
  // Enabled while the journal holds a batch to undo.
  void UpdateUndo();

  void SampleWrite();
  void NumSampleWrite();
  void LowSampleWrite();
  void UppSampleWrite();

  // What the batches see.
  ListMode Mode() override;
  std::string PositionText() override;
  std::string AmountText() override;
  BatchFileList& FileList() override;
  BatchFolderList& FolderList() override;
  ListedFolder& Listed() override { return listed_; }

protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void BuildControls();
  void WireHandlers();
  // The first selected item in list order, or -1.
  int FirstSelected();
  // What the convert button does on the page and kind shown.
  BatchOperation CurrentOperation() const;
  // Brings the plan list up to date with the window, once the current event is done.
  void UpdatePlanList();
  // A slot for a Qt signal that runs handler under the window's guard.
  std::function<void()> Guarded(void (TForm1::*handler)());
  void RefreshPlanList();
  void PreviewFirstSelected(const std::function<std::string(const std::string&)>& convert);
  void PreviewName(const std::string& name,
                   const std::function<std::string(const std::string&)>& convert);
  // Lays the controls out for the window's size: in their designed places at the designed size,
  // the lists taking whatever the window has beyond it.
  void PlaceControls();

  QMargins FrameMargins() const;

  // How a control follows the window beyond its designed size: the folder list takes the left half
  // of the extra width, the file list the right half; the lists take the extra height, and what
  // lies below them keeps its distance from the bottom.
  enum class Across : std::uint8_t { Fixed, LeftHalf, RightHalf, Stretch, Right };
  enum class Down : std::uint8_t { Fixed, Stretch, Bottom };
  struct Anchor {
    QWidget* control;
    QRect designed;
    Across across;
    Down down;
  };
  std::vector<Anchor> anchors_;

  TForm1Environment environment_;
  QSize wantedOuterSize_;  // the saved outer size until the frame is known
  class FileListAdapter;
  class FolderListAdapter;
  std::unique_ptr<FileListAdapter> fileListAdapter_;
  std::unique_ptr<FolderListAdapter> folderListAdapter_;
  ListedFolder listed_;
  BackgroundBatch* batch_ = nullptr;
  bool closeAfterBatch_ = false;
  PlanWindow* planWindow_ = nullptr;
  GuideWindow* guideWindow_ = nullptr;
  AboutBox* aboutBox_ = nullptr;
  std::string previewed_;  // the item the preview shows, as raw bytes; empty for none
  bool planPending_ = false;
  bool itemsCurrent_ = false;  // the item list shows the folder list's folder as it is now
  std::unique_ptr<JournalStore> ownJournal_;
};

// The window while it lives: set as it is built, cleared as it goes.
extern TForm1* Form1;

}  // namespace ostrel
