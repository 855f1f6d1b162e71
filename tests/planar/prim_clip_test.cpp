// Clipped primitives: what is cut, what is left, and that nothing outside
// the window is touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "prim_fixture.h"

namespace {

using namespace primtest;

using PrimClip = PrimTest;

PixelSet run(int x1, int x2, int y) {
    PixelSet s;
    for (int x = x1; x <= x2; ++x) s.insert({x, y});
    return s;
}

PixelSet column(int x, int y1, int y2) {
    PixelSet s;
    for (int y = y1; y <= y2; ++y) s.insert({x, y});
    return s;
}

PixelSet rect(int x1, int y1, int x2, int y2) {
    PixelSet s;
    for (int y = y1; y <= y2; ++y) s.merge(run(x1, x2, y));
    return s;
}

void setWindow(int xl, int yl, int xr, int yr) {
    _XL = int16_t(xl), _YL = int16_t(yl), _XR = int16_t(xr), _YR = int16_t(yr);
}

// The pixels pLine draws between two points, found by drawing it on page 3.
PixelSet pLinePixels(int x1, int y1, int x2, int y2) {
    const dos::FarPtr keep = _PSEG;
    _PSEG = _PSE.ptr(600);
    pImgFill(pageRowSeg(0), 0, 80, 319, 200, 0);
    pLine(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), 1);
    const PixelSet s = litPixels(3);
    pImgFill(pageRowSeg(0), 0, 80, 319, 200, 0);
    _PSEG = keep;
    return s;
}

void clearPage0() { pImgFill(_PSE[0], 0, 80, 319, 200, 0); }

TEST_F(PrimClip, PixelOnlyInsideTheWindow) {
    setWindow(10, 5, 20, 15);
    pc::trace::start();
    for (auto [x, y] : {Pixel{9, 10}, Pixel{21, 10}, Pixel{15, 4}, Pixel{15, 16}, Pixel{-32768, 10}})
        pCSetP(int16_t(x), int16_t(y), 3);
    EXPECT_TRUE(pc::trace::stop().empty());
    for (auto [x, y] : {Pixel{10, 5}, Pixel{20, 15}, Pixel{10, 15}, Pixel{20, 5}})
        pCSetP(int16_t(x), int16_t(y), 3);
    EXPECT_EQ(litPixels(), (PixelSet{{10, 5}, {20, 15}, {10, 15}, {20, 5}}));
    expectDrawingState();
}

TEST_F(PrimClip, RunsAreOrderedAndCut) {
    struct Case {
        bool horizontal;
        int a, b, at;  // ends, and the row (or column)
        PixelSet want;
    };
    const Case cases[] = {
        {true, 400, -5, 10, run(0, 319, 10)},
        {true, -5, 400, 10, run(0, 319, 10)},
        {true, 30, 20, 199, run(20, 30, 199)},
        {true, 7, 7, 0, run(7, 7, 0)},
        {true, 320, 500, 10, {}},
        {true, -50, -1, 10, {}},
        {true, 0, 319, 200, {}},
        {true, 0, 319, -1, {}},
        {false, 300, -20, 50, column(50, 0, 199)},
        {false, 20, 10, 0, column(0, 10, 20)},
        {false, 190, 250, 319, column(319, 190, 199)},
        {false, 0, 199, 320, {}},
        {false, 0, 199, -1, {}},
        {false, 200, 300, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.horizontal ? "H " : "V ") << c.a << ".." << c.b << " @" << c.at);
        clearPage0();
        pc::trace::start();
        if (c.horizontal)
            pCLineH2(int16_t(c.a), int16_t(c.at), int16_t(c.b), 4);
        else
            pCLineV2(int16_t(c.at), int16_t(c.a), int16_t(c.b), 4);
        const auto events = pc::trace::stop();
        EXPECT_EQ(litPixels(), c.want);
        if (c.want.empty()) {
            EXPECT_TRUE(events.empty());
        }
        expectDrawingState();
    }
}

