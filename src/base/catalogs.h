#pragma once

#include <string_view>

namespace ostrel {

// The compiled catalogs (msgfmt's .mo bytes) of the languages the program's texts are translated
// into, built into the program from po/*.po.
std::string_view EnglishCatalog();

}  // namespace ostrel
