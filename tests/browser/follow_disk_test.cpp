// The file and folder lists following changes other programs make on disk behind them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <QScrollBar>
#include <QTest>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "browser/t_directory_list_box.h"
#include "browser/t_file_list_box.h"
#include "platform/path_text.h"
#include "support/listening_services.h"
#include "support/temp_dir.h"
#include "text/code_page.h"

namespace ostrel {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Names = std::vector<std::string>;

// Item texts in list order, so a comparison checks both which names are listed and how they are
// sorted.
Names Texts(TFileListBox& box) {
  Names texts;
  for (int i = 0; i < box.Items().Count(); ++i) texts.push_back(box.Items().Text(i));
  return texts;
}

// Only the selected items, in list order rather than the order in which they were clicked.
Names SelectedTexts(TFileListBox& box) {
  Names texts;
  for (int i = 0; i < box.Items().Count(); ++i) {
    if (box.Items().Selected(i)) texts.push_back(box.Items().Text(i));
  }
  return texts;
}

// The caret's row read through the model; with no current index this gives "", so a lost caret
// fails a comparison instead of reading a bad row.
std::string CurrentText(TFileListBox& box) {
  const QModelIndex current = box.currentIndex();
  return current.isValid() ? std::string(box.Model().Text(current.row())) : std::string();
}

// A watcher the system refuses, as once fs.inotify.max_user_watches is used up.
class ExhaustedWatcher : public FolderWatcher {
public:
  // Reports ENOSPC with no watch on every call and counts the calls, so a test can see that each
  // reading asks again.
  std::unique_ptr<FolderWatch> Watch(const std::string&, PlatformResult& result) override {
    ++asked;
    result = PlatformResult::FromErrno(ENOSPC);
    return nullptr;
  }
  int asked = 0;
};

// Each FollowNotice is kept with its text in arrival order; Listen is a template because both list
// classes connect the same way.
struct Notices {
  std::vector<std::pair<FollowNotice, QString>> said;
  template <class Box>
  void Listen(Box& box) {
    QObject::connect(&box, &Box::FollowNotice, [this](FollowNotice kind, const QString& text) {
      said.emplace_back(kind, text);
    });
  }
};

class FollowTest : public ::testing::Test {
protected:
  // FileList names no folder, so the lists built here show the current folder: the five files a..e
  // once SetUp has changed into "shown".
  void SetUp() override {
    SetActiveCodePage(Utf8CodePage());
    tmp.MakeFolder("shown");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}) {
      tmp.MakeFile(std::string("shown/") + name);
    }
    ChangeCurrentDir(tmp / "shown");
  }
  // A shown multi-select file list following the disk.
  std::unique_ptr<TFileListBox> FileList(Services services = {}) {
    // Follow is turned on after multi-select and size, and the window must be exposed so that
    // mouse clicks land on drawn rows; EXPECT is used because ASSERT cannot stop a function that
    // returns a value.
    auto box = std::make_unique<TFileListBox>(nullptr, std::move(services));
    box->SetMultiSelect(true);
    box->resize(177, 300);
    box->SetFollowDisk(true);
    box->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    return box;
  }
  // Centre of the row's rectangle in viewport coordinates, the point clicked to hit that row.
  QPoint Centre(TFileListBox& box, int row) {
    return box.visualRect(box.Model().index(row)).center();
  }
  TempDir tmp;
};

