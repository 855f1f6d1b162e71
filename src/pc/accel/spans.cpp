// Pixels, spans, fills, lines and the runs of shapes: the single-colour
// stores of the kit under the plain planar write path, each a run of
// pixels of the interleaved planes (vga/blocks.h).
#include <cstring>
#include <iterator>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

#include "pc/accel/forms.h"

namespace pc::accel {

// outport(0x3C4, plane << 8 | 2); pokeb; outport(0x3C4, 0x0F02).
bool bytePut(uint16_t seg, uint16_t x, uint8_t colour) {
    const Reach at = run(seg, x >> 2, x >> 2);
    if (!admit(Form::BytePut, 4 * kPortCostNs + kVideoByteCostNs, Path::PlainPlanar, {at})) return false;
    vga::fillPixelColumn(pixelAt(at.lo, x & 3), 1, 0, colour, 0x0F);
    charge(4 * kPortCostNs + kVideoByteCostNs);
    return true;
}

// outport(0x3CE, x << 8 | 4), then the read, wherever it is.
bool byteGet(uint16_t seg, uint16_t x, uint8_t& value) {
    const uint32_t at = linearOf(seg, uint16_t(x >> 2));
    // The kit's own case, a pixel of a page under one-plane reads: the
    // plane is x's, and no region needs working out.
    if (vga::onePlaneReads() && at - kVgaWindowStart < kVgaWindowEnd - kVgaWindowStart) {
        constexpr uint64_t kCost = 2 * kPortCostNs + kVideoByteCostNs;
        if (!admit(Form::ByteGet, kCost, Path::Any, {})) return false;
        value = vga::readPlaneByte(at - kVgaWindowStart, x & 3);
        charge(kCost);
        return true;
    }
    if (!admit(Form::ByteGet, 2 * kPortCostNs + byteCost(regionOf(at)), Path::Any, {})) return false;
    vga::gcOutWord(0x04, uint8_t(x));
    charge(2 * kPortCostNs);
    value = cpuRead<false>(at);
    return true;
}

// outportb(0x3C4, 2), outportb(0x3C5, plane), the column, outportb(0x3C5,
// 0x0F).
bool vFill(uint16_t seg, uint16_t x, int16_t pitch, uint16_t count, uint8_t colour) {
    const Reach column = block(seg, x >> 2, pitch, count);
    const uint64_t cost = 3 * kPortCostNs + uint64_t(count) * kVideoByteCostNs;
    if (!admit(Form::VFill, cost, Path::PlainPlanar, {column})) return false;
    vga::fillPixelColumn(pixelAt(linearOf(seg, uint16_t(x >> 2)), x & 3), count, 4 * pitch, colour, 0x0F);
    charge(cost);
    return true;
}

namespace {
// A span of n bytes: outportb(0x3C4, 2), the two end bytes under their
// masks (one byte under both), the bytes between under 0x0F, 0x0F again.
uint64_t spanCost(uint32_t n) { return (n == 1 ? 3 : 5) * kPortCostNs + n * kVideoByteCostNs; }
}  // namespace

bool hFill(uint16_t seg, uint16_t x1, uint16_t x2, uint8_t colour) {
    if (x1 > x2) return false;
    const uint32_t n = uint32_t(x2 >> 2) - (x1 >> 2) + 1;
    const Reach span = run(seg, x1 >> 2, x2 >> 2);
    if (!admit(Form::HFill, spanCost(n), Path::PlainPlanar, {span})) return false;
    vga::fillPixelRows(pixelAt(span.lo, x1 & 3), uint32_t(x2 - x1) + 1, 1, 0, colour, 0x0F);
    charge(spanCost(n));
    return true;
}

// outportb(0x3C4, 2); the left mask and its column, the right mask and its
// column, 0x0F and the rows between (one mask and one column where the
// ends share a byte); outport(0x3C4, 0x0F02). Rows that overlap take the
// one colour either way.
bool fillRect(uint16_t seg, uint16_t x1, int16_t pitch, uint16_t x2, uint16_t count, uint8_t colour) {
    if (x1 > x2) return false;
    const uint32_t b1 = x1 >> 2, b2 = x2 >> 2;
    const Reach rect = block(seg, b1, 1, b2 - b1 + 1, pitch, count);
    const uint64_t cost =
        (b1 == b2 ? 4 : 6) * kPortCostNs + uint64_t(count) * (b2 - b1 + 1) * kVideoByteCostNs;
    if (!admit(Form::FillRect, cost, Path::PlainPlanar, {rect})) return false;
    charge(cost);
    vga::fillPixelRows(pixelAt(linearOf(seg, uint16_t(b1)), x1 & 3), uint32_t(x2 - x1) + 1, count, 4 * pitch,
                       colour, 0x0F);
    return true;
}

// rows runs of `bytes` stores, each byte costing what a pokeb does; the
// sequencer as it stands.
bool storeRows(uint16_t seg, uint16_t off, int16_t pitch, uint16_t bytes, uint16_t rows, uint8_t value) {
    const Reach stores = block(seg, off, 1, bytes, pitch, rows);
    const uint64_t cost = uint64_t(rows) * bytes * kVideoByteCostNs;
    if (!admit(Form::StoreRows, cost, Path::PlainPlanar, {stores})) return false;
    charge(cost);
    vga::storeRows(linearOf(seg, off) - kVgaWindowStart, bytes, rows, pitch, value);
    return true;
}

// outportb(0x3C4, 2), the first mask, a mask wherever one differs from
// the one before, the stores, 0x0F after the last.
namespace {

// The least and greatest of n offsets.
void offsetRange(const uint16_t* offsets, size_t n, uint32_t& lowest, uint32_t& highest) {
    size_t i = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    // Eight at a time, as signed words less 0x8000 (SSE2 has no unsigned
    // word minimum).
    if (n >= 8) {
        const __m128i bias = _mm_set1_epi16(int16_t(0x8000));
        __m128i lo = _mm_set1_epi16(0x7FFF), hi = _mm_set1_epi16(int16_t(0x8000));
        for (; i + 8 <= n; i += 8) {
            const __m128i v =
                _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(offsets + i)), bias);
            lo = _mm_min_epi16(lo, v), hi = _mm_max_epi16(hi, v);
        }
        // The shift is an immediate: spelt out, not a loop.
        lo = _mm_min_epi16(lo, _mm_srli_si128(lo, 8)), hi = _mm_max_epi16(hi, _mm_srli_si128(hi, 8));
        lo = _mm_min_epi16(lo, _mm_srli_si128(lo, 4)), hi = _mm_max_epi16(hi, _mm_srli_si128(hi, 4));
        lo = _mm_min_epi16(lo, _mm_srli_si128(lo, 2)), hi = _mm_max_epi16(hi, _mm_srli_si128(hi, 2));
        lowest = std::min<uint32_t>(lowest, uint16_t(_mm_cvtsi128_si32(lo) ^ 0x8000));
        highest = std::max<uint32_t>(highest, uint16_t(_mm_cvtsi128_si32(hi) ^ 0x8000));
    }
#endif
    for (; i < n; ++i)
        lowest = std::min<uint32_t>(lowest, offsets[i]), highest = std::max<uint32_t>(highest, offsets[i]);
}

