// The per-byte paths of video memory, inline so that the machine's CPU
// accesses (pc::cpuRead, pc::cpuWrite) compile into them. They read only the
// derived state of state.h and the latches.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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

// The kinds are tested in the order of a byte loop's cost: the word store
// laid out straight on, the plane byte one jump away, the latched word
// (the latched copy) out of the way of the kit's stores.
inline void writeOne(uint16_t off, uint8_t v) {
    switch (writePath.store) {
        case StoreKind::AllPlanes:
            [[likely]] return storeWord(off, 0x01010101u * v, memory);
        case StoreKind::OnePlane:
            memory.bytes()[uint32_t(off) * 4 + writePath.plane] = v;
            memory.noteWritten(off, 1);
            return;
        case StoreKind::Latches:
            [[unlikely]] return storeWord(off, memory.latches, memory);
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

// A plain planar write of v at address a under Map Mask value m: what
// writeOne does there with that Map Mask (writePath.plainPlanar holds).
inline void storePlanes(uint16_t a, uint8_t m, uint8_t v) {
    const uint32_t enable = planes::kExpanded.mask[m & kMapMaskBits];
    const uint32_t old = loadWord(a, memory);
    storeWord(a, (old & ~enable) | (0x01010101u * v & enable), memory);
}

// n latched writes of the plane words from `from` onto those at `to`
// (apart from each other): the planes that enable has on are taken.
inline void copyPlaneWords(uint8_t* to, const uint8_t* from, uint32_t n, uint32_t enable) {
    if (enable == ~0u) {
        std::memcpy(to, from, size_t(n) * 4);
        return;
    }
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t old, word;
        std::memcpy(&old, to + 4 * i, 4);
        std::memcpy(&word, from + 4 * i, 4);
        old = (old & ~enable) | (word & enable);
        std::memcpy(to + 4 * i, &old, 4);
    }
}

// count plain planar writes of v from address a under Map Mask 0x0F (no
// wrap).
inline void storeAllPlanes(uint16_t a, uint32_t count, uint8_t v) {
    if (count == 0) return;
    memory.noteWritten(a, count);
    std::memset(memory.words + a, v, size_t(count) * 4);
}

// The addresses of a column, off and count - 1 steps on (count >= 1, no
// wrap), noted written.
inline void noteColumnWritten(uint16_t off, int32_t step, uint32_t count) {
    const int32_t last = int32_t(off) + step * int32_t(count - 1);
    memory.noteWritten(uint32_t(std::min<int32_t>(off, last)), uint32_t(std::abs(last - int32_t(off))) + 1);
}

// count writes of v at the planar offsets off, off + step, ..., which the
// caller keeps inside the window without wrapping. Plain planar writes take
// their bytes (one plane enabled), words (all four) or masked words
// directly; anything else goes byte by byte.
inline void writeColumn(uint16_t off, int32_t step, uint32_t count, uint8_t v) {
    if (count == 0) return;
    if (!writePath.plainPlanar) {
        for (uint32_t k = 0; k < count; ++k) writeOne(uint16_t(off + int32_t(k) * step), v);
        return;
    }
    noteColumnWritten(off, step, count);
    switch (writePath.store) {
        case StoreKind::OnePlane: {
            uint8_t* p = memory.bytes() + uint32_t(off) * 4 + writePath.plane;
            const ptrdiff_t s = ptrdiff_t(step) * 4;
            for (uint32_t k = 0; k < count; ++k, p += s) *p = v;
            return;
        }
        case StoreKind::AllPlanes: {
            uint32_t* w = memory.words + off;
            for (uint32_t k = 0; k < count; ++k, w += step) *w = 0x01010101u * v;
            return;
        }
        default: {
            const uint32_t enable = writePath.mapMask, data = 0x01010101u * v & enable;
            uint32_t* w = memory.words + off;
            for (uint32_t k = 0; k < count; ++k, w += step) *w = (*w & ~enable) | data;
            return;
        }
    }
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

// The transparent column: for each of rows source bytes (src, src + srcStep,
// ...) `repeat` destination offsets down from dst, dstStep apart, each given
// take(byte) unless that is -1. The caller keeps the offsets inside the
// window without wrapping. Returns the number of bytes written.
template <class Take>
inline uint32_t writeTransparentColumn(const uint8_t* src, int32_t srcStep, uint32_t rows, uint16_t dst,
                                       int32_t dstStep, uint32_t repeat, Take take) {
    uint32_t stores = 0;
    if (writePath.store == StoreKind::OnePlane) {
        noteColumnWritten(dst, dstStep, rows * repeat);
        uint8_t* p = memory.bytes() + uint32_t(dst) * 4 + writePath.plane;
        const ptrdiff_t s = ptrdiff_t(dstStep) * 4;
        if (repeat == 1) {
            for (uint32_t r = 0; r < rows; ++r, src += srcStep, p += s) {
                const int v = take(*src);
                if (v >= 0) {
                    *p = uint8_t(v);
                    ++stores;
                }
            }
            return stores;
        }
        for (uint32_t r = 0; r < rows; ++r, src += srcStep) {
            const int v = take(*src);
            for (uint32_t j = 0; j < repeat; ++j, p += s) {
                if (v >= 0) {
                    *p = uint8_t(v);
                    ++stores;
                }
            }
        }
        return stores;
    }
    int32_t d = dst;
    for (uint32_t r = 0; r < rows; ++r, src += srcStep) {
        const int v = take(*src);
        for (uint32_t j = 0; j < repeat; ++j, d += dstStep) {
            if (v >= 0) {
                writeOne(uint16_t(d), uint8_t(v));
                ++stores;
            }
        }
    }
    return stores;
}

inline uint8_t readOne(uint16_t off) {
    const ReadPath& r = readPath;
    if (r.onePlane) [[likely]] {
        memory.latches = loadWord(off, memory);
        return uint8_t(memory.latches >> r.planeShift[0]);
    }
    memory.latches = loadWord(off & addressing.addressMask, memory);
    if (!r.colorCompare) [[likely]]
        return uint8_t(memory.latches >> r.planeShift[off & 3]);
    // Read mode 1: a bit is 1 where every plane that takes part matches the
    // colour compare value.
    uint32_t diff = (memory.latches ^ r.compare) & r.dontCare;
    return uint8_t(~(diff | diff >> 8 | diff >> 16 | diff >> 24));
}

}  // namespace pc::vga::detail
