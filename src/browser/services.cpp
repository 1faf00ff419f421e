#include "browser/services.h"

namespace ostrel {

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
