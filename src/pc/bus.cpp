// The port bus: every access costs a bus cycle and is an interrupt point,
// goes to whichever device answers at that port (the adapter, the interrupt
// controller, the keyboard controller; nothing elsewhere) and is recorded by
// the I/O trace when it runs.
#include "pc/bus.h"

#include <algorithm>
#include <vector>

#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/snapshot_parts.h"
#include "pc/tracepoint.h"
#include "pc/vga/vga.h"

namespace pc {

namespace {

// What recognises a poll loop of input status reads: the clock at the end of
// the last one, its value, and how many identical ones came in a row.
struct StatusPolls {
    uint64_t lastEnd = ~0ull;
    uint8_t lastValue = 0;
    uint32_t run = 0;
};
StatusPolls polls;

uint8_t dispatchIn(uint16_t port) {
    if (vga::ownsPort(port)) return vga::in(port);
    switch (port) {
        case 0x20:
        case 0x21:
            return picRead(port);
        case 0x60:
            return keyboardReadData();
        case 0x64:
            return keyboardStatus();
        default:
            return 0xFF;
    }
}

void dispatchOut(uint16_t port, uint8_t value) {
    if (vga::ownsPort(port)) return vga::out(port, value);
    switch (port) {
        case 0x20:
        case 0x21:
            picWrite(port, value);
            break;
        default:
            break;  // nothing listens there
    }
}

// A loop that reads the input status register and nothing else sees only
// its changes; such reads are collapsed into a jump to the next change.
constexpr uint32_t kStatusRunBeforeSkip = 8;

void busCycle() { spend(kPortCostNs); }

// One byte read. A read of the input status register that repeats the last
// one, under the bits of mask that its reader looks at, with nothing between
// them, is part of a poll loop: after the first few, the clock jumps to the
// next change of those bits (or the next event).
uint8_t readPort(uint16_t port, uint8_t mask) {
    bool repeatPoll = port == 0x3DA && clk.now == polls.lastEnd;
    busCycle();
    if (repeatPoll && ((vga::status(clk.now) ^ polls.lastValue) & mask) == 0) {
        // The first few repeats read the register as it is, so that a lone
        // second read right after a wait sees what the hardware would.
        if (++polls.run >= kStatusRunBeforeSkip)
            skipTo(std::min(vga::nextStatusChange(clk.now, mask), nextEventTime()));
    } else {
        polls.run = 0;
    }
    uint8_t v = dispatchIn(port);
    if (port == 0x3DA) {
        polls.lastEnd = clk.now;
        polls.lastValue = v;
    }
    if (trace::on) trace::notePort({port, v, 1, false});
    return v;
}

}  // namespace

void busReset() { polls = StatusPolls{}; }

void snapshot::busPollsPart(Writer& w) {
    w.put(polls.lastEnd);
    w.put(polls.lastValue);
    w.put(polls.run);
}

uint8_t portIn(uint16_t port) { return readPort(port, 0xFF); }

// A loop of reads until (value & mask) == want. Only the bits of the mask
// matter to it, so of the input status register its poll loop passes over
// the changes of the others (the horizontal blanks, in a wait for the
// retrace) as well.
uint8_t portInUntil(uint16_t port, uint8_t mask, uint8_t want) {
    for (;;) {
        const uint8_t v = readPort(port, mask);
        if ((v & mask) == want) return v;
    }
}

void portOut(uint16_t port, uint8_t value) {
    busCycle();
    if (trace::on) trace::notePort({port, value, 1, true});
    dispatchOut(port, value);
}

// count writes to one port, the same as count portOut calls. Writes to the
// DAC's data port change nothing an event depends on, so those that end
// before the next event is due, and before scan-out must catch up with the
// beam, go as one block; the one that reaches either is made singly,
// delivering the event or catching up where a single write would. A trace
// sees each write at its own time.
void portOutBlock(uint16_t port, const uint8_t* values, uint32_t count) {
    while (count) {
        const uint64_t room =
            std::min(clk.nextEventAt > clk.now ? (clk.nextEventAt - clk.now - 1) / kPortCostNs : 0,
                     writesBeforeCatchUp(kPortCostNs));
        const uint32_t n = port == 0x3C9 && !trace::on ? uint32_t(std::min<uint64_t>(count, room)) : 0;
        if (n == 0) {
            portOut(port, *values);
            ++values;
            --count;
            continue;
        }
        charge(n * kPortCostNs);
        vga::outBlock(port, values, n);
        values += n;
        count -= n;
    }
}

uint16_t portInWord(uint16_t port) {
    busCycle();
    uint8_t lo = dispatchIn(port);
    busCycle();
    uint8_t hi = dispatchIn(uint16_t(port + 1));
    uint16_t v = uint16_t(lo | hi << 8);
    if (trace::on) trace::notePort({port, v, 2, false});
    return v;
}

// The second byte cycle is charged with the first, before either byte
// arrives. The adapter takes a pair of its own ports in one step.
void portOutWord(uint16_t port, uint16_t value) {
    busCycle();
    if (trace::on) trace::notePort({port, value, 2, true});
    charge(kPortCostNs);
    if (vga::ownsPortPair(port)) return vga::outWord(port, value);
    dispatchOut(port, uint8_t(value));
    dispatchOut(uint16_t(port + 1), uint8_t(value >> 8));
}

}  // namespace pc
