// The video memory view against a rendering of its own: a memory pattern in
// which every page and plane has its own value, and the outlines where the
// registers put the display, the split screen and the drawing page.
#include "host/views/vram_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dos/dos.h"
#include "host/capture/png_writer.h"
#include "host/run.h"
#include "host/views/textscreen.h"
#include "pc/vga/vga.h"
#include "host/temp_dir.h"

namespace host {
namespace {

constexpr int kPage = 16000;

class VramViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Plane p of address a holds 16 x (the page of a) + 4 p + 1 (page 4
        // is the 1,536 bytes past the fourth).
        memory.resize(4 * 0x10000);
        for (uint32_t a = 0; a < 0x10000; ++a)
            for (uint32_t p = 0; p < 4; ++p) memory[4 * a + p] = uint8_t(16 * (a / kPage) + 4 * p + 1);
        for (int i = 0; i < 256; ++i) state.palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), 7};
        state.memory = memory.data();
        // The unchained 320 x 200 mode: byte addressing, 80-byte rows, each
        // row two scan lines, no split, no panning.
        pc::inspect::Adapter& a = state.adapter;
        a.mode = 0x13;
        a.seq[1] = 0x01;  // 8-dot character clocks
        a.seq[4] = 0x06;
        a.gc[5] = 0x40;  // the 256-colour shift
        a.gc[6] = 0x05;
        a.attr[0x10] = 0x41;
        a.crtc[0x00] = 0x5F;  // 80 character clocks displayed of 100
        a.crtc[0x01] = 0x4F;
        a.crtc[0x09] = 0x41;
        a.crtc[0x13] = 40;
        a.crtc[0x14] = 0x00;
        a.crtc[0x17] = 0xE3;
        a.startAddress = kPage;  // page 1
        a.lineCompare = 1023;
        a.displayEnd = 399;
        a.verticalTotal = 447;
    }

    // The view as it should be: the pattern, then each outline.
    RgbImage expected(VramLayout layout,
                      const std::vector<std::function<pc::Rgb(int, int, pc::Rgb)>>& marks) {
        RgbImage e;
        e.resize(kVramViewWidth, kVramRows);
        for (int y = 0; y < kVramRows; ++y)
            for (int x = 0; x < kVramViewWidth; ++x) {
                const int a = layout == VramLayout::Unchained ? 80 * y + x / 4 : 80 * y + x % 80;
                const int plane = layout == VramLayout::Unchained ? x % 4 : x / 80;
                pc::Rgb c{0x18, 0x18, 0x18};  // past the end of memory
                if (a < 0x10000) {
                    const uint8_t v = uint8_t(16 * (a / kPage) + 4 * plane + 1);
                    c = layout == VramLayout::Unchained ? state.palette[v] : pc::Rgb{v, v, v};
                }
                for (const auto& m : marks) c = m(x, y, c);
                e.at(x, y) = c;
            }
        return e;
    }

    // A rectangle's edge of view rows top..bottom over the whole width.
    static std::function<pc::Rgb(int, int, pc::Rgb)> frame(int top, int bottom, pc::Rgb colour) {
        return [=](int x, int y, pc::Rgb c) {
            const bool edge = y == top || y == bottom || x == 0 || x == kVramViewWidth - 1;
            return y >= top && y <= bottom && edge ? colour : c;
        };
    }

    static void expectSame(const RgbImage& view, const RgbImage& want) {
        ASSERT_EQ(view.width, want.width);
        ASSERT_EQ(view.height, kVramViewHeight);
        for (int y = 0; y < want.height; ++y)
            for (int x = 0; x < want.width; ++x)
                if (!(view.at(x, y) == want.at(x, y))) {
                    const pc::Rgb v = view.at(x, y), w = want.at(x, y);
                    FAIL() << "first difference at (" << x << ", " << y << "): " << int(v.r) << ","
                           << int(v.g) << "," << int(v.b) << " instead of " << int(w.r) << "," << int(w.g)
                           << "," << int(w.b);
                }
    }

    std::vector<uint8_t> memory;
    VramState state;
};

TEST_F(VramViewTest, UnchainedLayoutShowsEachPageAndPlaneAndOutlinesTheDisplayedPage) {
    RgbImage view;
    drawVramView(state, VramLayout::Unchained, view);
    // 200 rows of 80 bytes from 16,000: view rows 200 to 399.
    expectSame(view, expected(VramLayout::Unchained, {frame(200, 399, kVramDisplayColour)}));
}

