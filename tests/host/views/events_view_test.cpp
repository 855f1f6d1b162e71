// The event view: marks where the beam was, in their unit's colour.
#include "host/views/events_view.h"

#include <gtest/gtest.h>

#include "host/capture/png_writer.h"
#include "host/run.h"
#include "host/temp_dir.h"

namespace host {
namespace {

TEST(EventView, AMarkSitsAtTheLineAndDotOfItsAccess) {
    const uint64_t n = 7;
    const pc::FrameGeometry g = pc::frameGeometry(n);
    // A DAC write as the beam draws dot 200 of line 100, a CRTC write in the
    // retrace, a key's interrupt in the blanking at the end of the frame.
    auto at = [&](int line, int dot) {
        return (g.startPs + uint64_t(line) * g.linePs + uint64_t(dot) * g.linePs / uint64_t(g.dotsPerLine)) / 1000;
    };
    const std::vector<TracedEvent> events = {
        {at(100, 200), n, {0x3C9, 0x3F, 1, true}, {}, TracedEvent::Port},
        {at(g.retraceFirstLine, 20), n + 1, {0x3D4, 0x0D, 1, true}, {}, TracedEvent::Port},
        {at(440, 700), n + 1, {9, 0, 2, false}, {}, TracedEvent::Interrupt},
    };
    RgbImage view;
    drawEventView(n, nullptr, events, -1, view);
    EXPECT_EQ(view.width, g.dotsPerLine);
    EXPECT_EQ(view.height, eventViewHeight(g));
    EXPECT_TRUE(view.at(200, 100) == eventUnitColour(EventUnit::Dac));
    EXPECT_TRUE(view.at(20, g.retraceFirstLine) == eventUnitColour(EventUnit::Crtc));
    EXPECT_TRUE(view.at(700, 440) == eventUnitColour(EventUnit::Keyboard));
    EXPECT_FALSE(view.at(200, 104) == eventUnitColour(EventUnit::Dac));
    // The pointer finds the mark near it, and the status line names it.
    EXPECT_EQ(eventAt(n, events, 202, 99), 0);
    EXPECT_EQ(eventAt(n, events, 19, g.retraceFirstLine + 1), 1);
    EXPECT_EQ(eventAt(n, events, 400, 300), -1);
}

// The scroller's Pan waits for the retrace and then writes the start
// address and the pel panning: while it glides, its marks are in the band.
TEST(EventView, TheScrollersPanWritesSitInTheRetraceBand) {
    hosttest::TempDir dir;
    RunOptions o;
    o.scene = "rolscr";
    o.keys = "10 right tap\n";
    o.frames = 30;
    o.pngEvents = {{20, dir / "events.png"}};
    const RunResult r = runHeadless(o);
    ASSERT_TRUE(r.stoppedByFrameLimit) << r.error;
    RgbImage view;
    ASSERT_TRUE(readPng(hosttest::readBytes(dir / "events.png"), view));
    const pc::FrameGeometry g = pc::frameGeometry(20);
    int crtcInBand = 0, crtcElsewhere = 0, attrInBand = 0;
    for (int y = 0; y < g.lines; ++y)
        for (int x = 0; x < g.dotsPerLine; ++x) {
            const bool band = y >= g.retraceFirstLine - 1 && y <= g.retraceFirstLine + g.retraceLines;
            if (view.at(x, y) == eventUnitColour(EventUnit::Crtc)) ++(band ? crtcInBand : crtcElsewhere);
            if (band && view.at(x, y) == eventUnitColour(EventUnit::Attribute)) ++attrInBand;
        }
    EXPECT_GT(crtcInBand, 0);
    EXPECT_GT(attrInBand, 0);
    EXPECT_EQ(crtcElsewhere, 0);

    o.pngEvents = {{40, dir / "late.png"}};
    EXPECT_NE(runHeadless(o).error.find("--png-events 40: the run stops at frame 30"), std::string::npos);
    // The last frame of the run has no retrace after it to end its timeline.
    o.pngEvents = {{30, dir / "last.png"}};
    const RunResult last = runHeadless(o);
    EXPECT_EQ(last.error, "--png-events 30: its timeline ends in frame 31, and the run stops at frame 30 (--frames)");
    EXPECT_EQ(last.status, kStatusBadInput);
    EXPECT_FALSE(std::filesystem::exists(dir / "last.png"));
}

}  // namespace
}  // namespace host
