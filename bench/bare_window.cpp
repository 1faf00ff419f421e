// The least a Qt Widgets program does to put a window on the screen: the yardstick for how long
// Ostrel takes to start. Same size and place as Ostrel's window, so the server draws as much.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("bare"));
  window.setGeometry(339, 151, 385, 450);
  window.show();
  return QApplication::exec();
}
