#include "mainwindow/t_form1.h"

#include <unistd.h>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "base/translation.h"
#include "batch/journal.h"
#include "batch/undo.h"
#include "batch/window_batch.h"
#include "browser/busy_cursor.h"
#include "browser/t_directory_list_box.h"
#include "browser/t_drive_combo_box.h"
#include "browser/t_file_list_box.h"
#include "browser/t_spin_edit.h"
#include "mainwindow/about_box.h"
#include "mainwindow/background_batch.h"
#include "mainwindow/batch_summary.h"
#include "mainwindow/guide_window.h"
#include "mainwindow/plan_window.h"
#include "mainwindow/t_label.h"
#include "mainwindow/window_placement.h"
#include "platform/drives.h"
#include "platform/path_text.h"
#include "rules/name_case.h"
#include "rules/renumber.h"
#include "settings/ini_file.h"
#include "text/name_text.h"

namespace ostrel {

TForm1* Form1 = nullptr;

namespace {

constexpr char kSettingsFile[] = "videvu.ini";
constexpr char kSection[] = "videvu";
// The window's designed size; every control is in its designed place at this size and below.
constexpr QSize kDesignedSize(385, 450);

QFont WindowFont() {
  // A Japanese-capable face at 12 px, as the captions are Japanese; the desktop's own otherwise.
  QFont font = QApplication::font();
  const QStringList faces = {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP"),
                             QStringLiteral("IPAPGothic"), QStringLiteral("VL PGothic")};
  for (const auto& face : faces) {
    if (QFontDatabase::hasFamily(face)) {
      font.setFamily(face);
      break;
    }
  }
  font.setPixelSize(12);
  return font;
}

TLabel* MakeLabel(QWidget* parent, const QString& caption, QRect bounds) {
  auto* label = new TLabel(parent);
  label->SetCaption(caption.toStdString());
  // The designed heights fit a 12-pixel bitmap font; a scalable face needs its full line height
  // or the descenders are cut.
  bounds.setHeight(std::max(bounds.height(), label->fontMetrics().height()));
  bounds.moveTop(bounds.top() - (bounds.height() - 12) / 2);
  label->setGeometry(bounds);
  return label;
}

// Limits and length first, then the value: the change handler is not attached yet, so building
// the window runs no handler.
TSpinEdit* MakeSpinEdit(QWidget* parent, const Services& services, QRect bounds, int min, int max,
                        int maxLength, int value) {
  auto* field = new TSpinEdit(parent, services);
  field->setGeometry(bounds);
  field->SetMinValue(min);
  field->SetMaxValue(max);
  field->setMaxLength(maxLength);
  field->SetValue(value);
  return field;
}

// A section title: white text centred on its filled rectangle.
TLabel* MakeBadge(QWidget* parent, const QString& caption, QRect shapeBounds, const QColor& fill,
                  TShape*& shape) {
  shape = new TShape(parent, fill, fill);
  shape->setGeometry(shapeBounds);
  auto* label = new TLabel(parent);
  label->SetCaption(caption.toStdString());
  label->setGeometry(shapeBounds);
  label->setAlignment(Qt::AlignCenter);
  label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
  return label;
}

}  // namespace

class TForm1::FileListAdapter : public BatchFileList {
public:
  FileListAdapter(TFileListBox& box, std::function<bool(const std::function<void()>&)> readAside)
      : box_(box), readAside_(std::move(readAside)) {}
  Q_DISABLE_COPY_MOVE(FileListAdapter)
  int Count() override { return box_.Items().Count(); }
  std::string Text(int index) override { return box_.Items().Text(index); }
  bool Selected(int index) override { return box_.Items().Selected(index); }
  void Clear() override { box_.Items().Clear(); }
  int Add(const std::string& text) override { return box_.Items().Add(text); }
  void AddAll(const std::vector<std::string>& texts) override { box_.Items().AddAll(texts); }
  void Delete(int index) override { box_.Items().Delete(index); }
  std::vector<std::string> SelectedTexts() override {
    // The selection's ranges in list order, not a query per row: a folder may hold a million
    // items, and the window waits while they are read.
    const int count = Count();
    std::vector<std::pair<int, int>> ranges;
    for (const QItemSelectionRange& range : box_.selectionModel()->selection()) {
      ranges.emplace_back(std::max(range.top(), 0), std::min(range.bottom(), count - 1));
    }
    std::sort(ranges.begin(), ranges.end());
    const FileListModel& model = box_.Model();
    std::vector<std::string> texts;
    const auto copy = [&] {
      std::size_t rows = 0;
      for (const auto& [top, bottom] : ranges) rows += static_cast<std::size_t>(bottom - top + 1);
      texts.reserve(rows);
      int next = 0;  // ranges may overlap: each row once
      for (const auto& [top, bottom] : ranges) {
        for (int row = std::max(top, next); row <= bottom; ++row) {
          texts.emplace_back(model.Text(row));
        }
        next = std::max(next, bottom + 1);
      }
    };
    // A million names are copied on a worker while a batch starts; the list does not change then.
    if (!readAside_ || !readAside_(copy)) copy();
    return texts;
  }
  void ShowFolder(const std::string& folder) override { box_.ChangeFolder(folder); }
  void Refresh() override { box_.Refresh(); }

private:
  TFileListBox& box_;
  std::function<bool(const std::function<void()>&)> readAside_;
};

class TForm1::FolderListAdapter : public BatchFolderList {
public:
  FolderListAdapter(TDirectoryListBox& box, TForm1& form) : box_(box), form_(form) {}
  Q_DISABLE_COPY_MOVE(FolderListAdapter)
  std::string CurrentFolder() override { return box_.CurrentFolder(); }
  void Refresh() override {
    // After a batch the item list has just been read from this very folder: the folder list's
    // change notice need not read a million names a second time.
    const bool listedNow = form_.batch_->InSession() && form_.listed_.path == box_.CurrentFolder();
    const QScopedValueRollback keep(form_.itemsCurrent_, listedNow);
    box_.Refresh();
  }

private:
  TDirectoryListBox& box_;
  TForm1& form_;
};

TForm1::TForm1(TForm1Environment environment, QWidget* parent)
    : QMainWindow(parent), environment_(std::move(environment)) {
  if (environment_.defaultFolder.empty()) environment_.defaultFolder = StartingHomeFolder();
  if (!environment_.profile) environment_.profile = &SystemProfile();
  if (!environment_.journal) {
    ownJournal_ = std::make_unique<JournalStore>();
    // The window never waits for long on another program's batch: it says so instead.
    ownJournal_->SetLockWait({{}, nullptr, 5000});
    environment_.journal = ownJournal_.get();
  }
  if (!environment_.confirm) {
    environment_.confirm = [this](const std::string& question) {
      return QMessageBox::question(this, QStringLiteral("Ostrel"), QString::fromStdString(question),
                                   QMessageBox::Yes | QMessageBox::No,
                                   // Ctrl+Z was asked for, and an undo never replaces anything.
                                   QMessageBox::Yes) == QMessageBox::Yes;
    };
  }
  if (!environment_.services.readAside) {
    // During a batch the lists read the folder on a worker: a million names take longer than a
    // key may wait. Otherwise they read it at once, as the user asked for it.
    environment_.services.readAside = [this](const std::function<void()>& work) {
      if (batch_ == nullptr || !batch_->InSession()) return false;
      batch_->Aside(work);
      return true;
    };
  }
  if (!environment_.services.holdFollow) {
    // The lists do not change under a batch, which reads them again when it ends.
    environment_.services.holdFollow = [this] { return batch_ != nullptr && batch_->InSession(); };
  }
  Form1 = this;
  BuildControls();
  fileListAdapter_ =
      std::make_unique<FileListAdapter>(*FileListBox1, environment_.services.readAside);
  folderListAdapter_ = std::make_unique<FolderListAdapter>(*DirectoryListBox1, *this);
  batch_ = new BackgroundBatch(this);
  WireHandlers();
  // An error of the creation handler is shown at once, and the window is built all the same.
  environment_.services.Guard([this] { FormCreate(); });
  UpdateUndo();
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::BuildControls() {
  setWindowTitle(QStringLiteral("Ostrel"));
  setFont(WindowFont());
  setGeometry(QRect(QPoint(339, 151), kDesignedSize));
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);  // the system's button face

  File1 = menuBar()->addMenu(tr("ファイル(&F)"));
  Exit1 = File1->addAction(tr("終了(&X)"));
  Edit1 = menuBar()->addMenu(tr("編集(&E)"));
  Undo1 = Edit1->addAction(tr("元に戻す(&U)"));
  Undo1->setShortcut(QKeySequence::Undo);
  View1 = menuBar()->addMenu(tr("表示(&V)"));
  List1 = View1->addAction(tr("変換一覧(&L)"));
  List1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
  Help1 = menuBar()->addMenu(tr("ヘルプ(&H)"));
  Guide1 = Help1->addAction(tr("使い方(&H)"));
  Guide1->setShortcut(QKeySequence(Qt::Key_F1));
  About1 = Help1->addAction(tr("Ostrel について(&A)"));

  Client = new QWidget(this);
  setCentralWidget(Client);

  DriveComboBox1 = new TDriveComboBox(Client, environment_.services);
  DriveComboBox1->setGeometry(8, 8, 177, 18);

  DirectoryListBox1 = new TDirectoryListBox(Client, environment_.services);
  DirectoryListBox1->setGeometry(8, 32, 177, 153);
  DirectoryListBox1->SetItemHeight(16);

  ComboBox1 = new QComboBox(Client);
  ComboBox1->setGeometry(192, 8, 177, 20);
  ComboBox1->addItems({QStringLiteral("File"), QStringLiteral("Folder")});
  ComboBox1->setCurrentIndex(-1);

  FileListBox1 = new TFileListBox(Client, environment_.services);
  FileListBox1->setGeometry(192, 32, 177, 153);
  FileListBox1->SetMultiSelect(true);
  FileListBox1->SetShowGlyphs(true);
  FileListBox1->SetItemHeight(16);

  PageControl1 = new QTabWidget(Client);
  PageControl1->setGeometry(8, 192, 361, 73);
  TabSheet1 = new QWidget;
  TabSheet2 = new QWidget;
  PageControl1->addTab(TabSheet1, tr("数値"));
  PageControl1->addTab(TabSheet2, tr("文字"));
  PageControl1->setCurrentIndex(0);

  Label3 = MakeBadge(TabSheet1, tr("位置"), QRect(16, 14, 73, 19), Qt::black, Shape1);
  SpinEdit2 = MakeSpinEdit(TabSheet1, environment_.services, QRect(96, 13, 81, 21), 1, 20, 2, 1);
  Label4 = MakeBadge(TabSheet1, tr("増減"), QRect(184, 14, 73, 19), Qt::black, Shape2);
  SpinEdit1 = MakeSpinEdit(TabSheet1, environment_.services, QRect(264, 12, 81, 21), 0, 0, 0, 0);

  Label11 = MakeBadge(TabSheet2, tr("種類"), QRect(16, 14, 73, 19), Qt::black, Shape4);
  ComboBox2 = new QComboBox(TabSheet2);
  ComboBox2->setGeometry(93, 13, 121, 20);
  ComboBox2->addItems({tr("大文字→小文字"), tr("小文字→大文字")});
  ComboBox2->setCurrentIndex(-1);

  Panel1 = new QFrame(Client);
  Panel1->setGeometry(8, 275, 361, 77);
  Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setMidLineWidth(0);
  Label6 = MakeBadge(Panel1, tr("サンプル"), QRect(16, 11, 73, 19), Qt::gray, Shape3);
  Label9 = MakeLabel(Panel1, tr("Before："), QRect(104, 16, 48, 12));
  Label5 = MakeLabel(Panel1, QString(), QRect(152, 16, 0, 12));
  Label8 = MakeLabel(Panel1, QStringLiteral("▼"), QRect(112, 32, 12, 12));
  Label10 = MakeLabel(Panel1, tr("After  ："), QRect(104, 48, 48, 12));
  Label7 = MakeLabel(Panel1, QString(), QRect(152, 48, 0, 12));

  PMBtn = new TButton(tr("変換(&M)"), Client);
  PMBtn->setGeometry(184, 368, 185, 25);

  QFont titleFont = font();
  titleFont.setPixelSize(16);
  titleFont.setBold(true);
  Label1 = new TLabel(Client);
  Label1->setFont(titleFont);
  Label1->SetCaption("Ostrel ver3.1");
  Label1->setGeometry(18, 367 - 2, 133, std::max(16, Label1->fontMetrics().height()));
  Label1->setStyleSheet(QStringLiteral("color: navy;"));
  Label2 = MakeLabel(Client, QStringLiteral("© Ostrel developers"), QRect(10, 383, 145, 12));
  Label2->setStyleSheet(QStringLiteral("color: teal;"));

  // Below the client area, so it covers no control; the client never gets smaller than its
  // controls, so nothing is hidden behind it on a desktop whose frame eats into the designed size.
  StatusBar1 = statusBar();
  anchors_ = {
      {DriveComboBox1, DriveComboBox1->geometry(), Across::LeftHalf, Down::Fixed},
      {DirectoryListBox1, DirectoryListBox1->geometry(), Across::LeftHalf, Down::Stretch},
      {ComboBox1, ComboBox1->geometry(), Across::RightHalf, Down::Fixed},
      {FileListBox1, FileListBox1->geometry(), Across::RightHalf, Down::Stretch},
      {PageControl1, PageControl1->geometry(), Across::Stretch, Down::Bottom},
      {Panel1, Panel1->geometry(), Across::Stretch, Down::Bottom},
      {PMBtn, PMBtn->geometry(), Across::Right, Down::Bottom},
      {Label1, Label1->geometry(), Across::Fixed, Down::Bottom},
      {Label2, Label2->geometry(), Across::Fixed, Down::Bottom},
  };
  QRect used;
  for (const Anchor& anchor : anchors_) used |= anchor.designed;
  Client->setMinimumSize(used.right() + 1, used.bottom() + 1);

  // The file list has the keyboard focus when the window first shows.
  setTabOrder(FileListBox1, DirectoryListBox1);
  setTabOrder(DirectoryListBox1, DriveComboBox1);
  setTabOrder(DriveComboBox1, ComboBox1);
  setTabOrder(ComboBox1, PageControl1);
  setTabOrder(PageControl1, SpinEdit1);
  setTabOrder(SpinEdit1, SpinEdit2);
  setTabOrder(SpinEdit2, ComboBox2);
  setTabOrder(ComboBox2, PMBtn);
  FileListBox1->setFocus();
}

std::function<void()> TForm1::Guarded(void (TForm1::*handler)()) {
  return [this, handler] { environment_.services.Guard([this, handler] { (this->*handler)(); }); };
}

void TForm1::WireHandlers() {
  // The controls' own notifications: an error goes back to whatever made the control notify.
  DriveComboBox1->OnChange.Add([this] { DriveComboBox1Change(); });
  DirectoryListBox1->OnChange.Add([this] { DirectoryListBox1Change(); });
  FileListBox1->OnClick.Add([this] { FileListBox1Click(); });
  SpinEdit1->OnChange.Add([this] { SpinEdit1Change(); });
  SpinEdit2->OnChange.Add([this] { SpinEdit2Change(); });
  // Only the user's choices: a selection the program sets raises nothing.
  connect(ComboBox1, &QComboBox::activated, this, Guarded(&TForm1::ComboBox1Change));
  connect(ComboBox2, &QComboBox::activated, this, Guarded(&TForm1::ComboBox2Change));
  connect(PageControl1, &QTabWidget::currentChanged, this, Guarded(&TForm1::PageControl1Change));
  connect(PMBtn, &QPushButton::clicked, this, Guarded(&TForm1::PMBtnClick));
  connect(Exit1, &QAction::triggered, this, Guarded(&TForm1::Exit1Click));
  connect(Undo1, &QAction::triggered, this, Guarded(&TForm1::Undo1Click));
  connect(List1, &QAction::triggered, this, Guarded(&TForm1::List1Click));
  connect(Guide1, &QAction::triggered, this, Guarded(&TForm1::Guide1Click));
  connect(About1, &QAction::triggered, this, Guarded(&TForm1::About1Click));
  // Another program (ostrel-cli) may have added or undone a batch meanwhile.
  connect(Edit1, &QMenu::aboutToShow, this, Guarded(&TForm1::UpdateUndo));
  // Both lists follow what other programs do in the folder shown; the preview and the plan list
  // follow the item list. The item list holds what FileAllRead put there.
  FileListBox1->SetHeldItems([this] {
    return TFileListBox::HeldItems{DirectoryListBox1->CurrentFolder(), Mode() == ListMode::Folder};
  });
  FileListBox1->OnFollow.Add([this] { SampleWrite(); });
  connect(DirectoryListBox1, &TDirectoryListBox::FollowNotice, this,
          [this](FollowNotice, const QString& text) { ShowStatus(text); });
  connect(FileListBox1, &TFileListBox::FollowNotice, this,
          [this](FollowNotice kind, const QString& text) {
            // Refused the same folder, the folder list has said so already.
            if (kind != FollowNotice::NotFollowed || DirectoryListBox1->Following()) {
              ShowStatus(text);
            }
          });
  DirectoryListBox1->SetFollowDisk(true);
  FileListBox1->SetFollowDisk(true);
}

void TForm1::FormCreate() {
  TIniFile ini(kSettingsFile, *environment_.profile);
  // The outer rectangle, applied as read: no check against the screen.
  const int top = ini.ReadInt(kSection, "top", 10);
  move(x(), top);
  const int left = ini.ReadInt(kSection, "left", 10);
  move(left, y());
  const int width = ini.ReadInt(kSection, "width", 385);
  resize(width, height());
  const int height = ini.ReadInt(kSection, "height", 450);
  resize(this->width(), height);
  // The sizes are outer ones; the frame a window manager adds is known only once it has framed
  // the window (see showEvent).
  wantedOuterSize_ = QSize(width, height);

  // An empty "Dir" counts as none saved.
  std::string dir = ini.ReadText(kSection, "Dir", DirectoryListBox1->CurrentFolder());
  if (dir.empty()) dir = DirectoryListBox1->CurrentFolder();
  if (!environment_.startFolder.empty()) dir = environment_.startFolder;
  Drives& drives = *environment_.services.drives;
  drives.Reload();
  DriveComboBox1->SetDriveLetter(drives.DriveOf(dir));

  try {
    std::string saved = ini.ReadText(kSection, "Dir", environment_.defaultFolder);
    if (saved.empty()) saved = environment_.defaultFolder;
    if (!environment_.startFolder.empty()) {
      try {
        DirectoryListBox1->ChangeFolder(environment_.startFolder);
        saved.clear();
      } catch (const Exception& error) {
        // Asked for by name: say why it is not shown, then show the saved folder.
        environment_.services.report(
            EInOutError(0, Substitute(Tr("フォルダ %1 を開けません: %2"),
                                      {DisplayName(environment_.startFolder), error.Message()})));
      }
    }
    if (!saved.empty()) DirectoryListBox1->ChangeFolder(saved);
  } catch (const Exception&) {
    // The saved folder is gone or cannot be entered: the home folder, without a word.
    DirectoryListBox1->ChangeFolder(environment_.defaultFolder);
  }

  const QSignalBlocker modeBlocker(ComboBox1);
  const QSignalBlocker kindBlocker(ComboBox2);
  ComboBox1->setCurrentIndex(0);
  ComboBox2->setCurrentIndex(0);
}

void TForm1::FormClose() {
  TIniFile ini(kSettingsFile, *environment_.profile);
  // A maximised window stores the maximised rectangle; a minimised one the one it had before,
  // with its frame, as every bound here is an outer one.
  const QRect bounds =
      isMinimized() ? normalGeometry().marginsAdded(FrameMargins()) : frameGeometry();
  ini.WriteInt(kSection, "top", bounds.top());
  ini.WriteInt(kSection, "left", bounds.left());
  ini.WriteInt(kSection, "width", bounds.width());
  ini.WriteInt(kSection, "height", bounds.height());
  ini.WriteText(kSection, "Dir", DirectoryListBox1->CurrentFolder());
}

QMargins TForm1::FrameMargins() const {
  return windowHandle() ? windowHandle()->frameMargins() : QMargins();
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!wantedOuterSize_.isValid()) return;
  // Once framed, take the frame off the saved outer size so that the window does not grow by its
  // frame at every start. Without a window manager there is no frame and nothing changes.
  const auto fit = [this] {
    const QMargins frame = FrameMargins();
    if (frame.isNull() || !wantedOuterSize_.isValid()) return;
    resize(wantedOuterSize_.shrunkBy(frame));
    wantedOuterSize_ = QSize();
  };
  QTimer::singleShot(0, this, fit);
  QTimer::singleShot(std::chrono::milliseconds(250), this,
                     fit);  // some window managers report the frame a little later
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  PlaceControls();
}

