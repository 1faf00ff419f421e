/*
 * Turns raw name bytes into JSON text. WalkUtf8 splits a string into valid code points and invalid
 * byte runs, calling one callback for each. IsValidUtf8 fails on any invalid run, and JsonString
 * escapes the string as it walks it.
 */
#include "cli/json_text.h"

#include "text/utf8_walk.h"

#include <cstdio>

namespace ostrel {

namespace {

void AppendEscape(std::string& out, unsigned code) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04x", code);
  out += buffer;
}

}  // namespace

bool IsValidUtf8(const std::string& text) {
  bool valid = true;
  WalkUtf8(
      text, [](UChar32, std::size_t, std::size_t) {},
      [&valid](std::size_t, std::size_t) { valid = false; });
  return valid;
}

std::string JsonString(const std::string& name) {
  std::string out = "\"";
  WalkUtf8(
      name,
      [&](UChar32 c, std::size_t start, std::size_t length) {
        if (c == '"') {
          out += "\\\"";
        } else if (c == '\\') {
          out += "\\\\";
        } else if (c < 0x20 || c == 0x7f) {
          AppendEscape(out, static_cast<unsigned>(c));
        } else {
          out.append(name, start, length);
        }
      },
      [&](std::size_t start, std::size_t length) {
        for (std::size_t b = start; b < start + length; ++b) {
          AppendEscape(out, 0xdc00u + static_cast<unsigned char>(name[b]));
        }
      });
  return out + "\"";
}

std::string HexBytes(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    // The high nibble comes first: 0xa5 gives "a5".
    out += digits[byte >> 4];
    out += digits[byte & 15];
  }
  return out;
}

}  // namespace ostrel
