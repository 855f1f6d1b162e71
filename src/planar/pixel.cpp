// Pixels, spans, boxes and fills: the single-colour building blocks of the
// planar kit.
//
// Every routine here works in unchained video memory: pixel x of a row lies
// in plane x mod 4 at byte x / 4, and the planes a store reaches are chosen
// through the sequencer's Map Mask. All of them expect write mode 0 with a
// Bit Mask of 0xFF (what vga320Mode leaves) and, when they write pixels,
// leave the Map Mask at 0x0F with the sequencer index at 2. None checks that
// its pixels lie on the page; the clipped routines (clip.cpp) are for callers
// that cannot vouch for their arguments. Each routine offers its call to
// the machine's fast form first (dos/accel.h) and makes the accesses one by
// one where that is refused.

#include "core/vgaregs.h"
#include "dos/accel.h"
#include "dos/dos.h"
#include "planar/mode.h"
#include "planar/prim.h"

namespace {

// Map Mask values for the first and last byte of a run. The right mask
// keeps the kit's rotated form (0xE1 rotated left by x mod 4); the adapter
// only looks at the low nibble, so the high bits ride along harmlessly.
constexpr uint8_t kLeftMask[4] = {0x0F, 0x1E, 0x3C, 0x78};
constexpr uint8_t kRightMask[4] = {0xE1, 0xC3, 0x87, 0x0F};

// The plain accesses of the routines below, where the machine did not take
// them: out of line, so that a routine taken costs its caller no frame.

[[gnu::noinline]] void bytePutEach(uint16_t seg, uint16_t x, uint8_t c) {
    dos::outport(SC_INDEX, uint16_t(1u << (x & 3)) << 8 | SC_MAPMASK);
    dos::pokeb(seg, uint16_t(x >> 2), c);
    dos::outport(SC_INDEX, 0x0F00 | SC_MAPMASK);
}

[[gnu::noinline]] uint16_t byteGetEach(uint16_t seg, uint16_t x) {
    dos::outport(GC_INDEX, uint16_t((x & 0xFF) << 8 | GC_READMAP));
    return dos::peekb(seg, uint16_t(x >> 2));
}

// count rows of a rep stosb of `bytes` bytes (a pokeb for one byte): the
// first at seg:off, each further one pitch bytes on (the offset wrapping
// within the segment). Offered to the machine's form in blocks: where an
// event falls inside the rows, those before it and after it are still
// taken at once, halving the block until one fits, and only the row the
// event falls in is stored byte by byte.
void storeRows(uint16_t seg, uint16_t off, int16_t pitch, uint16_t bytes, uint16_t count, uint8_t c) {
    while (count != 0) {
        uint16_t k = count;
        while (k != 0 && !dos::accel::storeRows(seg, off, pitch, bytes, k, c)) k = uint16_t(k / 2);
        if (k == 0) {
            if (bytes == 1)
                dos::pokeb(seg, off, c);
            else
                dos::repStosb(dos::MK_FP(seg, off), c, bytes);
            k = 1;
        }
        off = uint16_t(off + k * pitch), count = uint16_t(count - k);
    }
}

// count pokeb down a column: the first at seg:off, each further one pitch
// bytes on (the offset wrapping within the segment).
void pokeColumn(uint16_t seg, uint16_t off, int16_t pitch, uint16_t count, uint8_t c) {
    storeRows(seg, off, pitch, 1, count, c);
}

[[gnu::noinline]] void spanEach(uint16_t seg, uint16_t x1, uint16_t x2, uint8_t c) {
    const uint16_t b1 = uint16_t(x1 >> 2), b2 = uint16_t(x2 >> 2);
    const uint8_t left = kLeftMask[x1 & 3], right = kRightMask[x2 & 3];
    dos::outportb(SC_INDEX, SC_MAPMASK);
    if (b1 == b2) {
        dos::outportb(SC_DATA, uint8_t(left & right));
        dos::pokeb(seg, b1, c);
    } else {
        dos::outportb(SC_DATA, left);
        dos::pokeb(seg, b1, c);
        dos::outportb(SC_DATA, right);
        dos::pokeb(seg, b2, c);
        dos::outportb(SC_DATA, 0x0F);
        dos::repStosb(dos::MK_FP(seg, uint16_t(b1 + 1)), c, uint16_t(b2 - b1 - 1));
    }
    dos::outportb(SC_DATA, 0x0F);
}

}  // namespace

// Sets pixel x of the row at seg to the colour (its low byte).
// Two 16-bit writes to the sequencer: the plane of x, then all planes again.
void pBytePut(uint16_t seg, uint16_t x, uint16_t colour) {
    if (dos::accel::bytePut(seg, x, uint8_t(colour))) return;
    bytePutEach(seg, x, uint8_t(colour));
}

