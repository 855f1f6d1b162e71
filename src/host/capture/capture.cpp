/*
 * Turns a frame into a picture in two steps, first its kept scan lines as indexed pixels, then the
 * scaling, with true colour only where sharp blends run out of indexes.
 */
#include "host/capture/capture.h"

namespace host {

Size captureSize(const CaptureFormat& f, Size frame, bool doubled) {
    const Size raw{frame.w, f.scanlines || !doubled || frame.h < 2 ? frame.h : frame.h / 2};
    if (!f.aspect) return {raw.w * f.scale, raw.h * f.scale};
    // A doubled 320 x 400 frame at scale 2 has raw size 320 x 200 and a box of 640 x 480.
    const Size box{raw.w * f.scale, raw.w * f.scale * 3 / 4};
    return fitPicture(raw, 4.0 / 3, f.mode, box);
}

bool makeCapture(const pc::Frame& frame, const CaptureFormat& f, IndexedImage& indexed, RgbImage& rgb) {
    return makeCapture(frame, f, captureSize(f, {frame.width, frame.height}, frame.doubled), indexed, rgb);
}

void scaleCapture(const IndexedImage& raw, const CaptureFormat& f, Size size, IndexedImage& out) {
    if (size == Size{raw.width, raw.height}) {
        out = raw;
        return;
    }
    if (f.mode == ScaleMode::Sharp)
        scaleSharpIndexed(raw, size, out);
    else
        scaleNearest(raw, size, out);
}

bool makeCapture(const pc::Frame& frame, const CaptureFormat& f, Size size, IndexedImage& indexed,
                 RgbImage& rgb) {
    // An unscaled format can still be asked for another size, so size is checked too.
    if (f.scale == 1 && !f.aspect && size == captureSize(f, {frame.width, frame.height}, frame.doubled)) {
        captureFrame(frame, f.scanlines, indexed);
        return true;
    }
    IndexedImage raw;
    captureFrame(frame, f.scanlines, raw);
    if (f.mode != ScaleMode::Sharp) {
        scaleNearest(raw, size, indexed);
        return true;
    }
    if (scaleSharpIndexed(raw, size, indexed)) return true;
    // rgb is written only here, so callers must go by the return value.
    scaleSharp(raw, size, rgb);
    return false;
}

}  // namespace host
