// The picture pan scene, run headless with key scripts; the view position is
// read back from the start address and the pel panning register.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/run.h"
#include "image/pcx_files.h"
#include "pc/machine.h"
#include "pc/vga/vga.h"

namespace {

class PanScene : public ::testing::Test {
protected:
    void SetUp() override { pc::reset(); }

    static host::RunResult run(const std::string& keys, int64_t frames, const std::string& dir = "") {
        host::RunOptions o;
        o.scene = "pan";
        o.keys = keys;
        o.frames = frames;
        o.dir = dir;
        return host::runHeadless(o);
    }
    static uint16_t startAddress() { return uint16_t(pc::vga::crtc(0x0C) << 8 | pc::vga::crtc(0x0D)); }
    static uint8_t pelPanning() { return pc::vga::attr(0x13); }
    // x from the registers when y is 0: start = x / 4, pel = (x mod 4) * 2.
    static int viewX() { return startAddress() * 4 + pelPanning() / 2; }
};

TEST_F(PanScene, FirstPhaseMovesOnlySideways) {
    const struct {
        const char* what;
        const char* keys;
        int64_t frames;
        uint16_t start;
        uint8_t pel;
    } cases[] = {
        // x stops at 960 (960 + 320 = 1,280); Up and Down never move y from 0.
        {"right, up and down held", "5 right down\n5 up down\n5 down down\n", 1100, 240, 0},
        // Both act in every pass: from 0 Left cannot, Right can, then both.
        {"left and right held", "5 left down\n5 right down\n", 60, 0, 2},
    };
    for (const auto& c : cases) {
        host::RunResult r = run(c.keys, c.frames);
        ASSERT_TRUE(r.stoppedByFrameLimit) << c.what << ": " << r.error << r.console;
        EXPECT_EQ(pc::vga::crtc(0x13), 160) << c.what;  // rows of 320 bytes
        EXPECT_EQ(startAddress(), c.start) << c.what;
        EXPECT_EQ(pelPanning(), c.pel) << c.what;
    }
}

TEST_F(PanScene, SecondPhaseStartsWhereTheFirstEnded) {
    const std::string phase1 = "5 right down\n105 right up\n";
    run(phase1, 130);
    int x = viewX();
    ASSERT_GT(x, 50);

    host::RunResult r = run(phase1 + "140 esc tap\n", 220);
    ASSERT_TRUE(r.stoppedByFrameLimit) << r.error << r.console;
    EXPECT_EQ(pc::vga::crtc(0x13), 80);  // rows of 160 bytes: the second phase
    EXPECT_EQ(startAddress(), x / 4);    // y is still 0
    EXPECT_EQ(pelPanning(), (x % 4) * 2);

    // Its picture's palette is on the DAC.
    std::FILE* f = std::fopen((std::string(VGAKIT_ASSET_DIR) + "/vga.pcx").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, -768, SEEK_END);
    uint8_t pal[768];
    ASSERT_EQ(std::fread(pal, 1, 768, f), 768u);
    std::fclose(f);
    for (int i = 0; i < 256; i += 15)
        EXPECT_EQ(pc::vga::dac(uint8_t(i)),
                  (pc::vga::DacEntry{uint8_t(pal[3 * i] >> 2), uint8_t(pal[3 * i + 1] >> 2),
                                     uint8_t(pal[3 * i + 2] >> 2)}))
            << "entry " << i;
}

TEST_F(PanScene, LeftFromThreeGoesToMinusTwoAndStops) {
    // Find how long to hold Right in the first phase to end at x = 3 mod 5;
    // Left then steps 5 at a time down to 3, then to -2, where it stops.
    std::string phase1;
    int x = -1;
    for (int hold = 30; hold < 40 && (x % 5 != 3); ++hold) {
        phase1 = "5 right down\n" + std::to_string(5 + hold) + " right up\n";
        run(phase1, 5 + hold + 15);
        x = viewX();
    }
    ASSERT_EQ(x % 5, 3);
    host::RunResult r = run(phase1 + "80 esc tap\n120 left down\n", 120 + x / 5 + 40);
    ASSERT_TRUE(r.stoppedByFrameLimit) << r.error << r.console;
    // Pan takes -2 as 65,534: start y * 160 + 16,383, pel panning 4.
    EXPECT_EQ(startAddress(), 16383);
    EXPECT_EQ(pelPanning(), 4);
}

TEST_F(PanScene, DemonstrationEndsWithTheFarewell) {
    host::RunOptions o;
    o.scene = "pan";
    host::RunResult r = host::runHeadless(o);
    EXPECT_FALSE(r.stoppedByFrameLimit);
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(r.console, "Thanks for testing\r\nDemo presented by Orvandis");
    EXPECT_EQ(pc::vga::currentMode(), 0x03);
}

TEST_F(PanScene, MissingOrForeignPictureEndsTheProgramWithItsMessage) {
    pcxtest::ScratchDir dir;
    host::RunResult r = run("", 100, dir.path());
    EXPECT_EQ(r.status, host::kStatusFatal) << r.error;
    EXPECT_EQ(r.console, ".pcx not exits");

    dir.write("space.pcx", {'G', 'I', 'F', '8', '9', 'a'});
    r = run("", 100, dir.path());
    EXPECT_EQ(r.status, host::kStatusFatal) << r.error;
    EXPECT_EQ(r.error, "the program ended through its fatal exit (its own status 0)");
    EXPECT_EQ(r.console, "pcx exists but not pcx or not 256color");
    EXPECT_EQ(pc::vga::currentMode(), 0x03);
}

}  // namespace
