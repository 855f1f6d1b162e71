// Lines and circles on the drawing page, unclipped.
//
// pLine hands every line to one of four octant routines that walk planar
// memory directly: along x the Map Mask carries the plane bit in both nibbles
// (0x11, 0x22, 0x44, 0x88), so one 8-bit rotation moves to the next plane and
// the bit that falls out of the byte is the carry into the byte offset. Along
// y the offset moves by the pitch. The error term lives in a 16-bit word
// biased by 0x7FFF, whose bit 15 is set exactly when the term is above zero.
//
// Every routine expects write mode 0 and a Bit Mask of 0xFF and leaves the
// Map Mask at 0x0F with the sequencer index at 2. Nothing is clipped: every
// pixel a call draws must lie on the page.

#include <algorithm>
#include <utility>

#include "core/vgaregs.h"
#include "dos/accel.h"
#include "dos/dos.h"
#include "planar/mode.h"
#include "planar/pageruns.h"
#include "planar/prim.h"
#include "planar/primwalk.h"

namespace {

constexpr uint16_t kBias = 0x7FFF;  // E is held as E + 0x7FFF

inline bool above0(uint16_t e) { return (e & 0x8000) != 0; }

// One plane to the right: rotate the doubled mask left, carry into the offset.
inline void stepRight(uint8_t& m, uint16_t& o) {
    const uint8_t carry = uint8_t(m >> 7);
    m = uint8_t(m << 1 | carry);
    o = uint16_t(o + carry);
}

// One plane to the left: rotate right, borrow from the offset.
inline void stepLeft(uint8_t& m, uint16_t& o) {
    const uint8_t borrow = uint8_t(m & 1);
    m = uint8_t(m >> 1 | borrow << 7);
    o = uint16_t(o - borrow);
}

// One sideways step of the doubled plane mask, right or left, and its Map
// Mask write.
template <bool right, class Sink>
inline void stepSideways(uint8_t& m, uint16_t& o, Sink& sink) {
    if constexpr (right)
        stepRight(m, o);
    else
        stepLeft(m, o);
    sink.mask(m);
}

// What a walk does, access by access: first(o, m) selects the Map Mask,
// programs the first pixel's plane and stores it at byte o; mask(m) is a
// Map Mask write, store(o) a store; last() restores the Map Mask to 0x0F.
struct Accesses {
    uint16_t seg;
    uint8_t c;
    void first(uint16_t o, uint8_t m) {
        dos::outportb(SC_INDEX, SC_MAPMASK);
        dos::outportb(SC_DATA, m);
        dos::pokeb(seg, o, c);
    }
    void mask(uint8_t m) { dos::outportb(SC_DATA, m); }
    void store(uint16_t o) { dos::pokeb(seg, o, c); }
    void last() { dos::outportb(SC_DATA, 0x0F); }
};

// The same walk gathered as its stores, each with the Map Mask it is made
// under. A sideways step always changes the mask (a rotation of 0x11,
// 0x22, 0x44 or 0x88), so a store's mask differs from the one before
// exactly where the walk wrote the Map Mask between them.
struct Points {
    static constexpr size_t kMost = 1024;
    uint16_t offsets[kMost];
    uint8_t masks[kMost];
    size_t n = 0;
    uint8_t m = 0;
    void first(uint16_t o, uint8_t mask) { m = mask, store(o); }
    void mask(uint8_t mask) { m = mask; }
    void store(uint16_t o) { offsets[n] = o, masks[n++] = m; }
    void last() {}
};

// The gathered walk's accesses, which are the walk's own (above): the Map
// Mask selected and the first mask, a mask wherever one differs from the
// one before, each store, and 0x0F after the last.
[[gnu::noinline]] void storePoints(uint16_t seg, const Points& points, uint8_t c) {
    dos::outportb(SC_INDEX, SC_MAPMASK);
    for (size_t i = 0; i < points.n; ++i) {
        if (i == 0 || points.masks[i] != points.masks[i - 1]) dos::outportb(SC_DATA, points.masks[i]);
        dos::pokeb(seg, points.offsets[i], c);
    }
    dos::outportb(SC_DATA, 0x0F);
}

// The x-major walk: a step along x every pixel (the Map Mask written each
// time), a row down when the error term is above 0.
template <bool right, class Sink>
void xWalk(uint16_t x, uint16_t dx, uint16_t dy, int16_t pitch, Sink& sink) {
    uint16_t o = uint16_t(x >> 2);
    uint8_t m = uint8_t(0x11 << (x & 3));
    sink.first(o, m);
    uint16_t e = uint16_t(2 * dy - dx + kBias);
    for (uint16_t n = dx; n != 0; --n) {
        stepSideways<right>(m, o, sink);
        if (above0(e)) {
            e = uint16_t(e - 2 * dx);
            o = uint16_t(o + pitch);
        }
        e = uint16_t(e + 2 * dy);
        sink.store(o);
    }
    sink.last();
}

// The y-major walk: a row down every pixel, a sideways step (and a Map Mask
// write) only when the error term is above 0.
template <bool right, class Sink>
void yWalk(uint16_t x, uint16_t dx, uint16_t dy, int16_t pitch, Sink& sink) {
    uint16_t o = uint16_t(x >> 2);
    uint8_t m = uint8_t(0x11 << (x & 3));
    sink.first(o, m);
    uint16_t e = uint16_t(2 * dx - dy + kBias);
    for (uint16_t n = dy; n != 0; --n) {
        o = uint16_t(o + pitch);
        if (above0(e)) {
            e = uint16_t(e - 2 * dy);
            stepSideways<right>(m, o, sink);
        }
        e = uint16_t(e + 2 * dx);
        sink.store(o);
    }
    sink.last();
}

// A walk of `steps` steps from pixel x of the row at seg: gathered and
// taken whole where the machine can (its stores fit one list), else access
// by access.
template <bool xMajorWalk, bool right>
void walk(uint16_t seg, uint16_t x, uint16_t dx, uint16_t dy, int16_t pitch, uint8_t c) {
    const uint16_t steps = xMajorWalk ? dx : dy;
    if (steps < Points::kMost) {
        Points points;
        if constexpr (xMajorWalk)
            xWalk<right>(x, dx, dy, pitch, points);
        else
            yWalk<right>(x, dx, dy, pitch, points);
        if (!dos::accel::linePoints(seg, points.offsets, points.masks, points.n, c))
            storePoints(seg, points, c);
        return;
    }
    Accesses each{seg, c};
    if constexpr (xMajorWalk)
        xWalk<right>(x, dx, dy, pitch, each);
    else
        yWalk<right>(x, dx, dy, pitch, each);
}

}  // namespace