// Returns pixel x of the row at seg (0..255). Selects plane x mod 4 through
// Read Map Select with one 16-bit write (the adapter takes the two low bits of
// x's low byte) and leaves it there, with the graphics controller index at 4.
// Expects read mode 0. The Map Mask is not touched.
uint16_t pByteGet(uint16_t seg, uint16_t x) {
    uint8_t value;
    if (dos::accel::byteGet(seg, x, value)) return value;
    return byteGetEach(seg, x);
}

// Sets pixel x in count rows: the first row at seg, each further one pitch
// bytes on (the segment stays, the offset wraps within it). Programs the Map
// Mask once, with byte writes. A count of 0 draws nothing and writes no
// register.
void pImgVFill(uint16_t seg, uint16_t x, int16_t pitch, uint16_t count, uint16_t colour) {
    if (count == 0 || dos::accel::vFill(seg, x, pitch, count, uint8_t(colour))) return;
    dos::outportb(SC_INDEX, SC_MAPMASK);
    dos::outportb(SC_DATA, uint8_t(1u << (x & 3)));
    pokeColumn(seg, uint16_t(x >> 2), pitch, count, uint8_t(colour));
    dos::outportb(SC_DATA, 0x0F);
}

// Sets pixels x1 to x2 (both included) of the row at seg. At most three Map
// Mask writes plus the restore, with byte writes; the middle bytes are stored
// with all planes on, four pixels a store. Expects x1 <= x2; reversed ends
// draw nothing and write no register (the clipped pCLineH2 orders them).
void pImgHFill(uint16_t seg, uint16_t x1, uint16_t x2, uint16_t colour) {
    if (x1 > x2 || dos::accel::hFill(seg, x1, x2, uint8_t(colour))) return;
    spanEach(seg, x1, x2, uint8_t(colour));
}

// Fills the rectangle of columns x1 to x2 (both included) over count rows,
// the first at seg and each further one pitch bytes on. The two edge columns
// are written column by column, the middle row by row, so the Map Mask is
// programmed at most four times whatever the size; the last write is one
// 16-bit output of 0x0F02. Expects x1 <= x2 and count >= 1; anything else
// draws nothing and writes no register.
void pImgFill(uint16_t seg, uint16_t x1, int16_t pitch, uint16_t x2, uint16_t count, uint16_t colour) {
    if (x1 > x2 || count == 0) return;
    const uint8_t c = uint8_t(colour);
    if (dos::accel::fillRect(seg, x1, pitch, x2, count, c)) return;
    const uint16_t b1 = uint16_t(x1 >> 2);
    const uint16_t b2 = uint16_t(x2 >> 2);
    const uint8_t left = kLeftMask[x1 & 3];
    const uint8_t right = kRightMask[x2 & 3];
    dos::outportb(SC_INDEX, SC_MAPMASK);
    if (b1 == b2) {
        dos::outportb(SC_DATA, uint8_t(left & right));
        pokeColumn(seg, b1, pitch, count, c);
    } else {
        dos::outportb(SC_DATA, left);
        pokeColumn(seg, b1, pitch, count, c);
        dos::outportb(SC_DATA, right);
        pokeColumn(seg, b2, pitch, count, c);
        dos::outportb(SC_DATA, 0x0F);
        const uint16_t middle = uint16_t(b2 - b1 - 1);
        if (middle != 0) storeRows(seg, uint16_t(b1 + 1), pitch, middle, count, c);
    }
    dos::outport(SC_INDEX, 0x0F00 | SC_MAPMASK);
}

// Outlines the rectangle with corners (x1, y1) and (x2, y2) on the drawing
// page, one pixel wide, corners included (each corner is written twice). The
// whole rectangle must lie on the page. Expects x1 <= x2 and y1 <= y2;
// reversed corners draw nothing (pCBox2 accepts either order).
void pBox2(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
    if (x1 > x2 || y1 > y2) return;
    const uint16_t top = pageRowSeg(y1);
    const uint16_t height = uint16_t(y2 - y1 + 1);
    pImgHFill(top, uint16_t(x1), uint16_t(x2), colour);
    pImgHFill(pageRowSeg(y2), uint16_t(x1), uint16_t(x2), colour);
    pImgVFill(top, uint16_t(x1), 80, height, colour);
    pImgVFill(top, uint16_t(x2), 80, height, colour);
}

// Outlines the width x height rectangle whose top-left corner is (x, y) on
// the drawing page; the same four spans as pBox2. The whole rectangle must
// lie on the page. A width or height below 1 draws nothing.
void pBoxL(int16_t x, int16_t y, int16_t width, int16_t height, uint16_t colour) {
    if (width < 1 || height < 1) return;
    const uint16_t x2 = uint16_t(x + width - 1);
    const int16_t y2 = int16_t(uint16_t(y + height - 1));
    const uint16_t top = pageRowSeg(y);
    pImgHFill(top, uint16_t(x), x2, colour);
    pImgHFill(pageRowSeg(y2), uint16_t(x), x2, colour);
    pImgVFill(top, uint16_t(x), 80, uint16_t(height), colour);
    pImgVFill(top, x2, 80, uint16_t(height), colour);
}
