#include "settings/ini_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "base/errors.h"
#include "platform/profile.h"
#include "support/faults.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

using test::ReadFile;
using test::TempDir;

// Points the settings folder at a temporary one, never at the user's own.
class SettingsFolder {
public:
  SettingsFolder() { ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1); }
  ~SettingsFolder() { ::unsetenv("XDG_CONFIG_HOME"); }
  std::string File() const { return dir / "config/videvu.ini"; }
  TempDir dir;
};

TEST(Profile, UpdatesInPlaceAndAppendsWhereItBelongs) {
  struct Row {
    const char* before;
    const char* key;
    const char* value;
    const char* after;
  };
  const Row rows[] = {
      {"", "top", "10", "[videvu]\ntop=10\n"},
      {"[videvu]\ntop=10\n", "left", "-5", "[videvu]\ntop=10\nleft=-5\n"},
      {"[videvu]\ntop=10\nleft=3\n", "TOP", "7", "[videvu]\ntop=7\nleft=3\n"},
      {"; mine\n[other]\nx=1\n\n[Videvu]\n  top = 1  \n\n[more]\ny=2", "top", "2",
       "; mine\n[other]\nx=1\n\n[Videvu]\ntop=2\n\n[more]\ny=2"},
      {"[videvu]\r\ntop=1\r\n", "top", "9", "[videvu]\r\ntop=9\r\n"},
      {"[videvu]\r\ntop=1\r\n", "Dir", "/home", "[videvu]\r\ntop=1\r\nDir=/home\r\n"},
      {"[a]\nk=v", "top", "1", "[a]\nk=v\n[videvu]\ntop=1\n"},
      {"[videvu]\n;top=99\nleft=1\n\n[b]\n", "top", "4",
       "[videvu]\n;top=99\nleft=1\ntop=4\n\n[b]\n"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(ProfileUpdate(row.before, "videvu", row.key, row.value), row.after) << row.before;
  }
}

TEST(Profile, LookupIgnoresCaseAndBlanks) {
  bool found = false;
  const std::string text = "[other]\ntop=1\n[VIDEVU]\n Top =  0x20 \n";
  EXPECT_EQ(ProfileLookup(text, "videvu", "top", found), "0x20");
  EXPECT_TRUE(found);
  ProfileLookup(text, "videvu", "left", found);
  EXPECT_FALSE(found);
  ProfileLookup(text, "none", "top", found);
  EXPECT_FALSE(found);
}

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

TEST(IniFile, LongValuesArriveCutAndLineBreaksAreRefused) {
  SettingsFolder settings;
  TIniFile ini("videvu.ini");
  ini.WriteText("videvu", "Dir", std::string(3000, 'd'));
  EXPECT_EQ(ini.ReadText("videvu", "Dir", ""), std::string(2047, 'd'));
  // A folder name with a line break would split the line and corrupt the file.
  EXPECT_THROW(ini.WriteText("videvu", "Dir", "/tmp/a\nb"), Exception);
  EXPECT_EQ(ini.ReadText("videvu", "Dir", ""), std::string(2047, 'd'));
}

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

TEST(IniFile, UnwritableFileRaisesAndKeepsTheOldOne) {
  SettingsFolder settings;
  ::mkdir((settings.dir / "config").c_str(), 0700);
  test::WriteFile(settings.File(), "[videvu]\ntop=1\n");
  const std::string folder = settings.dir / "config";
  if (test::Shell("chattr +i '" + folder + "' 2>/dev/null") != 0) {
    GTEST_SKIP() << "chattr +i is not permitted here";
  }
  TIniFile ini("videvu.ini");
  std::string message;
  try {
    ini.WriteInt("videvu", "top", 5);
  } catch (const Exception& e) {
    message = e.Message();
  }
  test::Shell("chattr -i '" + folder + "'");
  EXPECT_EQ(message, "videvu.ini に書き込めません");
  EXPECT_EQ(ReadFile(settings.File()), "[videvu]\ntop=1\n");
  EXPECT_EQ(test::ListFolder(folder), "videvu.ini");
}

}  // namespace
}  // namespace ostrel
