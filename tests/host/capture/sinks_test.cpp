// The animation capture that the runner's --gif and --webp and the window's
// Ctrl+F6 share: which frames it keeps, and what a capture without a
// graphics frame holds.
#include "host/capture/sinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <vector>

#include "host/capture/gif_writer.h"
#include "host/capture/image.h"
#include "host/capture/webp_writer.h"
#include "host/sanitizer.h"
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

struct Decoded {
    bool ok = false;
    std::string error;
    std::vector<AnimationFrame> frames;
};

// The frames through an AnimationCapture of that format (frames from..to
// only, when given), decoded.
Decoded capture(AnimationFormat format, const std::vector<pc::Frame>& frames, const pc::Frame* fallback,
                uint64_t from = 0, uint64_t to = 0) {
    hosttest::TempDir dir;
    const std::string path = dir / (std::string("run.") + extensionOf(format));
    AnimationCapture animation;
    Decoded d;
    EXPECT_TRUE(
        animation.open(path, format, CaptureFormat{}, 0, d.error, OutputFile::Claim::Replace, from, to))
        << d.error;
    for (const pc::Frame& f : frames) {
        EXPECT_EQ(animation.needsPicture(f.number), f.number >= from && (!to || f.number <= to));
        animation.frame(f);
    }
    d.ok = animation.close(fallback, d.error);
    if (!d.ok) {
        EXPECT_FALSE(std::filesystem::exists(path)) << "a failed capture leaves no file";
        return d;
    }
    const std::vector<uint8_t> bytes = hosttest::readBytes(path);
    std::string error;
    EXPECT_TRUE(format == AnimationFormat::Gif ? readGif(bytes, d.frames, error)
                                               : readWebp(bytes, d.frames, error))
        << error;
    return d;
}

class AnimationCaptureTest : public ::testing::TestWithParam<AnimationFormat> {};

TEST_P(AnimationCaptureTest, KeepsTheFramesShownInAGraphicsMode) {
    const pc::Frame text = makeFrame(20, false, 0);
    Decoded d = capture(
        GetParam(), {makeFrame(10, true, 7), makeFrame(15, false, 0), makeFrame(18, true, 9), text}, &text);
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.frames.size(), 2u);
    EXPECT_EQ(d.frames[0].image.pixels, grey(8, 7));
    EXPECT_EQ(d.frames[0].delayCs, int(frameTimeCs(18) - frameTimeCs(10)));
    EXPECT_EQ(d.frames[1].image.pixels, grey(8, 9));  // the text frames after it add nothing
    EXPECT_EQ(d.frames[1].delayCs, 2);  // to the end of its retrace's frame, at least the 2 cs a player shows
}

TEST_P(AnimationCaptureTest, WithoutAGraphicsFrameHoldsTheFallback) {
    const pc::Frame last = makeFrame(30, false, 3);
    Decoded d = capture(GetParam(), {makeFrame(29, false, 0), last}, &last);
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.frames.size(), 1u);
    EXPECT_EQ(d.frames[0].image.pixels, grey(8, 3));
}

TEST_P(AnimationCaptureTest, ARangeHoldsOnlyItsFrames) {
    // A new picture every second frame, so that none is too short to show.
    std::vector<pc::Frame> frames;
    for (uint64_t n = 2; n <= 80; n += 2) frames.push_back(makeFrame(n, true, uint8_t(n)));
    // Frames 10 to 20: the last until the end of its frame, or the 2 cs a
    // player shows at least.
    Decoded d = capture(GetParam(), frames, &frames.back(), 10, 20);
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.frames.size(), 6u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(d.frames[i].image.pixels, grey(8, uint8_t(10 + 2 * i)));
    int total = 0;
    for (const AnimationFrame& f : d.frames) total += f.delayCs;
    EXPECT_EQ(uint64_t(total), std::max(frameTimeCs(21), frameTimeCs(20) + 2) - frameTimeCs(10));
    // From frame 71 on: the first frame there is 72.
    d = capture(GetParam(), frames, &frames.back(), 71);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.frames.front().image.pixels, grey(8, 72));
    // A range the run never reaches is an error, and leaves no file.
    d = capture(GetParam(), frames, &frames.back(), 90, 99);
    EXPECT_FALSE(d.ok);
    EXPECT_NE(d.error.find("the run showed no graphics frame from frame 90 to frame 99"), std::string::npos)
        << d.error;
}

// A change of mode keeps one size: the largest. Mode 0x13's frames (here
// 4 x 4, doubled: 4 x 2 captured) before a 640 x 480-like one (8 x 6, not
// doubled) are made again at its size, each pixel 2 x 3.
TEST_P(AnimationCaptureTest, AChangeOfModeScalesEveryFrameToTheLargest) {
    pc::Frame small = makeFrame(10, true, 7), large = makeFrame(20, true, 9);
    for (int i = 0; i < 16; ++i) small.pixels[size_t(i)] = uint8_t(i);  // rows 0 and 2 kept: 0-3, 8-11
    large.width = 8;
    large.height = 6;
    large.doubled = false;
    large.pixels.assign(48, 9);
    pc::Frame later = makeFrame(30, true, 5);  // smaller again: scaled up to the same size
    const Decoded d = capture(GetParam(), {small, large, later}, nullptr);
    ASSERT_TRUE(d.ok) << d.error;
    ASSERT_EQ(d.frames.size(), 3u);
    for (const AnimationFrame& f : d.frames) {
        ASSERT_EQ(f.image.width, 8);
        ASSERT_EQ(f.image.height, 6);
    }
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t v = uint8_t((y / 3) * 8 + x / 2);
            ASSERT_EQ(d.frames[0].image.at(x, y), (pc::Rgb{v, v, v})) << x << "," << y;
        }
    EXPECT_EQ(d.frames[1].image.pixels, grey(48, 9));
    EXPECT_EQ(d.frames[2].image.pixels, grey(48, 5));
    EXPECT_EQ(d.frames[0].delayCs, int(frameTimeCs(20) - frameTimeCs(10)));
}

