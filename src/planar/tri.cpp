// The clipped triangle fill.

#include <cstdint>

#include "planar/pageruns.h"
#include "planar/prim.h"
#include "planar/primwalk.h"

namespace {

// Edge position step per row in 14-bit fixed point, truncated toward zero.
// The difference is formed in 32 bits, so any 16-bit vertices are handled;
// its product with 16,384 still fits in 32 bits.
inline int32_t edgeStep(int16_t xs, int16_t ys, int16_t xe, int16_t ye) {
    return (int32_t(xe) - xs) * 16384 / (int32_t(ye) - ys);
}

// Pixel column of a fixed-point position: rounded toward minus infinity.
inline int16_t column(int32_t p) { return int16_t(p >> 14); }

}  // namespace

// Fills the triangle (xa, ya), (xb, yb), (xc, yc) with fillColour and then
// draws its three edges over the fill with edgeColour, everything cut to the
// clip window. The vertices may come in any order and may coincide; all six
// orders give the same picture. Rows are scan-converted top to bottom with
// edge positions in 32-bit fixed point (14 fraction bits) and handed to
// pCLineH2 (gathered, so that the machine can take the whole fill at once:
// pageruns.h); the edges are pCLine calls. The top row and the bottom row are
// left to the edges (the top row is filled when the top is flat). With equal
// colours the triangle is solid as long as no edge is cut by the window; an
// edge that pCLine shortens to a truncated crossing can leave a one-pixel gap
// beside the fill. Leaves the Map Mask at 0x0F; draws nothing and writes no
// register when the triangle misses the window.
void pCTriFill(int16_t xa, int16_t ya, int16_t xb, int16_t yb, int16_t xc, int16_t yc, uint16_t fillColour,
               uint16_t edgeColour) {
    int16_t x0, y0, x1, y1, x2, y2;
    if (ya > yb && yc > yb && yc > ya) {
        x0 = xb, y0 = yb, x1 = xa, y1 = ya, x2 = xc, y2 = yc;
    } else if (ya > yb && yc > yb) {
        x0 = xb, y0 = yb, x1 = xc, y1 = yc, x2 = xa, y2 = ya;
    } else if (ya > yb) {
        x0 = xc, y0 = yc, x1 = xb, y1 = yb, x2 = xa, y2 = ya;
    } else if (ya > yc) {
        x0 = xc, y0 = yc, x1 = xa, y1 = ya, x2 = xb, y2 = yb;
    } else if (yc < yb) {
        x0 = xa, y0 = ya, x1 = xc, y1 = yc, x2 = xb, y2 = yb;
    } else {
        x0 = xa, y0 = ya, x1 = xb, y1 = yb, x2 = xc, y2 = yc;
    }

    PageRuns& fill = pageRuns();
    fill.start(fillColour, false);
    auto row = [&](int16_t xa, int16_t y, int16_t xb) {
        int16_t a, b;
        if (windowSpan(xa, y, xb, a, b)) fill.run(y, a, b);
    };
    if (y0 != y2) {
        const int32_t s02 = edgeStep(x0, y0, x2, y2);
        int32_t L = int32_t(x0) * 16384;
        if (y0 < y1) {
            const int32_t s01 = edgeStep(x0, y0, x1, y1);
            int32_t P = int32_t(x0) * 16384;
            for (int32_t y = int32_t(y0) + 1; y < y1; ++y) {
                P += s01;
                L += s02;
                row(column(P), int16_t(y), column(L));
            }
        }
        if (y1 < y2) {
            const int32_t s12 = edgeStep(x1, y1, x2, y2);
            int32_t Q = int32_t(x1) * 16384;
            for (int32_t y = y1; y < y2; ++y) {
                if (y > y0) L += s02;
                row(column(Q), int16_t(y), column(L));
                Q += s12;
            }
        }
    }

    fill.draw();
    pCLine(x0, y0, x1, y1, edgeColour);
    pCLine(x0, y0, x2, y2, edgeColour);
    pCLine(x2, y2, x1, y1, edgeColour);
}