// Of n Map Mask values: whether any enables more or fewer planes than one
// (the low four bits), and how many differ from the one before.
void maskChanges(const uint8_t* masks, size_t n, bool& other, uint32_t& changes) {
    static constexpr uint8_t kNotOne[16] = {1, 0, 0, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1};
    uint32_t bad = 0;
    if (n != 0) bad = kNotOne[masks[0] & 0x0F];
    size_t i = 1;
#if defined(__SSE2__) && defined(__x86_64__)
    // Sixteen at a time against the sixteen one before: one plane is a
    // nibble m with m & (m - 1) = 0 that is not 0.
    const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi8(0x0F), one = _mm_set1_epi8(1);
    __m128i notOne = zero, differ = zero;
    for (; i + 16 <= n; i += 16) {
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks + i));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks + i - 1));
        const __m128i nibble = _mm_and_si128(m, low);
        const __m128i rest = _mm_and_si128(nibble, _mm_sub_epi8(nibble, one));
        notOne = _mm_or_si128(
            notOne, _mm_or_si128(_mm_cmpeq_epi8(nibble, zero),
                                 _mm_xor_si128(_mm_cmpeq_epi8(rest, zero), _mm_cmpeq_epi8(zero, zero))));
        differ = _mm_add_epi64(differ, _mm_sad_epu8(_mm_andnot_si128(_mm_cmpeq_epi8(m, before), one), zero));
    }
    bad |= uint32_t(_mm_movemask_epi8(notOne));
    changes += uint32_t(_mm_cvtsi128_si32(differ) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(differ, differ)));
