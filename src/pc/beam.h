// The beam: where it is at a time, when each vertical retrace begins and
// ends, and when scan-out must catch up with it. The machine's retrace
// events, the adapter's input status register and scan-out all ask here, so
// the frame counter, the status bit and the lines of the picture cannot
// disagree.
//
// Timing. A frame runs with the timing that the CRT controller, the
// sequencer's clocking mode and the clock select of the Miscellaneous Output
// register give when it begins (timingFromRegisters below): the adapter's
// counters do not restart when a program writes a timing register, so a
// frame keeps the length it began with and a new timing shows from the next
// frame on (a mode set included). Every frame is bounded, whatever the
// registers hold: from 2 lines of 40 dots to 1,025 lines of 4,680, with at
// least one displayed line and a vertical retrace of at least one line
// after them.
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
// This unit keeps that schedule (beam::catchUp and the functions beside it)
// and hands each moment to scan-out (pc/vga), which composes the lines.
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

#include <algorithm>
#include <cstdint>

namespace pc {

// One frame's timing, as the CRT controller counts it.
struct BeamTiming {
    uint64_t linePs = 0;     // a scan line, its horizontal blanking and retrace included
    uint64_t displayPs = 0;  // from a line's start: its display enable (the horizontal display end)
    int lines = 0;           // in the frame: the vertical total + 2
    int displayed = 0;       // lines 0 .. displayed - 1 show the picture
    int retraceFirst = 0;    // the first line of the vertical retrace
    int retraceLines = 0;    // its length
    constexpr uint64_t framePs() const { return linePs * uint64_t(lines); }
    constexpr int retraceEnd() const { return retraceFirst + retraceLines; }
    friend bool operator==(const BeamTiming&, const BeamTiming&) = default;
};

// The timing registers as timingFromRegisters reads them, each with all
// its bits (the overflow bits joined in).
struct TimingRegisters {
    uint8_t horizontalTotal;       // CRTC 0x00: character clocks a line, less 5
    uint8_t horizontalDisplayEnd;  // CRTC 0x01: displayed character clocks, less 1
    uint16_t verticalTotal;        // CRTC 0x06 and Overflow: lines a frame, less 2
    uint16_t verticalDisplayEnd;   // CRTC 0x12 and Overflow: the last displayed line
    uint16_t retraceStart;         // CRTC 0x10 and Overflow: the first line of the vertical retrace
    uint8_t retraceEnd;            // CRTC 0x11 bits 0-3: the retrace ends where the line's low bits reach it
    uint8_t clockSelect;           // Miscellaneous Output bits 2-3: 0 the 25 MHz clock, 1 the 28 MHz one
    bool nineDots;                 // Clocking Mode bit 0 clear: 9-dot character clocks
    bool halfClock;                // Clocking Mode bit 3: the dot clock divided by 2
};

// The VGA's two dot clocks. The 28 MHz one is taken as exactly 9/8 of the
// 25 MHz one (28,321,875 Hz, 4 ppm from the nominal 28.322 MHz and well
// within a crystal's tolerance), so that the 9-dot text modes draw their
// 900-dot lines in exactly the time of an 800-dot line, as the adapter's
// two clocks were chosen to.
constexpr uint64_t kDotClock25Hz = 25'175'000;
constexpr uint64_t kDotClock28Hz = kDotClock25Hz * 9 / 8;
static_assert(kDotClock28Hz * 8 == kDotClock25Hz * 9);

// The timing the registers give, bounded: clock selects 2 and 3 (external
// clocks) run at 25 MHz; a line shows at most as many character clocks as
// it has; the retrace begins at its register's line or, past the frame's
// last line (or at line 0), at the nearest line inside the frame; lines from
// the retrace's first on are not displayed, and at least line 0 is; the
// retrace lasts until the line whose low 4 bits equal the retrace end
// (1 to 16 lines), or to the frame's end.
BeamTiming timingFromRegisters(const TimingRegisters& r);

// The timing the BIOS programs for modes 0x13 and 0x03 (the unchained mode
// keeps it), as the CRT controller counts it:
//   Horizontal Total 0x5F        100 character clocks of 8 dots: 800 dots
//   Horizontal Display End 0x4F  80 character clocks: 640 dots displayed
//   Vertical Total 0x1BF         the total less 2: 449 lines
//   Vertical Display End 0x18F   the last displayed line: 400 lines
//   Vertical Retrace Start 0x19C line 412
//   Vertical Retrace End 0xE     ends where the line count's low 4 bits
//                                reach 14: line 414
// at the 25.175 MHz dot clock: 70.086 frames a second. The 9-dot text mode
// draws 900-dot lines at the 28 MHz clock in exactly the same time.
constexpr double kDotClockHz = double(kDotClock25Hz);
constexpr int kDotsPerLine = (0x5F + 5) * 8;
constexpr int kDisplayedDots = (0x4F + 1) * 8;  // horizontal display enable per line
constexpr int kLinesPerFrame = 0x1BF + 2;
constexpr int kDisplayedLines = 0x18F + 1;
constexpr int kRetraceFirstLine = 0x19C;
constexpr int kRetraceLines = ((0x19C & ~0xF) | 0xE) - 0x19C;
static_assert(kDotsPerLine == 800 && kDisplayedDots == 640 && kLinesPerFrame == 449);
static_assert(kDisplayedLines == 400 && kRetraceFirstLine == 412 && kRetraceLines == 2);

// Its line and frame lengths in picoseconds, so that times in nanoseconds
// can be derived without drift over long runs.
constexpr uint64_t kLinePs = (uint64_t(kDotsPerLine) * 1'000'000'000'000 + kDotClock25Hz / 2) / kDotClock25Hz;
constexpr uint64_t kFramePs = kLinePs * kLinesPerFrame;
constexpr double kFrameRate = 1e12 / double(kFramePs);
static_assert(kLinePs == 31'777'557);
constexpr BeamTiming kStandardTiming{kLinePs,           kLinePs* kDisplayedDots / kDotsPerLine,
                                     kLinesPerFrame,    kDisplayedLines,
                                     kRetraceFirstLine, kRetraceLines};

// Division by a number fixed for a while (a line's or a frame's length), as
// a multiplication: the beam is found at every status read that misses its
// cache and at every one-step form's guard.
struct Divider {
    uint64_t d = 1, m = ~0ull;  // m = floor((2^64 - 1) / d)
    constexpr explicit Divider(uint64_t divisor = 1) : d(divisor), m(~0ull / divisor) {}
    constexpr uint64_t operator()(uint64_t n) const {
        const uint64_t q = uint64_t((unsigned __int128)n * m >> 64);  // the quotient or one less
        return q + uint64_t(n - q * d >= d);  // without a branch, which would be taken at random
    }
};

// The frames from the last change of timing on, which nearly every question
// is about (beam.cpp keeps it).
struct LatestTiming {
    uint64_t firstFrame = 0, startPs = 0;
    BeamTiming timing = kStandardTiming;
    Divider perFrame{kFramePs}, perLine{kLinePs};  // their d: the frame's and the line's length
    // From a frame's start: its retrace's start and end, the end of its display.
    uint64_t retraceStartPs = kRetraceFirstLine * kLinePs,
             retraceEndPs = (kRetraceFirstLine + kRetraceLines) * kLinePs,
             displayEndPs = kDisplayedLines * kLinePs;
    uint64_t generation = 0;  // beam::generation()
    // The frame last found, and when it began: the next question is most
    // often about it again.
    uint64_t foundFrame = 0, foundStartPs = 0;
};
extern LatestTiming latestTiming;

// The timing frame `frame` runs (or will run, unless a program writes the
// registers before it begins) with: valid until the timing changes.
const BeamTiming& timingBefore(uint64_t frame);
inline const BeamTiming& frameTiming(uint64_t frame) {
    if (frame < latestTiming.firstFrame) [[unlikely]]
        return timingBefore(frame);
    return latestTiming.timing;
}
// When frame `frame` begins, in picoseconds from power-on.
uint64_t frameStartPs(uint64_t frame);
// Frames a second at the timing of the frame the beam is in at time t.
double frameRate(uint64_t t);

// Where the beam is at time t (ns), and from there, part by part of the
// frame, where it goes: each displayed line and its horizontal blanking,
// the blanked lines before the retrace (the first of them, then the rest as
// one part), the retrace, the blanked lines after it. A walk from part to part (a status wait passed over)
// goes on into the next frame with that frame's timing. A cursor is for the moment it is made: a change of
// timing leaves it invalid.
class BeamCursor {
public:
    explicit BeamCursor(uint64_t t) {
        const uint64_t ps = t * 1000 + 999;  // the end of that nanosecond
        const LatestTiming& e = latestTiming;
        if (ps < e.startPs) {
            findBefore(ps);
            return;
        }
        timing_ = &e.timing;
        if (ps < e.foundStartPs || ps - e.foundStartPs >= e.perFrame.d) {
            const uint64_t n = e.perFrame(ps - e.startPs);
            latestTiming.foundFrame = e.firstFrame + n;
            latestTiming.foundStartPs = e.startPs + n * e.perFrame.d;
        }
        frame_ = e.foundFrame;
        frameStart_ = e.foundStartPs;
        const uint64_t inFrame = ps - frameStart_;
        line_ = int(e.perLine(inFrame));
        inLine_ = inFrame - uint64_t(line_) * e.timing.linePs;
    }
    uint64_t frame() const { return frame_; }  // frames begun since power-on, 0 for the first
    int line() const { return line_; }         // 0 .. lines - 1
    // Drawing a displayed dot: a displayed line, before its horizontal blanking.
    bool display() const { return line_ < timing_->displayed && inLine_ < timing_->displayPs; }
    bool retrace() const { return line_ >= timing_->retraceFirst && line_ < timing_->retraceEnd(); }
    const BeamTiming& timing() const { return *timing_; }
    // The time from which the cursor's position is seen: t where it was
    // made, the start of the part it moved to after next().
    uint64_t time() const { return (frameStart_ + uint64_t(line_) * timing_->linePs + inLine_) / 1000; }
    // To the start of the next part of a line or frame.
    void next();

private:
    void findBefore(uint64_t ps);
    uint64_t frame_ = 0, frameStart_ = 0;  // ps
    int line_ = 0;
    uint64_t inLine_ = 0;  // ps from the line's start
    const BeamTiming* timing_ = nullptr;
};

// The first time after t at which the beam enters a new part of a line.
inline uint64_t nextBeamChange(uint64_t t) {
    BeamCursor c(t);
    c.next();
    return c.time();
}
// The first time after t at which a vertical retrace begins or ends.
uint64_t nextRetraceEdge(uint64_t t);

// The time at which `line` of `frame` begins (line displayed is the end of
// the display, line lines the start of the next frame).
uint64_t lineStartBefore(uint64_t frame, int line);
inline uint64_t lineStart(uint64_t frame, int line) {
    const LatestTiming& t = latestTiming;
    if (frame < t.firstFrame) [[unlikely]]
        return lineStartBefore(frame, line);
    return (t.startPs + (frame - t.firstFrame) * t.perFrame.d + uint64_t(line) * t.perLine.d) / 1000;
}
// Vertical retrace k (k >= 1) begins after the displayed lines of frame
// k - 1 and the blanked lines below them, and ends retraceLines lines
// later. Frame k is the picture drawn after it.
// (The forms below are for the frames from the last change of timing on;
// these for those before.)
uint64_t retraceStartBefore(uint64_t k);
uint64_t retraceEndBefore(uint64_t k);
uint64_t displayEndBefore(uint64_t k);
inline uint64_t retraceStart(uint64_t k) {
    const LatestTiming& t = latestTiming;
    if (k - 1 < t.firstFrame) [[unlikely]]
        return retraceStartBefore(k);
    return (t.startPs + (k - 1 - t.firstFrame) * t.perFrame.d + t.retraceStartPs) / 1000;
}
inline uint64_t retraceEnd(uint64_t k) {
    const LatestTiming& t = latestTiming;
    if (k - 1 < t.firstFrame) [[unlikely]]
        return retraceEndBefore(k);
    return (t.startPs + (k - 1 - t.firstFrame) * t.perFrame.d + t.retraceEndPs) / 1000;
}
// The end of the display of frame k: its last line has been drawn, and the
// adapter latches the start address that frame k + 1 begins at.
inline uint64_t displayEnd(uint64_t k) {
    const LatestTiming& t = latestTiming;
    if (k < t.firstFrame) [[unlikely]]
        return displayEndBefore(k);
    return (t.startPs + (k - t.firstFrame) * t.perFrame.d + t.displayEndPs) / 1000;
}

// --- For the machine's own units ------------------------------------------------
namespace beam {

// Power-on: frame 0 begins at time 0 with this timing, no one follows.
void reset(const BeamTiming& timing);
// The timing registers give `timing` from time t on: from the frame after
// the one the beam is in then. Moves the machine's next event and scan-out's
// next moment accordingly.
void retime(uint64_t t, const BeamTiming& timing);
// Changes whenever the timing of a frame to come changes (for caches of the
// beam's position).
inline uint64_t generation() { return latestTiming.generation; }

// Following the beam: starts or stops handing scan-out the moments of each
// frame (from time t). While stopped, clk.catchUpAt never comes.
void follow(bool on, uint64_t t);
bool following();
// Hands scan-out every moment up to t: the lines the beam has begun by then,
// the end of the display, the end of the retrace. Sets clk.catchUpAt to the
// next moment.
void catchUp(uint64_t t);
// While tears are tracked, every video-memory write during the display
// stops by (catchUpAt stays at 0 there).
void trackTears(bool on);
bool tracksTears();
// The frame scan-out is drawing, the next moment it takes (a line, or
// kDisplayEnd, or kRetraceEnd) and its time, and whether the frame is one
// whose picture no one needs (Hooks::needPicture: none of its lines is
// drawn).
constexpr int kDisplayEnd = 1 << 20;
constexpr int kRetraceEnd = kDisplayEnd + 1;
struct Schedule {
    bool on = false;
    bool tears = false;
    uint64_t frame = 0;
    int next = 0;
    uint64_t nextAt = 0;
    bool skip = false;
};
const Schedule& schedule();
// The beam is drawing the frame's lines (the last of them until the end of
// the display), and the frame is drawn.
bool inDisplay();
// A block of count writes of `cost` ns each, the first at now + cost: how
// many to make together before scan-out must catch up again (at least one;
// catching up first where the first needs it).
uint32_t writeRun(uint32_t count, uint64_t cost);

// The beam's part of the machine's checkpoint: its timing and schedule.
void save();
// Following and tear tracking stay as they are now; the saved schedule is
// taken up again where frames were followed then and are now
// (resumesOnRestore), else following starts afresh at the present time.
bool resumesOnRestore();
void restore();

}  // namespace beam

// The shape of beam frame k in time, for those who draw a frame's timeline
// (the host's event view): its lines, their length in periods of the 25 MHz
// dot clock (the 28 MHz clock's 9-dot lines take the same time), where the
// display and the vertical retrace lie, and when it begins.
struct FrameGeometry {
    int lines, dotsPerLine;
    int displayedLines, displayedDots;
    int retraceFirstLine, retraceLines;
    uint64_t startPs, linePs;  // the frame's first moment and a line's length, in picoseconds
    // Where the beam is at time t (ns), within the frame: its line and dot.
    int lineAt(uint64_t t) const { return int((t * 1000 + 999 - startPs) / linePs); }
    int dotAt(uint64_t t) const {
        return int((t * 1000 + 999 - startPs) % linePs * uint64_t(dotsPerLine) / linePs);
    }
};
inline FrameGeometry frameGeometry(uint64_t k) {
    const BeamTiming& t = frameTiming(k);
    const auto dots = [](uint64_t ps) { return int((ps * kDotClock25Hz + 500'000'000'000) / 1'000'000'000'000); };
    return {t.lines,          std::max(dots(t.linePs), 1), t.displayed, dots(t.displayPs),
            t.retraceFirst,   t.retraceLines,             frameStartPs(k), t.linePs};
}

}  // namespace pc
