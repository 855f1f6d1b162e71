// The CPU's bus as the run-time layer reaches it: memory by segment and
// offset, and the I/O ports. Every access costs its time on the machine's
// clock and is an interrupt point; no address, however wrong, reaches host
// memory outside the model.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc {

struct FarAddress {
    uint16_t seg;
    uint16_t off;
};

// --- Memory (memory.cpp) -------------------------------------------------------
// A word is two byte accesses, low byte first, the second at off + 1 within
// the segment; in video memory each byte goes through the adapter's read or
// write path.
uint8_t memoryRead(uint16_t seg, uint16_t off);
void memoryWrite(uint16_t seg, uint16_t off, uint8_t value);
uint16_t memoryReadWord(uint16_t seg, uint16_t off);
void memoryWriteWord(uint16_t seg, uint16_t off, uint16_t value);

// Block transfers (the string instructions with the direction flag clear,
// and the C library's copies between host buffers and machine memory).
// Offsets advance and wrap within their segments; every byte that touches
// video memory goes through the adapter exactly as the same number of single
// accesses would, in ascending order. The time is charged and the interrupt
// points taken per chunk of at most 16 KiB within one region, not per byte.
// rep stosb; a run of eight bytes or fewer is stored byte by byte, each
// byte an access of its own.
void memoryFill(FarAddress dst, uint8_t value, uint32_t count);
void memoryFillWords(FarAddress dst, uint16_t value, uint32_t words);
// Byte by byte in effect: a destination just above an overlapping source
// repeats the source's first bytes, as rep movsb does.
void memoryMove(FarAddress dst, FarAddress src, uint32_t count);
void memoryCopyIn(FarAddress dst, const void* src, size_t count);
void memoryCopyOut(void* dst, FarAddress src, size_t count);

// A read of a byte shared with an interrupt handler (the key tables): an
// interrupt point, then the byte. A long run of nothing but such reads may
// jump to the next event, since only an interrupt can change what they see.
uint8_t memoryPoll(FarAddress a);

// --- Ports (bus.cpp) -------------------------------------------------------------
// A 16-bit access is one traced event and two byte cycles, low byte first
// (port, then port + 1).
uint8_t portIn(uint16_t port);
// Reads again and again until (value & mask) == want: the in / test / jump
// loop of a wait for a status bit, whose reads that could only repeat the
// last one are passed over (their time still passing, interrupts still
// coming). Returns the read that ended it.
uint8_t portInUntil(uint16_t port, uint8_t mask, uint8_t want);
void portOut(uint16_t port, uint8_t value);
// count portOut(port, values[i]) in a row: the same writes, costs and trace,
// the clock and interrupt points accounted per run of writes.
void portOutBlock(uint16_t port, const uint8_t* values, uint32_t count);
uint16_t portInWord(uint16_t port);
void portOutWord(uint16_t port, uint16_t value);

void busReset();  // poll-loop recognition started afresh

}  // namespace pc
