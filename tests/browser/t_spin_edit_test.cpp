#include "browser/t_spin_edit.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTimerEvent>

#include <string>
#include <vector>

#include "base/errors.h"
#include "support/listening_services.h"

namespace ostrel {
namespace {

using Texts = std::vector<QString>;

// The window's two fields as the main window sets them up: limits, length, value, then the
// handler; plus a plain edit to move the focus to.
class SpinFieldTest : public ::testing::Test {
protected:
  void SetUp() override {
    QFont font = window.font();
    font.setPixelSize(12);
    window.setFont(font);
    window.resize(300, 120);

    position = new TSpinEdit(&window, listening.services);
    position->setGeometry(8, 8, 81, 21);
    position->SetMinValue(1);
    position->SetMaxValue(20);
    position->setMaxLength(2);
    position->SetValue(1);
    position->OnChange.Add([this] { positionChanges.push_back(position->text()); });

    amount = new TSpinEdit(&window, listening.services);
    amount->setGeometry(8, 40, 81, 21);
    amount->SetValue(0);
    amount->OnChange.Add([this] { amountChanges.push_back(amount->text()); });

    other = new QLineEdit(&window);
    other->setGeometry(150, 8, 100, 21);

    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // Puts a text in the field as if the user had typed it, and forgets the notifications.
  void Show(TSpinEdit* field, const QString& text) {
    field->setText(text);
    positionChanges.clear();
    amountChanges.clear();
  }

  Texts& ChangesOf(TSpinEdit* field) { return field == position ? positionChanges : amountChanges; }

  QWidget window;
  TSpinEdit* position = nullptr;
  TSpinEdit* amount = nullptr;
  QLineEdit* other = nullptr;
  Texts positionChanges;
  Texts amountChanges;
  test::ListeningServices listening;
};

TEST_F(SpinFieldTest, StartsQuietAndReadsItsTextLeniently) {
  TSpinEdit fresh;
  EXPECT_EQ(fresh.text(), "0");
  EXPECT_EQ(fresh.Increment(), 1);
  EXPECT_TRUE(fresh.EditorEnabled());
  EXPECT_EQ(fresh.maxLength(), 0);
  int changes = 0;
  fresh.OnChange.Add([&] { ++changes; });
  fresh.SetValue(0);  // the text made at creation is already what is shown
  EXPECT_EQ(changes, 0);

  struct Row {
    const char* text;
    int position;  // read by the position field (minimum 1)
    int amount;    // read by the amount field (minimum 0)
  };
  const Row rows[] = {
      {"", 1, 0},           {"-", 1, 0},   {"+", 1, 0},     {"1.", 1, 0},
      {"1.5", 1, 0},        {"-5-", 1, 0}, {"05", 5, 5},    {"+7", 7, 7},
      {"-5", -5, -5},       {" 3", 3, 3},  {"$1F", 31, 31}, {"2147483647", 2147483647, 2147483647},
      {"2147483648", 1, 0},
  };
  for (const Row& row : rows) {
    Show(position, row.text);
    Show(amount, row.text);
    EXPECT_EQ(position->Value(), row.position) << row.text;
    EXPECT_EQ(amount->Value(), row.amount) << row.text;
    EXPECT_EQ(position->text(), row.text) << "reading never changes the text";
  }
}

TEST(SpinEdit, ReadsItsDecimalSeparatorFromTheLocale) {
  TSpinEdit field;
  EXPECT_EQ(field.DecimalSeparator(), QLocale::system().decimalPoint().isEmpty()
                                          ? QChar(u'.')
                                          : QLocale::system().decimalPoint().at(0));
  EXPECT_TRUE(field.CharAllowed(field.DecimalSeparator()));
}

// Up and down by arrow key and by button click give the same texts and notifications.
TEST_F(SpinFieldTest, StepsAtTheLimitsAndFromBadTexts) {
  struct Row {
    bool onPosition;
    const char* start;
    bool up;
    const char* expected;  // the same text means no notification
  };
  const Row rows[] = {
      {true, "20", true, "20"},
      {true, "1", false, "1"},
      {true, "19", true, "20"},
      {true, "", true, "2"},  // the empty text reads as the minimum 1
      {true, "", false, "1"},
      {true, "0", true, "1"},
      {true, "99", false, "20"},
      {true, "05", true, "6"},
      {true, "+7", false, "6"},
      {false, "-", true, "1"},  // no limits: the bad text reads as 0
      {false, "-", false, "-1"},
      {false, "1.5", true, "1"},
      {false, "2147483647", true, "-2147483648"},
      {false, "-2147483648", false, "2147483647"},
      {false, "-1", true, "0"},
  };
  for (const bool byButton : {false, true}) {
    for (const Row& row : rows) {
      TSpinEdit* field = row.onPosition ? position : amount;
      Show(field, row.start);
      if (byButton) {
        QWidget* button = row.up ? static_cast<QWidget*>(field->Button()->UpButton())
                                 : field->Button()->DownButton();
        QTest::mouseClick(button, Qt::LeftButton);
      } else {
        QTest::keyClick(field, row.up ? Qt::Key_Up : Qt::Key_Down);
      }
      const std::string where = std::string(row.start) + (row.up ? " up" : " down") +
                                (byButton ? " by button" : " by key");
      EXPECT_EQ(field->text(), row.expected) << where;
      const Texts expectedChanges =
          QString(row.start) == row.expected ? Texts{} : Texts{row.expected};
      EXPECT_EQ(ChangesOf(field), expectedChanges) << where;
    }
  }
  EXPECT_EQ(listening.Beeps(), 0);

  // The length limit binds the user only, never a step.
  amount->setMaxLength(2);
  Show(amount, "99");
  QTest::keyClick(amount, Qt::Key_Up);
  EXPECT_EQ(amount->text(), "100");
  amount->setMaxLength(0);

  // A bigger increment, and a field that may not be changed at all.
  Show(amount, "10");
  amount->SetIncrement(5);
  QTest::keyClick(amount, Qt::Key_Down);
  EXPECT_EQ(amount->text(), "5");
  amount->setReadOnly(true);
  QTest::keyClick(amount, Qt::Key_Up);
  QTest::mouseClick(amount->Button()->DownButton(), Qt::LeftButton);
  EXPECT_EQ(amount->text(), "5");
  EXPECT_EQ(listening.Beeps(), 2);
}

TEST_F(SpinFieldTest, TypingFiltersCharactersAndKeepsTheLengthLimit) {
  struct Row {
    bool onPosition;
    const char* start;  // the caret at its end
    const char* typed;
    const char* expected;
    int beeps;
    int changes;
  };
  const Row rows[] = {
      {true, "", "12", "12", 0, 2},
      {true, "", "123", "12", 0, 2},  // the third does not fit and is dropped without a sound
      {true, "", "a1 b", "1", 3, 1},
      {true, "", "-5", "-5", 0, 2},  // characters are not judged in context
      {true, "", "+-", "+-", 0, 2},
      {true, "", "0", "0", 0, 1},  // typing never clamps
      {false, "", "-5-+", "-5-+", 0, 4},
      {false, "", "1.5", "1.5", 0, 3},
      {false, "", "12345678901234", "12345678901234", 0, 14},  // no limit
      {false, "7", "x", "7", 1, 0},
  };
  for (const Row& row : rows) {
    TSpinEdit* field = row.onPosition ? position : amount;
    Show(field, row.start);
    field->setCursorPosition(static_cast<int>(field->text().size()));
    const int beepsBefore = listening.Beeps();
    QTest::keyClicks(field, row.typed);
    EXPECT_EQ(field->text(), row.expected) << row.typed;
    EXPECT_EQ(listening.Beeps() - beepsBefore, row.beeps) << row.typed;
    EXPECT_EQ(static_cast<int>(ChangesOf(field).size()), row.changes) << row.typed;
  }

  // A carriage return is refused with a beep, by either Enter key or as Ctrl+M.
  Show(amount, "42");
  const int beepsBefore = listening.Beeps();
  QTest::keyClick(amount, Qt::Key_Return);
  QTest::keyClick(amount, Qt::Key_Enter, Qt::KeypadModifier);
  QTest::sendKeyEvent(QTest::Click, amount, Qt::Key_M, QStringLiteral("\r"), Qt::ControlModifier);
  EXPECT_EQ(amount->text(), "42");
  EXPECT_EQ(listening.Beeps() - beepsBefore, 3);
  EXPECT_TRUE(amountChanges.empty());

  // Backspace and Delete edit, and each edit notifies once.
  amount->setCursorPosition(1);
  QTest::keyClick(amount, Qt::Key_Backspace);
  EXPECT_EQ(amount->text(), "2");
  QTest::keyClick(amount, Qt::Key_Delete);
  EXPECT_EQ(amount->text(), "");
  EXPECT_EQ(amountChanges, (Texts{"2", ""}));

  // Typing over a selection of the same text is no change.
  Show(position, "5");
  position->selectAll();
  QTest::keyClicks(position, "5");
  EXPECT_EQ(position->text(), "5");
  EXPECT_TRUE(positionChanges.empty());
}

TEST_F(SpinFieldTest, ALockedEditorStillSteps) {
  amount->SetEditorEnabled(false);
  Show(amount, "12");
  amount->setCursorPosition(2);
  QTest::keyClicks(amount, "3");
  QTest::keyClick(amount, Qt::Key_Backspace);
  QTest::keyClick(amount, Qt::Key_Left);
  QTest::keyClick(amount, Qt::Key_Delete);
  EXPECT_EQ(amount->text(), "12");
  EXPECT_EQ(listening.Beeps(), 3);
  QTest::keyClick(amount, Qt::Key_Up);
  EXPECT_EQ(amount->text(), "13");
  EXPECT_EQ(amountChanges, (Texts{"13"}));
}

TEST_F(SpinFieldTest, PasteAndCut) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  struct Row {
    bool onPosition;
    bool editorEnabled;
    bool readOnly;
    const char* clip;
    const char* expected;  // pasted over the whole text "7"
  };
  const Row rows[] = {
      {false, true, false, "$1F", "$1F"},  // pasted text is not filtered
      {false, true, false, " 12", " 12"},
      {true, true, false, "12345", "12"},  // but it is cut to the length limit
      {false, false, false, "12", "7"},    // refused silently
      {false, true, true, "12", "7"},
  };
  for (const Row& row : rows) {
    TSpinEdit* field = row.onPosition ? position : amount;
    field->SetEditorEnabled(row.editorEnabled);
    field->setReadOnly(row.readOnly);
    Show(field, "7");
    clipboard->setText(row.clip);
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text(), row.expected) << row.clip;
    const Texts expectedChanges =
        QString(row.expected) == "7" ? Texts{} : Texts{QString(row.expected)};
    EXPECT_EQ(ChangesOf(field), expectedChanges) << row.clip;

