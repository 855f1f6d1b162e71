/// \file
/// The planar graphics kit: every header of it in one include.
///
/// The kit draws into unchained video memory (after vga320Mode) through row
/// segments (_PSE), the drawing page (_PSEG) and the clip window. Its drawing
/// routines expect write mode 0 and a Bit Mask of 0xFF, the state vga320Mode
/// leaves, and every routine that programs the Map Mask leaves it at 0x0F
/// with the sequencer index at 2; the latched copies run under write mode 1,
/// set by their caller.
#pragma once

#include "planar/bitimg.h"
#include "planar/blit.h"
#include "planar/bright.h"
#include "planar/decode.h"
#include "planar/hsv.h"
#include "planar/mode.h"
#include "planar/prim.h"
#include "planar/zoom.h"
