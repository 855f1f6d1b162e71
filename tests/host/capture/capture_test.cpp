// Captures that look right when shared: the sizes each format gives, and a
// run's PNG and GIF made in one.
#include "host/capture/capture.h"

#include <gtest/gtest.h>

#include "host/capture/gif_writer.h"
#include "host/capture/png_writer.h"
#include "host/run.h"
#include "host/temp_dir.h"

namespace host {
namespace {

TEST(Capture, EachFormatHasItsSize) {
    const struct {
        CaptureFormat format;
        Size want;
    } cases[] = {
        {{false, 1, false, ScaleMode::Sharp}, {320, 200}},  // the raw picture, as before
        {{true, 1, false, ScaleMode::Sharp}, {320, 400}},
        {{false, 2, false, ScaleMode::Nearest}, {640, 400}},
        {{false, 3, true, ScaleMode::Sharp}, {960, 720}},
        {{true, 3, true, ScaleMode::Sharp}, {960, 720}},  // all scan lines, the same shape
        {{false, 3, true, ScaleMode::Nearest}, {960, 720}},
        {{false, 3, true, ScaleMode::Integer}, {960, 600}},
        {{false, 4, true, ScaleMode::Integer}, {960, 800}},
        {{false, 1, true, ScaleMode::Sharp}, {320, 240}},
    };
    for (const auto& c : cases) {
        const Size s = captureSize(c.format, {320, 400});
        EXPECT_EQ(s, c.want) << c.format.scale << (c.format.aspect ? " 4:3 " : " ")
                             << scaleModeName(c.format.mode) << ": " << s.w << "x" << s.h;
    }
}

TEST(Capture, ARunsPngAndGifAreScaledAlike) {
    hosttest::TempDir dir;
    RunOptions o;
    o.scene = "pattern";
    o.keys = "30 right tap\n60 esc tap\n";
    o.captureScale = 2;
    o.captureAspect = true;
    o.pngPath = dir / "last.png";
    o.gifPath = dir / "run.gif";
    o.pngAt = {{40, dir / "at40.png"}};
    RunResult r = runHeadless(o);
    ASSERT_EQ(r.status, 0) << r.error;
    RgbImage png, at40;
    ASSERT_TRUE(readPng(hosttest::readBytes(dir / "last.png"), png));
    ASSERT_TRUE(readPng(hosttest::readBytes(dir / "at40.png"), at40));
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 480);
    std::vector<GifFrame> frames;
    std::string error;
    ASSERT_TRUE(readGif(hosttest::readBytes(dir / "run.gif"), frames, error)) << error;
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].image.width, 640);
    EXPECT_EQ(frames[0].image.height, 480);
    // Each pixel of the last picture fills a block of 2 x 2.4 pixels in
    // both; at the edges of the blocks the PNG blends exactly, and so does
    // the GIF while the frame leaves it indexes for the blends (this one
    // uses too many colours for that).
    IndexedImage raw;
    captureFrame(r.lastFrame, false, raw);
    const RgbImage& last = frames.back().image;
    for (int sy = 0; sy < 200; sy += 3)
        for (int sx = 0; sx < 320; sx += 7) {
            const pc::Rgb want = raw.palette[raw.pixels[size_t(sy * 320 + sx)]];
            const int x = 2 * sx + 1, y = (12 * sy + 4) / 5;  // a pixel of the block, not of its edge
            ASSERT_EQ(png.at(x, y), want) << sx << "," << sy;
            ASSERT_EQ(last.at(x, y), want) << sx << "," << sy;
        }
    EXPECT_FALSE(at40.pixels == png.pixels) << "frame 40 is another picture";
}

}  // namespace
}  // namespace host
