// Scan-out: a known memory image composed under different start addresses,
// row widths, pel panning, split lines, row scans and addressing modes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "pc/beam.h"
#include "pc/clock.h"
#include "pc/font8x16.h"
#include "pc/machine.h"
#include "pc/vga/register_writes.h"
#include "pc/vga/shift.h"
#include "pc/vga/textdots.h"
#include "pc/vga/vga.h"

namespace {

using vgatest::attrOut;
using vgatest::crtcOut;
using vgatest::seqOut;
using vgatest::setStart;

void setLineCompare(uint16_t line) {
    crtcOut(0x18, uint8_t(line));
    crtcOut(0x07, uint8_t((pc::vga::crtc(0x07) & ~0x10) | (line >> 4 & 0x10)));
    crtcOut(0x09, uint8_t((pc::vga::crtc(0x09) & ~0x40) | (line >> 3 & 0x40)));
}

// Every plane byte distinct enough that a wrong address or plane shows.
uint8_t pattern(uint32_t addr, int plane) { return uint8_t(addr * 5 + plane * 67 + (addr >> 8) * 3); }

class VgaScanout : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset();
        vgatest::unchained();
        vgatest::fillPlanes(pattern);
    }

    // Expects scan line y to show pixel x of the unchained picture at row
    // address rowAddr(y), shifted by `shift(y)` pixels.
    void expectUnchained(const std::function<uint16_t(int)>& rowAddr, const std::function<int(int)>& shift) {
        const pc::Frame& f = pc::displayFrame();
        ASSERT_EQ(f.width, 320);
        ASSERT_EQ(f.height, 400);
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 320; ++x) {
                int px = x + shift(y);
                uint16_t a = uint16_t(rowAddr(y) + px / 4);
                ASSERT_EQ(f.pixels[size_t(y) * 320 + size_t(x)], pattern(a, px % 4))
                    << "x " << x << " y " << y;
            }
    }
};

TEST_F(VgaScanout, StartAddressRowWidthAndPanning) {
    struct {
        uint16_t start;
        uint8_t offset;  // CRTC 0x13: row width in words
        uint8_t panning;
    } cases[] = {
        {0, 40, 0}, {961, 48, 2}, {16000, 40, 6}, {0xFFC0, 80, 4}, {123, 160, 7}, {5, 40, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "start " << c.start << " offset " << int(c.offset) << " pan " << int(c.panning));
        setStart(c.start);
        crtcOut(0x13, c.offset);
        attrOut(0x13, c.panning);
        expectUnchained([&](int y) { return uint16_t(c.start + (y / 2) * 2 * c.offset); },
                        [&](int) { return c.panning / 2; });
    }
}

TEST_F(VgaScanout, SplitScreenRestartsAtAddressZero) {
    setStart(16000);
    attrOut(0x13, 4);
    for (int line : {199, 0, 300, 398}) {
        SCOPED_TRACE(testing::Message() << "line compare " << line);
        setLineCompare(uint16_t(line));
        expectUnchained(
            [&](int y) {
                return y <= line ? uint16_t(16000 + (y / 2) * 80) : uint16_t(((y - line - 1) / 2) * 80);
            },
            [](int) { return 2; });
    }
    // With the attribute mode's pel panning compatibility bit the split part is not panned.
    attrOut(0x10, 0x61);
    setLineCompare(250);
    expectUnchained(
        [](int y) { return y <= 250 ? uint16_t(16000 + (y / 2) * 80) : uint16_t(((y - 251) / 2) * 80); },
        [](int y) { return y <= 250 ? 2 : 0; });
    // 1023 is beyond the display: no split.
    setLineCompare(1023);
    expectUnchained([](int y) { return uint16_t(16000 + (y / 2) * 80); }, [](int) { return 2; });
}

TEST_F(VgaScanout, PresetRowScanCanStartBetweenTheTwoLinesOfARow) {
    crtcOut(0x08, 0x01);
    expectUnchained([](int y) { return uint16_t(((y + 1) / 2) * 80); }, [](int) { return 0; });
    crtcOut(0x08, 0x21);  // byte panning 1 on top
    expectUnchained([](int y) { return uint16_t(1 + ((y + 1) / 2) * 80); }, [](int) { return 0; });
}

