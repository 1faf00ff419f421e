#pragma once

#include <QApplication>
#include <QIcon>

namespace ostrel {

// The desktop entry's name, which is also the program's id on the desktop.
inline constexpr char kDesktopFileName[] = "io.github.ostrel.Ostrel";

// The program's icon in every size it comes with.
QIcon ApplicationIcon();

// The application object: its title names the program on the taskbar and in the error box; its
// icon and desktop entry let the desktop show the window under the program's own icon.
class TApplication : public QApplication {
  Q_OBJECT
public:
  TApplication(int& argc, char** argv);
};

}  // namespace ostrel
