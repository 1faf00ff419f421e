#include "text/collation.h"

#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <new>
#include <string>
#include <vector>

#include "text/name_text.h"

namespace ostrel {

namespace {

// A process started under the C or POSIX locale gets ICU's en_US_POSIX, whose collation is plain
// ASCII order with capitals first; that is no order for people, so such a process sorts by the
// root collation like any other locale without tailoring.
std::string UserLocale() {
  std::string locale = uloc_getDefault();
  if (locale == "en_US_POSIX" || locale == "c" || locale == "posix") return "";
  return locale;
}

}  // namespace

struct NameCollator::Impl {
  UCollator* collator = nullptr;
  ~Impl() {
    if (collator != nullptr) ucol_close(collator);
  }
};

NameCollator::NameCollator(Case letterCase, const std::string& locale)
    : impl_(std::make_unique<Impl>()) {
  UErrorCode status = U_ZERO_ERROR;
  impl_->collator = ucol_open(locale.empty() ? UserLocale().c_str() : locale.c_str(), &status);
  if (U_FAILURE(status) || impl_->collator == nullptr) {
    // The root collation still knows every script; a locale that cannot be loaded only loses
    // its tailoring.
    status = U_ZERO_ERROR;
    impl_->collator = ucol_open("", &status);
  }
  status = U_ZERO_ERROR;
  ucol_setAttribute(impl_->collator, UCOL_STRENGTH,
                    letterCase == Case::Ignore ? UCOL_SECONDARY : UCOL_TERTIARY, &status);
  ucol_setAttribute(impl_->collator, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
}

NameCollator NameCollator::Clone() const {
  NameCollator copy;
  copy.impl_ = std::make_unique<Impl>();
  UErrorCode status = U_ZERO_ERROR;
  copy.impl_->collator = ucol_clone(impl_->collator, &status);
  if (U_FAILURE(status) || copy.impl_->collator == nullptr) throw std::bad_alloc();
  return copy;
}

NameCollator::~NameCollator() = default;
NameCollator::NameCollator(NameCollator&&) noexcept = default;
NameCollator& NameCollator::operator=(NameCollator&&) noexcept = default;

void NameCollator::AppendSortKey(const std::string& raw, std::string& out) const {
  // Made once per name of a folder of a million: the decoded text and ICU's key go through
  // buffers kept by the thread.
  thread_local std::u16string text;
  thread_local std::vector<uint8_t> buffer(512);
  DecodeNameInto(raw, text);
  const auto length = static_cast<int32_t>(text.size());
  int32_t needed = ucol_getSortKey(impl_->collator, text.data(), length, buffer.data(),
                                   static_cast<int32_t>(buffer.size()));
  if (needed > static_cast<int32_t>(buffer.size())) {
    buffer.resize(static_cast<std::size_t>(needed));
    needed = ucol_getSortKey(impl_->collator, text.data(), length, buffer.data(), needed);
  }
  out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(needed));
}

std::string NameCollator::SortKey(const std::string& raw) const {
  // The ICU key ends in its only zero byte, so no key is a prefix of another and the raw bytes
  // behind it only decide between names that collate equal.
  std::string key;
  key.reserve(raw.size() + 48);
  AppendSortKey(raw, key);
  key += raw;
  return key;
}

int NameCollator::Compare(const std::string& a, const std::string& b) const {
  return SortKey(a).compare(SortKey(b));
}

bool NameCollator::Equal(const std::string& a, const std::string& b) const {
  const std::u16string x = DecodeName(a);
  const std::u16string y = DecodeName(b);
  return ucol_strcoll(impl_->collator, x.data(), static_cast<int32_t>(x.size()), y.data(),
                      static_cast<int32_t>(y.size())) == UCOL_EQUAL;
}

const NameCollator& UserCollator(NameCollator::Case letterCase) {
  // Each made on first use only: opening a collator is a good part of a short command's start.
  if (letterCase == NameCollator::Case::Ignore) {
    static const NameCollator ignoring(NameCollator::Case::Ignore);
    return ignoring;
  }
  static const NameCollator respecting(NameCollator::Case::Respect);
  return respecting;
}

}  // namespace ostrel