// The status line names the start address the outline marks, a frame
// behind the registers' under page flipping, beside theirs, each labelled.
TEST_F(VramViewTest, StatusLineNamesTheShownStartAddressBesideTheRegisters) {
    state.displayStart = 0;  // drawn from page 0, the registers already on page 1
    state.adapter.lineCompare = 299;
    state.drawingPage = 3 * kPage;
    RgbImage view, want;
    drawVramView(state, VramLayout::Unchained, view);
    want.resize(kVramViewWidth, kVramViewHeight);
    auto line = [&](int y, std::initializer_list<std::pair<const char*, pc::Rgb>> parts) {
        int x = 0;
        for (const auto& [text, colour] : parts) {
            drawString(want, x, y, text, colour, {0, 0, 0});
            x += 8 * int(std::string(text).size());
        }
    };
    const pc::Rgb text{0xC0, 0xC0, 0xC0};
    line(kVramRows, {{"shown", kVramDisplayColour}, {" 0000 start 3E80 offset 40 pan 0", text}});
    line(kVramRows + 16,
         {{"split", kVramSplitColour}, {" 299 mode 13 unchained ", text}, {"page", kVramPageColour}, {" BB80", text}});
    for (int y = kVramRows; y < kVramViewHeight; ++y)
        for (int x = 0; x < kVramViewWidth; ++x) ASSERT_EQ(view.at(x, y), want.at(x, y)) << x << ", " << y;
}

TEST_F(VramViewTest, PlanesLayoutShowsTheFourPlanesSideBySideInGrey) {
    RgbImage view;
    drawVramView(state, VramLayout::Planes, view);
    // The display's rectangle in each plane's column.
    auto inEachPlane = [](int x, int y, pc::Rgb c) {
        const int col = x % 80;
        const bool edge = y == 200 || y == 399 || col == 0 || col == 79;
        return y >= 200 && y <= 399 && edge ? kVramDisplayColour : c;
    };
    expectSame(view, expected(VramLayout::Planes, {inEachPlane}));
}

TEST_F(VramViewTest, SplitScreenAndDrawingPageHaveOutlinesOfTheirOwn) {
    // The split after scan line 299: 150 rows of page 1 above it, then 50
    // rows from address 0; the kit draws on page 3.
    state.adapter.lineCompare = 299;
    state.drawingPage = 3 * kPage;
    RgbImage view;
    drawVramView(state, VramLayout::Unchained, view);
    expectSame(view, expected(VramLayout::Unchained,
                              {frame(600, 799, kVramPageColour), frame(0, 49, kVramSplitColour),
                               frame(200, 349, kVramDisplayColour)}));
}

TEST_F(VramViewTest, WiderRowsAndPanningShowAsTheRowsTheDisplayFetches) {
    // 96-byte rows and pel panning 2 (a pixel): each row fetches 81 bytes.
    state.adapter.crtc[0x13] = 48;
    state.adapter.attr[0x13] = 2;
    state.adapter.startAddress = 6;
    const VramRegions r = vramRegions(state);
    ASSERT_EQ(r.display.size(), 200u);
    EXPECT_EQ(r.display[0], (VramRun{6, 81}));
    EXPECT_EQ(r.display[199], (VramRun{6 + 199 * 96, 81}));
    EXPECT_TRUE(r.split.empty());
    EXPECT_TRUE(r.page.empty());
    RgbImage view;
    drawVramView(state, VramLayout::Unchained, view);
    // Row 1 starts at address 102: view row 1, byte 22; its left end is marked.
    EXPECT_EQ(view.at(4 * 22, 1), kVramDisplayColour);
    EXPECT_FALSE(view.at(4 * 22 + 1, 1) == kVramDisplayColour);
    // and its right end at address 182: view row 2, byte 22, rightmost pixel.
    EXPECT_EQ(view.at(4 * 22 + 3, 2), kVramDisplayColour);
}

TEST_F(VramViewTest, ChainedModesOutlineTheAddressesTheirFetchesSpread) {
    // Mode 0x13's doubleword addressing: 80 fetches a row over 320 addresses.
    state.adapter.crtc[0x14] = 0x40;
    state.adapter.crtc[0x17] = 0xA3;
    state.adapter.startAddress = 0;
    const VramRegions r = vramRegions(state);
    ASSERT_EQ(r.display.size(), 200u);
    EXPECT_EQ(r.display[1], (VramRun{320, 320}));
    EXPECT_EQ(r.display[199], (VramRun{199 * 320, 320}));
}

