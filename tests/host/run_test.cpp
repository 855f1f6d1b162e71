#include "host/run.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "dos/dos.h"
#include "host/capture/decoded.h"
#include "host/capture/frame_hash.h"
#include "host/capture/gif_writer.h"
#include "host/capture/png_writer.h"
#include "host/scene_registry.h"
#include "host/session.h"
#include "temp_dir.h"

namespace host {
namespace {

// Small programs that show the runner's rules without depending on a scene.
void waitRetrace() {
    while (dos::inportb(0x3DA) & 0x08) {
    }
    while (!(dos::inportb(0x3DA) & 0x08)) {
    }
}
void setMode(uint8_t mode) {
    dos::REGS r{};
    r.x.ax = mode;
    dos::int86(0x10, &r, &r);
}

// Echoes keys read with getch until Escape, then exits with status 7.
void echoKeys() {
    for (;;) {
        int c = dos::getch();
        if (c == 27) dos::exit(7);
        if (c) dos::printf("%c", c);
    }
}
// Waits for retraces forever in text mode, looking at no key.
void idleForever() {
    for (;;) waitRetrace();
}
// Changes a pixel every frame forever.
void busyForever() {
    setMode(0x13);
    for (uint8_t n = 0;; ++n) {
        waitRetrace();
        dos::pokeb(0xA000, 0, n);
    }
}

SceneRegistrar echoScene{{"test-echo", echoKeys, "10 h tap\n20 i tap\n", "test: echoes keys"}};
SceneRegistrar idleScene{{"test-idle", idleForever, "5 a tap\n", "test: waits forever"}};
SceneRegistrar busyScene{{"test-busy", busyForever, "", "test: changes the picture forever"}};

class RunTest : public ::testing::Test {
protected:
    void SetUp() override { pc::reset(); }
};

TEST_F(RunTest, ProgramStatusAndConsoleComeBack) {
    RunOptions o;
    o.scene = "test-echo";
    o.keys = "10 o tap\n20 k tap\n30 esc tap\n";
    RunResult r = runHeadless(o);
    EXPECT_EQ(r.status, 7);
    EXPECT_EQ(r.console, "ok");
    EXPECT_EQ(r.error, "");
}

TEST_F(RunTest, StopsAProgramWaitingForAKeyAfterTheScript) {
    RunOptions o;
    o.scene = "test-echo";  // its own script: h at 10, i at 20, released at 22
    RunResult r = runHeadless(o);
    EXPECT_EQ(r.status, kStatusStopped);
    EXPECT_EQ(r.console, "hi");
    EXPECT_EQ(r.error, "the key script ended at frame 22 and the program is waiting for a key; stopping");
}

TEST_F(RunTest, StopsAProgramWhosePictureStaysTheSame) {
    RunOptions o;
    o.scene = "test-idle";
    RunResult r = runHeadless(o);
    EXPECT_EQ(r.status, kStatusStopped);
    EXPECT_EQ(r.error, "the key script ended at frame 7 and the program is still waiting for keys; stopping");
    // It waits in text mode, whose cursor blinks: the frames count as the
    // same once each of the four states of the cursor's and the blinking
    // characters' cycle has been seen after the script, from frame 33 on.
    EXPECT_EQ(r.frames, 32 + kIdleFrames);
}

TEST_F(RunTest, StopsAProgramStillRunningLongAfterTheScript) {
    RunOptions o;
    o.scene = "test-busy";
    RunResult r = runHeadless(o);
    EXPECT_EQ(r.status, kStatusStopped);
    EXPECT_EQ(r.frames, kMaxFramesAfterScript);
    EXPECT_NE(r.error.find("still running 60 s later"), std::string::npos) << r.error;
}

TEST_F(RunTest, FrameLimitStopsWithStatusZero) {
    // Busy, or waiting in getch once the script has ended: either runs to
    // the limit.
    for (const char* scene : {"test-busy", "test-echo"}) {
        SCOPED_TRACE(scene);
        pc::reset();
        RunOptions o;
        o.scene = scene;
        o.frames = 50;
        RunResult r = runHeadless(o);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.error, "");
        EXPECT_TRUE(r.stoppedByFrameLimit);
        EXPECT_EQ(r.frames, 50u);
        EXPECT_EQ(r.lastFrame.number, 50u);
    }
}

TEST_F(RunTest, BadInputStopsBeforeTheRun) {
    hosttest::TempDir dir;
    struct Case {
        RunOptions options;
        std::string error;
    } cases[4];
    cases[0].options.scene = "nope";
    cases[0].error = "unknown scene 'nope' (vgademo --list-scenes shows them)";
    cases[1].options.scene = "pattern";
    cases[1].options.keys = "10 esc tap\n20 foo down\n";
    cases[1].error = "keys:2: unknown key 'foo'";
    cases[2].options.scene = "pattern";
    cases[2].options.dir = dir / "missing";
    cases[2].error = "the data directory '" + dir / "missing" + "' does not exist";
    cases[3].options.scene = "pattern";
    cases[3].options.gifPath = dir / "missing/x.gif";
    cases[3].error = "cannot write '" + dir / "missing/x.gif" + "': no directory '" + dir / "missing" + "'";
    for (const Case& c : cases) {
        RunResult r = runHeadless(c.options);
        EXPECT_EQ(r.status, kStatusBadInput) << c.error;
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.frames, 0u) << "the program did not start";
    }
}

