// One step: the stretches of accesses that no interrupt point can interrupt
// (bus.h), the port writes in them, and the Map Mask stores of the planar
// kit taken whole where they can be. The memory forms are in memory.cpp.
#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "pc/bus.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/tracepoint.h"
#include "pc/vga/access.h"
#include "pc/vga/vga.h"

namespace pc {

namespace {
bool stepsOn = true;
uint64_t stepsTaken = 0;
}  // namespace

void setOneStepForms(bool on) { stepsOn = on; }
bool oneStepForms() { return stepsOn; }
uint64_t oneStepsTaken() { return stepsTaken; }

// The one place that decides whether a stretch can be taken at once: a
// stretch that ends before the next event has no interrupt point that could
// fire; one that ends before scan-out must next catch up with the beam
// changes no line the beam draws meanwhile, whatever its port and memory
// writes (beam.h); and without a trace nothing sees its accesses one by
// one. clk.videoWriteAt is the earlier of the first two times.
namespace {
bool mayTake(uint64_t ns) { return stepsOn && clk.now + ns < clk.videoWriteAt && !trace::on; }

// Inlined into the forms here, whose whole call is often no longer than
// the call to it.
[[gnu::always_inline]] inline bool beginCost(uint64_t ns, uint64_t& endsBy) {
    endsBy = clk.now + ns;
    if (!mayTake(ns)) return false;
    ++stepsTaken;
    return true;
}
}  // namespace

bool stepBeginCost(uint64_t ns, uint64_t& endsBy) { return beginCost(ns, endsBy); }

bool stepBegin(uint64_t portCycles, uint64_t bytes, uint64_t& endsBy) {
    return beginCost(portCycles * kPortCostNs + bytes * kVideoByteCostNs, endsBy);
}

// A stretch that cost more than it asked for may have passed over an
// interrupt point: the bound its routine gave was wrong.
void stepEnd([[maybe_unused]] uint64_t endsBy) {
    assert(clk.now <= endsBy && "a one-step stretch cost more than its bound");
}

void stepPortOut(uint16_t port, uint8_t value) {
    charge(kPortCostNs);
    if (port == 0x3C5) return vga::detail::seqWrite(vga::detail::sequencer.index, value);
    vga::out(port, value);
}

void stepPortOutWord(uint16_t port, uint16_t value) {
    charge(2 * kPortCostNs);
    if (port == 0x3C4) return vga::detail::seqWritePair(uint8_t(value), uint8_t(value >> 8));
    if (port == 0x3CE) {
        vga::detail::lineSetupStale = true;  // as any graphics controller write
        return vga::detail::gcWritePair(uint8_t(value), uint8_t(value >> 8));
    }
    vga::outWord(port, value);
}

bool stepGcOutReadAlone(uint16_t word, uint16_t seg, uint16_t off, uint8_t& value) {
    const uint32_t at = linearOf(seg, off);
    const uint64_t cost =
        2 * kPortCostNs + (regionOf(at) == Region::Video ? kVideoByteCostNs : kRamByteCostNs);
    uint64_t endsBy;
    if (!beginCost(cost, endsBy)) return false;
    vga::detail::lineSetupStale = true;  // as any graphics controller write
    vga::detail::gcWritePair(uint8_t(word), uint8_t(word >> 8));
    charge(2 * kPortCostNs);
    value = cpuRead<false>(at);
    stepEnd(endsBy);
    return true;
}

namespace {

// The planar address of seg:off when the bytes from there to last (the same
// segment, off <= last) all lie in the graphics window.
bool inWindow(uint16_t seg, uint16_t off, uint16_t last, uint16_t& at) {
    const uint32_t base = uint32_t(seg) << 4;
    if (base + off < kVgaWindowStart || base + last >= kVgaWindowEnd) return false;
    at = uint16_t(base + off - kVgaWindowStart);
    return true;
}

}  // namespace

namespace {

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

}  // namespace

// outport(0x3C4, mask << 8 | 2); the write; outport(0x3C4, 0x0F02).
bool stepMapMaskPoke(FarAddress a, uint8_t mask, uint8_t value) {
    uint16_t at;
    if (!vga::detail::writePath.plainPlanar || !inWindow(a.seg, a.off, a.off, at)) return false;
    vga::detail::storePlanes(at, mask, value);
    vga::detail::seqWritePair(0x02, 0x0F);
    charge(4 * kPortCostNs + kVideoByteCostNs);
    return true;
}

// outportb(0x3C4, 2), then the left byte under its mask (both masks when
// first == last), the right one under its own, the bytes between under
// 0x0F, and 0x0F again. The bytes between are the planes' interleaved bytes
// in one run, stored without a memset call for the short spans most
// shapes give.
namespace {

// The sequencer as a span's last write leaves it; most spans find it so.
[[gnu::always_inline]] inline void restoreMapMask() {
    if (vga::detail::sequencer.index != 0x02 || vga::detail::sequencer.mapMask != 0x0F)
        vga::detail::seqWritePair(0x02, 0x0F);
}

[[gnu::always_inline]] inline void storeSpan(uint16_t at, uint32_t n, uint8_t left, uint8_t right,
                                             uint8_t value) {
    if (n == 1) {
        vga::detail::storePlanes(at, uint8_t(left & right), value);
    } else {
        vga::detail::storePlanes(at, left, value);
        vga::detail::storePlanes(uint16_t(at + n - 1), right, value);
        if (n > 2) {
            vga::detail::memory.noteWritten(uint16_t(at + 1), n - 2);
            fillBytes(vga::detail::memory.bytes() + 4 * (uint32_t(at) + 1), value, 4 * (n - 2));
        }
    }
    restoreMapMask();
}

uint64_t spanCost(uint32_t n) { return (n == 1 ? 3 : 5) * kPortCostNs + n * kVideoByteCostNs; }

}  // namespace

bool stepMapMaskSpan(uint16_t seg, uint16_t first, uint8_t left, uint16_t last, uint8_t right,
                     uint8_t value) {
    uint16_t at;
    if (!vga::detail::writePath.plainPlanar || first > last || !inWindow(seg, first, last, at)) return false;
    const uint32_t n = uint32_t(last - first) + 1;
    storeSpan(at, n, left, right, value);
    charge(spanCost(n));
    return true;
}

// In the planes' interleaved layout plane p of address a is byte 4a + p:
// with the edge masks of the end pixels' planes the span's bytes are one
// run, the pixels themselves from left to right.
bool stepPixelSpanAlone(uint16_t seg, uint16_t x1, uint16_t x2, uint8_t value) {
    const uint16_t first = uint16_t(x1 >> 2), last = uint16_t(x2 >> 2);
    uint16_t at;
    if (!vga::detail::writePath.plainPlanar || x1 > x2 || !inWindow(seg, first, last, at)) return false;
    const uint32_t n = uint32_t(last - first) + 1;
    const uint64_t cost = spanCost(n);
    uint64_t endsBy;
    if (!beginCost(cost, endsBy)) return false;
    vga::detail::memory.noteWritten(at, n);
    fillBytes(vga::detail::memory.bytes() + 4 * uint32_t(at) + (x1 & 3), value, uint32_t(x2 - x1) + 1);
    restoreMapMask();
    charge(cost);
    stepEnd(endsBy);
    return true;
}

// Below the window a byte write is its clock and its store, and no event
// falls within the stretch: the stores at once and the clock once.
bool stepRamFill(FarAddress dst, uint8_t value, uint32_t count) {
    const uint32_t lin = (uint32_t(dst.seg) << 4) + dst.off;
    if (count == 0 || dst.off + count > 0x10000 || lin + count > kVgaWindowStart) return false;
    const uint64_t cost = uint64_t(count) * kRamByteCostNs;
    uint64_t endsBy;
    if (!beginCost(cost, endsBy)) return false;
    noteRamWritten(lin, count);
    std::memset(ram + lin, value, count);
    charge(cost);
    stepEnd(endsBy);
    return true;
}

// --- Whole column walks ----------------------------------------------------------------

namespace {

// The linear addresses off + i * stepA + j * stepB (16-bit offsets) for
// i < na, j < nb: whether they stay in their segment without wrapping, and
// their lowest and highest linear address.
bool block(uint16_t seg, int64_t off, int64_t stepA, int64_t na, int64_t stepB, int64_t nb, uint32_t& lo,
           uint32_t& hi) {
    if (na <= 0 || nb <= 0) return false;
    const int64_t a = stepA * (na - 1), b = stepB * (nb - 1);
    const int64_t first = off + std::min<int64_t>(a, 0) + std::min<int64_t>(b, 0);
    const int64_t last = off + std::max<int64_t>(a, 0) + std::max<int64_t>(b, 0);
    if (first < 0 || last > 0xFFFF) return false;
    lo = uint32_t((uint32_t(seg) << 4) + first);
    hi = uint32_t((uint32_t(seg) << 4) + last);
    return true;
}

// Where a walk's destination lies: column cc of row rr (of the destination
// block) is the plane byte at start + rr * rowBytes + cc, since in the
// planes' interleaved layout pixel x of a row is byte x of the row's words.
struct Destination {
    uint8_t* start;
    ptrdiff_t rowBytes;
};

bool destination(uint16_t seg, uint16_t x, uint16_t pitch, uint32_t columns, uint32_t rows, Destination& d) {
    const uint32_t lastByte = uint32_t(x >> 2) + (((x & 3) + columns - 1) >> 2);
    uint32_t lo, hi;
    if (!block(seg, x >> 2, 1, int64_t(lastByte - (x >> 2)) + 1, int16_t(pitch), rows, lo, hi)) return false;
    if (lo < kVgaWindowStart || hi >= kVgaWindowEnd) return false;
    const int64_t first =
        int64_t(uint32_t(seg) << 4) + (x >> 2) - kVgaWindowStart;  // the top left byte's address
    vga::detail::memory.noteWritten(lo - kVgaWindowStart, hi - lo + 1);
    d.start = vga::detail::memory.bytes() + first * 4 + (x & 3);
    d.rowBytes = ptrdiff_t(int16_t(pitch)) * 4;
    return true;
}

// The walk's accesses: outportb(0x3C4, 2) and the first Map Mask, one Map
// Mask write a destination column and the last one; a read a destination
// pixel; a store a pixel stored. The sequencer is left as the last writes
// leave it.
void finishWalk(uint64_t columns, uint64_t reads, uint64_t stores) {
    vga::detail::seqWritePair(0x02, 0x0F);
    charge((columns + 3) * kPortCostNs + reads * kRamByteCostNs + stores * kVideoByteCostNs);
}

// A row of a transparent block: n source bytes, `across` apart, onto n
// destination bytes, each unless it is 0 (the source in RAM, the
// destination in the planes: they never overlap). Returns the bytes
// stored. The mirrored row reads its source from the given byte leftwards.
[[gnu::always_inline]] inline uint32_t transparentRow(uint8_t* __restrict out, const uint8_t* __restrict in,
                                                      uint32_t n, ptrdiff_t across = 1) {
    uint32_t stores = 0;
    for (uint32_t c = 0; c < n; ++c) {
        const uint8_t v = in[ptrdiff_t(c) * across];
        out[c] = v ? v : out[c];
        stores += v != 0;
    }
    return stores;
}
// Eight source bytes v onto out's eight, each unless it is 0; returns the
// bytes stored. A byte's top bit in `set` marks it as not 0.
inline uint32_t transparentGroup(uint8_t* __restrict out, uint64_t v) {
    uint64_t o;
    std::memcpy(&o, out, 8);
    const uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t set = (((v & low7) + low7) | v) & ~low7;
    const uint64_t keep = (set >> 7) * 0xFF;
    o = (v & keep) | (o & ~keep);
    std::memcpy(out, &o, 8);
    // The bytes not 0, summed into the top byte by one multiply (a popcount
    // is a library call without the instruction).
    return uint32_t(((set >> 7) * 0x0101010101010101ull) >> 56);
}

// Eight bytes at a time, reversed by one byte swap.
inline uint32_t transparentRowMirrored(uint8_t* __restrict out, const uint8_t* __restrict in, uint32_t n) {
    uint32_t stores = 0, c = 0;
    for (; c + 8 <= n; c += 8) {
        uint64_t v;
        std::memcpy(&v, in - c - 7, 8);
        stores += transparentGroup(out + c, __builtin_bswap64(v));
    }
    for (; c < n; ++c) {
        const uint8_t v = *(in - c);
        out[c] = v ? v : out[c];
        stores += v != 0;
    }
    return stores;
}

// The halved row's columns from c on, one by one.
[[gnu::always_inline]] inline uint32_t halfRowTail(uint8_t* __restrict out, const uint8_t* __restrict in,
                                                   uint32_t c, uint32_t n) {
    uint32_t stores = 0;
    for (; c < n; ++c) {
        const uint8_t v = in[2 * c];
        out[c] = v ? v : out[c];
        stores += v != 0;
    }
    return stores;
}

// A row that reads every second source byte (a reduction by two), of
// eight columns or more: the even bytes gathered, then stored in groups of
// eight, the last few one by one. The gathering may read up to 17 bytes
// past the row's last source byte, in RAM below the window (inside the
// memory array); they are never stored.
#if defined(__SSE2__) && defined(__x86_64__)
// Sixteen even bytes from 32 by one pack of the low bytes of their words.
// The groups never overlap: a group's load of bytes that the group before
// has just stored in part could not take them from that store, and waits.
inline uint32_t transparentRowHalf(uint8_t* __restrict out, const uint8_t* __restrict in, uint32_t n) {
    const __m128i low = _mm_set1_epi16(0x00FF);
    // The source bytes of columns at to at + 15.
    const auto evens = [&](uint32_t at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * at + 16));
        return _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low));
    };
    uint32_t stores = 0, c = 0;
    for (; c + 16 <= n; c += 16) {
        const __m128i e = evens(c);
        stores += transparentGroup(out + c, uint64_t(_mm_cvtsi128_si64(e))) +
                  transparentGroup(out + c + 8, uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(e, e))));
    }
    if (c + 8 <= n) {
        stores += transparentGroup(out + c, uint64_t(_mm_cvtsi128_si64(evens(c))));
        c += 8;
    }
    return stores + halfRowTail(out, in, c, n);
}
constexpr uint32_t kHalfRowLeast = 8;
#else
// The even bytes of sixteen gathered into eight by masks and shifts.
inline uint32_t transparentRowHalf(uint8_t* __restrict out, const uint8_t* __restrict in, uint32_t n) {
    const auto even = [](uint64_t x) {
        x &= 0x00FF00FF00FF00FFull;
        x = (x | x >> 8) & 0x0000FFFF0000FFFFull;
        return (x | x >> 16) & 0x00000000FFFFFFFFull;
    };
    uint32_t stores = 0, c = 0;
    for (; c + 8 <= n; c += 8) {
        uint64_t a, b;
        std::memcpy(&a, in + 2 * c, 8);
        std::memcpy(&b, in + 2 * c + 8, 8);
        stores += transparentGroup(out + c, even(a) | even(b) << 32);
    }
    return stores + halfRowTail(out, in, c, n);
}
// Below two groups the gathering's tail costs more than the plain loop
// saves (a 24-pixel sprite halved: 1.2 times the instructions).
constexpr uint32_t kHalfRowLeast = 16;
#endif

