#pragma once

#include <string>

namespace ostrel {

// The pure text work behind the profile service (platform/profile), kept apart so that it can be
// tested on strings. Lines end in "\n"; a "\r" before it is read as part of the line ending and
// kept on rewrite.
std::string ProfileLookup(const std::string& text, const std::string& section,
                          const std::string& key, bool& found);
std::string ProfileUpdate(const std::string& text, const std::string& section,
                          const std::string& key, const std::string& value);

}  // namespace ostrel
