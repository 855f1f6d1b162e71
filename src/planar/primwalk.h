// The midpoint circle walk that the outline and disc routines share with
// their clipped forms (line.cpp, clip.cpp). Private to the kit.
#pragma once

#include <cstdint>

// Walks the circle of radius r around (xc, yc): with point given, calls it
// for every outline point in the kit's order; otherwise calls run for every
// horizontal run (row, xa, xb) of the disc, ends possibly reversed when
// r = 0. The state is 32-bit, so any 16-bit radius and centre walk a true
// circle; the callbacks get 32-bit coordinates and cut or narrow them.
void pCircleWalk(int32_t xc, int32_t yc, int32_t r, void (*point)(int32_t x, int32_t y, uint16_t colour),
                 void (*run)(int32_t row, int32_t xa, int32_t xb, uint16_t colour), uint16_t colour);
