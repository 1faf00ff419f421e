#include "browser/list_following.h"

#include <QMetaObject>
#include <QObject>

namespace ostrel {

ListFollowing::ListFollowing(QObject* list, const Services& services, std::function<void()> read,
                             std::function<void()> gone,
                             std::function<void(const QString&)> refused)
    : list_(list),
      services_(services),
      read_(std::move(read)),
      gone_(std::move(gone)),
      refused_(std::move(refused)) {
  // One reading at a time: a newer one waits rather than races the older to the list.
  readers_.setMaxThreadCount(1);
}

ListFollowing::~ListFollowing() = default;

bool ListFollowing::SetOn(bool on) {
  if (!on) {
    follower_.reset();
    ++generation_;
    return false;
  }
  if (follower_) return false;
  follower_ = std::make_unique<FolderFollower>(*services_.watcher, services_.holdFollow, list_);
  follower_->due = read_;
  follower_->gone = gone_;
  return true;
}

void ListFollowing::StartFill(const std::function<std::string()>& folder) {
  ++generation_;
  if (!follower_) return;
  const std::string shown = folder();
  const PlatformResult followed = follower_->Follow(shown);
  if (!followed && refusedFolder_ != shown) {
    // Said once for the folder; the list works on as it always did, read when asked.
    refusedFolder_ = shown;
    refused_(NotFollowedText(shown, followed));
  }
  follower_->Settle();
}

void ListFollowing::Read(std::function<void()> work, std::function<void()> show,
                         std::function<void()> after) {
  readers_.start([this, work = std::move(work), show = std::move(show), after = std::move(after),
                  generation = generation_] {
    work();
    QMetaObject::invokeMethod(
        list_, [this, show, after, generation] { Show(generation, show, after); },
        Qt::QueuedConnection);
  });
}

void ListFollowing::Show(std::uint64_t generation, const std::function<void()>& show,
                         const std::function<void()>& after) {
  if (!follower_) return;
  if (generation != generation_) {
    // Filled again meanwhile: this reading is older than what shows.
    follower_->ReadingDone();
    return;
  }
  if (follower_->Held()) {
    // A batch reads the lists on another thread now: they must not change under it.
    follower_->ReadingHeld();
    return;
  }
  show();
  follower_->ReadingDone();
  if (after) after();
}

}  // namespace ostrel
