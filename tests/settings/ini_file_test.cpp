/*
 * Drives TIniFile against a settings folder redirected to a temporary one. It covers defaults when
 * the file is absent, integers read by the TextToInt rule, and text values that must survive a
 * write and read byte for byte. It also covers what happens when the settings path is a FIFO, a
 * link, a folder, or an oversized or read-only file. Writes keep foreign sections, comments and
 * line endings, and add new keys at the end of their section.
 */
#include "settings/ini_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "base/errors.h"
#include "support/environment.h"
#include "support/faults.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

using test::ReadFile;
using test::TempDir;
using testing::ThrowsMessage;

// Points the settings folder at a temporary one, never at the user's own.
struct SettingsFolder {
  // This is the file that TIniFile("videvu.ini") uses once XDG_CONFIG_HOME points at dir/config.
  std::string File() const { return dir / "config/videvu.ini"; }
  TempDir dir;
  // Declared after dir because members are built in declaration order, so dir must already exist
  // when its path is taken here.
  test::RedirectedSettings redirected{dir.Path()};
};

// Keys go into the file in the order they were first written, and lookup ignores the key's case,
// so "dir" finds "Dir".
TEST(IniFile, NoFileGivesDefaultsAndWritesKeysInOrder) {
  SettingsFolder settings;
  TIniFile ini("videvu.ini");
  EXPECT_EQ(ini.ReadInt("videvu", "top", 10), 10);
  EXPECT_EQ(ini.ReadText("videvu", "Dir", "/start"), "/start");
  ini.WriteInt("videvu", "top", 10);
  ini.WriteInt("videvu", "left", -5);
  ini.WriteInt("videvu", "width", 385);
  ini.WriteInt("videvu", "height", 450);
  ini.WriteText("videvu", "Dir", "/home/ann/写真");
  EXPECT_EQ(ReadFile(settings.File()),
            "[videvu]\ntop=10\nleft=-5\nwidth=385\nheight=450\nDir=/home/ann/写真\n");
  EXPECT_EQ(ini.ReadInt("videvu", "left", 10), -5);
  EXPECT_EQ(ini.ReadText("videvu", "dir", ""), "/home/ann/写真");
}

// Any value TextToInt refuses, including an empty one or one past INT_MAX, falls back to the
// default instead of throwing.
TEST(IniFile, IntegersReadByTheIntegerRule) {
  SettingsFolder settings;
  ::mkdir((settings.dir / "config").c_str(), 0700);
  test::WriteFile(settings.File(),
                  "[videvu]\ntop=0x20\nleft=$20\nwidth=abc\nheight=\nx=12px\ny=2147483648\n");
  TIniFile ini("videvu.ini");
  EXPECT_EQ(ini.ReadInt("videvu", "top", 10), 32);
  EXPECT_EQ(ini.ReadInt("videvu", "left", 10), 32);
  EXPECT_EQ(ini.ReadInt("videvu", "width", 385), 385);
  EXPECT_EQ(ini.ReadInt("videvu", "height", 450), 450);
  EXPECT_EQ(ini.ReadInt("videvu", "x", 1), 1);
  EXPECT_EQ(ini.ReadInt("videvu", "y", 1), 1);
}

// A value is quoted only when it has blanks at either end or both starts and ends with a quote of
// either kind. Reading back then strips one pair of quotes without losing bytes.
TEST(IniFile, EveryLinuxPathRoundTripsByteForByte) {
  SettingsFolder settings;
  TIniFile ini("videvu.ini");
  const struct {
    std::string value;
    const char* line;  // as the file holds it, "" for not checked
  } rows[] = {
      {"/home/ann/写真", "Dir=/home/ann/写真\n"},
      {" /tmp/lead", "Dir=\" /tmp/lead\"\n"},
      {"/tmp/trail ", "Dir=\"/tmp/trail \"\n"},
      {"\t/tab\t", "Dir=\"\t/tab\t\"\n"},
      {"\"/quoted\"", "Dir=\"\"/quoted\"\"\n"},
      {"'/single'", "Dir=\"'/single'\"\n"},
      {"/a \"quote\" inside", "Dir=/a \"quote\" inside\n"},
      {"\"/only a leading quote", "Dir=\"/only a leading quote\n"},
      {"/caf\xe9/\x81\xff", "Dir=/caf\xe9/\x81\xff\n"},
      {"/" + std::string(4094, 'd'), ""},
      {"", "Dir=\n"},
  };
  for (const auto& row : rows) {
    ini.WriteText("videvu", "Dir", row.value);
    EXPECT_EQ(ini.ReadText("videvu", "Dir", "default"), row.value) << row.value;
    if (*row.line) {
      EXPECT_EQ(ReadFile(settings.File()), std::string("[videvu]\n") + row.line);
    }
  }
  // Longer than Linux allows: cut to the 4095 bytes a path can have.
  ini.WriteText("videvu", "Dir", std::string(5000, 'd'));
  EXPECT_EQ(ini.ReadText("videvu", "Dir", ""), std::string(4095, 'd'));
  // A folder name with a line break would split the line and corrupt the file.
  EXPECT_THROW(ini.WriteText("videvu", "Dir", "/tmp/a\nb"), Exception);
  // The refused write leaves the stored value as it was.
  EXPECT_EQ(ini.ReadText("videvu", "Dir", ""), std::string(4095, 'd'));
  // Files written by hand read as before: blanks around dropped, one pair of quotes dropped.
  test::WriteFile(settings.File(), "[videvu]\nDir =  /plain  \nleft= \"12\" \n");
  EXPECT_EQ(ini.ReadText("videvu", "Dir", ""), "/plain");
  EXPECT_EQ(ini.ReadInt("videvu", "left", 0), 12);
}