TEST_F(PrimClip, BarsInEitherCornerOrder) {
    const int bars[][4] = {
        {300, 190, 330, 210}, {330, 210, 300, 190}, {330, 190, 300, 210}, {300, 210, 330, 190}};
    for (auto& b : bars) {
        clearPage0();
        pCBar2(int16_t(b[0]), int16_t(b[1]), int16_t(b[2]), int16_t(b[3]), 6);
        EXPECT_EQ(litPixels(), rect(300, 190, 319, 199)) << b[0] << "," << b[1];
    }
    clearPage0();
    setWindow(40, 30, 60, 50);
    pCBar2(-1000, -1000, 1000, 1000, 6);
    EXPECT_EQ(litPixels(), rect(40, 30, 60, 50));
    pc::trace::start();
    pCBar2(61, 30, 100, 50, 6);
    pCBar2(40, 10, 60, 29, 6);
    pCBar2(-32768, -32768, 32767, 29, 6);
    EXPECT_TRUE(pc::trace::stop().empty());
}

TEST_F(PrimClip, OutlineSidesAreCutOneByOne) {
    pCBox2(-10, 10, 100, 50, 2);
    PixelSet want = run(0, 100, 10);
    want.merge(run(0, 100, 50));
    want.merge(column(100, 10, 50));
    EXPECT_EQ(litPixels(), want);

    clearPage0();
    pCBox2(100, 50, -10, 10, 2);  // corners the other way round
    EXPECT_EQ(litPixels(), want);

    clearPage0();
    pCBoxL(-10, 10, 111, 41, 2);
    EXPECT_EQ(litPixels(), want);

    // Only the bottom side and the two uprights reach into the window.
    clearPage0();
    setWindow(50, 50, 150, 150);
    pCBoxL(0, 0, 101, 101, 2);
    want = run(50, 100, 100);
    want.merge(column(100, 50, 100));
    EXPECT_EQ(litPixels(), want);
}

TEST_F(PrimClip, OutlineFarCornerIsNotWrappedRound) {
    // x + width - 1 lies beyond 32767: the box lies right of the window, and
    // a wrapped far corner would drag its top side across it.
    pc::trace::start();
    pCBoxL(30000, 5, 10000, 10, 2);
    pCBoxL(5, 30000, 10, 10000, 2);
    pCBoxL(-30000, 5, -10000, 10, 2);
    EXPECT_TRUE(pc::trace::stop().empty());
    // A box that starts far left and ends in the window.
    pCBoxL(-20000, 5, 20019, 10, 2);
    PixelSet want = run(0, 18, 5);
    want.merge(run(0, 18, 14));
    want.merge(column(18, 5, 14));
    EXPECT_EQ(litPixels(), want);
}

struct LineCase {
    int x1, y1, x2, y2;
    int ex1, ey1, ex2, ey2;  // pLine between these, or ex1 = -1 for nothing
};

TEST_F(PrimClip, LinesCutAtEachEdgeAndCorner) {
    const LineCase cases[] = {
        // both ends beyond one edge
        {-10, 5, -1, 150, -1, 0, 0, 0},
        {5, 200, 300, 250, -1, 0, 0, 0},
        // both inside
        {10, 20, 300, 190, 10, 20, 300, 190},
        // the examples of the kit's description
        {-10, -10, 10, 10, 0, 0, 10, 10},
        {-1, 1, 1, -1, 0, 0, 0, 0},
        {-100, 50, 400, 150, 0, 70, 319, 133},
        {160, 100, 500, -100, 160, 100, 319, 6},
        // one end inside, the other beyond each edge
        {100, 50, 110, -50, 100, 50, 105, 0},
        {100, 150, 120, 250, 100, 150, 109, 199},
        {20, 100, -80, 150, 20, 100, 0, 110},
        {300, 20, 400, 60, 300, 20, 319, 27},
        // ... and beyond each corner
        {309, 10, 329, -10, 309, 10, 319, 0},
        {10, 189, -10, 209, 10, 189, 0, 199},
        {5, 5, -5, -45, 5, 5, 4, 0},
        {315, 190, 325, 260, 315, 190, 316, 199},
        // both outside: a corner cut off, across the window, a touch, a miss
        {-5, 10, 10, -5, 5, 0, 0, 5},
        {100, -50, 200, 250, 116, 0, 183, 199},
        {318, 200, 320, 198, 319, 199, 319, 199},
        {318, 201, 321, 198, -1, 0, 0, 0},
        // vertical and horizontal lines go to the runs
        {50, -100, 50, 300, 50, 0, 50, 199},
        {-100, 70, 500, 70, 0, 70, 319, 70},
    };
    for (const LineCase& c : cases) {
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2
                                            << ")" << (swapped ? " swapped" : ""));
            const PixelSet want = c.ex1 < 0 ? PixelSet{} : pLinePixels(c.ex1, c.ey1, c.ex2, c.ey2);
            clearPage0();
            pc::trace::start();
            if (swapped)
                pCLine(int16_t(c.x2), int16_t(c.y2), int16_t(c.x1), int16_t(c.y1), 1);
            else
                pCLine(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2), 1);
            const auto events = pc::trace::stop();
            const PixelSet got = litPixels();
            EXPECT_EQ(got, want) << "got " << describe(got);
            if (want.empty()) {
                EXPECT_TRUE(events.empty());
            }
            expectDrawingState();
        }
    }
}

