#include "app/t_application.h"

namespace ostrel {

QIcon ApplicationIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 128}) {
    icon.addFile(QStringLiteral(":/icons/io.github.ostrel.Ostrel-%1.png").arg(size),
                 QSize(size, size));
  }
  return icon;
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Ostrel"));
  setApplicationDisplayName(QStringLiteral("Ostrel"));
  setDesktopFileName(QString::fromLatin1(kDesktopFileName));
  setWindowIcon(ApplicationIcon());
}

}  // namespace ostrel