#endif
    for (; i < n; ++i) bad |= kNotOne[masks[i] & 0x0F], changes += masks[i] != masks[i - 1];
    other = bad != 0;
}

}  // namespace

bool linePoints(uint16_t seg, const uint16_t* offsets, const uint8_t* masks, size_t n, uint8_t colour) {
    uint32_t lowest = 0xFFFF, highest = 0, changes = 0;
    bool other;
    offsetRange(offsets, n, lowest, highest);
    maskChanges(masks, n, other, changes);
    const uint32_t base = uint32_t(seg) << 4;
    const Reach points = n == 0 || other ? Reach{} : Reach{base + lowest, base + highest};
    const uint64_t cost = (3 + changes) * kPortCostNs + n * kVideoByteCostNs;
    if (!admit(Form::LinePoints, cost, Path::PlainPlanar, {points})) return false;
    vga::storeUnderMasks(base - kVgaWindowStart, offsets, masks, n, points.lo - kVgaWindowStart,
                         points.hi - kVgaWindowStart, colour, 0x0F);
    charge(cost);
    return true;
}

// --- Runs of one colour on the rows of a row table ----------------------------------

namespace {

// A list's runs as the machine stores them: each run's first pixel
// (vga/blocks.h) and its length (0 for a reversed run, which only reads
// its row's segment), with the port cycles and video bytes of all of them.
struct RunList {
    uint32_t start[1024];
    uint16_t length[1024];
    uint64_t portCycles = 0, videoBytes = 0;
};

// Reads each run's row segment from the table and finds what the list
// touches: the table's entries (in conventional memory within the table's
// segment) and the drawn runs' bytes. A point is its run's first pixel
// alone.
template <bool points>
Geometry runStarts(FarAddress table, const uint16_t* runs, size_t n, RunList& out) {
    const uint32_t base = uint32_t(table.seg) << 4;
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
        // The window as a whole, when every run lies in it.
        const Geometry inside{{kVgaWindowStart, kVgaWindowEnd - 1}, {base, base + 0xFFFF}};
        if constexpr (points) {
            out.portCycles = 4 * n, out.videoBytes = n;
            return reach < kPlaneBytes ? inside : Geometry{Reach{}};
        }
        if (reversed >= 0) {
            out.portCycles = 5 * n - 2 * oneByte, out.videoBytes = bytes + n;
            return reach < kPlaneBytes ? inside : Geometry{Reach{}};
        }
        bytes = 0, oneByte = 0;
    }
    uint32_t lastEntry = 0;
    for (size_t i = 0; i < n; ++i)
        lastEntry = std::max<uint32_t>(lastEntry, uint16_t(table.off + 2 * runs[3 * i]));
    if (lastEntry >= 0xFFFF) return {Reach{}};
    uint32_t lowest = UINT32_MAX, highest = 0;
    uint64_t drawn = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint16_t* r = runs + 3 * i;
        const uint32_t entry = base + uint16_t(table.off + 2 * r[0]);
        const uint32_t row = entry + 1 < kVgaWindowStart ? uint32_t(ramWord(entry)) << 4 : 0;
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
    // A list of reversed runs alone writes nothing: the window's start
    // stands for it.
    if (drawn == 0) lowest = highest = kVgaWindowStart;
    return {{lowest, highest}, {base, base + lastEntry + 1}};
}

}  // namespace

bool rowRuns(FarAddress table, const uint16_t* runs, size_t n, uint8_t colour, bool points) {
    // The least a list of n can cost, so that one that cannot fit is
    // refused before its table is read.
    const uint64_t least = n * (2 * kRamByteCostNs + (points ? 4 : 3) * kPortCostNs + kVideoByteCostNs);
    RunList list;
    if (n > std::size(list.start) || !vga::plainPlanarWrites() || !fits(least)) return false;
    const Geometry g =
        points ? runStarts<true>(table, runs, n, list) : runStarts<false>(table, runs, n, list);
    const uint64_t cost =
        list.portCycles * kPortCostNs + n * 2 * kRamByteCostNs + list.videoBytes * kVideoByteCostNs;
    if (!admit(Form::RowRuns, cost, Path::PlainPlanar, g)) return false;
    if (points)
        vga::storePixels(list.start, n, colour, 0x0F);
    else if (list.videoBytes != 0)
        vga::fillPixelRuns(list.start, list.length, n, colour, 0x0F);
    charge(cost);
    return true;
}

}  // namespace pc::accel