// A row widened k times (k = 2, 3): each column's k bytes branch-free.
template <uint32_t k>
inline uint32_t transparentRowWide(uint8_t* __restrict out, const uint8_t* __restrict in, uint32_t cols,
                                   ptrdiff_t across) {
    uint32_t n = 0;
    for (uint32_t c = 0; c < cols; ++c, in += across, out += k) {
        const uint8_t v = *in;
        for (uint32_t j = 0; j < k; ++j) out[j] = v ? v : out[j];
        n += v != 0 ? k : 0;
    }
    return n;
}

}  // namespace

bool stepColumnBlock(FarAddress src, uint16_t rowStep, uint16_t colStep, uint32_t cols, uint32_t rows,
                     uint32_t repX, uint32_t repY, uint16_t dstSeg, uint16_t x, uint16_t dstPitch) {
    uint32_t lo, hi;
    Destination d;
    if (!vga::detail::writePath.plainPlanar || repX == 0 || repY == 0 ||
        !block(src.seg, src.off, int16_t(colStep), cols, int16_t(rowStep), rows, lo, hi) ||
        hi >= kVgaWindowStart || !destination(dstSeg, x, dstPitch, cols * repX, rows * repY, d))
        return false;
    const uint8_t* s = ram + (uint32_t(src.seg) << 4) + src.off;
    const ptrdiff_t across = int16_t(colStep), down = int16_t(rowStep);
    // The row's form is chosen once, so that each form's loop is compiled
    // on its own and the narrow rows do not pay for the wide ones' code.
    const auto rowsBy = [&](auto row) {
        uint64_t n = 0;
        const uint8_t* in = s;
        for (uint32_t r = 0; r < rows; ++r, in += down)
            for (uint32_t j = 0; j < repY; ++j, d.start += d.rowBytes) n += row(d.start, in);
        return n;
    };
    uint64_t stores;
    if (repX == 1 && across == 1) {
        stores = rowsBy([&](uint8_t* out, const uint8_t* in) { return transparentRow(out, in, cols); });
    } else if (repX == 1 && across == -1) {
        stores =
            rowsBy([&](uint8_t* out, const uint8_t* in) { return transparentRowMirrored(out, in, cols); });
    } else if (repX == 1 && across == 2 && cols >= kHalfRowLeast) {
        stores = rowsBy([&](uint8_t* out, const uint8_t* in) { return transparentRowHalf(out, in, cols); });
    } else if (repX == 1) {
        stores =
            rowsBy([&](uint8_t* out, const uint8_t* in) { return transparentRow(out, in, cols, across); });
    } else if (repX == 2) {
        stores = rowsBy(
            [&](uint8_t* out, const uint8_t* in) { return transparentRowWide<2>(out, in, cols, across); });
    } else if (repX == 3) {
        stores = rowsBy(
            [&](uint8_t* out, const uint8_t* in) { return transparentRowWide<3>(out, in, cols, across); });
    } else {
        stores = rowsBy([&](uint8_t* out, const uint8_t* in) {
            uint32_t n = 0;
            for (uint32_t c = 0; c < cols; ++c, in += across, out += repX) {
                const uint8_t v = *in;
                if (v == 0) continue;
                fillBytes(out, v, repX);  // a loop here would become a memset call
                n += repX;
            }
            return n;
        });
    }
    const uint64_t columns = uint64_t(cols) * repX;
    finishWalk(columns, columns * rows * repY, stores);
    return true;
}

