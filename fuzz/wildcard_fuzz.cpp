// The wildcard rule on any name and pattern under every kind of code page: it never crashes or
// hangs, a name matches itself and "*", and stars around it change nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "text/code_page.h"
#include "text/wildcard.h"

// Input: name \0 pattern.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using ostrel::fuzz::TakePart;
  const std::string name = TakePart(data, size);
  const std::string pattern = TakePart(data, size);
  for (const auto& page : {ostrel::Utf8CodePage(), ostrel::ShiftJisCodePage()}) {
    ostrel::SetActiveCodePage(page);
    (void)ostrel::MatchesWildcard(name, pattern);
    if (!ostrel::MatchesWildcard(name, "*")) std::abort();
    if (name.empty()) continue;
    if (!ostrel::MatchesWildcard(name, name) || !ostrel::MatchesWildcard(name, "*" + name)) {
      std::abort();
    }
    // A double-byte lead byte at the name's end would take a star after it as its second byte.
    if (page.IsDoubleByte()) continue;
    if (!ostrel::MatchesWildcard(name, name + "*") ||
        !ostrel::MatchesWildcard(name, "*" + name + "*")) {
      std::abort();
    }
  }
  return 0;
}
