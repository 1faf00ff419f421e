#pragma once

#include <QObject>
#include <atomic>
#include <mutex>

#include "batch/batch_engine.h"

class QWidget;

namespace ostrel {

class BatchProgressWindow;
class JournalWriter;

// Executes a checked batch on a worker thread while the UI thread goes on with its events: the
// window repaints and its menu and close work, but its controls take no input. The progress
// window appears once the batch has run for half a second. Run returns when the batch has ended.
class BackgroundBatch : public QObject {
  Q_OBJECT
public:
  explicit BackgroundBatch(QWidget* window);
  ~BackgroundBatch() override;

  // Never touches a widget from the worker: progress goes through a snapshot the UI thread reads.
  // journal, when given, is written ahead of every step and marked at the end.
  void Run(CheckedBatch& batch, JournalWriter* journal = nullptr);
  bool Running() const { return running_; }
  // Stops after the item in progress (a copy is interrupted inside the file and removed).
  void Cancel() { cancel_ = true; }
  BatchProgressWindow* ProgressWindow() const { return progressWindow_; }

  // Half a second: a short batch shows only the busy cursor.
  static constexpr int kShowAfterMs = 500;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QWidget* window_;
  BatchProgressWindow* progressWindow_ = nullptr;
  std::atomic<bool> cancel_{false};
  bool running_ = false;
  std::mutex mutex_;
  BatchProgress latest_;
};

}  // namespace ostrel
