#include "text/ini_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel {
namespace {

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
      // A file cut between "\r" and "\n": the "\r" stays a line ending, now a whole one.
      {"[videvu]\r\nleft=3\r", "top", "1", "[videvu]\r\nleft=3\r\ntop=1\r\n"},
      {"[videvu]\r\nleft=3\r", "left", "4", "[videvu]\r\nleft=4\r\n"},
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
  EXPECT_EQ(ProfileLookup("[videvu]\r\nleft=3\r", "videvu", "left", found), "3");
  ProfileLookup(text, "none", "top", found);
  EXPECT_FALSE(found);
}

// A value that reading would change is written in quotes, so that every value comes back as it
// was given; any other value is written bare.
TEST(Profile, ValuesComeBackByteForByte) {
  struct Row {
    const char* value;
    const char* line;
  };
  const Row rows[] = {
      {"/home/ann/写真", "Dir=/home/ann/写真"},
      {"", "Dir="},
      {"a b", "Dir=a b"},
      {" lead", "Dir=\" lead\""},
      {"trail\t", "Dir=\"trail\t\""},
      {"\"quoted\"", "Dir=\"\"quoted\"\""},
      {"'single'", "Dir=\"'single'\""},
      {"\"", "Dir=\""},
      {"'mixed\"", "Dir='mixed\""},
      {"a=b;c#d", "Dir=a=b;c#d"},
  };
  for (const auto& row : rows) {
    const std::string written = ProfileUpdate("[videvu]\n", "videvu", "Dir", row.value);
    EXPECT_EQ(written, std::string("[videvu]\n") + row.line + "\n") << row.value;
    bool found = false;
    EXPECT_EQ(ProfileLookup(written, "videvu", "dir", found), row.value) << row.value;
    EXPECT_TRUE(found) << row.value;
  }
}

TEST(Profile, OnlyTheFirstSectionOfANameAndOnlyKeyLinesCount) {
  const std::string text =
      "top=0\n"  // before any section: no section's key
      "[videvu]\n"
      "; top=1\n"
      "# top=2\n"
      "top\n"
      "[videvu]\n"
      "top=3\n";
  bool found = true;
  EXPECT_EQ(ProfileLookup(text, "videvu", "top", found), "");
  EXPECT_FALSE(found);
  // The key is added to the first section of that name, after its last line that is not blank.
  EXPECT_EQ(ProfileUpdate(text, "videvu", "top", "4"),
            "top=0\n[videvu]\n; top=1\n# top=2\ntop\ntop=4\n[videvu]\ntop=3\n");
}

}  // namespace
}  // namespace ostrel
