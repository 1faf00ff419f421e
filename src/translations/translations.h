#pragma once

#include "base/language.h"

class QCoreApplication;

namespace ostrel {

// Gives the application the window's texts in language, and Qt's own texts (its buttons, its
// dialogs) in the same language, so that no English button sits beside Japanese text, nor a
// Japanese one beside English. Our catalogs are built in; Qt's come from the system's Qt.
void InstallTranslators(QCoreApplication& application, Language language);

}  // namespace ostrel