    Show(field, "34");
    field->selectAll();
    QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
    const bool cuts = row.editorEnabled && !row.readOnly;
    EXPECT_EQ(field->text(), cuts ? "" : "34") << row.clip;
    EXPECT_EQ(ChangesOf(field).size(), cuts ? 1u : 0u) << row.clip;
  }
  EXPECT_EQ(listening.Beeps(), 0);
}

// Opens the field's context menu and, while it is up, finds the action of that name; triggers it
// when it is enabled. Returns whether it was found enabled.
bool UseMenuAction(TSpinEdit* field, const QString& name) {
  bool enabled = false;
  QTimer::singleShot(0, [&] {
    QWidget* popup = QApplication::activePopupWidget();
    if (!popup) return;
    for (QAction* action : popup->actions()) {
      if (action->objectName() == name) {
        enabled = action->isEnabled();
        popup->close();
        if (enabled) action->trigger();
        return;
      }
    }
    popup->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(field, &event);
  return enabled;
}

TEST_F(SpinFieldTest, TheContextMenuKeepsThePasteRules) {
  QGuiApplication::clipboard()->setText("12345");
  Show(position, "7");
  position->selectAll();
  EXPECT_TRUE(UseMenuAction(position, "edit-paste"));
  EXPECT_EQ(position->text(), "12");
  EXPECT_EQ(positionChanges, (Texts{"12"}));

  position->SetEditorEnabled(false);
  position->selectAll();
  EXPECT_FALSE(UseMenuAction(position, "edit-paste"));
  EXPECT_FALSE(UseMenuAction(position, "edit-cut"));
  EXPECT_FALSE(UseMenuAction(position, "edit-delete"));
  EXPECT_EQ(position->text(), "12");
}

TEST_F(SpinFieldTest, FocusEntrySelectsAllButAPressPlacesTheCaret) {
  Show(amount, "1234");
  position->setFocus(Qt::TabFocusReason);
  amount->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(amount->hasFocus());
  EXPECT_EQ(amount->selectedText(), "1234");

  other->setFocus(Qt::OtherFocusReason);
  QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(3, 10));
  ASSERT_TRUE(amount->hasFocus());
  EXPECT_FALSE(amount->hasSelectedText());

  // A press on a step button moves the focus to the field, which then selects all.
  other->setFocus(Qt::OtherFocusReason);
  QTest::mousePress(amount->Button()->UpButton(), Qt::LeftButton);
  EXPECT_TRUE(amount->hasFocus());
  EXPECT_EQ(amount->selectedText(), "1234");
  QTest::mouseRelease(amount->Button()->UpButton(), Qt::LeftButton);
  EXPECT_EQ(amount->text(), "1235");
}

TEST_F(SpinFieldTest, LeavingTheFieldClampsIntoTheLimits) {
  struct Row {
    bool onPosition;
    const char* text;
    const char* expected;
  };
  const Row rows[] = {
      {true, "0", "1"},   {true, "99", "20"}, {true, "-5", "1"},         {true, "05", "05"},
      {true, "+7", "+7"}, {true, "", ""},     {true, "-", "-"},          {true, "1.", "1."},
      {true, "20", "20"}, {false, "-", "-"},  {false, "99999", "99999"}, {false, "-7", "-7"},
  };
  for (const Row& row : rows) {
    TSpinEdit* field = row.onPosition ? position : amount;
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasFocus());
    Show(field, row.text);
    other->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(field->text(), row.expected) << row.text;
    const Texts expectedChanges =
        QString(row.text) == row.expected ? Texts{} : Texts{QString(row.expected)};
    EXPECT_EQ(ChangesOf(field), expectedChanges) << row.text;
  }
}

TEST_F(SpinFieldTest, TheWindowLosingTheFrontIsNoExit) {
  // The error box taking the front must leave "0" in place for the convert button's access key.
  position->setFocus(Qt::TabFocusReason);
  Show(position, "0");
  QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(position, &out);
  EXPECT_EQ(position->text(), "0");
  position->setCursorPosition(1);
  QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(position, &back);
  EXPECT_FALSE(position->hasSelectedText());
  EXPECT_EQ(ChangesOf(position), Texts{});
}

TEST_F(SpinFieldTest, ChangeHandlerErrors) {
  amount->OnChange.Add([] { throw EConvertError("'' は整数ではありません"); });

  // A change set by the program passes the error to its caller, with the text already changed.
  EXPECT_THROW(amount->SetValue(5), EConvertError);
  EXPECT_EQ(amount->text(), "5");
  EXPECT_THROW(amount->setText("6"), EConvertError);

  // A change by the user ends in the error report; the keystroke stays done.
  QTest::keyClick(amount, Qt::Key_Up);
  QTest::keyClicks(amount, "1");
  EXPECT_EQ(amount->text(), "71");
  EXPECT_EQ(listening.Messages(), (std::vector<std::string>(2, "'' は整数ではありません")));
}

// Ticks of the repeat timer are delivered by hand, so the test sees each one exactly.
void Tick(TTimerSpeedButton* button) {
  QTimer* timer = button->RepeatTimer();
  ASSERT_NE(timer, nullptr);
  ASSERT_TRUE(timer->isActive());
  QTimerEvent event(timer->timerId());
  QCoreApplication::sendEvent(timer, &event);
}

TEST_F(SpinFieldTest, AHeldButtonRepeatsWhileOverIt) {
  TTimerSpeedButton* up = amount->Button()->UpButton();
  const QPoint inside(7, 4);
  const QPoint outside(7, 40);

  // A short click steps once, at the release.
  QTest::mousePress(up, Qt::LeftButton, {}, inside);
  EXPECT_TRUE(up->isDown());
  EXPECT_EQ(up->RepeatTimer()->interval(), TTimerSpeedButton::kFirstDelay);
  EXPECT_TRUE(amountChanges.empty());
  QTest::mouseRelease(up, Qt::LeftButton, {}, inside);
  EXPECT_EQ(amountChanges, (Texts{"1"}));
  EXPECT_FALSE(up->RepeatTimer()->isActive());

  // Held: a click at the first tick, then at every tick, the rhythm quickening after the first.
  Show(amount, "0");
  QTest::mousePress(up, Qt::LeftButton, {}, inside);
  Tick(up);
  EXPECT_EQ(amount->text(), "1");
  EXPECT_EQ(up->RepeatTimer()->interval(), TTimerSpeedButton::kRepeatInterval);
  Tick(up);
  EXPECT_EQ(amount->text(), "2");
  // Off the button the clicks pause, the timer runs on, the button shows raised.
  QTest::mouseMove(up, outside);
  EXPECT_FALSE(up->isDown());
  Tick(up);
  Tick(up);
  EXPECT_EQ(amount->text(), "2");
  EXPECT_TRUE(up->RepeatTimer()->isActive());
  QTest::mouseMove(up, inside);
  EXPECT_TRUE(up->isDown());
  Tick(up);
  EXPECT_EQ(amount->text(), "3");
  // Released over the button: one more click, then quiet.
  QTest::mouseRelease(up, Qt::LeftButton, {}, inside);
  EXPECT_EQ(amountChanges, (Texts{"1", "2", "3", "4"}));
  EXPECT_FALSE(up->RepeatTimer()->isActive());

  // Released off the button: only the ticks that came while over it clicked.
  Show(amount, "0");
  QTest::mousePress(up, Qt::LeftButton, {}, inside);
  Tick(up);
  QTest::mouseMove(up, outside);
  QTest::mouseRelease(up, Qt::LeftButton, {}, outside);
  EXPECT_EQ(amountChanges, (Texts{"1"}));

  // Another mouse button starts the timer but never clicks.
  Show(amount, "0");
  QTest::mousePress(up, Qt::RightButton, {}, inside);
  EXPECT_TRUE(up->RepeatTimer()->isActive());
  Tick(up);
  QTest::mouseRelease(up, Qt::RightButton, {}, inside);
  EXPECT_TRUE(amountChanges.empty());
  EXPECT_FALSE(up->RepeatTimer()->isActive());
}

TEST_F(SpinFieldTest, AClickThatRaisesStopsTheRepeat) {
  amount->OnChange.Add([] { throw EConvertError("'' は整数ではありません"); });
  TTimerSpeedButton* up = amount->Button()->UpButton();
  QTest::mousePress(up, Qt::LeftButton);
  Tick(up);
  EXPECT_FALSE(up->RepeatTimer()->isActive());
  EXPECT_EQ(listening.Messages(), (std::vector<std::string>{"'' は整数ではありません"}));
  // The amount keeps its one step, and a release that still arrives adds none.
  QTest::mouseRelease(up, Qt::LeftButton);
  EXPECT_EQ(amount->text(), "1");
  EXPECT_EQ(listening.Messages().size(), 1u);
}

// The real timer, on the clock: no claim about speed, only that holding goes on clicking.
TEST_F(SpinFieldTest, AHeldButtonRepeatsOnTheRealTimer) {
  TTimerSpeedButton* down = amount->Button()->DownButton();
  QTest::mousePress(down, Qt::LeftButton);
  const QDeadlineTimer deadline(10000);
  while (amountChanges.size() < 2 && !deadline.hasExpired()) QTest::qWait(20);
  ASSERT_GE(amountChanges.size(), 2u);
  EXPECT_EQ(down->RepeatTimer()->interval(), TTimerSpeedButton::kRepeatInterval);
  const std::size_t held = amountChanges.size();
  QTest::mouseRelease(down, Qt::LeftButton);
  EXPECT_EQ(amountChanges.size(), held + 1);
  EXPECT_EQ(amount->Value(), -static_cast<int>(held + 1));
}

TEST_F(SpinFieldTest, LayoutAndGlyphs) {
  TSpinButton* pair = amount->Button();
  EXPECT_EQ(pair->geometry(), QRect(61, 0, 15, 16));
  EXPECT_EQ(pair->UpButton()->geometry(), QRect(0, 0, 15, 8));
  EXPECT_EQ(pair->DownButton()->geometry(), QRect(0, 7, 15, 9));
  EXPECT_EQ(amount->textMargins(), QMargins(0, 0, 17, 0));

  // Without a frame the pair sits one pixel down and fills to the edge.
  amount->setFrame(false);
  amount->resize(81, 22);
  EXPECT_EQ(pair->geometry(), QRect(66, 1, 15, 19));

  // Too low a field only grows back; the window's fields are not too low.
  EXPECT_LE(position->MinimumFieldHeight(), 21);
  position->resize(81, 10);
  EXPECT_EQ(position->height(), position->MinimumFieldHeight());

  for (const QPixmap& glyph : {pair->UpGlyph(), pair->DownGlyph()}) {
    ASSERT_EQ(glyph.size(), QSize(9, 6));
    const QImage image = glyph.toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 5)), 0) << "the olive background is transparent";
    EXPECT_EQ(qAlpha(image.pixel(4, 0)), 0) << "a free row above";
    EXPECT_EQ(image.pixel(4, 2), qRgb(0, 0, 0));
  }
  const QImage up = pair->UpGlyph().toImage();
  const QImage down = pair->DownGlyph().toImage();
  EXPECT_EQ(up.pixel(1, 4), qRgb(0, 0, 0)) << "the wide row at the bottom";
  EXPECT_EQ(qAlpha(up.pixel(1, 1)), 0);
  EXPECT_EQ(down.pixel(1, 1), qRgb(0, 0, 0)) << "the wide row at the top";
  EXPECT_EQ(qAlpha(down.pixel(1, 4)), 0);
}

TEST(SpinButton, OnItsOwnTheKeysClickAndFrameTheFocusedButton) {
  QWidget window;
  TSpinButton pair(&window);
  pair.resize(15, 16);
  QLineEdit other(&window);
  other.move(40, 0);
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  std::string clicks;
  pair.OnUpClick.Add([&] { clicks += 'u'; });
  pair.OnDownClick.Add([&] { clicks += 'd'; });
  pair.setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(pair.hasFocus());
  EXPECT_TRUE(pair.UpButton()->FocusFrame());
  QTest::keyClick(&pair, Qt::Key_Space);
  QTest::keyClick(&pair, Qt::Key_Down);
  EXPECT_TRUE(pair.DownButton()->FocusFrame());
  EXPECT_FALSE(pair.UpButton()->FocusFrame());
  QTest::keyClick(&pair, Qt::Key_Space);
  QTest::keyClick(&pair, Qt::Key_Up);
  EXPECT_EQ(clicks, "uddu");
  other.setFocus(Qt::TabFocusReason);
  EXPECT_FALSE(pair.UpButton()->FocusFrame());
}

}  // namespace
}  // namespace ostrel
