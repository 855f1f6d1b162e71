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

// The frame's picture with every scan line (scanlines) or every second one
// (the 320 x 200 a 200-row mode shows, each row drawn twice). Reuses out's
// storage.
void captureFrame(const pc::Frame& frame, bool scanlines, IndexedImage& out);

}  // namespace host
