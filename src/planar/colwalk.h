// The column walk that the sprites, the zoomed sprites and the one-bit
// blits share: the Map Mask programmed once per destination column, the next
// plane from one 8-bit rotation of the mask value, and the 16-bit products
// the walks form once per call. Private to the kit.
#pragma once

#include <cstdint>

#include "core/vgaregs.h"
#include "dos/accel.h"
#include "dos/dos.h"

// Selects the Map Mask and enables the plane of column x: the value holds
// the plane bit in both nibbles (0x11 rotated left by x mod 4), so an 8-bit
// rotation walks the planes 0, 1, 2, 3, 0, ... Returns the value written.
inline uint8_t beginColumns(uint16_t x) {
    const uint8_t m = uint8_t(0x11 << (x & 3));
    dos::outportb(SC_INDEX, SC_MAPMASK);
    dos::outportb(SC_DATA, m);
    return m;
}

// The Map Mask value of the next destination column: m rotated left by one
// bit, which walks the planes 0, 1, 2, 3, 0, ...; the bit rotated out of
// bit 7 (plane 3 back to plane 0) moves the destination offset d one byte
// on, which nextColumn does.
inline uint8_t nextMask(uint8_t m) { return uint8_t(m << 1 | m >> 7); }
inline void nextColumn(uint8_t& m, uint16_t& d) {
    if (m & 0x80) d = uint16_t(d + 1);
    m = nextMask(m);
}

// a x b modulo 65,536, as the 16-bit multiply of a walk's set-up forms it.
// Taken in unsigned 32 bits: two 16-bit counts would overflow an int.
inline uint16_t mul16(uint16_t a, uint16_t b) { return uint16_t(uint32_t(a) * b); }

// One destination column of a sprite walk: for each of rows source bytes
// (s, s + srcStep, ...) repeat destination rows (d, d + dstPitch, ...), for
// each one v = peekb(source byte) and, unless v is 0, pokeb(destination,
// v); then outportb(SC_DATA, next), the Map Mask of the next column.
inline void spriteColumn(uint16_t srcSeg, uint16_t s, int16_t srcStep, uint16_t rows, uint16_t dstSeg,
                         uint16_t d, int16_t dstPitch, uint16_t repeat, uint8_t next) {
    if (dos::accel::spriteColumn(dos::MK_FP(srcSeg, s), srcStep, rows, dos::MK_FP(dstSeg, d), dstPitch,
                                 repeat, next))
        return;
    for (uint16_t r = rows; r != 0; --r, s = uint16_t(s + srcStep)) {
        for (uint16_t j = repeat; j != 0; --j, d = uint16_t(d + dstPitch)) {
            const uint8_t v = dos::peekb(srcSeg, s);
            if (v != 0) dos::pokeb(dstSeg, d, v);
        }
    }
    dos::outportb(SC_DATA, next);
}

// The walk over cols x rows source pixels from s, each repeated repX times
// across and repY times down; rowStep and colStep (16-bit, either sign) move
// s to the next source row and column. Colour 0 is transparent. Leaves the
// sequencer index at 2 and the Map Mask at 0x0F; writes the Map Mask
// cols x repX + 2 times.
//
// The machine takes the whole walk at once where it can; otherwise each
// destination column with the Map Mask write after it, whose walk down
// comes back to its top (the products taken in 16 bits), so that only the
// carry moves the destination on.
inline void columnWalk(uint16_t srcSeg, uint16_t s, int16_t rowStep, int16_t colStep, uint16_t cols,
                       uint16_t rows, uint16_t repX, uint16_t repY, uint16_t dstSeg, uint16_t x,
                       int16_t dstPitch) {
    if (dos::accel::spriteBlock(dos::MK_FP(srcSeg, s), rowStep, colStep, cols, rows, repX, repY, dstSeg, x,
                                dstPitch))
        return;
    uint8_t m = beginColumns(x);
    uint16_t d = uint16_t(x >> 2);
    for (uint16_t c = cols; c != 0; --c) {
        for (uint16_t k = repX; k != 0; --k) {
            spriteColumn(srcSeg, s, rowStep, rows, dstSeg, d, dstPitch, repY, nextMask(m));
            nextColumn(m, d);
        }
        s = uint16_t(s + colStep);
    }
    dos::outportb(SC_DATA, 0x0F);
}