// The pattern scene's demonstration, recorded: the same script gives the
// same bytes, the GIF holds the run's frames at their true times, and the
// PNGs hold the frames they name.
class RecordedRunTest : public RunTest {
protected:
    RunOptions pattern(const std::string& gif) {
        RunOptions o;
        o.scene = "pattern";
        o.keys = "60 right tap\n100 esc tap\n";
        o.gifPath = gif;
        return o;
    }
};

TEST_F(RecordedRunTest, SameScriptGivesTheSameGif) {
    hosttest::TempDir dir;
    RunResult a = runHeadless(pattern(dir / "a.gif"));
    RunResult b = runHeadless(pattern(dir / "b.gif"));
    ASSERT_EQ(a.status, 0) << a.error;
    ASSERT_EQ(b.status, 0) << b.error;
    auto bytesA = hosttest::readBytes(dir / "a.gif");
    EXPECT_GT(bytesA.size(), 1000u);
    EXPECT_EQ(bytesA, hosttest::readBytes(dir / "b.gif"));
    EXPECT_EQ(a.console, b.console);
}

TEST_F(RecordedRunTest, GifHoldsTheFramesAtTheirTimes) {
    hosttest::TempDir dir;
    RunOptions o = pattern(dir / "run.gif");
    o.pngPath = dir / "last.png";
    RunResult r = runHeadless(o);
    ASSERT_EQ(r.status, 0) << r.error;
    std::vector<GifFrame> frames;
    std::string error;
    ASSERT_TRUE(readGif(hosttest::readBytes(dir / "run.gif"), frames, error)) << error;
    // The pattern moves every frame; frames too short to show give way, so
    // about two of every three frames remain, each at least 2 cs.
    ASSERT_GT(frames.size(), 40u);
    int total = 0;
    for (const GifFrame& f : frames) {
        EXPECT_GE(f.delayCs, 2);
        total += f.delayCs;
    }
    // From the first graphics frame to the end of the last one.
    EXPECT_NEAR(total, (r.lastFrame.number - 1) * 100 / 70.086, 3.0);
    EXPECT_EQ(frames[0].image.width, 320);
    EXPECT_EQ(frames[0].image.height, 200);

    IndexedImage last, png;
    captureFrame(r.lastFrame, false, last);
    EXPECT_TRUE(hosttest::showsImage(frames.back().image, last));
    ASSERT_TRUE(readPng(hosttest::readBytes(dir / "last.png"), png));
    EXPECT_EQ(png, last);
}

TEST_F(RecordedRunTest, GifFpsKeepsTheRunsLengthInFewerFrames) {
    hosttest::TempDir dir;
    RunOptions all = pattern(dir / "all.gif"), fewer = pattern(dir / "fewer.gif");
    fewer.fps = 10;
    ASSERT_EQ(runHeadless(all).status, 0);
    RunResult r = runHeadless(fewer);
    ASSERT_EQ(r.status, 0) << r.error;
    std::vector<GifFrame> a, f;
    std::string error;
    ASSERT_TRUE(readGif(hosttest::readBytes(dir / "all.gif"), a, error)) << error;
    ASSERT_TRUE(readGif(hosttest::readBytes(dir / "fewer.gif"), f, error)) << error;
    int totalA = 0, totalF = 0;
    for (const GifFrame& g : a) totalA += g.delayCs;
    for (const GifFrame& g : f) {
        EXPECT_GE(g.delayCs, 10);
        totalF += g.delayCs;
    }
    // As long, but for the last image, which lasts 10 cs at least.
    EXPECT_GE(totalF, totalA);
    EXPECT_LT(totalF, totalA + 10);
    EXPECT_LE(f.size(), size_t(totalA / 10 + 1));
    EXPECT_GT(f.size(), size_t(totalA / 20));
    EXPECT_EQ(f.back().image, a.back().image);
}

TEST_F(RecordedRunTest, PngAtHoldsThatFrameWithAllScanLines) {
    hosttest::TempDir dir;
    RunOptions o = pattern("");
    o.pngAt = {{40, dir / "f40.png"}, {5000, dir / "never.png"}};
    o.scanlines = true;
    RunResult r = runHeadless(o);
    EXPECT_EQ(r.status, 1) << "a frame that was never shown is an output error";
    EXPECT_NE(r.error.find("no PNG for frame 5000"), std::string::npos) << r.error;

    RunOptions upTo40 = pattern("");
    upTo40.frames = 40;
    RunResult s = runHeadless(upTo40);
    ASSERT_EQ(s.lastFrame.number, 40u);
    IndexedImage want, got;
    captureFrame(s.lastFrame, true, want);
    ASSERT_TRUE(readPng(hosttest::readBytes(dir / "f40.png"), got));
    EXPECT_EQ(got.height, 400);
    EXPECT_EQ(got, want);
}

