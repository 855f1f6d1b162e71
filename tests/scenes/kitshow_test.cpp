// The kit showcase, run headless: its report, its end state, and that what
// it shows stays inside the window it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/run.h"
#include "pc/machine.h"
#include "pc/vga.h"

namespace {

class KitScene : public ::testing::Test {
protected:
    void SetUp() override { pc::reset(); }

    static host::RunResult run(const std::string& keys, int64_t frames = -1) {
        host::RunOptions o;
        o.scene = "kit";
        o.keys = keys;
        o.useDemoScript = keys.empty();
        o.frames = frames;
        return host::runHeadless(o);
    }

    static unsigned long shapes(const std::string& console) {
        unsigned long n = 0;
        char end[3] = {};
        EXPECT_EQ(std::sscanf(console.c_str(), "kit: %lu shapes drawn%2c", &n, end), 2) << console;
        EXPECT_EQ(std::string(end), "\r\n");
        EXPECT_EQ(console, "kit: " + std::to_string(n) + " shapes drawn\r\n");
        return n;
    }
};

TEST_F(KitScene, DemoScriptEndsWithTheCountInTextMode) {
    const host::RunResult r = run("");
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_FALSE(r.stoppedByFrameLimit);
    const unsigned long n = shapes(r.console);
    EXPECT_GT(n, 10000u);  // dozens of shapes a frame for eight seconds
    EXPECT_EQ(pc::vga::currentMode(), 0x03);

    // The same run draws the same number; an earlier Escape draws fewer.
    pc::reset();
    EXPECT_EQ(shapes(run("").console), n);
    pc::reset();
    const unsigned long early = shapes(run("100 esc tap\n").console);
    EXPECT_GT(early, 0u);
    EXPECT_LT(early, n / 3);
}

TEST_F(KitScene, NothingShowsOutsideTheWindowFrame) {
    for (int64_t frames : {37, 150, 333}) {
        pc::reset();
        const host::RunResult r = run("999 esc tap\n", frames);
        ASSERT_TRUE(r.stoppedByFrameLimit) << r.error;
        const pc::Frame& f = r.lastFrame;
        // The bright frame (colour 95) is one pixel outside the clip window.
        int x0 = f.width, x1 = -1, y0 = f.height, y1 = -1;
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                if (f.pixels[size_t(y * f.width + x)] == 95) {
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
        ASSERT_LT(x0, x1) << "no window frame at frame " << frames;
        // Outside the outer frame (two pixels further out) only background.
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                const bool nearWindow = x >= x0 - 2 && x <= x1 + 2 && y >= y0 - 4 && y <= y1 + 4;
                const uint8_t c = f.pixels[size_t(y * f.width + x)];
                if (!nearWindow) {
                    ASSERT_TRUE(c >= 1 && c <= 25) << x << "," << y << " colour " << int(c);
                }
            }
        }
    }
}

}  // namespace
