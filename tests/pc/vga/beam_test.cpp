// Scan-out as the beam draws: each line from the state at the moment the
// beam begins it, the start address latched once a frame, block writes
// split where the beam passes, and register values that make no sense.
#include "pc/beam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "dos/dos.h"
#include "pc/checkpoint.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/vga/register_writes.h"
#include "pc/vga/vga.h"

namespace {

using vgatest::attrOut;
using vgatest::crtcOut;
using vgatest::dacOut;
using vgatest::setStart;

// A time inside `line` of beam frame `frame`: `ns` after it begins.
uint64_t at(uint64_t frame, int line, uint64_t ns = 1000) { return pc::lineStart(frame, line) + ns; }

// Plane byte p at address a: a hash, so that no two rows look alike.
uint8_t pattern(uint32_t a, int p) { return uint8_t((a * 4 + uint32_t(p)) * 2654435761u >> 24); }

// The unchained mode with a known memory image, and every frame the beam
// draws kept by number.
class Beam : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset();
        vgatest::unchained();
        vgatest::fillPlanes(pattern);
        pc::Hooks h;
        h.frame = [this](const pc::Frame& f) { frames[f.number] = f; };
        pc::setHooks(h);
    }
    void TearDown() override { pc::setHooks({}); }

    // Runs the machine until frame n has been drawn and returns it.
    const pc::Frame& frame(uint64_t n) {
        if (pc::now() < pc::displayEnd(n)) pc::skipTo(pc::displayEnd(n));
        return frames.at(n);
    }
    // The row address that scan line y of f shows (the 320 pixels of a row
    // of the unchained picture at some address, unpanned), or -1.
    static int rowShown(const pc::Frame& f, int y, int pan = 0) {
        for (uint32_t a = 0; a < 65536; a += 1) {
            bool all = true;
            for (int x = 0; x < 320 && all; ++x) {
                const int px = x + pan;
                all =
                    f.pixels[size_t(y) * 320 + size_t(x)] == pattern(uint16_t(a + uint32_t(px / 4)), px % 4);
            }
            if (all) return int(a);
        }
        return -1;
    }

    std::map<uint64_t, pc::Frame> frames;
};

