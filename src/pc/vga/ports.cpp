// The adapter's port dispatch, input status 1 from the beam position, and
// the register inspection that tests use.
//
// The CRT controller and input status 1 answer at 0x3D4/0x3D5/0x3DA while
// bit 0 of the Miscellaneous Output register selects colour addresses (as
// both BIOS modes do), and at 0x3B4/0x3B5/0x3BA when it is clear; the other
// set of ports is then silent.
#include "pc/beam.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/vga/blocks.h"
#include "pc/vga/state.h"
#include "pc/vga/vga.h"

namespace pc::vga {

using namespace detail;

namespace detail {
uint8_t miscOutput = 0x67;
bool lineSetupStale = true;
void miscWrite(uint8_t value) {
    miscOutput = value & 0xEF;  // bit 4 is not used
    timingWritten();            // bits 2-3 select the dot clock
}
}  // namespace detail

namespace {

constexpr uint8_t kStatusDisplayOff = 0x01;  // horizontal or vertical blanking
constexpr uint8_t kStatusRetrace = 0x08;     // vertical retrace

bool colorAddresses() { return miscOutput & 0x01; }

// Maps a CRT controller or status port of either address set to its colour
// form (0x3D4, 0x3D5, 0x3DA), or 0 when the set is not selected.
uint16_t crtPort(uint16_t port) {
    if ((port & 0xFFF0) == 0x3D0) return colorAddresses() ? port : 0;
    return colorAddresses() ? 0 : uint16_t(port + 0x20);
}

}  // namespace

bool ownsPort(uint16_t port) {
    if (port >= 0x3C0 && port <= 0x3CF) return true;
    switch (port) {
        case 0x3B4:
        case 0x3B5:
        case 0x3BA:
        case 0x3D4:
        case 0x3D5:
        case 0x3DA:
            return true;
        default:
            return false;
    }
}

// The same as ownsPort(port) && ownsPort(port + 1), in fewer tests: the bus
// asks it for every 16-bit write, most of which are for the sequencer or the
// graphics controller.
bool ownsPortPair(uint16_t port) {
    return port == 0x3C4 || port == 0x3CE || (port >= 0x3C0 && port < 0x3CF) || port == 0x3B4 ||
           port == 0x3D4;
}

// A byte read of an adapter port. Index ports read back their index, data
// ports the indexed register, 0x3DA the status at the machine's present time
// (and the attribute flip-flop returns to its address state). Ports that
// answer nothing read 0xFF.
uint8_t in(uint16_t port) {
    switch (port) {
        case 0x3C0:
            return attrIndex();
        case 0x3C1:
            return attrRead(attrIndex());
        case 0x3C2:
            return 0x00;  // input status 0: no retrace interrupt pending, switch sense low
        case 0x3C3:
            return 0x01;  // video subsystem enable
        case 0x3C4:
            return seqIndex();
        case 0x3C5:
            return seqRead(seqIndex());
        case 0x3C6:
        case 0x3C7:
        case 0x3C8:
        case 0x3C9:
            return dacPortIn(port);
        case 0x3CA:
            return 0x00;  // feature control
        case 0x3CC:
            return miscOutput;
        case 0x3CE:
            return gcIndex();
        case 0x3CF:
            return gcRead(gcIndex());
        default:
            break;
    }
    switch (crtPort(port)) {
        case 0x3D4:
            return crtcIndex();
        case 0x3D5:
            return crtcRead(crtcIndex());
        case 0x3DA:
            attrResetFlipFlop();
            return status(pc::now());
        default:
            return 0xFF;
    }
}

// Writes to one port in a row; the DAC's data port takes them as a block
// (made, as a whole, before scan-out must catch up again: the bus splits
// them where it must).
void outBlock(uint16_t port, const uint8_t* values, uint32_t count) {
    if (clk.now >= clk.catchUpAt) catchUp(clk.now);
    if (port == 0x3C9) return dacDataOut(values, count);
    for (uint32_t i = 0; i < count; ++i) out(port, values[i]);
}

// A byte write of an adapter port. Writes to read-only or unknown ports, and
// of unknown register indexes, change nothing. Any write may change the
// picture, so scan-out catches up first.
void out(uint16_t port, uint8_t value) {
    if (clk.now >= clk.catchUpAt) catchUp(clk.now);
    switch (port) {
        case 0x3C0:
            lineSetupStale = true;
            attrPortWrite(value);
            return;
        case 0x3C2:
            miscWrite(value);
            return;
        case 0x3C4:
            seqSelect(value);
            return;
        case 0x3C5:
            seqWrite(seqIndex(), value);
            return;
        case 0x3C6:
        case 0x3C7:
        case 0x3C8:
        case 0x3C9:
            dacPortOut(port, value);
            return;
        case 0x3CE:
            gcSelect(value);
            return;
        case 0x3CF:
            lineSetupStale = true;
            gcWrite(gcIndex(), value);
            return;
        default:
            break;
    }
    switch (crtPort(port)) {
        case 0x3D4:
            crtcSelect(value);
            return;
        case 0x3D5:
            lineSetupStale = true;
            crtcWrite(crtcIndex(), value);
            return;
        default:
            return;  // 0x3DA written is feature control: nothing to do
    }
}

// An index/value pair for the sequencer or the graphics controller, the kit's
// usual way of setting a register (the Map Mask once a pixel in places), goes
// to that unit in one step; any other pair is its two byte writes.
void outWord(uint16_t port, uint16_t value) {
    if (clk.now >= clk.catchUpAt) catchUp(clk.now);
    const uint8_t lo = uint8_t(value), hi = uint8_t(value >> 8);
    switch (port) {
        case 0x3C4:
            return seqWritePair(lo, hi);
        case 0x3CE:
            return gcOutWord(lo, hi);
        default:
            out(port, lo);
            out(uint16_t(port + 1), hi);
    }
}

// --- Input status 1 from the beam ----------------------------------------------

namespace {
uint8_t statusOf(const BeamCursor& b) {
    return uint8_t((b.display() ? 0 : kStatusDisplayOff) | (b.retrace() ? kStatusRetrace : 0));
}
}  // namespace

// The status of the part of a line the beam was last asked about, from the
// time it was asked to the start of the next part: poll loops read it again
// and again, and finding the beam takes a search of its timing. The span
// stays true while the timing of the frames to come does.
namespace {
struct StatusSpan {
    uint64_t from = 1, until = 0;  // [from, until): empty at first
    uint64_t generation = 0;       // of the beam's timing it was found under
    uint8_t value = 0;
};
StatusSpan statusSpan;
}  // namespace

namespace {
// The span from the cursor's position to the start of the next part.
void keepSpan(BeamCursor& beam, uint64_t from) {
    StatusSpan& s = statusSpan;
    s.value = statusOf(beam);
    s.from = from;
    s.generation = beam::generation();
    beam.next();
    s.until = beam.time();
}
}  // namespace

uint8_t status(uint64_t t) {
    StatusSpan& s = statusSpan;
    if (t >= s.from && t < s.until && s.generation == beam::generation()) return s.value;
    BeamCursor beam(t);
    keepSpan(beam, t);
    return s.value;
}

uint64_t nextStatusChange(uint64_t t) { return nextStatusChange(t, kStatusRetrace | kStatusDisplayOff); }

// The status changes only where the beam enters a new part of a line, and
// not at every such point (the blanked lines after the retrace change
// nothing): at most a frame's worth of them to walk. The retrace bit alone
// changes only where a retrace begins or ends, so the lines between need no
// visit. A poll loop's next read is at the change found, so the span from
// there is kept for it.
uint64_t nextStatusChange(uint64_t t, uint8_t mask) {
    mask &= kStatusRetrace | kStatusDisplayOff;
    if (!mask) return UINT64_MAX;
    BeamCursor beam(t);
    const uint8_t now = statusOf(beam) & mask;
    if (!(mask & kStatusDisplayOff)) {
        for (uint64_t at = nextRetraceEdge(t);; at = nextRetraceEdge(at))
            if ((status(at) & mask) != now) return at;
    }
    for (;;) {
        beam.next();
        if ((statusOf(beam) & mask) != now) {
            const uint64_t at = beam.time();
            keepSpan(beam, at);
            return at;
        }
    }
}

// --- Inspection --------------------------------------------------------------------

uint8_t misc() { return miscOutput; }

}  // namespace pc::vga