// x-major line towards increasing x: dx + 1 pixels from pixel x of the row at
// seg, each y step pitch bytes on. Needs dx >= 1 and dy <= dx. The Map Mask is
// written for every pixel (byte writes), then restored to 0x0F.
void pLineXR(uint16_t seg, uint16_t x, uint16_t dx, uint16_t dy, int16_t pitch, uint16_t colour) {
    walk<true, true>(seg, x, dx, dy, pitch, uint8_t(colour));
}

// x-major line towards decreasing x; otherwise as pLineXR.
void pLineXL(uint16_t seg, uint16_t x, uint16_t dx, uint16_t dy, int16_t pitch, uint16_t colour) {
    walk<true, false>(seg, x, dx, dy, pitch, uint8_t(colour));
}

// y-major line towards increasing x: dy + 1 pixels from pixel x of the row at
// seg, one row (pitch bytes) a step. Needs dy >= 1 and dx <= dy. The Map Mask
// is written only on sideways steps, then restored to 0x0F.
void pLineYR(uint16_t seg, uint16_t x, uint16_t dx, uint16_t dy, int16_t pitch, uint16_t colour) {
    walk<false, true>(seg, x, dx, dy, pitch, uint8_t(colour));
}

// y-major line towards decreasing x (and vertical lines); otherwise as pLineYR.
void pLineYL(uint16_t seg, uint16_t x, uint16_t dx, uint16_t dy, int16_t pitch, uint16_t colour) {
    walk<false, false>(seg, x, dx, dy, pitch, uint8_t(colour));
}

