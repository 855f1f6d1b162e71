// The checkpoint: a saved state of the machine to return to quickly, apart
// from the machine a program sees (machine.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace pc {

// For running one routine many times from the same start, as the fuzz
// targets do thousands of times a second. save() copies the machine: RAM,
// the adapter's registers and video memory, the clock, the far heap, the
// console text. restore() returns to that copy, and copies back only the
// memory written since save() or the last restore(), so it costs what the
// run touched. The keyboard and the interrupt controller are not saved:
// restore() powers them on again (take the checkpoint with no key held or
// queued). Hooks, the I/O trace and the program's variables in host memory
// (AtLoad) are left as they are.
namespace checkpoint {

// Whether the machine notes the pages that each write reaches (the build
// option VGAKIT_TRACK_WRITES, on in the sanitizer and fuzzing builds). It
// costs a store per byte written; without it a checkpoint counts all memory
// as written, and restore() and firstDifference() copy and compare all of
// it (1.25 MiB), with the same results.
#ifndef VGAKIT_TRACK_WRITES
#define VGAKIT_TRACK_WRITES 0
#endif
constexpr bool kWritesTracked = VGAKIT_TRACK_WRITES;

void save();
void restore();  // save() must have been called

// A stretch of memory that is allowed to differ from the checkpoint: RAM
// at linear addresses [begin, end), or video memory at plane addresses
// [begin, end) in the planes whose bits are set in `planes`.
struct Span {
    uint32_t begin, end;
    uint8_t planes = 0x0F;
};

// A byte of RAM at linear `address`, or of video memory at plane address
// `address` in plane `plane`.
struct Difference {
    bool video;
    uint32_t address;
    int plane;
    uint8_t saved, now;
};

// The first byte (RAM before video memory, then by address and plane) that
// differs from the checkpoint outside the spans given, if any. Looks only
// at the pages written since save() or the last restore().
std::optional<Difference> firstDifference(const std::vector<Span>& ram, const std::vector<Span>& video);

// Calls fn for every byte that differs from the checkpoint, in that order.
void forEachDifference(const std::function<void(const Difference&)>& fn);

}  // namespace checkpoint

}  // namespace pc
