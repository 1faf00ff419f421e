#pragma once

#include <string>

namespace ostrel {

// The lower- and upper-case forms of an item name under the active code page, always as long in
// bytes as the name. In double-byte mode only ASCII letters change and double-byte characters
// are never touched; otherwise the platform's locale-aware mapping applies.
std::string LowerName(const std::string& name);
std::string UpperName(const std::string& name);

}  // namespace ostrel
