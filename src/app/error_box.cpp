#include "app/error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

namespace ostrel {

QString ErrorBoxShownText(const Exception& error) {
  // Messages are UTF-8 in every locale; names inside them were decoded when the message was made.
  return QString::fromStdString(ErrorBoxText(error.Message()));
}

void ShowErrorBox(const Exception& error) {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Ostrel"), ErrorBoxShownText(error),
                  QMessageBox::Ok, QApplication::activeWindow());
  if (!error.Details().empty()) box.setDetailedText(QString::fromStdString(error.Details()));
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace ostrel
