// Whatever a settings file holds, reading it never fails, and a value written to it comes back
// byte for byte, changes no other key and is written the same way a second time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "rules/int_text.h"
#include "text/ascii.h"
#include "text/ini_text.h"

namespace {

bool HasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A section the writer can make and the reader find again: one line, no blanks around it.
bool Writable(const std::string& name) {
  return !name.empty() && !HasLineBreak(name) && !IsBlank(name.front()) && !IsBlank(name.back());
}

// A key also must not make its line a comment or a section header, nor hold the "=".
bool WritableKey(const std::string& key) {
  return Writable(key) && key.find('=') == std::string::npos && key.front() != ';' &&
         key.front() != '#' && key.front() != '[';
}

}  // namespace

// Input: file text \0 section \0 key \0 value \0 another key.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using ostrel::fuzz::TakePart;
  const std::string text = TakePart(data, size);
  const std::string section = TakePart(data, size);
  const std::string key = TakePart(data, size);
  const std::string value = TakePart(data, size);
  const std::string otherKey = TakePart(data, size);

  bool found = false;
  const std::string read = ostrel::ProfileLookup(text, section, key, found);
  (void)ostrel::TextToIntDef(read, 0);
  if (!Writable(section) || !WritableKey(key) || HasLineBreak(value)) return 0;

  const std::string written = ostrel::ProfileUpdate(text, section, key, value);
  if (ostrel::ProfileLookup(written, section, key, found) != value || !found) std::abort();
  if (ostrel::ProfileUpdate(written, section, key, value) != written) std::abort();
  if (!ostrel::EqualIgnoringAsciiCase(key, otherKey)) {
    bool foundBefore = false;
    bool foundAfter = false;
    const std::string before = ostrel::ProfileLookup(text, section, otherKey, foundBefore);
    const std::string after = ostrel::ProfileLookup(written, section, otherKey, foundAfter);
    if (before != after || foundBefore != foundAfter) std::abort();
  }
  return 0;
}
