#include "browser/t_drive_combo_box.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.h"
#include "support/listening_services.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

using test::TempDir;
using Strings = std::vector<std::string>;

class FakeVolumes : public VolumeSource {
public:
  std::vector<Volume> Volumes() const override { return volumes; }
  std::vector<Volume> volumes;
};

// Drives this machine does not have, one of each kind; the current directory is on the last.
class DriveSelectorTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(chdir(tmp.Path().c_str()), 0);
    volumes->volumes = {
        {"/", "ext4", "/dev/vda", DriveKind::Fixed, "System", ""},
        {"/media/a&b", "ext4", "/dev/sdc1", DriveKind::Fixed, "A&B", ""},
        {"/media/cdrom", "iso9660", "/dev/sr0", DriveKind::CdRom, "", ""},
        {"/media/usb", "vfat", "/dev/sdb1", DriveKind::Removable, "STICK", ""},
        {"/mnt/share", "cifs", "//NAS/Photos", DriveKind::Network, "", "//NAS/Photos"},
        {"/mnt/odd", "nfs", "", DriveKind::Network, "Exports", ""},
        {tmp.Path(), "tmpfs", "tmpfs", DriveKind::Ram, "Scratch", ""},
    };
  }

  // A selector that records DriveLetter at every OnChange.
  std::unique_ptr<TDriveComboBox> MakeBox() {
    listening.services.drives = &drives;
    auto box = std::make_unique<TDriveComboBox>(nullptr, listening.services);
    box->OnChange.Add([this, b = box.get()] { changes.push_back(b->DriveLetter()); });
    return box;
  }

  static std::string Selected(const TDriveComboBox& box) {
    return box.currentIndex() < 0 ? std::string("(none)") : box.DriveOfEntry(box.currentIndex());
  }

  static Strings Texts(const TDriveComboBox& box) {
    Strings texts;
    for (int i = 0; i < box.count(); ++i) texts.push_back(box.itemText(i).toStdString());
    return texts;
  }

  TempDir tmp;
  std::shared_ptr<FakeVolumes> volumes = std::make_shared<FakeVolumes>();
  Drives drives{volumes};
  test::ListeningServices listening;
  Strings changes;
};

TEST_F(DriveSelectorTest, EntryTextsAndGlyphsByKindAndTextCase) {
  auto box = MakeBox();
  box->FillDriveList();
  const std::string cwd = tmp.Path();
  EXPECT_EQ(Texts(*box),
            (Strings{"/ [system]", "/media/a&b [a&b]", "/media/cdrom []", "/media/usb",
                     "/mnt/share //nas/photos", "/mnt/odd [exports]", cwd + " [scratch]"}));
  const DriveKind kinds[] = {DriveKind::Fixed,     DriveKind::Fixed,   DriveKind::CdRom,
                             DriveKind::Removable, DriveKind::Network, DriveKind::Network,
                             DriveKind::Ram};
  for (int i = 0; i < box->count(); ++i) {
    const QPixmap glyph = box->itemData(i, Qt::DecorationRole).value<QPixmap>();
    EXPECT_EQ(glyph.toImage(), box->GlyphOf(kinds[i]).toImage()) << i;
  }

  // Only labels and network names change case: the mount points are paths.
  box->SetTextCase(TTextCase::tcUpperCase);
  EXPECT_EQ(Texts(*box),
            (Strings{"/ [SYSTEM]", "/media/a&b [A&B]", "/media/cdrom []", "/media/usb",
                     "/mnt/share //NAS/PHOTOS", "/mnt/odd [EXPORTS]", cwd + " [SCRATCH]"}));
  EXPECT_EQ(box->DriveLetter(), cwd);
  EXPECT_EQ(Selected(*box), cwd);

  // Five different drawings of 16 x 11 whose bottom-left pixel is see-through.
  std::vector<QImage> seen;
  for (DriveKind kind : {DriveKind::Removable, DriveKind::Fixed, DriveKind::Network,
                         DriveKind::CdRom, DriveKind::Ram}) {
    const QImage image = box->GlyphOf(kind).toImage();
    ASSERT_EQ(image.size(), QSize(16, 11));
    EXPECT_EQ(qAlpha(image.pixel(0, 10)), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), image), 0);
    seen.push_back(image);
  }
}

