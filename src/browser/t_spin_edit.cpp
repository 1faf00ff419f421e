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
#include <QScopedValueRollback>
#include <algorithm>
#include <climits>

#include "browser/spin_rules.h"
#include "browser/transparent_pixmap.h"
#include "rules/int_text.h"

namespace ostrel {

namespace {

// The system's thin border, one pixel on every screen we draw for.
constexpr int kBorderHeight = 1;

// The locale's separator when it is one character, else the point.
QChar SystemDecimalSeparator() {
  const QString separator = QLocale::system().decimalPoint();
  return separator.size() == 1 ? separator.at(0) : QChar(u'.');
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

int TSpinEdit::Value() const { return SpinValue(text().toStdString(), minValue_); }

void TSpinEdit::SetValue(int value) {
  setText(QString::fromStdString(IntToText(ClampToRange(value))));
}

int TSpinEdit::ClampToRange(int value) const {
  return ostrel::ClampToRange(value, minValue_, maxValue_);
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
  return SpinCharAllowed(static_cast<unsigned char>(c), editorEnabled_,
                         decimalSeparator_.unicode());
}

bool TSpinEdit::CharAllowed(QChar c) const {
  if (c.unicode() < 0x80) return CharAllowed(static_cast<char>(c.unicode()));
  return SpinCharAllowed(c.unicode(), editorEnabled_, decimalSeparator_.unicode());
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

// Edits that reach QLineEdit by a way none of our handlers wraps, such as a caller using the field
// as a plain QLineEdit (its setText, insert or clear): notify as well, but from inside Qt, so
// errors are reported here.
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

// Our own menu rather than QLineEdit's: its paste and cut know nothing of our length limit and
// editor rules.
void TSpinEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  const auto add = [&](const char* name, const char* text, QKeySequence::StandardKey key,
                       bool enabled, const std::function<void()>& edit) {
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
