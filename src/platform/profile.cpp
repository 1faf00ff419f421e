#include "platform/profile.h"

#include "platform/file_ops.h"
#include "platform/path_text.h"
#include "platform/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "text/ini_text.h"

namespace ostrel {

namespace {

// A settings file of ours is a few lines; anything much larger is not one.
constexpr off_t kMaxSettingsBytes = off_t{64} * 1024;

enum class FileState { Missing, Usable, Unusable };

// Reads path only when it is a regular file (after following links) of bounded size: a FIFO is
// never opened (it would block), a device never read (it may be endless). Missing: nothing there.
FileState ReadSettingsFile(const std::string& path, std::string& text) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return errno == ENOENT ? FileState::Missing : FileState::Unusable;
  }
  if (!S_ISREG(st.st_mode) || st.st_size > kMaxSettingsBytes) return FileState::Unusable;
  // O_NONBLOCK: should a FIFO be swapped in after the stat, the open still returns at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return FileState::Unusable;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return FileState::Unusable;
  }
  text.assign(static_cast<std::size_t>(kMaxSettingsBytes) + 1, '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return FileState::Unusable;  // a read that broke off must not be written back
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (got > static_cast<std::size_t>(kMaxSettingsBytes)) return FileState::Unusable;
  text.resize(got);
  return FileState::Usable;
}

// The file a path stands for once every link on the way is followed, even to a file that does not
// exist yet: a settings file kept in a dotfiles folder and linked into place is written there, and
// the link stays.
std::string FollowLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;  // a missing path or one that is no link: the path is the file
    std::string target = std::filesystem::read_symlink(path, error).string();
    if (error || target.empty()) return path;
    if (target.front() != '/') {
      const auto slash = path.find_last_of('/');
      target = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + target;
    }
    path = std::move(target);
  }
  return path;
}

// Written to a new file beside the old one and renamed over it, so a crash or a full disk never
// leaves a cut settings file. The old file's mode and owner carry over.
bool WriteAtomically(const std::string& path, const std::string& text) {
  struct stat old {};
  const bool existed = ::stat(path.c_str(), &old) == 0;
  TemporaryFile file(path, 0666);
  const int fd = file.Descriptor();
  if (fd < 0) return false;
  if (existed) {
    (void)::fchmod(fd, old.st_mode & 07777);
    (void)::fchown(fd, old.st_uid, old.st_gid);
  }
  return WriteAll(fd, text) && ::fsync(fd) == 0 && file.Commit().ok;
}

}  // namespace

std::string FileProfileService::ResolvePath(const std::string& fileName) const {
  if (fileName.find('/') != std::string::npos) return fileName;
  if (folder_) return *folder_ + "/" + fileName;
  std::string folder = XdgFolder("XDG_CONFIG_HOME", ".config", HomeRule::NonEmpty);
  if (folder.empty()) folder = "/tmp";
  return folder + "/" + fileName;
}

std::string FileProfileService::ReadString(const std::string& section, const std::string& key,
                                           const std::string& defaultValue, std::size_t bufferSize,
                                           const std::string& fileName) {
  std::string text;
  std::string value = defaultValue;
  if (ReadSettingsFile(ResolvePath(fileName), text) == FileState::Usable) {
    bool found = false;
    std::string stored = ProfileLookup(text, section, key, found);
    if (found) value = std::move(stored);
  }
  if (bufferSize == 0) return {};
  if (value.size() > bufferSize - 1) value.resize(bufferSize - 1);
  return value;
}

bool FileProfileService::WriteString(const std::string& section, const std::string& key,
                                     const std::string& value, const std::string& fileName) {
  // A line break in a value (possible in a Linux folder name) would split the line and corrupt
  // the file; such a value is refused instead.
  if (value.find_first_of("\r\n") != std::string::npos) return false;
  const std::string path = FollowLinks(ResolvePath(fileName));
  std::string text;
  const FileState state = ReadSettingsFile(path, text);
  // What is not a settings file of ours (a FIFO, a device, a folder, something huge or unreadable)
  // is the user's, and is never replaced; nor is a file the user made read-only.
  if (state == FileState::Unusable) return false;
  if (state == FileState::Usable) {
    struct stat st {};
    if (::access(path.c_str(), W_OK) != 0 || ::stat(path.c_str(), &st) != 0 ||
        (st.st_mode & S_IWUSR) == 0) {
      return false;
    }
  }
  const auto slash = path.find_last_of('/');
  if (state == FileState::Missing && slash != std::string::npos && slash > 0) {
    // The settings folder may not exist yet on a fresh account.
    std::string folder = path.substr(0, slash);
    for (std::size_t p = 1; p <= folder.size(); ++p) {
      if (p == folder.size() || folder[p] == '/') ::mkdir(folder.substr(0, p).c_str(), 0700);
    }
  }
  return WriteAtomically(path, ProfileUpdate(text, section, key, value));
}

ProfileService& SystemProfile() {
  static FileProfileService service;
  return service;
}

}  // namespace ostrel
