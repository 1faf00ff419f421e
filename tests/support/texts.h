#pragma once

// The program's texts in the active language, made as the program makes them: from the Japanese
// source text, through the catalogs. Tests expect these rather than the Japanese itself, so that
// they check the same thing in every language the program speaks.
#include <QCoreApplication>
#include <QString>
#include <string>

#include "base/translation.h"

namespace ostrel::test {

// A widget's text: what tr(text) gives inside the class named context (with its namespace, e.g.
// "ostrel::TForm1"), or what QCoreApplication::translate(context, text) gives. With a count, the
// form for that count, "%n" replaced by it.
inline QString TrQt(const char* context, const char* text, int count = -1) {
  return QCoreApplication::translate(context, text, nullptr, count);
}

}  // namespace ostrel::test
