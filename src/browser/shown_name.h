#pragma once

#include <QString>
#include <string>

#include "text/name_text.h"

namespace ostrel {

// The text the window shows for raw item-name bytes: DisplayName's twin for Qt, decoded the same
// way, so a name reads alike in a list, a label, a message and the command line.
inline QString ShownName(const std::string& raw) {
  return QString::fromStdU16String(DecodeName(raw));
}

}  // namespace ostrel
