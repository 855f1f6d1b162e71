// The machine's memory as its own units see it: the 1 MiB address space,
// its regions, the RAM behind them and the CPU's byte accesses, inline so
// that the bus's entry points (bus.h) and the fast forms (accel/) compile
// into them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "pc/checkpoint.h"
#include "pc/clock.h"
#include "pc/machine.h"
#include "pc/vga/access.h"
#include "pc/vga/vga.h"

namespace pc {

constexpr uint32_t kMemorySize = 0x100000;
// The graphics modes' window onto video memory, which the fast forms reach;
// the adapter answers from 0xA0000 to 0xBFFFF where its memory map puts its
// window (vga::detail::cpuWindow), 0xB8000 in the colour text modes.
constexpr uint32_t kVgaWindowStart = 0xA0000;
constexpr uint32_t kVgaWindowEnd = 0xB0000;

extern uint8_t ram[kMemorySize];  // conventional memory; the rest is never read from it

// RAM is noted written in pages of 4 KiB (when checkpoint::kWritesTracked),
// so that returning to a checkpoint (machine.h) copies back only those.
// Every writer of ram notes what it writes, except the BIOS in the vector
// table and its data area, which lie in page 0, and a checkpoint always
// copies that back.
constexpr uint32_t kRamPageShift = 12;
constexpr uint32_t kRamPages = kMemorySize >> kRamPageShift;
extern uint32_t ramPageWritten[kRamPages];  // words: a byte store would alias everything
// count >= 1 bytes from linear on, within the 1 MiB.
inline void noteRamWritten(uint32_t linear, uint32_t count = 1) {
    if constexpr (!checkpoint::kWritesTracked) return;
    for (uint32_t p = linear >> kRamPageShift; p <= (linear + count - 1) >> kRamPageShift; ++p)
        ramPageWritten[p] = 1;
}

// count >= 1 bytes of value from linear on, all of them RAM.
inline void fillRam(uint32_t linear, uint8_t value, uint32_t count) {
    noteRamWritten(linear, count);
    std::memset(ram + linear, value, count);
}

enum class Region { Ram, Video, Open };

inline Region regionOf(uint32_t linear) {
    if (linear < kVgaWindowStart) return Region::Ram;
    const vga::detail::CpuWindow& w = vga::detail::cpuWindow;
    // The graphics modes' window first: for an address in segment 0xA000,
    // as the kit's are, this is one comparison.
    if (linear < kVgaWindowStart + 0x10000 && w.base == vga::detail::kGraphicsWindow) [[likely]]
        return Region::Video;
    if (linear - w.base < w.size) return Region::Video;
    return Region::Open;  // the adapter's range outside its window, or ROM: reads 0xFF, writes ignored
}

// Bytes from linear to the end of its region (so that a block operation can
// work on one region at a time).
inline uint32_t regionRemaining(uint32_t linear) {
    if (linear < kVgaWindowStart) return kVgaWindowStart - linear;
    const vga::detail::CpuWindow& w = vga::detail::cpuWindow;
    if (linear < w.base) return w.base - linear;
    if (linear - w.base < w.size) return w.base + w.size - linear;
    return kMemorySize - linear;
}

// The CPU offset of a linear address in the adapter's window.
// (In the graphics modes' window the address's own low 16 bits, which an
// access that regionOf has found there takes without the window's base.)
inline uint16_t videoOffset(uint32_t linear) {
    const uint32_t base = vga::detail::cpuWindow.base;
    return base == vga::detail::kGraphicsWindow ? uint16_t(linear) : uint16_t(linear - base);
}

inline uint64_t byteCost(Region r) { return r == Region::Video ? kVideoByteCostNs : kRamByteCostNs; }

// seg * 16 + off, modulo 1 MiB (the 8086 wrap).
inline uint32_t linearOf(uint16_t seg, uint16_t off) {
    return ((uint32_t(seg) << 4) + off) & (kMemorySize - 1);
}

// One CPU memory access: its cost, then an interrupt point (none in a
// fast form, which ends before any is due: accel/forms.h), then the byte.
template <bool points = true>
inline uint8_t cpuRead(uint32_t linear) {
    // The latched copy's read: a one-plane read in the graphics window with
    // no event due is the address test, one flag and one clock test.
    if (linear - kVgaWindowStart < kVgaWindowEnd - kVgaWindowStart && vga::detail::readPath.windowOnePlane &&
        (!points || clk.now + kVideoByteCostNs < clk.nextEventAt)) [[likely]] {
        charge(kVideoByteCostNs);
        vga::detail::memory.latches = vga::detail::loadWord(uint16_t(linear), vga::detail::memory);
        return uint8_t(vga::detail::memory.latches >> vga::detail::readPath.planeShift[0]);
    }
    switch (regionOf(linear)) {
        case Region::Ram:
            spendOrCharge<points>(kRamByteCostNs);
            return ram[linear];
        case Region::Video:
            spendOrCharge<points>(kVideoByteCostNs);
            return vga::detail::readOne(videoOffset(linear));
        default:
            spendOrCharge<points>(kRamByteCostNs);
            return 0xFF;
    }
}

// A video-memory write past clk.videoWriteAt: the interrupt point, then
// scan-out catching up where it must (memory.cpp). Kept out of line, so
// that a byte loop's fast path falls straight through its one test.
[[gnu::noinline]] void videoWriteDue(uint16_t off);

// In a fast form (accel/forms.h) the accesses end before clk.videoWriteAt,
// so neither the interrupt point nor a catch-up is due.
template <bool points = true>
inline void cpuWrite(uint32_t linear, uint8_t value) {
    // The word stores (all four planes, or the latches whole) in the
    // graphics window with no event, catch-up or watch due: the address
    // test, one kind and one clock test, then one store.
    using vga::detail::StoreKind;
    const StoreKind kind = vga::detail::writePath.windowStore;
    const bool window = linear - kVgaWindowStart < kVgaWindowEnd - kVgaWindowStart;
    const bool due = points && clk.now + kVideoByteCostNs >= clk.videoWriteAt;
    if (window && kind == StoreKind::AllPlanes && !due) [[likely]] {
        charge(kVideoByteCostNs);
        return vga::detail::storeWord(uint16_t(linear), 0x01010101u * value, vga::detail::memory);
    }
    if (window && kind == StoreKind::Latches && !due) [[likely]] {
        charge(kVideoByteCostNs);
        return vga::detail::storeWord(uint16_t(linear), vga::detail::memory.latches, vga::detail::memory);
    }
    switch (regionOf(linear)) {
        case Region::Ram:
            spendOrCharge<points>(kRamByteCostNs);
            ram[linear] = value;
            noteRamWritten(linear);
            return;
        case Region::Video: {
            charge(kVideoByteCostNs);
            const uint16_t off = videoOffset(linear);
            if (points && clk.now >= clk.videoWriteAt) [[unlikely]]
                videoWriteDue(off);
            vga::detail::writeOne(off, value);
            return;
        }
        default:
            spendOrCharge<points>(kRamByteCostNs);
            return;
    }
}

// Words of the vector table and the BIOS data area, which the machine's own
// units read and write directly (uncharged, as the BIOS's own code ran in
// the time of the call that entered it).
inline uint16_t ramWord(uint32_t a) { return uint16_t(ram[a] | ram[a + 1] << 8); }
inline void setRamWord(uint32_t a, uint16_t v) {
    ram[a] = uint8_t(v);
    ram[a + 1] = uint8_t(v >> 8);
}

void memoryReset();  // RAM cleared, poll-loop recognition started afresh

// --- The memory's part of a checkpoint (machine.h) --------------------------------

void memorySave();
void memoryRestore();  // the pages written since copied back, poll-loop recognition afresh
std::optional<checkpoint::Difference> firstRamDifference(const std::vector<checkpoint::Span>& allowed);
void forEachRamDifference(const std::function<void(const checkpoint::Difference&)>& fn);

// The planes (bits 0-3) that the spans allow to differ at address a, and in
// `next` the first address above a where that may change.
inline uint8_t planesAllowed(const std::vector<checkpoint::Span>& spans, uint32_t a, uint32_t& next) {
    uint8_t planes = 0;
    next = UINT32_MAX;
    for (const checkpoint::Span& s : spans) {
        if (a >= s.begin && a < s.end) {
            planes |= s.planes;
            next = std::min(next, s.end);
        } else if (s.begin > a) {
            next = std::min(next, s.begin);
        }
    }
    return planes;
}

}  // namespace pc
