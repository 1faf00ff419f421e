#pragma once

#include <QMessageBox>

namespace ostrel {

// "Ostrel について": the version, the licence, and the promise that every batch can be taken back.
class AboutBox : public QMessageBox {
  Q_OBJECT
public:
  explicit AboutBox(QWidget* parent);
};

}  // namespace ostrel
