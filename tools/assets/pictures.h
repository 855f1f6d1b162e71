// The demo's pictures, each drawn procedurally at build time.
#pragma once

#include "pcx.h"

namespace assets {

Picture drawSpace();      // "space.pcx": 1,280 x 100, its own palette
Picture drawTitleCard();  // "vga.pcx": 640 x 200, its own palette
Picture drawLogo();       // "zetlogo1.pcx": 320 x 200, mode 0x13's default palette
Picture drawLandscape();  // "screen00.pcx": 320 x 200, mode 0x13's default palette

}  // namespace assets
