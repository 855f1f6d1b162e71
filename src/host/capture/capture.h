// How a frame becomes a capture (a PNG or a GIF frame): which scan lines it
// keeps, and how it is scaled (host/capture/scale.h). The default is the raw
// picture at the frame's size, every second scan line of a mode that scans
// each row twice (mode 0x13's 400 lines as 320 x 200), in the frame's
// palette indices.
#pragma once

#include "host/capture/image.h"
#include "host/capture/scale.h"
#include "pc/machine.h"

namespace host {

struct CaptureFormat {
    bool scanlines = false;  // a double-scanned frame's every scan line instead of every second one
    int scale = 1;           // 1-8: that many times the size
    bool aspect = false;     // at 4:3 as a monitor showed it (3/4 of the width tall), not square pixels
    ScaleMode mode = ScaleMode::Sharp;
};
constexpr int kMaxCaptureScale = 8;

// The frame as a capture: indexed, every pixel that shows one source pixel
// with its index. Sharp scaling's blends take indexes the frame does not
// use while there are such; true when every blend had one (else `rgb`
// holds the exact picture in true colour).
bool makeCapture(const pc::Frame& frame, const CaptureFormat& format, IndexedImage& indexed, RgbImage& rgb);
// The same scaled to `size` instead of the frame's own capture size (an
// animation that keeps one size through a change of mode).
bool makeCapture(const pc::Frame& frame, const CaptureFormat& format, Size size, IndexedImage& indexed,
                 RgbImage& rgb);
// A picture made indexed (its kept lines, its palette) scaled to `size` as
// the format's scale mode scales: indexed, every blend with an index while
// there are any, then the nearest source pixel's.
void scaleCapture(const IndexedImage& raw, const CaptureFormat& format, Size size, IndexedImage& out);

// The size of a capture of a frame of that size, whose rows are on two
// scan lines each where `doubled`.
Size captureSize(const CaptureFormat& format, Size frame, bool doubled = true);

}  // namespace host
