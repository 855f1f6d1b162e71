/// \file
/// Register helpers of the evga module: modes, retrace waits, scrolling,
/// plane and write-mode selection, DAC access.
///
/// All values that the routines take as a byte are passed in a 16-bit word
/// of which only the low byte is used. None of them checks its arguments,
/// and each one goes straight to the adapter's ports, leaving the index
/// ports at the register it wrote last.
#pragma once

#include <cstdint>

#include "dos/dos.h"

/// Bytes per displayed row, 80 at start: VirScrW sets twice its argument, Pan reads it.
extern uint16_t scrwidth;
extern uint16_t Panx;  ///< Pan column kept for the horizontal scroller (HorizScroll); 0 at start.
extern uint16_t Pany;  ///< Pan row kept for the horizontal scroller (HorizScroll); 0 at start.

/// BIOS mode 0x13 (chained 320 x 200 x 256); touches neither _PSE, _PSEG nor the clip window.
void SetVgaMode();
/// Chained to unchained planar addressing: the same three 16-bit writes as planeMode.
void SetPlaneMode();
/// BIOS mode 0x03, 80 x 25 colour text.
void SetTextMode();
/// Returns at the start of the next vertical retrace (a running one is let end first);
/// no time limit.
void VertiRetrace();
/// The same wait as VertiRetrace: it tests the vertical-retrace bit too, so it returns
/// once a frame, not once a line.
void HorizRetrace();
/// Sets the CRT start address, low byte first, with byte writes and no retrace wait:
/// the caller picks the moment. Leaves the CRTC index at 0x0C.
void StartAdd(uint16_t address);
/// Sets the CRT Offset to words (low byte: 40 for 80-byte rows, 48 for 96, 80 for 160)
/// and scrwidth to twice that.
void VirScrW(uint16_t words);
/// Sets the 10-bit line compare, the split screen's scan line (1023, also for larger
/// or negative lines, turns the split off); bits 8 and 9 go to Overflow and Maximum Scan Line.
void SplitScr(uint16_t line);
/// Waits for the start of a vertical retrace, then shows pixel (x, y) of a virtual screen
/// of scrwidth bytes a row at the top left: start address y * scrwidth + x / 4 (16-bit)
/// and pel panning (x & 3) * 2. Leaves the CRTC index at 0x0C and the attribute controller
/// at index 0x13 with the display on.
void Pan(uint16_t x, int16_t y);
/// Sets the Preset Row Scan (bits 0-4) to line, keeping bits 5-7.
void RowScan(uint16_t line);
/// Sets Data Rotate / Function Select (graphics controller index 3) to the whole byte.
void SetFunc(uint16_t value);
/// Sets the Map Mask to mask & 0x0F; leaves the sequencer index at 2.
void WritePlane(uint16_t mask);
/// Sets Read Map Select (graphics controller index 4) to the byte; the adapter reads plane
/// (plane & 3).
void ReadPlane(uint16_t plane);
/// Sets the Bit Mask (graphics controller index 8) to the byte; the kit's drawing
/// routines expect 0xFF.
void BitMask(uint16_t mask);
/// Sets the write mode to mode & 3, keeping the read mode and the Mode register's other
/// bits (unlike the kit's writeMode).
void WriteMode(uint16_t mode);
/// Reads DAC entry colour (low byte) into *r, *g, *b, 6-bit values.
void Get1RGB(uint16_t colour, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b);
/// Reads count entries from first into element 0.. of each array, passing 255 on to 0;
/// the count is unsigned (0 reads none, 0xFFFF reads 65,535, wrapping in the arrays' segments).
void GetNRGB(uint16_t first, uint16_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b);
/// Writes DAC entry colour from the low bytes of r, g, b (6-bit values).
void Set1RGB(uint16_t colour, uint16_t r, uint16_t g, uint16_t b);
/// Writes count entries from element 0.. of each array to DAC entries first..;
/// unsigned count, as GetNRGB.
void SetNRGB(uint16_t first, uint16_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b);
