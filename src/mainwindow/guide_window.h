#pragma once

#include <QDialog>

class QTextBrowser;

namespace ostrel {

// "使い方": a short guide that comes with the program, so that help is there even where no manual
// page is installed. It does not block the main window: the user may follow it step by step.
class GuideWindow : public QDialog {
  Q_OBJECT
public:
  explicit GuideWindow(QWidget* parent);
  QTextBrowser* Text() const { return text_; }

private:
  QTextBrowser* text_;
};

}  // namespace ostrel
