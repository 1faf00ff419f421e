#include "app/t_application.h"

#include "app/error_box.h"
#include "browser/error_report.h"

namespace ostrel {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Ostrel"));
  setApplicationDisplayName(QStringLiteral("Ostrel"));
  SetErrorReporter(ShowErrorBox);
}

TApplication::~TApplication() { SetErrorReporter({}); }

}  // namespace ostrel
