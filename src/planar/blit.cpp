// Planar fills, block copies and transparent sprites.
//
// The sprite and read-back routines walk their block column by column: the
// plane of a column is selected once (Map Mask or Read Map Select), then the
// column's rows are moved; the next column's plane follows from one 8-bit
// rotation of the mask, and the carry out of bit 7 (plane 3 back to plane 0)
// moves the byte address on by one. All offset arithmetic is 16-bit and
// wraps within its segment, as it did on the 8086.
#include "planar/blit.h"

#include "core/vgaregs.h"
#include "planar/colwalk.h"
#include "planar/mode.h"

namespace {

constexpr uint16_t VIDEO_SEG = 0xA000;
constexpr int16_t PAGE_PITCH = 80;

// The map mask value of plane x mod 4: the plane bit in both nibbles, so an
// 8-bit rotation walks the planes 0, 1, 2, 3, 0, ...
uint8_t firstMask(uint16_t x) { return uint8_t(0x11 << (x & 3)); }

// The column walk that all four sprite copies share (colwalk.h). s is the
// first source byte; rowStep and colStep move it down a destination row and
// right a destination column. Colour 0 is transparent. Leaves the sequencer
// index at 2 and the Map Mask at 0x0F; writes the Map Mask W + 2 times.
void spriteWalk(uint16_t srcSeg, uint16_t s, int16_t rowStep, int16_t colStep, uint16_t width,
                uint16_t height, uint16_t dstSeg, uint16_t x, int16_t dstPitch) {
    columnWalk(srcSeg, s, rowStep, colStep, width, height, 1, 1, dstSeg, x, dstPitch);
}

// The part of a w x h sprite at (x, y) that lies in the clip window, as
// inclusive bounds, and how far it is from the sprite's far edges. The far
// edges are formed in 32 bits: a sprite reaching past 32767 keeps what lies
// in the window, and one of width or height 0 is empty wherever it is.
struct Clip {
    int32_t x0, x1, y0, y1;
    uint32_t cutLeft, cutRight, cutTop, cutBottom;  // columns and rows left out on each side
    bool empty() const { return x1 < x0 || y1 < y0; }
};

Clip clipToWindow(int16_t x, int16_t y, uint16_t w, uint16_t h) {
    const int32_t right = int32_t(x) + w - 1, bottom = int32_t(y) + h - 1;
    Clip k{};
    k.x0 = x > _XL ? x : _XL;
    k.x1 = right < _XR ? right : _XR;
    k.y0 = y > _YL ? y : _YL;
    k.y1 = bottom < _YR ? bottom : _YR;
    if (k.empty()) return k;
    k.cutLeft = uint32_t(k.x0 - x);
    k.cutRight = uint32_t(right - k.x1);
    k.cutTop = uint32_t(k.y0 - y);
    k.cutBottom = uint32_t(bottom - k.y1);
    return k;
}

// The clipped block's first byte: the image offset plus rows x w plus
// columns, in 16 bits as the routine's offset arithmetic goes.
uint16_t blockOffset(dos::FarPtr image, uint32_t rows, uint16_t w, uint32_t columns) {
    return uint16_t(image.off + rows * w + columns);
}

}  // namespace

// Unclipped transparent copy of a width x height block of a linear image
// (top-left byte at srcOff, rows srcPitch apart) to the planar block at
// column x of row segment dstSeg, rows dstPitch apart. Width and height at
// least 1. Expects write mode 0 and a Bit Mask of 0xFF; leaves the sequencer
// index at 2 and the Map Mask at 0x0F.
void pSprCp(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
            uint16_t dstSeg, uint16_t x, int16_t dstPitch) {
    spriteWalk(srcSeg, srcOff, srcPitch, 1, width, height, dstSeg, x, dstPitch);
}

// As pSprCp, the block upside down: reading starts at its bottom row.
void pSprCpUD(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
              uint16_t dstSeg, uint16_t x, int16_t dstPitch) {
    uint16_t s = uint16_t(srcOff + mul16(uint16_t(height - 1), uint16_t(srcPitch)));
    spriteWalk(srcSeg, s, int16_t(-srcPitch), 1, width, height, dstSeg, x, dstPitch);
}

// As pSprCp, the block mirrored: reading starts at its last column.
void pSprCpMir(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
               uint16_t dstSeg, uint16_t x, int16_t dstPitch) {
    uint16_t s = uint16_t(srcOff + width - 1);
    spriteWalk(srcSeg, s, srcPitch, -1, width, height, dstSeg, x, dstPitch);
}

// As pSprCp, mirrored and upside down: reading starts at the block's
// bottom-right byte.
void pSprCpMirUD(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                 uint16_t dstSeg, uint16_t x, int16_t dstPitch) {
    uint16_t s = uint16_t(srcOff + mul16(uint16_t(height - 1), uint16_t(srcPitch)) + width - 1);
    spriteWalk(srcSeg, s, int16_t(-srcPitch), -1, width, height, dstSeg, x, dstPitch);
}

