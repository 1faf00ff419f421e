/*
 * A combo box of the system's mounted volumes, each drawn with a glyph for its kind and a label in
 * the chosen text case, with the chosen drive kept in driveLetter_. The list is built late:
 * Realise fills it on first show or on first use through EnsureRealised, then selects driveLetter_
 * again. Each entry holds its mount point under kDriveRole, which SetDriveLetter and Picked match
 * back to an entry, and OnChange handlers run once a selection is set.
 */
#include "browser/t_drive_combo_box.h"

#include <QByteArray>
#include <QEvent>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QStylePainter>
#include <algorithm>

#include "browser/glyph_list_delegate.h"
#include "browser/glyphs.h"
#include "browser/shown_name.h"
#include "browser/transparent_pixmap.h"
#include "platform/path_text.h"
#include "rules/name_case.h"

namespace ostrel {

namespace {

// A private role past Qt::UserRole that holds each entry's mount point as raw bytes for findData
// to match.
constexpr int kDriveRole = Qt::UserRole + 10;
constexpr int kGlyphOffset = 2;
constexpr int kGlyphGap = 6;
// Takes the glyph's place for a kind with no pixmap, so the text of that entry lines up with the
// others.
constexpr int kNoGlyphWidth = 16;

std::array<QPixmap, 5> LoadGlyphs() {
  // In the order of DriveKind.
  return {TransparentPixmap(QStringLiteral(":/glyphs/floppy.xpm")),
          TransparentPixmap(QStringLiteral(":/glyphs/hard.xpm")),
          TransparentPixmap(QStringLiteral(":/glyphs/network.xpm")),
          TransparentPixmap(QStringLiteral(":/glyphs/cdrom.xpm")),
          TransparentPixmap(QStringLiteral(":/glyphs/ram.xpm"))};
}

}  // namespace

TDriveComboBox::TDriveComboBox(QWidget* parent, Services services)
    : QComboBox(parent),
      services_(std::move(services)),
      delegate_(new GlyphListDelegate(this)),
      glyphs_(LoadGlyphs()) {
  setEditable(false);
  setItemDelegate(delegate_);
  connect(this, &QComboBox::activated, this, &TDriveComboBox::Picked);
  // Reloaded before DriveOf, so the current directory is matched against the mounts as they are
  // now.
  services_.drives->Reload();
  driveLetter_ = services_.drives->DriveOf(ReadCurrentDir());
  ResetItemHeight();
}

void TDriveComboBox::SetDriveLetter(const std::string& drive) {
  EnsureRealised();
  // Once an entry shows, the same drive changes nothing and runs no OnChange; with nothing
  // selected, as after a fill, the same drive still goes through.
  if (currentIndex() >= 0 && drive == driveLetter_) return;
  driveLetter_ = drive;
  // An empty drive clears the selection; a drive with no entry leaves the old entry shown, though
  // driveLetter_ takes the new value.
  if (drive.empty()) {
    setCurrentIndex(-1);
  } else if (const int entry = EntryOfDrive(drive); entry >= 0) {
    setCurrentIndex(entry);
  }
  OnChange();
}

void TDriveComboBox::FillDriveList() {
  EnsureRealised();
  Fill();
}

void TDriveComboBox::SetTextCase(TTextCase textCase) {
  textCase_ = textCase;
  FillDriveList();
  // Refilling clears the selection, so the kept drive is set again; with currentIndex at -1 it is
  // not skipped as unchanged.
  SetDriveLetter(driveLetter_);
}

int TDriveComboBox::ItemHeight() const { return delegate_->ItemHeight(); }

std::string TDriveComboBox::DriveOfEntry(int index) const {
  return itemData(index, kDriveRole).toByteArray().toStdString();
}

const QPixmap& TDriveComboBox::GlyphOf(DriveKind kind) const {
  return glyphs_[static_cast<std::size_t>(kind)];
}

void TDriveComboBox::Realise() {
  realised_ = true;
  // realised_ is set before Fill, so SetDriveLetter's EnsureRealised does not come back here.
  Fill();
  SetDriveLetter(driveLetter_);
}

void TDriveComboBox::EnsureRealised() {
  if (!realised_) Realise();
}

void TDriveComboBox::Fill() {
  clear();
  // Mounts come and go; the list shows them as they are when it is built.
  services_.drives->Reload();
  for (const Volume& volume : services_.drives->List()) {
    const QPixmap& glyph = GlyphOf(volume.kind);
    addItem(EntryText(volume));
    const int entry = count() - 1;
    setItemData(entry, QByteArray::fromStdString(volume.mountPoint), kDriveRole);
    setItemData(entry, glyph, Qt::DecorationRole);
    setItemData(entry, kGlyphOffset, GlyphListDelegate::GlyphOffsetRole);
    // Text starts after the glyph and a gap: a glyph 16 wide gives 16 + 6 = 22, the same as a kind
    // with no pixmap.
    setItemData(entry, (glyph.isNull() ? kNoGlyphWidth : GlyphSize(glyph).width()) + kGlyphGap,
                GlyphListDelegate::TextOffsetRole);
  }
  setCurrentIndex(-1);
}

// Labels and network names follow TextCase; the mount point is a path, and Linux paths keep their
// case, so it is shown as it is.
QString TDriveComboBox::EntryText(const Volume& volume) const {
  std::string text = volume.mountPoint;
  // Only fixed, CD-ROM and RAM drives, and network drives without a network name, show the label,
  // in brackets.
  const std::string labelText = "[" + InTextCase(volume.label) + "]";
  switch (volume.kind) {
    case DriveKind::Removable:
      break;  // never asked for its label, so an empty drive is not touched
    case DriveKind::Network:
      text += " " + (volume.networkName.empty() ? labelText : InTextCase(volume.networkName));
      break;
    case DriveKind::Fixed:
    case DriveKind::CdRom:
    case DriveKind::Ram: text += " " + labelText; break;
  }
  return ShownName(text);
}

std::string TDriveComboBox::InTextCase(const std::string& text) const {
  // Any case other than tcLowerCase shows upper case.
  return textCase_ == TTextCase::tcLowerCase ? LowerName(text) : UpperName(text);
}

int TDriveComboBox::EntryOfDrive(const std::string& drive) const {
  // An exact match on the mount-point bytes; -1 when no entry holds the drive.
  return findData(QByteArray::fromStdString(drive), kDriveRole, Qt::MatchExactly);
}

void TDriveComboBox::Picked(int index) {
  services_.Guard([&] {
    SetDriveLetter(DriveOfEntry(index));
    OnChange();
  });
}

void TDriveComboBox::ResetItemHeight() {
  // Rows are as tall as the taller of the font and the removable glyph, whose height stands for
  // every kind's.
  delegate_->SetItemHeight(
      std::max(fontMetrics().height(), GlyphSize(GlyphOf(DriveKind::Removable)).height()));
}

void TDriveComboBox::showEvent(QShowEvent* event) {
  // Realising on first show fills the list before it is ever drawn.
  services_.Guard([this] { EnsureRealised(); });
  QComboBox::showEvent(event);
}

void TDriveComboBox::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    ResetItemHeight();
    // A new font builds the list anew, as realising it did.
    if (realised_) services_.Guard([this] { Realise(); });
  }
}

// The face shows the selected entry drawn as the list draws it.
void TDriveComboBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // Text and icon are cleared, so the style draws only the frame and the button, and the delegate
  // draws the entry.
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  if (currentIndex() < 0) return;
  QStyleOptionViewItem item;
  item.initFrom(this);
  item.widget = this;
  // The entry fills the face's edit field, inside the frame and the arrow.
  item.rect =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  // With focus, the face shows its entry as a selected row, as the list does.
  if (hasFocus()) item.state |= QStyle::State_Selected;
  delegate_->paint(&painter, item, model()->index(currentIndex(), modelColumn(), rootModelIndex()));
}

}  // namespace ostrel
