// The text screen drawn with the project's font: a known screen against the
// glyphs' character art, its colours and its cursor.
#include "host/views/textscreen.h"

#include <gtest/gtest.h>

#include "dos/dos.h"
#include "pc/font8x16.h"

namespace host {
namespace {

// 'H' and 'i' as the font draws them, rows 0-15.
constexpr const char* kH[16] = {"........", "........", "XX...XX.", "XX...XX.", "XX...XX.", "XX...XX.",
                                "XXXXXXX.", "XX...XX.", "XX...XX.", "XX...XX.", "XX...XX.", "XX...XX.",
                                "........", "........", "........", "........"};
constexpr const char* kI[16] = {"........", "........", "...XX...", "...XX...", "........", "..XXX...",
                                "...XX...", "...XX...", "...XX...", "...XX...", "...XX...", "..XXXX..",
                                "........", "........", "........", "........"};

class TextScreenDrawing : public ::testing::Test {
protected:
    void SetUp() override { pc::reset(); }
    static void expectGlyph(const RgbImage& img, int column, int row, const char* const (&art)[16],
                            pc::Rgb fg, pc::Rgb bg) {
        for (int r = 0; r < 16; ++r)
            for (int x = 0; x < 8; ++x) {
                const pc::Rgb want = art[r][x] == 'X' ? fg : bg;
                ASSERT_EQ(img.at(8 * column + x, 16 * row + r), want) << "row " << r << " column " << x;
            }
    }
};

TEST_F(TextScreenDrawing, AKnownScreenInItsColoursWithTheCursorAfterIt) {
    dos::printf("Hi\n\n");
    dos::cputs(" H");
    // Yellow on blue for the second H, as a program writing the screen would.
    dos::pokeb(0xB800, 2 * (2 * 80 + 1) + 1, 0x1E);
    const TextScreen s = readTextScreen();
    RgbImage img;
    drawTextScreen(s, pc::displayFrame().palette, 0, img);
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 400);
    const pc::Rgb grey{0xAA, 0xAA, 0xAA}, black{0, 0, 0}, yellow{0xFF, 0xFF, 0x55}, blue{0, 0, 0xAA};
    expectGlyph(img, 0, 0, kH, grey, black);
    expectGlyph(img, 1, 0, kI, grey, black);
    expectGlyph(img, 1, 2, kH, yellow, blue);
    // The cursor, after the last character: the underline of rows 13 and 14.
    EXPECT_EQ(s.cursor, 2 * 80 + 2);
    for (int r = 0; r < 16; ++r)
        EXPECT_EQ(img.at(8 * 2 + 3, 16 * 2 + r), r == 13 || r == 14 ? grey : black) << r;
    // It blinks: 16 frames later it is gone.
    drawTextScreen(s, pc::displayFrame().palette, 16, img);
    EXPECT_EQ(img.at(8 * 2 + 3, 16 * 2 + 13), black);
}

// Modes 0x00 and 0x01 show 40 columns across the screen: the picture is
// those columns, not the left half of an 80-column one.
TEST_F(TextScreenDrawing, AFortyColumnScreenIsFortyColumnsWide) {
    dos::REGS r{};
    r.x.ax = 0x0001;
    dos::int86(0x10, &r, &r);
    dos::printf("%39sH", "");
    dos::printf("i");  // the next row's first cell
    const TextScreen s = readTextScreen();
    EXPECT_EQ(s.columns, 40);
    RgbImage img;
    drawTextScreen(s, pc::displayFrame().palette, 0, img);
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 400);
    const pc::Rgb grey{0xAA, 0xAA, 0xAA}, black{0, 0, 0};
    expectGlyph(img, 39, 0, kH, grey, black);
    expectGlyph(img, 0, 1, kI, grey, black);
}

TEST_F(TextScreenDrawing, CodesWithoutAGlyphShowTheBox) {
    for (int c : {0, 7, 127, 200, 255}) {
        for (int r = 0; r < 16; ++r)
            EXPECT_EQ(pc::font8x16::glyphRow(uint8_t(c), r), pc::font8x16::glyphRow(0x7F, r)) << c;
    }
    EXPECT_NE(pc::font8x16::glyphRow(0x7F, 3), 0);
    EXPECT_EQ(pc::font8x16::glyphRow(' ', 5), 0);
}

}  // namespace
}  // namespace host
