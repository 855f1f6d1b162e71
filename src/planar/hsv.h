/// \file
/// Palette entries as hue, saturation and value. Hue 0 to 96 on a circle of
/// 16 steps a sector (magenta 0 and 96, red 16, yellow 32, green 48, cyan 64,
/// blue 80; up to 100 accepted), saturation 0 to 100 percent, value 0 to 63
/// (the largest component). Outputs and arrays are far pointers to bytes.
///
/// Integer arithmetic only, every division truncated toward zero. Entries are
/// read and written one at a time with get1DACR and set1DACR, with no retrace
/// wait; a count is signed, 0 or less doing nothing, and at most 256.
#pragma once

#include <cstdint>

#include "dos/dos.h"

/// Converts a colour (6-bit components) to hue, saturation and value; greys have hue and
/// saturation 0, and where two components share the largest the later of red, green, blue
/// decides the hue ((63, 63, 0) is 33). Returns 0.
int RGB2HSV(uint16_t red, uint16_t green, uint16_t blue, dos::FarPtr hue, dos::FarPtr saturation,
            dos::FarPtr value);
/// Converts hue, saturation and value to a colour, each component held to 0..63; saturation 0
/// is the grey of the value, a hue above 100 stores nothing. Returns 0.
int HSV2RGB(uint16_t hue, uint16_t saturation, uint16_t value, dos::FarPtr red, dos::FarPtr green,
            dos::FarPtr blue);
/// Reads DAC entry (low byte) and converts it with RGB2HSV.
void getHSV(uint16_t entry, dos::FarPtr hue, dos::FarPtr saturation, dos::FarPtr value);
/// Converts with HSV2RGB and writes DAC entry (low byte); a hue above 100 writes the grey of
/// the value.
void setHSV(uint16_t entry, uint16_t hue, uint16_t saturation, uint16_t value);
/// getHSV of entries first + i (past 255 on at 0) into element i of the arrays, i < count.
void getNHSV(uint16_t first, int16_t count, dos::FarPtr hue, dos::FarPtr saturation, dos::FarPtr value);
/// setHSV of element i of the arrays to entry first + i, i < count.
void setNHSV(uint16_t first, int16_t count, dos::FarPtr hue, dos::FarPtr saturation, dos::FarPtr value);
/// For i < count: element i of the palette arrays (only read) as hue, saturation and value, each
/// scaled by its percentage, converted back and written to entry first + i. The hue is scaled,
/// not turned: below 100 percent every hue moves toward 0.
void HSVCtrl(uint16_t first, int16_t count, dos::FarPtr red, dos::FarPtr green, dos::FarPtr blue,
             int16_t huePercent, int16_t saturationPercent, int16_t valuePercent);