TEST_F(VgaScanout, MaximumScanLineAndDoubleScanning) {
    crtcOut(0x09, 0x43);  // 4 lines a row
    expectUnchained([](int y) { return uint16_t((y / 4) * 80); }, [](int) { return 0; });
    crtcOut(0x09, 0xC0);  // 1 line a row, doubled
    expectUnchained([](int y) { return uint16_t((y / 2) * 80); }, [](int) { return 0; });
    crtcOut(0x09, 0x40);  // 400 rows
    expectUnchained([](int y) { return uint16_t(y * 80); }, [](int) { return 0; });
}

TEST_F(VgaScanout, LinesPastTheVerticalDisplayEndShowTheBorder) {
    crtcOut(0x11, 0x0E);  // unprotect: display end bits 8 and 9 live in Overflow
    crtcOut(0x12, 199);
    crtcOut(0x07, uint8_t(pc::vga::crtc(0x07) & ~0x42));
    attrOut(0x11, 0x55);
    const pc::Frame& f = pc::displayFrame();
    EXPECT_EQ(f.pixels[199 * 320 + 5], pattern(99 * 80 + 1, 1));
    for (size_t i = 200 * 320; i < f.pixels.size(); ++i) ASSERT_EQ(f.pixels[i], 0x55) << i;
}

TEST_F(VgaScanout, ChainedModeShowsTheBytesInCpuOrder) {
    pc::vga::setMode(0x13);
    for (uint32_t i = 0; i < 64000; ++i) pc::vga::write(uint16_t(i), uint8_t(i * 3 + i / 320));
    const pc::Frame& f = pc::displayFrame();
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 320; ++x) {
            uint32_t i = uint32_t(y / 2) * 320 + uint32_t(x);
            ASSERT_EQ(f.pixels[size_t(y) * 320 + size_t(x)], uint8_t(i * 3 + i / 320)) << x << "," << y;
        }
    // A start address of 80 is one row of 320 bytes further on.
    setStart(80);
    const pc::Frame& g = pc::displayFrame();
    EXPECT_EQ(g.pixels[0], uint8_t(320 * 3 + 1));
}

TEST_F(VgaScanout, WordModeFetchesEveryOtherPlaneAddress) {
    crtcOut(0x17, 0xA3);  // word mode, address bit 15 comes round to bit 0
    setStart(0x8001);
    const pc::Frame& f = pc::displayFrame();
    for (int y = 0; y < 400; y += 37)
        for (int x = 0; x < 320; ++x) {
            uint16_t ma = uint16_t(0x8001 + (y / 2) * 80 + x / 4);
            uint16_t a = uint16_t(ma << 1 | ma >> 15);
            ASSERT_EQ(f.pixels[size_t(y) * 320 + size_t(x)], pattern(a, x % 4)) << "x " << x << " y " << y;
        }
}

TEST_F(VgaScanout, PaletteHoldsTheDacThroughThePelMask) {
    pc::vga::out(0x3C8, 0x21);
    for (uint8_t v : {63, 32, 1}) pc::vga::out(0x3C9, v);
    pc::vga::out(0x3C6, 0x2F);
    const pc::Frame& f = pc::displayFrame();
    // 0x31 & 0x2F = 0x21
    EXPECT_EQ(f.palette[0x31], (pc::Rgb{255, 130, 4}));
    EXPECT_EQ(f.palette[0x21], (pc::Rgb{255, 130, 4}));
    EXPECT_EQ(f.palette[0x0F], (pc::Rgb{255, 255, 255}));
    // the pixels stay indices
    EXPECT_EQ(f.pixels[0], pattern(0, 0));
}

TEST_F(VgaScanout, TextModeIsEightyColumnsOfNineDots) {
    pc::vga::setMode(0x03);
    const pc::Frame& f = pc::displayFrame();
    EXPECT_EQ(f.width, 720);
    EXPECT_EQ(f.height, 400);
    EXPECT_FALSE(f.graphics);
    EXPECT_FALSE(f.doubled);
}

