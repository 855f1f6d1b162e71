// The per-byte paths of video memory, inline so that the machine's CPU
// accesses (pc::cpuRead, pc::cpuWrite) compile into them. They read only the
// derived state of state.h and the latches.
#pragma once

#include <cstdint>

#include "pc/vga/state.h"

namespace pc::vga::detail {

// 0x00 or 0xFF in plane byte p for each set bit p of the low four bits.
inline constexpr uint32_t expandPlanes(uint8_t bits) {
    uint32_t w = 0;
    for (int p = 0; p < 4; ++p)
        if (bits & (1 << p)) w |= 0xFFu << (8 * p);
    return w;
}

inline constexpr uint8_t rotateRight(uint8_t v, int n) { return n ? uint8_t(v >> n | v << (8 - n)) : v; }

// The four plane bytes that a write of v stores, before the plane enables.
inline uint32_t writeData(uint8_t v) {
    const WritePath& w = writePath;
    const uint32_t latches = memory.latches;
    uint32_t data, mask = w.bitMask;
    switch (w.mode) {
        case 0: {
            uint32_t cpu = 0x01010101u * rotateRight(v, w.rotate);
            data = (cpu & ~w.enableSetReset) | (w.setReset & w.enableSetReset);
            break;
        }
        case 1:
            return latches;
        case 2:
            data = expandPlanes(v);
            break;
        default:  // 3: the rotated byte ANDed with the bit mask is the mask; set/reset is the data
            mask &= 0x01010101u * rotateRight(v, w.rotate);
            data = w.setReset;
            break;
    }
    switch (w.function) {
        case 1:
            data &= latches;
            break;
        case 2:
            data |= latches;
            break;
        case 3:
            data ^= latches;
            break;
        default:
            break;
    }
    return (data & mask) | (latches & ~mask);
}

inline void storeMasked(uint32_t addr, uint32_t data, uint32_t enable) {
    uint32_t old = loadWord(addr, memory);
    storeWord(addr, (old & ~enable) | (data & enable), memory);
}

// The planes a write at off may reach: the map mask's and the addressing's.
inline uint32_t planeEnable(uint16_t off) { return writePath.mapMask & addressing.planeSelect[off & 3]; }

// The write modes' full pipeline, out of line (memory.cpp).
void writeGeneral(uint16_t off, uint8_t v);

inline void writeOne(uint16_t off, uint8_t v) {
    switch (writePath.store) {
        case StoreKind::AllPlanes:
            return storeWord(off, 0x01010101u * v, memory);
        case StoreKind::OnePlane:
            memory.bytes()[uint32_t(off) * 4 + writePath.plane] = v;
            memory.noteWritten(off, 1);
            return;
        default:
            break;
    }
    uint32_t data;
    switch (writePath.kind) {
        case WriteKind::Plain:
            data = 0x01010101u * v;
            break;
        case WriteKind::Latches:
            data = memory.latches;
            break;
        default:
            return writeGeneral(off, v);
    }
    storeMasked(off & addressing.addressMask, data, planeEnable(off));
}

// count writes of v from the planar offset off on, no wrap, as a plain
// planar write stores them (writePath.plainPlanar holds).
inline void fillPlain(uint16_t off, uint32_t count, uint8_t v) {
    if (count == 0) return;
    memory.noteWritten(off, count);
    switch (writePath.store) {
        case StoreKind::AllPlanes:
            std::memset(memory.words + off, v, size_t(count) * 4);
            return;
        case StoreKind::OnePlane: {
            uint8_t* p = memory.bytes() + uint32_t(off) * 4 + writePath.plane;
            for (uint32_t k = 0; k < count; ++k) p[4 * k] = v;
            return;
        }
        default: {
            const uint32_t enable = writePath.mapMask, data = 0x01010101u * v & enable;
            uint32_t* w = memory.words + off;
            for (uint32_t k = 0; k < count; ++k) w[k] = (w[k] & ~enable) | data;
            return;
        }
    }
}

inline uint8_t readOne(uint16_t off) {
    const ReadPath& r = readPath;
    memory.latches = loadWord(off & addressing.addressMask, memory);
    if (!r.colorCompare) return uint8_t(memory.latches >> r.planeShift[off & 3]);
    // Read mode 1: a bit is 1 where every plane that takes part matches the
    // colour compare value.
    uint32_t diff = (memory.latches ^ r.compare) & r.dontCare;
    return uint8_t(~(diff | diff >> 8 | diff >> 16 | diff >> 24));
}

}  // namespace pc::vga::detail
