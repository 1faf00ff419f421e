/*
 * Tests a folder watcher by making real changes in temporary folders and polling the watch's
 * descriptor for news. NewsOf polls in 100 ms steps and ORs each read into one result, Quiet asks
 * for 300 ms without news, and WatchOf builds a watch through SystemFolderWatcher and reports a
 * failed result. Each case makes a fresh TempDir and watch before its change, so no news carries
 * over between cases. The cases cover name changes inside the folder, writes that must stay
 * silent, the folder itself going, refusals, and a burst past the kernel's queue.
 */
#include "platform/folder_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "support/temp_dir.h"

namespace ostrel {
namespace {

using test::TempDir;

// Waits (generously) for the watch to have news, then reads all of it.
WatchNews NewsOf(FolderWatch& watch) {
  WatchNews news;
  pollfd ready{watch.Fd(), POLLIN, 0};
  // Stops as soon as either flag is set; with no news it gives up after 50 × 100 ms, about 5
  // seconds.
  for (int waits = 0; waits < 50 && !news.changed && !news.folderMoved; ++waits) {
    if (::poll(&ready, 1, 100) > 0) {
      const WatchNews more = watch.Read();
      // ORing means a later read with nothing set cannot clear news already seen.
      news.changed = news.changed || more.changed;
      news.folderMoved = news.folderMoved || more.folderMoved;
    }
  }
  return news;
}

// Whether a while passes without news (the parent's watch may wake the descriptor for none).
bool Quiet(FolderWatch& watch) {
  pollfd ready{watch.Fd(), POLLIN, 0};
  // A timeout counts as quiet at once; any other return drains the descriptor once and counts only
  // if a flag came back set.
  if (::poll(&ready, 1, 300) == 0) return true;
  const WatchNews news = watch.Read();
  return !news.changed && !news.folderMoved;
}

std::unique_ptr<FolderWatch> WatchOf(const std::string& folder) {
  PlatformResult result;
  auto watch = SystemFolderWatcher().Watch(folder, result);
  // EXPECT rather than ASSERT so the helper can still return; callers then ASSERT the pointer.
  EXPECT_TRUE(result.ok) << result.Text();
  return watch;
}

TEST(FolderWatch, TellsOfEveryChangeOfNames) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> change;
  };
  namespace fs = std::filesystem;
  const Case cases[] = {
      {"file made", [](const TempDir& t) { t.MakeFile("shown/new.jpg"); }},
      {"file deleted", [](const TempDir& t) { fs::remove(t / "shown/old.jpg"); }},
      {"file renamed",
       [](const TempDir& t) { fs::rename(t / "shown/old.jpg", t / "shown/r.jpg"); }},
      {"moved in", [](const TempDir& t) { fs::rename(t / "outside.jpg", t / "shown/in.jpg"); }},
      {"moved out", [](const TempDir& t) { fs::rename(t / "shown/old.jpg", t / "out.jpg"); }},
      {"folder made", [](const TempDir& t) { t.MakeFolder("shown/sub2"); }},
      {"sub-folder renamed", [](const TempDir& t) { fs::rename(t / "shown/sub", t / "shown/s2"); }},
      {"made read-only", [](const TempDir& t) { ::chmod((t / "shown/old.jpg").c_str(), 0444); }},
      {"file replaced by a folder",
       [](const TempDir& t) {
         fs::remove(t / "shown/old.jpg");
         t.MakeFolder("shown/old.jpg");
       }},
  };
  // The files and folders exist before the watch starts, so only the case's change can produce
  // news.
  for (const Case& c : cases) {
    TempDir tmp;
    tmp.MakeFile("shown/old.jpg");
    tmp.MakeFolder("shown/sub");
    tmp.MakeFile("outside.jpg");
    const auto watch = WatchOf(tmp / "shown");
    ASSERT_NE(watch, nullptr);
    c.change(tmp);
    const WatchNews news = NewsOf(*watch);
    EXPECT_TRUE(news.changed) << c.what;
    // Changes inside the folder must never be mistaken for the folder itself moving.
    EXPECT_FALSE(news.folderMoved) << c.what;
  }
}

