#pragma once

#include <QObject>
#include <atomic>
#include <functional>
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

  // Everything a batch takes, from planning to the lists read again after it: the window takes
  // no input meanwhile, and Cancel holds for the whole of it. Run and Aside outside a session
  // make their own.
  class Session {
  public:
    explicit Session(BackgroundBatch& owner);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

  private:
    BackgroundBatch& owner_;
    bool outer_;
  };

  // Never touches a widget from the worker: progress goes through a snapshot the UI thread reads.
  // journal, when given, is written ahead of every step and marked at the end.
  void Run(CheckedBatch& batch, JournalWriter* journal = nullptr);
  // Runs work on a worker thread and returns when it is done, the UI thread answering meanwhile;
  // an exception of work is raised here. For the parts of a batch that grow with its size.
  void Aside(const std::function<void()>& work);
  bool Running() const { return running_; }
  // Inside a session: what the window reads now may be read aside.
  bool InSession() const { return sessions_ > 0; }
  // Stops after the item in progress (a copy is interrupted inside the file and removed).
  void Cancel() { cancel_ = true; }
  bool Cancelled() const { return cancel_; }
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
  int sessions_ = 0;
  std::mutex mutex_;
  BatchProgress latest_;
};

}  // namespace ostrel
