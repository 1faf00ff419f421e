/*
 * Each function copies the name and lets the active code page map the copy's bytes, leaving the
 * argument unchanged.
 */
#include "rules/name_case.h"

#include "text/code_page.h"

namespace ostrel {

std::string LowerName(const std::string& name) {
  std::string result = name;
  ActiveCodePage().LowerBuffer(result);
  return result;
}

std::string UpperName(const std::string& name) {
  std::string result = name;
  ActiveCodePage().UpperBuffer(result);
  return result;
}

}  // namespace ostrel
