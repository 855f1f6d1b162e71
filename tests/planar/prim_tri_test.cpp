// The clipped triangle fill.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "prim_fixture.h"

namespace {

using namespace primtest;

using PrimTri = PrimTest;

constexpr uint8_t kFill = 10, kEdge = 20;

struct Tri {
    int x[3], y[3];
};

void draw(const Tri& t, int order = 0, uint16_t fill = kFill, uint16_t edge = kEdge) {
    static const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    const int* p = perms[order];
    pCTriFill(int16_t(t.x[p[0]]), int16_t(t.y[p[0]]), int16_t(t.x[p[1]]), int16_t(t.y[p[1]]),
              int16_t(t.x[p[2]]), int16_t(t.y[p[2]]), fill, edge);
}

void clearPage0() { pImgFill(_PSE[0], 0, 80, 319, 200, 0); }

PixelSet run(int x1, int x2, int y) {
    PixelSet s;
    for (int x = x1; x <= x2; ++x) s.insert({x, y});
    return s;
}

PixelSet onRow(const PixelSet& s, int y) {
    PixelSet r;
    for (auto p : s)
        if (p.second == y) r.insert(p);
    return r;
}

TEST_F(PrimTri, ThreeVerticesOnOneRowAreJustTheEdges) {
    draw({{10, 60, 30}, {50, 50, 50}});
    const Page p = readPage();
    EXPECT_TRUE(litPixels(p, kFill).empty());
    EXPECT_EQ(litPixels(p, kEdge), run(10, 60, 50));
    expectDrawingState();

    clearPage0();
    draw({{70, 70, 70}, {80, 80, 80}});
    EXPECT_EQ(litPixels(), (PixelSet{{70, 80}}));
    EXPECT_EQ(readPage().at(70, 80), kEdge);
}

TEST_F(PrimTri, FlatTopFillsItsTopRow) {
    draw({{0, 100, 50}, {0, 0, 10}});
    const Page p = readPage();
    const PixelSet fill = litPixels(p, kFill), edge = litPixels(p, kEdge);
    for (int y = 0; y <= 9; ++y) {
        SCOPED_TRACE(y);
        PixelSet want;
        for (auto q : run(5 * y, 100 - 5 * y, y))
            if (!edge.count(q)) want.insert(q);
        EXPECT_EQ(onRow(fill, y), want);
    }
    EXPECT_TRUE(onRow(fill, 10).empty());
    EXPECT_TRUE(edge.count({50, 10}));
    EXPECT_EQ(onRow(edge, 0), run(0, 100, 0));
}

TEST_F(PrimTri, FlatBottomLeavesItsBottomRowToTheEdge) {
    draw({{50, 0, 100}, {0, 10, 10}});
    const Page p = readPage();
    const PixelSet fill = litPixels(p, kFill), edge = litPixels(p, kEdge);
    EXPECT_TRUE(onRow(fill, 0).empty());
    EXPECT_TRUE(onRow(fill, 10).empty());
    for (int y = 1; y <= 9; ++y) EXPECT_FALSE(onRow(fill, y).empty()) << y;
    EXPECT_EQ(onRow(edge, 10), run(0, 100, 10));
    EXPECT_TRUE(edge.count({50, 0}));
}

TEST_F(PrimTri, EveryArgumentOrderGivesOnePicture) {
    const Tri tris[] = {
        {{10, 300, 150}, {20, 60, 190}},      // scalene
        {{0, 100, 50}, {0, 0, 10}},           // flat top
        {{50, 0, 100}, {0, 10, 10}},          // flat bottom
        {{10, 60, 30}, {50, 50, 50}},         // one row
        {{40, 40, 200}, {10, 150, 80}},       // vertical edge
        {{-200, 500, 160}, {-50, 100, 400}},  // clipped on three sides
        {{100, 100, 120}, {100, 100, 130}},   // two vertices equal
    };
    for (const Tri& t : tris) {
        SCOPED_TRACE(testing::Message() << t.x[0] << "," << t.y[0] << " " << t.x[1] << "," << t.y[1] << " "
                                        << t.x[2] << "," << t.y[2]);
        clearPage0();
        draw(t, 0);
        const Page first = readPage();
        EXPECT_FALSE(litPixels(first, kEdge).empty());
        for (int order = 1; order < 6; ++order) {
            clearPage0();
            draw(t, order);
            EXPECT_TRUE(readPage() == first) << "order " << order;
        }
    }
}

TEST_F(PrimTri, EqualColoursGiveASolidTriangle) {
    // Triangles whose edges the window does not cut: every row is one run.
    srand(11);
    for (int i = 0; i < 200; ++i) {
        Tri t;
        for (int k = 0; k < 3; ++k) t.x[k] = rand() % 320, t.y[k] = rand() % 200;
        if (i % 4 == 0) t.y[1] = t.y[0];  // flat tops and bottoms too
        SCOPED_TRACE(testing::Message() << t.x[0] << "," << t.y[0] << " " << t.x[1] << "," << t.y[1] << " "
                                        << t.x[2] << "," << t.y[2]);
        clearPage0();
        draw(t, i % 6, 7, 7);
        const Page p = readPage();
        const int top = std::min({t.y[0], t.y[1], t.y[2]}), bottom = std::max({t.y[0], t.y[1], t.y[2]});
        for (int y = 0; y < 200; ++y) {
            int first = -1, last = -1, count = 0;
            for (int x = 0; x < 320; ++x)
                if (p.at(x, y)) {
                    if (first < 0) first = x;
                    last = x, ++count;
                }
            if (y < top || y > bottom) {
                ASSERT_EQ(count, 0) << "row " << y;
            } else {
                ASSERT_GT(count, 0) << "row " << y;
                ASSERT_EQ(count, last - first + 1) << "gap on row " << y;
            }
        }
        for (int k = 0; k < 3; ++k) ASSERT_EQ(p.at(t.x[k], t.y[k]), 7);
    }
}

TEST_F(PrimTri, FarVerticesDrawOnlyInsideTheWindow) {
    _XL = 60, _XR = 259, _YL = 40, _YR = 159;
    const Tri tris[] = {
        {{160, 30000, -25000}, {100, -20000, 150}},
        {{-32768, 32767, 0}, {-32768, -32768, 32767}},
        {{244, -550, -365}, {142, -314, 102}},
        {{-32768, 32767, 32767}, {32767, -32768, 32767}},
    };
    for (const Tri& t : tris) {
        clearPage0();
        draw(t);
        const PixelSet lit = litPixels();
        EXPECT_FALSE(lit.empty());
        for (auto [x, y] : lit) ASSERT_TRUE(x >= _XL && x <= _XR && y >= _YL && y <= _YR) << x << "," << y;
    }
    // The second one covers the whole window with its fill.
    clearPage0();
    draw(tris[1]);
    const Page p = readPage();
    for (int y = _YL; y <= _YR; ++y)
        for (int x = _XL; x <= _XR; ++x) ASSERT_EQ(p.at(x, y), kFill) << x << "," << y;
}

TEST_F(PrimTri, TriangleOutsideTheWindowWritesNoRegister) {
    pc::trace::start();
    draw({{-100, -10, -50}, {10, 100, 190}});
    draw({{10, 300, 150}, {-300, -250, -1}});
    draw({{400, 20000, 330}, {-5000, 5000, 100}});
    EXPECT_TRUE(pc::trace::stop().empty());
    EXPECT_TRUE(litPixels().empty());
}

}  // namespace
