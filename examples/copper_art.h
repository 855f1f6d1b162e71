// What copper draws: shared by the program and its test, which computes
// the pictures from it without the kit.
#pragma once

#include <cstdint>

namespace copper {

// The DAC colour (6-bit components) that entry 0 has on scan line `line`
// (0 to 399) of frame k: three bars, red, green and blue, each 32 lines
// of a ramp up and down, climbing two lines a frame through a 96-line cycle.
struct Rgb6 {
    uint8_t r, g, b;
};
constexpr int kCycle = 96;
constexpr Rgb6 barColour(int line, unsigned k) {
    const int p = int((unsigned(line) + 2 * k) % kCycle);
    const int bar = p / 32, step = p % 32;
    const uint8_t level = uint8_t(step < 16 ? 4 * step : 4 * (31 - step));  // 0 .. 60 .. 0
    return bar == 0 ? Rgb6{level, 0, 0} : bar == 1 ? Rgb6{0, level, 0} : Rgb6{0, 0, level};
}

// The picture in front of the bars: a white frame and a white panel in the
// middle, in colour 255 (white in vga320Mode's palette, which the bars leave
// alone); everything else is colour 0, the bars.
constexpr uint8_t kInk = 255;
constexpr bool inFront(int x, int y) {
    const bool frame = (x < 8 || x >= 312 || y < 8 || y >= 192) && !(x < 4 || x >= 316 || y < 4 || y >= 196);
    const bool panel = x >= 100 && x < 220 && y >= 80 && y < 120;
    return frame || panel;
}

}  // namespace copper
