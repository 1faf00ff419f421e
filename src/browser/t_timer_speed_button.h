#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include "browser/auto_repeat.h"
#include "browser/notification.h"
#include "browser/services.h"

namespace ostrel {

// A push button drawn by its own painting, as a toolbar button is, that can repeat its click while
// it is held: the first repeat comes after kFirstDelay, the next ones every kRepeatInterval, and
// releasing over the button clicks once more. Moving off the button pauses the repeats without
// stopping the timer, so moving back resumes the rhythm.
class TTimerSpeedButton : public QAbstractButton {
  Q_OBJECT

public:
  static constexpr int kFirstDelay = AutoRepeat::kFirstDelay;
  static constexpr int kRepeatInterval = AutoRepeat::kRepeatInterval;

  explicit TTimerSpeedButton(QWidget* parent = nullptr, Services services = {});

  Notification OnClick;

  bool RepeatAllowed() const { return repeatAllowed_; }
  void SetRepeatAllowed(bool allowed) { repeatAllowed_ = allowed; }
  bool FocusFrame() const { return focusFrame_; }
  void SetFocusFrame(bool frame);
  const QPixmap& Glyph() const { return glyph_; }
  void SetGlyph(const QPixmap& glyph);

  // Running only while a button is held.
  QTimer* RepeatTimer() const { return repeat_.Timer(); }

  // One click: notifies OnClick. An error raised by a handler passes to the caller.
  void Click();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void Tick();
  void EndHold();

  Services services_;
  QPixmap glyph_;
  AutoRepeat repeat_;
  bool repeatAllowed_ = false;
  bool focusFrame_ = false;
  bool held_ = false;      // a mouse button went down on us and has not come up yet
  bool leftHeld_ = false;  // ... and it was the left one, the only one that clicks
};

}  // namespace ostrel