bool stepBitBlock(FarAddress src, uint32_t bytes, uint32_t rows, uint16_t dstSeg, uint16_t x,
                  uint16_t dstPitch, uint8_t colour, uint32_t fx, uint32_t fy) {
    uint32_t lo, hi;
    Destination d;
    if (!vga::detail::writePath.plainPlanar || fx == 0 || fy == 0 ||
        !block(src.seg, src.off, 1, bytes, bytes, rows, lo, hi) || hi >= kVgaWindowStart ||
        !destination(dstSeg, x, dstPitch, 8 * bytes * fx, rows * fy, d))
        return false;
    const uint8_t* s = ram + (uint32_t(src.seg) << 4) + src.off;
    uint64_t stores = 0;
    for (uint32_t r = 0; r < rows; ++r, s += bytes) {
        for (uint32_t j = 0; j < fy; ++j, d.start += d.rowBytes) {
            uint8_t* out = d.start;
            for (uint32_t b = 0; b < bytes; ++b) {
                for (int bit = 7; bit >= 0; --bit) {
                    if (s[b] >> bit & 1) {
                        fillBytes(out, colour, fx);
                        stores += fx;
                    }
                    out += fx;
                }
            }
        }
    }
    const uint64_t columns = 8ull * bytes * fx;
    finishWalk(columns, columns * rows * fy, stores);
    return true;
}

