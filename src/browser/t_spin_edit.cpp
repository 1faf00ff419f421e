#include "browser/t_spin_edit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <algorithm>
#include <climits>

#include "browser/transparent_pixmap.h"
#include "rules/int_text.h"

namespace ostrel {

namespace {

constexpr int kButtonWidth = 15;
constexpr int kButtonCreationHeight = 17;
// The system's thin border, one pixel on every screen we draw for.
constexpr int kBorderHeight = 1;

// Restores a counter however the scope ends, so an error of a handler cannot leave it raised.
QChar SystemDecimalSeparator() {
  const QString separator = QLocale::system().decimalPoint();
  return separator.size() == 1 ? separator.at(0) : QChar(u'.');
}

// Sums of 32-bit two's complement: stepping past the largest value comes out at the smallest.
int WrappingAdd(int a, int b) {
  return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b));
}
int WrappingSubtract(int a, int b) {
  return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b));
}

// What QLineEdit itself would insert for a key: printable text without Ctrl (AltGr is Ctrl+Alt).
bool IsTypedText(const QKeyEvent* event) {
  const QString text = event->text();
  if (text.isEmpty() || !text.at(0).isPrint()) return false;
  const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
  return mods != Qt::ControlModifier;
}

bool MatchesAny(const QKeyEvent* event, std::initializer_list<QKeySequence::StandardKey> keys) {
  return std::any_of(keys.begin(), keys.end(), [&](auto key) { return event->matches(key); });
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TTimerSpeedButton::TTimerSpeedButton(QWidget* parent, Services services)
    : QAbstractButton(parent), services_(std::move(services)) {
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
    if (repeatAllowed_) {
      if (!timer_) {
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this, &TTimerSpeedButton::Tick);
      }
      timer_->start(kFirstDelay);
    }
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
  timer_->setInterval(kRepeatInterval);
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
  if (timer_) timer_->stop();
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

// ---------------------------------------------------------------------------------------------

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
  QWidget* target = focusControl_ ? focusControl_ : this;
  if (target->focusPolicy() & Qt::TabFocus && target->isEnabled() && target->isVisible() &&
      !target->hasFocus()) {
    target->setFocus(Qt::OtherFocusReason);
  }
}

