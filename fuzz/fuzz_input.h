#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ostrel::fuzz {

// The next part of an input whose parts are separated by NUL bytes; empty once the input is used
// up, so that every input, however short, has all its parts.
inline std::string TakePart(const uint8_t*& data, std::size_t& size) {
  std::string part;
  while (size > 0) {
    const uint8_t byte = *data++;
    --size;
    if (byte == 0) break;
    part += static_cast<char>(byte);
  }
  return part;
}

}  // namespace ostrel::fuzz
