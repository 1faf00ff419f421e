#pragma once

#include <QString>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "browser/folder_follower.h"
#include "browser/services.h"

namespace ostrel {

// A list's following of its folder on disk, the same for the folder list and the file list: the
// follower while it is on, the count of the list's fillings (a reading started before the last
// filling shows nothing), and the one thread its readings run on.
class ListFollowing {
public:
  // list: whose thread the readings come back to. read: starts a reading, when the follower says
  // one is due. gone: the folder followed went. refused: the system will not watch the folder
  // (given its text), said once for each folder.
  ListFollowing(QObject* list, const Services& services, std::function<void()> read,
                std::function<void()> gone, std::function<void(const QString&)> refused);
  ~ListFollowing();

  // True when following starts now: the list then starts a filling, which the follower follows.
  bool SetOn(bool on);
  bool On() const { return follower_ != nullptr; }
  // Whether the system watches the folder followed now.
  bool Following() const { return follower_ && follower_->Following(); }
  const std::string& Folder() const { return follower_->Folder(); }

  // A filling of the list starts: it covers every change so far, and the folder it shows (asked
  // for only while following is on) is the one followed from now on.
  void StartFill(const std::function<std::string()>& folder);

  // Runs work on the reading thread, then show on the list's thread, unless a filling came
  // meanwhile, following went off, or a batch holds the lists (the reading is then due again
  // once they are free). after runs once the follower knows the reading ended.
  void Read(std::function<void()> work, std::function<void()> show,
            std::function<void()> after = {});
  // The reading due is not made: nothing to read now.
  void Skip() { follower_->ReadingDone(); }

private:
  void Show(std::uint64_t generation, const std::function<void()>& show,
            const std::function<void()>& after);

  QObject* list_;
  const Services& services_;
  std::function<void()> read_;
  std::function<void()> gone_;
  std::function<void(const QString&)> refused_;
  std::unique_ptr<FolderFollower> follower_;
  std::string refusedFolder_;  // the folder the system last refused to watch, said once
  std::uint64_t generation_ = 0;
  // Last, so that it ends first: its reading is waited for before the list goes.
  QThreadPool readers_;
};

}  // namespace ostrel