void TSpinButton::SetFocusedButton(TTimerSpeedButton* button) {
  focused_ = button;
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

// ---------------------------------------------------------------------------------------------

TSpinEdit::TSpinEdit(QWidget* parent, Services services)
    : QLineEdit(parent),
      services_(std::move(services)),
      decimalSeparator_(SystemDecimalSeparator()),
      button_(new TSpinButton(this, services_)) {
  QLineEdit::setText(QStringLiteral("0"));
  notifiedText_ = text();
  // Only now: the text set while the field is made is no change anyone hears of.
  connect(this, &QLineEdit::textChanged, this, &TSpinEdit::TextChangedElsewhere);

  // A drop would be a paste that no paste rule sees.
  setAcceptDrops(false);
  button_->setFocusPolicy(Qt::NoFocus);
  button_->SetFocusControl(this);
  button_->OnUpClick.Add([this] { StepUp(); });
  button_->OnDownClick.Add([this] { StepDown(); });
}

int TSpinEdit::Value() const { return ParseIntText(text().toStdString()).value_or(minValue_); }

void TSpinEdit::SetValue(int value) {
  setText(QString::fromStdString(IntToText(ClampToRange(value))));
}

int TSpinEdit::ClampToRange(int value) const {
  if (minValue_ == maxValue_) return value;
  if (value < minValue_) return minValue_;
  if (value > maxValue_) return maxValue_;
  return value;
}

void TSpinEdit::StepUp() {
  if (isReadOnly()) {
    services_.beep();
    return;
  }
  SetValue(WrappingAdd(Value(), increment_));
}

void TSpinEdit::StepDown() {
  if (isReadOnly()) {
    services_.beep();
    return;
  }
  SetValue(WrappingSubtract(Value(), increment_));
}

bool TSpinEdit::CharAllowed(char c) const {
  const auto code = static_cast<unsigned char>(c);
  if (code == '\r') return false;
  if (!editorEnabled_ && (code >= 0x20 || code == '\b')) return false;
  if (code < 0x20) return true;
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || QChar(code) == decimalSeparator_;
}

bool TSpinEdit::CharAllowed(QChar c) const {
  if (c.unicode() < 0x80) return CharAllowed(static_cast<char>(c.unicode()));
  return editorEnabled_ && c == decimalSeparator_;
}

void TSpinEdit::setText(const QString& text) {
  {
    const QScopedValueRollback quiet(quiet_, true);
    QLineEdit::setText(text);
  }
  NotifyIfChanged();
}

void TSpinEdit::NotifyIfChanged() {
  if (text() == notifiedText_) return;
  notifiedText_ = text();
  OnChange();
}

// Edits that reach QLineEdit by a way none of our handlers wraps (its context-menu slots, a caller
// using it as a plain QLineEdit): notify as well, but from inside Qt, so errors are reported here.
void TSpinEdit::TextChangedElsewhere() {
  if (!quiet_) services_.Guard([this] { NotifyIfChanged(); });
}

void TSpinEdit::UserEdit(const std::function<void()>& edit) {
  services_.Guard([&] {
    {
      const QScopedValueRollback quiet(quiet_, true);
      edit();
    }
    NotifyIfChanged();
  });
}

int TSpinEdit::Room() const {
  if (maxLength_ == 0) return INT_MAX;
  return maxLength_ - (static_cast<int>(text().size()) - static_cast<int>(selectedText().size()));
}

// Each refused character is dropped with a beep; the rest goes in if it fits.
void TSpinEdit::Type(const QString& typed) {
  QString allowed;
  for (const QChar c : typed) {
    if (CharAllowed(c)) {
      allowed += c;
    } else {
      services_.beep();
    }
  }
  if (allowed.isEmpty() || isReadOnly() || Room() < allowed.size()) return;
  insert(allowed);
}

void TSpinEdit::Paste(const QString& pasted) {
  if (pasted.isEmpty() && !hasSelectedText()) return;
  const int room = Room();
  if (room < 0) return;
  insert(pasted.left(room));
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
  UserEdit([&] { HandleKey(event); });
}

void TSpinEdit::HandleKey(QKeyEvent* event) {
  event->accept();
  switch (event->key()) {
    case Qt::Key_Up:
      StepUp();
      QLineEdit::keyPressEvent(event);
      return;
    case Qt::Key_Down:
      StepDown();
      QLineEdit::keyPressEvent(event);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      services_.beep();  // a carriage return, never allowed
      return;
    default: break;
  }
  if (event->matches(QKeySequence::Paste)) {
    if (EditAllowed()) Paste(QGuiApplication::clipboard()->text(QClipboard::Clipboard));
    return;
  }
  if (MatchesAny(event, {QKeySequence::Cut, QKeySequence::Undo, QKeySequence::Redo})) {
    if (EditAllowed()) QLineEdit::keyPressEvent(event);
    return;
  }
  // Keys that delete without typing a character are held to the same rule as backspace.
  if (event->key() == Qt::Key_Delete ||
      MatchesAny(event, {QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
                         QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine})) {
    if (editorEnabled_) {
      QLineEdit::keyPressEvent(event);
    } else {
      services_.beep();
    }
    return;
  }
  if (IsTypedText(event)) {
    Type(event->text());
    return;
  }
  const QString text = event->text();
  if (text.size() == 1 && text.at(0).unicode() < 0x20 &&
      !CharAllowed(static_cast<char>(text.at(0).unicode()))) {
    services_.beep();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TSpinEdit::inputMethodEvent(QInputMethodEvent* event) {
  UserEdit([&] {
    // The composition goes on as the input method shows it; only what it commits is typed.
    QInputMethodEvent composing(event->preeditString(), event->attributes());
    QLineEdit::inputMethodEvent(&composing);
    Type(event->commitString());
  });
}

void TSpinEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // The window coming back to the front returns the focus without entering the field anew.
  if (event->reason() == Qt::ActiveWindowFocusReason) return;
  // A left press on the field that brought the focus puts the caret where it was pressed right
  // after this, which clears the selection again; every other way in selects the whole text.
  if (autoSelect_) selectAll();
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Opening our own context menu does not leave the field, and neither does the window losing the
  // front to another one (the error box among them): the field keeps its text as typed, so the
  // convert button's access key still sees it.
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
    return;
  }
  services_.Guard([this] { ClampOnExit(); });
}

void TSpinEdit::ClampOnExit() {
  const int value = Value();
  if (ClampToRange(value) != value) SetValue(value);
}

void TSpinEdit::mouseReleaseEvent(QMouseEvent* event) {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()) {
    UserEdit([&] {
      if (!EditAllowed()) return;
      deselect();
      Paste(clipboard->text(QClipboard::Selection));
    });
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

// Our own menu rather than QLineEdit's: its paste knows nothing of our length limit, and its
// actions cannot be told apart to hold them to the paste and cut rules.
void TSpinEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const auto add = [&](const char* name, const char* text, QKeySequence::StandardKey key,
                       bool enabled, std::function<void()> edit) {
    QString label = QLineEdit::tr(text);
    if (key != QKeySequence::UnknownKey) {
      label += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    }
    QAction* action = menu.addAction(label);
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, [this, edit] { UserEdit(edit); });
  };
  const bool selected = hasSelectedText();
  const bool secret = echoMode() != QLineEdit::Normal;
  const QString clip = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
  add("edit-undo", "&Undo", QKeySequence::Undo, EditAllowed() && isUndoAvailable(),
      [this] { undo(); });
  add("edit-redo", "&Redo", QKeySequence::Redo, EditAllowed() && isRedoAvailable(),
      [this] { redo(); });
  menu.addSeparator();
  add("edit-cut", "Cu&t", QKeySequence::Cut, EditAllowed() && selected && !secret,
      [this] { cut(); });
  add("edit-copy", "&Copy", QKeySequence::Copy, selected && !secret, [this] { copy(); });
  add("edit-paste", "&Paste", QKeySequence::Paste, EditAllowed() && !clip.isEmpty(),
      [this] { Paste(QGuiApplication::clipboard()->text(QClipboard::Clipboard)); });
  add("edit-delete", "Delete", QKeySequence::UnknownKey, EditAllowed() && selected,
      [this] { del(); });
  menu.addSeparator();
  add("select-all", "Select All", QKeySequence::SelectAll,
      !text().isEmpty() && selectedText() != text(), [this] { selectAll(); });
  menu.exec(event->globalPos());
}

int TSpinEdit::MinimumFieldHeight() const {
  // A font's pixel size is the character cell the layout was drawn for; Qt's line height adds
  // the line gap of today's fonts and would make every field taller than its place.
  const int cell = QFontInfo(font()).pixelSize();
  const int system = QFontInfo(QApplication::font()).pixelSize();
  return cell + std::min(cell, system) / 4 + 4 * kBorderHeight + 2;
}

void TSpinEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  LayOut();
}

void TSpinEdit::LayOut() {
  const int minimum = MinimumFieldHeight();
  if (height() < minimum) {
    resize(width(), minimum);
    return;
  }
  const int buttonWidth = button_->width();
  if (hasFrame()) {
    button_->setGeometry(width() - buttonWidth - 5, 0, buttonWidth, height() - 5);
  } else {
    button_->setGeometry(width() - buttonWidth, 1, buttonWidth, height() - 3);
  }
  // Text never runs under the buttons.
  setTextMargins(0, 0, buttonWidth + 2, 0);
}

}  // namespace ostrel
