// Blocks of CPU accesses to video memory taken at once: what a run of
// writes under the plain planar write path (write mode 0 storing the byte
// as it is, planar addressing) stores, the latched copy of write mode 1,
// and the sequencer as the Map Mask writes around them leave it. The
// machine's fast forms make their stores through these and nothing else, so
// that the written pages are noted, the derived state kept and the
// registers written only by their own units, as the accesses one by one
// would have them.
//
// Video memory is interleaved (state.h): plane p of address a is byte
// 4a + p. A plain planar write of v at address a under a Map Mask that
// enables plane p alone stores v in byte 4a + p, and pixel x of an
// unchained row that begins at address r is byte 4r + x. So the stores of
// the kit's spans, columns and sprites are runs of those bytes, here called
// pixels: pixel p is byte p of the interleaved planes, address p / 4, plane
// p % 4.
//
// Each function expects what its comment says of the write path, and the
// caller keeps every address inside the 64 KiB of the planes without
// wrapping. Where a function ends "then the Map Mask m", the sequencer is
// left at index 2 with Map Mask m, as outport(0x3C4, m << 8 | 2) leaves it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "pc/vga/access.h"
#include "pc/vga/state.h"

namespace pc::vga {

// --- The register states the blocks expect ---------------------------------

// Writes store the CPU byte as it is in the planes the Map Mask enables at
// the address itself: write mode 0 with no rotation, logic function or
// set/reset and a Bit Mask of 0xFF, under planar addressing.
// Each of them also needs video memory mapped at 0xA0000, where the fast
// forms reach it.
inline bool graphicsWindowMapped() { return detail::cpuWindow.base == detail::kGraphicsWindow; }
inline bool plainPlanarWrites() { return detail::writePath.plainPlanar && graphicsWindowMapped(); }
// The same with a Map Mask that enables one plane alone: each write stores
// one pixel. Gives the plane.
inline bool onePlaneWrites(uint8_t& plane) {
    plane = detail::writePath.plane;
    return detail::writePath.plainPlanar && detail::writePath.store == detail::StoreKind::OnePlane &&
           graphicsWindowMapped();
}
// Write mode 1 under planar addressing: each write stores the latches in
// the planes the Map Mask enables (the latched copy).
inline bool latchedPlanarWrites() {
    return detail::addressing.planar && detail::writePath.mode == 1 && graphicsWindowMapped();
}

// --- Port writes -------------------------------------------------------------

// outport(0x3CE, value << 8 | index) at a time scan-out needs no catch-up:
// the graphics controller's pair, as ports.cpp's outWord makes it.
[[gnu::always_inline]] inline void gcOutWord(uint8_t index, uint8_t value) {
    detail::lineSetupStale = true;  // as any graphics controller write
    detail::gcWritePair(index, value);
}

// --- Reads -------------------------------------------------------------------

// Reads in read mode 0 under planar addressing without odd/even: every
// address reads one plane, Read Map Select's.
inline bool onePlaneReads() { return detail::readPath.onePlane; }

// Under one-plane reads (above): outport(0x3CE, plane << 8 | 4) and the
// read of address a (< 64 KiB), which loads the latches; returns the byte
// read, plane `plane` of a.
[[gnu::always_inline]] inline uint8_t readPlaneByte(uint32_t a, uint8_t plane) {
    detail::lineSetupStale = true;  // as any graphics controller write
    detail::gcWriteReadMapOnePlane(plane);
    detail::memory.latches = detail::loadWord(a, detail::memory);
    return uint8_t(detail::memory.latches >> detail::readPath.planeShift[0]);
}

// --- Stores of one colour ---------------------------------------------------

namespace detail {

// memset for the short runs of the kit's shapes, most of them under a
// hundred bytes, where the call and its dispatch would cost more than the
// stores. Sixteen bytes a store, in classes of size whose stores overlap
// at the end (n >= 1), rather than a loop: a shape's runs change length
// from one to the next, and a loop's exit would be mispredicted once a run.
// Inlined, as a call would cost as much as a short run's stores.
// k stores of 16 bytes from the start and k that end at the end (16 k < n
// <= 32 k).
template <size_t k>
[[gnu::always_inline]] inline void fillEnds(uint8_t* p, size_t n, const uint64_t* w2) {
    for (size_t i = 0; i < k; ++i) std::memcpy(p + 16 * i, w2, 16);
    for (size_t i = 0; i < k; ++i) std::memcpy(p + n - 16 * (k - i), w2, 16);
}

[[gnu::always_inline]] inline void fillBytes(uint8_t* p, uint8_t v, size_t n) {
    if (n < 8) {  // two stores that may overlap (a loop would become memset)
        if (n >= 4) {
            const uint32_t w = 0x01010101u * v;
            std::memcpy(p, &w, 4), std::memcpy(p + n - 4, &w, 4);
        } else if (n >= 2) {
            const uint16_t w = uint16_t(0x0101u * v);
            std::memcpy(p, &w, 2), std::memcpy(p + n - 2, &w, 2);
        } else {
            *p = v;
        }
        return;
    }
    const uint64_t w = 0x0101010101010101ull * v;
    if (n <= 16) {
        std::memcpy(p, &w, 8), std::memcpy(p + n - 8, &w, 8);
        return;
    }
    if (n > 256) {
        std::memset(p, v, n);
        return;
    }
    const uint64_t w2[2] = {w, w};
    if (n <= 32) return fillEnds<1>(p, n, w2);
    if (n <= 64) return fillEnds<2>(p, n, w2);
    if (n <= 128) return fillEnds<4>(p, n, w2);
    fillEnds<8>(p, n, w2);
}

// Two runs of n bytes of v, from p and from q, with one choice of stores
// for both (p == q stores one).
template <size_t k>
[[gnu::always_inline]] inline void fillEndsTwice(uint8_t* p, uint8_t* q, size_t n, const uint64_t* w2) {
    fillEnds<k>(p, n, w2);
    fillEnds<k>(q, n, w2);
}
[[gnu::always_inline]] inline void fillBytesTwice(uint8_t* p, uint8_t* q, uint8_t v, size_t n) {
    if (n <= 16 || n > 256) {
        fillBytes(p, v, n);
        fillBytes(q, v, n);
        return;
    }
    const uint64_t w = 0x0101010101010101ull * v;
    const uint64_t w2[2] = {w, w};
    if (n <= 32) return fillEndsTwice<1>(p, q, n, w2);
    if (n <= 64) return fillEndsTwice<2>(p, q, n, w2);
    if (n <= 128) return fillEndsTwice<4>(p, q, n, w2);
    fillEndsTwice<8>(p, q, n, w2);
}

// The pixels first to last noted written.
inline void notePixels(uint32_t first, uint32_t last) {
    memory.noteWritten(first >> 2, (last >> 2) - (first >> 2) + 1);
}
// rows >= 1 rows of n >= 1 pixels from pixel p on, down pixels apart, noted
// written.
inline void notePixelRows(uint32_t p, uint32_t n, uint32_t rows, int32_t down) {
    const uint32_t last = uint32_t(int32_t(p) + down * int32_t(rows - 1));
    notePixels(down < 0 ? last : p, (down < 0 ? p : last) + n - 1);
}

}  // namespace detail

// The sequencer at index 2 with Map Mask m, as outport(0x3C4, m << 8 | 2)
// leaves it. Most blocks find it so already.
[[gnu::always_inline]] inline void leaveMapMask(uint8_t m) {
    if (detail::sequencer.index != 0x02 || detail::sequencer.mapMask != (m & detail::kMapMaskBits))
        detail::seqWritePair(0x02, m);
}

// rows rows of n >= 1 pixels of value v, the first from pixel p on, each
// further one `down` pixels on (either sign; rows may overlap); then the
// Map Mask m. Plain planar writes.
// (The Map Mask is left first, so that a long run's memset is the last
// thing done and its caller keeps nothing across it.)
[[gnu::always_inline]] inline void fillPixelRows(uint32_t p, uint32_t n, uint32_t rows, int32_t down,
                                                 uint8_t v, uint8_t m) {
    leaveMapMask(m);
    if (rows != 0) detail::notePixelRows(p, n, rows, down);
    uint8_t* out = detail::memory.bytes() + p;
    if (down == int32_t(n)) {
        // Rows one after another, nothing between them (whole rows of the
        // page): one run.
        detail::fillBytes(out, v, size_t(n) * rows);
    } else {
        for (uint32_t r = 0; r < rows; ++r, out += down) detail::fillBytes(out, v, n);
    }
}

// rows rows of n >= 1 byte writes of v, the first row from address a on,
// each further one `pitch` addresses on (either sign; the addresses within
// 64 KiB): each write stores v in the planes the Map Mask enables. Plain
// planar writes; the Map Mask stays.
inline void storeRows(uint32_t a, uint32_t n, uint32_t rows, int32_t pitch, uint8_t v) {
    if (rows == 0) return;
    const uint32_t enable = detail::writePath.mapMask;
    if (enable == ~0u) {
        // Each write four pixels: the rows' pixels one run each.
        detail::notePixelRows(4 * a, 4 * n, rows, 4 * pitch);
        uint8_t* out = detail::memory.bytes() + 4 * a;
        if (pitch == int32_t(n)) return detail::fillBytes(out, v, 4 * size_t(n) * rows);
        for (uint32_t r = 0; r < rows; ++r, out += 4 * pitch) detail::fillBytes(out, v, 4 * size_t(n));
        return;
    }
    const uint32_t value = (0x01010101u * v) & enable;
    uint32_t* row = detail::memory.words + a;
    for (uint32_t r = 0; r < rows; ++r, row += pitch)
        for (uint32_t i = 0; i < n; ++i) row[i] = (row[i] & ~enable) | value;
    detail::notePixelRows(4 * a, 4 * n, rows, 4 * pitch);
}

// The same for a column: rows pixels, the first p, each further one down
// pixels on.
[[gnu::always_inline]] inline void fillPixelColumn(uint32_t p, uint32_t rows, int32_t down, uint8_t v,
                                                   uint8_t m) {
    if (rows != 0) detail::notePixelRows(p, 1, rows, down);
    uint8_t* out = detail::memory.bytes() + p;
    for (uint32_t r = 0; r < rows; ++r, out += down) *out = v;
    leaveMapMask(m);
}

// n runs of pixels of value v, run i of length[i] pixels from pixel
// start[i] on (none where it is 0); then the Map Mask m. Plain planar
// writes.
inline void fillPixelRuns(const uint32_t* start, const uint16_t* length, size_t n, uint8_t v, uint8_t m) {
    uint8_t* const bytes = detail::memory.bytes();
    for (size_t i = 0; i < n; ++i) {
        if (length[i] != 0) detail::fillBytes(bytes + start[i], v, length[i]);
    }
    for (size_t i = 0; checkpoint::kWritesTracked && i < n; ++i) {
        if (length[i] != 0) detail::notePixels(start[i], start[i] + length[i] - 1);
    }
    leaveMapMask(m);
}

// Runs in pairs of one length, as a shape symmetric about a row has them:
// for i < n, length[i] pixels of value v from pixel above[i] on and from
// pixel below[i] on (one run where the two are the same); then the Map
// Mask m. Plain planar writes.
inline void fillPixelRunPairs(const uint32_t* above, const uint32_t* below, const uint16_t* length, size_t n,
                              uint8_t v, uint8_t m) {
    uint8_t* const bytes = detail::memory.bytes();
    for (size_t i = 0; i < n; ++i) detail::fillBytesTwice(bytes + above[i], bytes + below[i], v, length[i]);
    for (size_t i = 0; checkpoint::kWritesTracked && i < n; ++i) {
        detail::notePixels(above[i], above[i] + length[i] - 1);
        detail::notePixels(below[i], below[i] + length[i] - 1);
    }
    leaveMapMask(m);
}

// The n pixels at[0], at[1], ... of value v; then the Map Mask m. Plain
// planar writes.
inline void storePixels(const uint32_t* at, size_t n, uint8_t v, uint8_t m) {
    uint8_t* const bytes = detail::memory.bytes();
    for (size_t i = 0; i < n; ++i) bytes[at[i]] = v;
    for (size_t i = 0; checkpoint::kWritesTracked && i < n; ++i) detail::notePixels(at[i], at[i]);
    leaveMapMask(m);
}

// n writes of v at addresses base + offsets[i], each under the Map Mask
// masks[i], which enables one plane (the low four bits); then the Map
// Mask m. Plain planar writes. The lowest and highest of the addresses are
// given, for the written pages.
inline void storeUnderMasks(uint32_t base, const uint16_t* offsets, const uint8_t* masks, size_t n,
                            uint32_t lowest, uint32_t highest, uint8_t v, uint8_t m) {
    // The plane a one-plane Map Mask enables.
    static constexpr uint8_t kPlane[16] = {0, 0, 1, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
    uint8_t* const bytes = detail::memory.bytes() + 4 * base;
    for (size_t i = 0; i < n; ++i) bytes[4 * uint32_t(offsets[i]) + kPlane[masks[i] & 0x0F]] = v;
    detail::memory.noteWritten(lowest, highest - lowest + 1);
    leaveMapMask(m);
}

// n pixels from pixel p on, values[i] the i-th; then the Map Mask m. Plain
// planar writes.
inline void copyPixels(uint32_t p, const uint8_t* values, uint32_t n, uint8_t m) {
    std::memcpy(detail::memory.bytes() + p, values, n);
    detail::notePixels(p, p + n - 1);
    leaveMapMask(m);
}

// For each of `bytes` x rows source bytes (rows `bytes` apart), two writes
// of v at neighbouring addresses, the first under the source byte's high
// nibble as Map Mask and the second under its low one, row r's first at
// address at + r x down (either sign; the two of source byte i at 2i and
// 2i + 1 on); then the Map Mask m. Plain planar writes.
void nibbleRows(const uint8_t* src, uint32_t bytes, uint32_t rows, uint32_t at, int32_t down, uint8_t v,
                uint8_t m);

// --- Transparent blocks from memory outside the adapter ------------------

// The transparent block of a sprite: cols x rows source bytes (src, each
// further column `across` bytes on and row `down` bytes on, either sign),
// each shown as repX pixels across and repY rows down from pixel p, rows
// `rowPixels` apart; a pixel is stored unless its byte is 0. Then the Map
// Mask m. Returns the pixels stored. Plain planar writes. A row may read
// up to 17 bytes past the last source byte it uses, and a mirrored one up
// to 15 before its leftmost, which src must hold; they are never stored.
uint64_t spriteBlock(const uint8_t* src, ptrdiff_t across, ptrdiff_t down, uint32_t cols, uint32_t rows,
                     uint32_t repX, uint32_t repY, uint32_t p, int32_t rowPixels, uint8_t m);

// A one-bit block: rows rows of `bytes` source bytes (packed), bit 7 of a
// byte first, each bit fx pixels across and each row fy rows down from pixel
// p, rows rowPixels apart, a set bit stored in colour; then the Map Mask m.
// Returns the pixels stored. Plain planar writes.
uint64_t bitBlock(const uint8_t* src, uint32_t bytes, uint32_t rows, uint32_t fx, uint32_t fy, uint32_t p,
                  int32_t rowPixels, uint8_t colour, uint8_t m);

namespace detail {
// transparentColumn's rows, each source byte in k pixels (repeat of them
// for k = 0).
template <uint32_t k, class Take>
[[gnu::always_inline]] inline uint32_t repeatedColumn(const uint8_t* src, ptrdiff_t srcStep, uint32_t rows,
                                                      uint8_t* out, int32_t down, Take take,
                                                      uint32_t repeat = k) {
    uint32_t stores = 0;
    const ptrdiff_t next = ptrdiff_t(down) * (k != 0 ? k : repeat);
    for (uint32_t r = 0; r < rows; ++r, src += srcStep, out += next) {
        // Without a branch on the source byte: a sprite's transparent
        // pixels come at random.
        const int v = take(*src);
        const bool store = v >= 0;
        const uint32_t n = k != 0 ? k : repeat;
        for (uint32_t j = 0; j < n; ++j) {
            uint8_t& b = out[ptrdiff_t(j) * down];
            b = store ? uint8_t(v) : b;
        }
        stores += store ? n : 0;
    }
    return stores;
}
}  // namespace detail

// A column of rows source bytes (src, each further one srcStep on), each
// shown in `repeat` pixels of one plane from pixel p down, `down` pixels
// apart: take(byte) is the value to store, or -1 for none. Then the data
// write m to the sequencer at its index (outportb(0x3C5, m)). Returns the
// pixels stored. Writes of one plane (onePlaneWrites).
template <class Take>
inline uint32_t transparentColumn(const uint8_t* src, ptrdiff_t srcStep, uint32_t rows, uint32_t p,
                                  int32_t down, uint32_t repeat, Take take, uint8_t m) {
    if (rows != 0 && repeat != 0) detail::notePixelRows(p, 1, rows * repeat, down);
    uint8_t* const out = detail::memory.bytes() + p;
    // The zooms' repeats of two and three are spelt out: a loop of a
    // store or two would depend on where it falls in the fetched code.
    uint32_t stores;
    switch (repeat) {
        case 1:
            stores = detail::repeatedColumn<1>(src, srcStep, rows, out, down, take);
            break;
        case 2:
            stores = detail::repeatedColumn<2>(src, srcStep, rows, out, down, take);
            break;
        case 3:
            stores = detail::repeatedColumn<3>(src, srcStep, rows, out, down, take);
            break;
        default:
            stores = detail::repeatedColumn<0>(src, srcStep, rows, out, down, take, repeat);
            break;
    }
    detail::seqWrite(detail::sequencer.index, m);
    return stores;
}

// --- The latched copy ---------------------------------------------------------

// rows rows of width >= 1 latched writes (latchedPlanarWrites), each after
// the read of its source address: row r from address src + r x srcDown
// onto dst + r x dstDown (either sign), the source rows apart from the
// destination rows. The latches end as the last read leaves them. Apart,
// the bytes move as their single transfers move them: each read loads the
// latches with the source address's four planes, each write puts them into
// the planes the Map Mask enables.
inline void copyLatchedRows(uint32_t dst, uint32_t src, uint32_t width, uint32_t rows, int32_t dstDown,
                            int32_t srcDown) {
    const uint32_t enable = detail::writePath.mapMask;
    uint8_t* to = detail::memory.bytes() + 4 * dst;
    const uint8_t* from = detail::memory.bytes() + 4 * src;
    const ptrdiff_t toDown = ptrdiff_t(dstDown) * 4, fromDown = ptrdiff_t(srcDown) * 4;
    for (uint32_t r = 0; checkpoint::kWritesTracked && r < rows; ++r)
        detail::memory.noteWritten(uint32_t(int32_t(dst) + int32_t(r) * dstDown), width);
    if (enable == ~0u && width >= 4 && width <= 8) {
        // A tile's rows: two copies of 16 bytes a row that may overlap, in
        // place of a call.
        const size_t tail = 4 * size_t(width) - 16;
        for (uint32_t r = 0; r < rows; ++r, to += toDown, from += fromDown) {
            uint8_t head[16], end[16];
            std::memcpy(head, from, 16), std::memcpy(end, from + tail, 16);
            std::memcpy(to, head, 16), std::memcpy(to + tail, end, 16);
        }
    } else {
        for (uint32_t r = 0; r < rows; ++r, to += toDown, from += fromDown)
            detail::copyPlaneWords(to, from, width, enable);
    }
    // The last read, which no write changed.
    detail::memory.latches =
        detail::loadWord(uint32_t(int32_t(src) + int32_t(rows - 1) * srcDown) + width - 1, detail::memory);
}

}  // namespace pc::vga
