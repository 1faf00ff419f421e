#include "app/t_application.h"

namespace ostrel {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Ostrel"));
  setApplicationDisplayName(QStringLiteral("Ostrel"));
}

}  // namespace ostrel