TEST_F(PrimClip, LinesNearACornerAreNotLost) {
    // Truncated crossings refused by the strict tests of the top and bottom
    // edges: the line still crosses the window and is drawn across it.
    struct Case {
        int window[4];
        LineCase line;
    };
    const Case cases[] = {
        // crosses the top at x = 0.03 and the bottom at x = 0.67: no crossing collected
        {{0, 0, 319, 199}, {0, -10, 1, 300, 0, 0, 0, 199}},
        // one crossing, (0, 1); the line leaves through the top at x = 0.5
        {{0, 0, 319, 199}, {-1, 3, 3, -5, 0, 0, 0, 1}},
        // two crossings next to each other at the top right; the line leaves
        // through the bottom at x = 0.98
        {{0, 0, 99, 199}, {110, -23, 0, 201, 99, 0, 0, 199}},
    };
    for (const Case& c : cases) {
        const LineCase& l = c.line;
        SCOPED_TRACE(testing::Message() << "(" << l.x1 << "," << l.y1 << ")-(" << l.x2 << "," << l.y2 << ")");
        setWindow(c.window[0], c.window[1], c.window[2], c.window[3]);
        const PixelSet want = pLinePixels(l.ex1, l.ey1, l.ex2, l.ey2);
        clearPage0();
        pCLine(int16_t(l.x1), int16_t(l.y1), int16_t(l.x2), int16_t(l.y2), 1);
        EXPECT_EQ(litPixels(), want);
        clearPage0();
        pCLine(int16_t(l.x2), int16_t(l.y2), int16_t(l.x1), int16_t(l.y1), 1);
        EXPECT_EQ(litPixels(), want);
    }
}

// The true part of a line inside the window, in real numbers (Liang-Barsky),
// as a length along the major axis; -1 when it misses.
double trueInsideSpan(int x1, int y1, int x2, int y2) {
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(x1 - _XL), double(_XR - x1), double(y1 - _YL), double(_YR - y1)};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return -1;
        } else if (p[i] < 0) {
            t0 = std::max(t0, q[i] / p[i]);
        } else {
            t1 = std::min(t1, q[i] / p[i]);
        }
    }
    if (t0 > t1) return -1;
    return (t1 - t0) * std::max(std::fabs(dx), std::fabs(dy));
}

TEST_F(PrimClip, RandomLinesStayInTheWindowAndCoverTheirPart) {
    srand(7);
    auto rnd = [](int lo, int hi) { return lo + rand() % (hi - lo + 1); };
    for (int i = 0; i < 1500; ++i) {
        if (i % 250 == 0) {
            const int xl = i ? rnd(0, 200) : 0, yl = i ? rnd(0, 120) : 0;
            setWindow(xl, yl, i ? rnd(xl, 319) : 319, i ? rnd(yl, 199) : 199);
        }
        const int range = i % 3 == 0 ? 32767 : 600;
        const int x1 = rnd(-range, range), y1 = rnd(-range, range), x2 = rnd(-range, range),
                  y2 = rnd(-range, range);
        SCOPED_TRACE(testing::Message() << "(" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ") window "
                                        << _XL << "," << _YL << "," << _XR << "," << _YR);
        clearPage0();
        pc::trace::start();
        pCLine(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), 1);
        const bool wrote = !pc::trace::stop().empty();
        const PixelSet got = litPixels();
        const double span = trueInsideSpan(x1, y1, x2, y2);
        EXPECT_EQ(wrote, !got.empty());
        const double len = std::hypot(double(x2 - x1), double(y2 - y1));
        for (auto [x, y] : got) {
            ASSERT_TRUE(x >= _XL && x <= _XR && y >= _YL && y <= _YR) << x << "," << y;
            // within about a pixel of the true line
            const double dist = std::fabs(double(x2 - x1) * (y1 - y) - double(x1 - x) * (y2 - y1)) / len;
            ASSERT_LT(dist, 1.5) << x << "," << y;
        }
        // One pixel per step along the major axis, give or take the truncated
        // ends. A line that misses the window by less than a pixel may still
        // light pixels beside it (the crossings are truncated), which the
        // distance test above bounds.
        if (span >= 0) {
            ASSERT_GE(double(got.size()), std::floor(span) - 1);
            ASSERT_LE(double(got.size()), std::ceil(span) + 2);
        }
    }
}

