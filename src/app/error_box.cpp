#include "app/error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "platform/name_text.h"

namespace ostrel {

void ShowErrorBox(const Exception& error) {
  if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Ostrel"),
                  QString::fromStdString(DisplayName(ErrorBoxText(error.Message()))),
                  QMessageBox::Ok, QApplication::activeWindow());
  if (!error.Details().empty()) {
    box.setDetailedText(QString::fromStdString(DisplayName(error.Details())));
  }
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace ostrel
