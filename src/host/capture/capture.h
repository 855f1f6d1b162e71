// How a frame becomes a capture (a PNG or a GIF frame): which scan lines it
// keeps, and how it is scaled (host/capture/scale.h). The default is the raw
// picture, 320 x 200 with every second scan line, in the frame's palette
// indices.
#pragma once

#include "host/capture/image.h"
#include "host/capture/scale.h"
#include "pc/machine.h"

namespace host {

struct CaptureFormat {
    bool scanlines = false;  // all 400 scan lines instead of every second one
    int scale = 1;           // 1-8: that many times the size
    bool aspect = false;     // at 4:3, as a monitor showed it (320 x 240 a scale), instead of square pixels
    ScaleMode mode = ScaleMode::Sharp;
};
constexpr int kMaxCaptureScale = 8;

// The frame as a capture: indexed, every pixel that shows one source pixel
// with its index. Sharp scaling's blends take indexes the frame does not
// use while there are such; true when every blend had one (else `rgb`
// holds the exact picture in true colour).
bool makeCapture(const pc::Frame& frame, const CaptureFormat& format, IndexedImage& indexed, RgbImage& rgb);

// The size of a capture of a frame of that size, whose rows are on two
// scan lines each where `doubled`.
Size captureSize(const CaptureFormat& format, Size frame, bool doubled = true);

}  // namespace host
