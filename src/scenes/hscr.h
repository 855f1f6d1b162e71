/// \file
/// The horizontal scroller over two 200-row halves of a planar virtual screen
/// 640 pixels wide (VirScrW(80), 160 bytes a row).
#pragma once

#include <cstdint>

/// Copies the one-pixel column x (at least 320) of rows y .. y + 199 to column x - 320 of rows
/// 0 .. 199, a byte at a time through the processor in the column's plane, rows scrwidth (160)
/// apart. Leaves the Map Mask at 0x0F, Read Map Select at the column's plane.
void VertiCopy(uint16_t x, uint16_t y);
/// As VertiCopy, to column x - 320 of rows 200 .. 399.
void VertiCopy2(uint16_t x, uint16_t y);

/// One step, one frame: Pan moves the view a pixel right and over to the other half, and the
/// rightmost visible column is copied 320 pixels left in both halves; from column 320 it wraps
/// to (0, 200), copying nothing. Panx and Pany carry the state.
void HorizScroll();

/// vgademo's driver: "vga.pcx" stored in both halves, one HorizScroll a frame
/// until Escape is held, then text mode.
void TestHorizScroll();