TEST_F(VramViewTest, AVerticalTotalBelowTheDisplayEndCutsTheDisplayedRows) {
    // The line counter restarts after line 199: 200 scan lines, 100 rows.
    state.adapter.verticalTotal = 198;
    const VramRegions r = vramRegions(state);
    ASSERT_EQ(r.display.size(), 100u);
    EXPECT_EQ(r.display[99], (VramRun{kPage + 99 * 80, 80}));
}

// The view follows the mode: in mode 0x12 each 80-byte row of the planes is
// a line of its 640 pixels, which inside the outline are the picture's.
TEST(VramViewMachine, TheSixteenColourModesShowEightPixelsAnAddress) {
    pc::reset();
    dos::REGS regs{};
    regs.x.ax = 0x12;
    dos::int86(0x10, &regs, &regs);
    for (int p = 0; p < 4; ++p) {
        dos::outport(0x3C4, uint16_t(1 << (8 + p) | 0x02));
        for (uint16_t i = 0; i < 38400; ++i) dos::pokeb(0xA000, i, uint8_t(i * 7 + p * 61 + i / 80));
    }
    const pc::Frame& f = pc::displayFrame();
    ASSERT_EQ(f.width, 640);
    RgbImage view;
    drawVramView(readVramState(f), VramLayout::Unchained, view);
    EXPECT_EQ(view.width, 640);
    for (int y = 1; y < 479; ++y)
        for (int x = 1; x < 639; ++x)
            ASSERT_EQ(view.at(x, y), f.palette[f.pixels[size_t(y) * 640 + size_t(x)]]) << x << "," << y;
    EXPECT_EQ(view.at(0, 0), kVramDisplayColour);
    drawVramView(readVramState(f), VramLayout::Planes, view);
    EXPECT_EQ(view.width, kVramViewWidth);
}

TEST(VramViewMachine, ReadingTheViewChangesNothingAndMatchesTheRun) {
    hosttest::TempDir dir;
    RunOptions o;
    o.scene = "rolscr";
    o.keys = "10 right tap\n60 esc tap\n";
    o.pngVram = {{40, dir / "vram.png"}};
    RunResult r = runHeadless(o);
    ASSERT_EQ(r.status, 0) << r.error;
    RgbImage png;
    ASSERT_TRUE(readPng(hosttest::readBytes(dir / "vram.png"), png));
    EXPECT_EQ(png.width, kVramViewWidth);
    EXPECT_EQ(png.height, kVramViewHeight);
    // At frame 40 the glide has moved 17 pixels of page 1: the start address
    // 288 x 96 + (24 + 17) / 4 = 0x6C10 is the display's top left.
    EXPECT_EQ(png.at(4 * (0x6C10 % 80), 0x6C10 / 80), kVramDisplayColour);

    // Under the adapter's latch, frame 15 of a glide still shows 0x6C06,
    // though Pan has written 0x6C07 in the retrace before it: the outline
    // is where the frame was drawn from, its top row from 0x6C06 on.
    o.keys = "10 right down\n85 right up\n";
    o.latch = pc::Latch::Vga;
    o.frames = 16;
    o.pngVram = {{15, dir / "late.png"}};
    r = runHeadless(o);
    ASSERT_EQ(r.status, 0) << r.error;
    ASSERT_TRUE(readPng(hosttest::readBytes(dir / "late.png"), png));
    EXPECT_EQ(png.at(4 * (0x6C06 % 80), 0x6C06 / 80), kVramDisplayColour);
    EXPECT_FALSE(png.at(4 * (0x6C06 % 80) - 1, 0x6C06 / 80) == kVramDisplayColour);

    // A look at the machine: no time passes, the latches stay.
    pc::reset();
    dos::REGS regs{};
    regs.x.ax = 0x13;
    dos::int86(0x10, &regs, &regs);
    pc::vga::setPlaneByte(2, 5, 0x77);
    dos::peekb(0xA000, 5 * 4 + 2);  // loads the latches
    const uint64_t now = pc::now();
    const uint8_t latch = pc::vga::latch(2);
    RgbImage view;
    drawVramView(readVramState(pc::displayFrame()), VramLayout::Unchained, view);
    EXPECT_EQ(pc::now(), now);
    EXPECT_EQ(pc::vga::latch(2), latch);
}

}  // namespace
}  // namespace host