// Draws the line from (x1, y1) to (x2, y2) on the drawing page, both ends
// included, max(dx, dy) + 1 pixels. It always runs from the upper end down
// (a horizontal line from the first end), so swapping the ends draws the same
// pixels. Both ends must lie on the page.
void pLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
    const int32_t ddx = int32_t(x1) - x2;
    const int32_t ddy = int32_t(y1) - y2;
    const uint16_t dx = uint16_t(ddx < 0 ? -ddx : ddx);
    const uint16_t dy = uint16_t(ddy < 0 ? -ddy : ddy);
    if (dx == 0 && dy == 0) {
        pBytePut(pageRowSeg(y1), uint16_t(x1), colour);
        return;
    }
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const uint16_t seg = pageRowSeg(y1);
    if (dx > dy) {
        if (x2 > x1)
            pLineXR(seg, uint16_t(x1), dx, dy, 80, colour);
        else
            pLineXL(seg, uint16_t(x1), dx, dy, 80, colour);
    } else {
        if (x2 > x1)
            pLineYR(seg, uint16_t(x1), dx, dy, 80, colour);
        else
            pLineYL(seg, uint16_t(x1), dx, dy, 80, colour);
    }
}

// Outlines the circle of radius r around (xc, yc) with the midpoint algorithm,
// one pBytePut per point (points on the octant borders are plotted twice).
// The last step may go one point past the diagonal. r = 0 plots the centre
// and its four diagonal neighbours; a negative radius only the four starting
// points, |r| from the centre. The whole circle must lie on the page.
void pCircle(int16_t xc, int16_t yc, int16_t r, uint16_t colour) {
    PageRuns& list = pageRuns();
    list.draw();
    if (r >= 0 && r <= kDiscReach) {
        int16_t* const steps = discSteps();
        if (dos::accel::circle(_PSEG, xc, yc, r, steps, walkSteps(r, steps), uint8_t(colour), nullptr))
            return;
    }
    list.start(colour, true);
    // Each group of points written into the list together.
    uint16_t* e = nullptr;
    pCircleWalk<true>(
        xc, yc, r,
        [&](int32_t x, int32_t y) {
            e[0] = uint16_t(y), e[1] = e[2] = uint16_t(x);
            e += 3;
        },
        [&](size_t k) { e = list.take(k); });
    list.draw();
}

// Fills the disc of radius r around (xc, yc): the union of the runs of the
// same walk as pCircle, one pImgHFill each. r = 0 draws the centre and the
// three-pixel runs on the rows above and below it, as pCFCircle does; a
// negative radius draws nothing. The whole disc must lie on the page.
void pFCircle(int16_t xc, int16_t yc, int16_t r, uint16_t colour) {
    if (r < 0) return;
    PageRuns& list = pageRuns();
    list.draw();
    if (r <= kDiscReach) {
        int16_t* const steps = discSteps();
        if (dos::accel::disc(_PSEG, xc, yc, r, steps, walkSteps(r, steps), uint8_t(colour), nullptr)) return;
    }
    list.start(colour, false);
    // Each group of runs written into the list together. For r = 0 the
    // walk's first step asks for runs from xc + 1 down to xc - 1: the ends
    // are put in order.
    uint16_t* e = nullptr;
    pCircleWalk<false>(
        xc, yc, r,
        [&](int32_t row, int32_t xa, int32_t xb) {
            if (xa > xb) std::swap(xa, xb);
            e[0] = uint16_t(row), e[1] = uint16_t(xa), e[2] = uint16_t(xb);
            e += 3;
        },
        [&](size_t k) { e = list.take(k); });
    list.draw();
}
