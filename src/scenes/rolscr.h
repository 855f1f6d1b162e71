// The tile-map scroller and the readers of its file kinds.
#pragma once

#include <cstdint>

#include "dos/dos.h"

// Palette arrays of the scroller and the picture pan scene (6-bit values).
extern dos::FarArray<uint8_t, 256> _R, _G, _B;

extern const uint8_t Map[3072];           // 48 rows of 64 cells: 0 road, 1 surroundings
extern dos::FarArray<uint8_t, 1192> map1;  // the built-in HMG file with the two tiles

[[noreturn]] void TestRolScr();
int LoadPal(const char* name);
int Load1Hmg(const char* name, uint16_t n, uint16_t* width, uint16_t* height, dos::FarPtr* image);
uint16_t FindRoad();
int LoadMap();
void DrawMap(int16_t x, int16_t y, uint16_t page, uint16_t key);
void DotScroll(int16_t x, int16_t y, uint16_t page, uint16_t key);
