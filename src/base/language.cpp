#include "base/language.h"

#include <atomic>
#include <cstdlib>

namespace ostrel {
namespace {

std::atomic<Language> activeLanguage{Language::Japanese};

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

// "ja_JP.UTF-8" -> "ja"; "en_GB:fr" -> "en" (LANGUAGE lists several, and the user put the first
// first); "C.UTF-8" -> "C".
std::string_view LanguageName(std::string_view locale) {
  locale = locale.substr(0, locale.find(':'));
  return locale.substr(0, locale.find_first_of("_.@"));
}

bool AsksForNoLanguage(std::string_view locale) {
  const std::string_view name = LanguageName(locale);
  return name.empty() || name == "C" || name == "POSIX";
}

}  // namespace

Language LanguageOf(std::string_view languageVariable, std::string_view lcAll,
                    std::string_view lcMessages, std::string_view lang) {
  std::string_view locale;
  for (const std::string_view value : {lcAll, lcMessages, lang}) {
    if (!value.empty()) {
      locale = value;
      break;
    }
  }
  // As gettext reads them: a C or POSIX locale asks for no language, whatever LANGUAGE says, so
  // that LC_ALL=C gives the program's own texts even in a session that sets LANGUAGE.
  if (AsksForNoLanguage(locale)) return Language::Japanese;
  const std::string_view wanted = languageVariable.empty() ? locale : languageVariable;
  return LanguageName(wanted) == "ja" || AsksForNoLanguage(wanted) ? Language::Japanese
                                                                   : Language::English;
}

Language LanguageFromEnvironment() {
  return LanguageOf(Variable("LANGUAGE"), Variable("LC_ALL"), Variable("LC_MESSAGES"),
                    Variable("LANG"));
}

void SetActiveLanguage(Language language) { activeLanguage.store(language); }

Language ActiveLanguage() { return activeLanguage.load(); }

std::string_view LanguageCode(Language language) {
  switch (language) {
    case Language::Japanese: return "ja";
    case Language::English: return "en";
  }
  return "ja";
}

}  // namespace ostrel
