#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/error_codes.h"
#include "platform/folder_handle.h"
#include "platform/folder_watch.h"

class QSocketNotifier;

namespace ostrel {

// What a list says about following its folder, once each time: a status line shows it, never an
// error box, as it asks nothing of the user.
enum class FollowNotice {
  NotFollowed,  // the system refused to watch the folder: its list shows it as last read
  FolderGone,   // the folder went, and the list moved to the nearest folder still there
};

// The text of NotFollowed for folder, refused for why.
QString NotFollowedText(const std::string& folder, const PlatformResult& why);

// Follows one folder for a list: says when to read it again, once after a burst of changes rather
// than at each, and when the folder itself went. The list reads on its own (on another thread)
// and says when it is done; news meanwhile makes another reading follow, no sooner than twice that
// reading's time after it, so that a copy of 100,000 files reads the folder a few times.
class FolderFollower : public QObject {
  Q_OBJECT
public:
  // While held says so, readings wait (the window's batch reads the lists).
  FolderFollower(FolderWatcher& watcher, std::function<bool()> held, QObject* parent);
  ~FolderFollower() override;

  // Follows folder from now on; nothing for an empty one. Following it already costs nothing.
  PlatformResult Follow(const std::string& folder);
  void Stop();
  const std::string& Folder() const { return folder_; }
  bool Following() const { return watch_ != nullptr; }
  // A reading of the folder starts now: every news so far is covered by it and makes no other.
  void Settle();
  // The reading asked for by due has ended, whether it was shown or not.
  void ReadingDone();
  // The reading asked for by due came while the lists were held, and was not shown: another is
  // due once they are free.
  void ReadingHeld();
  bool Held() const { return held_ && held_(); }

  // The folder's names changed: a reading is due. Answered by ReadingDone, now or later.
  std::function<void()> due;
  // The folder's path no longer stands for the folder followed: nothing more comes from it.
  std::function<void()> gone;

  // The wait after the first news, for the rest of its burst.
  static constexpr std::chrono::milliseconds kSettleTime{50};
  // The least time between the end of one reading and the start of the next.
  static constexpr std::chrono::milliseconds kLeastGap{200};

private:
  void TakeNews();
  void Schedule();
  void Fire();

  FolderWatcher& watcher_;
  std::function<bool()> held_;
  std::string folder_;
  FileIdentity identity_;
  std::unique_ptr<FolderWatch> watch_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QTimer timer_;
  bool changed_ = false;
  bool moved_ = false;
  bool reading_ = false;
  std::chrono::steady_clock::time_point readingStart_;
  std::chrono::steady_clock::time_point nextAllowed_;
};

}  // namespace ostrel
