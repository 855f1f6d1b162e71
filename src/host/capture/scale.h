// Scaling the picture for the window and for captures that look right when
// shared, in three modes:
//
//   sharp    (the default) each pixel first repeated by the largest whole
//            factors that fit, the small remainder then interpolated: every
//            row and column of the picture is the same size, its edges
//            blended over one pixel, instead of rows alternating 2 and 3
//            pixels tall;
//   integer  the largest whole factors that keep the picture's shape (4:3
//            as nearly as whole factors can) within the space, letterboxed;
//   nearest  each pixel of the output the picture's pixel it falls on.
#pragma once

#include <optional>
#include <string_view>

#include "host/capture/image.h"

namespace host {

enum class ScaleMode { Sharp, Integer, Nearest };

std::optional<ScaleMode> scaleModeFromName(std::string_view name);  // "sharp", "integer", "nearest"
const char* scaleModeName(ScaleMode mode);

struct Size {
    int w = 0, h = 0;
    friend bool operator==(Size a, Size b) { return a.w == b.w && a.h == b.h; }
};

// The size at which a picture of src pixels is shown within box, in the
// shape `shape` (width / height: 4.0 / 3 for a monitor's picture, or the
// picture's own proportions): the largest of that shape for sharp and
// nearest; for integer the largest whole multiples of src, the width's
// factor the nearest whole number to what the shape asks for the height's.
// At least 1 x 1.
Size fitPicture(Size src, double shape, ScaleMode mode, Size box);

// The whole factors by which sharp scaling repeats each pixel before it
// interpolates to dst: the largest that do not pass dst, at least 1. (The
// window repeats by these, then lets the renderer's linear filter do the
// rest; the captures weigh each source pixel by the part of an output pixel
// it covers, which the window's picture comes within a tenth of a pixel of.)
Size sharpPrescale(Size src, Size dst);

// Each output pixel the source pixel under its centre (nearest, integer).
void scaleNearest(const IndexedImage& src, Size dst, IndexedImage& out);
// Sharp scaling in true colour.
void scaleSharp(const IndexedImage& src, Size dst, RgbImage& out);
// Sharp scaling kept indexed: a pixel that takes one source pixel keeps its
// index, a blended one takes an index the source does not use, coloured
// with the blend, while such indexes last, and after that the index of the
// source pixel that weighs most in it. False when some blend had no index
// of its own.
bool scaleSharpIndexed(const IndexedImage& src, Size dst, IndexedImage& out);

}  // namespace host
