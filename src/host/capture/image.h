// An indexed picture as the writers take it: what a frame becomes once the
// scan lines to keep are chosen.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace host {

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height, row-major
    std::array<pc::Rgb, 256> palette{};
    friend bool operator==(const IndexedImage& a, const IndexedImage& b) {
        return a.width == b.width && a.height == b.height && a.palette == b.palette && a.pixels == b.pixels;
    }
};

// A true-colour picture: what the views and the scaled captures make.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<pc::Rgb> pixels;  // width * height, row-major
    void resize(int w, int h) {
        width = w;
        height = h;
        pixels.assign(size_t(w) * size_t(h), pc::Rgb{0, 0, 0});
    }
    pc::Rgb& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    const pc::Rgb& at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    friend bool operator==(const RgbImage& a, const RgbImage& b) {
        return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
    }
};

// The frame's picture with every scan line (scanlines) or, where the mode
// draws each row on two lines (pc::Frame::doubled), every second one (mode
// 0x13's 320 x 200, Mode X's 320 x 240), its pixels
// the frame's palette indices. Where the palette changed while the frame
// was drawn, the colours of all its lines share one table: indexes keep
// their place where their colour did, and the new colours take unused
// indexes (past 256 colours in all, the nearest one). Reuses out's storage.
void captureFrame(const pc::Frame& frame, bool scanlines, IndexedImage& out);

// A colour as an ARGB8888 pixel, alpha opaque.
inline uint32_t argbOf(pc::Rgb c) { return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

// n palette indices as ARGB8888 pixels through colours (256 of them).
void indicesToArgb(const uint8_t* indices, size_t n, const uint32_t* colours, uint32_t* out);

// The frame's picture as ARGB8888 pixels, the lines captureFrame keeps
// (every scan line with scanlines, else every second one of a mode that
// draws each row twice), each line in the colours it was drawn in. Reuses
// out's storage.
void frameToArgb(const pc::Frame& frame, bool scanlines, std::vector<uint32_t>& out);

}  // namespace host