TEST_F(DriveSelectorTest, SetDriveLetterRules) {
  auto box = MakeBox();
  const std::string cwd = tmp.Path();
  EXPECT_EQ(box->DriveLetter(), cwd);
  EXPECT_EQ(box->count(), 0) << "nothing is read before the control is realised";
  box->show();  // realising selects the current directory's drive and tells so
  EXPECT_EQ(changes, (Strings{cwd}));
  EXPECT_EQ(Selected(*box), cwd);

  struct Step {
    std::string drive;
    std::string selected;  // afterwards
    bool fires;
  };
  const Step steps[] = {
      {cwd, cwd, false},                   // the selected drive: nothing happens
      {"/", "/", true},                    // another drive
      {"/MEDIA/USB", "/", true},           // no such drive: the letter changes, the selection stays
      {"/MEDIA/USB", "/", false},          // ... and is then the drive selected
      {"/media/usb", "/media/usb", true},  // names are compared exactly
      {"/media/usb/", "/media/usb", true},
      {"", "(none)", true},  // none clears the selection
      {"", "(none)", true},  // with nothing selected no call is skipped
      {"/mnt/share", "/mnt/share", true},
  };
  for (const Step& step : steps) {
    changes.clear();
    box->SetDriveLetter(step.drive);
    EXPECT_EQ(box->DriveLetter(), step.drive) << step.drive;
    EXPECT_EQ(Selected(*box), step.selected) << step.drive;
    EXPECT_EQ(changes, step.fires ? Strings{step.drive} : Strings{}) << step.drive;
  }

  // Refilling leaves nothing selected, so even the same drive is taken again.
  changes.clear();
  box->FillDriveList();
  EXPECT_EQ(Selected(*box), "(none)");
  EXPECT_EQ(box->DriveLetter(), "/mnt/share");
  EXPECT_TRUE(changes.empty());
  box->SetDriveLetter("/mnt/share");
  EXPECT_EQ(changes, (Strings{"/mnt/share"}));
}

TEST_F(DriveSelectorTest, RealisedByTheFirstCallAndReadOnlyThen) {
  auto box = MakeBox();
  volumes->volumes.pop_back();
  volumes->volumes.push_back({"/media/late", "ext4", "/dev/sdd1", DriveKind::Fixed, "", ""});
  // The list is read at realisation, which the first call brings about before doing its own work.
  box->SetDriveLetter("/");
  EXPECT_EQ(changes, (Strings{tmp.Path(), "/"}));
  EXPECT_EQ(Selected(*box), "/");
  EXPECT_EQ(box->itemText(box->count() - 1), "/media/late []");

  volumes->volumes.push_back({"/media/later", "ext4", "/dev/sde1", DriveKind::Fixed, "", ""});
  const int before = box->count();
  box->SetDriveLetter("/media/late");
  EXPECT_EQ(box->count(), before) << "a drive that comes later waits for a refill";
  box->FillDriveList();
  EXPECT_EQ(box->count(), before + 1);
}

TEST_F(DriveSelectorTest, NoDriveWhenTheCurrentDirectoryIsGone) {
  const std::string gone = tmp / "gone";
  std::filesystem::create_directory(gone);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  std::filesystem::remove(gone);
  auto box = MakeBox();
  EXPECT_EQ(box->DriveLetter(), "");
  box->show();
  EXPECT_EQ(changes, (Strings{""}));
  EXPECT_EQ(Selected(*box), "(none)");
}