bool stepNibbleBlock(FarAddress src, uint32_t bytes, uint32_t rows, FarAddress dst, uint16_t dstPitch,
                     uint8_t colour) {
    uint32_t lo, hi, dLo, dHi;
    if (!vga::detail::writePath.plainPlanar || !block(src.seg, src.off, 1, bytes, bytes, rows, lo, hi) ||
        hi >= kVgaWindowStart || !block(dst.seg, dst.off, 1, 2 * bytes, int16_t(dstPitch), rows, dLo, dHi) ||
        dLo < kVgaWindowStart || dHi >= kVgaWindowEnd)
        return false;
    // Each source byte's nibbles are the Map Masks of two neighbouring
    // stores: in the planes' interleaved layout, the bytes of one plane word
    // each, the stores' planes chosen by the nibble's bits.
    const uint8_t* s = ram + (uint32_t(src.seg) << 4) + src.off;
    uint32_t at = (uint32_t(dst.seg) << 4) + dst.off - kVgaWindowStart;
    const int32_t down = int16_t(dstPitch);
    for (uint32_t r = 0; r < rows; ++r, at = uint32_t(int32_t(at) + down)) {
        for (uint32_t i = 0; i < bytes; ++i, ++s) {
            vga::detail::storePlanes(uint16_t(at + 2 * i), uint8_t(*s >> 4), colour);
            vga::detail::storePlanes(uint16_t(at + 2 * i + 1), uint8_t(*s & 0x0F), colour);
        }
    }
    vga::detail::seqWritePair(0x02, 0x0F);
    const uint64_t n = uint64_t(bytes) * rows;
    charge((2 * n + 2) * kPortCostNs + n * kRamByteCostNs + 2 * n * kVideoByteCostNs);
    return true;
}

