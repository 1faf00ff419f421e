// Widget tests need one QApplication for the whole process; the offscreen platform lets them run
// without a display. They speak the language the environment asks for, as the program does, so
// that scripts/test runs them in each language.
#include <gtest/gtest.h>

#include <QApplication>

#include "base/language.h"
#include "translations/translations.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ostrel::SetActiveLanguage(ostrel::LanguageFromEnvironment());
  ostrel::InstallTranslators(app, ostrel::ActiveLanguage());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