TEST_F(Beam, APaletteWriteShowsFromTheNextLineTheBeamBegins) {
    const pc::Rgb red{255, 0, 0};
    const struct {
        uint64_t when;
        int firstLine;  // of frame 2; 0 when the whole frame shows it
    } cases[] = {
        {at(2, 99), 100},                  // during line 99
        {pc::lineStart(2, 100) - 1, 100},  // the last nanosecond before line 100
        {pc::lineStart(2, 100), 101},      // line 100 has begun
        {at(1, 412), 0},                   // in the retrace before the frame
        {pc::lineStart(2, 0) - 1, 0},      // just before its first line
        {at(2, 399, 25'000), 400},         // in the last line's blanking: the next frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "first line " << c.firstLine);
        SetUp();
        const pc::Rgb before = pc::displayFrame().palette[7];
        pc::skipTo(c.when);
        dacOut(7, 63, 0, 0);
        const pc::Frame& f = frame(2);
        EXPECT_EQ(f.paletteAt(c.firstLine - 1)[7], c.firstLine > 0 ? before : red);
        if (c.firstLine < 400) {
            EXPECT_EQ(f.paletteAt(c.firstLine)[7], red);
            EXPECT_EQ(f.paletteAt(399)[7], red);
        }
        const bool change = c.firstLine > 0 && c.firstLine < 400;
        ASSERT_EQ(f.paletteChanges.size(), change ? 1u : 0u);
        if (change) {
            EXPECT_EQ(f.paletteChanges[0], (pc::PaletteChange{uint16_t(c.firstLine), 7, red}));
        }
        const pc::Frame& g = frame(3);
        EXPECT_EQ(g.palette[7], red);
        EXPECT_TRUE(g.paletteChanges.empty());
    }
}

TEST_F(Beam, TheStartAddressIsLatchedOnceAFrame) {
    // When a new start address is written, and the first frame that
    // begins at it, by latch.
    const struct {
        pc::Latch latch;
        uint64_t when;
        uint64_t firstFrame;
    } cases[] = {
        {pc::Latch::Vga, at(2, 200), 3},    // in the display: the next frame
        {pc::Latch::Vga, at(2, 399), 3},    // its last line, before the latch point
        {pc::Latch::Vga, at(2, 400), 4},    // just after the latch point at the display end
        {pc::Latch::Vga, at(2, 412), 4},    // in the retrace: the frame after the next
        {pc::Latch::Vga, at(2, 440), 4},    // after the retrace
        {pc::Latch::Frame, at(2, 200), 3},  // at the end of the retrace: anything before it
        {pc::Latch::Frame, at(2, 413), 3},        {pc::Latch::Frame, pc::retraceEnd(3) - 1, 3},
        {pc::Latch::Frame, pc::retraceEnd(3), 4}, {pc::Latch::Frame, at(3, 5), 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.latch == pc::Latch::Vga ? "vga" : "frame") << " at line "
                                        << pc::BeamCursor(c.when).line());
        SetUp();
        pc::setLatch(c.latch);
        pc::skipTo(c.when);
        setStart(1600);
        for (uint64_t n = 2; n <= 5; ++n) {
            const pc::Frame& f = frame(n);
            const uint16_t want = n >= c.firstFrame ? 1600 : 0;
            EXPECT_EQ(f.trace.startAddress, want) << "frame " << n;
            EXPECT_EQ(rowShown(f, 0), want) << "frame " << n;
            EXPECT_EQ(rowShown(f, 399), want + 199 * 80) << "frame " << n;
            if (n == c.firstFrame) {
                EXPECT_EQ(f.trace.startWrittenAt, c.when);
            }
        }
    }
}

TEST_F(Beam, PelPanningIsUsedAsTheBeamMeetsIt) {
    for (pc::Latch latch : {pc::Latch::Frame, pc::Latch::Vga}) {
        SCOPED_TRACE(latch == pc::Latch::Vga ? "vga" : "frame");
        // Written in the retrace: the whole next frame.
        SetUp();
        pc::setLatch(latch);
        pc::skipTo(at(2, 413));
        attrOut(0x13, 4);
        EXPECT_EQ(frame(2).trace.panning, 0);
        EXPECT_EQ(rowShown(frame(2), 399, 0), 199 * 80);
        EXPECT_EQ(frame(3).trace.panning, 2);
        EXPECT_EQ(rowShown(frame(3), 0, 2), 0);
        EXPECT_EQ(frame(3).trace.panningWrittenAt, at(2, 413));
        // Written in the display: from the next line down.
        pc::skipTo(at(4, 150));
        attrOut(0x13, 6);
        EXPECT_EQ(rowShown(frame(4), 150, 2), 75 * 80);
        EXPECT_EQ(rowShown(frame(4), 151, 3), 75 * 80);
    }
}

TEST_F(Beam, VideoMemoryWrittenAboveTheBeamShowsAFrameLater) {
    // Row 100 is scan lines 200 and 201. A write before the beam reaches
    // them shows in this frame; one after it has drawn them, in the next.
    const uint16_t off = 100 * 80 + 10;
    pc::skipTo(at(2, 50));
    pc::vga::write(off, 0xEE);
    EXPECT_EQ(frame(2).pixels[200 * 320 + 40], 0xEE);
    pc::skipTo(at(3, 300));
    pc::vga::write(off, 0x11);
    EXPECT_EQ(frame(3).pixels[200 * 320 + 40], 0xEE);
    EXPECT_EQ(frame(4).pixels[201 * 320 + 41], 0x11);
}

