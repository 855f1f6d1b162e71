// What modes draws: a picture in Mode X and one in mode 0x12, shared by the
// program and its test, which computes the pictures from it without the
// kit. Both modes have square pixels, so the circle in each shows round in
// a 4:3 picture.
#pragma once

#include <cstdint>

#include "scenes/font_art.h"

namespace modes {

// Whether pixel (x, y) is ink of `text` drawn in the kit's 8 x 8 font from
// (left, top), each font pixel `scale` pixels square.
constexpr bool labelInk(const char* text, int left, int top, int scale, int x, int y) {
    if (x < left || y < top || (y - top) / scale >= font_art::CELL) return false;
    const int col = (x - left) / scale, row = (y - top) / scale;
    for (int i = 0; i <= col / font_art::CELL; ++i)
        if (text[i] == 0) return false;
    return font_art::rowBits(text[col / font_art::CELL], row) >> (7 - col % font_art::CELL) & 1;
}

// Whether (x, y) lies on the ring of radius r about (cx, cy), two pixels wide.
constexpr bool onCircle(int x, int y, int cx, int cy, int r) {
    const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    return d >= (r - 1) * (r - 1) && d < (r + 1) * (r + 1);
}

// --- Mode X: 320 x 240, 256 colours, the 3-3-2 colour cube of setRGBPalette
// (colour 32 r + 4 g + b).
constexpr int kXWidth = 320, kXHeight = 240;
constexpr const char* kXLabel = "MODE X: 320 x 240, 256 COLOURS";
constexpr uint8_t kXWhite = 255, kXBlack = 0;

constexpr uint8_t modeXPixel(int x, int y) {
    // A frame round the edge, so that every line and column shows; the
    // label on black.
    if (x == 0 || y == 0 || x == kXWidth - 1 || y == kXHeight - 1) return kXWhite;
    if (y >= 8 && y < 24 && x >= 36 && x < 284) return labelInk(kXLabel, 40, 12, 1, x, y) ? kXWhite : kXBlack;
    if (onCircle(x, y, 160, 136, 96)) return kXWhite;
    // Red across, green down, blue in rings about the circle's centre.
    const int dx = x - 160, dy = y - 136;
    return uint8_t(32 * (x * 8 / kXWidth) + 4 * (y * 8 / kXHeight) + (dx * dx + dy * dy) / 512 % 4);
}

// --- Mode 0x12: 640 x 480, the BIOS's sixteen colours.
constexpr int k12Width = 640, k12Height = 480;
constexpr const char* k12Label = "MODE 12H: 640 x 480, 16 COLOURS";
constexpr uint8_t k12Blue = 1, k12Black = 0, k12Yellow = 14, k12White = 15;

constexpr uint8_t mode12Pixel(int x, int y) {
    if (x == 0 || y == 0 || x == k12Width - 1 || y == k12Height - 1) return k12White;
    // The label's 31 characters at twice the size, on blue.
    if (y < 64) return labelInk(k12Label, 72, 24, 2, x, y) ? k12White : k12Blue;
    if (onCircle(x, y, 320, 224, 150)) return k12White;
    if (y < 400) return uint8_t(x / 40);  // a bar of each colour
    // Single pixels: a white and black checkerboard, then yellow and blue
    // stripes a pixel wide.
    if (x < 320) return (x + y) % 2 ? k12White : k12Black;
    return x % 2 ? k12Yellow : k12Blue;
}

}  // namespace modes
