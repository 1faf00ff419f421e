/*
 * Tests the path helpers against a real temporary tree: joining, folder checks, changing and
 * reading the current folder, splitting path text, and choosing XDG folders from the environment.
 * Failures are checked as EInOutError with exact messages: missing paths and empty text share one
 * message, and a path through a plain file gets the other. The split cases run with the current
 * folder set elsewhere, so every relative result must come from the base argument.
 */
#include "platform/path_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "base/errors.h"
#include "support/environment.h"
#include "support/temp_dir.h"

namespace ostrel {
namespace {

using test::ScopedEnvironment;
using test::TempDir;
using testing::ThrowsMessage;

TEST(JoinPath, AddsOneSeparator) {
  EXPECT_EQ(JoinPath("/home/u", "a.txt"), "/home/u/a.txt");
  // Joining onto "/" gives "/etc" rather than "//etc", and a trailing separator is not doubled.
  EXPECT_EQ(JoinPath("/", "etc"), "/etc");
  EXPECT_EQ(JoinPath("/home/u/", "a.txt"), "/home/u/a.txt");
}

TEST(FolderExists, OnlyFolders) {
  TempDir tmp;
  tmp.MakeFile("file");
  tmp.MakeFolder("folder");
  EXPECT_TRUE(FolderExists(tmp.Path()));
  EXPECT_TRUE(FolderExists(tmp / "folder"));
  EXPECT_FALSE(FolderExists(tmp / "file"));
  EXPECT_FALSE(FolderExists(tmp / "missing"));
  // Empty text is no folder rather than the current one.
  EXPECT_FALSE(FolderExists(""));
}

TEST(ChangeCurrentDir, MovesOrRaisesAndStays) {
  TempDir tmp;
  tmp.MakeFolder("sub");
  tmp.MakeFile("file");
  ChangeCurrentDir(tmp.Path());
  EXPECT_EQ(ReadCurrentDir(), tmp.Path());
  // A relative path is taken against the folder entered just before.
  ChangeCurrentDir("sub");
  EXPECT_EQ(ReadCurrentDir(), tmp / "sub");

  struct Case {
    std::string path;
    std::string message;
  };
  const Case cases[] = {
      {tmp / "missing", "ファイルが見つかりません"},
      {tmp / "file", "不正なファイル名です"},
      {"", "ファイルが見つかりません"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT([&] { ChangeCurrentDir(c.path); }, ThrowsMessage<EInOutError>(c.message)) << c.path;
    // A failed change must leave the current folder where it was.
    EXPECT_EQ(ReadCurrentDir(), tmp / "sub") << c.path;
  }
}

TEST(SplitPathText, FoldersFilesAndPatternsAgainstABase) {
  TempDir tmp;
  tmp.MakeFolder("Photos/2004");
  tmp.MakeFolder("a/b");
  tmp.MakeFile("Photos/img1.jpg");
  tmp.MakeFolder("Photos/what?");
  ASSERT_EQ(symlink("Photos", (tmp / "link").c_str()), 0);
  struct Case {
    std::string text;
    std::string dir;
    std::string file;
  };
  const Case cases[] = {
      {tmp / "Photos", tmp / "Photos", ""},
      {tmp / "Photos/", tmp / "Photos", ""},
      {tmp / "Photos/2004", tmp / "Photos/2004", ""},
      {tmp / "Photos/img1.jpg", tmp / "Photos", "img1.jpg"},
      {tmp / "Photos/*.jpg", tmp / "Photos", "*.jpg"},
      {"/", "/", ""},
      // Relative texts are taken against the base, and every folder comes back resolved.
      {"Photos", tmp / "Photos", ""},
      {"[Photos]", tmp / "Photos", ""},
      {"Photos/2004", tmp / "Photos/2004", ""},
      {"Photos/2004/..", tmp / "Photos", ""},
      {"link/2004", tmp / "Photos/2004", ""},
      {"a/b", tmp / "a/b", ""},
      {"Photos/img1.jpg", tmp / "Photos", "img1.jpg"},
      {"*.txt", tmp.Path(), "*.txt"},
      // A folder whose name holds a wildcard is a folder, not a pattern.
      {tmp / "Photos/what?", tmp / "Photos/what?", ""},
      {tmp / "Photos/wha?", tmp / "Photos", "wha?"},
  };
  // With the current folder at tmp/a, the case "a/b" resolving to tmp/a/b proves the base is used;
  // against the current folder it would be tmp/a/a/b, which is missing.
  ChangeCurrentDir(tmp / "a");
  for (const auto& c : cases) {
    // The test expects bracketed text such as "[Photos]" to name the folder inside the brackets.
    const SplitPath split = SplitPathText(c.text, tmp.Path());
    EXPECT_EQ(split.dir, c.dir) << c.text;
    EXPECT_EQ(split.file, c.file) << c.text;
  }
  EXPECT_EQ(ReadCurrentDir(), tmp / "a") << "splitting enters no folder";
}

TEST(SplitPathText, AMissingFolderRaises) {
  TempDir tmp;
  tmp.MakeFolder("Photos");
  tmp.MakeFile("Photos/file");
  // A name that is neither a file nor a folder is taken as a folder, and so it is missing.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {tmp / "missing/x.jpg", "ファイルが見つかりません"},
      {tmp / "Photos/missing", "ファイルが見つかりません"},
      {tmp / "Photos/new.jpg", "ファイルが見つかりません"},
      {"[missing]", "ファイルが見つかりません"},
      {tmp / "Photos/file/x", "不正なファイル名です"},
  };
  for (const auto& c : cases) {
    // The base is Photos, so "[missing]" names Photos/missing.
    EXPECT_THAT([&] { SplitPathText(c.text, tmp / "Photos"); },
                ThrowsMessage<EInOutError>(c.message))
        << c.text;
  }
}

// The settings folder takes any non-empty $HOME, the journal's only an absolute one.
TEST(XdgFolder, TheVariableWhenAbsoluteElseUnderHome) {
  const struct {
    std::optional<std::string> variable, home;
    HomeRule rule;
    std::string folder;
  } cases[] = {
      {"/x/state", "/home/u", HomeRule::Absolute, "/x/state"},
      {"x/state", "/home/u", HomeRule::Absolute, "/home/u/.local/state"},
      {"", "/home/u", HomeRule::Absolute, "/home/u/.local/state"},
      {std::nullopt, "/home/u", HomeRule::Absolute, "/home/u/.local/state"},
      {std::nullopt, "u", HomeRule::Absolute, ""},
      {std::nullopt, "u", HomeRule::NonEmpty, "u/.local/state"},
      {std::nullopt, "", HomeRule::NonEmpty, ""},
      {std::nullopt, std::nullopt, HomeRule::NonEmpty, ""},
  };
  for (const auto& c : cases) {
    // nullopt stands for an unset variable, as the failure label's "(unset)" shows.
    const ScopedEnvironment variable("OSTREL_TEST_XDG", c.variable);
    const ScopedEnvironment home("HOME", c.home);
    // For example, "x/state" is relative and so falls back to $HOME; a home of "u" gives "" under
    // Absolute but "u/.local/state" under NonEmpty.
    EXPECT_EQ(XdgFolder("OSTREL_TEST_XDG", ".local/state", c.rule), c.folder)
        << c.variable.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
}

}  // namespace
}  // namespace ostrel
