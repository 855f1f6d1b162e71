// The palette view: each DAC entry's colour in its cell, the entries
// written in the frame outlined.
#include "host/views/palette_view.h"

#include <gtest/gtest.h>

#include "host/capture/png_writer.h"
#include "host/run.h"
#include "host/temp_dir.h"

namespace host {
namespace {

pc::Rgb cellColour(const RgbImage& v, int entry) {
    return v.at(kPaletteLeft + entry % 16 * kPaletteCellWidth + kPaletteCellWidth / 2,
                kPaletteTop + entry / 16 * kPaletteCellHeight + 8);
}
pc::Rgb cellEdge(const RgbImage& v, int entry) {
    return v.at(kPaletteLeft + entry % 16 * kPaletteCellWidth, kPaletteTop + entry / 16 * kPaletteCellHeight + 8);
}

TEST(PaletteView, EachEntryInItsCellAndTheWrittenOnesOutlined) {
    PaletteState s;
    for (int e = 0; e < 256; ++e) s.dac.rgb[e][0] = s.dac.rgb[e][1] = s.dac.rgb[e][2] = uint8_t(e / 4);
    s.dac.rgb[0x2A][0] = 0x3F;
    s.written.set(0x2A);
    s.written.set(0xFF);
    RgbImage v;
    drawPaletteView(s, v);
    EXPECT_EQ(v.width, kPaletteViewWidth);
    EXPECT_EQ(v.height, kPaletteViewHeight);
    EXPECT_TRUE(cellColour(v, 0x2A) == (pc::Rgb{0xFF, 0x28, 0x28}));  // 6 bits widened: v << 2 | v >> 4
    EXPECT_TRUE(cellColour(v, 0xFC) == (pc::Rgb{0xFF, 0xFF, 0xFF}));
    EXPECT_TRUE(cellEdge(v, 0x2A) == kPaletteWrittenColour);
    EXPECT_TRUE(cellEdge(v, 0xFF) == kPaletteWrittenColour);
    EXPECT_FALSE(cellEdge(v, 0x2B) == kPaletteWrittenColour);
    EXPECT_EQ(paletteEntryAt(kPaletteLeft + 3 * kPaletteCellWidth + 1, kPaletteTop + 2 * kPaletteCellHeight + 1), 0x23);
    EXPECT_EQ(paletteEntryAt(0, 0), -1);
}

// The kit rewrites its 32-colour band from entry 16 (HSVCtrl) every frame.
TEST(PaletteView, AHeadlessRunMarksWhatTheFrameWrote) {
    hosttest::TempDir dir;
    RunOptions o;
    o.scene = "kit";
    o.keys = "";
    o.frames = 100;
    o.pngPalette = {{90, dir / "palette.png"}};
    ASSERT_TRUE(runHeadless(o).stoppedByFrameLimit);
    RgbImage v;
    ASSERT_TRUE(readPng(hosttest::readBytes(dir / "palette.png"), v));
    int outlined = 0;
    for (int e = 0; e < 256; ++e) outlined += cellEdge(v, e) == kPaletteWrittenColour;
    EXPECT_EQ(outlined, 32);
    EXPECT_TRUE(cellEdge(v, 0x1A) == kPaletteWrittenColour);
}

}  // namespace
}  // namespace host
