// The video memory view: all 256 KiB of the adapter's memory at once, to see
// why a picture is wrong. Either the unchained layout, each 80-byte row of
// the four planes as its 320 pixels in the frame's colours and the four
// 16,000-byte pages from top to bottom, or the four planes side by side,
// 80 bytes a row each, as grey levels. Outlined on it: the part of memory
// the display shows (green), the part below the split screen (magenta),
// and the kit's drawing page, _PSEG (yellow); a status line under it names
// the start address the frame was drawn from ("shown", what the green
// outline marks) beside the registers' ("start"), the offset, pel panning,
// line compare and mode.
//
// The view is made from a snapshot; reading the machine for it changes
// nothing there.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/capture/image.h"
#include "pc/inspect.h"
#include "pc/machine.h"

namespace host {

enum class VramLayout { Unchained, Planes };

constexpr int kVramRowBytes = 80;
constexpr int kVramRows = int((pc::inspect::kPlaneBytes + kVramRowBytes - 1) / kVramRowBytes);  // 820
constexpr int kVramStatusHeight = 32;  // two lines of the 8 x 16 font
constexpr int kVramViewWidth = 4 * kVramRowBytes;
constexpr int kVramViewHeight = kVramRows + kVramStatusHeight;

constexpr pc::Rgb kVramDisplayColour{0x20, 0xFF, 0x20};
constexpr pc::Rgb kVramSplitColour{0xFF, 0x30, 0xFF};
constexpr pc::Rgb kVramPageColour{0xFF, 0xFF, 0x20};

struct VramState {
    const uint8_t* memory = nullptr;  // as pc::inspect::videoMemory() gives it
    pc::inspect::Adapter adapter{};
    std::array<pc::Rgb, 256> palette{};
    int drawingPage = -1;  // plane address of the drawing page's first row; -1: none
    // The row address the frame's display began at (byte panning included),
    // which the adapter latched before the registers took their present
    // value; -1: the one the registers give.
    int displayStart = -1;
};

// The machine's video memory and registers now, the frame's colours and the
// start address it was drawn from, and the kit's drawing page when it
// points into the graphics window.
VramState readVramState(const pc::Frame& frame);

// A row of memory as the display fetches it (or the kit draws it): count
// plane addresses from first on, wrapping at 64 KiB.
struct VramRun {
    uint32_t first, count;
    friend bool operator==(VramRun a, VramRun b) { return a.first == b.first && a.count == b.count; }
};
// What the outlines stand for, row by row: the rows the display shows
// above the split and below it (each once, however many scan lines show
// it), and the drawing page's 200 rows of 80 bytes. An outline is drawn
// along the first and last row and at both ends of every row between, so
// that rows wider than the view's 80 bytes show as a sheared frame.
struct VramRegions {
    std::vector<VramRun> display, split, page;
};
VramRegions vramRegions(const VramState& state);

// The view follows the mode: the memory layout shows the 16-colour and CGA
// modes' eight pixels an address (640 wide), the others' four.
int vramViewWidth(const VramState& state, VramLayout layout);
void drawVramView(const VramState& state, VramLayout layout, RgbImage& out);

}  // namespace host
