/*
 * Renders a file name for one line of terminal output, unchanged when nothing in it could break
 * the line or hide text, otherwise in shell-escape form. MayNeedQuotes is a cheap byte scan that
 * lets pure printable ASCII through. QuoteName then gets a per-byte mask from UnshownBytes, whose
 * rule depends on the active code page. Marked runs are written as $'...' with escapes, the other
 * runs single-quoted, and the pieces are joined back to back so a shell reads the exact bytes.
 */
#include "cli/name_quote.h"

#include <unicode/uchar.h>

#include <cstdio>
#include <vector>

#include "text/code_page.h"
#include "text/utf8_walk.h"

namespace ostrel {

namespace {

bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

// Characters that move, hide or reorder text on a terminal without being seen themselves.
bool IsHidingCharacter(UChar32 c) {
  switch (u_charType(c)) {
    case U_CONTROL_CHAR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: return true;
    default: break;
  }
  return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) ||
         (c >= 0x2066 && c <= 0x2069);
}

// Marks, byte by byte, what cannot be shown as it is.
std::vector<bool> UnshownBytes(const std::string& name) {
  std::vector<bool> unshown(name.size(), false);
  // Outside UTF-8 a byte of 0x80 or more may be part of a valid multibyte character, so only
  // control bytes are marked.
  if (ActiveCodePage().GetKind() != CodePage::Kind::Utf8) {
    // Other code pages hold trail bytes in the ASCII range: only controls are taken out.
    for (std::size_t i = 0; i < name.size(); ++i) {
      unshown[i] = IsControlByte(static_cast<unsigned char>(name[i]));
    }
    return unshown;
  }
  WalkUtf8(
      name,
      [&](UChar32 c, std::size_t start, std::size_t length) {
        if (!IsHidingCharacter(c)) return;
        // Every byte of the character is marked, so the escape covers the whole sequence: U+2028,
        // a line separator, becomes \342\200\250.
        for (std::size_t i = start; i < start + length; ++i) unshown[i] = true;
      },
      [&](std::size_t start, std::size_t length) {
        // Every byte of a span passed to the second callback is marked, whatever its value.
        for (std::size_t i = start; i < start + length; ++i) unshown[i] = true;
      });
  return unshown;
}

void AppendEscaped(std::string& out, unsigned char byte) {
  switch (byte) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\t': out += "\\t"; return;
    case '\n': out += "\\n"; return;
    case '\v': out += "\\v"; return;
    case '\f': out += "\\f"; return;
    case '\r': out += "\\r"; return;
    default: break;
  }
  char octal[8];
  // The buffer holds a backslash, three octal digits and the terminator, because a byte is at most
  // 377 in octal. For example, 0x1b becomes \033.
  std::snprintf(octal, sizeof octal, "\\%03o", byte);
  out += octal;
}

}  // namespace

bool MayNeedQuotes(std::string_view name) {
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsControlByte(byte) || byte >= 0x80) return true;
  }
  return false;
}

std::string QuoteName(std::string_view view) {
  std::string name(view);
  if (!MayNeedQuotes(name)) return name;
  const std::vector<bool> unshown = UnshownBytes(name);
  bool any = false;
  for (const bool b : unshown) any = any || b;
  // Under a non-UTF-8 code page, high bytes without control bytes reach this point and the name is
  // returned bare.
  if (!any) return name;

  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    // Runs alternate between the two kinds, so "a\nb" becomes 'a'$'\n''b'.
    if (unshown[i]) {
      out += "$'";
      for (; i < name.size() && unshown[i]; ++i) {
        AppendEscaped(out, static_cast<unsigned char>(name[i]));
      }
      out += "'";
    } else {
      out += "'";
      for (; i < name.size() && !unshown[i]; ++i) {
        if (name[i] == '\'') {
          // A quote cannot appear inside single quotes, so it closes the run, adds an escaped
          // quote and reopens the run: it's becomes 'it'\''s'.
          out += "'\\''";
        } else {
          out += name[i];
        }
      }
      out += "'";
    }
  }
  return out;
}

}  // namespace ostrel
