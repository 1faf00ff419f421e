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

bool TApplication::notify(QObject* receiver, QEvent* event) {
  // The last line of defence: handlers guard themselves, but an error must never end the program.
  try {
    return QApplication::notify(receiver, event);
  } catch (const Exception& error) {
    ReportError(error);
    return true;
  } catch (const std::exception& error) {
    // Not one of ours (a library's): still the user's to read, never the end of the program.
    ReportError(Exception(error.what()));
    return true;
  }
}

}  // namespace ostrel
