/*
 * Checks the PNG and GIF writers by reading their output back and comparing it with the pictures
 * that went in. Synthetic pictures come from makeImage. Most GIF tests pass them with start times
 * to encodeAndDecode, which writes a GIF in memory and returns its decoded frames, so the checks
 * fall on frame count, delays and what each frame shows. The failure cases call the writers
 * directly.
 */
#include <gtest/gtest.h>

#include "host/capture/decoded.h"
#include "host/capture/gif_writer.h"
#include "host/capture/png_writer.h"
#include "host/temp_dir.h"

namespace host {
namespace {

class WritersTest : public ::testing::Test {
protected:
    void SetUp() override { pc::reset(); }
};

// Pictures of one size that differ only in seed share a palette, and seeds 0 and 1 differ at every
// pixel. Sums wrap at 256: x 36, y 10, seed 5 gives 387, stored as 131.
IndexedImage makeImage(int w, int h, uint8_t seed) {
    IndexedImage im;
    im.width = w;
    im.height = h;
    im.pixels.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) im.pixels[size_t(y) * w + x] = uint8_t(x * 7 + y * 13 + seed);
    // The three channels differ for most entries, so swapped channels would show: entry 100 is
    // {100, 155, 44}, since 300 wraps to 44.
    for (int i = 0; i < 256; ++i) im.palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)};
    return im;
}

TEST_F(WritersTest, PngRoundTripKeepsIndicesAndPalette) {
    IndexedImage im = makeImage(37, 11, 5);
    // Written from a wider buffer: only width bytes of each stride are the picture.
    std::vector<uint8_t> wide(size_t(40) * 11, 0xEE);
    for (int y = 0; y < 11; ++y) std::copy_n(&im.pixels[size_t(y) * 37], 37, &wide[size_t(y) * 40]);
    std::vector<uint8_t> png;
    ASSERT_TRUE(writePngToMemory(png, 37, 11, wide.data(), 40, im.palette.data()));
    IndexedImage back;
    ASSERT_TRUE(readPng(png, back));
    // The padding is 0xEE, so a writer that took 37 as the stride would pull it into the second
    // row and fail here.
    EXPECT_EQ(back, im);

    hosttest::TempDir dir;
    std::string error;
    ASSERT_TRUE(writePng(dir / "a.png", im, error)) << error;
    EXPECT_EQ(hosttest::readBytes(dir / "a.png"), png) << "file and memory variants agree";
    EXPECT_FALSE(writePng(dir / "missing/a.png", im, error));
    EXPECT_EQ(error, "cannot write '" + dir / "missing/a.png" + "': No such file or directory");
    EXPECT_FALSE(writePngToMemory(png, 0, 11, wide.data(), 40, im.palette.data()));
}

struct Timed {
    IndexedImage image;
    // When the picture starts to show, not how long: its delay comes from the next different
    // picture or the end time.
    uint64_t cs;
};

// Uses EXPECT because googletest's ASSERT macros can't return from a non-void function. The bytes
// are read only after finish has closed the last frame at endCs.
std::vector<GifFrame> encodeAndDecode(const std::vector<Timed>& input, uint64_t endCs,
                                      std::vector<uint8_t>* bytes = nullptr) {
    std::vector<uint8_t> data;
    GifWriter gif;
    std::string error;
    EXPECT_TRUE(gif.openMemory(&data, error)) << error;
    for (const Timed& t : input) gif.add(t.image, t.cs);
    EXPECT_TRUE(gif.finish(endCs, error)) << error;
    std::vector<GifFrame> frames;
    EXPECT_TRUE(readGif(data, frames, error)) << error;
    if (bytes) *bytes = data;
    return frames;
}