TEST_F(Beam, BlockWritesShowAsTheSameSingleWritesWould) {
    // Each block, started in the middle of the display, against the same
    // bytes written one access at a time: the same frames, line for line,
    // palette changes included.
    static std::vector<uint8_t> source(64000);
    for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 7 + i / 320);
    std::vector<uint8_t> dacValues(3 * 256);
    for (size_t i = 0; i < dacValues.size(); ++i) dacValues[i] = uint8_t(i % 64);
    const dos::FarPtr ram{0x7000, 0};
    struct Case {
        const char* name;
        void (*block)(const std::vector<uint8_t>&, const std::vector<uint8_t>&);
        void (*single)(const std::vector<uint8_t>&, const std::vector<uint8_t>&);
        bool shows = true;  // the writes change what frame 2 shows
    };
    const Case cases[] = {
        {"fill", [](auto&, auto&) { dos::repStosb(dos::MK_FP(0xA000, 100), 0x5A, 30000); },
         [](auto&, auto&) {
             for (uint16_t i = 0; i < 30000; ++i) dos::pokeb(0xA000, uint16_t(100 + i), 0x5A);
         }},
        {"copy in", [](auto& src, auto&) { dos::copyIn(dos::MK_FP(0xA000, 0), src.data(), 40000); },
         [](auto& src, auto&) {
             for (uint16_t i = 0; i < 40000; ++i) dos::pokeb(0xA000, i, src[i]);
         }},
        {"move from RAM",
         [](auto&, auto&) { dos::repMovsb(dos::MK_FP(0xA000, 0), dos::MK_FP(0x7000, 0), 40000); },
         [](auto&, auto&) {
             for (uint16_t i = 0; i < 40000; ++i) dos::pokeb(0xA000, i, dos::peekb(0x7000, i));
         }},
        {"DAC", [](auto&, auto& dac) { dos::outportbBlock(0x3C9, dac.data(), dac.size()); },
         [](auto&, auto& dac) {
             for (uint8_t v : dac) dos::outportb(0x3C9, v);
         }},
        // A page that is not shown: one block, as nothing needs to catch up.
        {"fill of a hidden page", [](auto&, auto&) { dos::repStosb(dos::MK_FP(0xA000, 32000), 0x77, 16000); },
         [](auto&, auto&) {
             for (uint16_t i = 0; i < 16000; ++i) dos::pokeb(0xA000, uint16_t(32000 + i), 0x77);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<pc::Frame> drawn[2];
        for (int single = 0; single < 2; ++single) {
            SetUp();
            dos::copyIn(ram, source.data(), source.size());
            dos::outportb(0x3C8, 0);
            pc::skipTo(at(2, 123, 4567));
            (single ? c.single : c.block)(source, dacValues);
            for (uint64_t n = 2; n <= 4; ++n) drawn[single].push_back(frame(n));
        }
        for (size_t k = 0; k < drawn[0].size(); ++k) {
            EXPECT_EQ(drawn[0][k].pixels, drawn[1][k].pixels) << "frame " << k + 2;
            EXPECT_EQ(drawn[0][k].paletteChanges, drawn[1][k].paletteChanges) << "frame " << k + 2;
        }
        // Whether the writes changed frame 2 as it was drawn.
        EXPECT_EQ(drawn[0][0].pixels != drawn[0][2].pixels || !drawn[0][0].paletteChanges.empty(), c.shows);
    }
}

TEST_F(Beam, ACheckpointBringsBackTheFrameBeingDrawn) {
    pc::skipTo(at(2, 50));
    dacOut(0, 63, 63, 63);  // from line 51 down
    pc::skipTo(at(2, 100));
    pc::checkpoint::save();
    std::vector<pc::Frame> drawn[2];
    for (int round = 0; round < 2; ++round) {
        if (round) pc::checkpoint::restore();
        frames.clear();
        dos::repStosb(dos::MK_FP(0xA000, 0), uint8_t(0x40 + round), 16000);
        setStart(80);
        for (uint64_t n = 2; n <= 3; ++n) drawn[round].push_back(frame(n));
    }
    // Frame 2 above the line the beam had reached is the same in both
    // rounds, and each round's own fill below it; frame 3 begins at the
    // start address each round wrote.
    const auto line = [](const pc::Frame& f, int y) {
        return std::vector<uint8_t>(f.pixels.begin() + y * 320, f.pixels.begin() + (y + 1) * 320);
    };
    for (int y : {0, 100}) EXPECT_EQ(line(drawn[0][0], y), line(drawn[1][0], y)) << y;
    EXPECT_EQ(drawn[1][0].paletteChanges, drawn[0][0].paletteChanges);
    ASSERT_EQ(drawn[1][0].paletteChanges.size(), 1u);
    EXPECT_EQ(drawn[1][0].paletteChanges[0].line, 51);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(line(drawn[round][0], 399), std::vector<uint8_t>(320, uint8_t(0x40 + round)));
        EXPECT_EQ(drawn[round][1].trace.startAddress, 80);
        EXPECT_EQ(line(drawn[round][1], 0), std::vector<uint8_t>(320, uint8_t(0x40 + round)));
    }
}

