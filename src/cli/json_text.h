#pragma once

#include <string>

namespace ostrel {

// name as a JSON string literal, quotes included. Valid UTF-8 passes as it is (control characters
// escaped); every byte that is not part of valid UTF-8 becomes \udcXX, XX its value, which is how
// Python's surrogateescape (os.fsdecode) spells such bytes, so the name round-trips.
std::string JsonString(const std::string& name);

bool IsValidUtf8(const std::string& text);

// Lower-case hex of every byte.
std::string HexBytes(const std::string& bytes);

}  // namespace ostrel