// The outline or disc drawn unclipped on page 3, cut to the window.
PixelSet unclippedInWindow(bool disc, int xc, int yc, int r) {
    const dos::FarPtr keep = _PSEG;
    _PSEG = _PSE.ptr(600);
    pImgFill(pageRowSeg(0), 0, 80, 319, 200, 0);
    if (disc)
        pFCircle(int16_t(xc), int16_t(yc), int16_t(r), 1);
    else
        pCircle(int16_t(xc), int16_t(yc), int16_t(r), 1);
    PixelSet s;
    for (auto [x, y] : litPixels(3))
        if (x >= _XL && x <= _XR && y >= _YL && y <= _YR) s.insert({x, y});
    _PSEG = keep;
    return s;
}

TEST_F(PrimClip, CirclesAreTheUnclippedOnesCutToTheWindow) {
    struct Case {
        int window[4];
        int xc, yc, r;
    };
    const Case cases[] = {
        {{100, 50, 219, 149}, 100, 50, 40},   // centred on the top-left corner: a quarter
        {{100, 50, 219, 149}, 219, 149, 40},  // the bottom-right corner
        {{100, 50, 219, 149}, 160, 100, 80},  // all four sides cut
        {{100, 50, 219, 149}, 160, 100, 20},  // wholly inside
        {{100, 50, 219, 149}, 160, 100, 0},  {{100, 50, 219, 149}, 100, 100, 0},  // r = 0 on the left edge
        {{0, 0, 319, 199}, 160, 100, 99},
    };
    for (const Case& c : cases) {
        for (bool disc : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << (disc ? "disc " : "circle ") << c.xc << "," << c.yc << " r " << c.r);
            setWindow(c.window[0], c.window[1], c.window[2], c.window[3]);
            const PixelSet want = unclippedInWindow(disc, c.xc, c.yc, c.r);
            clearPage0();
            if (disc)
                pCFCircle(int16_t(c.xc), int16_t(c.yc), int16_t(c.r), 1);
            else
                pCCircle(int16_t(c.xc), int16_t(c.yc), int16_t(c.r), 1);
            EXPECT_EQ(litPixels(), want);
            expectDrawingState();
        }
    }
}

TEST_F(PrimClip, CirclesCentredOnACornerDrawOnlyTheQuarterInside) {
    pCFCircle(0, 0, 10, 1);
    const PixelSet got = litPixels();
    EXPECT_FALSE(got.empty());
    for (auto [x, y] : got) EXPECT_LE(x * x + y * y, 10 * 10 + 2 * 10);
    EXPECT_TRUE(got.count({10, 0}) && got.count({0, 10}) && got.count({0, 0}));
}

TEST_F(PrimClip, HugeCirclesDoNotWrapIntoTheWindow) {
    // Points of these circles lie 32,768 and more columns left of the page;
    // in 16-bit arithmetic xc - r and xc - y would wrap round onto it.
    pc::trace::start();
    pCCircle(-32768, 100, 32767, 1);
    pCFCircle(-32768, 100, 32767, 1);
    pCCircle(32767, -32768, 30000, 1);
    EXPECT_TRUE(pc::trace::stop().empty());
    // A huge disc that covers the window fills it.
    pCFCircle(160, 100, 30000, 2);
    EXPECT_EQ(litPixels(), rect(0, 0, 319, 199));
}

// A negative radius, like any other, draws only what lies in the window.
TEST_F(PrimClip, NegativeRadiusAtTheCornerStaysInTheWindow) {
    pCCircle(0, 0, -5, 1);
    pCFCircle(0, 199, -5, 1);
    EXPECT_EQ(litPixels(), (PixelSet{{5, 0}, {0, 5}, {0, 199}, {1, 199}, {2, 199}, {3, 199}, {4, 199}, {5, 199}}));
}

}  // namespace
