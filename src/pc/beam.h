// The beam of the 400-line modes: where it is at a time, and when each
// vertical retrace begins and ends. The machine's retrace events, the
// adapter's input status register and scan-out all ask here, so the frame
// counter, the status bit and the lines of the picture cannot disagree.
//
// The beam runs in picoseconds from power-on (a line is not a whole number
// of nanoseconds). A moment P of the beam is seen at time floor(P / 1000) ns,
// and the position at time t is the one at the end of that nanosecond, so
// whatever begins at P is seen from floor(P / 1000) on, by every asker.
//
// Scan-out follows the beam: each displayed line is composed from video
// memory, the registers and the DAC as they are when the beam begins that
// line. It does so lazily, by catching up. clk.catchUpAt (clock.h) is the
// time of the next beam moment that scan-out has not yet taken into account
// (the start of the next line to draw; the end of the display, where a
// frame is complete; the end of the retrace; the start address is latched
// at one of the last two, see pc::Latch; never, while no one takes frames).
// Anything that changes what the lines not yet drawn would show first lets
// scan-out catch up with every moment up to the time of that change: a CPU
// write into video memory, an adapter port write, a mode set. Reads never
// need it. A program that touches the display only in the retrace is
// caught up with once a frame.
//
// A block operation (a string instruction, a fast form of a routine)
// that writes video memory or adapter ports and charges its time as a whole
// must honour the same rule at the time of each of its writes, the i-th of
// them at now + (i + 1) x its cost: the writes that come before
// clk.catchUpAt may be made together, and at catchUpAt scan-out catches up
// (pc::vga::catchUp with the time of the next write) before the rest go on.
// pc::vga::videoWriteRun gives the length of each such run of video-memory
// writes, writesBeforeCatchUp (clock.h) that of port writes. Writes that
// reach none of the lines the beam passes meanwhile (a hidden page, the
// rows below the beam) need no split at all. So the test a fast form's
// guard needs is a single one, pc::vga::writesNeedNoCatchUp(off, count,
// until): its whole cost ends before clk.catchUpAt, or its writes meet no
// line that needs them; then it may write as it likes, and otherwise it
// takes the run-by-run path. A fast form that writes adapter ports as
// well needs now + cost < clk.catchUpAt. (While tears are tracked,
// catchUpAt stays at 0 through the display, so that every write is looked
// at, and every block goes the run-by-run way.)

#pragma once

#include <cstdint>

