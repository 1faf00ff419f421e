#pragma once

#include <QWidget>

#include "browser/notification.h"
#include "browser/services.h"
#include "browser/t_timer_speed_button.h"

namespace ostrel {

// The up and down buttons of a spin field, one above the other.
class TSpinButton : public QWidget {
  Q_OBJECT

public:
  explicit TSpinButton(QWidget* parent = nullptr, Services services = {});

  Notification OnUpClick;
  Notification OnDownClick;

  TTimerSpeedButton* UpButton() const { return up_; }
  TTimerSpeedButton* DownButton() const { return down_; }
  // The button the space bar clicks when the pair itself has the keyboard focus.
  TTimerSpeedButton* FocusedButton() const { return focused_; }

  // The widget that takes the keyboard focus when a button is pressed; null for the pair itself.
  QWidget* FocusControl() const { return focusControl_; }
  void SetFocusControl(QWidget* control) { focusControl_ = control; }

  const QPixmap& UpGlyph() const { return up_->Glyph(); }
  void SetUpGlyph(const QPixmap& glyph) { up_->SetGlyph(glyph); }
  const QPixmap& DownGlyph() const { return down_->Glyph(); }
  void SetDownGlyph(const QPixmap& glyph) { down_->SetGlyph(glyph); }

protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void ButtonPressed(TTimerSpeedButton* button);
  void SetFocusedButton(TTimerSpeedButton* button);

  Services services_;
  TTimerSpeedButton* up_;
  TTimerSpeedButton* down_;
  TTimerSpeedButton* focused_;
  QWidget* focusControl_ = nullptr;
};

}  // namespace ostrel
