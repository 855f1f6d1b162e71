// Lines and circles: the octants, the plane stepping of the octant routines,
// the circle and disc shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "prim_fixture.h"

namespace {

using namespace primtest;
using pc::IoEvent;
using Events = std::vector<IoEvent>;

using PrimLine = PrimTest;

// The line the kit draws, in closed form: from the upper end (a horizontal
// line from its first end) along the major axis, the minor coordinate of
// step k is k * minor / major rounded to the nearest, halves going back
// towards the start.
PixelSet expectedLine(int x1, int y1, int x2, int y2) {
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x2 > x1 ? 1 : -1;
    PixelSet s;
    if (dx == 0 && dy == 0) return {{x1, y1}};
    if (dx > dy) {
        for (int k = 0; k <= dx; ++k) s.insert({x1 + sx * k, y1 + (2 * k * dy + dx - 1) / (2 * dx)});
    } else {
        for (int k = 0; k <= dy; ++k) s.insert({x1 + sx * ((2 * k * dx + dy - 1) / (2 * dy)), y1 + k});
    }
    return s;
}

TEST_F(PrimLine, ThePixelListsOfTheKit) {
    struct Case {
        int x1, y1, x2, y2;
        PixelSet pixels;
    };
    const Case cases[] = {
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {0, 0, 2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}}},
        {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
        {9, 3, 4, 3, {{4, 3}, {5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}}},
        {7, 7, 7, 7, {{7, 7}}},
    };
    for (const Case& c : cases) {
        for (bool swapped : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << (swapped ? " swapped" : ""));
            pc::reset();
            vga320Mode();
            if (swapped)
                pLine(int16_t(c.x2), int16_t(c.y2), int16_t(c.x1), int16_t(c.y1), 14);
            else
                pLine(int16_t(c.x1), int16_t(c.y1), int16_t(c.x2), int16_t(c.y2), 14);
            EXPECT_EQ(litPixels(), c.pixels);
            expectDrawingState();
        }
    }
}

TEST_F(PrimLine, EveryOctantInBothOrders) {
    // From a centre to points all round it: all eight octants, the axes, the
    // diagonals, and the slopes next to them; each line in both orders.
    const int cx = 160, cy = 100;
    for (int k = 0; k < 48; ++k) {
        const int ends[][2] = {{37, k - 24}, {-37, k - 24}, {k - 24, 37}, {k - 24, -37},
                               {24, k - 24}, {-24, 24 - k}, {k - 24, 24}, {24 - k, -24}};
        for (auto& e : ends) {
            for (bool swapped : {false, true}) {
                const int x1 = cx, y1 = cy, x2 = cx + e[0], y2 = cy + e[1];
                pImgFill(pageRowSeg(50), 100, 80, 220, 101, 0);
                if (swapped)
                    pLine(int16_t(x2), int16_t(y2), int16_t(x1), int16_t(y1), 9);
                else
                    pLine(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), 9);
                const PixelSet want = expectedLine(x1, y1, x2, y2);
                const PixelSet got = litPixels();
                ASSERT_EQ(got, want) << "to (" << x2 << "," << y2 << ")" << (swapped ? " swapped" : "")
                                     << "\n got " << describe(got) << "\nwant " << describe(want);
            }
        }
    }
}

TEST_F(PrimLine, LongLinesAcrossThePage) {
    const int lines[][4] = {{0, 0, 319, 199}, {319, 0, 0, 199},   {0, 199, 319, 0},  {0, 0, 319, 1},
                            {3, 0, 0, 199},   {0, 100, 319, 100}, {250, 0, 250, 199}};
    for (auto& l : lines) {
        pImgFill(pageRowSeg(0), 0, 80, 319, 200, 0);
        pLine(int16_t(l[0]), int16_t(l[1]), int16_t(l[2]), int16_t(l[3]), 1);
        ASSERT_EQ(litPixels(), expectedLine(l[0], l[1], l[2], l[3])) << l[0] << "," << l[1];
    }
}