// What start-up reads and what the exit write leaves on disk, whatever the settings path holds.
TEST(IniFile, OnlyARegularFileOfBoundedSizeIsReadAndOnlyAWritableOneWritten) {
  struct Case {
    const char* what;
    std::function<void(const std::string& file, const std::string& folder)> make;
    int top;            // what start-up reads
    bool written;       // whether the exit write succeeds
    const char* after;  // `ls -l`-like kind of the path afterwards, and its contents if a file
  };
  const std::string settingsText = "[videvu]\ntop=77\n";
  // Only a regular file is read, followed through a link if need be. A FIFO or /dev/zero would
  // block or never end, and the file of about 100 KB is refused as well.
  const Case cases[] = {
      {"a regular file",
       [&](const std::string& file, const std::string&) { test::WriteFile(file, settingsText); },
       77, true, "file [videvu]\ntop=5\n"},
      {"a FIFO", [](const std::string& file, const std::string&) { ::mkfifo(file.c_str(), 0644); },
       10, false, "fifo"},
      {"a link to /dev/zero",
       [](const std::string& file, const std::string&) { ::symlink("/dev/zero", file.c_str()); },
       10, false, "link /dev/zero"},
      {"an oversized file",
       [&](const std::string& file, const std::string&) {
         test::WriteFile(file, settingsText + std::string(100000, ';') + "\n");
       },
       10, false, "big"},
      {"a folder", [](const std::string& file, const std::string&) { ::mkdir(file.c_str(), 0755); },
       10, false, "folder"},
      {"a link to a regular file elsewhere",
       [&](const std::string& file, const std::string& folder) {
         test::WriteFile(folder + "/dotfiles-videvu.ini", settingsText);
         ::symlink("../dotfiles-videvu.ini", file.c_str());
       },
       77, true, "link ../dotfiles-videvu.ini [videvu]\ntop=5\n"},
      {"a read-only file",
       [&](const std::string& file, const std::string&) {
         test::WriteFile(file, settingsText);
         ::chmod(file.c_str(), 0444);
       },
       77, false, "file [videvu]\ntop=77\n"},
      {"a missing settings folder", [](const std::string&, const std::string&) {}, 10, true,
       "file [videvu]\ntop=5\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SettingsFolder settings;
    const std::string folder = settings.dir / "config";
    // The last case leaves config missing, and the write must create it.
    if (std::string(c.what) != "a missing settings folder") ::mkdir(folder.c_str(), 0700);
    c.make(settings.File(), settings.dir.Path());
    // In a child with a time limit: a read that blocks or never ends fails instead of hanging.
    test::ChildOptions options;
    // alarm(10) kills a child stuck on a FIFO, and the 8 MiB bound on peak-memory growth catches
    // reading /dev/zero without end.
    OSTREL_EXPECT_CHILD(options, [&] {
      ::alarm(10);
      const long before = test::PeakMemoryKiB();
      TIniFile ini("videvu.ini");
      EXPECT_EQ(ini.ReadInt("videvu", "top", 10), c.top);
      EXPECT_LT(test::PeakMemoryKiB() - before, 8 * 1024);
      if (c.written) {
        EXPECT_NO_THROW(ini.WriteInt("videvu", "top", 5));
      } else {
        EXPECT_THAT([&] { ini.WriteInt("videvu", "top", 5); },
                    ThrowsMessage<Exception>("videvu.ini に書き込めません"));
      }
    });
    // Checked in the parent after the child ends: a read-only file keeps 77, and the link to a
    // file elsewhere stays a link with the new contents behind it.
    EXPECT_EQ(test::DescribePath(settings.File()), c.after);
    EXPECT_EQ(test::ListFolder(folder), "videvu.ini");  // no temporary file left
  }
}

// Only the changed line differs, and the new key goes after the section's comment with the file's
// CRLF ending.
TEST(IniFile, KeepsOtherSectionsAndCommentsByteForByte) {
  SettingsFolder settings;
  ::mkdir((settings.dir / "config").c_str(), 0700);
  const std::string before =
      "; written by hand\r\n[window]\r\nstate = max\r\n\r\n[videvu]\r\ntop=1\r\n# note\r\n";
  test::WriteFile(settings.File(), before);
  TIniFile ini("videvu.ini");
  ini.WriteInt("videvu", "top", 20);
  ini.WriteText("videvu", "Dir", "/x");
  EXPECT_EQ(ReadFile(settings.File()),
            "; written by hand\r\n[window]\r\nstate = max\r\n\r\n[videvu]\r\ntop=20\r\n# note\r\n"
            "Dir=/x\r\n");
}

// An immutable folder makes the write fail, so the old file must stay intact and no temporary file
// may remain. Where chattr +i is not allowed, the test is skipped.
TEST(IniFile, UnwritableFileRaisesAndKeepsTheOldOne) {
  SettingsFolder settings;
  ::mkdir((settings.dir / "config").c_str(), 0700);
  test::WriteFile(settings.File(), "[videvu]\ntop=1\n");
  const std::string folder = settings.dir / "config";
  const test::ImmutableItem immutable(folder);
  if (!immutable.Set()) GTEST_SKIP() << "chattr +i is not permitted here";
  TIniFile ini("videvu.ini");
  EXPECT_THAT([&] { ini.WriteInt("videvu", "top", 5); },
              ThrowsMessage<Exception>("videvu.ini に書き込めません"));
  EXPECT_EQ(ReadFile(settings.File()), "[videvu]\ntop=1\n");
  EXPECT_EQ(test::ListFolder(folder), "videvu.ini");
}

}  // namespace
}  // namespace ostrel
