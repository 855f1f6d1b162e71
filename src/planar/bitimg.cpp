// One-bit image blits.
//
// An image is H rows of B bytes, packed (B is also the row pitch), eight
// pixels a byte. pBitImgCp and pZoomOutBitImgCp take bit 7 as the leftmost
// pixel and walk the image column by column like the sprites, one
// destination column per bit; pFBitImgCp takes each nibble of a byte as the
// Map Mask of one 4-pixel group (pixel k of a group in bit k), so one store
// colours up to four pixels.
//
// B and H are the low bytes of their arguments, counted as signed 8-bit
// numbers: 1 to 127. A count of 0 or a "negative" one (128 and up) would
// run an 8-bit counter round 256 times or more, so it draws nothing and
// writes no register, as does a factor of 0.
#include "planar/bitimg.h"

#include "core/vgaregs.h"
#include "dos/accel.h"
#include "dos/dos.h"
#include "planar/colwalk.h"

namespace {

// The count in the low byte of n, or 0 where it is not 1 to 127.
uint16_t count8(uint16_t n) {
    const int8_t c = int8_t(uint8_t(n));
    return c > 0 ? uint16_t(c) : 0;
}

// One destination column of a one-bit walk: for each of rows source bytes
// (s, s + srcStep, ...) repeat destination rows (d, d + dstPitch, ...), for
// each one a read of the source byte and, where its bit 8 - shift is set
// (shift 1 for bit 7, 8 for bit 0), pokeb(destination, colour); then
// outportb(SC_DATA, next), the Map Mask of the next column. The bit is
// tested by shifting a fresh copy of its byte left past it and looking at
// the bit shifted out.
void bitColumn(uint16_t srcSeg, uint16_t s, int16_t srcStep, uint16_t rows, uint16_t dstSeg, uint16_t d,
               int16_t dstPitch, uint16_t repeat, unsigned shift, uint8_t colour, uint8_t next) {
    if (dos::accel::bitColumn(dos::MK_FP(srcSeg, s), srcStep, rows, dos::MK_FP(dstSeg, d), dstPitch, repeat,
                              shift, colour, next))
        return;
    for (uint16_t r = rows; r != 0; --r, s = uint16_t(s + srcStep)) {
        for (uint16_t j = repeat; j != 0; --j, d = uint16_t(d + dstPitch))
            if ((unsigned(dos::peekb(srcSeg, s)) << shift) & 0x100) dos::pokeb(dstSeg, d, colour);
    }
    dos::outportb(SC_DATA, next);
}

// The column walk over the image's 8 x B bit columns, each repeated fx
// times across and each row fy times down. Leaves the sequencer index at 2
// and the Map Mask at 0x0F. The machine takes the whole walk at once where
// it can; otherwise each destination column with the Map Mask write after
// it, its walk down coming back to the column's top, so that only the
// carry moves the destination on.
void bitWalk(uint16_t srcSeg, uint16_t s, uint16_t bytes, uint16_t rows, uint16_t dstSeg, uint16_t x,
             uint16_t dstPitch, uint8_t colour, uint16_t fx, uint16_t fy) {
    if (dos::accel::bitBlock(dos::MK_FP(srcSeg, s), bytes, rows, dstSeg, x, int16_t(dstPitch), colour, fx,
                             fy))
        return;
    uint8_t m = beginColumns(x);
    uint16_t d = uint16_t(x >> 2);
    for (uint16_t b = bytes; b != 0; --b) {
        for (unsigned shift = 1; shift <= 8; ++shift) {
            for (uint16_t k = fx; k != 0; --k) {
                bitColumn(srcSeg, s, int16_t(bytes), rows, dstSeg, d, int16_t(dstPitch), fy, shift, colour,
                          nextMask(m));
                nextColumn(m, d);
            }
        }
        s = uint16_t(s + 1);
    }
    dos::outportb(SC_DATA, 0x0F);
}

}  // namespace

// Draws the one-bit image at srcSeg:srcOff, bytesPerRow bytes by rows rows
// (each 1 to 127, low bytes only), as 8 x B by H pixels at column x of row
// segment dstSeg, rows dstPitch apart: set bits in the colour (its low
// byte), bit 7 leftmost. Not clipped. Writes the Map Mask 8 x B + 2 times.
// Expects write mode 0 and a Bit Mask of 0xFF; leaves the sequencer index at
// 2 and the Map Mask at 0x0F.
void pBitImgCp(uint16_t srcSeg, uint16_t srcOff, uint16_t bytesPerRow, uint16_t rows, uint16_t dstSeg,
               uint16_t x, int16_t dstPitch, uint16_t colour) {
    pZoomOutBitImgCp(srcSeg, srcOff, bytesPerRow, rows, dstSeg, x, dstPitch, colour, 1, 1);
}

// As pBitImgCp with every bit an fx x fy block: destination pixel (c, r)
// shows bit 7 - (c / fx) mod 8 of byte (c / fx) / 8 of source row r / fy.
// Writes the Map Mask 8 x B x fx + 2 times; a factor of 0 draws nothing.
void pZoomOutBitImgCp(uint16_t srcSeg, uint16_t srcOff, uint16_t bytesPerRow, uint16_t rows, uint16_t dstSeg,
                      uint16_t x, int16_t dstPitch, uint16_t colour, uint16_t fx, uint16_t fy) {
    const uint16_t bytes = count8(bytesPerRow), height = count8(rows);
    if (bytes == 0 || height == 0 || fx == 0 || fy == 0) return;
    bitWalk(srcSeg, srcOff, bytes, height, dstSeg, x, uint16_t(dstPitch), uint8_t(colour), fx, fy);
}

// Draws the image at byte dstOff of segment dstSeg (a pixel column that is
// a multiple of 4), rows dstPitch apart, in the nibble bit order: the high
// nibble holds pixels 0 to 3, the low nibble pixels 4 to 7, bit k of a
// nibble the group's plane k. Two Map Mask writes and two stores per source
// byte, in ascending source order. Counts as pBitImgCp. Expects write mode
// 0 and a Bit Mask of 0xFF; leaves the sequencer index at 2 and the Map Mask
// at 0x0F.
void pFBitImgCp(uint16_t srcSeg, uint16_t srcOff, uint16_t bytesPerRow, uint16_t rows, uint16_t dstSeg,
                uint16_t dstOff, int16_t dstPitch, uint16_t colour) {
    const uint16_t bytes = count8(bytesPerRow), height = count8(rows);
    if (bytes == 0 || height == 0) return;
    const uint8_t c = uint8_t(colour);
    const uint16_t nextRow = uint16_t(uint16_t(dstPitch) - 2 * bytes);
    if (dos::accel::nibbleBlock(dos::MK_FP(srcSeg, srcOff), bytes, height, dos::MK_FP(dstSeg, dstOff),
                                dstPitch, c))
        return;
    dos::outportb(SC_INDEX, SC_MAPMASK);
    uint16_t s = srcOff, d = dstOff;
    for (uint16_t r = height; r != 0; --r) {
        for (uint16_t i = bytes; i != 0; --i) {
            const uint8_t v = dos::peekb(srcSeg, s);
            dos::outportb(SC_DATA, uint8_t(v >> 4));
            dos::pokeb(dstSeg, d, c);
            dos::outportb(SC_DATA, uint8_t(v & 0x0F));
            dos::pokeb(dstSeg, uint16_t(d + 1), c);
            d = uint16_t(d + 2);
            s = uint16_t(s + 1);
        }
        d = uint16_t(d + nextRow);
    }
    dos::outportb(SC_DATA, 0x0F);
}
