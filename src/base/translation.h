#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ostrel {

// Texts a user reads are written in the sources in Japanese, the program's own language, inside
// Tr(…) or TrN(…), where xgettext finds them (po/README.md). At run time they come back in the
// active language (base/language.h): as written, or from that language's catalog, compiled into
// the program from po/<code>.po. A text the catalog lacks comes back as written.
const char* Tr(const char* text);

// Marks a text for the catalog where it must stay a constant (a named reason used in several
// places); Tr() translates it where it is shown.
constexpr const char* TrNoop(const char* text) { return text; }

// A text that names a count, for the languages whose words change with it ("1 file", "2 files").
// Japanese has one form, so the program's text is given once.
const char* TrN(const char* text, unsigned long count);

// The text with "%1" … "%9" replaced by the arguments, in one pass: what an argument holds (a file
// name with "%1" in it) is never read again. A translation may put the places in another order.
std::string Substitute(std::string_view text, std::initializer_list<std::string_view> arguments);

}  // namespace ostrel
