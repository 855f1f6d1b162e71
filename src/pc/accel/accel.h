// The machine's fast forms: routines of the kit whose accesses the machine
// takes at once where nothing could tell the difference (forms.h). Programs
// reach them through the run-time layer's dos/accel.h, which states their
// contract and names each one's routine; the arguments here are the same,
// far pointers as FarAddress.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/bus.h"

namespace pc::accel {

// One name a form, for the counters (pc/testing.h).
enum class Form : uint8_t {
    BytePut,       // a pixel under its plane's Map Mask
    ByteGet,       // a pixel read through Read Map Select
    VFill,         // a column of pixels of one plane
    HFill,         // a span of pixels
    FillRect,      // a rectangle of pixels
    LinePoints,    // a line's stores, each under its Map Mask
    RowRuns,       // a shape's runs or points on the rows of a row table
    SpriteBlock,   // a transparent sprite's whole column walk
    SpriteColumn,  // one column of it and the next column's Map Mask
    BitBlock,      // a one-bit image's whole column walk
    BitColumn,     // one column of it and the next column's Map Mask
    NibbleBlock,   // a nibble-masked one-bit image
    LatchedRows,   // rows copied through the latches
    PlanarPixels,  // a picture's pixels, a Map Mask write each
    RamFill,       // a run of bytes in conventional memory
    Disc,          // a disc's runs, each row's union once
    Circle,        // a circle's points
    StoreRows,     // rows of byte stores under the Map Mask as it stands
};
constexpr size_t kForms = 18;
const char* formName(Form form);

// spans.cpp
bool bytePut(uint16_t seg, uint16_t x, uint8_t colour);
bool byteGet(uint16_t seg, uint16_t x, uint8_t& value);
bool vFill(uint16_t seg, uint16_t x, int16_t pitch, uint16_t count, uint8_t colour);
bool hFill(uint16_t seg, uint16_t x1, uint16_t x2, uint8_t colour);
bool fillRect(uint16_t seg, uint16_t x1, int16_t pitch, uint16_t x2, uint16_t count, uint8_t colour);
bool storeRows(uint16_t seg, uint16_t off, int16_t pitch, uint16_t bytes, uint16_t rows, uint8_t value);
bool linePoints(uint16_t seg, const uint16_t* offsets, const uint8_t* masks, size_t n, uint8_t colour);
bool rowRuns(FarAddress table, const uint16_t* runs, size_t n, uint8_t colour, bool points);

// discs.cpp; the clip window, columns x1 to x2 and rows y1 to y2.
struct Window {
    int32_t x1, x2, y1, y2;
};
bool disc(FarAddress table, int16_t xc, int16_t yc, int16_t r, const int16_t* steps, size_t n, uint8_t colour,
          const Window* cut);
bool circle(FarAddress table, int16_t xc, int16_t yc, int16_t r, const int16_t* steps, size_t n,
            uint8_t colour, const Window* cut);

// columns.cpp
bool spriteBlock(FarAddress src, int16_t rowStep, int16_t colStep, uint16_t cols, uint16_t rows,
                 uint16_t repX, uint16_t repY, uint16_t dstSeg, uint16_t x, int16_t dstPitch);
bool spriteColumn(FarAddress src, int16_t srcStep, uint16_t rows, FarAddress dst, int16_t dstPitch,
                  uint16_t repeat, uint8_t nextMask);
bool bitBlock(FarAddress src, uint16_t bytes, uint16_t rows, uint16_t dstSeg, uint16_t x, int16_t dstPitch,
              uint8_t colour, uint16_t fx, uint16_t fy);
bool bitColumn(FarAddress src, int16_t srcStep, uint16_t rows, FarAddress dst, int16_t dstPitch,
               uint16_t repeat, unsigned shift, uint8_t colour, uint8_t nextMask);
bool nibbleBlock(FarAddress src, uint16_t bytes, uint16_t rows, FarAddress dst, int16_t dstPitch,
                 uint8_t colour);

// copies.cpp
bool latchedRows(FarAddress dst, FarAddress src, uint16_t width, uint16_t rows, int16_t srcPitch,
                 int16_t dstPitch);

// loads.cpp
bool planarPixels(uint16_t rowSeg, uint16_t x, uint16_t rowPixels, const uint8_t* values, uint32_t n);
bool ramFill(FarAddress dst, uint8_t value, uint32_t count);

}  // namespace pc::accel
