#pragma once

#include <string>

#include "base/errors.h"

namespace ostrel {

// The message as the error box shows it: a "." is appended when the message is not empty and its
// last character sorts after "." in byte order.
std::string ErrorBoxText(const std::string& message);

// The application's error box: title "Ostrel", the stop icon, one OK button, modal for the whole
// program. Any mouse grab is cancelled first, so the box can be answered.
void ShowErrorBox(const Exception& error);

}  // namespace ostrel
