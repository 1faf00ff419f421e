#pragma once

#include <exception>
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

// Our notifications are Qt signals, yet an error raised by a handler must reach the code that
// fired the notification (a batch's refresh ends where its handler failed; start-up drops an
// error of the saved folder's handlers) without unwinding through Qt's signal dispatch. The
// handler is connected through Passing, which parks the error; the notification is fired through
// RaiseThrough, which raises it again once Qt has returned. A handler fired by Qt itself, with no
// RaiseThrough around it, reports its error as GuardEvent does.
void RaiseThrough(const std::function<void()>& fireNotification);

namespace detail {
bool ParkError(std::exception_ptr error);
}  // namespace detail

template <class Handler>
auto Passing(Handler handler) {
  return [handler](auto&&...) {
    try {
      handler();
    } catch (const Exception& error) {
      if (!detail::ParkError(std::current_exception())) ReportError(error);
    }
  };
}

}  // namespace ostrel
