/*
 * Shows a running batch's progress in a non-modal dialog. Show copies one progress snapshot into
 * three labels and a bar. reject handles every cancel (the button, Escape, the close button) by
 * sending CancelRequested instead of closing. The dialog only displays progress; showing and
 * closing it happen outside.
 */
#include "mainwindow/batch_progress_window.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "browser/shown_name.h"

namespace ostrel {

BatchProgressWindow::BatchProgressWindow(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("変換中"));
  setModal(false);  // the main window keeps its menu and close; BackgroundBatch blocks the rest
  auto* layout = new QVBoxLayout(this);
  count_ = new QLabel(this);
  current_ = new QLabel(this);
  current_->setMinimumWidth(320);
  // Plain text, so a file name that contains markup is shown as typed and never rendered.
  current_->setTextFormat(Qt::PlainText);
  bytes_ = new QLabel(this);
  bar_ = new QProgressBar(this);
  cancel_ = new QPushButton(tr("中止"), this);
  // Not auto-default, so this button never becomes the one Enter presses in the dialog.
  cancel_->setAutoDefault(false);
  layout->addWidget(count_);
  layout->addWidget(current_);
  layout->addWidget(bar_);
  layout->addWidget(bytes_);
  layout->addWidget(cancel_, 0, Qt::AlignRight);
  connect(cancel_, &QPushButton::clicked, this, &BatchProgressWindow::reject);
}

void BatchProgressWindow::Show(const BatchProgress& progress) {
  count_->setText(tr("%1 / %2 個").arg(progress.done).arg(progress.total));
  current_->setText(ShownName(progress.current));
  // A byte count of zero leaves the line blank instead of reporting that nothing was copied.
  bytes_->setText(progress.bytes > 0
                      ? tr("%1 コピーしました")
                            .arg(QLocale().formattedDataSize(static_cast<qint64>(progress.bytes)))
                      : QString());
  // QProgressBar takes int, so counts above INT_MAX are clamped rather than wrapped to negative
  // values.
  bar_->setRange(0, static_cast<int>(std::min<std::size_t>(progress.total, INT_MAX)));
  bar_->setValue(static_cast<int>(std::min<std::size_t>(progress.done, INT_MAX)));
}

void BatchProgressWindow::reject() {
  // Stays up until the batch ends: the item in progress is still being finished.
  cancel_->setEnabled(false);
  cancel_->setText(tr("中止しています…"));
  emit CancelRequested();
}

}  // namespace ostrel
