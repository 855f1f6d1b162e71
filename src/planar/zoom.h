/// \file
/// Transparent sprites enlarged or reduced by whole-number factors, in the
/// four orientations.
///
/// Sources and destinations are those of the sprites (planar/blit.h): the
/// source offset is always the top-left byte of the width x height block,
/// colour 0 is transparent, and nothing is clipped, so the caller keeps the
/// whole output on the page. Each routine expects write mode 0 and a Bit
/// Mask of 0xFF and leaves the Map Mask at 0x0F with the sequencer index at
/// 2; a call with nothing to draw (a size or factor of 0) writes no register.
#pragma once

#include <cstdint>

#include "dos/dos.h"

/// Draws a packed width x height image at (x, y) of the drawing page, enlarged by fx and |fy|
/// (pZoomOutSprCp) when fx > 0, reduced by |fx| and |fy| (pZoomInSprCp) when fx < 0; fx = 0 or
/// fy = 0 draws nothing. y on the page, the output inside it.
void pZoomPutImgMode(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height, int16_t fx,
                     int16_t fy);

// Enlarging: every source pixel becomes an fx x fy block.

/// Draws the block enlarged at column x of row segment dstSeg: destination pixel (c, r) shows
/// source pixel (c / fx, r / fy). The Map Mask is written width x fx + 2 times.
void pZoomOutSprCp(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                   uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy);
/// As pZoomOutSprCp, upside down: (c, r) shows (c / fx, height - 1 - r / fy).
void pZoomOutSprCpUD(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                     uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy);
/// As pZoomOutSprCp, mirrored: (c, r) shows (width - 1 - c / fx, r / fy).
void pZoomOutSprCpMir(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                      uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy);
/// As pZoomOutSprCp, mirrored and upside down.
void pZoomOutSprCpMirUD(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                        uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy);

// Reducing: one pixel of every fx x fy cell, the cells counted from the
// corner where reading starts.

/// Draws the block reduced to width / fx by height / fy pixels (remainders dropped): (c, r)
/// shows (c x fx, r x fy). Needs width >= fx and height >= fy, else nothing is drawn.
void pZoomInSprCp(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                  uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy);
/// As pZoomInSprCp, upside down, the cells counted from the bottom row.
void pZoomInSprCpUD(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                    uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy);
/// As pZoomInSprCp, mirrored, the cells counted from the last column (not the plain result's
/// mirror image when fx does not divide width).
void pZoomInSprCpMir(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                     uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy);
/// As pZoomInSprCp, mirrored and upside down.
void pZoomInSprCpMirUD(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                       uint16_t dstSeg, uint16_t x, int16_t dstPitch, uint16_t fx, uint16_t fy);
