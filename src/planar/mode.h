// The kit's mode and DAC routines and the shared description of video
// memory: the row-segment table, the drawing page pointer, the clip window.
#pragma once

#include <cstdint>

#include "dos/dos.h"

// Row segments: entry 200 * k + y is the segment of row y of page k
// (0xA000 + 1000 * k + 5 * y). Zero until vga320Mode fills it.
extern dos::FarArray<uint16_t, 800> _PSE;
// Points at the 200-entry block of _PSE of the page the kit draws on.
extern dos::FarPtr _PSEG;
// Clip window, inclusive bounds.
extern int16_t _XL, _XR, _YL, _YR;

int vga320Mode();
int vgaTextMode();
void setStAdd(uint16_t address);
void planeMode();
void writeMode(uint16_t mode);
void get1DACR(uint16_t colour, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b);
void getNDACR(uint16_t first, int16_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b);
void set1DACR(uint16_t colour, uint16_t r, uint16_t g, uint16_t b);
void setNDACR(uint16_t first, int16_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b);
void setRGBPalette();

// Segment of row y of the drawing page (entry y of the block _PSEG points at).
inline uint16_t pageRowSeg(int16_t y) { return dos::FarView<uint16_t>(_PSEG)[uint16_t(y)]; }