TEST_F(VgaScanout, AFrameTellsWhetherTheAdapterWasInAGraphicsMode) {
    // The fixture's unchained mode, and the two mode bits it rests on.
    EXPECT_TRUE(pc::displayFrame().graphics);
    attrOut(0x10, 0x40);  // attribute controller: alphanumeric
    EXPECT_FALSE(pc::displayFrame().graphics);
    attrOut(0x10, 0x41);
    pc::vga::out(0x3CE, 0x06);
    pc::vga::out(0x3CF, 0x04);  // graphics controller: alphanumeric
    EXPECT_FALSE(pc::displayFrame().graphics);
}

TEST_F(VgaScanout, ScreenOffIsBlackAndNoPaletteSourceShowsTheBorder) {
    seqOut(0x01, 0x21);
    const pc::Frame& f = pc::displayFrame();
    for (const pc::Rgb& c : f.palette) ASSERT_EQ(c, (pc::Rgb{0, 0, 0}));
    seqOut(0x01, 0x01);
    attrOut(0x11, 0x07);
    pc::vga::in(0x3DA);
    pc::vga::out(0x3C0, 0x00);  // palette address source clear
    const pc::Frame& g = pc::displayFrame();
    for (uint8_t p : g.pixels) ASSERT_EQ(p, 0x07);
}

// The line composition's fast forms (a line copied from the one above, the
// unchained row copied whole, the chained fetches at a stride) against every
// line fetched address by address, over the addressing modes and the
// register states that choose between them.
TEST_F(VgaScanout, FastLinesMatchTheAddressByAddressReference) {
    struct Mode {
        const char* name;
        uint8_t underline, modeControl;  // CRTC 0x14, 0x17
    } modes[] = {
        {"byte", 0x00, 0xE3},         {"doubleword", 0x40, 0xA3}, {"word, bit 13", 0x00, 0x83},
        {"word, bit 15", 0x00, 0xA3}, {"row scan 0", 0x00, 0xE2}, {"row scan 1, doubleword", 0x40, 0xE1},
    };
    struct State {
        uint16_t start;
        uint8_t offset, panning, maxScan, preset;  // CRTC 0x13, attribute 0x13, CRTC 0x09 low bits, CRTC 0x08
        int lineCompare;
        bool panCompat;
    } states[] = {
        {0, 40, 0, 0x41, 0, 1023, false},         {0x3FC0, 40, 2, 0x41, 0, 1023, false},
        {0xFFE0, 80, 6, 0x43, 0x02, 1023, false}, {0x7FF8, 0, 7, 0xC0, 0x61, 250, true},
        {123, 255, 1, 0x41, 0, 0, false},         {0x3FB0, 40, 4, 0x40, 0x1F, 199, true},
        {0xFFB0, 40, 6, 0x41, 0, 1023, false},    {0, 0, 2, 0x41, 0, 100, true},
    };
    pc::Frame fast;
    for (const Mode& m : modes)
        for (const State& st : states) {
            SCOPED_TRACE(testing::Message()
                         << m.name << ", start " << st.start << " offset " << int(st.offset) << " pan "
                         << int(st.panning) << " max scan " << int(st.maxScan) << " preset " << int(st.preset)
                         << " compare " << st.lineCompare);
            crtcOut(0x14, m.underline);
            crtcOut(0x17, m.modeControl);
            setStart(st.start);
            crtcOut(0x13, st.offset);
            attrOut(0x13, st.panning);
            crtcOut(0x09, st.maxScan);
            crtcOut(0x08, st.preset);
            setLineCompare(uint16_t(st.lineCompare));
            attrOut(0x10, st.panCompat ? 0x61 : 0x41);
            pc::vga::compose(fast, 0);
            pc::Frame plain;
            pc::vga::composeReference(plain, 0);
            ASSERT_EQ(fast.pixels, plain.pixels);
        }
}

