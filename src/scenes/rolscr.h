/// \file
/// The tile-map scroller and the readers of its file kinds.
#pragma once

#include <cstdint>

#include "dos/dos.h"

///@{
/// Palette arrays of the scroller and the picture pan scene (6-bit values).
extern dos::FarArray<uint8_t, 256> _R, _G, _B;
///@}

extern const uint8_t Map[3072];            ///< 48 rows of 64 cells: 0 road, 1 surroundings
extern dos::FarArray<uint8_t, 1192> map1;  ///< The built-in HMG file with the two tiles

/// The scene: planar mode, "space.pal", the tiles, 96-byte rows, the keyboard handler; one tile
/// step per held arrow, until Escape. Ends the program: prints "x,y,?X  Y  PAGE" in text mode.
[[noreturn]] void TestRolScr();
/// Reads the raw 768-byte palette file into _R, _G, _B and writes all 256 DAC entries; bytes
/// past a short file's end are 255. Returns 1, or 0 (the DAC untouched) when it cannot be opened.
int LoadPal(const char* name);
/// Reads record n (0 for the first) of an HMG file into a new far heap block, the caller's:
/// its size into *width and *height, the block into *image. Returns 1, or 0 when it fails.
int Load1Hmg(const char* name, uint16_t n, uint16_t* width, uint16_t* height, dos::FarPtr* image);
/// Index in Map of the first road cell, or 0 when there is none.
uint16_t FindRoad();
/// Puts map1's two tiles into rows 50-73 of page 3 (after painting page 0 in colour 3) and shows
/// page 3; leaves _PSEG at page 3 and returns at a vertical retrace. Returns 1.
int LoadMap();
/// Draws the 16 x 11-tile window at map position (x, y) into scroll page `page` with latched
/// copies, then calls DotScroll. Selects write mode 1 and leaves it; expects the Map Mask at 0x0F.
void DrawMap(int16_t x, int16_t y, uint16_t page, uint16_t key);
/// Shows scroll page `page` at rest, then glides one tile (24 pixels, a pixel a frame) in the
/// direction of key, an arrow's scan code: 25 Pan calls; at a map edge one Pan at rest.
void DotScroll(int16_t x, int16_t y, uint16_t page, uint16_t key);
