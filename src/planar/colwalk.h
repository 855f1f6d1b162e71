// The column walk that the sprites, the zoomed sprites and the one-bit
// blits share: the Map Mask programmed once per destination column, the next
// plane from one 8-bit rotation of the mask value, and the 16-bit products
// the walks form once per call. Private to the kit.
#pragma once

#include <cstdint>

#include "core/vgaregs.h"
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

// Moves the walk one destination column right: m rotated left by one bit
// and written to the Map Mask (through the access policy bus, dos.h); when
// the bit rotated out of bit 7 was set (plane 3 back to plane 0) the
// destination offset d moves one byte on.
template <class Bus>
inline void nextColumnOf(Bus, uint8_t& m, uint16_t& d) {
    const bool carry = (m & 0x80) != 0;
    m = uint8_t(m << 1 | m >> 7);
    Bus::outportb(SC_DATA, m);
    if (carry) d = uint16_t(d + 1);
}

// The bound of a whole walk taken at once (dos::InStep::columnBlock,
// bitBlock), in video-memory bytes: each of its destination pixels is a
// read of conventional memory, a sixth of a video byte's time, and at most
// one store.
inline uint64_t wholeWalkBytes(uint64_t pixels) { return pixels + (pixels + 5) / 6; }

// a x b modulo 65,536, as the 16-bit multiply of a walk's set-up forms it.
// Taken in unsigned 32 bits: two 16-bit counts would overflow an int.
inline uint16_t mul16(uint16_t a, uint16_t b) { return uint16_t(uint32_t(a) * b); }

// The walk over cols x rows source pixels from s, each repeated repX times
// across and repY times down; rowStep and colStep (16-bit, either sign) move
// s to the next source row and column. Colour 0 is transparent. Leaves the
// sequencer index at 2 and the Map Mask at 0x0F; writes the Map Mask
// cols x repX + 2 times.
//
// The whole walk is taken at once when nothing could interrupt it and the
// machine can (dos::InStep::columnBlock); otherwise each destination column
// with the Map Mask write after it is one stretch. A column's walk down
// comes back to its top (the products taken in 16 bits), so only the carry
// moves the destination on.
inline void columnWalk(uint16_t srcSeg, uint16_t s, int16_t rowStep, int16_t colStep, uint16_t cols,
                       uint16_t rows, uint16_t repX, uint16_t repY, uint16_t dstSeg, uint16_t x,
                       int16_t dstPitch) {
    const uint64_t columns = uint64_t(cols) * repX, columnBytes = 2ull * rows * repY;
    if (dos::Step whole{columns + 3, wholeWalkBytes(columns * rows * repY)}) {
        if (dos::InStep::columnBlock(srcSeg, s, rowStep, colStep, cols, rows, repX, repY, dstSeg, x,
                                     dstPitch))
            return;
    }
    uint8_t m = beginColumns(x);
    uint16_t d = uint16_t(x >> 2);
    for (uint16_t c = cols; c != 0; --c) {
        for (uint16_t k = repX; k != 0; --k) {
            dos::inOneStep(1, columnBytes, [&](auto bus) {
                bus.spriteColumn(srcSeg, s, rowStep, rows, dstSeg, d, dstPitch, repY);
                nextColumnOf(bus, m, d);
            });
        }
        s = uint16_t(s + colStep);
    }
    dos::outportb(SC_DATA, 0x0F);
}