// --- Runs of one colour ----------------------------------------------------------------

namespace {

// A list's runs as the machine stores them: each run's first byte in the
// planes' interleaved layout (pixel x of a row is byte x of the row's
// words) and its length in pixels (0 for a reversed run, which only reads
// its row's segment), with the port cycles and video bytes of all of them.
struct RunList {
    uint32_t start[1024];
    uint16_t length[1024];
    uint64_t portCycles = 0, videoBytes = 0;
};

// Reads each run's row segment from the table; false unless every entry
// lies in conventional memory within the table's segment and every drawn
// run in the graphics window. A point is its run's first pixel alone.
template <bool points>
bool runStarts(FarAddress table, const uint16_t* runs, size_t n, RunList& out) {
    const uint32_t base = uint32_t(table.seg) << 4;
    uint32_t lowest = UINT32_MAX, highest = 0;
    uint64_t bytes = 0, oneByte = 0;
    if ((table.off & 1) == 0 && base + 0xFFFF < kVgaWindowStart) {
        // The whole segment lies below the window and an even table has no
        // entry across the segment's end: no entry needs a test of its own.
        // The kit's shapes give hundreds of short runs, so the pass has no
        // branch; a reversed run sends the list to the pass below.
        const uint8_t* const entries = ram + base;
        const uint32_t first = table.off;
        // A pixel's byte 4 (a - window start) + plane, for its address a,
        // is under 4 x 64 KiB exactly when a lies in the window (below it
        // the difference wraps far above): the ends of every run, or'ed
        // together, are under it when all of them are.
        static_assert(kVgaWindowEnd - kVgaWindowStart == 0x10000);
        constexpr uint32_t kPlaneBytes = 0x40000;
        uint32_t reach = 0;
        int32_t reversed = 0;
        for (size_t i = 0; i < n; ++i) {
            const uint16_t* r = runs + 3 * i;
            uint16_t word;
            std::memcpy(&word, entries + ((first + 2 * uint32_t(r[0])) & 0xFFFF), 2);
            const uint32_t at = 4 * ((uint32_t(word) << 4) - kVgaWindowStart), x1 = r[1];
            out.start[i] = at + x1;
            if constexpr (points) {
                reach |= at + x1;
            } else {
                const uint32_t x2 = r[2], last = at + x2;
                reach |= (at + x1) | last;
                reversed |= int32_t(x2) - int32_t(x1);
                out.length[i] = uint16_t(x2 - x1 + 1);
                // The run's bytes less one (garbage for a reversed run,
                // which sends the list to the pass below).
                const uint32_t more = (last >> 2) - ((at + x1) >> 2);
                bytes += more;
                oneByte += more == 0;
            }
        }
        if constexpr (points) {
            out.portCycles = 4 * n, out.videoBytes = n;
            return reach < kPlaneBytes;
        }
        if (reversed >= 0) {
            out.portCycles = 5 * n - 2 * oneByte, out.videoBytes = bytes + n;
            return reach < kPlaneBytes;
        }
        bytes = 0, oneByte = 0;
    }
    uint32_t lastEntry = 0;
    for (size_t i = 0; i < n; ++i)
        lastEntry = std::max<uint32_t>(lastEntry, uint16_t(table.off + 2 * runs[3 * i]));
    if (lastEntry >= 0xFFFF || base + lastEntry + 1 >= kVgaWindowStart) return false;
    uint64_t drawn = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint16_t* r = runs + 3 * i;
        const uint32_t row = uint32_t(ramWord(base + uint16_t(table.off + 2 * r[0]))) << 4;
        const uint16_t x2 = points ? r[1] : r[2];
        out.start[i] = 4 * (row - kVgaWindowStart) + r[1];
        out.length[i] = 0;
        if (r[1] > x2) continue;
        const uint32_t b1 = r[1] >> 2, b2 = x2 >> 2;
        lowest = std::min(lowest, row + b1);
        highest = std::max(highest, row + b2);
        bytes += b2 - b1 + 1;
        oneByte += b1 == b2;
        ++drawn;
        out.length[i] = uint16_t(x2 - r[1] + 1);
    }
    out.portCycles = points ? 4 * n : 5 * drawn - 2 * oneByte, out.videoBytes = bytes;
    return lowest >= kVgaWindowStart && highest < kVgaWindowEnd;
}

}  // namespace

