/// \file
/// One-bit images drawn in one colour: a set bit stores the colour, a clear
/// bit leaves the page as it was.
///
/// An image is rows of bytesPerRow bytes, packed (bytesPerRow is also the
/// pitch), eight pixels a byte. Both counts are the low bytes of their
/// arguments and must be 1 to 127; outside that, as for a factor of 0,
/// nothing is drawn and no register written. Nothing is clipped. Each
/// routine expects write mode 0 and a Bit Mask of 0xFF and leaves the Map
/// Mask at 0x0F with the sequencer index at 2.
#pragma once

#include <cstdint>

/// Draws the image at srcSeg:srcOff as 8 x bytesPerRow by rows pixels at column x of row segment
/// dstSeg, rows dstPitch apart, bit 7 leftmost; the Map Mask is written once a column.
void pBitImgCp(uint16_t srcSeg, uint16_t srcOff, uint16_t bytesPerRow, uint16_t rows, uint16_t dstSeg,
               uint16_t x, int16_t dstPitch, uint16_t colour);
/// As pBitImgCp with every bit an fx x fy block (factors >= 1): 8 x bytesPerRow x fx by
/// rows x fy pixels.
void pZoomOutBitImgCp(uint16_t srcSeg, uint16_t srcOff, uint16_t bytesPerRow, uint16_t rows, uint16_t dstSeg,
                      uint16_t x, int16_t dstPitch, uint16_t colour, uint16_t fx, uint16_t fy);
/// Draws the image at byte dstOff of segment dstSeg (a column that is a multiple of 4) in the
/// nibble order: high nibble pixels 0-3, low nibble 4-7, bit k of a nibble its group's plane k.
void pFBitImgCp(uint16_t srcSeg, uint16_t srcOff, uint16_t bytesPerRow, uint16_t rows, uint16_t dstSeg,
                uint16_t dstOff, int16_t dstPitch, uint16_t colour);
