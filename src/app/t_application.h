#pragma once

#include <QApplication>

namespace ostrel {

// The application object: its title names the program on the taskbar and in the error box, and
// every event runs under its guard, so an error that a handler of ours raises ends that handler,
// shows the error box, and the program goes on with the next event.
class TApplication : public QApplication {
  Q_OBJECT
public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace ostrel
