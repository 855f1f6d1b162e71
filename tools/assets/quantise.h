// Turning true-colour pictures into 256-colour ones: a median-cut palette,
// and mapping to a palette, optionally with an ordered (4 x 4 Bayer) dither
// or with error diffusion.
#pragma once

#include <array>
#include <vector>

#include "pcx.h"

namespace assets {

// True-colour picture, row-major, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb8> pixels;

    RgbImage() = default;
    RgbImage(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h)) {}
    Rgb8& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Up to `colours` (1 to 256) representative colours of the image, written to
// palette[first] on; the other entries are left as they are. When the image
// holds no more distinct colours than that, they are taken exactly.
void medianCut(const RgbImage& image, int first, int colours, std::array<Rgb8, 256>& palette);

// Each pixel to the nearest of palette[0 .. count-1]. `dither` is the
// amplitude of the ordered dither in 8-bit steps (0: none).
Picture mapToPalette(const RgbImage& image, const std::array<Rgb8, 256>& palette, int count, int dither);

// Each pixel to the nearest of palette[0 .. count-1] once the errors of the
// pixels before it are added in (Floyd-Steinberg, every other row right to
// left so that the errors do not all drift one way): areas between two
// entries come out as a mixture whose average is their colour.
Picture diffuseToPalette(const RgbImage& image, const std::array<Rgb8, 256>& palette, int count);

}  // namespace assets
