// Zoomed sprites: the column walk of the plain sprites with factors.
//
// Enlarging repeats each destination column fx times by walking the same
// source column again (the source offset is rewound to its top), and each
// source row fy times down the column; the Map Mask is written once per
// destination column, W x fx + 2 times a call. Reducing folds the factors
// into the steps once per call (fy source rows down, fx source columns
// across), so its inner loop is the plain walk's: C + 2 Map Mask writes for
// C = W / fx output columns.
//
// Every product of counts and pitches is formed once per call in 16 bits;
// offsets wrap within their segments.
#include "planar/zoom.h"

#include "core/vgaregs.h"
#include "planar/colwalk.h"
#include "planar/mode.h"

namespace {

constexpr uint16_t PAGE_PITCH = 80;

enum Flip : unsigned { PLAIN = 0, MIRRORED = 1, UPSIDE_DOWN = 2 };

// The byte an orientation reads first: the corner of the W x H block where
// it starts.
uint16_t firstByte(unsigned flip, uint16_t off, uint16_t pitch, uint16_t width, uint16_t height) {
    if (flip & UPSIDE_DOWN) off = uint16_t(off + mul16(uint16_t(height - 1), pitch));
    if (flip & MIRRORED) off = uint16_t(off + width - 1);
    return off;
}

// An empty output (a size or factor of 0) writes no register.
void zoomOut(unsigned flip, uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width,
             uint16_t height, uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy) {
    if (width == 0 || height == 0 || fx == 0 || fy == 0) return;
    const uint16_t pitch = uint16_t(srcPitch);
    const uint16_t rowStep = (flip & UPSIDE_DOWN) ? uint16_t(0 - pitch) : pitch;
    const uint16_t colStep = (flip & MIRRORED) ? uint16_t(0xFFFF) : uint16_t(1);
    columnWalk(srcSeg, firstByte(flip, srcOff, pitch, width, height), int16_t(rowStep), int16_t(colStep),
               width, height, fx, fy, dstSeg, x, dstPitch);
}

// A reduction with no output column or row (W < fx, H < fy, a factor of 0)
// writes no register.
void zoomIn(unsigned flip, uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width,
            uint16_t height, uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy) {
    if (fx == 0 || fy == 0) return;
    const uint16_t cols = uint16_t(width / fx), rows = uint16_t(height / fy);
    if (cols == 0 || rows == 0) return;
    const uint16_t pitch = uint16_t(srcPitch);
    const uint16_t down = mul16(fy, pitch);
    const uint16_t rowStep = (flip & UPSIDE_DOWN) ? uint16_t(0 - down) : down;
    const uint16_t colStep = (flip & MIRRORED) ? uint16_t(0 - fx) : fx;
    columnWalk(srcSeg, firstByte(flip, srcOff, pitch, width, height), int16_t(rowStep), int16_t(colStep),
               cols, rows, 1, 1, dstSeg, x, dstPitch);
}

}  // namespace

// Packed width x height image with its top-left corner at (x, y) of the
// drawing page (_PSEG), 80-byte rows: enlarged by fx and |fy| when fx > 0,
// reduced by |fx| and |fy| when fx < 0; fx = 0 or fy = 0 draws nothing and
// writes no register. Not clipped: the caller keeps y on the page and the
// whole output inside it. Register state as pZoomOutSprCp.
void pZoomPutImgMode(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height, int16_t fx,
                     int16_t fy) {
    if (fx == 0 || fy == 0) return;
    const uint16_t fyMag = uint16_t(fy < 0 ? -fy : fy);
    const uint16_t dstSeg = pageRowSeg(y);
    if (fx > 0)
        pZoomOutSprCp(image.seg, image.off, int16_t(width), width, height, dstSeg, uint16_t(x), PAGE_PITCH,
                      uint16_t(fx), fyMag);
    else
        pZoomInSprCp(image.seg, image.off, int16_t(width), width, height, dstSeg, uint16_t(x), PAGE_PITCH,
                     uint16_t(-fx), fyMag);
}

// The width x height block whose top-left byte is srcOff (rows srcPitch
// apart) drawn enlarged at column x of row segment dstSeg (rows dstPitch
// apart): destination pixel (c, r) shows source pixel (c / fx, r / fy).
// Colour 0 is transparent; nothing is clipped. A size or factor of 0 draws
// nothing and writes no register. Expects write mode 0 and a Bit Mask of
// 0xFF; leaves the sequencer index at 2 and the Map Mask at 0x0F.
void pZoomOutSprCp(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                   uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy) {
    zoomOut(PLAIN, srcSeg, srcOff, srcPitch, width, height, dstSeg, x, dstPitch, fx, fy);
}

// As pZoomOutSprCp, upside down: (c, r) shows (c / fx, H - 1 - r / fy).
void pZoomOutSprCpUD(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                     uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy) {
    zoomOut(UPSIDE_DOWN, srcSeg, srcOff, srcPitch, width, height, dstSeg, x, dstPitch, fx, fy);
}

// As pZoomOutSprCp, mirrored: (c, r) shows (W - 1 - c / fx, r / fy).
void pZoomOutSprCpMir(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                      uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy) {
    zoomOut(MIRRORED, srcSeg, srcOff, srcPitch, width, height, dstSeg, x, dstPitch, fx, fy);
}

// As pZoomOutSprCp, mirrored and upside down.
void pZoomOutSprCpMirUD(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                        uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy) {
    zoomOut(MIRRORED | UPSIDE_DOWN, srcSeg, srcOff, srcPitch, width, height, dstSeg, x, dstPitch, fx, fy);
}

// The block reduced to W / fx columns by H / fy rows (remainders dropped):
// destination pixel (c, r) shows source pixel (c x fx, r x fy), the top-left
// pixel of each fx x fy cell. A factor of 0, or a block narrower than fx or
// lower than fy, draws nothing and writes no register. Otherwise as
// pZoomOutSprCp.
void pZoomInSprCp(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                  uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy) {
    zoomIn(PLAIN, srcSeg, srcOff, srcPitch, width, height, dstSeg, x, dstPitch, fx, fy);
}

// As pZoomInSprCp, upside down: (c, r) shows (c x fx, H - 1 - r x fy); the
// cells are counted from the bottom row.
void pZoomInSprCpUD(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                    uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy) {
    zoomIn(UPSIDE_DOWN, srcSeg, srcOff, srcPitch, width, height, dstSeg, x, dstPitch, fx, fy);
}

// As pZoomInSprCp, mirrored: (c, r) shows (W - 1 - c x fx, r x fy); the
// cells are counted from the last column, so the result is not the mirror
// image of the plain one when fx does not divide W.
void pZoomInSprCpMir(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                     uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy) {
    zoomIn(MIRRORED, srcSeg, srcOff, srcPitch, width, height, dstSeg, x, dstPitch, fx, fy);
}

// As pZoomInSprCp, mirrored and upside down.
void pZoomInSprCpMirUD(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                       uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy) {
    zoomIn(MIRRORED | UPSIDE_DOWN, srcSeg, srcOff, srcPitch, width, height, dstSeg, x, dstPitch, fx, fy);
}
