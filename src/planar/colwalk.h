// Pieces of the column walk that the zoomed sprites and the one-bit blits
// share: the Map Mask programmed once per destination column, the next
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

// a x b modulo 65,536, as the 16-bit multiply of a walk's set-up forms it.
// Taken in unsigned 32 bits: two 16-bit counts would overflow an int.
inline uint16_t mul16(uint16_t a, uint16_t b) { return uint16_t(uint32_t(a) * b); }
