#pragma once

#include <string_view>

namespace ostrel {

// The languages the program speaks. Japanese is its own: the texts in the sources are Japanese,
// and every other language is a translation of them.
enum class Language { Japanese, English };

// The language the user's environment asks for, read as gettext reads the locale variables: the
// locale is the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty; when it names a
// language, LANGUAGE (its first entry) goes before it. A Japanese locale gives Japanese; "C",
// "POSIX" and no setting at all ask for nothing in particular and get the program's own texts, as
// gettext gives untranslated ones; any other language gives English.
Language LanguageOf(std::string_view languageVariable, std::string_view lcAll,
                    std::string_view lcMessages, std::string_view lang);
Language LanguageFromEnvironment();

// Chosen once in each program's main, before the first text is made; every layer then speaks
// the same language.
void SetActiveLanguage(Language language);
Language ActiveLanguage();

// "ja" or "en", for the catalogs' file names.
std::string_view LanguageCode(Language language);

}  // namespace ostrel
