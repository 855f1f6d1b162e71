// What flipbar draws, frame by frame: shared by the program and its test,
// which computes the pictures from it without the kit.
#pragma once

#include <cstdint>

namespace flipbar {

// vga320Mode's palette, the 3-3-2 colour cube: red 0-7, green 0-7, blue 0-3.
constexpr uint8_t rgb(int r, int g, int b) { return uint8_t(32 * r + 4 * g + b); }

constexpr int kBarRows = 16;               // the status bar: page 0's first rows, shown below the split
constexpr int kViewRows = 200 - kBarRows;  // the flipped pages' rows shown above it
// The scan line after which the split screen shows video memory from
// address 0: rows are two scan lines each.
constexpr uint16_t kSplitLine = 2 * kViewRows - 1;
constexpr int kBoxes = 6;
constexpr int kBoxSize = 24;
constexpr int kBits = 16;  // the bar's cells: the page's number in binary, lowest bit left

// 0, 1, ..., range, range - 1, ..., 1, 0, 1, ...
constexpr int bounce(unsigned t, int range) {
    const int p = int(t % unsigned(2 * range));
    return p <= range ? p : 2 * range - p;
}

// The top-left corner of box i in page k, and its colour.
constexpr int boxX(int i, unsigned k) {
    return bounce(k * unsigned(i + 2) + 37u * unsigned(i), 320 - kBoxSize);
}
constexpr int boxY(int i, unsigned k) {
    return bounce(k * unsigned(3 + i % 3) + 53u * unsigned(i), kViewRows - kBoxSize);
}
constexpr uint8_t boxColour(int i) {
    constexpr uint8_t colours[kBoxes] = {rgb(7, 0, 0), rgb(0, 7, 0), rgb(0, 0, 3),
                                         rgb(7, 7, 0), rgb(7, 0, 3), rgb(0, 7, 3)};
    return colours[i];
}

// The field under the boxes: grey tiles of 32 x 23 pixels.
constexpr int kTileW = 32, kTileH = 23;
constexpr uint8_t fieldColour(int x, int y) {
    return ((x / kTileW + y / kTileH) & 1) ? rgb(2, 2, 1) : rgb(3, 3, 1);
}

// The bar: cell b (16 x 8 pixels at x = 16 + 18 b, y = 4) lit when bit b of
// the page's number is set.
constexpr uint8_t kBarColour = rgb(0, 0, 2), kCellOff = rgb(1, 1, 1), kCellOn = rgb(7, 7, 0);
constexpr int cellX(int b) { return 16 + 18 * b; }
constexpr int kCellY = 4, kCellW = 16, kCellH = 8;

// Pixel (x, y) of the picture shown with page k (y from 0 to 199).
constexpr uint8_t pixel(int x, int y, unsigned k) {
    if (y >= kViewRows) {
        const int by = y - kViewRows;
        for (int b = 0; b < kBits; ++b)
            if (x >= cellX(b) && x < cellX(b) + kCellW && by >= kCellY && by < kCellY + kCellH)
                return (k >> b) & 1 ? kCellOn : kCellOff;
        return kBarColour;
    }
    uint8_t c = fieldColour(x, y);
    for (int i = 0; i < kBoxes; ++i)  // later boxes over earlier ones
        if (x >= boxX(i, k) && x < boxX(i, k) + kBoxSize && y >= boxY(i, k) && y < boxY(i, k) + kBoxSize)
            c = boxColour(i);
    return c;
}

}  // namespace flipbar
