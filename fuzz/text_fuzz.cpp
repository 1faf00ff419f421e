// The name text rules on any bytes under every kind of code page: the UTF-8 walk accounts for
// every byte and reads back the characters it saw, case mapping changes letters alone and keeps
// every character in its place, decoding always gives well-formed text (the name itself when it
// is well-formed UTF-8), and sort keys give the total order the lists rely on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "text/ascii.h"
#include "text/code_page.h"
#include "text/collation.h"
#include "text/name_text.h"
#include "text/utf8_walk.h"

namespace {

using ostrel::CodePage;

struct Piece {
  std::size_t start;
  std::size_t length;
  bool character;
  bool operator==(const Piece&) const = default;
};

// Where each character and each ill-formed stretch of text lies; aborts unless the pieces follow
// one another over the whole text and each character is written as the bytes it was read from.
std::vector<Piece> Walk(const std::string& text) {
  std::vector<Piece> pieces;
  std::size_t next = 0;
  const auto follows = [&next](std::size_t start, std::size_t length) {
    if (start != next || length == 0) std::abort();
    next = start + length;
  };
  ostrel::WalkUtf8(
      text,
      [&](UChar32 c, std::size_t start, std::size_t length) {
        follows(start, length);
        uint8_t bytes[4];
        int32_t written = 0;
        U8_APPEND_UNSAFE(bytes, written, c);
        if (static_cast<std::size_t>(written) != length ||
            text.compare(start, length, reinterpret_cast<const char*>(bytes), length) != 0) {
          std::abort();
        }
        pieces.push_back({start, length, true});
      },
      [&](std::size_t start, std::size_t length) {
        follows(start, length);
        pieces.push_back({start, length, false});
      });
  if (next != text.size()) std::abort();
  return pieces;
}

bool WellFormed(const std::vector<Piece>& pieces) {
  for (const auto& piece : pieces) {
    if (!piece.character) return false;
  }
  return true;
}

std::string Mapped(const CodePage& page, const std::string& name, bool upper) {
  std::string text = name;
  upper ? page.UpperBuffer(text) : page.LowerBuffer(text);
  return text;
}

void CheckCase(const CodePage& page, const std::string& name, const std::vector<Piece>& pieces) {
  for (const bool upper : {false, true}) {
    const std::string mapped = Mapped(page, name, upper);
    if (mapped.size() != name.size() || Mapped(page, mapped, upper) != mapped) std::abort();
    // An ASCII byte that is a character of its own maps as an ASCII letter does; the trail byte
    // of a double-byte character never changes, whatever letter's code it shares.
    for (std::size_t i = 0; i < name.size(); ++i) {
      const auto byte = static_cast<unsigned char>(name[i]);
      if (page.IsDoubleByte() && page.IsLeadByte(byte) && i + 1 < name.size()) {
        if (mapped.compare(i, 2, name, i, 2) != 0) std::abort();
        ++i;
      } else if (byte < 0x80 &&
                 mapped[i] != (upper ? ostrel::AsciiUpper(name[i]) : ostrel::AsciiLower(name[i]))) {
        std::abort();
      }
    }
    if (page.GetKind() == CodePage::Kind::Utf8 && Walk(mapped) != pieces) std::abort();
  }
}

void CheckDecoding(const CodePage& page, const std::string& name,
                   const std::vector<Piece>& pieces) {
  const std::string shown = ostrel::DisplayName(name);
  if (!WellFormed(Walk(shown))) std::abort();
  if (page.GetKind() != CodePage::Kind::Utf8) return;
  if (WellFormed(pieces) && shown != name) std::abort();
  // One unit per character (two beyond the first plane, the four-byte ones) and per bad byte.
  std::size_t units = 0;
  for (const auto& piece : pieces)
    units += !piece.character ? piece.length : piece.length == 4 ? 2 : 1;
  if (ostrel::DecodeName(name).size() != units) std::abort();
}

int Sign(int value) { return (value > 0) - (value < 0); }

// The collator's own part of a name's key, which must end in its only zero byte, followed by the
// name's bytes.
std::string CollatorPart(const ostrel::NameCollator& collator, const std::string& name) {
  const std::string key = collator.SortKey(name);
  if (key.size() <= name.size() || key.compare(key.size() - name.size(), name.size(), name) != 0) {
    std::abort();
  }
  std::string part = key.substr(0, key.size() - name.size());
  if (part.find('\0') != part.size() - 1) std::abort();
  std::string appended;
  collator.AppendSortKey(name, appended);
  if (appended != part) std::abort();
  return part;
}

void CheckCollation(const std::string& a, const std::string& b) {
  static const ostrel::NameCollator collators[] = {
      ostrel::NameCollator(ostrel::NameCollator::Case::Ignore),
      ostrel::NameCollator(ostrel::NameCollator::Case::Respect)};
  for (const auto& collator : collators) {
    const int ab = collator.Compare(a, b);
    if (Sign(ab) != -Sign(collator.Compare(b, a)) || (ab == 0) != (a == b)) std::abort();
    if (collator.Equal(a, b) != (CollatorPart(collator, a) == CollatorPart(collator, b))) {
      std::abort();
    }
  }
}

}  // namespace

// Input: name \0 another name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using ostrel::fuzz::TakePart;
  const std::string name = TakePart(data, size);
  const std::string other = TakePart(data, size);
  const std::vector<Piece> pieces = Walk(name);
  for (const auto& page :
       {ostrel::Utf8CodePage(), ostrel::ShiftJisCodePage(), ostrel::CodePageForCodeset("GBK"),
        ostrel::CodePageForCodeset("ANSI_X3.4-1968")}) {
    ostrel::SetActiveCodePage(page);
    CheckCase(page, name, pieces);
    CheckDecoding(page, name, pieces);
    if (page.GetKind() != CodePage::Kind::SingleByte) CheckCollation(name, other);
  }
  return 0;
}
