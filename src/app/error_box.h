#pragma once

#include <QString>
#include <string>

#include "base/errors.h"

namespace ostrel {

// The text the error box shows for error.
QString ErrorBoxShownText(const Exception& error);

// The application's error box: title "Ostrel", the stop icon, one OK button, modal for the whole
// program. Any mouse grab is cancelled first, so the box can be answered.
void ShowErrorBox(const Exception& error);

}  // namespace ostrel
