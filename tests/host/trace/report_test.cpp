// The judder and tear report: the analysis of frame positions, the
// scroller's glide under each latch, the two orders of writes that set a
// start address and a pel panning, and the zoom scene's torn frames against
// their pictures.
#include "host/trace/report.h"

#include <gtest/gtest.h>

#include <map>

#include "core/evga.h"
#include "dos/dos.h"
#include "host/run.h"
#include "host/scene_registry.h"
#include "host/session.h"
#include "pc/beam.h"
#include "planar/mode.h"
#include "scenes/scene_pictures.h"

namespace host {
namespace {

// Frames at views x (pixels, rows of 384) in a row, numbered from 1.
std::vector<FrameRecord> framesAt(const std::vector<int>& xs) {
    std::vector<FrameRecord> out;
    for (size_t i = 0; i < xs.size(); ++i) {
        pc::FrameTrace t;
        t.startAddress = uint16_t(xs[i] / 4);
        t.panning = uint8_t(xs[i] % 4);
        t.offset = 48;
        out.push_back({i + 1, true, t});
    }
    return out;
}

TEST(BeamReport, JudderIsAJumpAgainstTheMotionThatTheNextMoveUndoes) {
    const struct {
        const char* name;
        std::vector<int> xs;
        std::vector<uint64_t> judder;  // frame numbers
    } cases[] = {
        {"a glide", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {}},
        {"a glide shown a frame late at each 4 pixels", {1, 2, 3, 0, 5, 6, 7, 4, 9}, {4, 8}},
        {"the other way", {9, 8, 7, 6, 9, 4, 3}, {5}},
        {"a page flip back to rest, then on", {20, 21, 22, 23, 24, 384 * 11, 384 * 11 + 1}, {}},
        {"a jump back that the glide takes up from there", {20, 21, 22, 23, 24, 0, 1, 2}, {}},
        {"a turn", {0, 1, 2, 3, 2, 1, 0}, {}},
        {"still frames between", {0, 1, 1, 1, 0, 0, 2, 3}, {5}},
        {"down the rows", {0, 384, 768, 384, 1152, 1536}, {4}},
        // (x, y) = (k, k), each frame's rows one late and its x too at each 4 pixels.
        {"a diagonal glide", {1, 386, 771, 1152, 1541, 1926, 2311, 2692, 3081}, {4, 8}},
        {"left past the virtual screen's edge", {386, 385, 384, 383, 382}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BeamReport r = analyseFrames(framesAt(c.xs));
        std::vector<uint64_t> got;
        for (const Judder& j : r.judder) got.push_back(j.frame.number);
        EXPECT_EQ(got, c.judder);
    }
    // A frame shown in text mode cuts the run: no judder across it.
    auto frames = framesAt({1, 2, 3, 0, 5});
    frames[2].graphics = false;
    EXPECT_TRUE(analyseFrames(frames).judder.empty());
    // The jump, and the frame after it.
    const BeamReport r = analyseFrames(framesAt({1, 2, 3, 0, 5}));
    ASSERT_EQ(r.judder.size(), 1u);
    EXPECT_EQ(r.judder[0].dx, -3);
    EXPECT_EQ(r.judder[0].dy, 0);
    EXPECT_EQ(r.judder[0].after.number, 5u);
}

// Glides the view 40 pixels right on a 384-pixel virtual screen, a pixel a
// frame, setting the start address and the pel panning in one of two
// orders: Pan's (both just after the retrace has begun) or setStAdd's (the
// start address during the display, the pel panning once the retrace has
// begun).
void glideWithPan() {
    vga320Mode();
    VirScrW(48);
    for (uint16_t x = 0; x <= 40; ++x) Pan(x, 0);
    vgaTextMode();
}
void glideWithSetStAdd() {
    vga320Mode();
    VirScrW(48);
    for (uint16_t x = 0; x <= 40; ++x) {
        setStAdd(uint16_t(x >> 2));
        dos::inportb(0x3DA);
        dos::outportb(0x3C0, 0x33);
        dos::outportb(0x3C0, uint8_t((x & 3) * 2));
    }
    vgaTextMode();
}
SceneRegistrar panGlide{{"test-pan-glide", glideWithPan, "", "test: glides with Pan"}};
SceneRegistrar stAddGlide{{"test-stadd-glide", glideWithSetStAdd, "", "test: glides with setStAdd"}};

BeamReport reportOf(const std::string& scene, pc::Latch latch, const std::string& keys) {
    pc::reset();
    RunOptions o;
    o.scene = scene;
    o.keys = keys;
    o.latch = latch;
    o.report = true;
    const RunResult r = runHeadless(o);
    EXPECT_EQ(r.status, 0) << r.error;
    EXPECT_GE(r.report.frames, 40u);
    return r.report;
}

TEST(BeamReport, PansOrderOfWritesJuddersUnderTheAdaptersLatchAndSetStAddsDoesNot) {
    const struct {
        const char* scene;
        pc::Latch latch;
        size_t judder;
    } cases[] = {
        {"test-pan-glide", pc::Latch::Frame, 0},
        {"test-pan-glide", pc::Latch::Vga, 9},  // at x = 4, 8, .., 36 (40 is not shown)
        {"test-stadd-glide", pc::Latch::Frame, 0},
        {"test-stadd-glide", pc::Latch::Vga, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << (c.latch == pc::Latch::Vga ? " vga" : " frame"));
        const BeamReport r = reportOf(c.scene, c.latch, "");
        ASSERT_EQ(r.judder.size(), c.judder);
        for (const Judder& j : r.judder) {
            // Back to the start address of the view before, with the new panning.
            EXPECT_EQ(j.dx, -3);
            EXPECT_EQ(j.frame.trace.panning, 0);
            EXPECT_EQ(j.after.trace.startAddress, j.frame.trace.startAddress + 1);
            // The start address that would have gone with it came after the
            // latch point, in the retrace (12 lines on), as did the panning.
            EXPECT_GT(j.after.trace.startWrittenAt, j.frame.trace.latchedAt);
            EXPECT_GT(j.frame.trace.panningWrittenAt, j.frame.trace.latchedAt);
            EXPECT_LT(j.after.trace.startWrittenAt - j.frame.trace.latchedAt, 13 * pc::kLinePs / 1000);
        }
        EXPECT_TRUE(r.tears.empty());
    }
}

TEST(BeamReport, TheScrollersGlideJuddersOnlyUnderTheAdaptersLatch) {
    // Four tiles right, then two down.
    const std::string keys = "10 right down\n85 right up\n85 down down\n135 down up\n200 esc tap\n";
    const BeamReport frame = reportOf("rolscr", pc::Latch::Frame, keys);
    const BeamReport vga = reportOf("rolscr", pc::Latch::Vga, keys);
    EXPECT_TRUE(frame.judder.empty());
    // Every 4 pixels of the 4 x 24 to the right; none going down, where the
    // start address alone moves (a frame late, but all of a piece).
    EXPECT_EQ(vga.judder.size(), 4u * 6u);
    for (const Judder& j : vga.judder) {
        EXPECT_EQ(j.dx, -3);
        EXPECT_EQ(j.dy, 0);
    }
    const std::string text = formatReport("rolscr", pc::Latch::Vga, vga);
    EXPECT_NE(text.find("report for rolscr (--latch vga)"), std::string::npos) << text;
    EXPECT_NE(text.find("judder in 24 frames"), std::string::npos) << text;
    EXPECT_NE(text.find("3 pixels left, then 5 pixels right"), std::string::npos) << text;
    EXPECT_NE(text.find("lines after the latch point: shown from frame"), std::string::npos) << text;
}

TEST(BeamReport, DrawingThePageAfterTheOneShownIsNoTear) {
    // The kit showcase draws page 1 while page 0 is shown and the other way
    // round: page 1's first rows follow page 0's last in memory.
    for (pc::Latch latch : {pc::Latch::Frame, pc::Latch::Vga}) {
        const BeamReport r = reportOf("kit", latch, "100 esc tap\n");
        EXPECT_TRUE(r.tears.empty()) << "frame " << r.tears[0].frame << " lines " << r.tears[0].firstLine
                                     << "-" << r.tears[0].lastLine;
    }
}

// Every frame the zoom scene shows, with the report's record.
class Frames : public LiveSession {
public:
    void retrace(uint64_t, const GiveKey&) override {}
    void frame(const pc::Frame& f) override { frames[f.number] = f; }
    std::map<uint64_t, pc::Frame> frames;
};

// The block size whose mosaic row y of the zoom scene's screen shows
// (scan line 2y or 2y + 1), or 0 when it is none (a row half written).
int blockSizeShown(const pc::Frame& f, int line) {
    const int y = line / 2;
    for (int size = 1; size <= 65; ++size) {
        bool all = true;
        for (int x = 0; x < 320 && all; ++x)
            all = f.pixels[size_t(line) * 320 + size_t(x)] == scenetest::pixel(x - x % size, y - y % size);
        if (all) return size;
    }
    return 0;
}

TEST(BeamReport, TheZoomScenesTearLinesLieWhereTheBeamWasWhenThePassDrew) {
    pcxtest::ScratchDir dir;
    scenetest::writePicture(dir, "screen00.pcx");
    pc::reset();
    RunOptions o;
    o.scene = "zoom";
    o.keys = "20 space tap\n";
    o.dir = dir.path();
    o.report = true;
    o.frames = 90;
    PreparedRun prepared;
    std::string error;
    ASSERT_TRUE(prepareRun(o, "keys", prepared, error)) << error;
    Frames seen;
    const RunResult r = runPrepared(o, prepared, &seen);
    ASSERT_TRUE(r.stoppedByFrameLimit) << r.error;

    std::map<uint64_t, Tear> tears;
    for (const Tear& t : r.report.tears) tears[t.frame] = t;
    int torn = 0;
    for (const auto& [n, f] : seen.frames) {
        if (!f.graphics) continue;
        // Where the picture changes from one mosaic to another, or to a
        // half-written row, from the line above.
        int previous = blockSizeShown(f, 0);
        for (int line = 2; line < 400; line += 2) {
            const int size = blockSizeShown(f, line);
            if (size != previous) {
                ASSERT_TRUE(tears.count(n))
                    << "frame " << n << " changes at line " << line << " with no tear";
                EXPECT_GE(line + 1, tears[n].firstLine) << "frame " << n;
                EXPECT_LE(line - 2, tears[n].lastLine) << "frame " << n;
                ++torn;
            }
            previous = size;
        }
    }
    EXPECT_GT(torn, 20);  // the passes run unpaced, so most frames tear
}

}  // namespace
}  // namespace host
