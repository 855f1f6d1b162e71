// The machine as a whole: power-on, the event loop behind the interrupt
// points, frames for the host, the console.
//
// Time only moves when the program does something (each operation charges
// its cost) or waits. At every interrupt point the machine catches up with
// the clock: it begins vertical retraces (counting frames), hands each frame
// to the host once its display has been drawn, advances the BIOS tick and
// feeds the keyboard's bytes to IRQ 1, all in order of their virtual times.
#include "pc/machine.h"

#include <algorithm>
#include <climits>

#include "pc/beam.h"
#include "pc/bios.h"
#include "pc/bus.h"
#include "pc/checkpoint.h"
#include "pc/clock.h"
#include "pc/heap.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/snapshot_parts.h"
#include "pc/tracepoint.h"
#include "pc/vectors.h"
#include "pc/vga/vga.h"

namespace pc {

ClockState clk;

namespace {

struct Events {
    uint64_t retracesBegun = 0;  // frameCount()
    uint64_t framesShown =
        0;  // frames whose display has ended (frame 0, before the first retrace, is not shown)
    uint64_t nextTick = 0;  // time of the next BIOS tick
    uint64_t ticks = 0;
    bool inPoint = false;
};
Events ev;

Hooks theHooks;
Frame frameBuffer;
std::string console;
std::function<void(const char*, size_t)> consoleSink;

uint64_t tickTime(uint64_t n) { return uint64_t(double(n) * 1e9 / kTickHz); }

}  // namespace

namespace {

// When the next vertical retrace begins and the next display ends, found
// again only once one of them has been taken or the beam's timing has
// changed: a poll loop asks at every change of the status it passes over.
struct BeamEvents {
    uint64_t retrace = 0, display = 0;
    uint64_t retracesBegun = ~0ull, framesShown = ~0ull, generation = ~0ull;  // what they are for
};
BeamEvents beamEvents;

[[gnu::always_inline]] inline const BeamEvents& nextBeamEvents() {
    BeamEvents& b = beamEvents;
    if (b.retracesBegun != ev.retracesBegun || b.framesShown != ev.framesShown ||
        b.generation != beam::generation()) [[unlikely]]
        b = {retraceStart(ev.retracesBegun + 1), displayEnd(ev.framesShown + 1), ev.retracesBegun,
             ev.framesShown, beam::generation()};
    return b;
}

}  // namespace

void refreshNextEvent() { setNextEventAt(nextEventTime()); }

uint64_t nextEventTime() {
    const BeamEvents& b = nextBeamEvents();
    uint64_t t = std::min(b.retrace, b.display);
    t = std::min(t, ev.nextTick);
    return std::min(t, keyboardNextEvent());
}

void deliverDueEvents() {
    if (ev.inPoint) return;  // a handler or hook doing I/O of its own
    ev.inPoint = true;
    struct Leave {
        ~Leave() {
            ev.inPoint = false;
            refreshNextEvent();
        }
    } leave;
    for (;;) {
        const uint64_t start = nextBeamEvents().retrace, end = nextBeamEvents().display;
        uint64_t key = keyboardNextEvent();
        uint64_t first = std::min({start, end, ev.nextTick, key});
        if (first > clk.now) break;
        if (first == start) {
            ++ev.retracesBegun;
            if (theHooks.retraceStart) theHooks.retraceStart(ev.retracesBegun);
        } else if (first == end) {
            ++ev.framesShown;
            if (theHooks.frame) {
                // Up to this moment only: anything later is the next frame's.
                vga::catchUp(end);
                theHooks.frame(vga::shownFrame());
            }
        } else if (first == ev.nextTick) {
            ++ev.ticks;
            ev.nextTick = tickTime(ev.ticks + 1);
            if (trace::on) trace::noteInterrupt(8, 0, 0);
            biosTickEvent();
        } else {
            keyboardDeliverDue();
        }
    }
}

// Idling moves the clock from event to event, so that each one happens at
// its own time (a retrace hook sees the retrace's time, the keyboard's bytes
// keep their spacing).
void skipTo(uint64_t t) {
    if (!ev.inPoint) {
        for (uint64_t e = nextEventTime(); e <= t; e = nextEventTime()) {
            if (e > clk.now) clk.now = e;
            interruptPoint();
        }
    }
    if (t > clk.now) clk.now = t;
    interruptPoint();
}

uint64_t now() { return clk.now; }
uint64_t frameCount() { return ev.retracesBegun; }

uint32_t biosTicks() { return uint32_t(ev.ticks); }

void reset() {
    memoryReset();
    busReset();
    const uint64_t watchAt = clk.watchAt;  // a watch outlives a reset
    clk = ClockState{};
    clk.watchAt = watchAt;
    ev = Events{};
    ev.nextTick = tickTime(1);
    vga::reset();
    picReset();
    keyboardReset();
    vectorsReset();
    biosReset();
    heapReset();
    consoleReset();
    restoreProgramData();
    refreshNextEvent();
}

// --- Checkpoint ------------------------------------------------------------------

namespace checkpoint {

namespace {

struct Saved {
    ClockState clk;
    Events ev;
    std::string console;
};
Saved saved;

}  // namespace

void save() {
    memorySave();
    vga::saveCheckpoint();
    heapSave();
    saved = {clk, ev, console};
}

void restore() {
    picReset();
    keyboardReset();
    biosReset();  // its key state; its words in page 0 come back with the memory
    busReset();
    memoryRestore();
    vga::restoreCheckpoint();
    heapRestore();
    const uint64_t watchAt = clk.watchAt;
    clk = saved.clk;
    clk.watchAt = watchAt;
    ev = saved.ev;
    console = saved.console;
    vga::restoreBeamCheckpoint();
    refreshNextEvent();
}

std::optional<Difference> firstDifference(const std::vector<Span>& ram, const std::vector<Span>& video) {
    if (auto d = firstRamDifference(ram)) return d;
    return vga::firstDifference(video);
}

void forEachDifference(const std::function<void(const Difference&)>& fn) {
    forEachRamDifference(fn);
    vga::forEachDifference(fn);
}

}  // namespace checkpoint

void setHooks(Hooks hooks) {
    theHooks = std::move(hooks);
    vga::follow(bool(theHooks.frame), clk.now);
}

void setLatch(Latch latch) { vga::setLatch(latch); }
Latch latch() { return vga::latch(); }
void trackTears(bool on) { vga::trackTears(on); }
const Hooks& hooks() { return theHooks; }

const Frame& displayFrame() { return displayFrame(ev.retracesBegun); }

const Frame& displayFrame(uint64_t blinkFrame) {
    vga::compose(frameBuffer, blinkFrame);
    frameBuffer.number = ev.retracesBegun;
    const BeamCursor beam(clk.now);
    frameBuffer.startPs = frameStartPs(beam.frame());
    frameBuffer.endPs = frameBuffer.startPs + beam.timing().framePs();
    return frameBuffer;
}

// --- Snapshot --------------------------------------------------------------------

void snapshot::clockPart(Writer& w) {
    w.put(clk.now);
    w.put(ev.retracesBegun);
    w.put(ev.framesShown);
    w.put(ev.nextTick);
    w.put(ev.ticks);
}

// The text is the program's and may be long: its length and a digest
// (FNV-1a) tell two runs apart as well.
void snapshot::consolePart(Writer& w) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : console) h = (h ^ c) * 0x100000001B3ull;
    w.put(uint64_t(console.size()));
    w.put(h);
}

// --- Console -------------------------------------------------------------------

void dosWrite(const char* text, size_t n, bool cooked) {
    charge(kBiosCallCostNs);
    biosWriteText(text, n, cooked);
    console.append(text, n);
    if (consoleSink) consoleSink(text, n);
}
void consoleReset() { console.clear(); }
const std::string& consoleText() { return console; }
void setConsoleSink(std::function<void(const char*, size_t)> sink) { consoleSink = std::move(sink); }

// The machine is in its power-on state before anything can use it.
namespace {
const bool poweredOn = (reset(), true);
}

}  // namespace pc
