#pragma once

#include <QPushButton>

namespace ostrel {

// The convert button. Its access key (Alt+M) clicks it where the focus is, so a spin field being
// edited keeps its text as typed; a mouse click takes the focus first, as any button does.
class TButton : public QPushButton {
  Q_OBJECT
public:
  using QPushButton::QPushButton;

protected:
  bool event(QEvent* event) override;
};

}  // namespace ostrel
