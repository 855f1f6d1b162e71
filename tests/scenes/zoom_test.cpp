// The zoom scene: its block passes against the closed form of a mosaic, its
// row tables, and the timed run with its report.
#include "scenes/zoom.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/key.h"
#include "dos/dos.h"
#include "host/run.h"
#include "pc/machine.h"
#include "pc/vga/vga.h"
#include "scenes/scene_pictures.h"

namespace {

using scenetest::screenPixel;

class ZoomPasses : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset();
        dos::REGS r{};
        r.x.ax = 0x13;
        dos::int86(0x10, &r, &r);
        block = dos::farmalloc(65535 + 16);
        ASSERT_FALSE(block.isNull());
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                dos::pokeb(uint16_t(block.seg + 1), uint16_t(320 * y + x), scenetest::pixel(x, y));
        SetAddress(block, _SE.ptr(), 320);
        SetVAddress(_PPSE.ptr());
    }
    // Something that is neither the picture nor any of its mosaics.
    static void scribble() {
        for (uint16_t i = 0; i < 64000; ++i) dos::pokeb(0xA000, i, uint8_t(i % 251 + 3));
    }
    dos::FarPtr block;
};

TEST_F(ZoomPasses, RowTables) {
    const uint16_t base = uint16_t(block.seg + 1);
    for (int y : {0, 1, 199}) {
        EXPECT_EQ(_SE[size_t(y)], base + 20 * y) << y;
        EXPECT_EQ(_PPSE[size_t(y)], 0xA000 + 20 * y) << y;
    }
    EXPECT_EQ(_SE[200], 0);  // room for 400, 200 filled
    // Another width: a row is width / 16 paragraphs.
    SetAddress(block, _SE.ptr(), 640);
    EXPECT_EQ(_SE[3], base + 120);
}

TEST_F(ZoomPasses, EveryBlockShowsItsTopLeftPixel) {
    // ZoomIn(f) ends with the pass at f, which redraws the whole screen.
    for (uint16_t f : {1, 2, 64, 65, 320}) {
        scribble();
        ZoomIn(_SE.ptr(), _PPSE.ptr(), f);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                ASSERT_EQ(screenPixel(x, y), scenetest::pixel(x - x % f, y - y % f))
                    << "f " << f << " at " << x << "," << y;
    }
    // At 320 the whole screen is the top-left pixel.
    EXPECT_EQ(screenPixel(319, 199), scenetest::pixel(0, 0));
}

TEST_F(ZoomPasses, ZeroStepsDrawNothingInwardsAndOncePlainOutwards) {
    scribble();
    const uint8_t before = screenPixel(17, 33);
    uint64_t t = pc::now();
    ZoomIn(_SE.ptr(), _PPSE.ptr(), 0);
    EXPECT_EQ(pc::now(), t);
    EXPECT_EQ(screenPixel(17, 33), before);

    // ZoomOut(0) is the one pass at f = 1 (the time of ZoomIn(1)): the picture.
    t = pc::now();
    ZoomIn(_SE.ptr(), _PPSE.ptr(), 1);
    const uint64_t onePass = pc::now() - t;
    scribble();
    t = pc::now();
    ZoomOut(_SE.ptr(), _PPSE.ptr(), 0);
    EXPECT_EQ(pc::now() - t, onePass);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(screenPixel(x, y), scenetest::pixel(x, y)) << x << "," << y;

    // ZoomOut(3): passes at 4, 3, 2, 1, ending with the whole picture.
    scribble();
    t = pc::now();
    ZoomOut(_SE.ptr(), _PPSE.ptr(), 3);
    const uint64_t four = pc::now() - t;
    EXPECT_EQ(screenPixel(5, 7), scenetest::pixel(5, 7));
    t = pc::now();
    ZoomIn(_SE.ptr(), _PPSE.ptr(), 4);
    EXPECT_EQ(pc::now() - t, four);
}

TEST_F(ZoomPasses, ZoomCopyCutsTheLastBlockAtTheRowEnd) {
    // f = 65 over 320: blocks of 65, 65, 65, 65 and 60 from source bytes 0,
    // 65, 130, 195, 260. Nothing at or past the row end is written.
    dos::pokeb(0xA000, 320, 0xAB);
    ZoomCopy(_SE[0], 0xA000, 320, 65);
    for (int x = 0; x < 320; ++x) ASSERT_EQ(screenPixel(x, 0), scenetest::pixel(x - x % 65, 0)) << x;
    EXPECT_EQ(screenPixel(0, 1), 0xAB);
    // A row end of 10 with blocks of 4: 4, 4, 2.
    const uint8_t past = screenPixel(10, 150);
    ZoomCopy(_SE[2], 0xA000 + 20 * 150, 10, 4);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(screenPixel(x, 150), scenetest::pixel(x - x % 4, 2)) << x;
    EXPECT_EQ(screenPixel(10, 150), past);
    // Blocks of 0 draw nothing and return.
    std::vector<uint8_t> before;
    for (int x = 0; x < 320; ++x) before.push_back(screenPixel(x, 150));
    ZoomCopy(_SE[2], 0xA000 + 20 * 150, 320, 0);
    for (int x = 0; x < 320; ++x) EXPECT_EQ(screenPixel(x, 150), before[size_t(x)]) << x;
}

class ZoomRun : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset();
        scenetest::writePicture(dir, "screen00.pcx");
    }
    host::RunResult run(const std::string& keys, bool demo = false) {
        host::RunOptions o;
        o.scene = "zoom";
        if (!demo || !keys.empty()) o.keys = keys;  // otherwise the scene's own script
        o.dir = dir.path();
        return host::runHeadless(o);
    }
    pcxtest::ScratchDir dir;
};

TEST_F(ZoomRun, KeyStartsTheTimedPassesAndTheReportHasNoLineEnd) {
    const host::RunResult r = run("", true);
    ASSERT_EQ(r.status, 0) << r.error;
    unsigned long t1 = 0, t2 = 0;
    ASSERT_EQ(std::sscanf(r.console.c_str(), "T1= %lu, T2= %lu", &t1, &t2), 2) << r.console;
    EXPECT_EQ(r.console, "T1= " + std::to_string(t1) + ", T2= " + std::to_string(t2));
    // 64 and 65 passes over the screen on the modelled PC: about a second
    // each, and the shrinking pass (one pass more) no shorter.
    EXPECT_GE(t1, 5u);
    EXPECT_LE(t1, 60u);
    EXPECT_GE(t2 + 1, t1);
    EXPECT_EQ(pc::vga::currentMode(), 0x03);
    EXPECT_NE(dos::getvect(9), &KeyInt);
}

TEST_F(ZoomRun, WithoutAKeyItWaitsWithThePictureShown) {
    const host::RunResult r = run("# no key\n");
    EXPECT_EQ(r.status, host::kStatusStopped) << r.error;
    EXPECT_EQ(r.console, "");
    for (int y = 0; y < 200; y += 11)
        for (int x = 0; x < 320; x += 5)
            ASSERT_EQ(screenPixel(x, y), scenetest::pixel(x, y)) << x << "," << y;
}

}  // namespace
