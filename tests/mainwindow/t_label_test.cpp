/*
 * Checks TLabel from the outside by rendering labels to pixels and clicking keys. A name set with
 * SetNameCaption must be drawn like a caption whose ampersands are doubled, so its ampersands show
 * as plain text. A caption's single ampersand underlines a letter that Alt can reach.
 */
#include "mainwindow/t_label.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <string>

namespace ostrel {
namespace {

// What a label shows, as pixels.
QImage Shown(TLabel& label) {
  // A fixed size gives every rendering the same shape, so two images compare equal only when their
  // pixels match.
  label.resize(120, 20);
  QImage image(label.size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  label.render(&image);
  return image;
}

TEST(TLabel, MarkersAreDrawnAndNamesShownAsTheyAre) {
  struct Row {
    const char* caption;  // through SetCaption
    const char* name;     // through SetNameCaption, drawn the same
  };
  const Row rows[] = {
      {"a&&b.txt", "a&b.txt"},
      {"x<y>", "x<y>"},
      {"After  :", "After  :"},
  };
  for (const auto& row : rows) {
    TLabel caption;
    TLabel name;
    caption.SetCaption(row.caption);
    name.SetNameCaption(row.name);
    // For example, the name "a&b.txt" must look like the caption "a&&b.txt", while Caption() still
    // returns the name unchanged.
    EXPECT_EQ(Shown(caption), Shown(name)) << row.name;
    EXPECT_EQ(name.Caption(), row.name);
  }
  // A marker underlines its letter and takes no room of its own.
  TLabel marked;
  TLabel plain;
  marked.SetCaption("&File");
  plain.SetCaption("File");
  EXPECT_EQ(marked.sizeHint(), plain.sizeHint());
  EXPECT_NE(Shown(marked), Shown(plain));
}

TEST(TLabel, AltAndTheMarkedLetterFocusTheBuddyAndANameMarksNothing) {
  QWidget window;
  auto* other = new QLineEdit(&window);
  auto* buddy = new QLineEdit(&window);
  auto* nameBuddy = new QLineEdit(&window);
  auto* label = new TLabel(&window);
  auto* name = new TLabel(&window);
  label->SetCaption("&Name");
  label->setBuddy(buddy);
  name->SetNameCaption("Tom&Jerry");
  name->setBuddy(nameBuddy);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  other->setFocus();

  // In "Tom&Jerry" the J would be a marked letter if the name were read as a caption, so Alt+J
  // must leave focus where it was.
  QTest::keyClick(other, Qt::Key_J, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), other);
  QTest::keyClick(other, Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), buddy);
}

}  // namespace
}  // namespace ostrel
