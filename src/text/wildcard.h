#pragma once

#include <string>

namespace ostrel {

// Our wildcard rule: "*" any run, "?" any one character (a double-byte or UTF-8 character
// counts as one), ASCII letters matched without case, and "*.*" matches every name, also one
// without a dot. An empty pattern matches nothing.
bool MatchesWildcard(const std::string& name, const std::string& pattern);

}  // namespace ostrel
