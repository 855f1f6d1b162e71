// The machine's clock, for its own units: the cost that each emulated
// operation adds, the one function that charges it, and the interrupt points
// at which the machine catches up with the time (the beam's timing is in
// beam.h).
//
// Host computation is free; only emulated operations and waiting advance the
// clock, so the same inputs at the same virtual times give the same frames,
// text and timings whether the run is in a window or headless.
#pragma once

#include <cstdint>

namespace pc {

// BIOS timer: the PIT's 1,193,182 Hz divided by 65,536.
constexpr double kTickHz = 1'193'182.0 / 65536.0;

// Cost model (nanoseconds of virtual time per operation), roughly a 386 on
// an ISA bus: port accesses and video memory are slow, RAM is cheap.
constexpr uint64_t kPortCostNs = 500;
constexpr uint64_t kVideoByteCostNs = 120;
constexpr uint64_t kRamByteCostNs = 20;
constexpr uint64_t kPollCostNs = 40;        // a read of a table shared with an interrupt
constexpr uint64_t kBiosCallCostNs = 2000;  // entering a BIOS or DOS service
constexpr uint64_t kModeSetCostNs = 5'000'000;

struct ClockState {
    uint64_t now = 0;          // ns
    uint64_t nextEventAt = 0;  // earliest pending event; an interrupt point is due when now reaches it
    // From this time on, a write that can change the picture first lets
    // scan-out catch up with the beam (beam.h).
    uint64_t catchUpAt = UINT64_MAX;
    // 0 while the program's video writes are watched (pc/watch.h), so that
    // each one stops by; never otherwise.
    uint64_t watchAt = UINT64_MAX;
    // The earliest of the three: a CPU write into video memory makes its one
    // test against this, and only past it looks at which one is due.
    uint64_t videoWriteAt = 0;
};
extern ClockState clk;

// Every operation's cost goes through here; waiting is skipTo's.
inline void charge(uint64_t ns) { clk.now += ns; }

// The only writers of nextEventAt, catchUpAt and watchAt, which keep
// videoWriteAt.
inline void updateVideoWriteAt() {
    const uint64_t t = clk.nextEventAt < clk.catchUpAt ? clk.nextEventAt : clk.catchUpAt;
    clk.videoWriteAt = t < clk.watchAt ? t : clk.watchAt;
}
inline void setNextEventAt(uint64_t t) {
    clk.nextEventAt = t;
    updateVideoWriteAt();
}
inline void setCatchUpAt(uint64_t t) {
    clk.catchUpAt = t;
    updateVideoWriteAt();
}
inline void setWatchAt(uint64_t t) {
    clk.watchAt = t;
    updateVideoWriteAt();
}

// Delivers everything due up to now; interruptPoint() is the cheap test in
// front of it. Whoever makes an event earlier than nextEventAt (a key, an
// end of interrupt) calls refreshNextEvent().
void deliverDueEvents();
void refreshNextEvent();
inline void interruptPoint() {
    if (clk.now >= clk.nextEventAt) [[unlikely]]
        deliverDueEvents();
}

// An operation's cost, then an interrupt point: a CPU memory access, a bus
// cycle, a chunk of a string instruction. Every operation costs time, so
// "the clock has not moved since the last poll ended" means "nothing
// happened in between" (the poll-loop recognition relies on it).
inline void spend(uint64_t ns) {
    charge(ns);
    interruptPoint();
}

// spend(ns), or in a fast form (accel/forms.h), whose interrupt points
// cannot fire, charge(ns).
template <bool points>
inline void spendOrCharge(uint64_t ns) {
    if constexpr (points)
        spend(ns);
    else
        charge(ns);
}

void skipTo(uint64_t t);  // idles until t (events on the way are delivered)

// How many writes costing `cost` ns each, the first at now + cost, come
// before scan-out must catch up with the beam (0 when the first already
// needs it). A block of writes to adapter ports makes that many as one.
inline uint64_t writesBeforeCatchUp(uint64_t cost) {
    return clk.catchUpAt > clk.now ? (clk.catchUpAt - clk.now - 1) / cost : 0;
}
uint64_t nextEventTime();

}  // namespace pc
