/*
 * Makes a uniquely named folder under the system temporary folder and keeps its canonical path,
 * records the current directory so the destructor can return to it, and removes the whole tree at
 * the end. The helpers build paths by plain concatenation onto that path and report failures as
 * non-fatal test failures.
 */
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace ostrel::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::error_code error;
  // If the current directory cannot be read, this stays empty and the destructor does not change
  // directory.
  previousCwd_ = fs::current_path(error).string();
  std::string pattern = (fs::temp_directory_path() / "ostrel-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp replaces the XXXXXX in the writable, null-terminated copy.
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // Spelled as getcwd reports it, so tests can compare against the folder a control shows.
  path_ = fs::canonical(buffer.data()).string();
}

TempDir::~TempDir() {
  std::error_code error;
  if (!previousCwd_.empty()) fs::current_path(previousCwd_, error);
  // A test may have taken permissions away; give them back so everything can go.
  for (auto it = fs::recursive_directory_iterator(path_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    // Symlinked folders are skipped so no permission outside the tree changes; adding owner rwx
    // lets remove_all enter and empty each folder.
    if (it->is_directory(error) && !it->is_symlink(error)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  fs::remove_all(path_, error);
}

// No normalization: "a/../b" stays as given.
std::string TempDir::operator/(const std::string& relative) const { return path_ + "/" + relative; }

void TempDir::MakeFile(const std::string& relative, const std::string& contents) const {
  const fs::path path = fs::path(path_) / relative;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << contents;
  // The test goes on after this failure.
  if (!fs::exists(path)) ADD_FAILURE() << "could not create " << path;
}

void TempDir::MakeFolder(const std::string& relative) const {
  fs::create_directories(fs::path(path_) / relative);
}

}  // namespace ostrel::test

namespace ostrel::test {

void TempDir::SetModified(const std::string& relative, long long seconds, long nanoseconds) const {
  // The first entry is the access time, left alone by UTIME_OMIT; AT_SYMLINK_NOFOLLOW sets a
  // link's own time, not its target's.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), nanoseconds}};
  if (::utimensat(AT_FDCWD, (*this / relative).c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
    ADD_FAILURE() << "could not set the time of " << relative << ": " << std::strerror(errno);
  }
}

}  // namespace ostrel::test
