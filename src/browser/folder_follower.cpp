/*
 * Watches one folder and turns its news into readings at a measured pace. TakeNews and Settle read
 * the watch and set changed_ and moved_. Schedule arms the single-shot timer. Fire either calls
 * due or handles a moved folder. Between Fire and ReadingDone (or ReadingHeld), reading_ keeps
 * Schedule from arming the timer, so news that comes meanwhile only sets flags and is scheduled
 * when the reading ends. held_ defers each reading while a batch owns the lists.
 */
#include "browser/folder_follower.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>

#include "browser/shown_name.h"

namespace ostrel {

QString NotFollowedText(const std::string& folder, const PlatformResult& why) {
  // Its name alone, short enough for a status line.
  const auto slash = folder.find_last_of('/');
  const QString name = ShownName(
      slash == std::string::npos || slash + 1 == folder.size() ? folder : folder.substr(slash + 1));
  // ENOSPC from a watch gets its own text, which names the watch-limit setting rather than the
  // system's error text.
  if (why.errnoValue == ENOSPC) {
    return QCoreApplication::translate(
               "FolderFollower",
               "監視の数が上限 (fs.inotify.max_user_watches) に達したため、フォルダ %1 "
               "の変更は表示に反映されません")
        .arg(name);
  }
  return QCoreApplication::translate("FolderFollower",
                                     "フォルダ %1 の変更は表示に反映されません (%2)")
      .arg(name, QString::fromStdString(why.Text()));
}

FolderFollower::FolderFollower(FolderWatcher& watcher, std::function<bool()> held, QObject* parent)
    : QObject(parent), watcher_(watcher), held_(std::move(held)) {
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Fire(); });
}

FolderFollower::~FolderFollower() = default;

PlatformResult FolderFollower::Follow(const std::string& folder) {
  // A second call for the same folder that is still watched changes nothing. A new folder, or one
  // whose earlier watch failed, replaces the old watch.
  if (folder == folder_ && watch_) return PlatformResult::Success();
  Stop();
  folder_ = folder;
  if (folder.empty()) return PlatformResult::Success();
  PlatformResult result;
  // Taken before the watch starts: a folder swapped in between is caught as gone.
  identity_ = IdentifyFolder(folder);
  watch_ = watcher_.Watch(folder, result);
  // folder_ is kept after a failed watch, so a later Follow of the same folder tries again.
  if (!watch_) return result;
  // A watch without a descriptor gets no notifier, so its news is read only by Settle.
  if (watch_->Fd() >= 0) {
    notifier_ = std::make_unique<QSocketNotifier>(watch_->Fd(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { TakeNews(); });
  }
  return PlatformResult::Success();
}

void FolderFollower::Stop() {
  // The notifier goes before the watch whose descriptor it listens on.
  notifier_.reset();
  watch_.reset();
  timer_.stop();
  // reading_ is left alone, so a reading in progress still ends through ReadingDone and sets the
  // next allowed time.
  changed_ = false;
  moved_ = false;
}

void FolderFollower::Settle() {
  if (!watch_) return;
  const WatchNews news = watch_->Read();
  changed_ = false;
  // The folder's own going is no news a reading covers: it stays due.
  moved_ = moved_ || news.folderMoved;
  if (moved_) {
    Schedule();
  } else {
    timer_.stop();
  }
}

void FolderFollower::ReadingDone() {
  if (!reading_) return;
  reading_ = false;
  const auto now = std::chrono::steady_clock::now();
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(now - readingStart_);
  // A reading that took 150 ms allows the next one 300 ms after it ends. One that took 40 ms
  // allows it kLeastGap, 200 ms, after.
  nextAllowed_ = now + std::max(kLeastGap, 2 * took);
  Schedule();
}

void FolderFollower::ReadingHeld() {
  changed_ = true;
  ReadingDone();
}

void FolderFollower::TakeNews() {
  if (!watch_) return;
  const WatchNews news = watch_->Read();
  changed_ = changed_ || news.changed;
  moved_ = moved_ || news.folderMoved;
  Schedule();
}

void FolderFollower::Schedule() {
  // No second timer while one runs, nothing during a reading, and nothing without news.
  if (reading_ || timer_.isActive() || (!changed_ && !moved_)) return;
  const auto now = std::chrono::steady_clock::now();
  const auto untilAllowed =
      nextAllowed_ > now ? std::chrono::duration_cast<std::chrono::milliseconds>(nextAllowed_ - now)
                         : std::chrono::milliseconds(0);
  // If the next allowed time is 120 ms away the wait is 120 ms; if it has passed, the wait is
  // kSettleTime, 50 ms.
  const auto wait = std::max(untilAllowed, kSettleTime);
  timer_.start(wait);
}

void FolderFollower::Fire() {
  // The flags are kept, so the deferred reading happens once the hold ends.
  if (Held()) {
    // The lists stand still for a batch, which reads them again when it ends.
    timer_.start(kLeastGap);
    return;
  }
  if (moved_) {
    moved_ = false;
    const FileIdentity now = IdentifyFolder(folder_);
    // An unknown identity, or one that differs, means the path no longer names the followed
    // folder.
    if (!now.known || !(now == identity_)) {
      Stop();
      if (gone) gone();
      return;
    }
    // Still the folder followed (a parent renamed and back, say): a new watch, and a reading.
    const std::string folder = folder_;
    Stop();
    (void)Follow(folder);
    // Stop cleared changed_, so it is set again to force a reading of the renewed watch.
    changed_ = true;
  }
  if (!changed_) return;
  changed_ = false;
  // Schedule stays shut until ReadingDone or ReadingHeld.
  reading_ = true;
  readingStart_ = std::chrono::steady_clock::now();
  if (due) {
    due();
  } else {
    // Without a handler the reading ends at once, so the pacing and the flags still advance.
    ReadingDone();
  }
}

}  // namespace ostrel
