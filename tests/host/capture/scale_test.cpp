// The scalers: the sizes each mode gives, and that sharp scaling makes every
// row of the picture the same height where nearest alternates.
#include "host/capture/scale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace host {
namespace {

TEST(Scale, FitGivesEachModeItsSize) {
    constexpr double k43 = 4.0 / 3, k1610 = 1.6;
    const struct {
        Size src;
        double shape;
        ScaleMode mode;
        Size box, want;
    } cases[] = {
        {{320, 200}, k43, ScaleMode::Sharp, {640, 480}, {640, 480}},
        {{320, 200}, k43, ScaleMode::Nearest, {1920, 1080}, {1440, 1080}},
        {{320, 200}, k43, ScaleMode::Sharp, {800, 1000}, {800, 600}},
        // Whole factors: 2 x 2 is the best 4:3 a 640 x 480 window holds;
        // at 1280 x 960 the 3 x 4 of 960 x 800 is nearer 4:3 than 4 x 4.
        {{320, 200}, k43, ScaleMode::Integer, {640, 480}, {640, 400}},
        {{320, 200}, k43, ScaleMode::Integer, {1280, 960}, {960, 800}},
        {{320, 200}, k43, ScaleMode::Integer, {1920, 1080}, {1280, 1000}},
        {{320, 200}, k43, ScaleMode::Integer, {1600, 1200}, {1600, 1200}},
        {{320, 400}, k43, ScaleMode::Integer, {1280, 960}, {960, 800}},  // scan lines count the same
        {{320, 200}, k1610, ScaleMode::Integer, {1280, 960}, {1280, 800}},
        {{320, 200}, k1610, ScaleMode::Sharp, {640, 480}, {640, 400}},
        {{320, 200}, k43, ScaleMode::Integer, {200, 100}, {200, 100}},  // smaller than the picture
        {{320, 200}, k43, ScaleMode::Sharp, {0, 0}, {1, 1}},
    };
    for (const auto& c : cases) {
        const Size got = fitPicture(c.src, c.shape, c.mode, c.box);
        EXPECT_EQ(got, c.want) << scaleModeName(c.mode) << " " << c.box.w << "x" << c.box.h << ": " << got.w
                               << "x" << got.h;
    }
}

// The height in the output of each source row: the sum over the output
// column of how much of that row it shows (each row drawn alone in white).
std::vector<double> rowHeights(bool sharp, Size src, int outH) {
    std::vector<double> heights;
    for (int row = 0; row < src.h; ++row) {
        IndexedImage in;
        in.width = src.w;
        in.height = src.h;
        in.pixels.assign(size_t(src.w * src.h), 0);
        for (int x = 0; x < src.w; ++x) in.pixels[size_t(row * src.w + x)] = 1;
        in.palette[1] = {255, 255, 255};
        double h = 0;
        if (sharp) {
            RgbImage out;
            scaleSharp(in, {src.w, outH}, out);
            for (int y = 0; y < outH; ++y) h += out.at(0, y).r / 255.0;
        } else {
            IndexedImage out;
            scaleNearest(in, {src.w, outH}, out);
            for (int y = 0; y < outH; ++y) h += out.pixels[size_t(y * src.w)];
        }
        heights.push_back(h);
    }
    return heights;
}

TEST(Scale, SharpRowsAreAllTheSameHeightWhereNearestAlternates) {
    // 200 rows into 480 (the 4:3 window of scale 2): 2.4 pixels a row.
    const auto sharp = rowHeights(true, {2, 200}, 480);
    const auto nearest = rowHeights(false, {2, 200}, 480);
    const auto [lo, hi] = std::minmax_element(sharp.begin(), sharp.end());
    EXPECT_NEAR(*lo, 2.4, 0.01);
    EXPECT_NEAR(*hi, 2.4, 0.01);
    const auto [nlo, nhi] = std::minmax_element(nearest.begin(), nearest.end());
    EXPECT_EQ(*nlo, 2);
    EXPECT_EQ(*nhi, 3);
}

TEST(Scale, SharpBlendsOnlyAtTheEdgesOfEachPixel) {
    // Four pixels of alternating colours into ten: two and a half output
    // pixels each. The edges at 2.5 and 7.5 cross an output pixel, which is
    // a blend; the one at 5 falls between two.
    IndexedImage in;
    in.width = 4;
    in.height = 1;
    in.pixels = {3, 9, 3, 9};
    in.palette[3] = {0, 0, 0};
    in.palette[9] = {200, 100, 50};
    EXPECT_EQ(sharpPrescale({4, 1}, {10, 1}), (Size{2, 1}));
    IndexedImage out;
    ASSERT_TRUE(scaleSharpIndexed(in, {10, 1}, out));
    int pure = 0, blends = 0, runBlend = 0;
    for (int x = 0; x < 10; ++x) {
        const uint8_t i = out.pixels[size_t(x)];
        if (i == 3 || i == 9) {
            ++pure;
            runBlend = 0;
            continue;
        }
        ++blends;
        EXPECT_LE(++runBlend, 1) << "two blends side by side at " << x;
        // The mix of its two neighbours' colours.
        const pc::Rgb c = out.palette[i];
        EXPECT_GT(c.r, 0);
        EXPECT_LT(c.r, 200);
    }
    EXPECT_EQ(pure, 8);
    EXPECT_EQ(blends, 2);
}

TEST(Scale, SharpKeptIndexedFallsBackToTheHeavierPixelWhenIndexesRunOut) {
    // Every index used: no room for blends.
    IndexedImage in;
    in.width = 256;
    in.height = 1;
    for (int i = 0; i < 256; ++i) {
        in.pixels.push_back(uint8_t(i));
        in.palette[size_t(i)] = {uint8_t(i), 0, uint8_t(255 - i)};
    }
    IndexedImage out;
    EXPECT_FALSE(scaleSharpIndexed(in, {640, 1}, out));
    EXPECT_EQ(out.palette, in.palette);
    for (int x = 1; x < 640; ++x) EXPECT_GE(out.pixels[size_t(x)], out.pixels[size_t(x - 1)]) << x;
    // Whole multiples need no blends at all.
    EXPECT_TRUE(scaleSharpIndexed(in, {512, 3}, out));
    EXPECT_EQ(out.pixels[size_t(2 * 512 + 511)], 255);
}

}  // namespace
}  // namespace host
