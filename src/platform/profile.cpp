#include "platform/profile.h"

#include "platform/ascii.h"
#include "platform/temporary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

namespace ostrel {

namespace {

struct Line {
  std::string_view body;    // without its line ending
  std::string_view ending;  // "\n", "\r\n" or "" for a last line without one
};

std::vector<Line> SplitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) {
      lines.push_back({text.substr(pos), {}});
      break;
    }
    std::size_t bodyEnd = end;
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

bool ReadWhole(const std::string& path, std::string& text, bool& exists) {
  std::ifstream in(path, std::ios::binary);
  exists = in.is_open();
  if (!exists) return errno == ENOENT;
  std::stringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  // A read that broke off must not be written back: the rest of the file would be lost.
  return !in.bad() && !buffer.bad();
}

// Written to a new file beside the old one and renamed over it, so a crash or a full disk never
// leaves a cut settings file.
bool WriteAtomically(const std::string& path, const std::string& text) {
  struct stat old {};
  const bool existed = ::stat(path.c_str(), &old) == 0;
  TemporaryFile file(path, 0666);
  const int fd = file.Descriptor();
  if (fd < 0) return false;
  if (existed) (void)::fchmod(fd, old.st_mode & 07777);
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return ::fsync(fd) == 0 && file.Commit().ok;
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
  return std::string(v);
}

std::string ProfileUpdate(const std::string& text, const std::string& section,
                          const std::string& key, const std::string& value) {
  const auto lines = SplitLines(text);
  const Place place = Find(lines, section, key);
  std::string out;
  out.reserve(text.size() + key.size() + value.size() + section.size() + 8);
  const auto newLine = [&](std::size_t i) {
    return lines[i].ending.empty() ? std::string_view("\n") : lines[i].ending;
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
      if (lines[i].ending.empty()) out.append("\n");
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

std::string FileProfileService::ResolvePath(const std::string& fileName) {
  if (fileName.find('/') != std::string::npos) return fileName;
  std::string folder;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && config[0] == '/') {
    folder = config;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    folder = std::string(home) + "/.config";
  } else {
    folder = "/tmp";
  }
  return folder + "/" + fileName;
}

std::string FileProfileService::ReadString(const std::string& section, const std::string& key,
                                           const std::string& defaultValue, std::size_t bufferSize,
                                           const std::string& fileName) {
  std::string text;
  bool exists = false;
  std::string value = defaultValue;
  if (ReadWhole(ResolvePath(fileName), text, exists) && exists) {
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
  const std::string path = ResolvePath(fileName);
  const auto slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    // The settings folder may not exist yet on a fresh account.
    std::string folder = path.substr(0, slash);
    for (std::size_t p = 1; p <= folder.size(); ++p) {
      if (p == folder.size() || folder[p] == '/') ::mkdir(folder.substr(0, p).c_str(), 0700);
    }
  }
  std::string text;
  bool exists = false;
  if (!ReadWhole(path, text, exists)) return false;
  return WriteAtomically(path, ProfileUpdate(text, section, key, value));
}

ProfileService& SystemProfile() {
  static FileProfileService service;
  return service;
}

}  // namespace ostrel
