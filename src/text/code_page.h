#pragma once

#include <array>
#include <memory>
#include <string>

namespace ostrel {

// What the name rules need to know about the encoding of item names: whether it has double-byte
// characters (and which bytes lead them), and how the platform maps letter case outside that mode.
class CodePage {
public:
  enum class Kind { Utf8, SingleByte, DoubleByte };

  // lead byte ranges as the platform's code-page information gives them: up to six inclusive
  // pairs, ending at the first pair of two zero bytes; a pair whose end is below its start adds
  // nothing.
  static CodePage DoubleByte(std::string name, const std::array<unsigned char, 12>& leadRanges);
  static CodePage Utf8();
  // A single-byte code set, mapped by the C library's locale named localeName (ASCII only when
  // that locale cannot be loaded).
  static CodePage SingleByte(std::string name, const std::string& localeName);

  const std::string& Name() const { return name_; }
  Kind GetKind() const { return kind_; }
  bool IsDoubleByte() const { return kind_ == Kind::DoubleByte; }
  bool IsLeadByte(unsigned char byte) const { return leadBytes_[byte]; }

  // The platform's locale-aware buffer conversion, for the modes without double-byte
  // characters. The length never changes: a character whose other case would be longer or
  // shorter in this encoding, and every ill-formed byte, stays as it is.
  void LowerBuffer(std::string& text) const;
  void UpperBuffer(std::string& text) const;

private:
  struct CLocale;
  void MapBuffer(std::string& text, bool toUpper) const;

  std::string name_;
  Kind kind_ = Kind::SingleByte;
  std::array<bool, 256> leadBytes_{};
  std::shared_ptr<const CLocale> locale_;
};

CodePage ShiftJisCodePage();
CodePage Utf8CodePage();
// From a code set name as nl_langinfo(CODESET) reports it ("UTF-8", "SHIFT_JIS", "GBK", ...).
CodePage CodePageForCodeset(const std::string& codeset);
// From the process's current LC_CTYPE locale.
CodePage CodePageForLocale();

// The process-wide code page, fixed once at start-up; until it is set, the locale's.
void SetActiveCodePage(const CodePage& codePage);
const CodePage& ActiveCodePage();

}  // namespace ostrel
