// The PC keyboard key behind an SDL scancode.
#pragma once

#include <SDL2/SDL_scancode.h>

#include <optional>

#include "pc/machine.h"

namespace host {

// The set-1 key that sits where the SDL scancode's key sits (the position,
// not the layout's letter, as the PC keyboard reports positions too);
// nothing for keys a PC/AT keyboard does not have.
std::optional<pc::Key> pcKeyForScancode(SDL_Scancode sc);

}  // namespace host
