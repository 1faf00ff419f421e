#include "browser/services.h"

#include <QtGlobal>

namespace ostrel {

void LogError(const Exception& error) { qCritical("%s", error.what()); }

void Services::Guard(const std::function<void()>& handler) const {
  try {
    handler();
  } catch (const Exception& error) {
    report(error);
  } catch (const std::exception& error) {
    // A library's error is still the user's to read, never the end of the program.
    report(Exception(error.what()));
  }
}

}  // namespace ostrel