namespace pc {

// The timing that the BIOS programs for modes 0x13 and 0x03 (the unchained
// mode keeps it), as the CRT controller counts it:
//   Horizontal Total 0x5F        100 character clocks of 8 dots: 800 dots
//   Horizontal Display End 0x4F  80 character clocks: 640 dots displayed
//   Vertical Total 0x1BF         the total less 2: 449 lines
//   Vertical Display End 0x18F   the last displayed line: 400 lines
//   Vertical Retrace Start 0x19C line 412
//   Vertical Retrace End 0xE     ends where the line count's low 4 bits
//                                reach 14: line 414
// at the 25.175 MHz dot clock: 70.086 frames a second. The 28.322 MHz clock
// of the 9-dot text mode draws its 900-dot lines within 5 ppm of the same
// time, and the beam keeps this one timing whatever the timing registers
// hold (the picture is 400 lines; scan-out shows what registers that make
// no sense would display, see scanout.cpp).
constexpr double kDotClockHz = 25'175'000.0;
constexpr int kDotsPerLine = (0x5F + 5) * 8;
constexpr int kDisplayedDots = (0x4F + 1) * 8;  // horizontal display enable per line
constexpr int kLinesPerFrame = 0x1BF + 2;
constexpr int kDisplayedLines = 0x18F + 1;
constexpr int kRetraceFirstLine = 0x19C;
constexpr int kRetraceLines = ((0x19C & ~0xF) | 0xE) - 0x19C;
static_assert(kDotsPerLine == 800 && kDisplayedDots == 640 && kLinesPerFrame == 449);
static_assert(kDisplayedLines == 400 && kRetraceFirstLine == 412 && kRetraceLines == 2);

// Exact line and frame lengths in picoseconds, so that times in nanoseconds
// can be derived without drift over long runs.
constexpr uint64_t kLinePs = uint64_t(kDotsPerLine * 1e12 / kDotClockHz + 0.5);  // 31,777,557 ps
constexpr uint64_t kFramePs = kLinePs * kLinesPerFrame;
constexpr double kFrameRate = 1e12 / double(kFramePs);

// Where the beam is at time t (ns), and from there, part by part of the
// frame, where it goes: each displayed line and its horizontal blanking,
// the blanked lines before the retrace, the retrace, the blanked lines after
// it. A walk from part to part (a status wait passed over) stays within the
// frame's arithmetic.
class BeamCursor {
public:
    explicit BeamCursor(uint64_t t) {
        const uint64_t ps = t * 1000 + 999;  // the end of that nanosecond
        inFrame_ = ps % kFramePs;
        frameStart_ = ps - inFrame_;
    }
    uint64_t frame() const { return frameStart_ / kFramePs; }  // frames begun since power-on, 0 for the first
    int line() const { return int(inFrame_ / kLinePs); }       // 0 .. kLinesPerFrame - 1
    // Drawing a displayed dot: a displayed line, before its horizontal blanking.
    bool display() const { return line() < kDisplayedLines && inFrame_ % kLinePs < kHblankPs; }
    bool retrace() const { return line() >= kRetraceFirstLine && line() < kRetraceFirstLine + kRetraceLines; }
    // The time from which the cursor's position is seen: t where it was
    // made, the start of the part it moved to after next().
    uint64_t time() const { return (frameStart_ + inFrame_) / 1000; }
    // To the start of the next part of a line or frame.
    void next();

    static constexpr uint64_t kHblankPs = kLinePs * kDisplayedDots / kDotsPerLine;  // from a line's start

private:
    uint64_t frameStart_, inFrame_;  // ps
};

// The first time after t at which the beam enters a new part of a line.
inline uint64_t nextBeamChange(uint64_t t) {
    BeamCursor c(t);
    c.next();
    return c.time();
}
// The first time after t at which a vertical retrace begins or ends.
uint64_t nextRetraceEdge(uint64_t t);

// The time at which `line` of `frame` begins (line kDisplayedLines is the
// end of the display).
uint64_t lineStart(uint64_t frame, int line);
// Vertical retrace k (k >= 1) begins after the displayed lines of frame
// k - 1 and the blanked lines below them, and ends kRetraceLines lines
// later. Frame k is the picture drawn after it.
inline uint64_t retraceStart(uint64_t k) { return lineStart(k - 1, kRetraceFirstLine); }
inline uint64_t retraceEnd(uint64_t k) { return lineStart(k - 1, kRetraceFirstLine + kRetraceLines); }
// The end of the display of frame k: its last line has been drawn, and the
// adapter latches the start address that frame k + 1 begins at.
inline uint64_t displayEnd(uint64_t k) { return lineStart(k, kDisplayedLines); }

// The shape of beam frame k in time, for those who draw a frame's timeline
// (the host's event view): its lines and their dots, where the display and
// the vertical retrace lie, and when it begins.
struct FrameGeometry {
    int lines, dotsPerLine;
    int displayedLines, displayedDots;
    int retraceFirstLine, retraceLines;
    uint64_t startPs, linePs;  // the frame's first moment and a line's length, in picoseconds
    // Where the beam is at time t (ns): its line and dot from the frame's
    // start, either past the end when t lies in a later frame.
    int lineAt(uint64_t t) const { return int((t * 1000 + 999 - startPs) / linePs); }
    int dotAt(uint64_t t) const {
        return int((t * 1000 + 999 - startPs) % linePs * uint64_t(dotsPerLine) / linePs);
    }
};
inline FrameGeometry frameGeometry(uint64_t k) {
    return {kLinesPerFrame, kDotsPerLine, kDisplayedLines, kDisplayedDots, kRetraceFirstLine, kRetraceLines,
            k * kFramePs, kLinePs};
}

}  // namespace pc