// The same over the other ways the bytes become pixels: the 16-colour
// shift, the CGA's interleaved one, 256-colour bytes as 4-bit pixels, the
// 8-bit path through an attribute palette that changes pixels, 9-dot
// character clocks, and the widths the horizontal display end gives.
TEST_F(VgaScanout, FastLinesMatchTheReferenceInEveryPixelFormat) {
    const struct Format {
        const char* name;
        uint8_t graphicsMode, attrMode, clocking,
            displayEnd;  // GC 0x05, attribute 0x10, sequencer 0x01, CRTC 0x01
    } formats[] = {
        {"16 colours", 0x00, 0x01, 0x01, 0x4F},  {"CGA pairs", 0x20, 0x01, 0x01, 0x4F},
        {"4-bit bytes", 0x40, 0x01, 0x01, 0x27}, {"256, palette", 0x40, 0x41, 0x01, 0x59},
        {"9 dots", 0x00, 0x01, 0x00, 0x3F},      {"wider than a line", 0x00, 0x01, 0x01, 0xFF},
    };
    const struct {
        uint16_t start;
        uint8_t offset, panning, maxScan;
        uint8_t underline = 0x00, modeControl = 0xE3;  // CRTC 0x14, 0x17: byte mode
    } states[] = {{0, 40, 0, 0x41},
                  {0xFFE0, 80, 5, 0x40},
                  {0x1234, 0, 8, 0xC1},
                  {7, 255, 3, 0x43},
                  // Rows that cross where the shaped addresses stop running on
                  // one by one, or wrap, in each addressing mode.
                  {0x1FF0, 40, 0, 0x41, 0x00, 0xE2},   // byte, row scan 0 as bit 13
                  {0x3FE0, 80, 2, 0x43, 0x00, 0xE1},   // byte, row scan 1 as bit 14
                  {0x0FF0, 40, 0, 0x41, 0x00, 0xA2},   // word, bit 15 round, row scan 0
                  {0x0FE8, 80, 0, 0x40, 0x00, 0x83},   // word, bit 13 round
                  {0xFFF0, 40, 1, 0x41, 0x00, 0xA3},   // word, bit 15 round
                  {0x07F8, 80, 0, 0x40, 0x40, 0xA3},   // doubleword
                  {0x3FF8, 40, 0, 0x41, 0x40, 0xA2}};  // doubleword, row scan 0
    attrOut(0x03, 0x0C);                               // a palette that is no identity
    attrOut(0x0E, 0x33);
    crtcOut(0x11, 0x0E);  // the display end unprotected
    // In every form of the shifts this processor has.
    const pc::vga::detail::ShiftForm best = pc::vga::detail::shiftForm();
    const struct Restore {
        pc::vga::detail::ShiftForm form;
        ~Restore() { pc::vga::detail::useShiftForm(form); }
    } restore{best};
    for (int form = 0; form <= int(best); ++form)
        for (const Format& fm : formats)
            for (const auto& st : states) {
                pc::vga::detail::useShiftForm(pc::vga::detail::ShiftForm(form));
                SCOPED_TRACE(testing::Message()
                             << pc::vga::detail::shiftFormName(pc::vga::detail::ShiftForm(form)) << ", "
                             << fm.name << ", start " << st.start << " offset " << int(st.offset) << " pan "
                             << int(st.panning) << " max scan " << int(st.maxScan) << " mode control "
                             << int(st.modeControl));
                crtcOut(0x14, st.underline);
                crtcOut(0x17, st.modeControl);
                vgatest::gcOut(0x05, fm.graphicsMode);
                attrOut(0x10, fm.attrMode);
                seqOut(0x01, fm.clocking);
                crtcOut(0x01, fm.displayEnd);
                setStart(st.start);
                crtcOut(0x13, st.offset);
                attrOut(0x13, st.panning);
                crtcOut(0x09, st.maxScan);
                pc::Frame fast, plain;
                pc::vga::compose(fast, 0);
                pc::vga::composeReference(plain, 0);
                ASSERT_EQ(fast.width, plain.width);
                ASSERT_EQ(fast.pixels, plain.pixels);
            }
}

