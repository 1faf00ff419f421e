#pragma once

#include <functional>

#include "browser/beep.h"
#include "browser/error_report.h"
#include "platform/collation.h"
#include "platform/volumes.h"

namespace ostrel {

// What the controls reach outside themselves. A default-made one holds the system's: the machine's
// drives, the user's collator, the application's error box and the desktop's beep; tests give
// their own.
struct Services {
  Drives* drives = &SystemDrives();
  const NameCollator* collator = &UserCollator(NameCollator::Case::Ignore);
  ErrorReporter report = ReportError;
  std::function<void()> beep = Beep;

  // Runs handler where Qt calls into our code: an error ends it and goes to report, never into Qt.
  void Guard(const std::function<void()>& handler) const;
};

}  // namespace ostrel
