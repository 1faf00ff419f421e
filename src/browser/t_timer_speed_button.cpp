#include "browser/t_timer_speed_button.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>

#include "browser/transparent_pixmap.h"

namespace ostrel {

TTimerSpeedButton::TTimerSpeedButton(QWidget* parent, Services services)
    : QAbstractButton(parent), services_(std::move(services)), repeat_(this, [this] { Tick(); }) {
  setFocusPolicy(Qt::NoFocus);
}

void TTimerSpeedButton::SetFocusFrame(bool frame) {
  focusFrame_ = frame;
  update();
}

void TTimerSpeedButton::SetGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  update();
}

void TTimerSpeedButton::Click() { OnClick(); }

void TTimerSpeedButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QStyleOptionButton option;
  option.initFrom(this);
  option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
  style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter, this);

  const int shift = isDown() ? 1 : 0;
  if (!glyph_.isNull()) {
    QPixmap shown = glyph_;
    if (!isEnabled()) shown = style()->generatedIconPixmap(QIcon::Disabled, glyph_, &option);
    const QSize size = GlyphSize(glyph_);
    const QPoint at((width() - size.width()) / 2 + shift, (height() - size.height()) / 2 + shift);
    painter.drawPixmap(at, shown);
  }
  if (focusFrame_) {
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect = rect().adjusted(3, 3, -3, -3).translated(shift, shift);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
  }
}

void TTimerSpeedButton::mousePressEvent(QMouseEvent* event) {
  event->accept();
  services_.Guard([&] {
    held_ = true;
    leftHeld_ = event->button() == Qt::LeftButton;
    if (leftHeld_) {
      emit pressed();  // the pair moves the keyboard focus before the button shows pressed
      setDown(true);
    }
    // Every mouse button starts the timer; only the left one ever makes it click.
    if (repeatAllowed_) repeat_.Start();
  });
}

void TTimerSpeedButton::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (!leftHeld_) return;
  const bool over = rect().contains(event->position().toPoint());
  if (over != isDown()) setDown(over);
}

void TTimerSpeedButton::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (!held_) return;
  const bool clicks = leftHeld_ && rect().contains(event->position().toPoint());
  EndHold();
  if (clicks) services_.Guard([&] { Click(); });
}

void TTimerSpeedButton::Tick() {
  if (!held_ || !isDown()) return;
  services_.Guard([this] {
    // The hold ends with an error before it is shown: the error box takes the mouse, and a
    // release that still reaches us must not step once more.
    auto endHold = qScopeGuard([this] { EndHold(); });
    Click();
    endHold.dismiss();
  });
}

void TTimerSpeedButton::EndHold() {
  repeat_.Stop();
  held_ = false;
  leftHeld_ = false;
  setDown(false);
}

// A hidden or disabled button, or a window that lost the mouse to another, no longer holds it.
void TTimerSpeedButton::hideEvent(QHideEvent* event) {
  EndHold();
  QAbstractButton::hideEvent(event);
}

void TTimerSpeedButton::changeEvent(QEvent* event) {
  if ((event->type() == QEvent::EnabledChange && !isEnabled()) ||
      (event->type() == QEvent::ActivationChange && !isActiveWindow())) {
    EndHold();
  }
  QAbstractButton::changeEvent(event);
}

}  // namespace ostrel
