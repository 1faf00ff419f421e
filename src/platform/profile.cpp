#include "platform/profile.h"

#include "platform/ascii.h"
#include "platform/file_ops.h"
#include "platform/path_text.h"
#include "platform/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace ostrel {

namespace {

struct Line {
  std::string_view body;  // without its line ending
  // "\n", "\r\n", or for a last line without "\n" "\r" (a file cut inside its line ending) or "".
  std::string_view ending;
};

// Our own reader and writer rather than GKeyFile or QSettings: those rewrite the whole file, and
// this one changes one line, keeping every other byte (comments, line endings, other sections).
std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size() - 1;
    std::size_t bodyEnd = text[end] == '\n' ? end : end + 1;
    if (bodyEnd > pos && text[bodyEnd - 1] == '\r') --bodyEnd;
    lines.push_back({text.substr(pos, bodyEnd - pos), text.substr(bodyEnd, end + 1 - bodyEnd)});
    pos = end + 1;
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// "[name]" gives name; anything else is not a section header.
bool SectionHeader(std::string_view body, std::string_view& name) {
  const auto t = Trim(body);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  name = Trim(t.substr(1, t.size() - 2));
  return true;
}

// "key=value" gives both; comment lines (";" or "#") and lines without "=" are not keys.
bool KeyLine(std::string_view body, std::string_view& key, std::string_view& value) {
  const auto t = Trim(body);
  if (t.empty() || t.front() == ';' || t.front() == '#') return false;
  const auto eq = body.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trim(body.substr(0, eq));
  value = Trim(body.substr(eq + 1));
  return true;
}

struct Place {
  bool sectionFound = false;
  std::size_t keyLine = std::string::npos;      // the line holding the key
  std::size_t insertAfter = std::string::npos;  // the section's last non-blank line
};

Place Find(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  Place place;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view name, k, v;
    if (SectionHeader(lines[i].body, name)) {
      if (inSection) break;  // the first section of that name is the one
      inSection = EqualIgnoringAsciiCase(name, section);
      if (inSection) {
        place.sectionFound = true;
        place.insertAfter = i;
      }
      continue;
    }
    if (!inSection) continue;
    if (!Trim(lines[i].body).empty()) place.insertAfter = i;
    if (KeyLine(lines[i].body, k, v) && EqualIgnoringAsciiCase(k, key)) {
      place.keyLine = i;
      break;
    }
  }
  return place;
}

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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsQuote(char c) { return c == '"' || c == '\''; }

// A value the reading would change (blanks around it, or one pair of quotes around it, which the
// reading drops) is written in double quotes, so that every value comes back byte for byte.
std::string QuotedIfNeeded(const std::string& value) {
  const bool blanks = !value.empty() && (IsBlank(value.front()) || IsBlank(value.back()));
  const bool quoted = value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front();
  return blanks || quoted ? "\"" + value + "\"" : value;
}

}  // namespace

std::string ProfileLookup(const std::string& text, const std::string& section,
                          const std::string& key, bool& found) {
  const auto lines = SplitLines(text);
  const Place place = Find(lines, section, key);
  found = place.keyLine != std::string::npos;
  if (!found) return {};
  std::string_view k, v;
  KeyLine(lines[place.keyLine].body, k, v);
  // One pair of quotes around the value is dropped, as the profile service has always done.
  if (v.size() >= 2 && IsQuote(v.front()) && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return std::string(v);
}

std::string ProfileUpdate(const std::string& text, const std::string& section,
                          const std::string& key, const std::string& rawValue) {
  const std::string value = QuotedIfNeeded(rawValue);
  const auto lines = SplitLines(text);
  const Place place = Find(lines, section, key);
  std::string out;
  out.reserve(text.size() + key.size() + value.size() + section.size() + 8);
  // A line's ending made whole where the file was cut short.
  const auto newLine = [&](std::size_t i) -> std::string_view {
    if (lines[i].ending.empty()) return "\n";
    if (lines[i].ending == "\r") return "\r\n";
    return lines[i].ending;
  };
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == place.keyLine) {
      std::string_view k, v;
      KeyLine(lines[i].body, k, v);
      out.append(k).append("=").append(value).append(newLine(i));
      continue;
    }
    out.append(lines[i].body).append(lines[i].ending);
    if (place.keyLine == std::string::npos && i == place.insertAfter) {
      if (!lines[i].ending.ends_with('\n')) out.append("\n");
      out.append(key).append("=").append(value).append(newLine(i));
    }
  }
  if (!place.sectionFound) {
    if (!out.empty() && out.back() != '\n') out.append("\n");
    out.append("[").append(section).append("]\n").append(key).append("=").append(value).append(
        "\n");
  }
  return out;
}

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