TEST_F(PrimLine, XMajorRoutinesStepPlanesWithTheCarryIntoTheByte) {
    pc::trace::start();
    pLineXR(pageRowSeg(10), 2, 5, 0, 80, 3);
    EXPECT_EQ(pc::trace::stop(),
              (Events{out8(SC_INDEX, 2), out8(SC_DATA, 0x44), out8(SC_DATA, 0x88), out8(SC_DATA, 0x11),
                      out8(SC_DATA, 0x22), out8(SC_DATA, 0x44), out8(SC_DATA, 0x88), out8(SC_DATA, 0x0F)}));
    EXPECT_EQ(litPixels(), expectedLine(2, 10, 7, 10));
    expectDrawingState();

    pc::reset();
    vga320Mode();
    pc::trace::start();
    pLineXL(pageRowSeg(10), 5, 5, 2, 80, 3);
    EXPECT_EQ(pc::trace::stop(),
              (Events{out8(SC_INDEX, 2), out8(SC_DATA, 0x22), out8(SC_DATA, 0x11), out8(SC_DATA, 0x88),
                      out8(SC_DATA, 0x44), out8(SC_DATA, 0x22), out8(SC_DATA, 0x11), out8(SC_DATA, 0x0F)}));
    EXPECT_EQ(litPixels(), expectedLine(5, 10, 0, 12));
}

TEST_F(PrimLine, YMajorRoutinesWriteTheMaskOnlyOnSidewaysSteps) {
    pc::trace::start();
    pLineYR(pageRowSeg(0), 3, 2, 4, 80, 3);  // (3,0) (3,1) (4,2) (4,3) (5,4)
    EXPECT_EQ(pc::trace::stop(), (Events{out8(SC_INDEX, 2), out8(SC_DATA, 0x88), out8(SC_DATA, 0x11),
                                         out8(SC_DATA, 0x22), out8(SC_DATA, 0x0F)}));
    EXPECT_EQ(litPixels(), (PixelSet{{3, 0}, {3, 1}, {4, 2}, {4, 3}, {5, 4}}));

    pc::reset();
    vga320Mode();
    pc::trace::start();
    pLine(40, 5, 40, 9, 3);  // vertical: pLineYL without a sideways step
    EXPECT_EQ(pc::trace::stop(), (Events{out8(SC_INDEX, 2), out8(SC_DATA, 0x11), out8(SC_DATA, 0x0F)}));

    pc::trace::start();
    pLine(104, 20, 100, 24, 3);  // 45 degrees leftwards: a step on every row
    EXPECT_EQ(mapMaskWrites(pc::trace::stop()), (std::vector<uint8_t>{0x11, 0x88, 0x44, 0x22, 0x11, 0x0F}));
}

TEST_F(PrimLine, OctantRoutinesStepRowsByThePitch) {
    pLineYL(pageRowSeg(0), 10, 1, 2, 160, 3);  // rows 0, 2, 4 of the page
    EXPECT_EQ(litPixels(), (PixelSet{{10, 0}, {10, 2}, {9, 4}}));
    // A negative pitch climbs, as long as the offset does not wrap round
    // the segment: start from row 199 of the page's own segment.
    pLineXR(pageRowSeg(0), 199 * 320, 2, 2, -80, 4);
    EXPECT_EQ(litPixels(readPage(), 4), (PixelSet{{0, 199}, {1, 198}, {2, 197}}));
}

// The outline points of one quadrant (x, y >= 0) of the kit's circles.
const std::vector<Pixel> kQuadrant[] = {
    {{0, 0}, {1, 1}},  // r = 0: the centre and, by symmetry, its diagonal neighbours
    {{0, 1}, {1, 0}},
    {{0, 2}, {1, 2}, {2, 1}, {2, 0}},
    {{0, 3}, {1, 3}, {2, 2}, {3, 1}, {3, 0}},
    {{0, 4}, {1, 4}, {2, 4}, {2, 3}, {3, 3}, {3, 2}, {4, 2}, {4, 1}, {4, 0}},
};

PixelSet circlePoints(int xc, int yc, int r) {
    PixelSet s;
    for (auto [u, v] : kQuadrant[r])
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) s.insert({xc + sx * u, yc + sy * v});
    return s;
}

// The disc is every row of the outline filled between its outermost points.
PixelSet rowHull(const PixelSet& outline) {
    std::map<int, std::pair<int, int>> rows;
    for (auto [x, y] : outline) {
        auto it = rows.find(y);
        if (it == rows.end())
            rows[y] = {x, x};
        else
            it->second = {std::min(it->second.first, x), std::max(it->second.second, x)};
    }
    PixelSet s;
    for (auto [y, span] : rows)
        for (int x = span.first; x <= span.second; ++x) s.insert({x, y});
    return s;
}

TEST_F(PrimLine, CirclesAndDiscsOfSmallRadius) {
    for (int r = 0; r <= 4; ++r) {
        SCOPED_TRACE(r);
        pc::reset();
        vga320Mode();
        pCircle(50, 60, int16_t(r), 5);
        EXPECT_EQ(litPixels(), circlePoints(50, 60, r));
        expectDrawingState();
        pFCircle(150, 60, int16_t(r), 6);
        EXPECT_EQ(litPixels(readPage(), 6), rowHull(circlePoints(150, 60, r)));
        expectDrawingState();
    }
    // The plus sign of radius 1, spelled out.
    EXPECT_EQ(rowHull(circlePoints(150, 60, 1)),
              (PixelSet{{149, 60}, {150, 60}, {151, 60}, {150, 59}, {150, 61}}));
}

