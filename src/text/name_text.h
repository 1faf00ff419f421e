#pragma once

#include <string>

namespace ostrel {

// The text shown for a raw item name: decoded from the active code page, each byte that does not
// decode shown as U+FFFD. Only for showing and collating: every operation keeps the raw bytes.
std::u16string DecodeName(const std::string& raw);
// The same into text, whose storage is reused.
void DecodeNameInto(const std::string& raw, std::u16string& text);
// The same as UTF-8.
std::string DisplayName(const std::string& raw);

}  // namespace ostrel
