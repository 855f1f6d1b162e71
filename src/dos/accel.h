/// \file
/// Fast forms of the kit's routines: the one way from the kit to the
/// machine's own ways of taking a routine's accesses at once. No DOS library
/// had these; the rest of the run-time layer is dos.h.
///
/// The contract, the same for every form:
///
///     bool dos::accel::X(args)
///
/// true: X made exactly the accesses of its plain routine (named beside it
/// below) with these arguments, in order, and left memory, the latches, the
/// registers, the adapter's derived state and the clock as that routine
/// would. false: nothing was done, and the caller runs the plain routine.
///
/// The machine takes a form only where nothing could tell the difference:
/// the forms are on, no trace runs, the whole cost of the accesses (the
/// machine computes it from the arguments) ends before the next event
/// (retrace, tick, key) and before scan-out must catch up with the beam,
/// and the bytes lie in the graphics window under the write path the form
/// assumes, those it reads outside the adapter in conventional memory, none
/// wrapping its segment. The plain routine is the definition, and the kit's
/// pattern is
///
///     if (dos::accel::fillRect(seg, x1, pitch, x2, count, c)) return;
///     ... the plain accesses ...
///
/// Unless a form says otherwise, it assumes the plain planar write path
/// (write mode 0 storing the byte as it is, Bit Mask 0xFF, no set/reset,
/// unchained addressing), in which the kit draws.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dos/dos.h"

