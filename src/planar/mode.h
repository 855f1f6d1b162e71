/// \file
/// The kit's mode and DAC routines and the shared description of video
/// memory: the row-segment table, the drawing page pointer, the clip window.
///
/// In the planar mode pixel x of a row lies in plane x mod 4 at byte x / 4 of
/// segment 0xA000; with 80-byte rows page k (0 to 3) is the 16,000 bytes from
/// 16,000 k. A byte argument is the low byte of its word; nothing is checked.
#pragma once

#include <cstdint>

#include "dos/dos.h"

/// Row segments: entry 200 * k + y is the segment of row y of page k
/// (0xA000 + 1000 * k + 5 * y). Zero until vga320Mode fills it.
extern dos::FarArray<uint16_t, 800> _PSE;
/// Points at the 200-entry block of _PSE of the page the kit draws on; vga320Mode sets page 0.
extern dos::FarPtr _PSEG;
///@{
/// Clip window, inclusive bounds (left, right, top, bottom): 0, 319, 0, 199 after vga320Mode.
/// A caller that changes it keeps it on the page, left <= right and top <= bottom.
extern int16_t _XL, _XR, _YL, _YR;
///@}

/// Sets up the planar 320 x 200 x 256 mode with four pages: BIOS mode 0x13, _PSE, the clip
/// window, _PSEG at page 0, planeMode, setRGBPalette. Leaves write mode 0, Bit Mask 0xFF and
/// the Map Mask at 0x0F, the drawing state; video memory as the BIOS cleared it. Returns 0.
int vga320Mode();
/// BIOS mode 0x03, 80 x 25 colour text. Returns 0.
int vgaTextMode();
/// Sets the CRT start address between two waits: until a running vertical retrace has ended,
/// then (two 16-bit writes) until the next has begun, so it shows from the frame that follows.
void setStAdd(uint16_t address);
/// From chained to unchained planar addressing: Memory Mode 0x06, Underline Location 0x00,
/// Mode Control 0xE3, three 16-bit writes.
void planeMode();
/// Graphics controller Mode = (old & 0xFC) | the whole byte: unlike WriteMode the high bits go
/// in too (writeMode(9) also selects read mode 1). writeMode(1) for latched copies, 0 after.
void writeMode(uint16_t mode);
/// Reads DAC entry colour (low byte) into *r, *g, *b, 6-bit values.
void get1DACR(uint16_t colour, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b);
/// Reads count entries from first (past 255 on at 0) into element 0.. of the arrays; the count
/// is signed, 0 or less reading none.
void getNDACR(uint16_t first, int16_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b);
/// Writes DAC entry colour from the low bytes of r, g, b (6-bit values).
void set1DACR(uint16_t colour, uint16_t r, uint16_t g, uint16_t b);
/// Writes count entries from element 0.. of the arrays to DAC entries first..; the count is
/// signed, 0 or less writing none.
void setNDACR(uint16_t first, int16_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b);
/// The default 3-3-2 palette: colour 32 r + 4 g + b gets (8 r + 4, 8 g + 4, 16 b + 8), one
/// set1DACR a colour, 0 to 255 in order.
void setRGBPalette();

/// Segment of row y of the drawing page (entry y of the block _PSEG points at).
inline uint16_t pageRowSeg(int16_t y) { return dos::FarView<uint16_t>(_PSEG)[uint16_t(y)]; }
