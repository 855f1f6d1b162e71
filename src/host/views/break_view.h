// What --break-png writes at the first hit of a breakpoint: a caption
// naming the rule and the moment, the picture as memory and the registers
// show it then (every scan line, each in the colours it was drawn in) with
// the beam's line marked beside it, and the video memory view
// (host/views/vram_view.h) to its right.
#pragma once

#include <string>

#include "host/capture/image.h"
#include "pc/machine.h"

namespace host {

constexpr pc::Rgb kBreakBeamColour{0xFF, 0x40, 0x40};

// beamLine: the scan line the beam was on (0-448); past the displayed
// lines the mark sits below the picture.
void drawBreakView(const std::string& caption, const pc::Frame& picture, int beamLine, RgbImage& out);

}  // namespace host
