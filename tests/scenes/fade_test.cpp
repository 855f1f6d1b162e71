// The palette fade scene: the DAC after each of its fades, how long they
// take, and the scripted run as a whole.
#include <gtest/gtest.h>

#include "core/bright.h"
#include "core/evga.h"
#include "core/key.h"
#include "host/run.h"
#include "pc/machine.h"
#include "pc/vga/vga.h"
#include "scenes/fadein.h"
#include "scenes/scene_pictures.h"

namespace {

using pc::vga::DacEntry;

class FadeScene : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset();
        SetVgaMode();
        GetNRGB(0, 256, R.ptr(), G.ptr(), B.ptr());
    }
    static DacEntry stored(int i) { return {R[i], G[i], B[i]}; }
    static DacEntry scaled(DacEntry e, int percent) {
        return {uint8_t(e.r * percent / 100), uint8_t(e.g * percent / 100), uint8_t(e.b * percent / 100)};
    }
    static DacEntry greyAt(DacEntry e, int percent) {
        const uint8_t level = uint8_t(greyLevel(e.r, e.g, e.b) * percent / 100);
        return {level, level, level};
    }
};

TEST_F(FadeScene, EachFadeEndsAStepShortOfItsFarEnd) {
    const struct {
        const char* name;
        void (*fade)(dos::FarPtr, dos::FarPtr, dos::FarPtr);
        DacEntry (*expect)(DacEntry);
    } fades[] = {
        {"FadeIn", FadeIn, [](DacEntry e) { return scaled(e, 99); }},
        {"FadeOut", FadeOut,
         [](DacEntry) {
             return DacEntry{0, 0, 0};
         }},
        {"FadeInGrey", FadeInGrey, [](DacEntry e) { return greyAt(e, 99); }},
        {"FadeOutGrey", FadeOutGrey,
         [](DacEntry) {
             return DacEntry{0, 0, 0};
         }},
    };
    DacEntry before[256];
    for (int i = 0; i < 256; ++i) before[i] = stored(i);
    bool sawChange = false;
    for (const auto& f : fades) {
        const uint64_t frame = pc::frameCount();
        f.fade(R.ptr(), G.ptr(), B.ptr());
        EXPECT_EQ(pc::frameCount() - frame, 200u) << f.name << ": 100 steps of two retraces";
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(pc::vga::dac(uint8_t(i)), f.expect(stored(i))) << f.name << " entry " << i;
            sawChange |= f.expect(stored(i)) != stored(i);
        }
    }
    EXPECT_TRUE(sawChange);  // 63 shows as 62 after FadeIn
    // The fades read the palette arrays and never change them.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(stored(i), before[i]) << i;
}

TEST_F(FadeScene, FadeOutBeginsAtTheStoredColours) {
    struct Stop {};
    for (int i = 0; i < 256; ++i) Set1RGB(uint16_t(i), 0, 0, 0);
    // The first step ends after two retraces; stop at the third, which
    // begins the second step.
    const uint64_t start = pc::frameCount();
    pc::Hooks h;
    h.retraceStart = [start](uint64_t frame) {
        if (frame == start + 3) throw Stop{};
    };
    pc::setHooks(h);
    EXPECT_THROW(FadeOut(R.ptr(), G.ptr(), B.ptr()), Stop);
    pc::setHooks({});
    for (int i = 0; i < 256; ++i) ASSERT_EQ(pc::vga::dac(uint8_t(i)), stored(i)) << i;
}

class FadeRun : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset();
        scenetest::writePicture(dir, "zetlogo1.pcx");
    }
    host::RunResult run(const std::string& keys) {
        host::RunOptions o;
        o.scene = "fade";
        if (!keys.empty()) o.keys = keys;
        o.dir = dir.path();
        return host::runHeadless(o);
    }
    pcxtest::ScratchDir dir;
};

TEST_F(FadeRun, FixedScriptOfAboutAThousandFramesThatNoKeyCuts) {
    const host::RunResult r = run("");
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_FALSE(r.stoppedByFrameLimit);
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(pc::vga::currentMode(), 0x03);
    EXPECT_NE(dos::getvect(9), &KeyInt);
    // 500 steps of two retraces after the mode set and the picture's load;
    // the frame after the last retrace is not drawn before the program ends.
    EXPECT_GE(r.frames, 999u);
    EXPECT_LE(r.frames, 1003u);
    // The picture went straight onto the screen: the last graphics frame
    // holds its pixels (shown black, after FadeOutGrey).
    const pc::Frame& f = r.lastFrame;
    for (int y = 0; y < 200; y += 7)
        for (int x = 0; x < 320; x += 3)
            ASSERT_EQ(f.pixels[size_t(2 * y * f.width + x)], scenetest::pixel(x, y)) << x << "," << y;
    EXPECT_EQ(f.palette[200], (pc::Rgb{0, 0, 0}));

    // Keys are not read: Escape and a space change nothing.
    pc::reset();
    const host::RunResult keyed = run("100 esc tap\n300 space tap\n500 esc down\n");
    EXPECT_EQ(keyed.frames, r.frames);
    EXPECT_EQ(keyed.status, 0);
}

}  // namespace
