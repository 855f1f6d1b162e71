// Scan-out: a known memory image composed under different start addresses,
// row widths, pel panning, split lines, row scans and addressing modes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "pc/machine.h"
#include "pc/vga/register_writes.h"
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

}  // namespace
