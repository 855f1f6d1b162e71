// What every fast form shares (accel.h): the one decision whether it may
// be taken, the geometry that decision looks at, and the counters. Private
// to this folder.
//
// A form may take its routine's accesses at once, without their interrupt
// points, when nothing could observe the difference:
// - the forms are on (tests turn them off to compare; pc/testing.h);
// - no trace runs, since a trace sees each port access at its own time;
// - the whole cost of the accesses, which the form computes from its
//   arguments, ends before the next event (a retrace, the BIOS tick, a
//   keyboard byte: none of the interrupt points could fire) and before
//   scan-out must next catch up with the beam (no line the beam draws
//   meanwhile could show a write early; beam.h). clk.videoWriteAt is the
//   earlier of the two;
// - the adapter is in the state the form's stores assume (Path), and the
//   bytes it writes lie in the graphics window, and those it reads from
//   outside the adapter in conventional memory, none wrapping its segment
//   (Reach).
// Then the form makes its stores through pc/vga's blocks (vga/blocks.h),
// charges the cost and returns true; otherwise it has done nothing.
//
// A form whose cost depends on what it finds (a sprite's transparent
// pixels) is admitted at the most its accesses can cost, charges what they
// did cost and then settles: the clock must not have passed the end it was
// admitted for, or an interrupt point could have fired unseen.
#pragma once

#include <algorithm>
#include <cstdint>

#include "pc/accel/accel.h"
#include "pc/clock.h"
#include "pc/memory.h"
#include "pc/tracepoint.h"
#include "pc/vga/blocks.h"

namespace pc::accel {

extern bool formsOn;
extern uint64_t taken[kForms];
extern uint64_t overruns;

// The linear addresses a form writes or reads, lo to hi (both included);
// none (lo > hi) when it has nothing a form can take: no bytes, bytes that
// wrap their segment, or an argument the form does not handle.
struct Reach {
    uint32_t lo = 1, hi = 0;
};

// The bytes first to last (first <= last) of segment seg.
[[gnu::always_inline]] inline Reach run(uint16_t seg, uint32_t first, uint32_t last) {
    if (last > 0xFFFF) return {};
    return {(uint32_t(seg) << 4) + first, (uint32_t(seg) << 4) + last};
}

// The addresses off + i x stepA + j x stepB (16-bit offsets from seg) for
// i < na and j < nb, where none of them wraps the segment.
[[gnu::always_inline]] inline Reach block(uint16_t seg, int64_t off, int64_t stepA, int64_t na,
                                          int64_t stepB = 0, int64_t nb = 1) {
    if (na <= 0 || nb <= 0) return {};
    const int64_t a = stepA * (na - 1), b = stepB * (nb - 1);
    const int64_t first = off + std::min<int64_t>(a, 0) + std::min<int64_t>(b, 0);
    const int64_t last = off + std::max<int64_t>(a, 0) + std::max<int64_t>(b, 0);
    if (first < 0 || last > 0xFFFF) return {};
    return {uint32_t((uint32_t(seg) << 4) + first), uint32_t((uint32_t(seg) << 4) + last)};
}

// The bytes of a block of pixel columns x .. x + columns - 1 of rows rows,
// the first row at seg, each further one pitch bytes on.
[[gnu::always_inline]] inline Reach pixelBlock(uint16_t seg, uint16_t x, int16_t pitch, uint64_t columns,
                                               uint64_t rows) {
    if (columns == 0) return {};
    const uint64_t bytes = (((x & 3) + columns - 1) >> 2) + 1;
    return block(seg, x >> 2, 1, int64_t(bytes), pitch, int64_t(rows));
}

// Pixel p of the interleaved planes (vga/blocks.h) for plane `plane` of
// the window address at linear a.
inline uint32_t pixelAt(uint32_t a, uint32_t plane) { return 4 * (a - kVgaWindowStart) + plane; }

// The state of the adapter that a form's stores assume.
enum class Path : uint8_t {
    Any,          // none: the form reads, or writes conventional memory
    PlainPlanar,  // vga::plainPlanarWrites
    OnePlane,     // vga::onePlaneWrites
    Latched,      // vga::latchedPlanarWrites
};

// What the form touches: the bytes it writes in the graphics window, the
// bytes it reads or writes in conventional memory below it.
struct Geometry {
    Reach window{kVgaWindowStart, kVgaWindowStart};
    Reach ram{0, 0};
};

// The time part of the decision, which a form may ask beforehand with the
// least its accesses can cost, to refuse before working out the rest.
[[gnu::always_inline]] inline bool fits(uint64_t cost) {
    return formsOn && !trace::on && clk.now + cost < clk.videoWriteAt;
}

// The one decision: whether the form may take accesses of that whole cost
// touching that geometry (above). Counts the forms taken.
[[gnu::always_inline]] inline bool admit(Form form, uint64_t cost, Path path, Geometry g) {
    if (!fits(cost)) return false;
    uint8_t plane;
    switch (path) {
        case Path::Any:
            break;
        case Path::PlainPlanar:
            if (!vga::plainPlanarWrites()) return false;
            break;
        case Path::OnePlane:
            if (!vga::onePlaneWrites(plane)) return false;
            break;
        case Path::Latched:
            if (!vga::latchedPlanarWrites()) return false;
            break;
    }
    // Both ends in the window and in order, in two tests: below the window
    // an address less the window's start wraps far above it.
    const uint32_t lo = g.window.lo - kVgaWindowStart, hi = g.window.hi - kVgaWindowStart;
    if (hi >= kVgaWindowEnd - kVgaWindowStart || lo > hi) return false;
    if (g.ram.lo > g.ram.hi || g.ram.hi >= kVgaWindowStart) return false;
    ++taken[size_t(form)];
    return true;
}

// After a form admitted at a bound of its cost (above), the clock must not
// have passed the end of that bound.
void overran(Form form);
[[gnu::always_inline]] inline void settle(Form form, uint64_t endsBy) {
    if (clk.now > endsBy) [[unlikely]]
        overran(form);
}

}  // namespace pc::accel
