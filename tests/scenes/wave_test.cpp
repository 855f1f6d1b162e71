// The wave line-scroll scene: its sine table, the rows of each frame
// against the table, and how it starts and ends.
#include <gtest/gtest.h>

#include <string>

#include "core/key.h"
#include "dos/dos.h"
#include "host/run.h"
#include "pc/machine.h"
#include "pc/vga/vga.h"
#include "scenes/linescr.h"
#include "scenes/scene_pictures.h"

namespace {

using scenetest::screenPixel;

constexpr int16_t kTable[41] = {0,  0,  1,  1,  2,  2,  3,  3,  3,  4,  4,  4,  4,  3,
                                3,  3,  2,  2,  1,  0,  0,  0,  0,  -1, -2, -2, -3, -3,
                                -3, -4, -4, -4, -4, -3, -3, -3, -2, -2, -1, -1, 0};

TEST(WaveTable, FortyOneEntriesOfTheTruncatedSine) {
    pc::reset();
    LineTable[41] = 77;
    SetLineTable();
    for (int i = 0; i < 41; ++i) EXPECT_EQ(LineTable[size_t(i)], kTable[i]) << "entry " << i;
    EXPECT_EQ(LineTable[41], 77);  // the loop ends at 360.8 degrees
    EXPECT_EQ(N, 40);
}

class WaveRun : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset();
        scenetest::writePicture(dir, "screen00.pcx");
    }
    host::RunResult run(const std::string& keys, int64_t frames = -1) {
        host::RunOptions o;
        o.scene = "wave";
        o.keys = keys;
        o.frames = frames;
        o.dir = dir.path();
        return host::runHeadless(o);
    }
    // The table entry that row 1 of the screen shows (rows 1 to 149 then
    // follow it through the table); -1 when the rows match no whole frame.
    static int phase() {
        for (int p = 0; p < 40; ++p) {
            bool all = true;
            for (int y = 1; y < 200 && all; ++y) {
                const int s = y < 150 ? kTable[(p + y - 1) % 40] : 0;
                for (int x = 25; x < 285 && all; ++x) all = screenPixel(x, y) == scenetest::pixel(x + s, y);
            }
            if (all) return p;
        }
        return -1;
    }
    pcxtest::ScratchDir dir;
};

TEST_F(WaveRun, EachFrameFollowsTheTableAndTheWaveRunsDown) {
    // The first whole frame: d starts at 0, so row 1 shifts by entry 0,
    // row 10 by entry 9 (4), row 30 by entry 29 (-4), row 41 by entry 0.
    int firstFrame = 0, p = -1;
    while (p < 0 && firstFrame < 20) {
        pc::reset();
        run("", ++firstFrame);
        p = phase();
    }
    ASSERT_EQ(p, 0) << "no whole first frame";
    EXPECT_EQ(screenPixel(100, 10), scenetest::pixel(104, 10));
    EXPECT_EQ(screenPixel(100, 30), scenetest::pixel(96, 30));
    EXPECT_EQ(screenPixel(100, 41), scenetest::pixel(100, 41));
    // Row 0 and the margins are never written: black from the mode set.
    for (int x = 0; x < 320; x += 3) EXPECT_EQ(screenPixel(x, 0), 0) << x;
    for (int y = 1; y < 200; y += 4) {
        EXPECT_EQ(screenPixel(24, y), 0) << y;
        EXPECT_EQ(screenPixel(285, y), 0) << y;
    }

    // Frames three retraces apart, each taking 199 entries: one step back
    // in a table of 40, so the phase falls by one a frame. phase() also
    // holds rows 150 to 199 unshifted in every frame.
    for (int later : {3, 6, 30, 120}) {
        pc::reset();
        const host::RunResult r = run("", firstFrame + later);
        ASSERT_TRUE(r.stoppedByFrameLimit) << r.error;
        EXPECT_EQ(phase(), (40 - later / 3 % 40) % 40) << later << " retraces on";
    }
}

TEST_F(WaveRun, EscapeEndsItAtTheTopOfAFrame) {
    host::RunResult r = run("200 esc down\n210 esc up\n");
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(r.console, "");
    EXPECT_LE(r.frames, 205u);
    EXPECT_EQ(pc::vga::currentMode(), 0x03);
    EXPECT_NE(dos::getvect(9), &KeyInt);
    EXPECT_EQ(N, 40);  // the table outlives the scene

    // Held from before the start: not a single frame is drawn in graphics.
    pc::reset();
    r = run("0 esc down\n");
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_LT(r.frames, 3u);
    EXPECT_FALSE(r.lastFrame.graphics);
}

}  // namespace
