#include "text/ini_text.h"

#include <string_view>
#include <vector>

#include "text/ascii.h"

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

}  // namespace ostrel
