#include "translations/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ostrel {

void InstallTranslators(QCoreApplication& application, Language language) {
  // Japanese is the sources' own language, so only Qt's texts need a catalog for it; English is
  // Qt's own, so only ours do.
  auto* translator = new QTranslator(&application);
  const bool loaded =
      language == Language::Japanese
          ? translator->load(QStringLiteral("qtbase_ja"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))
          : translator->load(QStringLiteral(":/i18n/ostrel_%1.qm")
                                 .arg(QString::fromLatin1(
                                     LanguageCode(language).data(),
                                     static_cast<qsizetype>(LanguageCode(language).size()))));
  // A catalog that is not there leaves the texts as they are written: readable, if not the
  // language asked for.
  if (loaded) {
    QCoreApplication::installTranslator(translator);
  } else {
    delete translator;
  }
}

}  // namespace ostrel
