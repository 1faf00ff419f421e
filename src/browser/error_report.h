#pragma once

#include <functional>

#include "base/errors.h"

namespace ostrel {

// Qt must never see one of our errors: an event handler of ours that can raise catches it at its
// own edge and hands it here. The application installs the error box; until then, and in tests
// that do not listen, the message goes to the log.
void ReportError(const Exception& error);

// Replaces what ReportError does (an empty function restores logging); returns the previous.
using ErrorReporter = std::function<void(const Exception&)>;
ErrorReporter SetErrorReporter(ErrorReporter reporter);

// Runs handler, reporting an error it raises instead of letting it reach Qt.
template <class Handler>
void GuardEvent(Handler&& handler) {
  try {
    handler();
  } catch (const Exception& error) {
    ReportError(error);
  }
}

}  // namespace ostrel
