// The DAC's block transfers, shared by the two families of DAC routines (the
// kit's and evga's), which differ only in how they read their counts.
//
// The colour index is written once and the DAC advances it after every
// third component, so a run that passes colour 255 continues at colour 0.
// Element k of each array belongs to the k-th entry of the run; the arrays
// are far pointers and their offsets wrap within their segments.
#pragma once

#include <cstdint>

#include "core/vgaregs.h"
#include "dos/dos.h"

inline void dacReadRun(uint8_t first, uint32_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b) {
    dos::outportb(DAC_READ_INDEX, first);
    for (uint32_t k = 0; k < count; ++k) {
        dos::pokeb(r + int(k), dos::inportb(DAC_DATA));
        dos::pokeb(g + int(k), dos::inportb(DAC_DATA));
        dos::pokeb(b + int(k), dos::inportb(DAC_DATA));
    }
}

inline void dacWriteRun(uint8_t first, uint32_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b) {
    dos::outportb(DAC_WRITE_INDEX, first);
    for (uint32_t k = 0; k < count; ++k) {
        dos::outportb(DAC_DATA, dos::peekb(r + int(k)));
        dos::outportb(DAC_DATA, dos::peekb(g + int(k)));
        dos::outportb(DAC_DATA, dos::peekb(b + int(k)));
    }
}

inline void dacWriteOne(uint8_t colour, uint8_t r, uint8_t g, uint8_t b) {
    dos::outportb(DAC_WRITE_INDEX, colour);
    dos::outportb(DAC_DATA, r);
    dos::outportb(DAC_DATA, g);
    dos::outportb(DAC_DATA, b);
}
