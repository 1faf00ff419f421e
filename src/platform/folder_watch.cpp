#include "platform/folder_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/folder_handle.h"

namespace ostrel {

namespace {

// Kinds changed, attributes included (a read-only bit decides what some lists show); writes into
// a file are not news for a list of names.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// In the parent, only what takes the folder's path away: a rename of the folder, or of the parent
// itself, is news the folder's own watch may never give.
constexpr std::uint32_t kParentEvents =
    IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

class InotifyWatch : public FolderWatch {
public:
  InotifyWatch(UniqueFd fd, int folderWd, int parentWd, std::string name)
      : fd_(std::move(fd)), folderWd_(folderWd), parentWd_(parentWd), name_(std::move(name)) {}
  int Fd() const override { return fd_.Get(); }

  WatchNews Read() override {
    WatchNews news;
    // A burst of a hundred thousand names is read in pieces: the rest waits for the next turn of
    // the event loop, which finds the descriptor still readable.
    alignas(inotify_event) char buffer[64 * 1024];
    for (int round = 0; round < 16; ++round) {
      const ssize_t got = ::read(fd_.Get(), buffer, sizeof buffer);
      if (got <= 0) break;  // EAGAIN: nothing more now
      for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
        inotify_event event;
        std::memcpy(&event, buffer + at, sizeof event);
        const char* name = buffer + at + sizeof event;
        at += sizeof event + event.len;
        if ((event.mask & IN_Q_OVERFLOW) != 0) {
          news.changed = true;
        } else if (event.wd == folderWd_) {
          if ((event.mask & kGone) != 0) {
            news.folderMoved = true;
          } else {
            news.changed = true;
          }
        } else if (event.wd == parentWd_) {
          if ((event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT)) != 0) {
            news.folderMoved = true;
          } else if ((event.mask & IN_ISDIR) != 0 && event.len > 0 &&
                     std::string_view(name, ::strnlen(name, event.len)) == name_) {
            news.folderMoved = true;
          }
        }
      }
    }
    return news;
  }

private:
  UniqueFd fd_;
  int folderWd_;
  int parentWd_;
  std::string name_;
};

}  // namespace

std::unique_ptr<FolderWatch> FolderWatcher::Watch(const std::string& folder,
                                                  PlatformResult& result) {
  UniqueFd fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (!fd.IsOpen()) {
    result = PlatformResult::FromErrno(errno);
    return nullptr;
  }
  const int folderWd = ::inotify_add_watch(fd.Get(), folder.c_str(), kFolderEvents);
  if (folderWd < 0) {
    result = PlatformResult::FromErrno(errno);
    return nullptr;
  }
  int parentWd = -1;
  std::string name;
  const auto slash = folder.find_last_of('/');
  if (slash != std::string::npos && slash + 1 < folder.size()) {
    name = folder.substr(slash + 1);
    const std::string parent = slash == 0 ? "/" : folder.substr(0, slash);
    // Without it the folder's own watch still tells of its deletion: one watch short is no
    // reason to follow nothing.
    parentWd = ::inotify_add_watch(fd.Get(), parent.c_str(), kParentEvents);
  }
  result = PlatformResult::Success();
  return std::make_unique<InotifyWatch>(std::move(fd), folderWd, parentWd, std::move(name));
}

FolderWatcher& SystemFolderWatcher() {
  static FolderWatcher watcher;
  return watcher;
}

}  // namespace ostrel