TEST_F(PrimLine, LargeCirclesAreRoundAndTheirDiscsFillThem) {
    for (int r : {10, 37, 99}) {
        SCOPED_TRACE(r);
        pc::reset();
        vga320Mode();
        pCircle(160, 100, int16_t(r), 5);
        const PixelSet outline = litPixels();
        for (auto [x, y] : outline) {
            const int d2 = (x - 160) * (x - 160) + (y - 100) * (y - 100);
            ASSERT_LE(std::abs(d2 - r * r), 2 * r) << x << "," << y;  // within a pixel of the circle
        }
        // Symmetric under both mirrors and the diagonal.
        for (auto [x, y] : outline) {
            ASSERT_TRUE(outline.count({320 - x, y}) && outline.count({x, 200 - y}));
            ASSERT_TRUE(outline.count({160 + (y - 100), 100 + (x - 160)}));
        }
        pFCircle(160, 100, int16_t(r), 6);
        EXPECT_EQ(litPixels(), rowHull(outline));
    }
}

// Rows 0 to 799 of the table are one run of memory, 320 pixels a row, and a
// run past column 319 goes on into the rows below: a circle and a disc of
// radius 399 are whole in it and have more points (about 2,300) and runs
// (about 1,100) than the kit's list holds. The disc is the union of the
// midpoint walk's runs and the circle its points, walked here in the
// walk's textbook form.
TEST_F(PrimLine, ShapesOfMoreThanOneListHoldsAreTheirWalks) {
    constexpr int xc = 400, yc = 400, r = 399;
    std::vector<uint8_t> expected(4 * 65536);
    auto put = [&](int x, int y, uint8_t c) { expected[size_t(320 * y + x)] = c; };
    auto span = [&](int y, int x1, int x2) {
        for (int x = x1; x <= x2; ++x) put(x, y, 9);
    };
    std::vector<Pixel> outline = {{xc + r, yc}, {xc - r, yc}, {xc, yc + r}, {xc, yc - r}};
    span(yc, xc - r, xc + r);
    for (int x = 0, y = r, d = 1 - r; y >= x; ++x) {
        if (d < 0) {
            d += 2 * x + 3;
        } else {
            d += 2 * (x - y) + 5;
            --y;
        }
        for (int s : {1, -1}) {
            span(yc + s * y, xc - (x + 1), xc + (x + 1));
            span(yc + s * (x + 1), xc - y, xc + y);
            for (int t : {1, -1}) {
                outline.push_back({xc + t * (x + 1), yc + s * y});
                outline.push_back({xc + t * y, yc + s * (x + 1)});
            }
        }
    }
    for (auto [x, y] : outline) put(x, y, 7);
    pFCircle(xc, yc, r, 9);
    pCircle(xc, yc, r, 7);
    size_t wrong = 0, first = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (pc::vga::planeByte(int(i & 3), uint16_t(i >> 2)) == expected[i]) continue;
        if (wrong++ == 0) first = i;
    }
    EXPECT_EQ(wrong, 0u) << "first at row " << first / 320 << ", column " << first % 320;
    expectDrawingState();
}

// A negative radius ends the walk before its loop: the outline is its four
// starting points, |r| from the centre, and the clipped disc its first run
// put in order. The unclipped disc, whose first run would be reversed, draws
// nothing.
TEST_F(PrimLine, NegativeRadiusStopsTheWalkAtItsStart) {
    pc::trace::start();
    pFCircle(100, 100, -1, 5);
    EXPECT_TRUE(pc::trace::stop().empty());
    EXPECT_TRUE(litPixels().empty());
    pCircle(100, 100, -3, 5);
    EXPECT_EQ(litPixels(), (PixelSet{{97, 100}, {103, 100}, {100, 97}, {100, 103}}));
    pc::reset();
    vga320Mode();
    pCCircle(100, 100, -3, 5);
    EXPECT_EQ(litPixels(), (PixelSet{{97, 100}, {103, 100}, {100, 97}, {100, 103}}));
    pc::reset();
    vga320Mode();
    pCFCircle(100, 100, -2, 5);
    EXPECT_EQ(litPixels(), (PixelSet{{98, 100}, {99, 100}, {100, 100}, {101, 100}, {102, 100}}));
}

}  // namespace