TEST(FolderWatch, WritingIntoAFileIsNoNews) {
  TempDir tmp;
  tmp.MakeFile("shown/a.txt", "one");
  const auto watch = WatchOf(tmp / "shown");
  ASSERT_NE(watch, nullptr);
  // An append and then a read change no names, so the watch must stay quiet.
  std::ofstream(tmp / "shown/a.txt", std::ios::app) << "two";
  std::ifstream(tmp / "shown/a.txt").get();
  EXPECT_TRUE(Quiet(*watch));
}

TEST(FolderWatch, TellsWhenTheFolderItselfGoes) {
  struct Case {
    const char* what;
    std::function<void(const TempDir&)> change;
  };
  namespace fs = std::filesystem;
  // The last case leaves the folder's own name alone, yet the test still expects folderMoved
  // because the folder's path changes.
  const Case cases[] = {
      {"deleted with its items", [](const TempDir& t) { fs::remove_all(t / "parent/shown"); }},
      {"renamed", [](const TempDir& t) { fs::rename(t / "parent/shown", t / "parent/other"); }},
      {"moved away", [](const TempDir& t) { fs::rename(t / "parent/shown", t / "away"); }},
      {"its parent renamed", [](const TempDir& t) { fs::rename(t / "parent", t / "p2"); }},
  };
  for (const Case& c : cases) {
    TempDir tmp;
    tmp.MakeFile("parent/shown/a.jpg");
    // The window stands in the folder it shows.
    ASSERT_EQ(::chdir((tmp / "parent/shown").c_str()), 0);
    const auto watch = WatchOf(tmp / "parent/shown");
    ASSERT_NE(watch, nullptr);
    c.change(tmp);
    EXPECT_TRUE(NewsOf(*watch).folderMoved) << c.what;
    // Leaves the watched folder, which the change has just moved or deleted, before the next case.
    ASSERT_EQ(::chdir(tmp.Path().c_str()), 0);
  }
}

TEST(FolderWatch, ASiblingGoingIsNoNewsOfTheFolder) {
  TempDir tmp;
  tmp.MakeFolder("parent/shown");
  tmp.MakeFolder("parent/shown-not");
  const auto watch = WatchOf(tmp / "parent/shown");
  ASSERT_NE(watch, nullptr);
  // The sibling's name begins with the watched folder's name, so matching on that prefix would
  // wrongly report the folder as gone.
  std::filesystem::remove(tmp / "parent/shown-not");
  EXPECT_TRUE(Quiet(*watch));
}

TEST(FolderWatch, AMissingFolderIsRefused) {
  TempDir tmp;
  PlatformResult result;
  // Both a missing path and a plain file give nullptr with result.ok false; the same result is
  // reused for both.
  EXPECT_EQ(SystemFolderWatcher().Watch(tmp / "missing", result), nullptr);
  EXPECT_FALSE(result.ok);
  tmp.MakeFile("file");
  EXPECT_EQ(SystemFolderWatcher().Watch(tmp / "file", result), nullptr);
  EXPECT_FALSE(result.ok);
}

TEST(FolderWatch, ABurstIsReadInPiecesAndOverflowStillTells) {
  TempDir tmp;
  tmp.MakeFolder("shown");
  const auto watch = WatchOf(tmp / "shown");
  ASSERT_NE(watch, nullptr);
  // More than the kernel queues by default (16,384): the overflow is news like any other.
  for (int i = 0; i < 20000; ++i) {
    // 20,000 creations exceed the 16,384 default queue noted above.
    const std::string name = tmp / ("shown/f" + std::to_string(i));
    ::close(::open(name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
  }
  EXPECT_TRUE(NewsOf(*watch).changed);
  // Drains the leftover pieces of the burst until 300 ms pass with no news.
  while (!Quiet(*watch)) {
  }
  std::filesystem::remove(tmp / "shown/f0");
  // A single removal after the overflow must still be reported, so the watch keeps working after
  // it.
  EXPECT_TRUE(NewsOf(*watch).changed);
}

}  // namespace
}  // namespace ostrel