void TForm1::PlaceControls() {
  // Measured against the window's own size: a desktop's frame makes it smaller than designed at
  // the designed outer size, and then nothing moves.
  const int wider = std::max(0, width() - kDesignedSize.width());
  const int taller = std::max(0, height() - kDesignedSize.height());
  const int leftShare = wider / 2;
  for (const Anchor& anchor : anchors_) {
    QRect bounds = anchor.designed;
    switch (anchor.across) {
      case Across::Fixed: break;
      case Across::LeftHalf: bounds.setWidth(bounds.width() + leftShare); break;
      case Across::RightHalf:
        bounds.translate(leftShare, 0);
        bounds.setWidth(bounds.width() + wider - leftShare);
        break;
      case Across::Stretch: bounds.setWidth(bounds.width() + wider); break;
      case Across::Right: bounds.translate(wider, 0); break;
    }
    switch (anchor.down) {
      case Down::Fixed: break;
      case Down::Stretch: bounds.setHeight(bounds.height() + taller); break;
      case Down::Bottom: bounds.translate(0, taller); break;
    }
    anchor.control->setGeometry(bounds);
  }
}

void TForm1::ShowStatus(const QString& text) { StatusBar1->showMessage(text); }

void TForm1::closeEvent(QCloseEvent* event) {
  if (batch_->Running()) {
    // Asks nothing and loses nothing: the batch stops after the item in progress, then the
    // window closes as always.
    closeAfterBatch_ = true;
    batch_->Cancel();
    event->ignore();
    return;
  }
  // A failed write is shown, and the close goes on: there is nothing the user could do instead.
  environment_.services.Guard([this] { FormClose(); });
  // The list goes with the window, or the program would not end with it.
  if (planWindow_) planWindow_->close();
  event->accept();
}

