/*
 * Describes how item-name bytes group into characters and maps letter case in place without
 * changing a buffer's length. Factories build one of three kinds, and MapBuffer dispatches on that
 * kind. UTF-8 maps each well-formed character through ICU. Double-byte skips each lead byte
 * together with the byte after it and ASCII-maps the rest. Single-byte uses the loaded C locale,
 * or ASCII when none loaded. Code set names are normalized and matched against known names; one
 * process-wide slot holds the active page, filled from the locale on first read unless set
 * earlier.
 */
#include "text/code_page.h"

#include "text/ascii.h"

#include <langinfo.h>
#include <locale.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace ostrel {

// Owns a locale_t and frees it once; copying is deleted, and CodePage holds it through a
// shared_ptr so copies of a page share one handle.
struct CodePage::CLocale {
  explicit CLocale(locale_t l) : handle(l) {}
  ~CLocale() { freelocale(handle); }
  CLocale(const CLocale&) = delete;
  CLocale& operator=(const CLocale&) = delete;
  locale_t handle;
};

CodePage CodePage::DoubleByte(std::string name, const std::array<unsigned char, 12>& leadRanges) {
  CodePage page;
  page.name_ = std::move(name);
  page.kind_ = Kind::DoubleByte;
  // Pairs are read until a zero pair: {0x81,0x9F,0xE0,0xFC,0,0,...} marks 0x81..0x9F and
  // 0xE0..0xFC, then stops at the third pair.
  for (std::size_t i = 0; i + 1 < leadRanges.size(); i += 2) {
    const unsigned first = leadRanges[i];
    const unsigned last = leadRanges[i + 1];
    if (first == 0 && last == 0) break;
    for (unsigned b = first; b <= last; ++b) page.leadBytes_[b] = true;
  }
  return page;
}

CodePage CodePage::Utf8() {
  CodePage page;
  page.name_ = "UTF-8";
  page.kind_ = Kind::Utf8;
  return page;
}

CodePage CodePage::SingleByte(std::string name, const std::string& localeName) {
  CodePage page;
  page.name_ = std::move(name);
  page.kind_ = Kind::SingleByte;
  // When newlocale fails, locale_ stays empty and MapBuffer falls back to ASCII mapping.
  if (locale_t l = newlocale(LC_CTYPE_MASK, localeName.c_str(), nullptr)) {
    page.locale_ = std::make_shared<const CLocale>(l);
  }
  return page;
}

void CodePage::LowerBuffer(std::string& text) const { MapBuffer(text, false); }
void CodePage::UpperBuffer(std::string& text) const { MapBuffer(text, true); }

namespace {

char AsciiMap(char c, bool toUpper) { return toUpper ? AsciiUpper(c) : AsciiLower(c); }

// Not ICU's string case mapping: that may change a name's length (ß to SS), and a name's bytes
// must keep their places, so each character is mapped alone and kept when its length would change.
void MapUtf8(std::string& text, bool toUpper) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    // Bytes below 0x80 are whole characters in UTF-8, so they are mapped without decoding.
    if (bytes[i] < 0x80) {
      text[static_cast<std::size_t>(i)] = AsciiMap(text[static_cast<std::size_t>(i)], toUpper);
      ++i;
      continue;
    }
    const int32_t start = i;
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) continue;  // ill-formed: the bytes stay
    const UChar32 mapped = toUpper ? u_toupper(c) : u_tolower(c);
    // A 2-byte character whose other case needs 3 bytes is skipped; i already points past it, so
    // the loop simply continues.
    if (mapped == c || U8_LENGTH(mapped) != i - start) continue;
    uint8_t out[4];
    int32_t outLength = 0;
    U8_APPEND_UNSAFE(out, outLength, mapped);
    // Same byte count, so the copy overwrites exactly the old bytes and later offsets stay valid.
    std::copy(out, out + outLength, text.begin() + start);
  }
}

}  // namespace

void CodePage::MapBuffer(std::string& text, bool toUpper) const {
  switch (kind_) {
    case Kind::Utf8: MapUtf8(text, toUpper); return;
    case Kind::DoubleByte:
      // A lead byte and the byte after it are one character and never change, even when the
      // trail byte equals an ASCII letter's code; a lead byte at the end is kept as it is.
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (leadBytes_[static_cast<unsigned char>(text[i])]) {
          // Skips the trail byte; for a lead byte at the end, i passes the size and the loop ends.
          ++i;
        } else {
          text[i] = AsciiMap(text[i], toUpper);
        }
      }
      return;
    case Kind::SingleByte:
      for (char& c : text) {
        if (locale_) {
          const int mapped = toUpper ? toupper_l(static_cast<unsigned char>(c), locale_->handle)
                                     : tolower_l(static_cast<unsigned char>(c), locale_->handle);
          c = static_cast<char>(mapped);
        } else {
          c = AsciiMap(c, toUpper);
        }
      }
      return;
  }
}

CodePage ShiftJisCodePage() {
  return CodePage::DoubleByte("Shift_JIS", {0x81, 0x9F, 0xE0, 0xFC, 0, 0, 0, 0, 0, 0, 0, 0});
}

CodePage Utf8CodePage() { return CodePage::Utf8(); }

namespace {

// "Shift_JIS", "shift-jis" and "SHIFTJIS" all give the key "SHIFTJIS".
std::string NormalizedCodeset(const std::string& codeset) {
  std::string key;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return key;
}

std::optional<CodePage> KnownCodePage(const std::string& codeset) {
  const std::string key = NormalizedCodeset(codeset);
  if (key == "UTF8") return Utf8CodePage();
  if (key == "SHIFTJIS" || key == "SJIS" || key == "CP932" || key == "WINDOWS31J" ||
      key == "MS932") {
    // The name keeps the caller's spelling, not the normalized key; DecodeNameInto later opens an
    // ICU converter by this name.
    return CodePage::DoubleByte(codeset, {0x81, 0x9F, 0xE0, 0xFC, 0, 0, 0, 0, 0, 0, 0, 0});
  }
  if (key == "GBK" || key == "CP936" || key == "BIG5" || key == "BIG5HKSCS" || key == "CP950" ||
      key == "EUCKR" || key == "CP949" || key == "UHC") {
    return CodePage::DoubleByte(codeset, {0x81, 0xFE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  }
  return std::nullopt;
}

}  // namespace

CodePage CodePageForCodeset(const std::string& codeset) {
  if (auto page = KnownCodePage(codeset)) return *page;
  // Unknown code sets map case through the "C" locale, not the process's locale.
  return CodePage::SingleByte(codeset, "C");
}

CodePage CodePageForLocale() {
  const char* codeset = nl_langinfo(CODESET);
  // A null result gives an empty name, which matches no key and yields a single-byte page.
  const std::string name = codeset ? codeset : "";
  if (auto page = KnownCodePage(name)) return *page;
  const char* localeName = setlocale(LC_CTYPE, nullptr);
  return CodePage::SingleByte(name, localeName ? localeName : "C");
}

namespace {
std::optional<CodePage>& ActiveSlot() {
  static std::optional<CodePage> active;
  return active;
}
}  // namespace

// Replaces any page already there, including one filled from the locale.
void SetActiveCodePage(const CodePage& codePage) { ActiveSlot() = codePage; }

const CodePage& ActiveCodePage() {
  auto& slot = ActiveSlot();
  // References from earlier calls point into the slot, so they see a later SetActiveCodePage.
  if (!slot) slot = CodePageForLocale();
  return *slot;
}

}  // namespace ostrel
