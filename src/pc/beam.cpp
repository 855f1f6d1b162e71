// Beam arithmetic in picoseconds; see beam.h for how its moments become
// nanoseconds.
#include "pc/beam.h"

namespace pc {

namespace {
constexpr uint64_t kRetraceEndLine = uint64_t(kRetraceFirstLine + kRetraceLines);
}  // namespace

void BeamCursor::next() {
    const uint64_t line = inFrame_ / kLinePs, start = line * kLinePs;
    if (line >= kRetraceEndLine) {  // blanked to the end of the frame
        frameStart_ += kFramePs;
        inFrame_ = 0;
    } else if (line >= uint64_t(kRetraceFirstLine)) {
        inFrame_ = kRetraceEndLine * kLinePs;
    } else if (line < uint64_t(kDisplayedLines) && inFrame_ < start + kHblankPs) {
        inFrame_ = start + kHblankPs;
    } else {  // the next line: displayed, or blanked before the retrace
        inFrame_ = start + kLinePs;
    }
}

uint64_t nextRetraceEdge(uint64_t t) {
    BeamCursor c(t);
    const int line = c.line();
    if (line < kRetraceFirstLine) return lineStart(c.frame(), kRetraceFirstLine);
    if (uint64_t(line) < kRetraceEndLine) return lineStart(c.frame(), int(kRetraceEndLine));
    return lineStart(c.frame() + 1, kRetraceFirstLine);
}

uint64_t lineStart(uint64_t frame, int line) { return (frame * kFramePs + uint64_t(line) * kLinePs) / 1000; }

}  // namespace pc