void TForm1::DriveComboBox1Change() {
  const std::string drive = DriveComboBox1->DriveLetter();
  DirectoryListBox1->SetDriveLetter(drive);
  FileListBox1->SetDriveLetter(drive);
  // The item list follows the folder list through FileAllRead, which takes the folder as a
  // folder: read as a path text, a folder named like a pattern would become a mask.
  FileAllRead(*this);
}

void TForm1::DirectoryListBox1Change() {
  if (!itemsCurrent_ || listed_.path != DirectoryListBox1->CurrentFolder()) FileAllRead(*this);
  UpdatePlanList();
}

void TForm1::ComboBox1Change() {
  Label5->SetCaption("");
  Label7->SetCaption("");
  previewed_.clear();
  FileAllRead(*this);
  UpdatePlanList();
}

void TForm1::FileListBox1Click() { SampleWrite(); }
void TForm1::SpinEdit1Change() { SampleWrite(); }
void TForm1::SpinEdit2Change() { SampleWrite(); }
void TForm1::PageControl1Change() { SampleWrite(); }
void TForm1::ComboBox2Change() { SampleWrite(); }

void TForm1::PMBtnClick() {
  if (batch_->Running()) return;
  // The window's state is read here, once. Everything that grows with the number of items, from
  // planning to reading the lists again, then runs on worker threads while the window repaints;
  // the busy cursor says it takes no input meanwhile.
  BusyCursor busy;
  busy.Show();
  // However the batch ends, the plan list then shows the folder as it is, the undo follows the
  // journal, and a window closed meanwhile closes: once the batch no longer runs.
  const std::shared_ptr<void> afterwards(nullptr, [this](void*) {
    UpdateUndo();
    if (closeAfterBatch_) {
      close();
    } else {
      UpdatePlanList();
    }
  });
  const BackgroundBatch::Session session(*batch_);
  StatusBar1->clearMessage();  // whatever the last batch did, this one is under way
  BatchRequest request = ReadBatchRequest(*this, CurrentOperation());
  CheckedBatch batch;
  batch_->Aside([&] { batch = CheckBatch(PlanBatch(std::move(request)), listed_.identity); });
  // Closed before anything was done: there is nothing to finish or report.
  if (closeAfterBatch_) return;
  std::unique_ptr<JournalWriter> journal;
  try {
    batch_->Aside([&] { journal = environment_.journal->Begin(batch); });
  } catch (const JournalUnavailable& error) {
    // A batch that cannot be undone runs only when the user says so.
    if (!environment_.confirm(error.Message() + "\n" +
                              Tr("記録なしで実行しますか？ (この変換は元に戻せません)"))) {
      return;
    }
    batch.notes.push_back(error.Message());
  }
  batch_->Run(batch, journal.get());
  const bool undoable = journal != nullptr;
  journal.reset();
  // Closed while it ran: the item in progress was finished, nothing is left to report.
  if (closeAfterBatch_) return;
  // Told before the lists are read again and any problem is shown: the steps are let go of then.
  ShowStatus(BatchSummary(TallyBatch(batch), undoable));
  if (!batch.plan.Renumbers() && !previewed_.empty()) {
    // The preview follows its item to the name the batch gave it; a copy leaves the item as it was.
    const auto renamed =
        std::find_if(batch.plan.steps.begin(), batch.plan.steps.end(), [this](const auto& step) {
          return step.status == StepStatus::Done && step.source == previewed_;
        });
    if (renamed != batch.plan.steps.end()) {
      PreviewName(renamed->target, CaseRuleOf(batch.plan.request.operation));
    }
  }
  FinishWindowBatch(*this, batch);
}

