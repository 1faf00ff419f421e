#include "app/error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "platform/name_text.h"

namespace ostrel {

std::string ErrorBoxText(const std::string& message) {
  // The last character is taken whole, but only its first byte can differ from "." in a way
  // that matters: every byte of a multi-byte character in UTF-8, and every lead and trail byte of
  // a double-byte one, lies above "." (0x2E). So the last byte decides.
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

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
