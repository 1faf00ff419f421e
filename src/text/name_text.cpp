#include "text/name_text.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <memory>

#include "text/code_page.h"
#include "text/utf8_walk.h"

namespace ostrel {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

void DecodeUtf8(const std::string& raw, std::u16string& text) {
  text.clear();
  WalkUtf8(
      raw,
      [&text](UChar32 c, std::size_t, std::size_t) {
        if (c <= 0xFFFF) {
          text.push_back(static_cast<char16_t>(c));
        } else {
          text.push_back(static_cast<char16_t>(U16_LEAD(c)));
          text.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
      },
      // One replacement per byte, so two names that differ in a bad byte never look alike in
      // length.
      [&text](std::size_t, std::size_t bytes) { text.append(bytes, kReplacement); });
}

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

// One converter for the active code page, opened again only when the page changes.
UConverter* ConverterFor(const std::string& name) {
  // One per thread: a converter keeps state, and sort keys are made on several threads.
  thread_local std::string openName;
  thread_local std::unique_ptr<UConverter, ConverterCloser> converter;
  if (!converter || openName != name) {
    UErrorCode status = U_ZERO_ERROR;
    converter.reset(ucnv_open(name.c_str(), &status));
    if (U_FAILURE(status)) converter.reset();
    openName = name;
  }
  return converter.get();
}

std::u16string DecodeCodePage(const std::string& raw, const std::string& name) {
  UConverter* converter = ConverterFor(name);
  if (converter == nullptr) converter = ConverterFor("US-ASCII");
  ucnv_reset(converter);
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
  std::u16string text(raw.size() * 2 + 2, u'\0');
  status = U_ZERO_ERROR;
  const int32_t length = ucnv_toUChars(converter, text.data(), static_cast<int32_t>(text.size()),
                                       raw.data(), static_cast<int32_t>(raw.size()), &status);
  if (U_FAILURE(status)) return std::u16string(raw.size(), kReplacement);
  text.resize(static_cast<std::size_t>(length));
  // Converters substitute SUB (U+001A) in some code pages; the list shows one sign for all.
  for (auto& c : text) {
    if (c == 0x1A) c = kReplacement;
  }
  return text;
}

}  // namespace

void DecodeNameInto(const std::string& raw, std::u16string& text) {
  const CodePage& page = ActiveCodePage();
  if (page.GetKind() == CodePage::Kind::Utf8) {
    DecodeUtf8(raw, text);
  } else {
    text = DecodeCodePage(raw, page.Name());
  }
}

std::u16string DecodeName(const std::string& raw) {
  std::u16string text;
  DecodeNameInto(raw, text);
  return text;
}

std::string DisplayName(const std::string& raw) {
  const std::u16string decoded = DecodeName(raw);
  std::string text;
  icu::UnicodeString(false, decoded.data(), static_cast<int32_t>(decoded.size()))
      .toUTF8String(text);
  return text;
}

}  // namespace ostrel
