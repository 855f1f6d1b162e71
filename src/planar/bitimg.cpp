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
#include "dos/dos.h"
#include "planar/colwalk.h"

namespace {

// The count in the low byte of n, or 0 where it is not 1 to 127.
uint16_t count8(uint16_t n) {
    const int8_t c = int8_t(uint8_t(n));
    return c > 0 ? uint16_t(c) : 0;
}

// The column walk over the image's 8 x B bit columns, each repeated fx
// times across and each row fy times down. A bit is tested by shifting a
// fresh copy of its byte left past it (1 place for bit 7, 8 for bit 0) and
// looking at the bit shifted out. Leaves the sequencer index at 2 and the
// Map Mask at 0x0F. The whole walk is taken at once when nothing could
// interrupt it and the machine can (dos::InStep::bitBlock); otherwise each
// destination column with the Map Mask write after it is one stretch, its
// walk down coming back to the column's top, so that only the carry moves
// the destination on.
void bitWalk(uint16_t srcSeg, uint16_t s, uint16_t bytes, uint16_t rows, uint16_t dstSeg, uint16_t x,
             uint16_t dstPitch, uint8_t colour, uint16_t fx, uint16_t fy) {
    const uint64_t columns = 8ull * bytes * fx, columnBytes = 2ull * rows * fy;
    if (dos::Step whole{columns + 3, wholeWalkBytes(columns * rows * fy)}) {
        if (dos::InStep::bitBlock(srcSeg, s, bytes, rows, dstSeg, x, int16_t(dstPitch), colour, fx, fy))
            return;
    }
    uint8_t m = beginColumns(x);
    uint16_t d = uint16_t(x >> 2);
    for (uint16_t b = bytes; b != 0; --b) {
        for (unsigned shift = 1; shift <= 8; ++shift) {
            for (uint16_t k = fx; k != 0; --k) {
                dos::inOneStep(1, columnBytes, [&](auto bus) {
                    bus.bitColumn(srcSeg, s, int16_t(bytes), rows, dstSeg, d, int16_t(dstPitch), fy, shift,
                                  colour);
                    nextColumnOf(bus, m, d);
                });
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
    const uint64_t n = uint64_t(bytes) * height;
    if (dos::Step whole{2 * n + 2, 3 * n}) {
        if (dos::InStep::nibbleBlock(dos::MK_FP(srcSeg, srcOff), bytes, height, dos::MK_FP(dstSeg, dstOff),
                                     dstPitch, c))
            return;
    }
    dos::inOneStep(2 * n + 2, 3 * n, [&](auto bus) {
        bus.outportb(SC_INDEX, SC_MAPMASK);
        uint16_t s = srcOff, d = dstOff;
        for (uint16_t r = height; r != 0; --r) {
            for (uint16_t i = bytes; i != 0; --i) {
                const uint8_t v = bus.peekb(srcSeg, s);
                bus.outportb(SC_DATA, uint8_t(v >> 4));
                bus.pokeb(dstSeg, d, c);
                bus.outportb(SC_DATA, uint8_t(v & 0x0F));
                bus.pokeb(dstSeg, uint16_t(d + 1), c);
                d = uint16_t(d + 2);
                s = uint16_t(s + 1);
            }
            d = uint16_t(d + nextRow);
        }
        bus.outportb(SC_DATA, 0x0F);
    });
}
