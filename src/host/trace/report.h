// The judder and tear report (--report): what each frame of a run began
// its display at, read back for the frames in which the picture jumped
// against its own motion, and those drawn while the program wrote the
// memory they showed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/capture/sinks.h"
#include "pc/machine.h"

namespace host {

// A frame as the report sees it.
struct FrameRecord {
    uint64_t number;
    bool graphics;
    pc::FrameTrace trace;
};

// A frame whose view moved against the direction of the frames before it
// (along one axis of the virtual screen, standing still along the other),
// while the next move goes the first way again: the view went back and
// forth, where the program's own motion went one way.
struct Judder {
    FrameRecord frame;  // the frame that jumped back
    FrameRecord after;  // the next one, which carries the start address the jumped frame missed
    int dx, dy;         // the jump, in pixels and rows of the virtual screen
};

// A frame drawn while the program wrote the video memory it showed.
struct Tear {
    uint64_t frame;
    int firstLine, lastLine;  // the beam's lines at those writes
};

struct BeamReport {
    uint64_t frames = 0;  // frames shown
    std::vector<Judder> judder;
    std::vector<Tear> tears;
};

// Where the view of a frame lies on its virtual screen: the pixel column
// and row of its top left corner (rows of 8 x Offset pixels).
struct ViewPosition {
    int64_t x, y;
};
ViewPosition viewPosition(const pc::FrameTrace& trace);

BeamReport analyseFrames(const std::vector<FrameRecord>& frames);

// The report as vgademo prints it: a heading with the scene and the latch,
// then one entry a frame, the registers and the times they were written
// (in lines of the beam from the latch point).
std::string formatReport(const std::string& scene, pc::Latch latch, const BeamReport& report);

// Keeps every frame's record for the report.
class ReportRecorder : public FrameSink {
public:
    void frame(const pc::Frame& frame) override {
        frames_.push_back({frame.number, frame.graphics, frame.trace});
    }
    const std::vector<FrameRecord>& frames() const { return frames_; }

private:
    std::vector<FrameRecord> frames_;
};

}  // namespace host