// The 16-colour shifts in every form this processor has (the bit-matrix
// product where it has AVX-512 with the Galois field instructions, the
// shuffles wherever it has SSSE3) against a clock at a time, over lengths
// that end inside a block.
TEST(VgaShift, EveryFormOfTheShiftsMakesThePixelsOfTheClockByClockOne) {
    using pc::vga::detail::ShiftForm;
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
        __builtin_cpu_supports("gfni")) {
        EXPECT_EQ(pc::vga::detail::shiftForm(), ShiftForm::Gfni);
    } else if (__builtin_cpu_supports("ssse3")) {
        EXPECT_NE(pc::vga::detail::shiftForm(), ShiftForm::Scalar);
    }
    // Word mode's words are read where they lie in the AVX2 form too.
    EXPECT_TRUE(pc::vga::detail::shiftsInPlace(ShiftForm::Avx2));
    EXPECT_FALSE(pc::vga::detail::shiftsInPlace(ShiftForm::Ssse3));
#endif
    uint32_t words[100];
    uint32_t x = 88172645u;
    for (uint32_t& w : words) w = x = x * 1664525u + 1013904223u;
    const uint8_t colour[16] = {0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    for (int f = 0; f <= int(pc::vga::detail::shiftForm()); ++f) {
        const ShiftForm form = ShiftForm(f);
        for (int n : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40, 80, 81, 100}) {
            SCOPED_TRACE(testing::Message()
                         << pc::vga::detail::shiftFormName(form) << ", " << n << " clocks");
            // Bytes past the clocks' pixels stay as they were.
            uint8_t fast[808], slow[808];
            std::memset(fast, 0xEE, sizeof fast);
            std::memset(slow, 0xEE, sizeof slow);
            pc::vga::detail::planarShift(words, n, colour, fast, form);
            pc::vga::detail::planarShiftScalar(words, n, colour, slow);
            EXPECT_EQ(std::vector<uint8_t>(fast, fast + 808), std::vector<uint8_t>(slow, slow + 808));
            pc::vga::detail::interleavedShift(words, n, colour, fast, form);
            pc::vga::detail::interleavedShiftScalar(words, n, colour, slow);
            EXPECT_EQ(std::vector<uint8_t>(fast, fast + 808), std::vector<uint8_t>(slow, slow + 808));
            // Words every other one, as word mode fetches them.
            if (n > 50) continue;
            uint32_t even[50];
            for (int c = 0; c < n; ++c) even[c] = words[2 * c];
            for (bool interleaved : {false, true}) {
                std::memset(fast, 0xEE, sizeof fast);
                std::memset(slow, 0xEE, sizeof slow);
                pc::vga::detail::shiftWords(interleaved, words, 2, n, colour, fast, form);
                (interleaved ? pc::vga::detail::interleavedShiftScalar : pc::vga::detail::planarShiftScalar)(
                    even, n, colour, slow);
                EXPECT_EQ(std::vector<uint8_t>(fast, fast + 808), std::vector<uint8_t>(slow, slow + 808))
                    << "two apart, interleaved " << interleaved;
            }
        }
    }
}

// The text modes' character generator: the font the attribute's bit 3
// picks, the blinking of characters and cursor, the ninth dot, the pel
// panning of 9-dot characters.
class TextScanout : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset();
        // Font 1 (plane 2 from 0x4000) for attribute bit 3 set: every row full.
        for (int c = 0; c < 256; ++c)
            for (int r = 0; r < 32; ++r) pc::vga::setPlaneByte(2, uint16_t(0x4000 + c * 32 + r), 0xFF);
    }
    static void cell(int i, uint8_t code, uint8_t attr) {
        pc::vga::setPlaneByte(0, uint16_t(2 * i), code);
        pc::vga::setPlaneByte(1, uint16_t(2 * i), attr);
    }
    // The DAC index at dot x of scan line y of frame `frame`'s blinking.
    static uint8_t at(int x, int y, uint64_t frame = 0) {
        const pc::Frame& f = pc::displayFrame(frame);
        return f.pixels[size_t(y) * size_t(f.width) + size_t(x)];
    }
};