TEST_F(WritersTest, GifMergesRepeatsAndKeepsTrueDelays) {
    IndexedImage a = makeImage(16, 8, 0), b = makeImage(16, 8, 1), c = a;
    c.pixels[5 * 16 + 9] = 200;  // one pixel changes: stored as a 1 x 1 rectangle
    std::vector<uint8_t> bytes;
    // The repeats at 11, 13 and 21 add no frame. Changes at 14 and 20 and the end at 30 give
    // delays of 4, 6 and 10.
    auto frames = encodeAndDecode({{a, 10}, {a, 11}, {a, 13}, {b, 14}, {c, 20}, {c, 21}}, 30, &bytes);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_TRUE(hosttest::showsImage(frames[0].image, a));
    EXPECT_EQ(frames[0].delayCs, 4);
    EXPECT_TRUE(hosttest::showsImage(frames[1].image, b));
    EXPECT_EQ(frames[1].delayCs, 6);
    EXPECT_TRUE(hosttest::showsImage(frames[2].image, c));
    EXPECT_EQ(frames[2].delayCs, 10);
    // Loops forever (NETSCAPE2.0 with count 0).
    std::string s(bytes.begin(), bytes.end());
    auto pos = s.find("NETSCAPE2.0");
    ASSERT_NE(pos, std::string::npos);
    // The explicit length keeps the zero bytes, which would otherwise end the literal early.
    EXPECT_EQ(s.substr(pos + 11, 4), std::string("\x03\x01\x00\x00", 4));
}

TEST_F(WritersTest, GifReplacesFramesTooShortToShow) {
    // At 70 frames a second, frames change 1 or 2 cs apart; a 1 cs frame
    // gives way to its successor so no frame is shorter than 2 cs.
    IndexedImage a = makeImage(8, 4, 0), b = makeImage(8, 4, 1), c = makeImage(8, 4, 2);
    // Picture a would last 1 cs, so b takes over its start at 0 and runs to 3; the total stays 5.
    auto frames = encodeAndDecode({{a, 0}, {b, 1}, {c, 3}}, 5);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(hosttest::showsImage(frames[0].image, b));
    EXPECT_EQ(frames[0].delayCs, 3);
    EXPECT_TRUE(hosttest::showsImage(frames[1].image, c));
    EXPECT_EQ(frames[1].delayCs, 2);
}

TEST_F(WritersTest, GifCarriesALocalTableWhenThePaletteChanges) {
    IndexedImage a = makeImage(8, 4, 0), b = a;
    // The pixels still equal a's, so four frames come back only if a palette change alone prevents
    // merging.
    b.palette[3] = {1, 2, 3};
    IndexedImage c = b;  // same colours as b: no full frame needed
    c.pixels[0] = 9;
    auto frames = encodeAndDecode({{a, 0}, {b, 5}, {c, 9}, {a, 12}}, 20);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_TRUE(hosttest::showsImage(frames[1].image, b));
    EXPECT_TRUE(hosttest::showsImage(frames[2].image, c));
    EXPECT_TRUE(hosttest::showsImage(frames[3].image, a));
    EXPECT_EQ(frames[3].delayCs, 8);
}

TEST_F(WritersTest, GifSplitsDelaysLongerThanTheFieldHolds) {
    IndexedImage a = makeImage(4, 4, 0);
    // A GIF delay is a 16-bit field, at most 65535, so 70000 needs a second frame that repeats the
    // picture.
    auto frames = encodeAndDecode({{a, 0}}, 70000);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].delayCs + frames[1].delayCs, 70000);
    EXPECT_TRUE(hosttest::showsImage(frames[1].image, a));
}

TEST_F(WritersTest, GifWithoutFramesFailsAndBadPathIsReported) {
    std::vector<uint8_t> data;
    GifWriter gif;
    std::string error;
    ASSERT_TRUE(gif.openMemory(&data, error));
    EXPECT_FALSE(gif.finish(10, error));
    EXPECT_EQ(error, "no frame to write");
    hosttest::TempDir dir;
    EXPECT_FALSE(gif.open(dir / "missing/x.gif", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
}  // namespace host