namespace {

using SpriteCopy = void (*)(uint16_t, uint16_t, int16_t, uint16_t, uint16_t, uint16_t, uint16_t, int16_t);

// The clipped sprite in orientation 0-3 (bit 0 mirrored, bit 1 upside
// down): the part in the window handed to the unclipped copy of that
// orientation, starting at the image byte that the whole sprite shows at the
// part's first drawn column and row.
void clippedSprite(int orientation, int16_t x, int16_t y, dos::FarPtr image, uint16_t width,
                   uint16_t height) {
    static constexpr SpriteCopy kCopy[4] = {pSprCp, pSprCpMir, pSprCpUD, pSprCpMirUD};
    const Clip k = clipToWindow(x, y, width, height);
    if (k.empty()) return;
    const uint32_t rows = orientation & 2 ? k.cutBottom : k.cutTop;
    const uint32_t columns = orientation & 1 ? k.cutRight : k.cutLeft;
    kCopy[orientation](image.seg, blockOffset(image, rows, width, columns), int16_t(width),
                       uint16_t(k.x1 - k.x0 + 1), uint16_t(k.y1 - k.y0 + 1), pageRowSeg(int16_t(k.y0)),
                       uint16_t(k.x0), PAGE_PITCH);
}

}  // namespace

// Packed w x h image with its top-left corner at (x, y) of the drawing page
// (_PSEG), clipped to the clip window, plain. Takes any arguments: the
// picture is never shifted by clipping, the part outside the window is left
// out, and a width or height of 0 draws nothing. An empty clip writes no
// register. Register state as pSprCp.
void pCTrpRImg0(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height) {
    clippedSprite(0, x, y, image, width, height);
}

// As pCTrpRImg0, mirrored.
void pCTrpRImg1(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height) {
    clippedSprite(1, x, y, image, width, height);
}

// As pCTrpRImg0, upside down.
void pCTrpRImg2(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height) {
    clippedSprite(2, x, y, image, width, height);
}

// As pCTrpRImg0, mirrored and upside down.
void pCTrpRImg3(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height) {
    clippedSprite(3, x, y, image, width, height);
}

// Clipped transparent sprite in the given orientation: 1 mirrored, 2 upside
// down, 3 both, any other value plain.
void pPutImgMode(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height,
                 int16_t orientation) {
    switch (orientation) {
        case 1:
            pCTrpRImg1(x, y, image, width, height);
            break;
        case 2:
            pCTrpRImg2(x, y, image, width, height);
            break;
        case 3:
            pCTrpRImg3(x, y, image, width, height);
            break;
        default:
            pCTrpRImg0(x, y, image, width, height);
            break;
    }
}

// Copies the width x height planar block at column x of row segment srcSeg
// (rows srcPitch apart) into a linear image at dstSeg:dstOff (rows dstPitch
// apart), colour 0 included. Width and height at least 1. Expects read mode
// 0; leaves the graphics controller index at 4 and the read plane at
// (x + width) mod 4. The Map Mask is not touched.
void pGetImage(uint16_t srcSeg, uint16_t x, int16_t srcPitch, uint16_t width, uint16_t height,
               uint16_t dstSeg, uint16_t dstOff, int16_t dstPitch) {
    dos::outportb(GC_INDEX, GC_READMAP);
    uint8_t plane = uint8_t(x);
    dos::outportb(GC_DATA, plane);
    uint16_t s = uint16_t(x >> 2);
    uint8_t m = firstMask(x);
    uint16_t d = dstOff;
    const uint16_t srcBack = mul16(height, uint16_t(srcPitch));
    const uint16_t dstBack = mul16(height, uint16_t(dstPitch));
    for (uint16_t c = 0; c < width; ++c) {
        for (uint16_t r = 0; r < height; ++r) {
            dos::pokeb(dstSeg, d, dos::peekb(srcSeg, s));
            s = uint16_t(s + srcPitch);
            d = uint16_t(d + dstPitch);
        }
        plane = uint8_t(plane + 1);
        dos::outportb(GC_DATA, plane);
        bool carry = (m & 0x80) != 0;
        m = uint8_t((m << 1) | (m >> 7));
        if (carry) ++s;
        s = uint16_t(s - srcBack);
        d = uint16_t(d - dstBack + 1);
    }
}