void TForm1::Exit1Click() { close(); }

BatchOperation TForm1::CurrentOperation() const {
  if (PageControl1->currentIndex() == 0) return BatchOperation::Renumber;
  // The kind selector's first entry is upper to lower; the other, and no choice yet, convert to
  // upper case, as they always have.
  return ComboBox2->currentIndex() == 0 ? BatchOperation::Lower : BatchOperation::Upper;
}

void TForm1::List1Click() {
  if (!planWindow_) {
    planWindow_ = new PlanWindow(this, environment_.services);
    // Exactly what Alt+M does here: the same engine, progress window and report.
    connect(planWindow_->ConvertButton(), &QPushButton::clicked, this,
            Guarded(&TForm1::PMBtnClick));
    // Beside the window and inside the usable part of its screen, narrowed if need be: a list
    // that opens partly off the screen hides its status column. It gets a frame like this one's.
    const QMargins frame = FrameMargins();
    const QSize wanted = planWindow_->size().grownBy(frame);
    const QRect placed =
        PlaceBeside(frameGeometry(), wanted, wanted.width() / 2, screen()->availableGeometry());
    planWindow_->resize(placed.size().shrunkBy(frame));
    planWindow_->move(placed.topLeft());
  }
  planWindow_->show();
  planWindow_->raise();
  RefreshPlanList();
}

