#pragma once

#include <map>
#include <optional>
#include <string>

namespace ostrel::test {

// A flat JSON object of one line, as ostrel-cli --json writes them: string, number, truth or null
// values (numbers and truths as their text).
// Strings are decoded as a surrogateescape reader does (\udcXX gives the byte XX); nullopt when
// the line is not such an object.
using JsonObject = std::map<std::string, std::optional<std::string>>;

inline void AppendUtf8(std::string& out, unsigned code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

inline std::optional<JsonObject> ParseJsonLine(const std::string& line) {
  std::size_t i = 0;
  const auto string = [&]() -> std::optional<std::string> {
    if (i >= line.size() || line[i] != '"') return std::nullopt;
    std::string out;
    for (++i; i < line.size() && line[i] != '"'; ++i) {
      if (static_cast<unsigned char>(line[i]) < 0x20) return std::nullopt;
      if (line[i] != '\\') {
        out += line[i];
        continue;
      }
      if (++i >= line.size()) return std::nullopt;
      const char c = line[i];
      if (c == 'u') {
        if (i + 4 >= line.size()) return std::nullopt;
        const unsigned code = static_cast<unsigned>(std::stoul(line.substr(i + 1, 4), nullptr, 16));
        i += 4;
        if (code >= 0xdc80 && code <= 0xdcff) {
          out += static_cast<char>(code - 0xdc00);
        } else {
          AppendUtf8(out, code);
        }
      } else if (c == 'n') {
        out += '\n';
      } else if (c == '"' || c == '\\' || c == '/') {
        out += c;
      } else {
        return std::nullopt;
      }
    }
    if (i >= line.size()) return std::nullopt;
    ++i;
    return out;
  };
  JsonObject object;
  if (line.empty() || line[i++] != '{') return std::nullopt;
  for (;;) {
    const auto key = string();
    if (!key || i >= line.size() || line[i++] != ':') return std::nullopt;
    if (line.compare(i, 4, "null") == 0) {
      object[*key] = std::nullopt;
      i += 4;
    } else if (i < line.size() && line[i] != '"') {
      // A number or a truth value: kept as its text.
      const std::size_t end = line.find_first_of(",}", i);
      if (end == std::string::npos || end == i) return std::nullopt;
      object[*key] = line.substr(i, end - i);
      i = end;
    } else {
      const auto value = string();
      if (!value) return std::nullopt;
      object[*key] = *value;
    }
    if (i < line.size() && line[i] == ',') {
      ++i;
      continue;
    }
    if (i + 1 == line.size() && line[i] == '}') return object;
    return std::nullopt;
  }
}

}  // namespace ostrel::test
