// Clipped primitives: the kit's single-colour shapes cut to the clip window
// _XL.._XR, _YL.._YR (inclusive) before anything is drawn.
//
// Clipping is done once per shape in page coordinates; what is left is drawn
// through the unclipped routines (pixel.cpp, line.cpp), so the pixels and
// register writes inside the window are theirs. Only the circle outline tests
// each point. Any 16-bit arguments are accepted and draw only inside the
// window; a call that draws nothing writes no adapter register. The window
// itself must lie on the page with _XL <= _XR and _YL <= _YR.

#include <cstdint>
#include <utility>

#include "dos/accel.h"
#include "dos/dos.h"
#include "planar/mode.h"
#include "planar/pageruns.h"
#include "planar/prim.h"
#include "planar/primwalk.h"

namespace {

inline bool inWindow(int32_t x, int32_t y) { return x >= _XL && x <= _XR && y >= _YL && y <= _YR; }

// x + n - 1 in 32 bits, held to the 16-bit range (the window lies well inside
// it, so clipping the held value gives the clipping of the true one).
inline int16_t farEnd(int16_t x, int16_t n) {
    const int32_t v = int32_t(x) + n - 1;
    return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

}  // namespace

// Sets pixel (x, y) of the drawing page when it lies inside the window.
void pCSetP(int16_t x, int16_t y, uint16_t colour) {
    if (inWindow(x, y)) pBytePut(pageRowSeg(y), uint16_t(x), colour);
}

bool windowSpan(int16_t x1, int16_t y, int16_t x2, int16_t& a, int16_t& b) {
    a = x1, b = x2;
    if (a >= b) {
        a = x2;
        b = x1;
    }
    if (a < _XL) a = _XL;
    if (b > _XR) b = _XR;
    return a <= b && y >= _YL && y <= _YR;
}

// Horizontal run on row y from x1 to x2, both included, in either order, cut
// to the window and drawn with pImgHFill.
void pCLineH2(int16_t x1, int16_t y, int16_t x2, uint16_t colour) {
    int16_t a, b;
    if (windowSpan(x1, y, x2, a, b)) pImgHFill(pageRowSeg(y), uint16_t(a), uint16_t(b), colour);
}

// Vertical run in column x from y1 to y2, both included, in either order, cut
// to the window and drawn with pImgVFill (pitch 80).
void pCLineV2(int16_t x, int16_t y1, int16_t y2, uint16_t colour) {
    int16_t a = y1, b = y2;
    if (a >= b) {
        a = y2;
        b = y1;
    }
    if (a < _YL) a = _YL;
    if (b > _YR) b = _YR;
    if (x < _XL || x > _XR || a > b) return;
    pImgVFill(pageRowSeg(a), uint16_t(x), 80, uint16_t(b - a + 1), colour);
}

// Filled rectangle with corners (x1, y1) and (x2, y2) in either order, cut to
// the window and drawn with one pImgFill.
void pCBar2(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
    int16_t xa = x1, xb = x2, ya = y1, yb = y2;
    if (xa >= xb) {
        xa = x2;
        xb = x1;
    }
    if (ya >= yb) {
        ya = y2;
        yb = y1;
    }
    if (xa < _XL) xa = _XL;
    if (xb > _XR) xb = _XR;
    if (ya < _YL) ya = _YL;
    if (yb > _YR) yb = _YR;
    if (xa > xb || ya > yb) return;
    pImgFill(pageRowSeg(ya), uint16_t(xa), 80, uint16_t(xb), uint16_t(yb - ya + 1), colour);
}

// Rectangle outline with corners (x1, y1) and (x2, y2): the top, bottom, left
// and right sides, in that order, each cut to the window by itself.
void pCBox2(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
    pCLineH2(x1, y1, x2, colour);
    pCLineH2(x1, y2, x2, colour);
    pCLineV2(x1, y1, y2, colour);
    pCLineV2(x2, y1, y2, colour);
}

// Rectangle outline with top-left corner (x, y) and the given size, as pCBox2
// with the far corner (x + width - 1, y + height - 1). The far corner is
// formed in 32 bits, so a rectangle that reaches past the 16-bit range is cut
// where it truly ends rather than wrapping round.
void pCBoxL(int16_t x, int16_t y, int16_t width, int16_t height, uint16_t colour) {
    const int16_t x2 = farEnd(x, width);
    const int16_t y2 = farEnd(y, height);
    pCLineH2(x, y, x2, colour);
    pCLineH2(x, y2, x2, colour);
    pCLineV2(x, y, y2, colour);
    pCLineV2(x2, y, y2, colour);
}

namespace {

// Region code: 1 above, 2 below, 4 left of, 8 right of the window.
inline int regionCode(int16_t x, int16_t y) {
    return (y < _YL ? 1 : 0) | (y > _YR ? 2 : 0) | (x < _XL ? 4 : 0) | (x > _XR ? 8 : 0);
}

struct Point {
    int32_t x, y;
};

// A parameter t = num / den along the line, den > 0.
struct Param {
    int64_t num, den;
};
inline bool paramLess(Param a, Param b) { return a.num * b.den < b.num * a.den; }

enum Edge { kNoEdge = -1, kTop, kLeft, kBottom, kRight };

// Finds, exactly, where the line P1 + t (DX, DY), 0 <= t <= 1, enters and
// leaves the window rectangle (Liang-Barsky in rationals). Returns false when
// it misses; otherwise the edges it enters and leaves by (equal parameters
// when it only touches a corner).
bool exactEdges(int32_t x1, int32_t y1, int64_t DX, int64_t DY, Edge& in, Edge& out) {
    Param enter{0, 1}, leave{1, 1};
    in = out = kNoEdge;
    // Each edge as p t <= q: left -DX t <= x1 - XL, right DX t <= XR - x1, ...
    const int64_t p[4] = {-DY, -DX, DY, DX};
    const int64_t q[4] = {int64_t(y1) - _YL, int64_t(x1) - _XL, int64_t(_YR) - y1, int64_t(_XR) - x1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] < 0) {  // entering: t >= q / p
            const Param t{-q[i], -p[i]};
            if (paramLess(enter, t)) {
                enter = t;
                in = Edge(i);
            }
        } else if (p[i] > 0) {  // leaving: t <= q / p
            const Param t{q[i], p[i]};
            if (paramLess(t, leave)) {
                leave = t;
                out = Edge(i);
            }
        }
    }
    return !paramLess(leave, enter) && in != kNoEdge && out != kNoEdge;
}

}  // namespace

