// Register helpers of the evga module: modes, retrace waits, scrolling,
// plane and write-mode selection, DAC access.
//
// All values that the routines take as a byte are passed in a 16-bit word
// of which only the low byte is used. None of them checks its arguments.
#pragma once

#include <cstdint>

#include "dos/dos.h"

extern uint16_t scrwidth;  // bytes per displayed row (VirScrW sets twice its argument)
extern uint16_t Panx;      // pan position kept for the horizontal scroller
extern uint16_t Pany;

void SetVgaMode();
void SetPlaneMode();
void SetTextMode();
void VertiRetrace();
void HorizRetrace();
void StartAdd(uint16_t address);
void VirScrW(uint16_t words);
void SplitScr(uint16_t line);
void Pan(uint16_t x, int16_t y);
void RowScan(uint16_t line);
void SetFunc(uint16_t value);
void WritePlane(uint16_t mask);
void ReadPlane(uint16_t plane);
void BitMask(uint16_t mask);
void WriteMode(uint16_t mode);
void Get1RGB(uint16_t colour, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b);
void GetNRGB(uint16_t first, uint16_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b);
void Set1RGB(uint16_t colour, uint16_t r, uint16_t g, uint16_t b);
void SetNRGB(uint16_t first, uint16_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b);
