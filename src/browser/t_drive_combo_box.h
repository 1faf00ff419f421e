#pragma once

#include <QComboBox>
#include <QPixmap>
#include <array>
#include <string>

#include "browser/notification.h"
#include "browser/services.h"

namespace ostrel {

class GlyphListDelegate;

enum class TTextCase { tcLowerCase, tcUpperCase };

// A drop-down list of the machine's drives, each with a glyph for its kind and its label or
// network name. A drive is named by its mount point; the empty name is no drive.
//
// The list is read when the control is realised: on first display, or on the first SetDriveLetter,
// FillDriveList or SetTextCase. Realising fills the list and selects the drive of the current
// directory as it was when the control was made, which fires OnChange.
class TDriveComboBox : public QComboBox {
  Q_OBJECT

public:
  explicit TDriveComboBox(QWidget* parent = nullptr, Services services = {});

  // At realisation, after every SetDriveLetter that is not skipped, and once more after a pick.
  Notification OnChange;

  const std::string& DriveLetter() const { return driveLetter_; }
  // Selects the entry of drive and fires OnChange; nothing at all when that drive is already the
  // selected one. A drive without an entry still becomes DriveLetter, keeping the old selection;
  // the empty name clears the selection. An error of the change handler passes to the caller.
  void SetDriveLetter(const std::string& drive);
  // Rebuilds the entries from the drives present now, leaving none selected.
  void FillDriveList();
  TTextCase TextCase() const { return textCase_; }
  void SetTextCase(TTextCase textCase);

  int ItemHeight() const;
  // The drive an entry stands for.
  std::string DriveOfEntry(int index) const;
  // Our drawing of each kind, 16 x 11, its bottom-left colour transparent.
  const QPixmap& GlyphOf(DriveKind kind) const;

protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void Realise();
  void EnsureRealised();
  void Fill();
  void ResetItemHeight();
  QString EntryText(const Volume& volume) const;
  std::string InTextCase(const std::string& text) const;
  int EntryOfDrive(const std::string& drive) const;
  void Picked(int index);

  Services services_;
  GlyphListDelegate* delegate_;
  std::array<QPixmap, 5> glyphs_;
  std::string driveLetter_;
  TTextCase textCase_ = TTextCase::tcLowerCase;
  bool realised_ = false;
};

}  // namespace ostrel
