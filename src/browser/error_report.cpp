#include "browser/error_report.h"

#include <QtGlobal>
#include <utility>
#include <vector>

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
    qCritical("%s", error.what());
  }
}

ErrorReporter SetErrorReporter(ErrorReporter reporter) {
  return std::exchange(Reporter(), std::move(reporter));
}

namespace {
// One slot per RaiseThrough in progress; nested notifications each get their own.
std::vector<std::exception_ptr>& ParkingSlots() {
  static std::vector<std::exception_ptr> slots;
  return slots;
}
}  // namespace

namespace detail {
bool ParkError(std::exception_ptr error) {
  auto& slots = ParkingSlots();
  if (slots.empty()) return false;
  if (!slots.back()) slots.back() = std::move(error);  // the first error ends the handler chain
  return true;
}
}  // namespace detail

void RaiseThrough(const std::function<void()>& fireNotification) {
  struct Slot {
    Slot() { ParkingSlots().emplace_back(); }
    ~Slot() { ParkingSlots().pop_back(); }
    std::exception_ptr Take() { return std::exchange(ParkingSlots().back(), nullptr); }
  } slot;
  fireNotification();
  if (std::exception_ptr parked = slot.Take()) std::rethrow_exception(parked);
}

}  // namespace ostrel