// The part of the line from (x1, y1) to (x2, y2) that lies in the window,
// drawn with pLine (or a clipped run, or one pixel). An end point inside the
// window is kept; an end point outside is moved to the line's crossing with
// the window's border, computed from 32-bit differences and truncated toward
// zero. When both ends lie outside, the crossings with the four edge lines
// that lie on the border are collected; near a corner truncation can make
// that set too large or too small, so the crossings by which the line truly
// enters and leaves the window (found exactly) join the set, repeated points
// are dropped and the line is drawn between the two farthest apart. A line
// that only touches a corner is that one pixel.
void pCLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour) {
    int c1 = regionCode(x1, y1);
    int c2 = regionCode(x2, y2);
    if (c1 & c2) return;
    if (c1 == 0 && c2 == 0) {
        pLine(x1, y1, x2, y2, colour);
        return;
    }
    if (x1 == x2) {
        pCLineV2(x1, y1, y2, colour);
        return;
    }
    if (y1 == y2) {
        pCLineH2(x1, y1, x2, colour);
        return;
    }
    if (c1 > c2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
        std::swap(c1, c2);
    }

    // Products of two 16-bit values and their sums need more than 32 bits
    // at the ends of the range.
    const int64_t DX = int64_t(x2) - x1;
    const int64_t DY = int64_t(y2) - y1;
    const int64_t K = int64_t(x2) * y1 - int64_t(x1) * y2;
    const int64_t xT = (DX * _YL - K) / DY;
    const int64_t yL = (DY * _XL + K) / DX;
    const int64_t xB = (DX * _YR - K) / DY;
    const int64_t yR = (DY * _XR + K) / DX;
    const Point crossing[4] = {
        {int32_t(xT), _YL}, {_XL, int32_t(yL)}, {int32_t(xB), _YR}, {_XR, int32_t(yR)}};

    if (c1 == 0) {
        Point p;
        // clang-format off
        switch (c2) {
            case 1: p = crossing[kTop]; break;
            case 2: p = crossing[kBottom]; break;
            case 4: p = crossing[kLeft]; break;
            case 8: p = crossing[kRight]; break;
            case 5: p = (yL >= _YL && yL <= _YR) ? crossing[kLeft] : crossing[kTop]; break;
            case 6: p = (yL >= _YL && yL <= _YR) ? crossing[kLeft] : crossing[kBottom]; break;
            case 9: p = (yR >= _YL && yR <= _YR) ? crossing[kRight] : crossing[kTop]; break;
            default: p = (yR >= _YL && yR <= _YR) ? crossing[kRight] : crossing[kBottom]; break;
        }
        // clang-format on
        pLine(x1, y1, int16_t(p.x), int16_t(p.y), colour);
        return;
    }

    // Both ends outside, beyond different edges.
    Point found[6];
    int n = 0;
    auto add = [&](Point p) {
        for (int i = 0; i < n; ++i)
            if (found[i].x == p.x && found[i].y == p.y) return;
        found[n++] = p;
    };
    if (xT > _XL && xT < _XR) add(crossing[kTop]);
    if (yL >= _YL && yL <= _YR) add(crossing[kLeft]);
    if (xB > _XL && xB < _XR) add(crossing[kBottom]);
    if (yR >= _YL && yR <= _YR) add(crossing[kRight]);
    // The true entry and exit, truncated as the crossings above are, always
    // lie on the border; adding them recovers a crossing the strict tests
    // refused without moving any crossing that was found.
    Edge in, out;
    if (exactEdges(x1, y1, DX, DY, in, out)) {
        add(crossing[in]);
        add(crossing[out]);
    }
    if (n == 0) return;
    if (n == 1) {
        pBytePut(pageRowSeg(int16_t(found[0].y)), uint16_t(found[0].x), colour);
        return;
    }
    int a = 0, b = 1;
    int64_t best = -1;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const int64_t ex = found[i].x - found[j].x, ey = found[i].y - found[j].y;
            if (ex * ex + ey * ey > best) {
                best = ex * ex + ey * ey;
                a = i;
                b = j;
            }
        }
    }
    pLine(int16_t(found[a].x), int16_t(found[a].y), int16_t(found[b].x), int16_t(found[b].y), colour);
}