TEST_F(TextScanout, FontsBlinkCursorAndTheNinthDot) {
    seqOut(0x03, 0x04);   // Character Map Select: A = font 1, B = font 0
    cell(0, 'A', 0x16);   // brown (0x14) on blue, font 0
    cell(1, 'A', 0x1A);   // bit 3 set: font 1, every dot of the eight ink (light green, 0x3A)
    cell(2, 0xC4, 0x07);  // a line-drawing code: its ninth dot repeats the eighth
    cell(3, 'x', 0x07);   // any other: background
    cell(4, 'B', 0x9F);   // blinking: white on blue, then all blue
    crtcOut(0x0E, 0);
    crtcOut(0x0F, 5);  // the cursor in cell 5, scan lines 13-14
    auto ink = [](uint8_t code, int row, int dot) {
        return pc::font8x16::glyphRow(code, row) >> (7 - dot) & 1;
    };
    for (int x = 0; x < 9; ++x) EXPECT_EQ(at(x, 3), x < 8 && ink('A', 3, x) ? 0x14 : 0x01) << x;
    for (int x = 9; x < 18; ++x) EXPECT_EQ(at(x, 3), x < 17 ? 0x3A : 0x01) << x;
    pc::vga::setPlaneByte(2, 0xC4 * 32 + 7, 0x01);  // 0xC4's row 7: the last dot alone
    pc::vga::setPlaneByte(2, 'x' * 32 + 7, 0x01);
    EXPECT_EQ(at(2 * 9 + 7, 7), 0x07);
    EXPECT_EQ(at(2 * 9 + 8, 7), 0x07);
    EXPECT_EQ(at(3 * 9 + 7, 7), 0x07);
    EXPECT_EQ(at(3 * 9 + 8, 7), 0x00);
    attrOut(0x10, 0x08);  // no line graphics: the ninth dot is background for every code
    EXPECT_EQ(at(2 * 9 + 8, 7), 0x00);
    attrOut(0x10, 0x0C);
    // 'B' blinks: 16 frames shown, 16 not.
    ASSERT_TRUE(ink('B', 2, 0));
    EXPECT_EQ(at(4 * 9, 2, 0), 0x3F);
    EXPECT_EQ(at(4 * 9, 2, 15), 0x3F);
    EXPECT_EQ(at(4 * 9, 2, 16), 0x01);
    attrOut(0x10, 0x04);  // blink off: attribute bit 7 brightens the background
    EXPECT_EQ(at(4 * 9, 2, 16), 0x3F);
    EXPECT_EQ(at(4 * 9 + 8, 2, 16), 0x39);
    // The cursor: 8 frames shown, 8 not, on its scan lines only.
    EXPECT_EQ(at(5 * 9 + 4, 13, 0), 0x07);
    EXPECT_EQ(at(5 * 9 + 4, 12, 0), 0x00);
    EXPECT_EQ(at(5 * 9 + 4, 14, 7), 0x07);
    EXPECT_EQ(at(5 * 9 + 4, 14, 8), 0x00);
    crtcOut(0x0A, 0x2D);  // off
    EXPECT_EQ(at(5 * 9 + 4, 13, 0), 0x00);
}

TEST_F(TextScanout, PelPanningOfNineDotCharactersAndTheFrameShape) {
    cell(0, 'A', 0x1E);
    const pc::Frame& f = pc::displayFrame(0);
    EXPECT_EQ(f.width, 720);
    EXPECT_EQ(f.height, 400);
    EXPECT_FALSE(f.graphics);
    EXPECT_FALSE(f.doubled);
    // 8 is no shift, 0-7 shift 1-8 dots.
    for (int pan : {0, 3, 7}) {
        attrOut(0x13, uint8_t(pan));
        for (int x = 0; x < 9 - pan - 1; ++x) {
            const int dot = x + pan + 1;
            EXPECT_EQ(at(x, 3), dot < 8 && pc::font8x16::glyphRow('A', 3) >> (7 - dot) & 1 ? 0x3E : 0x01)
                << "pan " << pan << " x " << x;
        }
    }
}

// Text lines, made by the vector instructions where the processor has them,
// against the reference over register states that change what a line
// shows: 8 and 9 dots with and without the line-drawing codes' ninth dot,
// blink on (in both phases) and off, the cursor at the row's ends and off,
// the underline, pel panning, widths of odd numbers of cells and wider
// than a line, glyphs of 32 rows, a split screen, the fonts' selection, the
// colour plane enable and colour select, and word and byte addressing.
TEST(VgaTextLines, TheVectorLinesMakeTheReferencePictureInEveryTextState) {
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
        __builtin_cpu_supports("avx512bitalg")) {
        EXPECT_TRUE(pc::vga::detail::textDotsVectors());
    }
    if (__builtin_cpu_supports("avx2")) {
        EXPECT_TRUE(pc::vga::detail::textCellsWide());
    }
