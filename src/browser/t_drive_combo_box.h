#pragma once

#include <QComboBox>
#include <QPixmap>
#include <array>
#include <memory>
#include <string>

#include "platform/volumes.h"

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
  // Over the process's drives.
  explicit TDriveComboBox(QWidget* parent = nullptr);
  // Over drives of its own, read from volumes.
  explicit TDriveComboBox(std::shared_ptr<const VolumeSource> volumes, QWidget* parent = nullptr);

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

signals:
  // At realisation, after every SetDriveLetter that is not skipped, and once more after a pick.
  void OnChange();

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

  std::unique_ptr<Drives> ownDrives_;
  Drives* drives_;
  GlyphListDelegate* delegate_;
  std::array<QPixmap, 5> glyphs_;
  std::string driveLetter_;
  TTextCase textCase_ = TTextCase::tcLowerCase;
  bool realised_ = false;
};

}  // namespace ostrel
