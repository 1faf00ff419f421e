#pragma once

#include <functional>

namespace ostrel {

// The default beep. Every refusal the user should hear goes through here, so tests can count
// beeps instead of sounding them.
void Beep();

// Replaces what Beep does (an empty function restores the system's beep); returns the previous.
using BeepSound = std::function<void()>;
BeepSound SetBeepSound(BeepSound sound);

}  // namespace ostrel
