/// \file
/// The zoom scene: a picture on the chained 320 x 200 screen redrawn as a
/// mosaic of ever larger square blocks and back, timed with the BIOS ticks.
#pragma once

#include <cstdint>

#include "dos/dos.h"

// Row tables: segments whose offset 0 is the first byte of a row.

/// The picture's row table (room for 400; the scene fills 200).
extern dos::FarArray<uint16_t, 400> _SE;
/// The chained screen's row table: entry y = 0xA000 + 20 y.
extern dos::FarArray<uint16_t, 200> _PPSE;

/// One row of blocks from offset 0 of srcSeg to offset 0 of dstSeg: each f-th source byte stored
/// f times, cut short at rowEnd (320); f = 0 draws nothing.
void ZoomCopy(uint16_t srcSeg, uint16_t dstSeg, uint16_t rowEnd, uint16_t f);
/// Fills 200 entries of table: the rows of a linear picture width pixels wide stored from the
/// first paragraph boundary past buffer (its segment + 1, then width / 16 paragraphs a row).
void SetAddress(dos::FarPtr buffer, dos::FarPtr table, uint16_t width);
/// Fills 200 entries of table with the chained screen's row segments, 0xA000 + 20 y.
void SetVAddress(dos::FarPtr table);
/// Draws the picture as blocks of 1, 2, .., steps pixels, each the picture's pixel at the block's
/// top-left corner, straight onto the visible screen with no retrace wait.
void ZoomIn(dos::FarPtr picture, dos::FarPtr screen, uint16_t steps);
/// As ZoomIn with blocks of steps + 1, steps, .., 1: one pass more, ending with the whole picture.
void ZoomOut(dos::FarPtr picture, dos::FarPtr screen, uint16_t steps);
/// The scene: "screen00.pcx" on the chained screen; after a key 64 passes up and 65 down,
/// unpaced, then the two passes' BIOS ticks in text mode, with no line end: "T1= 17, T2= 17".
void TestZoom();
