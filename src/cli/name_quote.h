#pragma once

#include <string>
#include <string_view>

namespace ostrel {

// A name as ostrel-cli shows it to a person, one per line: as it is, unless it holds a byte that
// would break the line or fool the terminal (a control character, a line or paragraph separator,
// a bidirectional override, a byte the active code page cannot read). Such a name is written
// as "ls --quoting-style=shell-escape" writes it, which a shell reads back into the exact bytes:
// 'secret.txt'$'\n''holiday.jpg'. A quoted name never names an item by accident when it is
// given back on a command line.
std::string QuoteName(std::string_view name);

// False for a name that QuoteName leaves as it is for sure (printable ASCII alone): the fast way
// for a listing of a million names.
bool MayNeedQuotes(std::string_view name);

}  // namespace ostrel
