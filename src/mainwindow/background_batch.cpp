/*
 * Runs long work on a worker thread while the GUI thread spins a nested QEventLoop, so windows
 * keep repainting. Sessions nest, and only the outermost one resets cancel_, sets running_ and
 * installs the application-wide filter that drops input to the main window. Run passes progress
 * from the worker into latest_ under mutex_. Timers on the GUI thread then copy it into a
 * BatchProgressWindow, first after kShowAfterMs and then every 100 ms. Aside runs any work the
 * same way and rethrows its exception on the calling thread.
 */
#include "mainwindow/background_batch.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMenuBar>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <exception>
#include <thread>

#include "batch/batch_run.h"
#include "batch/journal.h"
#include "mainwindow/batch_progress_window.h"

namespace ostrel {

BackgroundBatch::BackgroundBatch(QWidget* window) : QObject(window), window_(window) {}

BackgroundBatch::~BackgroundBatch() = default;

BackgroundBatch::Session::Session(BackgroundBatch& owner)
    : owner_(owner), outer_(owner.sessions_ == 0) {
  ++owner_.sessions_;
  if (!outer_) return;
  owner_.cancel_ = false;
  owner_.running_ = true;
  qApp->installEventFilter(&owner_);
}

BackgroundBatch::Session::~Session() {
  --owner_.sessions_;
  if (!outer_) return;
  qApp->removeEventFilter(&owner_);
  owner_.running_ = false;
}

void BackgroundBatch::Aside(const std::function<void()>& work) {
  const Session session(*this);
  QEventLoop loop;
  std::exception_ptr failure;
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    finished = true;
    // A queued call runs quit on the GUI thread that owns the loop. finished is set before it, so
    // a worker that ended early lets the loop be skipped.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  if (!finished) loop.exec();
  // The worker captures these locals by reference, so it must be joined before they are destroyed
  // and before the failure is rethrown.
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

void BackgroundBatch::Run(CheckedBatch& batch, JournalWriter* journal) {
  const Session session(*this);
  latest_ = {};
  QEventLoop loop;
  std::atomic<bool> finished{false};

  ExecuteOptions options;
  options.cancel = &cancel_;
  // The window reads ten times a second: a snapshot per item would only be overwritten, so one is
  // taken every few milliseconds, and the last one always.
  std::chrono::steady_clock::time_point taken;
  options.onProgress = [this, &taken](const BatchProgress& progress) {
    const auto now = std::chrono::steady_clock::now();
    // Throttles snapshots to one per 20 ms, but a snapshot with done equal to total always gets
    // through.
    if (progress.done < progress.total && now - taken < std::chrono::milliseconds(20)) return;
    taken = now;
    // refresh reads latest_ on the GUI thread, so both sides take mutex_.
    const std::lock_guard<std::mutex> lock(mutex_);
    latest_ = progress;
  };
  std::thread worker([&] {
    RunRecordedBatch(batch, journal, options);
    finished = true;
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });

  BatchProgressWindow progressWindow(window_);
  // Lets eventFilter send Escape to this window. It is reset before the window, a local, is
  // destroyed.
  progressWindow_ = &progressWindow;
  connect(&progressWindow, &BatchProgressWindow::CancelRequested, this, [this] { Cancel(); });
  const auto refresh = [this, &progressWindow] {
    BatchProgress now;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      now = latest_;
    }
    progressWindow.Show(now);
  };
  QTimer show;
  show.setSingleShot(true);
  // Single-shot, so a batch that finishes within kShowAfterMs never shows the progress window.
  connect(&show, &QTimer::timeout, &progressWindow, [&] {
    refresh();
    progressWindow.show();
    progressWindow.raise();
    progressWindow.activateWindow();
  });
  QTimer update;
  connect(&update, &QTimer::timeout, &progressWindow, refresh);
  show.start(kShowAfterMs);
  update.start(std::chrono::milliseconds(100));
  if (!finished) loop.exec();
  worker.join();
  update.stop();
  show.stop();
  progressWindow_ = nullptr;
}

bool BackgroundBatch::eventFilter(QObject* watched, QEvent* event) {
  // The window is not editable while its batch runs: input to its controls is dropped. Its menu
  // bar (Alt+F, X) and everything outside it, the progress window above all, still answer.
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu: {
      auto* widget = qobject_cast<QWidget*>(watched);
      // Only the batch's own window is blocked. Events for other windows, the progress window
      // among them, pass.
      if (!widget || widget->window() != window_) return false;
      if (event->type() == QEvent::KeyPress &&
          static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && progressWindow_) {
        // Escape stops the batch wherever the keyboard is, as it does on the progress window.
        progressWindow_->reject();
        return true;
      }
      // Walks up the parents so input anywhere inside the menu bar still reaches it.
      for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<QMenuBar*>(w)) return false;
      }
      return true;
    }
    default: return false;
  }
}

}  // namespace ostrel