// The peak of this process's resident memory, in bytes (Linux's high-water
// mark), and its reset to what is resident now.
uint64_t peakResident() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
    return 0;
}
bool resetPeakResident() { return bool(std::ofstream("/proc/self/clear_refs") << "5"); }

// Growing to a larger mode's size after a long run remakes the animation a
// frame at a time: its memory is the file's and a frame's, not that of
// every frame decoded at once (a minute of mode 0x13 is 700 MB of pictures).
TEST_P(AnimationCaptureTest, GrowingAfterALongRunTakesAFramesMemory) {
    if (hosttest::kAsan) GTEST_SKIP() << "AddressSanitizer keeps freed memory resident";
    constexpr int kFrames = 1200;  // one in two a new picture: 600 pictures of 320 x 200
    hosttest::TempDir dir;
    const std::string path = dir / (std::string("run.") + extensionOf(GetParam()));
    AnimationCapture animation;
    std::string error;
    ASSERT_TRUE(animation.open(path, GetParam(), CaptureFormat{}, 0, error)) << error;
    pc::Frame f = makeFrame(1, true, 0);
    f.width = 320;
    f.height = 400;
    f.pixels.assign(320 * 400, 0);
    for (int n = 1; n <= kFrames; ++n) {
        f.number = uint64_t(n);
        f.startPs = pc::frameStartPs(f.number);
        f.endPs = pc::frameStartPs(f.number + 1);
        f.pixels[size_t(n / 2 * 61 % (320 * 400))] = uint8_t(n);
        animation.frame(f);
    }
    pc::Frame large = makeFrame(kFrames + 1, true, 9);
    large.width = 640;
    large.height = 480;
    large.doubled = false;
    large.pixels.assign(640 * 480, 9);
    if (!resetPeakResident()) GTEST_SKIP() << "no /proc/self/clear_refs to measure with";
    const uint64_t before = peakResident();
    animation.frame(large);
    const uint64_t grown = peakResident() - before;
    const uint64_t allDecoded = uint64_t(kFrames / 2) * 320 * 200 * sizeof(pc::Rgb);
    EXPECT_LT(grown, allDecoded / 4) << "the animation took " << grown / 1000000 << " MB to grow";
    ASSERT_TRUE(animation.close(nullptr, error)) << error;
    std::vector<AnimationFrame> frames;
    const std::vector<uint8_t> bytes = hosttest::readBytes(path);
    ASSERT_TRUE(GetParam() == AnimationFormat::Gif ? readGif(bytes, frames, error)
                                                   : readWebp(bytes, frames, error))
        << error;
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames.front().image.width, 640);
    EXPECT_EQ(frames.back().image.pixels, grey(640 * 480, 9));
}

INSTANTIATE_TEST_SUITE_P(Formats, AnimationCaptureTest,
                         ::testing::Values(AnimationFormat::Gif, AnimationFormat::Webp),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// A frame wider than a WebP holds (a wide mode at --capture-scale 8): the
// file is refused with the reason and its name, whether it is made in
// memory (the command line's) or written as it goes (the window's), and
// nothing is left.
TEST(WebpCapture, AFrameTooLargeForTheFormatIsRefusedNamingTheFile) {
    pc::Frame wide = makeFrame(10, true, 5);
    wide.width = 16384;
    wide.pixels.assign(size_t(wide.width) * size_t(wide.height), 5);
    for (OutputFile::Claim claim : {OutputFile::Claim::Replace, OutputFile::Claim::NewName}) {
        hosttest::TempDir dir;
        const std::string path = dir / "wide.webp";
        AnimationCapture animation;
        std::string error;
        ASSERT_TRUE(animation.open(path, AnimationFormat::Webp, CaptureFormat{}, 0, error, claim)) << error;
        animation.frame(wide);
        EXPECT_FALSE(animation.close(nullptr, error));
        EXPECT_EQ(error, "cannot write '" + path +
                             "': a WebP holds at most 16383 x 16383 pixels; the frames are " + "16384 x 2");
        EXPECT_FALSE(std::filesystem::exists(path));
    }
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
// it was drawn in, a width with a tail past the eight-pixel groups, and
// groups of eight of one index on the even lines.
TEST(FrameToArgb, GivesEachKeptLineItsOwnColours) {
    pc::Frame f;
    f.width = 13;
    f.height = 6;
    f.pixels.resize(78);
    for (size_t i = 0; i < f.pixels.size(); ++i)
        f.pixels[i] = i % 13 < 8 && i / 13 % 2 == 0 ? uint8_t(i / 13 * 11) : uint8_t(i * 37);
    for (int i = 0; i < 256; ++i) f.palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i ^ 0x5A)};
    // From line 3 on, the index of line 4's tail pixel (a line both kinds
    // keep) and that of its group of eight.
    const pc::Rgb red{255, 0, 0}, blue{0, 0, 255};
    f.paletteChanges = {{3, f.pixels[13 * 4 + 12], red}, {3, f.pixels[13 * 4], blue}};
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
        EXPECT_EQ(std::count(argb.begin(), argb.end(), 0xFF0000FFu), 8) << "the group's change";
    }
    EXPECT_EQ(argbOf(red), 0xFFFF0000u);
}

}  // namespace
}  // namespace host
