#include "text/wildcard.h"

#include <unicode/utf8.h>

#include "text/ascii.h"
#include "text/code_page.h"
#include "text/utf8_walk.h"

namespace ostrel {

namespace {

// The byte length of the character starting at text[i] under the active code page; ill-formed
// bytes count one each.
std::size_t CharLength(const std::string& text, std::size_t i, const CodePage& page) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x80) return 1;
  if (page.IsDoubleByte()) return page.IsLeadByte(byte) && i + 1 < text.size() ? 2 : 1;
  if (page.GetKind() != CodePage::Kind::Utf8) return 1;
  int32_t at = static_cast<int32_t>(i);
  const UChar32 c = NextUtf8(text.data(), at, static_cast<int32_t>(text.size()));
  return c < 0 ? 1 : static_cast<std::size_t>(at) - i;
}

}  // namespace

// Not fnmatch: "?" takes a whole double-byte or UTF-8 character, ASCII letters match without case,
// and "*.*" matches a name without a dot, which fnmatch gives in no mode.
bool MatchesWildcard(const std::string& name, const std::string& pattern) {
  if (pattern.empty()) return false;
  if (pattern == "*.*" || pattern == "*") return true;
  const CodePage& page = ActiveCodePage();
  // Greedy match with one backtrack point at the latest "*": linear enough for file names.
  std::size_t n = 0, p = 0;
  std::size_t starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starN = n;
      continue;
    }
    if (p < pattern.size()) {
      const std::size_t pl = CharLength(pattern, p, page);
      const std::size_t nl = CharLength(name, n, page);
      bool same = false;
      if (pl == 1 && pattern[p] == '?') {
        same = true;
      } else if (pl == nl) {
        same = pl == 1 ? AsciiLower(pattern[p]) == AsciiLower(name[n])
                       : name.compare(n, nl, pattern, p, pl) == 0;
      }
      if (same) {
        p += pl;
        n += nl;
        continue;
      }
    }
    if (starP == std::string::npos) return false;
    p = starP;
    starN += CharLength(name, starN, page);
    n = starN;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace ostrel
