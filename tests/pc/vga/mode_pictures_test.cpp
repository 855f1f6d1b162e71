// Each standard mode's picture against one computed here from what the
// program wrote, as the mode lays out its memory: the frame's size, every
// pixel's DAC index, and the reference scan-out agreeing with the fast one.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "dos/dos.h"
#include "pc/font8x16.h"
#include "pc/machine.h"
#include "pc/vga/vga.h"

namespace {

uint8_t hash(uint32_t i) { return uint8_t((i * 2654435761u) >> 24); }

void biosMode(uint8_t mode) {
    dos::REGS r{};
    r.x.ax = mode;
    dos::int86(0x10, &r, &r);
}
void mapMask(uint8_t planes) { dos::outport(0x3C4, uint16_t(planes << 8 | 0x02)); }

// The DAC index of a 4-bit pixel in the BIOS's modes: its attribute palette
// entry (colour select 0, no palette bits 5-4), under the plane enable.
uint8_t dacIndexOf(int pixel) { return uint8_t(pc::vga::attr(uint8_t(pixel & pc::vga::attr(0x12))) & 0x3F); }

class ModePictures : public ::testing::Test {
protected:
    void SetUp() override { pc::reset(); }

    // The frame composed now matches expect(x, y) at every pixel.
    static void expectPicture(int width, int height, bool doubled,
                              const std::function<uint8_t(int, int)>& expect) {
        const pc::Frame& f = pc::displayFrame(0);
        ASSERT_EQ(f.width, width);
        ASSERT_EQ(f.height, height);
        EXPECT_EQ(f.doubled, doubled);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(int(f.pixels[size_t(y) * size_t(width) + size_t(x)]), int(expect(x, y)))
                    << "pixel " << x << "," << y;
        pc::Frame reference;
        pc::vga::composeReference(reference, 0);
        EXPECT_EQ(reference.pixels, f.pixels);
    }
};

// The 16-colour planar modes: each plane's bytes a row of bits, pixel x of
// a row taking bit 7 - x % 8 of byte x / 8 of every plane.
TEST_F(ModePictures, PlanarSixteenColourModes) {
    const struct {
        uint8_t mode;
        int width, lines, bytesPerRow, linesPerRow;
    } cases[] = {{0x0D, 320, 400, 40, 2},
                 {0x0E, 640, 400, 80, 2},
                 {0x10, 640, 350, 80, 1},
                 {0x11, 640, 480, 80, 1},
                 {0x12, 640, 480, 80, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << std::hex << int(c.mode));
        biosMode(c.mode);
        const int rows = c.lines / c.linesPerRow;
        for (int p = 0; p < 4; ++p) {
            mapMask(uint8_t(1 << p));
            for (int i = 0; i < rows * c.bytesPerRow; ++i)
                dos::pokeb(0xA000, uint16_t(i), hash(uint32_t(i * 4 + p)));
        }
        expectPicture(c.width, c.lines, c.linesPerRow == 2, [&](int x, int y) {
            const int at = y / c.linesPerRow * c.bytesPerRow + x / 8;
            int pixel = 0;
            for (int p = 0; p < 4; ++p) pixel |= (hash(uint32_t(at * 4 + p)) >> (7 - x % 8) & 1) << p;
            return dacIndexOf(pixel);
        });
    }
}

// The CGA modes: 200 rows drawn twice, the even rows from 0xB8000, the odd
// ones 8 KiB on; four 2-bit pixels a byte (mode 0x04) or eight 1-bit ones
// (mode 0x06), the leftmost in the high bits.
TEST_F(ModePictures, CgaModes) {
    const struct {
        uint8_t mode;
        int width, bitsPerPixel;
    } cases[] = {{0x04, 320, 2}, {0x05, 320, 2}, {0x06, 640, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << std::hex << int(c.mode));
        biosMode(c.mode);
        auto offsetOf = [](int row, int byte) { return (row & 1) * 0x2000 + row / 2 * 80 + byte; };
        for (int row = 0; row < 200; ++row)
            for (int b = 0; b < 80; ++b)
                dos::pokeb(0xB800, uint16_t(offsetOf(row, b)), hash(uint32_t(row * 80 + b)));
        const int perByte = 8 / c.bitsPerPixel;
        expectPicture(c.width, 400, true, [&](int x, int y) {
            const uint8_t b = hash(uint32_t(y / 2 * 80 + x / perByte));
            const int shift = 8 - c.bitsPerPixel * (x % perByte + 1);
            return dacIndexOf(b >> shift & ((1 << c.bitsPerPixel) - 1));
        });
    }
}

TEST_F(ModePictures, Mode13) {
    biosMode(0x13);
    for (int i = 0; i < 64000; ++i) dos::pokeb(0xA000, uint16_t(i), hash(uint32_t(i)));
    expectPicture(320, 400, true, [](int x, int y) { return hash(uint32_t(y / 2 * 320 + x)); });
}

// The text modes: cells of a character and an attribute, the glyph's row
// from the font in plane 2, 9 dots a character (the ninth the eighth's
// copy for codes 0xC0-0xDF), the foreground where a bit is set.
TEST_F(ModePictures, TextModes) {
    const struct {
        uint8_t mode;
        uint16_t seg;
        int columns;
    } cases[] = {{0x00, 0xB800, 40}, {0x03, 0xB800, 80}, {0x07, 0xB000, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << std::hex << int(c.mode));
        biosMode(c.mode);
        dos::outport(0x3D4 - (c.mode == 0x07 ? 0x20 : 0), 0x200A);  // the cursor off
        for (int cell = 0; cell < c.columns * 25; ++cell) {
            dos::pokeb(c.seg, uint16_t(2 * cell), hash(uint32_t(cell)));
            dos::pokeb(c.seg, uint16_t(2 * cell + 1),
                       uint8_t(hash(uint32_t(cell + 7777)) & 0x7F));  // no blinking
        }
        expectPicture(9 * c.columns, 400, false, [&](int x, int y) {
            const int cell = y / 16 * c.columns + x / 9;
            const uint8_t code = hash(uint32_t(cell)), attr = uint8_t(hash(uint32_t(cell + 7777)) & 0x7F);
            const uint8_t glyph = pc::font8x16::glyphRow(code, y % 16);
            const int dot = x % 9;
            const bool ink = dot < 8 ? glyph >> (7 - dot) & 1 : code >= 0xC0 && code <= 0xDF && (glyph & 1);
            // Mode 0x07 underlines foreground 1 or 9 on black on its scan line 15.
            const bool underline = c.mode == 0x07 && y % 16 == 15 && (attr & 0x77) == 0x01;
            return dacIndexOf(ink || underline ? attr & 0x0F : attr >> 4);
        });
    }
}

}  // namespace
