// The GIF capture that the runner's --gif and the window's Ctrl+F6 share:
// which frames it keeps, and what a capture without a graphics frame holds.
#include "host/capture/sinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "host/capture/image.h"
#include "host/temp_dir.h"
#include "pc/beam.h"

namespace host {
namespace {

// A 4 x 4 frame (two rows once every second scan line is kept), all pixels v.
pc::Frame makeFrame(uint64_t number, bool graphics, uint8_t v) {
    pc::Frame f;
    f.width = 4;
    f.height = 4;
    f.pixels.assign(16, v);
    for (int i = 0; i < 256; ++i) f.palette[i] = {uint8_t(i), uint8_t(i), uint8_t(i)};
    f.number = number;
    f.startPs = pc::frameStartPs(number);
    f.endPs = pc::frameStartPs(number + 1);
    f.graphics = graphics;
    return f;
}

// n pixels of colour (v, v, v), as makeFrame's palette shows index v.
std::vector<pc::Rgb> grey(size_t n, uint8_t v) { return std::vector<pc::Rgb>(n, pc::Rgb{v, v, v}); }

std::vector<GifFrame> capture(const std::vector<pc::Frame>& frames, const pc::Frame* fallback) {
    hosttest::TempDir dir;
    GifCapture gif;
    std::string error;
    EXPECT_TRUE(gif.open(dir / "run.gif", CaptureFormat{}, 0, error)) << error;
    for (const pc::Frame& f : frames) gif.frame(f);
    EXPECT_TRUE(gif.close(fallback, error)) << error;
    std::vector<GifFrame> decoded;
    EXPECT_TRUE(readGif(hosttest::readBytes(dir / "run.gif"), decoded, error)) << error;
    return decoded;
}

TEST(GifCapture, KeepsTheFramesShownInAGraphicsMode) {
    const pc::Frame text = makeFrame(20, false, 0);
    auto decoded =
        capture({makeFrame(10, true, 7), makeFrame(15, false, 0), makeFrame(18, true, 9), text}, &text);
    ASSERT_EQ(decoded.size(), 2u);
    EXPECT_EQ(decoded[0].image.pixels, grey(8, 7));
    EXPECT_EQ(decoded[0].delayCs, int(frameTimeCs(18) - frameTimeCs(10)));
    EXPECT_EQ(decoded[1].image.pixels, grey(8, 9));  // the text frames after it add nothing
    EXPECT_EQ(decoded[1].delayCs, 2);  // to the end of its retrace's frame, at least the 2 cs a player shows
}

TEST(GifCapture, WithoutAGraphicsFrameHoldsTheFallback) {
    const pc::Frame last = makeFrame(30, false, 3);
    auto decoded = capture({makeFrame(29, false, 0), last}, &last);
    ASSERT_EQ(decoded.size(), 1u);
    EXPECT_EQ(decoded[0].image.pixels, grey(8, 3));
}

TEST(CaptureFrame, FoldsThePalettesOfAFrameWhoseColoursChangedAsItWasDrawn) {
    // Index 5 turns red from scan line 2 down; index 9 is used nowhere.
    pc::Frame f = makeFrame(1, true, 5);
    f.pixels[0] = 6;
    const pc::Rgb red{255, 0, 0};
    f.paletteChanges = {{2, 5, red}, {3, 9, {1, 2, 3}}};
    IndexedImage image;
    captureFrame(f, true, image);
    EXPECT_EQ(image.pixels[0], 6);  // indexes keep their place where their colour did
    EXPECT_EQ(image.pixels[4], 5);
    const uint8_t moved = image.pixels[8];
    EXPECT_NE(moved, 5);
    EXPECT_NE(moved, 6);
    EXPECT_EQ(image.palette[moved], red);
    EXPECT_EQ(image.palette[5], f.palette[5]);
    for (size_t i = 8; i < 16; ++i) EXPECT_EQ(image.pixels[i], moved) << i;
    // Every second line: lines 0 and 2.
    captureFrame(f, false, image);
    EXPECT_EQ(image.palette[image.pixels[4]], red);
    EXPECT_EQ(image.pixels[1], 5);

    // Past 256 colours in all, the nearest one the table holds.
    pc::Frame full;
    full.width = 256;
    full.height = 2;
    full.pixels.resize(512);
    for (int i = 0; i < 512; ++i) full.pixels[size_t(i)] = uint8_t(i);
    for (int i = 0; i < 256; ++i) full.palette[size_t(i)] = {uint8_t(i), 0, 0};
    full.paletteChanges = {{1, 0, {200, 1, 0}}};
    captureFrame(full, true, image);
    EXPECT_EQ(image.pixels[256], 200);
    EXPECT_EQ(image.palette, full.palette);
}

// The window's and the harness's conversion: each kept line in the colours
// it was drawn in, a width with a tail past the eight-pixel groups.
TEST(FrameToArgb, GivesEachKeptLineItsOwnColours) {
    pc::Frame f;
    f.width = 13;
    f.height = 6;
    f.pixels.resize(78);
    for (size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = uint8_t(i * 37);
    for (int i = 0; i < 256; ++i) f.palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i ^ 0x5A)};
    // From line 3 on, the index of line 4's tail pixel (a line both kinds keep).
    const pc::Rgb red{255, 0, 0};
    f.paletteChanges = {{3, f.pixels[13 * 4 + 12], red}};
    for (bool scanlines : {true, false}) {
        SCOPED_TRACE(scanlines ? "every line" : "every second line");
        std::vector<uint32_t> argb(5, 0);  // storage of the wrong size is reused
        frameToArgb(f, scanlines, argb);
        const int step = scanlines ? 1 : 2;
        ASSERT_EQ(argb.size(), size_t(13 * 6 / step));
        for (int y = 0; y < 6 / step; ++y) {
            const std::array<pc::Rgb, 256> colours = f.paletteAt(y * step);
            for (int x = 0; x < 13; ++x)
                ASSERT_EQ(argb[size_t(y * 13 + x)], argbOf(colours[f.pixels[size_t(y * step * 13 + x)]]))
                    << x << "," << y;
        }
        EXPECT_TRUE(std::count(argb.begin(), argb.end(), 0xFFFF0000u) > 0) << "the change shows nowhere";
    }
    EXPECT_EQ(argbOf(red), 0xFFFF0000u);
}

}  // namespace
}  // namespace host