bool stepRowRuns(FarAddress table, const uint16_t* runs, size_t n, uint8_t colour, bool points) {
    // The least a list of n can cost, so that one that cannot fit is
    // refused before its table is read.
    const uint64_t least = n * (2 * kRamByteCostNs + (points ? 4 : 3) * kPortCostNs + kVideoByteCostNs);
    RunList list;
    if (!vga::detail::writePath.plainPlanar || n > std::size(list.start) || !mayTake(least) ||
        !(points ? runStarts<true>(table, runs, n, list) : runStarts<false>(table, runs, n, list)))
        return false;
    const uint64_t cost =
        list.portCycles * kPortCostNs + n * 2 * kRamByteCostNs + list.videoBytes * kVideoByteCostNs;
    uint64_t endsBy;
    if (!beginCost(cost, endsBy)) return false;
    uint8_t* const planes = vga::detail::memory.bytes();
    if (points) {
        for (size_t i = 0; i < n; ++i) planes[list.start[i]] = colour;
    } else {
        for (size_t i = 0; i < n; ++i) {
            if (list.length[i] != 0) fillBytes(planes + list.start[i], colour, list.length[i]);
        }
    }
    for (size_t i = 0; checkpoint::kWritesTracked && i < n; ++i) {
        const uint32_t pixels = points ? 1 : list.length[i];  // a point's length is not kept
        if (pixels != 0)
            vga::detail::memory.noteWritten(list.start[i] >> 2, ((list.start[i] & 3) + pixels + 3) >> 2);
    }
    if (list.videoBytes != 0) vga::detail::seqWritePair(0x02, 0x0F);
    charge(cost);
    stepEnd(endsBy);
    return true;
}

