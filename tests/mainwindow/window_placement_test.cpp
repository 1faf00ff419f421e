// Where the list of new names opens beside the main window, on screens of every size.
#include "mainwindow/window_placement.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(PlaceBeside, StaysInsideTheScreenAndBesideTheWindowWhileThereIsRoom) {
  // Every expected rect keeps an 8-pixel gap from the window: 339 + 385 + 8 = 732 on the right,
  // and 1500 - 8 - 760 = 732 on the left.
  const QSize list(760, 420);
  const int minimumWidth = 380;
  struct Case {
    const char* what;
    QRect anchor;
    QRect available;
    QRect placed;
  };
  // Room on the right that is narrower than the list but at least minimumWidth narrows the list,
  // as 1024 - 402 = 622 shows. On the 640-wide screen neither 237 on the right nor 2 on the left
  // reaches 380, so the list spans the screen over the window.
  const Case cases[] = {
      {"room on the right", {339, 151, 385, 450}, {0, 0, 1920, 1050}, {732, 151, 760, 420}},
      {"narrowed on the right", {9, 9, 385, 450}, {0, 0, 1024, 768}, {402, 9, 622, 420}},
      {"window at the right edge: left of it",
       {1500, 100, 385, 450},
       {0, 0, 1920, 1050},
       {732, 100, 760, 420}},
      {"window partly off the right edge",
       {1100, 50, 385, 450},
       {0, 0, 1280, 1024},
       {332, 50, 760, 420}},
      {"no room on either side: over the window, whole screen wide",
       {10, 10, 385, 450},
       {0, 0, 640, 480},
       {0, 10, 640, 420}},
      {"second screen below a top panel",
       {1950, 0, 385, 450},
       {1920, 32, 1280, 992},
       {2343, 32, 760, 420}},
      {"low on a short screen: moved up",
       {10, 500, 385, 450},
       {0, 0, 1280, 720},
       {403, 300, 760, 420}},
      {"screen lower than the list: as high as the screen",
       {10, 300, 385, 300},
       {0, 24, 1024, 376},
       {403, 24, 621, 376}},
  };
  for (const Case& c : cases) {
    const QRect placed = PlaceBeside(c.anchor, list, minimumWidth, c.available);
    EXPECT_EQ(placed, c.placed) << c.what;
    // Heights are cut to the screen (376) and tops are moved up (720 - 420 = 300). Containment is
    // checked apart from the exact rect, so a wrong case still reports a list that spills off the
    // screen.
    EXPECT_TRUE(c.available.contains(placed)) << c.what;
  }
}

}  // namespace
}  // namespace ostrel
