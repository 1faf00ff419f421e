#pragma once

#include <functional>

#include "base/errors.h"

namespace ostrel {

// The application's error box once the application has installed it; until then, and in tests
// that do not listen, the log.
void ReportError(const Exception& error);

// Replaces what ReportError does (an empty function restores logging); returns the previous.
using ErrorReporter = std::function<void(const Exception&)>;
ErrorReporter SetErrorReporter(ErrorReporter reporter);

}  // namespace ostrel