TEST_F(DriveSelectorTest, APickFiresOnceMoreAfterSettingTheDrive) {
  QWidget window;
  auto box = MakeBox();
  box->setParent(&window);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  box->setFocus();
  const std::string cwd = tmp.Path();

  // The drive already selected, picked again from the open list: once.
  changes.clear();
  box->showPopup();
  QTest::keyClick(box->view(), Qt::Key_Return);
  EXPECT_EQ(changes, (Strings{cwd}));

  // Another drive from the open list: twice, the drive set before the first.
  changes.clear();
  box->showPopup();
  QTest::keyClick(box->view(), Qt::Key_Up);
  QTest::keyClick(box->view(), Qt::Key_Return);
  EXPECT_EQ(changes, (Strings{"/mnt/odd", "/mnt/odd"}));

  // The arrow keys on the closed list pick as well.
  changes.clear();
  QTest::keyClick(box.get(), Qt::Key_Up);
  EXPECT_EQ(changes, (Strings{"/mnt/share", "/mnt/share"}));
  EXPECT_EQ(Selected(*box), "/mnt/share");

  // A handler that raises ends the pick: the drive stays set, the second notice never comes.
  box->OnChange.Add([] { throw EInOutError(21); });
  changes.clear();
  QTest::keyClick(box.get(), Qt::Key_Up);
  EXPECT_EQ(changes, (Strings{"/media/usb"}));
  EXPECT_EQ(box->DriveLetter(), "/media/usb");
  EXPECT_EQ(listening.Messages(), (Strings{InOutErrorText(21)}));

  // Called by the program, the error reaches the caller.
  EXPECT_THROW(box->SetDriveLetter("/"), EInOutError);
  EXPECT_EQ(box->DriveLetter(), "/");
}

TEST_F(DriveSelectorTest, ItemHeightFollowsTheFontButNotBelowTheGlyph) {
  auto box = MakeBox();
  QFont font = box->font();
  font.setPixelSize(4);
  box->setFont(font);
  EXPECT_EQ(box->ItemHeight(), 11);
  font.setPixelSize(40);
  box->setFont(font);
  EXPECT_EQ(box->ItemHeight(), QFontMetrics(font).height());
  EXPECT_GT(box->ItemHeight(), 11);
}

bool HasColour(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == colour) return true;
    }
  }
  return false;
}

int InkRight(const QImage& image, int fromX) {
  int ink = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = fromX; x < image.width(); ++x) ink += image.pixel(x, y) != qRgb(255, 255, 255);
  }
  return ink;
}

TEST_F(DriveSelectorTest, DrawingAnEntry) {
  auto box = MakeBox();
  box->resize(177, 24);
  box->show();
  const auto draw = [&](int row) {
    QImage image(177, box->ItemHeight() + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(box.get());
    option.widget = box.get();
    option.state &= ~QStyle::State_Selected;
    option.rect = image.rect();
    box->itemDelegate()->paint(&painter, option, box->model()->index(row, 0));
    return image;
  };
  const QRgb olive = qRgb(0x80, 0x80, 0x00);
  const QRgb black = qRgb(0, 0, 0);
  // The glyph's background colour never shows, its black drawing does.
  const QImage hard = draw(0);
  EXPECT_FALSE(HasColour(hard, olive));
  EXPECT_TRUE(HasColour(hard.copy(2, 0, 16, hard.height()), black));

  // "&" is drawn as it is, not taken as a mnemonic.
  const int textX = 2 + 16 + 6;
  box->setItemText(1, "");
  const int blank = InkRight(draw(1), textX);
  box->setItemText(1, "&");
  EXPECT_GT(InkRight(draw(1), textX), blank);

  // The face shows the selected entry the same way.
  const QImage face = box->grab().toImage();
  EXPECT_FALSE(HasColour(face, olive));
  EXPECT_TRUE(HasColour(face, black));
}

}  // namespace
}  // namespace ostrel
