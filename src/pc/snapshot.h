// The machine's whole state as bytes: what a save state holds and what a
// replay must reach again. A snapshot is taken between two operations of
// the program (the host takes them at the start of a vertical retrace) and
// holds everything that decides what the machine does from there: RAM,
// video memory and the latches, every adapter register with the state the
// units derive from them, the clock and the times of the coming events, the
// timings the beam's frames run with,
// the keyboard with its queued bytes and held keys, the interrupt
// controller, the BIOS's keyboard state, the far heap, the poll-loop
// recognition and the console (its length and a digest).
//
// What only watches the machine is left out: scan-out's frame in progress,
// the hooks, the trace, the latch and tear settings, the one-step forms'
// switch. The program's own variables in host memory cannot be in it, so
// a snapshot is not loaded back into the machine: the host reaches its
// moment again by replaying the same keys from power-on, and compares.
//
// The layout is the machine's own, versioned by kFormat; equal machines
// give equal bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc::snapshot {

constexpr uint32_t kFormat = 2;

// The machine now.
void take(std::vector<uint8_t>& out);
std::vector<uint8_t> take();

// Where the machine now differs from a snapshot, in words for a message
// ("RAM at 0x1A2B3 holds 0x00, the snapshot 0x5A"); empty when they are
// the same. Any bytes may be given: a snapshot of another layout or a
// damaged one is a difference too. Reads the machine only.
std::string difference(const uint8_t* data, size_t size);
inline std::string difference(const std::vector<uint8_t>& s) { return difference(s.data(), s.size()); }

}  // namespace pc::snapshot
