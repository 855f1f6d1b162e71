// One step: the stretches of accesses that no interrupt point can interrupt
// (bus.h), the port writes in them, and the Map Mask stores of the planar
// kit taken whole where they can be. The memory forms are in memory.cpp.
#include <cassert>

#include "pc/bus.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/vga/access.h"
#include "pc/vga/vga.h"

namespace pc {

namespace {
bool stepsOn = true;
uint64_t stepEndsBy = 0;  // the clock may reach this in the stretch granted last
uint64_t stepsTaken = 0;
}  // namespace

void setOneStepForms(bool on) { stepsOn = on; }
bool oneStepForms() { return stepsOn; }
uint64_t oneStepsTaken() { return stepsTaken; }

// The one place that decides whether a stretch can be taken at once: a
// stretch that ends before the next event has no interrupt point that could
// fire; one that ends before scan-out must next catch up with the beam
// changes no line the beam draws meanwhile, whatever its port and memory
// writes (beam.h); and without a trace nothing sees its accesses one by
// one. clk.videoWriteAt is the earlier of the first two times.
bool stepBegin(uint64_t portCycles, uint64_t bytes) {
    const uint64_t end = clk.now + portCycles * kPortCostNs + bytes * kVideoByteCostNs;
    if (!stepsOn || end >= clk.videoWriteAt || trace::active()) return false;
    stepEndsBy = end;
    ++stepsTaken;
    return true;
}

// A stretch that cost more than it asked for may have passed over an
// interrupt point: the bound its routine gave was wrong.
void stepEnd() { assert(clk.now <= stepEndsBy && "a one-step stretch cost more than its bound"); }

void stepPortOut(uint16_t port, uint8_t value) {
    charge(kPortCostNs);
    if (port == 0x3C5) return vga::detail::seqWrite(vga::detail::sequencer.index, value);
    vga::out(port, value);
}

void stepPortOutWord(uint16_t port, uint16_t value) {
    charge(2 * kPortCostNs);
    if (port == 0x3C4) return vga::detail::seqWritePair(uint8_t(value), uint8_t(value >> 8));
    if (port == 0x3CE) {
        vga::detail::lineSetupStale = true;  // as any graphics controller write
        return vga::detail::gcWritePair(uint8_t(value), uint8_t(value >> 8));
    }
    vga::outWord(port, value);
}

namespace {

// The planar address of seg:off when the bytes from there to last (the same
// segment, off <= last) all lie in the graphics window.
bool inWindow(uint16_t seg, uint16_t off, uint16_t last, uint16_t& at) {
    const uint32_t base = uint32_t(seg) << 4;
    if (base + off < kVgaWindowStart || base + last >= kVgaWindowEnd) return false;
    at = uint16_t(base + off - kVgaWindowStart);
    return true;
}

}  // namespace

// outport(0x3C4, mask << 8 | 2); the write; outport(0x3C4, 0x0F02).
bool stepMapMaskPoke(FarAddress a, uint8_t mask, uint8_t value) {
    uint16_t at;
    if (!vga::detail::writePath.plainPlanar || !inWindow(a.seg, a.off, a.off, at)) return false;
    vga::detail::storePlanes(at, mask, value);
    vga::detail::seqWritePair(0x02, 0x0F);
    charge(4 * kPortCostNs + kVideoByteCostNs);
    return true;
}

// outportb(0x3C4, 2), then the left byte under its mask (both masks when
// first == last), the right one under its own, the bytes between under
// 0x0F, and 0x0F again.
bool stepMapMaskSpan(uint16_t seg, uint16_t first, uint8_t left, uint16_t last, uint8_t right,
                     uint8_t value) {
    uint16_t at;
    if (!vga::detail::writePath.plainPlanar || first > last || !inWindow(seg, first, last, at)) return false;
    if (first == last) {
        vga::detail::storePlanes(at, uint8_t(left & right), value);
        charge(3 * kPortCostNs + kVideoByteCostNs);
    } else {
        const uint32_t n = uint32_t(last - first) + 1;
        vga::detail::storePlanes(at, left, value);
        vga::detail::storePlanes(uint16_t(at + n - 1), right, value);
        vga::detail::storeAllPlanes(uint16_t(at + 1), n - 2, value);
        charge(5 * kPortCostNs + n * kVideoByteCostNs);
    }
    vga::detail::seqWritePair(0x02, 0x0F);
    return true;
}

}  // namespace pc