// The points of pCircle's outline that lie in the window, each tested by
// itself.
void pCCircle(int16_t xc, int16_t yc, int16_t r, uint16_t colour) {
    PageRuns& list = pageRuns();
    list.draw();
    if (r >= 0 && r <= kDiscReach) {
        int16_t* const steps = discSteps();
        const dos::accel::Window window{_XL, _XR, _YL, _YR};
        if (dos::accel::circle(_PSEG, xc, yc, r, steps, walkSteps(r, steps), uint8_t(colour), &window))
            return;
    }
    list.start(colour, true);
    pCircleWalk<true>(xc, yc, r, [&](int32_t x, int32_t y) {
        if (inWindow(x, y)) list.point(y, x);
    });
    list.draw();
}

// pFCircle's disc with every run cut to the window. r = 0 draws the centre
// and the three-pixel runs on the rows above and below it; a negative radius
// its first run, from xc - |r| to xc + |r|.
void pCFCircle(int16_t xc, int16_t yc, int16_t r, uint16_t colour) {
    PageRuns& list = pageRuns();
    list.draw();
    if (r >= 0 && r <= kDiscReach) {
        int16_t* const steps = discSteps();
        const dos::accel::Window window{_XL, _XR, _YL, _YR};
        if (dos::accel::disc(_PSEG, xc, yc, r, steps, walkSteps(r, steps), uint8_t(colour), &window)) return;
    }
    list.start(colour, false);
    pCircleWalk<false>(xc, yc, r, [&](int32_t row, int32_t xa, int32_t xb) {
        if (xa > xb) std::swap(xa, xb);
        if (xa < _XL) xa = _XL;
        if (xb > _XR) xb = _XR;
        if (xa <= xb && row >= _YL && row <= _YR) list.run(row, xa, xb);
    });
    list.draw();
}
