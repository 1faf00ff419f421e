/*
 * Stacks two repeating buttons and turns their clicks into OnUpClick and OnDownClick. A press on
 * either button records it as the focused button and hands the keyboard focus to the focus
 * control, or to the pair when none is set. The up and down arrows click their button and make it
 * the focused one, and space clicks the focused one; each such click runs under Guard. The focus
 * frame follows the focused button only while the pair holds the focus. Resizing splits the height
 * between the two buttons and keeps the width at 15 pixels or more.
 */
#include "browser/t_spin_button.h"

#include <QKeyEvent>

#include "browser/transparent_pixmap.h"

namespace ostrel {

namespace {

constexpr int kButtonWidth = 15;
constexpr int kButtonCreationHeight = 17;

}  // namespace

TSpinButton::TSpinButton(QWidget* parent, Services services)
    : QWidget(parent),
      services_(std::move(services)),
      up_(new TTimerSpeedButton(this, services_)),
      down_(new TTimerSpeedButton(this, services_)),
      focused_(up_) {
  setFocusPolicy(Qt::TabFocus);
  for (TTimerSpeedButton* button : {up_, down_}) {
    button->SetRepeatAllowed(true);
    connect(button, &QAbstractButton::pressed, this, [this, button] { ButtonPressed(button); });
  }
  // A step's error travels back to the click that made it, which stops its repeat timer.
  up_->OnClick.Add([this] { OnUpClick(); });
  down_->OnClick.Add([this] { OnDownClick(); });
  SetUpGlyph(TransparentPixmap(QStringLiteral(":/glyphs/spinup.xpm")));
  SetDownGlyph(TransparentPixmap(QStringLiteral(":/glyphs/spindown.xpm")));
  resize(kButtonWidth, kButtonCreationHeight);
}

void TSpinButton::ButtonPressed(TTimerSpeedButton* button) {
  SetFocusedButton(button);
  // Only a target that takes tab focus, is enabled and visible, and lacks the focus already is
  // given it.
  QWidget* target = focusControl_ ? focusControl_ : this;
  if (target->focusPolicy() & Qt::TabFocus && target->isEnabled() && target->isVisible() &&
      !target->hasFocus()) {
    target->setFocus(Qt::OtherFocusReason);
  }
}

void TSpinButton::SetFocusedButton(TTimerSpeedButton* button) {
  focused_ = button;
  // Focus events call this with the same button only to redraw the frames for the pair's new focus
  // state.
  up_->SetFocusFrame(hasFocus() && focused_ == up_);
  down_->SetFocusFrame(hasFocus() && focused_ == down_);
}

void TSpinButton::resizeEvent(QResizeEvent*) {
  if (width() < kButtonWidth) {
    resize(kButtonWidth, height());
    return;
  }
  // The down button starts a pixel above the up button's bottom edge: the two share that line.
  const int upHeight = height() / 2;
  up_->setGeometry(0, 0, width(), upHeight);
  down_->setGeometry(0, upHeight - 1, width(), height() - upHeight + 1);
}

void TSpinButton::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
      SetFocusedButton(up_);
      services_.Guard([&] { up_->Click(); });
      break;
    case Qt::Key_Down:
      SetFocusedButton(down_);
      services_.Guard([&] { down_->Click(); });
      break;
    // The focused button is the last one pressed or arrowed to, and up before any.
    case Qt::Key_Space: services_.Guard([&] { focused_->Click(); }); break;
    default: QWidget::keyPressEvent(event);
  }
}

void TSpinButton::focusInEvent(QFocusEvent* event) {
  SetFocusedButton(focused_);
  QWidget::focusInEvent(event);
}

void TSpinButton::focusOutEvent(QFocusEvent* event) {
  SetFocusedButton(focused_);
  QWidget::focusOutEvent(event);
}

}  // namespace ostrel
