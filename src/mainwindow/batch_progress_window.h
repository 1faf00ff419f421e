#pragma once

#include <QDialog>

#include "batch/batch_engine.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace ostrel {

// "変換中": items done of the total, the item being worked on, the bytes copied, and "中止",
// which Escape and the window's close button press too.
class BatchProgressWindow : public QDialog {
  Q_OBJECT
public:
  explicit BatchProgressWindow(QWidget* parent);
  void Show(const BatchProgress& progress);
  QPushButton* CancelButton() const { return cancel_; }

signals:
  void CancelRequested();

public:
  // Asks the batch to stop; the window stays until the batch has ended.
  void reject() override;

private:
  QLabel* count_;
  QLabel* current_;
  QLabel* bytes_;
  QProgressBar* bar_;
  QPushButton* cancel_;
};

}  // namespace ostrel