#endif
    pc::reset();  // text mode 0x03
    uint32_t x = 2463534242u;
    for (uint32_t a = 0; a < 65536; ++a)
        for (int p = 0; p < 4; ++p) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            pc::vga::setPlaneByte(p, uint16_t(a), uint8_t(x));
        }
    // Attribute 0x01 (underlined in the monochrome sense) and line-drawing
    // codes common enough to show.
    for (uint16_t a = 0; a < 8000; a += 7) pc::vga::setPlaneByte(1, a, 0x01);
    for (uint16_t a = 3; a < 8000; a += 5) pc::vga::setPlaneByte(0, a, uint8_t(0xC0 + a % 32));
    const struct State {
        const char* name;
        uint8_t clocking, modeControl, panning, displayEnd,
            maxScan;  // seq 0x01, attr 0x10, 0x13, CRTC 0x01, 0x09
        uint16_t cursor;
        uint8_t cursorStart, underline, crtcMode, mapSelect, planeEnable,
            colorSelect;  // CRTC 0x0A, 0x14, 0x17,
                          // seq 0x03, attr 0x12, 0x14
        uint16_t start;
        int lineCompare;
    } states[] = {
        {"mode 0x03", 0x00, 0x0C, 0x08, 0x4F, 0x4F, 0, 0x0D, 0x1F, 0xA3, 0x00, 0x0F, 0x00, 0, 1023},
        {"no line graphics", 0x00, 0x08, 0x08, 0x4F, 0x4F, 79, 0x00, 0x0F, 0xA3, 0x00, 0x0F, 0x00, 0, 1023},
        {"8 dots, blink off", 0x01, 0x04, 0x00, 0x4F, 0x4F, 160, 0x0E, 0x0D, 0xA3, 0x00, 0x0F, 0x00, 0, 1023},
        {"9 dots panned 3", 0x00, 0x0C, 0x03, 0x4F, 0x4F, 81, 0x00, 0x05, 0xA3, 0x04, 0x0F, 0x00, 0, 1023},
        {"9 dots panned 7, 8 dots panned 7", 0x00, 0x0C, 0x07, 0x4C, 0x4F, 3, 0x0A, 0x1F, 0xA3, 0x12, 0x05,
         0x0C, 37, 1023},
        {"8 dots panned 5, odd width", 0x01, 0x0C, 0x05, 0x26, 0x4F, 38, 0x00, 0x1F, 0xA3, 0x2D, 0x0A, 0x04,
         1, 1023},
        {"wider than a line", 0x00, 0x0C, 0x02, 0xFF, 0x47, 300, 0x00, 0x03, 0xA3, 0x00, 0x0F, 0x00, 0x3FF0,
         1023},
        {"32 rows a glyph", 0x00, 0x0C, 0x08, 0x4F, 0x5F, 0, 0x11, 0x1C, 0xA3, 0x00, 0x0F, 0x00, 0, 1023},
        {"split screen, panned", 0x00, 0x2C, 0x04, 0x4F, 0x4F, 5, 0x00, 0x1F, 0xA3, 0x00, 0x0F, 0x00, 0x100,
         150},
        // The line after the compare shows the same row address unpanned.
        {"split within the first row", 0x00, 0x2C, 0x04, 0x4F, 0x4F, 5, 0x00, 0x1F, 0xA3, 0x00, 0x0F, 0x00, 0,
         6},
        {"split within the first row, panned", 0x00, 0x0C, 0x04, 0x4F, 0x4F, 5, 0x00, 0x1F, 0xA3, 0x00, 0x0F,
         0x00, 0, 6},
        {"byte addressing, row scan as bit 13", 0x01, 0x0C, 0x00, 0x4F, 0x43, 20, 0x00, 0x1F, 0xE2, 0x00,
         0x0F, 0x00, 0x1FF0, 1023},
    };
    // And the same cell by cell, with AVX2 and without.
    const bool vectors = pc::vga::detail::textDotsVectors(), wide = pc::vga::detail::textCellsWide();
    const struct Restore {
        bool vectors, wide;
        ~Restore() {
            pc::vga::detail::useTextDotsVectors(vectors);
            pc::vga::detail::useTextCellsWide(wide);
        }
    } restore{vectors, wide};
    const char* forms[] = {"vectors", "cells with AVX2", "cells"};
    for (int form = 0; form < 3; ++form)
        for (const State& st : states)
            for (uint64_t frame : {uint64_t(0), uint64_t(8), uint64_t(16)}) {
                pc::vga::detail::useTextDotsVectors(vectors && form == 0);
                pc::vga::detail::useTextCellsWide(wide && form == 1);
                SCOPED_TRACE(testing::Message() << forms[form] << ", " << st.name << ", frame " << frame);
                seqOut(0x01, st.clocking);
                seqOut(0x03, st.mapSelect);
                attrOut(0x10, st.modeControl);
                attrOut(0x12, st.planeEnable);
                attrOut(0x13, st.panning);
                attrOut(0x14, st.colorSelect);
                crtcOut(0x11, 0x0E);  // the display end unprotected
                crtcOut(0x01, st.displayEnd);
                crtcOut(0x09, st.maxScan);
                crtcOut(0x0A, st.cursorStart);
                crtcOut(0x0B, 0x0F);
                crtcOut(0x0E, uint8_t(st.cursor >> 8));
                crtcOut(0x0F, uint8_t(st.cursor));
                crtcOut(0x14, st.underline);
                crtcOut(0x17, st.crtcMode);
                setStart(st.start);
                setLineCompare(uint16_t(st.lineCompare));
                pc::Frame fast, plain;
                pc::vga::compose(fast, frame);
                pc::vga::composeReference(plain, frame);
                ASSERT_EQ(fast.width, plain.width);
                ASSERT_EQ(fast.pixels, plain.pixels);
            }
}

