#include "base/translation.h"

#include <cstdint>
#include <cstring>

#include "base/catalogs.h"
#include "base/language.h"

namespace ostrel {
namespace {

// A catalog as msgfmt writes it (GNU .mo, this machine's byte order): the originals sorted by
// their bytes, so one binary search finds a text; a plural entry's original is "text\0plural"
// and its translation the forms one after another, each ended by "\0".
class MoCatalog {
public:
  explicit MoCatalog(std::string_view bytes) : bytes_(bytes) {
    if (Word(0) != kMagic) return;
    count_ = Word(8);
    originals_ = Word(12);
    translations_ = Word(16);
    if (originals_ + std::uint64_t{count_} * 8 > bytes_.size() ||
        translations_ + std::uint64_t{count_} * 8 > bytes_.size()) {
      count_ = 0;
    }
  }

  // The translation with every form, or an empty view when the catalog lacks the text.
  std::string_view Find(const char* text) const {
    std::uint32_t low = 0;
    std::uint32_t high = count_;
    while (low < high) {
      const std::uint32_t middle = low + (high - low) / 2;
      const int order = std::strcmp(text, String(originals_, middle).data());
      if (order == 0) return String(translations_, middle);
      if (order < 0) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return {};
  }

private:
  static constexpr std::uint32_t kMagic = 0x950412deU;

  std::uint32_t Word(std::uint64_t at) const {
    if (at + 4 > bytes_.size()) return 0;
    std::uint32_t word = 0;
    std::memcpy(&word, bytes_.data() + at, 4);
    return word;
  }

  // The table's i-th string. msgfmt ends each with "\0" past its length, so its data() is also
  // a C string (strcmp above, and Tr's answer, rely on that).
  std::string_view String(std::uint32_t table, std::uint32_t i) const {
    const std::uint32_t length = Word(table + std::uint64_t{i} * 8);
    const std::uint32_t offset = Word(table + std::uint64_t{i} * 8 + 4);
    if (std::uint64_t{offset} + length >= bytes_.size() || bytes_[offset + length] != '\0') {
      return "";
    }
    return bytes_.substr(offset, length);
  }

  std::string_view bytes_;
  std::uint32_t count_ = 0;
  std::uint32_t originals_ = 0;
  std::uint32_t translations_ = 0;
};

const MoCatalog* ActiveCatalog() {
  switch (ActiveLanguage()) {
    case Language::Japanese: return nullptr;
    case Language::English: {
      static const MoCatalog english(EnglishCatalog());
      return &english;
    }
  }
  return nullptr;
}

// Which of a translation's forms goes with a count. English's rule (one, other) is the only one
// needed so far; a language with other forms adds its rule here.
std::size_t FormFor(Language language, unsigned long count) {
  switch (language) {
    case Language::Japanese: return 0;
    case Language::English: return count == 1 ? 0 : 1;
  }
  return 0;
}

}  // namespace

const char* Tr(const char* text) {
  const MoCatalog* catalog = ActiveCatalog();
  const std::string_view translated = catalog ? catalog->Find(text) : std::string_view();
  return translated.empty() ? text : translated.data();
}

const char* TrN(const char* text, unsigned long count) {
  const MoCatalog* catalog = ActiveCatalog();
  std::string_view forms = catalog ? catalog->Find(text) : std::string_view();
  if (forms.empty()) return text;
  // Past the forms there are: the last one given.
  for (std::size_t form = FormFor(ActiveLanguage(), count); form > 0; --form) {
    const std::size_t end = forms.find('\0');
    if (end == std::string_view::npos) break;
    forms.remove_prefix(end + 1);
  }
  return forms.data();
}

std::string Substitute(std::string_view text, std::initializer_list<std::string_view> arguments) {
  std::string out;
  out.reserve(text.size() + 32);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      const auto index = static_cast<std::size_t>(text[i + 1] - '1');
      if (index < arguments.size()) {
        out += arguments.begin()[index];
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace ostrel