void TForm1::Guide1Click() {
  if (!guideWindow_) guideWindow_ = new GuideWindow(this);
  guideWindow_->show();
  guideWindow_->raise();
  guideWindow_->activateWindow();
}

void TForm1::About1Click() {
  if (!aboutBox_) aboutBox_ = new AboutBox(this);
  aboutBox_->show();
  aboutBox_->raise();
  aboutBox_->activateWindow();
}

void TForm1::UpdatePlanList() {
  if (!planWindow_ || !planWindow_->isVisible() || planPending_) return;
  // Several handlers may run for one user action: the list is made once, after them.
  planPending_ = true;
  QTimer::singleShot(0, this, [this] {
    planPending_ = false;
    RefreshPlanList();
  });
}

void TForm1::RefreshPlanList() {
  if (!planWindow_ || !planWindow_->isVisible() || batch_->Running()) return;
  // The window's state is read here; planning and checking run on the list's own thread.
  try {
    planWindow_->Request(ReadBatchRequest(*this, CurrentOperation()), listed_.identity);
  } catch (const Exception& error) {
    planWindow_->ShowProblem(error.Message());
  }
}

void TForm1::UpdateUndo() {
  bool undoable = false;
  try {
    undoable = !batch_->Running() && NewestUndoable(*environment_.journal).has_value();
  } catch (const Exception&) {
    // A state folder we may not use: nothing to undo; the next batch says why.
  }
  Undo1->setEnabled(undoable);
}

