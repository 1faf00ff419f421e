#pragma once

#include <QLineEdit>
#include <QPixmap>
#include <QString>
#include <functional>

#include "browser/notification.h"
#include "browser/services.h"
#include "browser/t_spin_button.h"

namespace ostrel {

// A one-line field for a whole number with a pair of step buttons at its right edge. The text is
// what counts: it may hold anything the user typed or pasted, and Value reads it leniently.
class TSpinEdit : public QLineEdit {
  Q_OBJECT

public:
  explicit TSpinEdit(QWidget* parent = nullptr, Services services = {});

  // Once after every change of the text, whatever made it; never for a text that stays the same.
  Notification OnChange;

  int MinValue() const { return minValue_; }
  void SetMinValue(int value) { minValue_ = value; }
  int MaxValue() const { return maxValue_; }
  void SetMaxValue(int value) { maxValue_ = value; }
  int Increment() const { return increment_; }
  void SetIncrement(int increment) { increment_ = increment; }
  bool EditorEnabled() const { return editorEnabled_; }
  void SetEditorEnabled(bool enabled) { editorEnabled_ = enabled; }
  bool AutoSelect() const { return autoSelect_; }
  void SetAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }

  // The text as an integer, or MinValue when it is not one. Never fails, never changes the text.
  int Value() const;
  // Shows the value clamped to the limits.
  void SetValue(int value);
  // Equal limits mean no limits at all.
  int ClampToRange(int value) const;

  // Steps by Increment, wrapping at the ends of the int range; a read-only field beeps instead.
  virtual void StepUp();
  virtual void StepDown();

  // Whether a typed character may go into the text.
  virtual bool CharAllowed(char c) const;
  bool CharAllowed(QChar c) const;
  // The locale's decimal separator, read when the field is made.
  QChar DecimalSeparator() const { return decimalSeparator_; }

  TSpinButton* Button() const { return button_; }

  // These hide QLineEdit's own on purpose. The text set here notifies OnChange before returning,
  // so an error of the change handler reaches the caller. The length limit (0 = none) binds only
  // what the user types or pastes: QLineEdit's own limit would also cut the texts that steps and
  // clamps set, so it stays at its maximum.
  void setText(const QString& text);
  int maxLength() const { return maxLength_; }
  void setMaxLength(int length) { maxLength_ = length < 0 ? 0 : length; }

  // The height below which a resize only grows the field back.
  int MinimumFieldHeight() const;

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void HandleKey(QKeyEvent* event);
  // Runs an edit made by the user through QLineEdit's own code, then notifies once, outside Qt.
  void UserEdit(const std::function<void()>& edit);
  void NotifyIfChanged();
  void TextChangedElsewhere();
  bool EditAllowed() const { return editorEnabled_ && !isReadOnly(); }
  void Type(const QString& typed);
  void Paste(const QString& pasted);
  int Room() const;
  void ClampOnExit();
  void LayOut();

  Services services_;
  int minValue_ = 0;
  int maxValue_ = 0;
  int increment_ = 1;
  bool editorEnabled_ = true;
  bool autoSelect_ = true;
  int maxLength_ = 0;
  QChar decimalSeparator_;
  QString notifiedText_;
  bool quiet_ = false;  // while our own code changes the text and notifies by itself
  TSpinButton* button_;
};

}  // namespace ostrel
