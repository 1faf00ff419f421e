// Arbitrary user text must either convert or raise one of our error kinds: never crash, never
// hang, never throw anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/errors.h"
#include "fuzz_input.h"
#include "rules/int_text.h"
#include "rules/name_case.h"
#include "rules/renumber.h"
#include "text/code_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string whole(reinterpret_cast<const char*>(data), size);
  try {
    const int value = ostrel::TextToInt(whole);
    // Whatever is accepted must survive the trip back through the plain form.
    if (ostrel::TextToInt(ostrel::IntToText(value)) != value) std::abort();
  } catch (const ostrel::EConvertError&) {
  }

  // Then: name \0 position \0 amount.
  using ostrel::fuzz::TakePart;
  const std::string name = TakePart(data, size);
  const std::string position = TakePart(data, size);
  const std::string amount = TakePart(data, size);
  try {
    (void)ostrel::RenumberName(name, position, amount);
  } catch (const ostrel::EConvertError&) {
  } catch (const ostrel::EStringListError&) {
  }

  for (const auto& page : {ostrel::Utf8CodePage(), ostrel::ShiftJisCodePage()}) {
    ostrel::SetActiveCodePage(page);
    if (ostrel::LowerName(name).size() != name.size()) std::abort();
    if (ostrel::UpperName(name).size() != name.size()) std::abort();
  }
  return 0;
}