// --- Latched block copies ---------------------------------------------------------------

bool stepMoveRows(FarAddress dst, FarAddress src, uint32_t width, uint32_t rows, uint16_t srcPitch,
                  uint16_t dstPitch) {
    namespace vd = vga::detail;
    uint32_t srcLo, srcHi, dstLo, dstHi;
    if (!vd::addressing.planar || vd::writePath.mode != 1 ||
        !block(src.seg, src.off, 1, width, int16_t(srcPitch), rows, srcLo, srcHi) ||
        !block(dst.seg, dst.off, 1, width, int16_t(dstPitch), rows, dstLo, dstHi) ||
        srcLo < kVgaWindowStart || srcHi >= kVgaWindowEnd || dstLo < kVgaWindowStart ||
        dstHi >= kVgaWindowEnd || !(srcHi < dstLo || dstHi < srcLo))
        return false;
    // Apart, the blocks' bytes move as their single transfers move them: each
    // read loads the latches with the source address's four planes, each
    // write puts them into the planes the Map Mask enables.
    const uint32_t enable = vd::writePath.mapMask;
    uint8_t* const planes = vd::memory.bytes();
    const int32_t down = int16_t(srcPitch), across = int16_t(dstPitch);
    const uint32_t s0 = (uint32_t(src.seg) << 4) + src.off - kVgaWindowStart;
    const uint32_t d0 = (uint32_t(dst.seg) << 4) + dst.off - kVgaWindowStart;
    for (uint32_t r = 0; r < rows; ++r) {
        const uint32_t s = uint32_t(int32_t(s0) + int32_t(r) * down),
                       d = uint32_t(int32_t(d0) + int32_t(r) * across);
        vd::memory.noteWritten(d, width);
        vd::copyPlaneWords(planes + 4 * d, planes + 4 * s, width, enable);
    }
    // The last read, which no write changed.
    vd::memory.latches =
        vd::loadWord(uint32_t(int32_t(s0) + int32_t(rows - 1) * down) + width - 1, vd::memory);
    charge(uint64_t(width) * rows * 2 * kVideoByteCostNs);
    return true;
}

// --- Rows of pixels, a Map Mask write each -------------------------------------------