TEST_F(RecordedRunTest, RecordedKeysReplayTheRun) {
    hosttest::TempDir dir;
    RunOptions o = pattern("");
    o.recordKeysPath = dir / "keys.txt";
    RunResult a = runHeadless(o);
    auto text = hosttest::readBytes(dir / "keys.txt");
    RunOptions replay = pattern("");
    replay.keys = std::string(text.begin(), text.end());
    RunResult b = runHeadless(replay);
    EXPECT_EQ(b.console, a.console);
    EXPECT_EQ(b.lastFrame.pixels, a.lastFrame.pixels);
}

TEST_F(RecordedRunTest, ARunWithoutLastFrameComposesOnlyWhatItsOutputsNeedAndEndsTheSame) {
    // Each run twice, keeping lastFrame (every frame composed) and not: the
    // stop rules, the frame limit and the pictures of numbered frames must
    // not tell the two apart.
    hosttest::TempDir dir;
    struct Case {
        const char* name;
        RunOptions options;
    };
    std::vector<Case> cases;
    cases.push_back({"idle after the script", {}});
    cases.back().options.scene = "test-idle";
    cases.push_back({"busy after the script", {}});
    cases.back().options.scene = "test-busy";
    cases.back().options.keys = "5 a tap\n";
    cases.push_back({"waiting for a key", {}});
    cases.back().options.scene = "test-echo";
    cases.push_back({"numbered pictures to the end", pattern("")});
    cases.back().options.pngAt = {{59, ""}, {61, ""}};
    cases.back().options.pngVram = {{60, ""}};
    cases.push_back({"numbered pictures to a frame limit", pattern("")});
    cases.back().options.frames = 80;
    cases.back().options.pngAt = {{79, ""}};
    cases.back().options.pngVram = {{80, ""}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult r[2];
        std::vector<std::vector<uint8_t>> pictures[2];
        for (int keep = 0; keep < 2; ++keep) {
            RunOptions o = c.options;
            o.keepLastFrame = keep;
            for (auto* numbered : {&o.pngAt, &o.pngVram})
                for (auto& [n, path] : *numbered) path = dir / (std::to_string(n) + ".png");
            r[keep] = runHeadless(o);
            for (const auto* numbered : {&o.pngAt, &o.pngVram})
                for (const auto& [n, path] : *numbered) pictures[keep].push_back(hosttest::readBytes(path));
        }
        EXPECT_EQ(r[0].status, r[1].status);
        EXPECT_EQ(r[0].error, r[1].error);
        EXPECT_EQ(r[0].frames, r[1].frames);
        EXPECT_EQ(r[0].console, r[1].console);
        EXPECT_EQ(r[0].stoppedByFrameLimit, r[1].stoppedByFrameLimit);
        EXPECT_EQ(pictures[0], pictures[1]);
        for (const auto& p : pictures[0]) EXPECT_GT(p.size(), 100u);
        EXPECT_TRUE(r[0].lastFrame.pixels.empty());
        EXPECT_EQ(r[1].lastFrame.pixels.size(), size_t(r[1].lastFrame.width) * size_t(r[1].lastFrame.height));
        EXPECT_FALSE(r[1].lastFrame.pixels.empty());
    }
}

// One line a frame, each with the hash of that frame: the busy program's
// picture changes every frame, so no two lines hash alike, and a second
// run writes the same file over the first. A full device is an output error.
TEST_F(RunTest, FrameHashesListEveryFrame) {
    hosttest::TempDir dir;
    RunOptions o;
    o.scene = "test-busy";
    o.frames = 20;
    o.frameHashesPath = dir / "hashes.txt";
    RunResult first = runHeadless(o);
    ASSERT_EQ(first.status, 0) << first.error;
    auto bytes = hosttest::readBytes(dir / "hashes.txt");
    const std::string text(bytes.begin(), bytes.end());
    std::istringstream lines(text);
    std::set<std::string> hashes;
    uint64_t n = 0, frame;
    std::string hash;
    while (lines >> frame >> hash) {
        EXPECT_EQ(frame, ++n);
        EXPECT_EQ(hash.size(), 16u);
        EXPECT_TRUE(hashes.insert(hash).second) << "frame " << frame;
    }
    EXPECT_EQ(n, 20u);
    EXPECT_EQ(hash, frameHashText(frameHash(first.lastFrame)));

    RunResult second = runHeadless(o);
    bytes = hosttest::readBytes(dir / "hashes.txt");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), text);

    o.frameHashesPath = "/dev/full";
    RunResult full = runHeadless(o);
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.error.find("cannot write '/dev/full'"), std::string::npos) << full.error;
}

TEST_F(RunTest, FrameTimesDoNotDrift) {
    EXPECT_EQ(frameTimeCs(0), 0u);
    EXPECT_EQ(frameTimeCs(70086), 100000u);  // 70,086 frames: 1,000.0 s
    EXPECT_EQ(frameTimeCs(7), 10u);
}

}  // namespace
}  // namespace host