TEST_F(FollowTest, FileListShowsWhatOtherProgramsDoAndKeepsTheSelection) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> change;
    Names listed;
  };
  // The last case replaces c.jpg with a folder of the same name; the file list then lists it no
  // more, just as if it had been deleted.
  const Case cases[] = {
      {"a file made",
       [](const TempDir& t) { t.MakeFile("shown/bb.jpg"); },
       {"a.jpg", "b.jpg", "bb.jpg", "c.jpg", "d.jpg", "e.jpg"}},
      {"a file deleted",
       [](const TempDir& t) { fs::remove(t / "shown/c.jpg"); },
       {"a.jpg", "b.jpg", "d.jpg", "e.jpg"}},
      {"a file renamed",
       [](const TempDir& t) { fs::rename(t / "shown/c.jpg", t / "shown/z.jpg"); },
       {"a.jpg", "b.jpg", "d.jpg", "e.jpg", "z.jpg"}},
      {"a file made a folder",
       [](const TempDir& t) {
         fs::remove(t / "shown/c.jpg");
         t.MakeFolder("shown/c.jpg");
       },
       {"a.jpg", "b.jpg", "d.jpg", "e.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts again from the five files, since earlier cases delete c.jpg or make bb.jpg
    // or z.jpg.
    tmp.MakeFile("shown/c.jpg");
    fs::remove(tmp / "shown/bb.jpg");
    fs::remove(tmp / "shown/z.jpg");
    auto box = FileList();
    ASSERT_EQ(Texts(*box), (Names{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
    // b and d selected with the mouse, the caret on d.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, Centre(*box, 1));
    // Ctrl-click adds d to b instead of replacing it, and moves the caret to d.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::ControlModifier, Centre(*box, 3));
    ASSERT_EQ(SelectedTexts(*box), (Names{"b.jpg", "d.jpg"}));
    // Counting starts here, so only followings caused by the change are counted.
    test::NotificationCount followed(box->OnFollow);
    c.change(tmp);
    // Disk news comes asynchronously, so the comparison is retried for up to 10 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(Texts(*box), c.listed, 10000);
    EXPECT_EQ(SelectedTexts(*box), (Names{"b.jpg", "d.jpg"}));
    EXPECT_EQ(CurrentText(*box), "d.jpg");
    EXPECT_GE(followed.count(), 1);
    // The list is dropped before cleanup; remove_all is needed because in the last case c.jpg is a
    // folder.
    box.reset();
    fs::remove_all(tmp / "shown/c.jpg");
  }
}

TEST_F(FollowTest, AnItemGoneLeavesTheSelectionOfTheOthers) {
  auto box = FileList();
  QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, Centre(*box, 0));
  // Shift-click extends the selection from row 0 to row 2, selecting a, b and c.
  QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::ShiftModifier, Centre(*box, 2));
  ASSERT_EQ(SelectedTexts(*box), (Names{"a.jpg", "b.jpg", "c.jpg"}));
  fs::remove(tmp / "shown/b.jpg");
  // b's row is gone; c moves from row 2 to row 1 but stays selected and keeps the caret.
  QTRY_COMPARE_WITH_TIMEOUT(Texts(*box), (Names{"a.jpg", "c.jpg", "d.jpg", "e.jpg"}), 10000);
  EXPECT_EQ(SelectedTexts(*box), (Names{"a.jpg", "c.jpg"}));
  EXPECT_EQ(CurrentText(*box), "c.jpg");
  // The keyboard goes on from the caret.
  QTest::keyClick(box->viewport(), Qt::Key_Down);
  EXPECT_EQ(SelectedTexts(*box), (Names{"d.jpg"}));
}

TEST_F(FollowTest, TheItemsInViewStayInView) {
  // m1000 to m1299 have four digits each, so they sort in number order; the folder then holds 305
  // files.
  for (int i = 0; i < 300; ++i) tmp.MakeFile("shown/m" + std::to_string(1000 + i) + ".jpg");
  auto box = FileList();
  box->scrollTo(box->Model().index(150), QAbstractItemView::PositionAtTop);
  // The name drawn at the viewport's top-left pixel, read before anything changes.
  const std::string top = std::string(box->Model().Text(box->indexAt(QPoint(1, 1)).row()));
  // Forty names come in above it.
  for (int i = 0; i < 40; ++i) tmp.MakeFile("shown/0-" + std::to_string(i) + ".jpg");
  // 305 files plus the forty new ones gives 345.
  QTRY_COMPARE_WITH_TIMEOUT(box->Items().Count(), 345, 10000);
  // The same name is still at the top, so the view moved with the forty rows inserted above it
  // instead of keeping its pixel offset.
  EXPECT_EQ(std::string(box->Model().Text(box->indexAt(QPoint(1, 1)).row())), top);
}

// 5000 files are made with plain open and close; processing events every 500 files lets the list
// take disk news while the burst is still going on.
TEST_F(FollowTest, ABurstIsReadAFewTimesAndEndsExact) {
  auto box = FileList();
  test::NotificationCount followed(box->OnFollow);
  constexpr int kMade = 5000;
  for (int i = 0; i < kMade; ++i) {
    const std::string name = tmp / ("shown/n" + std::to_string(i));
    ::close(::open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
    if (i % 500 == 0) QCoreApplication::processEvents();  // the window lives on meanwhile
  }
  // 5000 made plus the five from SetUp.
  QTRY_COMPARE_WITH_TIMEOUT(box->Items().Count(), kMade + 5, 30000);
  QTest::qWait(500);  // whatever reading was still due has come by now
  EXPECT_EQ(box->Items().Count(), kMade + 5);
  EXPECT_GE(followed.count(), 1);
  // Fewer than 50 followings for 5000 changes shows the news is gathered into a few readings, not
  // one per file.
  EXPECT_LT(followed.count(), 50);
}

TEST_F(FollowTest, AReadingOfItsOwnCoversTheChangesBeforeIt) {
  // As after the window's own batch: the list is read again at once, and the news of what the
  // batch did makes no second reading.
  auto box = FileList();
  test::NotificationCount followed(box->OnFollow);
  // Both renames happen before Refresh, which reads at once; the news of them arrives afterwards
  // and must not cause a following within the next second.
  fs::rename(tmp / "shown/a.jpg", tmp / "shown/A1.jpg");
  fs::rename(tmp / "shown/b.jpg", tmp / "shown/A2.jpg");
  box->Refresh();
  EXPECT_EQ(Texts(*box), (Names{"A1.jpg", "A2.jpg", "c.jpg", "d.jpg", "e.jpg"}));
  QTest::qWait(1000);
  EXPECT_EQ(followed.count(), 0);
}

TEST_F(FollowTest, HeldListsFollowOnceReleased) {
  // A shared flag: the lambda copied into the services sees the later change to false.
  auto held = std::make_shared<bool>(true);
  Services services;
  services.holdFollow = [held] { return *held; };
  auto box = FileList(services);
  tmp.MakeFile("shown/f.jpg");
  // While holdFollow answers true, f.jpg stays unlisted even after 800 ms.
  QTest::qWait(800);  // a batch runs meanwhile: the list stands still
  EXPECT_EQ(box->Items().Count(), 5);
  *held = false;
  // Once released, the change already seen is followed with no new change on disk: 5 files become
  // 6.
  QTRY_COMPARE_WITH_TIMEOUT(box->Items().Count(), 6, 10000);
}

TEST_F(FollowTest, AListItsOwnerFillsWithSubFoldersFollowsThem) {
  auto box = FileList();
  box->SetHeldItems([this] { return TFileListBox::HeldItems{tmp / "shown", true}; });
  tmp.MakeFolder("shown/Sub1");
  // The owner fills the list by hand; from here the list follows the held folder's sub-folders.
  box->Items().Clear();
  box->Items().AddAll({"Sub1"});
  tmp.MakeFolder("shown/Sub0");
  tmp.MakeFile("shown/not-a-folder.txt");
  // Only folders come in, sorted, so Sub0 lands before Sub1 and not-a-folder.txt is left out.
  QTRY_COMPARE_WITH_TIMEOUT(Texts(*box), (Names{"Sub0", "Sub1"}), 10000);
}

TEST_F(FollowTest, ARefusedWatchIsSaidOnceAndTheListWorksAsBefore) {
  ExhaustedWatcher watcher;
  Services services;
  services.watcher = &watcher;
  // Never shown: the two Refresh calls alone bring the refused watch, yet only one notice is said.
  TDirectoryListBox folders(nullptr, services);
  Notices notices;
  notices.Listen(folders);
  folders.SetFollowDisk(true);
  folders.Refresh();
  folders.Refresh();
  ASSERT_EQ(notices.said.size(), 1u);
  EXPECT_EQ(notices.said[0].first, FollowNotice::NotFollowed);
  EXPECT_TRUE(notices.said[0].second.contains(QStringLiteral("fs.inotify.max_user_watches")));
  EXPECT_FALSE(folders.Following());

  auto box = std::make_unique<TFileListBox>(nullptr, services);
  Notices fileNotices;
  fileNotices.Listen(*box);
  box->SetFollowDisk(true);
  box->Realise();  // said at its first reading
  box->Refresh();
  EXPECT_EQ(fileNotices.said.size(), 1u);
  // At least three asks: two from the folder list's readings and at least one from the file
  // list's, since each reading tries to watch again.
  EXPECT_GE(watcher.asked, 3);  // each reading tries again: watches may have been freed
  tmp.MakeFile("shown/f.jpg");
  // With no watch, a Refresh still reads the disk, so f.jpg is there: 6 items.
  box->Refresh();  // read when asked, as always
  EXPECT_EQ(box->Items().Count(), 6);

  // Another folder is another try, and said for itself.
  tmp.MakeFolder("shown/sub");
  // A new folder is a new try, refused again, and brings a second notice.
  folders.ChangeFolder(tmp / "shown/sub");
  EXPECT_EQ(notices.said.size(), 2u);
}

class FolderFollowTest : public FollowTest {
protected:
  // The list is put on inner/deep before following starts, then shown so clicks land on drawn
  // rows.
  void SetUp() override {
    FollowTest::SetUp();
    tmp.MakeFolder("shown/inner/deep");
    tmp.MakeFolder("shown/inner/keep");
    box.ChangeFolder(tmp / "shown/inner/deep");
    box.resize(177, 400);
    box.SetFollowDisk(true);
    notices.Listen(box);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  }
  // Only entries drawn with the closed-folder glyph, that is the shown folder's sub-folders,
  // leaving out its ancestors and its own entry.
  Names SubFolders() {
    Names names;
    for (int i = 0; i < box.Count(); ++i) {
      if (box.GlyphOf(i) == Glyph::ClosedFolder) names.push_back(box.Text(i));
    }
    return names;
  }
  TDirectoryListBox box;
  Notices notices;
};

TEST_F(FolderFollowTest, SubFoldersComeAndGoTheSelectedOneKept) {
  box.ChangeFolder(tmp / "shown/inner");
  ASSERT_EQ(SubFolders(), (Names{"deep", "keep"}));
  // deep and keep are the only sub-folders of inner, so keep sorts last.
  const int keep = box.Count() - 1;
  QTest::mouseClick(box.viewport(), Qt::LeftButton, {},
                    box.visualRect(box.model()->index(keep, 0)).center());
  ASSERT_EQ(box.Text(box.ItemIndex()), "keep");
  test::NotificationCount changes(box.OnChange);
  tmp.MakeFolder("shown/inner/alpha");
  fs::rename(tmp / "shown/inner/deep", tmp / "shown/inner/zz");
  tmp.MakeFile("shown/inner/file.txt");
  // alpha comes in, deep is renamed to zz, and file.txt is not listed, giving alpha, keep, zz.
  QTRY_COMPARE_WITH_TIMEOUT(SubFolders(), (Names{"alpha", "keep", "zz"}), 10000);
  EXPECT_EQ(box.Text(box.ItemIndex()), "keep");
  EXPECT_EQ(box.CurrentFolder(), tmp / "shown/inner");
  EXPECT_EQ(changes.count(), 0);  // the folder shown is the same: nothing to refill
  EXPECT_TRUE(notices.said.empty());
}

TEST_F(FolderFollowTest, AFolderGoneMovesToTheNearestFolderStillThere) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> change;
    const char* shown;
  };
  const Case cases[] = {
      {"deleted", [](const TempDir& t) { fs::remove_all(t / "shown/inner/deep"); }, "shown/inner"},
      {"renamed",
       [](const TempDir& t) { fs::rename(t / "shown/inner/deep", t / "shown/inner/d2"); },
       "shown/inner"},
      {"deleted with its parent", [](const TempDir& t) { fs::remove_all(t / "shown/inner"); },
       "shown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts again from inner/deep, since the cases before it delete or rename it.
    fs::remove_all(tmp / "shown/inner");
    tmp.MakeFolder("shown/inner/deep");
    box.ChangeFolder(tmp / "shown/inner/deep");
    notices.said.clear();
    test::NotificationCount changes(box.OnChange);
    c.change(tmp);
    // In the rename case the list goes up to inner rather than following the folder to its new
    // name d2.
    QTRY_COMPARE_WITH_TIMEOUT(box.CurrentFolder(), tmp / c.shown, 10000);
    // The process's current directory moves too, not just the list.
    EXPECT_EQ(ReadCurrentDir(), tmp / c.shown);
    EXPECT_EQ(changes.count(), 1);  // the window's item list follows from the change notice
    ASSERT_EQ(notices.said.size(), 1u);
    EXPECT_EQ(notices.said[0].first, FollowNotice::FolderGone);
    // It follows the folder it moved to.
    tmp.MakeFolder(std::string(c.shown) + "/new");
    // SubFolders is checked for being non-empty before back(); "new" is the last sub-folder in
    // every case, and in the rename case it sorts after d2.
    QTRY_VERIFY_WITH_TIMEOUT(SubFolders() != Names{} && SubFolders().back() == "new", 10000);
  }
}

}  // namespace
}  // namespace ostrel
