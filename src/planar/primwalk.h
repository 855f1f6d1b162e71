// The midpoint circle walk that the outline and disc routines share with
// their clipped forms (line.cpp, clip.cpp), and the clipped span the
// triangle fill shares with pCLineH2 (clip.cpp). Private to the kit.
#pragma once

#include <cstddef>
#include <cstdint>

// The midpoint walk of a circle of radius r: x = 0, y = r, d = 1 - r with
// second-order differences dE, dSE, and step(x, y) after each step. The
// loop runs while y >= x, so its last step may pass the diagonal. The state
// is 32-bit, so any 16-bit radius walks a true circle (on the page exactly
// the kit's 16-bit walk).
template <class Step>
inline void midpointWalk(int32_t r, Step&& step) {
    int32_t x = 0, y = r, d = 1 - r, dE = 3, dSE = 5 - 2 * r;
    while (y >= x) {
        ++x;
        if (d < 0) {
            d += dE;
        } else {
            d += dSE;
            dSE += 2;
            --y;
        }
        dE += 2;
        dSE += 2;
        step(x, y);
    }
}

// The walk's steps for dos::accel::disc and circle, as pairs (|x|, |y|) (y is -1 in
// the one step of radius 0): kDiscSteps of them at most, for a radius of
// at most kDiscReach. Returns their number; steps lies in discSteps().
constexpr int32_t kDiscReach = 1024;
constexpr size_t kDiscSteps = kDiscReach + 2;
int16_t* discSteps();
inline size_t walkSteps(int32_t r, int16_t* steps) {
    size_t n = 0;
    midpointWalk(r, [&](int32_t x, int32_t y) {
        steps[2 * n] = int16_t(x), steps[2 * n + 1] = int16_t(y < 0 ? -y : y);
        ++n;
    });
    return n;
}

// pCircleWalk's groups for a caller that takes its calls one by one.
struct NoGroups {
    void operator()(size_t) const {}
};

// Walks the circle of radius r around (xc, yc): for the outline calls
// f(x, y) for every point in the kit's order; otherwise f(row, xa, xb) for
// every horizontal run of the disc, ends possibly reversed when r = 0. The
// calls come in groups (the four starting points or the run through the
// centre, then the eight points or four runs of each step), each after
// group(k) for its k calls. f gets 32-bit coordinates and cuts or narrows
// them.
template <bool outline, class F, class Group = NoGroups>
inline void pCircleWalk(int32_t xc, int32_t yc, int32_t r, F&& f, Group&& group = {}) {
    if constexpr (outline) {
        group(4);
        f(xc + r, yc);
        f(xc - r, yc);
        f(xc, yc + r);
        f(xc, yc - r);
        midpointWalk(r, [&](int32_t x, int32_t y) {
            group(8);
            f(xc + x, yc + y);
            f(xc + y, yc + x);
            f(xc - x, yc + y);
            f(xc - y, yc + x);
            f(xc + x, yc - y);
            f(xc + y, yc - x);
            f(xc - x, yc - y);
            f(xc - y, yc - x);
        });
    } else {
        group(1);
        f(yc, xc - r, xc + r);
        midpointWalk(r, [&](int32_t x, int32_t y) {
            group(4);
            f(yc + y, xc - x, xc + x);
            f(yc - y, xc - x, xc + x);
            f(yc + x, xc - y, xc + y);
            f(yc - x, xc - y, xc + y);
        });
    }
}

// pCLineH2's run from x1 to x2 on row y cut to the window, its ends in
// order in a and b; false when nothing of it is left.
bool windowSpan(int16_t x1, int16_t y, int16_t x2, int16_t& a, int16_t& b);
