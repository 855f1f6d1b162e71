// The palette view: the DAC's 256 entries as a 16 x 16 grid, each cell the
// entry's colour over its three 6-bit values (red, green, blue, in
// hexadecimal as the register trace writes them), the entries the program
// stored during the frame outlined, rows labelled by their first entry and
// columns by the last digit. A status line names the frame, the PEL mask
// and how many entries were written.
//
// Made from a snapshot of the DAC; reading it changes nothing.
#pragma once

#include <bitset>
#include <cstdint>

#include "host/capture/image.h"
#include "pc/inspect.h"
#include "pc/machine.h"

namespace host {

constexpr int kPaletteCellWidth = 40;
constexpr int kPaletteCellHeight = 28;
constexpr int kPaletteLeft = 12;  // the row labels
constexpr int kPaletteTop = 8;    // the column labels
constexpr int kPaletteViewWidth = kPaletteLeft + 16 * kPaletteCellWidth;
constexpr int kPaletteViewHeight = kPaletteTop + 16 * kPaletteCellHeight + 20;

constexpr pc::Rgb kPaletteWrittenColour{0xFF, 0xFF, 0x20};

struct PaletteState {
    pc::inspect::DacEntries dac{};
    uint8_t pelMask = 0xFF;
    std::bitset<256> written;  // stored during the frame (pc::Frame::dacWritten)
    uint64_t frame = 0;
};

// The DAC now, with the frame's marks.
PaletteState readPaletteState(const pc::Frame& frame);

void drawPaletteView(const PaletteState& state, RgbImage& out);

// The cell of view pixel (x, y): its entry, or -1 outside the grid.
int paletteEntryAt(int x, int y);

// Hexadecimal digits (and a few signs) in a font of 3 x 5 pixels, 4 apart,
// clipped to the picture; for views too small for the 8 x 16 font.
void drawSmallText(RgbImage& out, int x, int y, const char* text, pc::Rgb colour);

}  // namespace host