void TForm1::Undo1Click() {
  if (batch_->Running()) return;
  const auto newest = NewestUndoable(*environment_.journal);
  UpdateUndo();
  if (!newest) return;
  if (!environment_.confirm(
          Substitute(Tr("次の変換を元に戻しますか？\n%1"), {DescribeBatch(*newest)}))) {
    return;
  }
  BusyCursor busy;
  busy.Show();
  UndoOptions options;
  options.expected = newest->number;  // the batch confirmed, not one another program added since
  UndoOutcome outcome;
  {
    // Taking back a million items is a batch like any other: the window keeps answering.
    const BackgroundBatch::Session session(*batch_);
    batch_->Aside([&] {
      outcome = UndoNewest(*environment_.journal, *environment_.services.drives, options);
    });
    // The lists show what is on disk now, then the report says what was left alone.
    FileAllRead(*this);
    folderListAdapter_->Refresh();
  }
  UpdateUndo();
  if (closeAfterBatch_) {
    close();
    return;
  }
  UpdatePlanList();
  ShowStatus(UndoSummary(outcome));
  BatchMessage message = UndoMessage(outcome);
  // Journals passed over are told too: the batch taken back may not be the one the user thinks.
  for (const std::string& warning : outcome.warnings) {
    message.text = warning + (message.text.empty() ? "" : "\n") + message.text;
  }
  if (!message.text.empty()) throw EInOutError(0, message.text, message.details);
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) UpdateUndo();
}

