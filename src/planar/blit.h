/// \file
/// Planar fills, block copies and transparent sprites.
///
/// A linear image is one byte a pixel, rows a pitch apart; the sprites leave
/// its colour 0 out. A planar block is given by a row segment (an entry of
/// _PSE), the pixel column x of its left edge and the pitch between its rows.
/// The sprites expect write mode 0 and a Bit Mask of 0xFF and leave the Map
/// Mask at 0x0F with the sequencer index at 2. The latched copies (pImgCpLU,
/// p8x8BlockCp, pVRAMSprCp) run under the write mode their caller sets,
/// write mode 1 for four pixels a byte. Only the clipped sprites check
/// anything; the rest trust their arguments, blocks inside their segments.
#pragma once

#include <cstdint>

#include "dos/dos.h"

/// Draws a packed width x height image with its top-left corner at (x, y) of the drawing page,
/// clipped, colour 0 transparent, in the orientation given: 1 mirrored, 2 upside down, 3 both,
/// any other plain.
void pPutImgMode(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height, int16_t orientation);
/// The packed image plain at (x, y) of the drawing page, cut to the clip window without
/// shifting it; takes any arguments, and an empty cut (or size 0) writes no register.
void pCTrpRImg0(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height);
/// As pCTrpRImg0, mirrored.
void pCTrpRImg1(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height);
/// As pCTrpRImg0, upside down.
void pCTrpRImg2(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height);
/// As pCTrpRImg0, mirrored and upside down.
void pCTrpRImg3(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height);
/// Unclipped transparent copy of the width x height block whose top-left byte is srcSeg:srcOff
/// (rows srcPitch apart) to column x of row segment dstSeg (rows dstPitch apart); sizes >= 1.
void pSprCp(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
            uint16_t dstSeg, uint16_t x, int16_t dstPitch);
/// As pSprCp, the block upside down (srcOff still its top-left byte).
void pSprCpUD(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
              uint16_t dstSeg, uint16_t x, int16_t dstPitch);
/// As pSprCp, the block mirrored.
void pSprCpMir(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
               uint16_t dstSeg, uint16_t x, int16_t dstPitch);
/// As pSprCp, the block mirrored and upside down.
void pSprCpMirUD(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                 uint16_t dstSeg, uint16_t x, int16_t dstPitch);
/// Copies the width x height planar block at column x of row segment srcSeg into a linear image
/// at dstSeg:dstOff, colour 0 included; sizes >= 1. Expects read mode 0; leaves the graphics
/// controller index at 4 and Read Map Select at (x + width) mod 4, the Map Mask untouched.
void pGetImage(uint16_t srcSeg, uint16_t x, int16_t srcPitch, uint16_t width, uint16_t height,
               uint16_t dstSeg, uint16_t dstOff, int16_t dstPitch);
/// Copies height (>= 1) rows of widthBytes bytes (0 copies nothing) a byte a transfer, rows
/// srcPitch and dstPitch apart. Programs no register: video to video under write mode 1 each
/// byte moves four latched pixels into the planes the Map Mask enables.
void pImgCpLU(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t widthBytes, uint16_t height,
              uint16_t dstSeg, uint16_t dstOff, int16_t dstPitch);
/// Copies 16 consecutive source bytes to 8 rows of 2 bytes dstPitch apart, a 16-bit transfer
/// a row. Programs no register; video to video under write mode 1 both bytes of a row carry the
/// latches of the second source byte, so latched copies that keep every byte use pImgCpLU.
void p8x8BlockCp(uint16_t srcSeg, uint16_t srcOff, uint16_t dstSeg, uint16_t dstOff, int16_t dstPitch);
/// Latched copy of a widthBytes x height rectangle of segment 0xA000 from srcOff to dstOff, each
/// byte into the planes its mask byte (maskSeg:maskOff, laid out as the source) enables; under
/// the caller's write mode 1, sizes >= 1. Leaves the Map Mask at 0x0F, sequencer index 2.
void pVRAMSprCp(uint16_t srcOff, int16_t pitch, uint16_t widthBytes, uint16_t height, uint16_t maskSeg,
                uint16_t maskOff, uint16_t dstOff, int16_t dstPitch);
/// Copies count bytes from srcSeg:srcOff to dstSeg:dstOff in ascending order, one a transfer,
/// overlap untreated; programs no register.
void memCopy(uint16_t srcSeg, uint16_t srcOff, uint16_t count, uint16_t dstSeg, uint16_t dstOff);
/// Stores count bytes of the colour from seg:off (an odd first byte alone, then words); programs
/// no register, so in video memory the Map Mask in force picks the planes (0x0F: all four).
void imgHFill(uint16_t seg, uint16_t off, uint16_t count, uint16_t colour);
