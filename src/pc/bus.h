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

// --- One step (step.cpp, memory.cpp) ------------------------------------------------
// A stretch of accesses that nothing can interrupt. When no trace runs and no
// event (a retrace, the BIOS tick, a keyboard byte) can fall due before the
// stretch's whole cost has passed, none of its interrupt points could fire:
// taking its accesses without them, each charging its own cost, leaves
// memory, the adapter and the clock exactly as the accesses one by one do.
//
// stepBegin tells whether a stretch of at most `portCycles` port byte cycles
// and `bytes` memory byte accesses (each counted at video memory's cost, the
// dearest) may be taken so. Between a stepBegin that said yes and stepEnd,
// the step forms below do what the access of the same name does, without an
// interrupt point or a trace entry; outside such a stretch they must not be
// used. Port writes in a stretch go to the adapter's sequencer and graphics
// controller, which schedule no event.
// stepBegin gives the clock's bound for the stretch in endsBy, which
// stepEnd checks.
bool stepBegin(uint64_t portCycles, uint64_t bytes, uint64_t& endsBy);
bool stepBeginCost(uint64_t ns, uint64_t& endsBy);  // the same for a stretch of a known cost
void stepEnd(uint64_t endsBy);
void stepPortOut(uint16_t port, uint8_t value);
void stepPortOutWord(uint16_t port, uint16_t value);
uint8_t stepRead(uint16_t seg, uint16_t off);
void stepWrite(uint16_t seg, uint16_t off, uint8_t value);
void stepFill(FarAddress dst, uint8_t value, uint32_t count);
void stepMove(FarAddress dst, FarAddress src, uint32_t count);
// The compound accesses of the planar kit (dos.h) where the machine can take
// them whole: inside the graphics window in one run, the write plain (the
// Map Mask forms) or any (the columns), the sprite's source in conventional
// memory. Each returns false, having done nothing, where it cannot; the
// caller then takes the same accesses one step form at a time.
bool stepWriteColumn(FarAddress dst, uint16_t pitch, uint32_t count, uint8_t value);
bool stepSpriteColumn(FarAddress src, uint16_t srcStep, uint32_t rows, FarAddress dst, uint16_t dstPitch,
                      uint32_t repeat);
bool stepBitColumn(FarAddress src, uint16_t srcStep, uint32_t rows, FarAddress dst, uint16_t dstPitch,
                   uint32_t repeat, unsigned shift, uint8_t colour);
bool stepMapMaskPoke(FarAddress a, uint8_t mask, uint8_t value);
bool stepMapMaskSpan(uint16_t seg, uint16_t first, uint8_t left, uint16_t last, uint8_t right, uint8_t value);
// outport(0x3CE, word) and the read of seg:off as a stretch of their own,
// which asks stepBegin for their exact cost (dos.h).
bool stepGcOutReadAlone(uint16_t word, uint16_t seg, uint16_t off, uint8_t& value);
// The span of pixels x1 to x2 of the row at seg, its edge masks those of
// the end pixels' planes, as a stretch of its own, which asks stepBegin for
// its exact cost (dos.h).
// count byte writes of value from dst on in conventional memory, none past
// the segment's end, as a stretch of their own of their exact cost (dos.h).
bool stepRamFill(FarAddress dst, uint8_t value, uint32_t count);
bool stepPixelSpanAlone(uint16_t seg, uint16_t x1, uint16_t x2, uint8_t value);
// The planar kit's whole column walks (dos.h), where the machine can take
// them whole: the write plain, the source in conventional memory and the
// block in the graphics window, each without wrapping.
bool stepColumnBlock(FarAddress src, uint16_t rowStep, uint16_t colStep, uint32_t cols, uint32_t rows,
                     uint32_t repX, uint32_t repY, uint16_t dstSeg, uint16_t x, uint16_t dstPitch);
bool stepBitBlock(FarAddress src, uint32_t bytes, uint32_t rows, uint16_t dstSeg, uint16_t x,
                  uint16_t dstPitch, uint8_t colour, uint32_t fx, uint32_t fy);
// The planar kit's nibble-masked one-bit image (dos.h), where the write is
// plain, the image lies in conventional memory and the block in the
// graphics window, each without wrapping.
bool stepNibbleBlock(FarAddress src, uint32_t bytes, uint32_t rows, FarAddress dst, uint16_t dstPitch,
                     uint8_t colour);
// A list of runs or points of one colour on the rows of a row table
// (dos.h), where the write is plain, the table lies in conventional memory
// and every run in the graphics window: a stretch of its own, which asks
// stepBegin for the list's exact cost once it has read the table.
bool stepRowRuns(FarAddress table, const uint16_t* runs, size_t n, uint8_t colour, bool points);
// rows rep movsb of width bytes each (dos.h), where both blocks lie in the
// graphics window apart from each other under write mode 1.
bool stepMoveRows(FarAddress dst, FarAddress src, uint32_t width, uint32_t rows, uint16_t srcPitch,
                  uint16_t dstPitch);
// The planar picture loader's pixels (dos.h), where the write is plain and
// they all lie in the graphics window.
bool stepPlanarPixels(uint16_t rowSeg, uint16_t x, const uint8_t* values, uint32_t n);
// The planar kit's rectangle fill (dos.h), where the write is plain and the
// block lies in the graphics window without wrapping.
bool stepFillRect(uint16_t seg, uint16_t x1, uint16_t x2, uint16_t pitch, uint32_t count, uint8_t value);
// Single-plane stores under their Map Masks (dos.h), where the write is
// plain and every store lies in the graphics window.
bool stepMaskedPoints(uint16_t seg, const uint16_t* offsets, const uint8_t* masks, size_t n, uint8_t value);

}  // namespace pc