// The trace fields of two frames, as a tuple to compare.
auto traceOf(const pc::Frame& f) {
    const pc::FrameTrace& t = f.trace;
    return std::tuple(t.startAddress, t.panning, t.offset, t.latchedAt, t.startWrittenAt, t.panningWrittenAt,
                      t.tearFirst, t.tearLast);
}

TEST_F(Beam, AFrameAfterOnesNotComposedIsTheOneAComposingRunDraws) {
    // A program that writes everything scan-out keeps track of, in frames
    // that are composed and frames that are not: palette entries and the
    // PEL mask in the display and in the last line's blanking, start
    // addresses in the display, after it and in the retrace, pel panning,
    // and block writes over the rows shown.
    const auto program = [] {
        pc::skipTo(at(1, 100));
        dacOut(7, 63, 0, 0);
        pc::skipTo(at(1, 300));
        dos::repStosb(dos::MK_FP(0xA000, 100 * 80), 0x5A, 8000);
        pc::skipTo(at(2, 150));
        dacOut(9, 0, 63, 0);
        pc::skipTo(at(2, 250));
        setStart(80 * 30);
        pc::skipTo(at(3, 200));
        setStart(80 * 40);
        dos::repStosb(dos::MK_FP(0xA000, 80 * 40), 0x33, 16000);
        pc::skipTo(at(3, 405));
        setStart(80 * 50);
        attrOut(0x13, 2);
        pc::skipTo(at(3, 413));
        setStart(80 * 60);
        pc::skipTo(at(4, 10));
        pc::vga::out(0x3C6, 0x7F);
        pc::skipTo(at(4, 399, 25'000));
        dacOut(7, 0, 0, 63);
        pc::skipTo(at(5, 120));
        attrOut(0x13, 4);
        dos::repStosb(dos::MK_FP(0xA000, 80 * 100), 0x44, 20000);
        pc::skipTo(at(6, 200));
        pc::vga::out(0x3C6, 0xFF);
        setStart(0);
        pc::skipTo(pc::displayEnd(7));
    };
    const std::vector<uint64_t> all{1, 2, 3, 4, 5, 6, 7};
    for (pc::Latch latch : {pc::Latch::Frame, pc::Latch::Vga}) {
        for (const std::vector<uint64_t>& composed :
             {std::vector<uint64_t>{2, 5, 7}, std::vector<uint64_t>{}}) {
            SCOPED_TRACE(testing::Message() << (latch == pc::Latch::Vga ? "vga" : "frame") << " latch, "
                                            << composed.size() << " composed");
            std::map<uint64_t, pc::Frame> runs[2];
            std::vector<uint64_t> order;
            for (int some = 0; some < 2; ++some) {
                SetUp();
                pc::setLatch(latch);
                pc::Hooks h;
                h.frame = [&, some](const pc::Frame& f) {
                    runs[some][f.number] = f;
                    if (some) order.push_back(f.number);
                };
                if (some)
                    h.needPicture = [&](uint64_t n) {
                        return std::find(composed.begin(), composed.end(), n) != composed.end();
                    };
                pc::setHooks(h);
                program();
            }
            EXPECT_EQ(order, all) << "every frame reaches the hook, in order";
            for (uint64_t n : all) {
                SCOPED_TRACE(testing::Message() << "frame " << n);
                const pc::Frame &want = runs[0].at(n), &got = runs[1].at(n);
                if (std::find(composed.begin(), composed.end(), n) == composed.end()) {
                    EXPECT_FALSE(got.composed);
                    EXPECT_TRUE(got.pixels.empty());
                    continue;
                }
                EXPECT_TRUE(got.composed);
                EXPECT_EQ(got.pixels, want.pixels);
                EXPECT_EQ(got.palette, want.palette);
                EXPECT_EQ(got.paletteChanges, want.paletteChanges);
                EXPECT_EQ(got.graphics, want.graphics);
                EXPECT_EQ(traceOf(got), traceOf(want));
            }
            // The composing run saw what the program wrote, so the frames
            // compared are not all alike.
            EXPECT_FALSE(runs[0].at(2).paletteChanges.empty());
            EXPECT_NE(runs[0].at(5).trace.startAddress, runs[0].at(2).trace.startAddress);
        }
    }
}

TEST_F(Beam, AFrameNotComposedStopsNoWriteInItsDisplay) {
    pc::Hooks h;
    h.frame = [](const pc::Frame&) {};
    h.needPicture = [](uint64_t n) { return n != 3; };
    pc::setHooks(h);
    // A port write lets scan-out catch up, and so shows its next stop.
    pc::skipTo(at(2, 10));
    pc::vga::out(0x3C8, 0);
    EXPECT_EQ(pc::clk.catchUpAt, pc::lineStart(2, 11)) << "a composed frame stops by at every line";
    pc::skipTo(at(3, 10));
    pc::vga::out(0x3C8, 0);
    EXPECT_EQ(pc::clk.catchUpAt, pc::displayEnd(3));
    EXPECT_TRUE(pc::vga::writesNeedNoCatchUp(0, 64000, at(3, 390)));
}

TEST_F(Beam, RegisterValuesThatMakeNoSenseGiveADefinedPicture) {
    const struct {
        const char* name;
        void (*set)();
        int height;  // the frame's lines, from the frame after the one written in
        int row;     // the row address its last line shows
    } cases[] = {
        // The frame ends at the total: the lines the counter never reaches are not in it.
        {"vertical total below the display end",
         [] {
             crtcOut(0x06, 100);
             crtcOut(0x07, 0x1E);
         },
         101, 50 * 80},
        {"line compare beyond the total",
         [] {
             crtcOut(0x18, 0xF4);
             crtcOut(0x07, 0x1F);
             crtcOut(0x09, 0x41);
         },
         400, 199 * 80},  // 0x3F4: never reached
        {"offset 0", [] { crtcOut(0x13, 0); }, 400, 0},
        // Displayed up to the retrace, which the monitor does not show.
        {"display end beyond the frame",
         [] {
             crtcOut(0x12, 0xFF);
             crtcOut(0x07, 0x5F);
         },
         412, 205 * 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        crtcOut(0x11, 0x0E);  // unprotect the timing registers
        attrOut(0x11, 0x44);  // the border colour
        pc::skipTo(at(1, 50));
        const uint64_t written = 1;
        c.set();
        // Frames and retraces come on, one a wait.
        for (int k = 0; k < 3; ++k) {
            const uint64_t before = pc::frameCount();
            dos::inportbUntil(0x3DA, 0x08, 0);
            dos::inportbUntil(0x3DA, 0x08, 0x08);
            EXPECT_EQ(pc::frameCount(), before + 1);
        }
        EXPECT_EQ(frame(written).height, 400);  // the frame written in keeps its timing
        const pc::Frame& f = frame(written + 1);
        ASSERT_EQ(f.height, c.height);
        ASSERT_EQ(f.width, 320);
        EXPECT_EQ(rowShown(f, c.height - 1), c.row);
        EXPECT_EQ(rowShown(f, 0), 0);
    }
}

// The timing the registers give, bounded whatever they hold.
TEST(BeamTiming, TimingFromRegistersIsBoundedWhateverTheyHold) {
    const struct {
        const char* name;
        pc::TimingRegisters r;
        int lines, displayed, retraceFirst, retraceLines;
        uint64_t linePs, displayPs;
    } cases[] = {
        {"mode 0x13",
         {0x5F, 0x4F, 0x1BF, 0x18F, 0x19C, 0xE, 0, false, false},
         449,
         400,
         412,
         2,
         pc::kLinePs,
         pc::kStandardTiming.displayPs},
        // 900 dots at the 28 MHz clock take as long as 800 at 25 MHz.
        {"text mode 0x03",
         {0x5F, 0x4F, 0x1BF, 0x18F, 0x19C, 0xE, 1, true, false},
         449,
         400,
         412,
         2,
         pc::kLinePs,
         pc::kStandardTiming.displayPs},
        {"mode 0x12",
         {0x5F, 0x4F, 0x20B, 0x1DF, 0x1EA, 0xC, 0, false, false},
         525,
         480,
         490,
         2,
         pc::kLinePs,
         pc::kStandardTiming.displayPs},
        // Half the dot clock, half the characters: the same line.
        {"mode 0x0D",
         {0x2D, 0x27, 0x1BF, 0x18F, 0x19C, 0xE, 0, false, true},
         449,
         400,
         412,
         2,
         pc::kLinePs,
         pc::kLinePs * 40 / 50},
        {"all zero", {0, 0, 0, 0, 0, 0, 0, false, false}, 2, 1, 1, 1, 1'588'878, 317'775},
        {"all ones",
         {0xFF, 0xFF, 0x3FF, 0x3FF, 0x3FF, 0xF, 3, true, true},
         1025,
         1023,
         1023,
         2,
         185'898'709,
         183'038'728},
        {"retrace before the display end",
         {0x5F, 0x4F, 0x1BF, 0x18F, 100, 0x6, 0, false, false},
         449,
         100,
         100,
         2,
         pc::kLinePs,
         pc::kStandardTiming.displayPs},
        {"retrace beyond the total",
         {0x5F, 0x4F, 0x100, 0x18F, 0x300, 0x0, 0, false, false},
         258,
         257,
         257,
         1,
         pc::kLinePs,
         pc::kStandardTiming.displayPs},
        // The retrace end matching the start's low bits: 16 lines.
        {"retrace of 16 lines",
         {0x5F, 0x4F, 0x1BF, 0x18F, 0x19C, 0xC, 0, false, false},
         449,
         400,
         412,
         16,
         pc::kLinePs,
         pc::kStandardTiming.displayPs},
        // A display end past the total: the whole line is displayed.
        {"display end past the total",
         {0x10, 0x80, 0x1BF, 0x18F, 0x19C, 0xE, 0, false, false},
         449,
         400,
         412,
         2,
         6'673'287,
         6'673'287},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pc::BeamTiming t = pc::timingFromRegisters(c.r);
        EXPECT_EQ(t.lines, c.lines);
        EXPECT_EQ(t.displayed, c.displayed);
        EXPECT_EQ(t.retraceFirst, c.retraceFirst);
        EXPECT_EQ(t.retraceLines, c.retraceLines);
        EXPECT_EQ(t.linePs, c.linePs);
        EXPECT_EQ(t.displayPs, c.displayPs);
    }
}

}  // namespace