// Copies height rows of widthBytes bytes, each row in ascending order with
// one byte per transfer, rows srcPitch and dstPitch apart. Width 0 copies
// nothing. Programs no register: between two places in video memory under
// write mode 1 each byte moves the four latched pixels into the planes the
// Map Mask enables.
void pImgCpLU(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t widthBytes, uint16_t height,
              uint16_t dstSeg, uint16_t dstOff, int16_t dstPitch) {
    if (dos::accel::latchedRows(dos::MK_FP(dstSeg, dstOff), dos::MK_FP(srcSeg, srcOff), widthBytes, height,
                                srcPitch, dstPitch))
        return;
    for (uint16_t r = 0; r < height; ++r) {
        dos::repMovsb(dos::MK_FP(dstSeg, dstOff), dos::MK_FP(srcSeg, srcOff), widthBytes);
        srcOff = uint16_t(srcOff + srcPitch);
        dstOff = uint16_t(dstOff + dstPitch);
    }
}

// 16 consecutive source bytes to 8 rows of 2 bytes, dstPitch apart, each row
// one 16-bit transfer (read both bytes, then write both). Programs no
// register; the write mode and Map Mask in force decide what reaches the
// planes.
//
// From video memory to video memory under write mode 1 the latches are only
// one byte wide: the transfer's two reads load them in turn, so both bytes
// written carry the planes of the second source byte of the word. A latched
// copy of a block that must keep every byte goes a byte at a time
// (pVRAMSprCp, pImgCpLU).
void p8x8BlockCp(uint16_t srcSeg, uint16_t srcOff, uint16_t dstSeg, uint16_t dstOff, int16_t dstPitch) {
    dos::poke(dstSeg, dstOff, dos::peek(srcSeg, srcOff));
    dos::poke(dstSeg, uint16_t(dstOff + dstPitch), dos::peek(srcSeg, uint16_t(srcOff + 2)));
    dos::poke(dstSeg, uint16_t(dstOff + 2 * dstPitch), dos::peek(srcSeg, uint16_t(srcOff + 4)));
    dos::poke(dstSeg, uint16_t(dstOff + 3 * dstPitch), dos::peek(srcSeg, uint16_t(srcOff + 6)));
    dos::poke(dstSeg, uint16_t(dstOff + 4 * dstPitch), dos::peek(srcSeg, uint16_t(srcOff + 8)));
    dos::poke(dstSeg, uint16_t(dstOff + 5 * dstPitch), dos::peek(srcSeg, uint16_t(srcOff + 10)));
    dos::poke(dstSeg, uint16_t(dstOff + 6 * dstPitch), dos::peek(srcSeg, uint16_t(srcOff + 12)));
    dos::poke(dstSeg, uint16_t(dstOff + 7 * dstPitch), dos::peek(srcSeg, uint16_t(srcOff + 14)));
}

// Copies a widthBytes x height rectangle within segment 0xA000, from srcOff
// to dstOff, each byte into the planes its mask byte (maskSeg:maskOff, laid
// out like the source, same pitch) enables; the mask byte goes to the Map
// Mask unchanged. Source and mask rows are pitch apart, destination rows
// dstPitch. Meant for write mode 1, set by the caller and left as it is.
// Width and height at least 1. Leaves the sequencer index at 2 and the Map
// Mask at 0x0F.
void pVRAMSprCp(uint16_t srcOff, int16_t pitch, uint16_t widthBytes, uint16_t height, uint16_t maskSeg,
                uint16_t maskOff, uint16_t dstOff, int16_t dstPitch) {
    dos::outportb(SC_INDEX, SC_MAPMASK);
    for (uint16_t r = 0; r < height; ++r) {
        for (uint16_t i = 0; i < widthBytes; ++i) {
            dos::outportb(SC_DATA, dos::peekb(maskSeg, uint16_t(maskOff + i)));
            uint8_t v = dos::peekb(VIDEO_SEG, uint16_t(srcOff + i));
            dos::pokeb(VIDEO_SEG, uint16_t(dstOff + i), v);
        }
        srcOff = uint16_t(srcOff + pitch);
        maskOff = uint16_t(maskOff + pitch);
        dstOff = uint16_t(dstOff + dstPitch);
    }
    dos::outportb(SC_DATA, 0x0F);
}

// count bytes from srcSeg:srcOff to dstSeg:dstOff in ascending order, one
// byte per transfer; overlap gets no special treatment. Count 0 copies
// nothing. Programs no register.
void memCopy(uint16_t srcSeg, uint16_t srcOff, uint16_t count, uint16_t dstSeg, uint16_t dstOff) {
    dos::repMovsb(dos::MK_FP(dstSeg, dstOff), dos::MK_FP(srcSeg, srcOff), count);
}

// Stores count bytes of the colour from seg:off: an odd leading byte alone,
// then words holding the colour twice. Count 0 stores nothing. Programs no
// register: in video memory the Map Mask in force picks the planes.
void imgHFill(uint16_t seg, uint16_t off, uint16_t count, uint16_t colour) {
    uint8_t c = uint8_t(colour);
    if (count & 1) {
        dos::repStosb(dos::MK_FP(seg, off), c, 1);
        off = uint16_t(off + 1);
    }
    dos::repStosw(dos::MK_FP(seg, off), uint16_t(c | c << 8), uint16_t(count >> 1));
}
