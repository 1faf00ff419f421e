#pragma once

#include <QApplication>
#include <functional>

#include "base/errors.h"
#include "platform/drives.h"
#include "platform/folder_watch.h"
#include "text/collation.h"

namespace ostrel {

using ErrorReporter = std::function<void(const Exception&)>;

// Writes error to the log: where errors go when nobody has put an error box in.
void LogError(const Exception& error);

// What the controls reach outside themselves. A default-made one holds the system's: the machine's
// drives, the user's collator, the log and the desktop's beep. The application puts its error box
// in as the reporter; tests give their own.
struct Services {
  Drives* drives = &SystemDrives();
  const NameCollator* collator = &UserCollator(NameCollator::Case::Ignore);
  ErrorReporter report = LogError;
  std::function<void()> beep = &QApplication::beep;
  // Where a list reads a folder when it may take long: given, it may run work on another thread
  // and return when it is done, the window answering meanwhile (true), or decline (false), and
  // the list then reads on its own thread.
  std::function<bool(const std::function<void()>& work)> readAside;
  // Where lists that follow the disk get their watches.
  FolderWatcher* watcher = &SystemFolderWatcher();
  // While it says so, the lists do not change on their own: the window's batch reads them, and
  // reads them again when it ends. A change on disk meanwhile is followed afterwards.
  std::function<bool()> holdFollow;

  // Runs handler where Qt calls into our code: an error ends it and goes to report, never into Qt.
  void Guard(const std::function<void()>& handler) const;
};

}  // namespace ostrel
