#pragma once

#include <QApplication>

namespace ostrel {

// The application object: its title names the program on the taskbar and in the error box.
class TApplication : public QApplication {
  Q_OBJECT
public:
  TApplication(int& argc, char** argv);
};

}  // namespace ostrel
