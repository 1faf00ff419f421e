/*
 * Sends each error through one replaceable function kept in a function-local static, which logs
 * while it is empty.
 */
#include "browser/error_report.h"

#include <QtGlobal>
#include <utility>

namespace ostrel {

namespace {
ErrorReporter& Reporter() {
  static ErrorReporter reporter;
  return reporter;
}
}  // namespace

void ReportError(const Exception& error) {
  if (Reporter()) {
    Reporter()(error);
  } else {
    // Passing the text through "%s" keeps a percent sign in it from being read as a format.
    qCritical("%s", error.what());
  }
}

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
  return std::exchange(Reporter(), std::move(reporter));
}

}  // namespace ostrel