/// The fast forms of the kit's routines (the contract above).
namespace dos::accel {

// --- Pixels, spans and fills (planar/pixel.cpp) ------------------------------

/// The form of pBytePut: the pixel's plane, the store, the Map Mask back at 0x0F.
bool bytePut(uint16_t seg, uint16_t x, uint8_t colour);
/// pByteGet's accesses, the pixel read into value; under any register state.
bool byteGet(uint16_t seg, uint16_t x, uint8_t& value);
/// The form of pImgVFill, count >= 1.
bool vFill(uint16_t seg, uint16_t x, int16_t pitch, uint16_t count, uint8_t colour);
/// The form of pImgHFill, x1 <= x2.
bool hFill(uint16_t seg, uint16_t x1, uint16_t x2, uint8_t colour);
/// The form of pImgFill, x1 <= x2 and count >= 1.
bool fillRect(uint16_t seg, uint16_t x1, int16_t pitch, uint16_t x2, uint16_t count, uint8_t colour);
/// rows >= 1 runs of bytes >= 1 stores of value, the first at seg:off and
/// each further one pitch bytes on, as a dos::repStosb each (a pokeb for a
/// run of one byte: the same access), under the Map Mask as it stands: the
/// middle and the edge columns of pImgFill and the column of pImgVFill
/// where a whole fill is refused (an event falls inside it), so that the
/// rows before the event and after it are still taken in blocks.
bool storeRows(uint16_t seg, uint16_t off, int16_t pitch, uint16_t bytes, uint16_t rows, uint8_t value);

// --- Lines and shapes (planar/line.cpp, planar/pageruns.cpp) -----------------

/// A line walk's stores as line.cpp's storePoints makes them: n >= 1 stores
/// of colour at offsets of seg, each under the Map Mask beside it, every
/// mask enabling one plane.
bool linePoints(uint16_t seg, const uint16_t* offsets, const uint8_t* masks, size_t n, uint8_t colour);
/// n runs (row, x1, x2) of PageRuns::drawEach on the row table at table, or
/// with points its points (row, x, x).
bool rowRuns(FarPtr table, const uint16_t* runs, size_t n, uint8_t colour, bool points);

/// pCFCircle's clip window: columns x1 to x2, rows y1 to y2.
struct Window {
    int16_t x1;  ///< the first column
    int16_t x2;  ///< the last column
    int16_t y1;  ///< the first row
    int16_t y2;  ///< the last row
};
/// pFCircle's runs through PageRuns for 0 <= r <= 1024, or with a window
/// pCFCircle's, each cut to the window's columns and drawn only on its
/// rows, given the midpoint walk's n steps as pairs (|x|, |y|): the run
/// xc - r to xc + r on row yc, then for each step xc - x to xc + x on the
/// rows yc + y and yc - y, xc - y to xc + y on yc + x and yc - x. Inside
/// the form nothing observes the order of the stores: it stores each row's
/// union once and charges every run as the routine makes it. Taken where
/// the table gives the rows of 320 pixels one after another.
bool disc(FarPtr table, int16_t xc, int16_t yc, int16_t r, const int16_t* steps, size_t n, uint8_t colour,
          const Window* window);
/// pCircle's points through PageRuns for 0 <= r <= 1024, given the same
/// steps: the points xc + r, xc - r on row yc and xc on the rows yc + r and
/// yc - r, then for each step the eight (xc -+ x, yc -+ y) and
/// (xc -+ y, yc -+ x); or with a window pCCircle's, those of them in the
/// window alone. Taken where the table gives the rows of 320 pixels one
/// after another.
bool circle(FarPtr table, int16_t xc, int16_t yc, int16_t r, const int16_t* steps, size_t n, uint8_t colour,
            const Window* window);

// --- Column walks (planar/colwalk.h, planar/bitimg.cpp) ----------------------

/// The whole column walk of the sprites and zoomed sprites (columnWalk in
/// colwalk.h), the closing Map Mask write of 0x0F included.
bool spriteBlock(FarPtr src, int16_t rowStep, int16_t colStep, uint16_t cols, uint16_t rows, uint16_t repX,
                 uint16_t repY, uint16_t dstSeg, uint16_t x, int16_t dstPitch);
/// One destination column of columnWalk, the sprite column from dst down
/// and outportb(0x3C5, nextMask) after it (spriteColumn in colwalk.h);
/// assumes a Map Mask that enables one plane.
bool spriteColumn(FarPtr src, int16_t srcStep, uint16_t rows, FarPtr dst, int16_t dstPitch, uint16_t repeat,
                  uint8_t nextMask);
/// The whole walk of pBitImgCp and pZoomOutBitImgCp (bitWalk in bitimg.cpp),
/// the closing Map Mask write of 0x0F included.
bool bitBlock(FarPtr src, uint16_t bytes, uint16_t rows, uint16_t dstSeg, uint16_t x, int16_t dstPitch,
              uint8_t colour, uint16_t fx, uint16_t fy);
/// One destination column of bitWalk and outportb(0x3C5, nextMask) after it
/// (bitColumn in bitimg.cpp); assumes a Map Mask that enables one plane.
bool bitColumn(FarPtr src, int16_t srcStep, uint16_t rows, FarPtr dst, int16_t dstPitch, uint16_t repeat,
               unsigned shift, uint8_t colour, uint8_t nextMask);
/// pFBitImgCp's accesses for the counts taken from its arguments (bytes
/// and rows 1 to 127).
bool nibbleBlock(FarPtr src, uint16_t bytes, uint16_t rows, FarPtr dst, int16_t dstPitch, uint8_t colour);

// --- Copies (planar/blit.cpp) --------------------------------------------------

/// The form of pImgCpLU; assumes write mode 1 under unchained addressing, the latched
/// copy, and the two blocks apart.
bool latchedRows(FarPtr dst, FarPtr src, uint16_t width, uint16_t rows, int16_t srcPitch, int16_t dstPitch);

// --- Picture loads (image/loadpic.cpp) -----------------------------------------

/// n pixels of the planar loader's PlanarRows::put from pixel x (< rowPixels)
/// of the row at rowSeg on, each further row rowPixels / 64 segments on.
bool planarPixels(uint16_t rowSeg, uint16_t x, uint16_t rowPixels, const uint8_t* values, uint32_t n);
/// count pokeb(dst.seg, dst.off + i, value), i < count, as the linear loader
/// stores a run; the bytes in conventional memory, under any register state.
bool ramFill(FarPtr dst, uint8_t value, uint32_t count);

}  // namespace dos::accel