void TForm1::SampleWrite() {
  // The list follows every change the preview follows, even one whose preview fails.
  UpdatePlanList();
  if (PageControl1->currentIndex() == 0) {
    NumSampleWrite();
  } else if (ComboBox2->currentIndex() != 0) {
    UppSampleWrite();
  } else {
    LowSampleWrite();
  }
}

int TForm1::FirstSelected() {
  if (FileListBox1->Items().Count() == 0) return -1;  // the count realises the list
  // The selection's ranges, not a walk over every row: the preview runs at each keystroke.
  int first = -1;
  for (const QItemSelectionRange& range : FileListBox1->selectionModel()->selection()) {
    if (first < 0 || range.top() < first) first = range.top();
  }
  return first;
}

void TForm1::NumSampleWrite() {
  PreviewFirstSelected([this](const std::string& name) {
    return RenumberName(name, PositionText(), AmountText()).value_or("");
  });
}

void TForm1::LowSampleWrite() { PreviewFirstSelected(LowerName); }

void TForm1::UppSampleWrite() { PreviewFirstSelected(UpperName); }

void TForm1::PreviewFirstSelected(const std::function<std::string(const std::string&)>& convert) {
  const int first = FirstSelected();
  if (first < 0) return;  // nothing selected: both labels keep their texts
  PreviewName(FileListBox1->Items().Text(first), convert);
}

void TForm1::PreviewName(const std::string& name,
                         const std::function<std::string(const std::string&)>& convert) {
  Label5->SetNameCaption(name);
  Label5->adjustSize();
  previewed_ = name;
  // Set only when the conversion succeeds: an error leaves the previous "after" text.
  Label7->SetNameCaption(convert(name));
  Label7->adjustSize();
}

ListMode TForm1::Mode() {
  switch (ComboBox1->currentIndex()) {
    case 0: return ListMode::File;
    case 1: return ListMode::Folder;
    default: return ListMode::Unselected;
  }
}
std::string TForm1::PositionText() { return SpinEdit2->text().toStdString(); }
std::string TForm1::AmountText() { return SpinEdit1->text().toStdString(); }
BatchFileList& TForm1::FileList() { return *fileListAdapter_; }
BatchFolderList& TForm1::FolderList() { return *folderListAdapter_; }

}  // namespace ostrel
