/*
 * Exercises the directory listing, attribute queries and current-directory calls on a scratch
 * folder holding files, folders, links, a FIFO and a socket. ListAll turns each listing into a
 * name-to-attributes map, so whole results compare at once. Failures are checked through the
 * returned PlatformResult, which tests false and carries a numeric code.
 */
#include "platform/directory.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace ostrel {
namespace {

using test::TempDir;

// Lists with the "*.*" pattern and the given wanted bits; a name seen twice keeps its last
// attributes.
std::map<std::string, unsigned> ListAll(const std::string& folder, unsigned wanted) {
  std::vector<DirEntry> entries;
  EXPECT_TRUE(ListDirectory(folder, "*.*", wanted, entries));
  std::map<std::string, unsigned> byName;
  for (const auto& e : entries) byName[e.name] = e.attributes;
  return byName;
}

TEST(ListDirectory, AttributesHiddenAndSpecialItems) {
  TempDir tmp;
  tmp.MakeFile("plain.txt");
  tmp.MakeFile("locked.txt");
  // Mode 0444 clears every write bit, which the listing reports as kAttrReadOnly only when that
  // bit is asked for.
  chmod((tmp / "locked.txt").c_str(), 0444);
  tmp.MakeFile(".hidden");
  tmp.MakeFolder("sub");
  tmp.MakeFolder(".hiddensub");
  ASSERT_EQ(symlink("plain.txt", (tmp / "link.txt").c_str()), 0);
  ASSERT_EQ(symlink("sub", (tmp / "linkdir").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (tmp / "dangling").c_str()), 0);
  ASSERT_EQ(mkfifo((tmp / "fifo").c_str(), 0644), 0);
  // Binding the socket creates its file in the folder. The length check keeps the path and its
  // terminator inside sun_path.
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = tmp / "socket";
  ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

  using Map = std::map<std::string, unsigned>;
  // The read-only bit costs a query per entry, so it comes only when asked for.
  EXPECT_EQ(
      ListAll(tmp.Path(), 0),
      (Map{{"plain.txt", kAttrArchive}, {"locked.txt", kAttrArchive}, {"link.txt", kAttrArchive}}));
  EXPECT_EQ(ListAll(tmp.Path(), kAttrReadOnly), (Map{{"plain.txt", kAttrArchive},
                                                     {"locked.txt", kAttrArchive | kAttrReadOnly},
                                                     {"link.txt", kAttrArchive}}));
  // When folders, hidden and system items are asked for, "." and ".." appear, dot-names gain
  // kAttrHidden and linkdir lists as a folder. The FIFO, socket and dangling link appear in no
  // listing.
  EXPECT_EQ(ListAll(tmp.Path(), kAttrDirectory | kAttrHidden | kAttrSystem),
            (Map{{".", kAttrDirectory},
                 {"..", kAttrDirectory},
                 {"plain.txt", kAttrArchive},
                 {"locked.txt", kAttrArchive},
                 {".hidden", kAttrArchive | kAttrHidden},
                 {"sub", kAttrDirectory},
                 {".hiddensub", kAttrDirectory | kAttrHidden},
                 {"link.txt", kAttrArchive},
                 {"linkdir", kAttrDirectory}}));
  // The socket is kept open until here, so it exists through every listing above.
  close(sock);

  unsigned attributes = 0;
  // QueryAttributes still answers for each of these items, with kAttrSystem set.
  for (const char* special : {"fifo", "socket", "dangling"}) {
    ASSERT_TRUE(QueryAttributes(tmp / special, attributes)) << special;
    EXPECT_EQ(attributes & kAttrSystem, kAttrSystem) << special;
  }
  const PlatformResult missing = QueryAttributes(tmp / "missing", attributes);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.code, 2);
}

TEST(ListDirectory, MissingOrUnreadableFolderAnswersWithCode) {
  TempDir tmp;
  std::vector<DirEntry> entries;
  const PlatformResult missing = ListDirectory(tmp / "missing", "*.*", 0, entries);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.code, 2);
  tmp.MakeFile("file");
  const PlatformResult notFolder = ListDirectory(tmp / "file", "*.*", 0, entries);
  // A path naming a file rather than a folder answers code 3, and the output vector stays empty.
  EXPECT_EQ(notFolder.code, 3);
  EXPECT_TRUE(entries.empty());
}

TEST(CurrentDirectory, SetAndGet) {
  TempDir tmp;
  tmp.MakeFolder("a");
  ASSERT_TRUE(SetCurrentDirectory(tmp / "a"));
  std::string now;
  ASSERT_TRUE(GetCurrentDirectory(now));
  EXPECT_EQ(now, tmp / "a");
  // A failed change leaves the current directory where it was, as the second read shows.
  const PlatformResult failed = SetCurrentDirectory(tmp / "missing");
  EXPECT_EQ(failed.code, 2);
  ASSERT_TRUE(GetCurrentDirectory(now));
  EXPECT_EQ(now, tmp / "a");
}

TEST(CurrentDirectory, LongerThanOldLimits) {
  TempDir tmp;
  std::string relative;
  // Forty 20-letter folders joined by 39 slashes make an 839-character relative path, so the
  // absolute one is surely over 800.
  for (int i = 0; i < 40; ++i) relative += std::string(i ? "/" : "") + std::string(20, 'd');
  tmp.MakeFolder(relative);
  ASSERT_TRUE(SetCurrentDirectory(tmp / relative));
  std::string now;
  ASSERT_TRUE(GetCurrentDirectory(now));
  EXPECT_EQ(now, tmp / relative);
  EXPECT_GT(now.size(), 800u);
}

}  // namespace
}  // namespace ostrel
