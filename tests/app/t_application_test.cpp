#include "app/t_application.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

namespace ostrel {
namespace {

// The icon is built into the program: a window shows it even where no icon theme has it.
TEST(ApplicationIcon, EverySizeIsBuiltIn) {
  const QIcon icon = ApplicationIcon();
  EXPECT_EQ(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}, {48, 48}, {128, 128}}));
  for (const QSize& size : icon.availableSizes()) {
    EXPECT_EQ(icon.pixmap(size).size(), size) << size.width();
  }
}

// The desktop finds the window's entry by its id (Wayland's app id, the file's name) or by the
// window's class (X11's WM_CLASS, which Qt makes of the application name): both must match.
TEST(DesktopEntry, NamesTheProgramsIdIconAndWindowClass) {
  QFile entry(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../data/") +
              QString::fromLatin1(kDesktopFileName) + QStringLiteral(".desktop"));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << entry.fileName().toStdString();
  QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
  EXPECT_TRUE(lines.contains(QStringLiteral("Icon=") + QString::fromLatin1(kDesktopFileName)));
  EXPECT_TRUE(lines.contains(QStringLiteral("StartupWMClass=Ostrel")));
}

}  // namespace
}  // namespace ostrel
