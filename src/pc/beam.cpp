// The beam: its timing frame by frame, its position at a time, and the
// schedule of the moments scan-out takes (beam.h). Arithmetic in picoseconds;
// see beam.h for how its moments become nanoseconds.
#include "pc/beam.h"

#include <algorithm>

#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/snapshot_parts.h"
#include "pc/vga/vga.h"

namespace pc {

BeamTiming timingFromRegisters(const TimingRegisters& r) {
    const uint64_t chars = uint64_t(r.horizontalTotal) + 5;
    const uint64_t shown = std::min<uint64_t>(uint64_t(r.horizontalDisplayEnd) + 1, chars);
    const uint64_t dots = chars * (r.nineDots ? 9 : 8) * (r.halfClock ? 2 : 1);
    const uint64_t hz = r.clockSelect == 1 ? kDotClock28Hz : kDotClock25Hz;
    BeamTiming t;
    t.linePs = (dots * 1'000'000'000'000 + hz / 2) / hz;
    t.displayPs = t.linePs * shown / chars;
    t.lines = int(r.verticalTotal & 0x3FF) + 2;
    t.retraceFirst = std::clamp(int(r.retraceStart & 0x3FF), 1, t.lines - 1);
    t.displayed = std::clamp(int(r.verticalDisplayEnd & 0x3FF) + 1, 1, t.retraceFirst);
    const int length = (int(r.retraceEnd) - t.retraceFirst) & 0xF;
    t.retraceLines = std::min(length ? length : 16, t.lines - t.retraceFirst);
    return t;
}

namespace {

// A stretch of frames with one timing, from firstFrame, which begins at
// startPs, on.
struct Epoch {
    uint64_t firstFrame = 0, startPs = 0;
    BeamTiming timing;
    Divider perFrame, perLine;
    constexpr Epoch() = default;
    constexpr Epoch(uint64_t frame, uint64_t start, const BeamTiming& t)
        : firstFrame(frame), startPs(start), timing(t), perFrame(t.framePs()), perLine(t.linePs) {}
};

// The epochs in order; a new timing adds one for the next frame. A program
// that changes the timing every frame needs only the last few, so the
// oldest make room (a frame before the first kept is reckoned with its
// timing, and nothing asks about one so old).
constexpr int kMaxEpochs = 16;
struct Timeline {
    Epoch epochs[kMaxEpochs] = {Epoch(0, 0, kStandardTiming)};
    int count = 1;
};
constinit Timeline timeline;  // ready before the machine powers on (machine.cpp)

const Epoch& epochOfFrame(uint64_t frame) {
    int i = timeline.count - 1;
    while (i > 0 && timeline.epochs[i].firstFrame > frame) --i;
    return timeline.epochs[i];
}

const Epoch& epochAtPs(uint64_t ps) {
    int i = timeline.count - 1;
    while (i > 0 && timeline.epochs[i].startPs > ps) --i;
    return timeline.epochs[i];
}

uint64_t startOf(const Epoch& e, uint64_t frame) {
    if (frame >= e.firstFrame) return e.startPs + (frame - e.firstFrame) * e.timing.framePs();
    const uint64_t back = (e.firstFrame - frame) * e.timing.framePs();
    return back < e.startPs ? e.startPs - back : 0;
}

}  // namespace

// The timings the frames have run with, and from when: where the coming
// frames begin and how long they are follows from them.
void snapshot::beamPart(Writer& w) {
    w.put(uint32_t(timeline.count));
    for (int i = 0; i < timeline.count; ++i) {
        const Epoch& e = timeline.epochs[i];
        const BeamTiming& t = e.timing;
        w.put(e.firstFrame);
        w.put(e.startPs);
        w.put(t.linePs);
        w.put(t.displayPs);
        for (int v : {t.lines, t.displayed, t.retraceFirst, t.retraceLines}) w.put(int32_t(v));
    }
}

const BeamTiming& timingBefore(uint64_t frame) { return epochOfFrame(frame).timing; }
uint64_t frameStartPs(uint64_t frame) { return startOf(epochOfFrame(frame), frame); }
double frameRate(uint64_t t) { return 1e12 / double(BeamCursor(t).timing().framePs()); }

void BeamCursor::findBefore(uint64_t ps) {
    const Epoch& e = epochAtPs(ps);
    timing_ = &e.timing;
    const uint64_t n = ps >= e.startPs ? e.perFrame(ps - e.startPs) : 0;
    frame_ = e.firstFrame + n;
    frameStart_ = e.startPs + n * e.timing.framePs();
    const uint64_t inFrame = ps >= frameStart_ ? ps - frameStart_ : 0;
    line_ = int(e.perLine(inFrame));
    inLine_ = inFrame - uint64_t(line_) * e.timing.linePs;
}

void BeamCursor::next() {
    const BeamTiming& t = *timing_;
    if (line_ < t.displayed) {
        if (inLine_ < t.displayPs && t.displayPs < t.linePs) {
            inLine_ = t.displayPs;  // its horizontal blanking
        } else {
            ++line_;  // the next line: displayed, or the first blanked one
            inLine_ = 0;
        }
    } else if (line_ < t.retraceFirst) {
        line_ = t.retraceFirst;
        inLine_ = 0;
    } else if (line_ < t.retraceEnd() && t.retraceEnd() < t.lines) {
        line_ = t.retraceEnd();
        inLine_ = 0;
    } else {  // blanked to the end of the frame
        frameStart_ += t.framePs();
        ++frame_;
        timing_ = &frameTiming(frame_);
        line_ = 0;
        inLine_ = 0;
    }
}

uint64_t nextRetraceEdge(uint64_t t) {
    BeamCursor c(t);
    const BeamTiming& tm = c.timing();
    if (c.line() < tm.retraceFirst) return lineStart(c.frame(), tm.retraceFirst);
    if (c.line() < tm.retraceEnd()) return lineStart(c.frame(), tm.retraceEnd());
    return lineStart(c.frame() + 1, frameTiming(c.frame() + 1).retraceFirst);
}

constinit LatestTiming latestTiming;

uint64_t retraceStartBefore(uint64_t k) { return lineStartBefore(k - 1, timingBefore(k - 1).retraceFirst); }
uint64_t retraceEndBefore(uint64_t k) { return lineStartBefore(k - 1, timingBefore(k - 1).retraceEnd()); }
uint64_t displayEndBefore(uint64_t k) { return lineStartBefore(k, timingBefore(k).displayed); }

uint64_t lineStartBefore(uint64_t frame, int line) {
    const Epoch& e = epochOfFrame(frame);
    return (startOf(e, frame) + uint64_t(line) * e.timing.linePs) / 1000;
}

namespace {
void timelineChanged() {
    const Epoch& e = timeline.epochs[timeline.count - 1];
    const BeamTiming& t = e.timing;
    latestTiming = {e.firstFrame,
                    e.startPs,
                    t,
                    e.perFrame,
                    e.perLine,
                    uint64_t(t.retraceFirst) * t.linePs,
                    uint64_t(t.retraceEnd()) * t.linePs,
                    uint64_t(t.displayed) * t.linePs,
                    latestTiming.generation + 1,
                    e.firstFrame,
                    e.startPs};
}
}  // namespace

namespace beam {

namespace {

constinit Schedule sched;

uint64_t momentTime(uint64_t frame, int moment) {
    const BeamTiming& t = frameTiming(frame);
    return lineStart(frame, moment == kRetraceEnd   ? t.retraceEnd()
                            : moment == kDisplayEnd ? t.displayed
                                                    : moment);
}

void setCatchUpPoint() {
    sched.nextAt = sched.on ? momentTime(sched.frame, sched.next) : UINT64_MAX;
    setCatchUpAt(sched.on && sched.tears && inDisplay() ? 0 : sched.nextAt);
}

// Asked before the first line of each frame, when the frame number is
// known and nothing of the frame has been drawn.
void enterFrame() {
    const auto& need = hooks().needPicture;
    sched.skip = need && !need(sched.frame);
    sched.next = sched.skip ? kDisplayEnd : 0;
}

// Takes the moment sched.next of sched.frame: when it is a line, all of the
// frame's lines that have begun by t.
void takeMoment(uint64_t t) {
    switch (sched.next) {
        case kDisplayEnd:
            vga::displayEnds(sched.frame, sched.skip);
            sched.next = kRetraceEnd;
            return;
        case kRetraceEnd:
            vga::retraceEnds();
            ++sched.frame;
            enterFrame();
            return;
        default: {
            const BeamCursor beam(t);
            const int height = frameTiming(sched.frame).displayed;
            const int to = beam.frame() > sched.frame ? height : std::min(beam.line() + 1, height);
            if (sched.next == 0) vga::frameBegins(sched.frame);
            vga::linesDue(sched.next, to);
            sched.next = to == height ? kDisplayEnd : to;
        }
    }
}

struct Saved {
    Timeline timeline;
    Schedule sched;
};
constinit Saved saved;

}  // namespace

void reset(const BeamTiming& timing) {
    timeline.epochs[0] = Epoch(0, 0, timing);
    timeline.count = 1;
    timelineChanged();
    const bool on = sched.on;
    sched = Schedule{};
    follow(on, 0);
}

void retime(uint64_t t, const BeamTiming& timing) {
    if (timeline.epochs[timeline.count - 1].timing == timing) return;
    const uint64_t frame = BeamCursor(t).frame() + 1;
    while (timeline.count > 1 && timeline.epochs[timeline.count - 1].firstFrame >= frame) --timeline.count;
    if (!(timeline.epochs[timeline.count - 1].timing == timing)) {
        const uint64_t start = frameStartPs(frame);
        if (timeline.count == kMaxEpochs) {
            std::move(timeline.epochs + 1, timeline.epochs + kMaxEpochs, timeline.epochs);
            --timeline.count;
        }
        timeline.epochs[timeline.count++] = Epoch(frame, start, timing);
    }
    timelineChanged();
    refreshNextEvent();
    setCatchUpPoint();
}

void follow(bool on, uint64_t t) {
    if (on == sched.on) return;
    sched.on = on;
    if (on) {
        // Lines of the present frame that the beam has drawn before now are
        // composed from the state as it is now; past its display, the next
        // frame is the first.
        const BeamCursor beam(t);
        sched.frame = beam.frame() + (beam.line() >= beam.timing().displayed ? 1 : 0);
        vga::followingStarts();
        enterFrame();
    }
    setCatchUpPoint();
}

bool following() { return sched.on; }

void catchUp(uint64_t t) {
    while (sched.nextAt <= t) {
        takeMoment(t);
        sched.nextAt = momentTime(sched.frame, sched.next);
    }
    setCatchUpPoint();
}

void trackTears(bool on) {
    sched.tears = on;
    setCatchUpPoint();
}
bool tracksTears() { return sched.tears; }

const Schedule& schedule() { return sched; }

bool inDisplay() { return !sched.skip && sched.next > 0 && sched.next <= kDisplayEnd; }

uint32_t writeRun(uint32_t count, uint64_t cost) {
    const uint64_t first = clk.now + cost;
    if (first >= sched.nextAt) catchUp(first);
    // The writes, the i-th at now + (i + 1) cost, that come before the next
    // moment; at least the first, which catching up has made room for.
    const uint64_t room = (sched.nextAt - clk.now - 1) / cost;
    return uint32_t(std::min<uint64_t>(count, std::max<uint64_t>(room, 1)));
}

void save() { saved = {timeline, sched}; }

bool resumesOnRestore() { return sched.on && saved.sched.on; }

void restore() {
    const bool on = sched.on, tears = sched.tears;
    timeline = saved.timeline;
    timelineChanged();
    if (on && saved.sched.on) {
        sched = saved.sched;
    } else {
        sched = Schedule{};
        follow(on, clk.now);
    }
    sched.tears = tears;
    setCatchUpPoint();
}

}  // namespace beam

}  // namespace pc
