// The tweaked 256-colour modes, set up as a user of the kit would: mode
// 0x13 unchained, then the misc output and the CRT controller. Their frames'
// size, their frame rate, and their pictures from the planes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "dos/dos.h"
#include "pc/beam.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/vga/vga.h"

namespace {

uint8_t hash(uint32_t i) { return uint8_t((i * 2654435761u) >> 24); }

// Mode 0x13 with chain-4 off, doubleword addressing off and byte mode on:
// the unchained 320 x 200 the kit draws in.
void unchained() {
    dos::REGS r{};
    r.x.ax = 0x13;
    dos::int86(0x10, &r, &r);
    dos::outport(0x3C4, 0x0604);
    dos::outport(0x3D4, 0x0014);
    dos::outport(0x3D4, 0xE317);
}

// CRT controller registers 0-7 unprotected, then these (index, value) pairs.
void crtc(std::initializer_list<std::pair<uint8_t, uint8_t>> pairs) {
    dos::outportb(0x3D4, 0x11);
    dos::outportb(0x3D5, uint8_t(dos::inportb(0x3D5) & 0x7F));
    for (auto [index, value] : pairs) dos::outport(0x3D4, uint16_t(value << 8 | index));
}

// Mode X: 320 x 240, square pixels, at 60 frames a second.
void modeX() {
    unchained();
    dos::outportb(0x3C2, 0xE3);  // 25 MHz clock, 480-line sync polarity
    crtc({{0x06, 0x0D},
          {0x07, 0x3E},
          {0x09, 0x41},
          {0x10, 0xEA},
          {0x11, 0xAC},
          {0x12, 0xDF},
          {0x14, 0x00},
          {0x15, 0xE7},
          {0x16, 0x06},
          {0x17, 0xE3}});
}

// 360 x 480: the 28 MHz clock and 90 character clocks of display.
void mode360x480() {
    unchained();
    dos::outportb(0x3C2, 0xE7);
    crtc({{0x00, 0x6B},
          {0x01, 0x59},
          {0x02, 0x5A},
          {0x03, 0x8E},
          {0x04, 0x5E},
          {0x05, 0x8A},
          {0x06, 0x0D},
          {0x07, 0x3E},
          {0x09, 0x40},
          {0x10, 0xEA},
          {0x11, 0xAC},
          {0x12, 0xDF},
          {0x13, 0x2D},
          {0x14, 0x00},
          {0x15, 0xE7},
          {0x16, 0x06},
          {0x17, 0xE3}});
}

// 320 x 400: mode 0x13's timing, each row its own line.
void mode320x400() {
    unchained();
    crtc({{0x09, 0x40}});
}

class TweakedModes : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset();
        pc::Hooks h;
        h.frame = [this](const pc::Frame& f) { last = f; };
        pc::setHooks(h);
    }
    void TearDown() override { pc::setHooks({}); }

    // Waits for two retraces, so that the frame after the one the mode was
    // set in has been drawn, and returns it.
    const pc::Frame& settled() {
        const uint64_t k = pc::frameCount();
        pc::skipTo(pc::displayEnd(k + 2));
        return last;
    }
    // The frame rate the beam now runs at, from retrace to retrace.
    static double frameRate() {
        const uint64_t k = pc::frameCount() + 1;
        return 1e9 / double(pc::retraceStart(k + 1) - pc::retraceStart(k));
    }

    pc::Frame last;
};

TEST_F(TweakedModes, SizesAndFrameRates) {
    const struct {
        const char* name;
        void (*set)();
        int width, height;
        bool doubled;
        double rate;
    } cases[] = {
        {"mode 0x13 unchained", unchained, 320, 400, true, 70.086},
        {"Mode X", modeX, 320, 480, true, 59.71},
        {"360 x 480", mode360x480, 360, 480, false, 59.98},
        {"320 x 400", mode320x400, 320, 400, false, 70.086},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.set();
        const pc::Frame& f = settled();
        EXPECT_EQ(f.width, c.width);
        EXPECT_EQ(f.height, c.height);
        EXPECT_EQ(f.doubled, c.doubled);
        EXPECT_NEAR(frameRate(), c.rate, 0.01);
        EXPECT_NEAR(double(f.endPs - f.startPs), 1e12 / c.rate, 1e12 / c.rate * 2e-4);
    }
}

// A frame keeps the timing it began with: the one in which Mode X is set
// ends as mode 0x13's frames do.
TEST_F(TweakedModes, ANewTimingShowsFromTheNextFrame) {
    unchained();
    pc::skipTo(pc::lineStart(3, 100));
    const uint64_t modeX13End = pc::lineStart(4, 0);
    modeX();
    EXPECT_EQ(pc::lineStart(4, 0), modeX13End);
    EXPECT_EQ(pc::frameTiming(3).lines, 449);
    EXPECT_EQ(pc::frameTiming(4).lines, 527);
    EXPECT_EQ(pc::frameTiming(4).displayed, 480);
    pc::skipTo(pc::displayEnd(4));
    EXPECT_EQ(last.number, 4u);
    EXPECT_EQ(last.height, 480);
}

// The unchained pictures: pixel x of a row in plane x % 4 at the row's
// address + x / 4, rows `rowBytes` apart.
TEST_F(TweakedModes, PicturesFromThePlanes) {
    const struct {
        const char* name;
        void (*set)();
        int width, rows, linesPerRow;
    } cases[] = {{"Mode X", modeX, 320, 240, 2},
                 {"360 x 480", mode360x480, 360, 480, 1},
                 {"320 x 400", mode320x400, 320, 400, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.set();
        const int rowBytes = c.width / 4;
        for (int p = 0; p < 4; ++p) {
            dos::outport(0x3C4, uint16_t(1 << (8 + p) | 0x02));
            for (int i = 0; i < c.rows * rowBytes && i < 0x10000; ++i)
                dos::pokeb(0xA000, uint16_t(i), hash(uint32_t(4 * i + p)));
        }
        const pc::Frame& f = settled();
        ASSERT_EQ(f.width, c.width);
        ASSERT_EQ(f.height, c.rows * c.linesPerRow);
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const uint32_t a = uint32_t(y / c.linesPerRow * rowBytes + x / 4);
                ASSERT_EQ(f.pixels[size_t(y) * size_t(f.width) + size_t(x)],
                          hash(4 * (a & 0xFFFF) + uint32_t(x % 4)))
                    << x << "," << y;
            }
    }
}

}  // namespace