// Register values that make no sense, written at random: every frame still
// comes, bounded in size, and the fast lines agree with the reference.
TEST(VgaScanoutHostile, RandomRegistersGiveBoundedFramesThatKeepComing) {
    pc::reset();
    uint64_t frames = 0;
    pc::Hooks h;
    h.frame = [&](const pc::Frame& f) {
        ++frames;
        ASSERT_GE(f.width, 1);
        ASSERT_LE(f.width, 256 * 9);
        ASSERT_GE(f.height, 1);
        ASSERT_LE(f.height, 1024);
        ASSERT_EQ(f.pixels.size(), size_t(f.width) * size_t(f.height));
    };
    pc::setHooks(h);
    uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, uint8_t(seed >> 16); };
    for (uint32_t a = 0; a < 65536; ++a)
        for (int p = 0; p < 4; ++p) pc::vga::setPlaneByte(p, uint16_t(a), next());
    for (int round = 0; round < 60; ++round) {
        crtcOut(0x11, 0x00);
        for (uint8_t i = 0; i < 0x19; ++i) crtcOut(i, next());
        crtcOut(0x11, uint8_t(next() & 0x7F));
        seqOut(0x01, next());
        seqOut(0x03, next());
        vgatest::gcOut(0x05, next());
        vgatest::gcOut(0x06, next());
        pc::vga::out(0x3C2, uint8_t(next() | 1));  // keep the CRT controller where crtcOut writes
        for (uint8_t i = 0x10; i <= 0x14; ++i) attrOut(i, next());
        const uint64_t before = frames;
        const uint64_t k = pc::frameCount();
        pc::skipTo(pc::displayEnd(k + 2));
        EXPECT_GE(frames, before + 2) << "round " << round;
        pc::Frame fast, plain;
        pc::vga::compose(fast, uint64_t(round));
        pc::vga::composeReference(plain, uint64_t(round));
        ASSERT_EQ(fast.pixels, plain.pixels) << "round " << round;
    }
    pc::setHooks({});
}

}  // namespace