bool stepPlanarPixels(uint16_t rowSeg, uint16_t x, const uint8_t* values, uint32_t n) {
    constexpr uint32_t kRow = 320, kRowSegments = 5;
    if (!vga::detail::writePath.plainPlanar || n == 0 || x >= kRow) return false;
    const uint32_t last = x + n - 1, lastSeg = rowSeg + kRowSegments * (last / kRow);
    const uint32_t first = (uint32_t(rowSeg) << 4) + (x >> 2);
    if (lastSeg > 0xFFFF || first < kVgaWindowStart || (lastSeg << 4) + (last % kRow >> 2) >= kVgaWindowEnd)
        return false;
    // A row's 320 pixels are the interleaved bytes of its 80 plane words,
    // and the next row's words follow on: the pixels are one run of bytes.
    const uint32_t at = (uint32_t(rowSeg) << 4) - kVgaWindowStart;
    std::memcpy(vga::detail::memory.bytes() + 4 * at + x, values, n);
    vga::detail::memory.noteWritten(first - kVgaWindowStart,
                                    (4 * at + x + n - 1) / 4 - (first - kVgaWindowStart) + 1);
    vga::detail::seqWritePair(0x02, uint8_t(1u << (last & 3)));
    charge(uint64_t(n) * (2 * kPortCostNs + kVideoByteCostNs));
    return true;
}

// --- Rectangles of one colour ------------------------------------------------------------

bool stepFillRect(uint16_t seg, uint16_t x1, uint16_t x2, uint16_t pitch, uint32_t count, uint8_t value) {
    const uint32_t b1 = x1 >> 2, b2 = x2 >> 2;
    uint32_t lo, hi;
    if (!vga::detail::writePath.plainPlanar || x1 > x2 ||
        !block(seg, b1, 1, b2 - b1 + 1, int16_t(pitch), count, lo, hi) || lo < kVgaWindowStart ||
        hi >= kVgaWindowEnd)
        return false;
    // Every row's pixels x1 to x2 are one run of the planes' interleaved
    // bytes; rows that overlap take the one colour either way.
    uint8_t* const planes = vga::detail::memory.bytes();
    const int32_t step = int16_t(pitch);
    const uint32_t first = (uint32_t(seg) << 4) + b1 - kVgaWindowStart;
    const size_t n = size_t(x2 - x1) + 1;
    for (uint32_t r = 0; r < count; ++r) {
        const uint32_t at = uint32_t(int32_t(first) + int32_t(r) * step);
        fillBytes(planes + 4 * at + (x1 & 3), value, n);
    }
    vga::detail::memory.noteWritten(lo - kVgaWindowStart, hi - lo + 1);
    vga::detail::seqWritePair(0x02, 0x0F);
    charge((b1 == b2 ? 4 : 6) * kPortCostNs + uint64_t(count) * (b2 - b1 + 1) * kVideoByteCostNs);
    return true;
}

// --- Points under their Map Mask -------------------------------------------------------

bool stepMaskedPoints(uint16_t seg, const uint16_t* offsets, const uint8_t* masks, size_t n, uint8_t value) {
    if (!vga::detail::writePath.plainPlanar || n == 0) return false;
    // The plane a one-plane Map Mask enables; 4 for any other mask.
    static constexpr uint8_t kPlane[16] = {4, 0, 1, 4, 2, 4, 4, 4, 3, 4, 4, 4, 4, 4, 4, 4};
    uint32_t lowest = 0xFFFF, highest = 0;
    unsigned other = 0, changes = 0;
    for (size_t i = 0; i < n; ++i) {
        lowest = std::min<uint32_t>(lowest, offsets[i]);
        highest = std::max<uint32_t>(highest, offsets[i]);
        other |= kPlane[masks[i] & 0x0F] >> 2;
        changes += i != 0 && masks[i] != masks[i - 1];
    }
    const uint32_t base = uint32_t(seg) << 4;
    if (other || base + lowest < kVgaWindowStart || base + highest >= kVgaWindowEnd) return false;
    // Each store reaches the one plane its mask enables: byte 4 x address +
    // plane of the planes' interleaved layout.
    uint8_t* const bytes = vga::detail::memory.bytes() + 4 * (base - kVgaWindowStart);
    for (size_t i = 0; i < n; ++i) bytes[4 * uint32_t(offsets[i]) + kPlane[masks[i] & 0x0F]] = value;
    vga::detail::memory.noteWritten(base + lowest - kVgaWindowStart, highest - lowest + 1);
    vga::detail::seqWritePair(0x02, 0x0F);
    charge((3 + changes) * kPortCostNs + n * kVideoByteCostNs);
    return true;
}

}  // namespace pc
