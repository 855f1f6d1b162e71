/// \file
/// Pixels, spans, boxes, lines, circles, their clipped forms and the clipped
/// triangle fill.
///
/// Every routine here expects the drawing state that vga320Mode leaves
/// (write mode 0, Bit Mask 0xFF) and, when it writes pixels, leaves the Map
/// Mask at 0x0F with the sequencer index at 2. A colour is the low byte of
/// its word. The unclipped routines trust their arguments: every pixel they
/// draw lies on the page and within the 64 KiB from the row segment. The pC
/// routines take any coordinates, draw only what lies in the clip window
/// (_XL, _XR, _YL, _YR, which the caller keeps on the page) and write no
/// register when they draw nothing. Routines given x and y draw on the page
/// _PSEG selects, rows 80 bytes apart.
#pragma once

#include <cstdint>

// Pixels, spans, boxes and fills

/// Sets pixel x of the row at seg: two 16-bit sequencer writes, the pixel's plane, then 0x0F.
void pBytePut(uint16_t seg, uint16_t x, uint16_t colour);
/// Returns pixel x of the row at seg (0 to 255). Expects read mode 0; leaves Read Map Select
/// at plane x mod 4 with the graphics controller index at 4, the Map Mask untouched.
uint16_t pByteGet(uint16_t seg, uint16_t x);
/// Sets pixel x in count rows, the first at seg and each further one pitch bytes on;
/// a count of 0 draws nothing and writes no register.
void pImgVFill(uint16_t seg, uint16_t x, int16_t pitch, uint16_t count, uint16_t colour);
/// Sets pixels x1 to x2 (both included) of the row at seg, the middle bytes four pixels a
/// store; needs x1 <= x2 (reversed ends draw nothing and write no register).
void pImgHFill(uint16_t seg, uint16_t x1, uint16_t x2, uint16_t colour);
/// Fills columns x1 to x2 (both included) of count rows, the first at seg and each further
/// one pitch bytes on; needs x1 <= x2 and count >= 1 (else nothing, no register written).
void pImgFill(uint16_t seg, uint16_t x1, int16_t pitch, uint16_t x2, uint16_t count, uint16_t colour);
/// Outlines the rectangle with corners (x1, y1) and (x2, y2), corners included; needs
/// x1 <= x2, y1 <= y2 (else nothing) and the whole rectangle on the page.
void pBox2(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);
/// Outlines the width x height rectangle whose top-left corner is (x, y); needs it on the
/// page, and draws nothing for a width or height below 1.
void pBoxL(int16_t x, int16_t y, int16_t width, int16_t height, uint16_t colour);

// Lines and circles

/// Draws the line from (x1, y1) to (x2, y2), both ends included (Bresenham's, from the upper
/// end down, so swapping the ends draws the same pixels); both ends on the page.
void pLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);
/// x-major octant of pLine towards increasing x: dx + 1 pixels from pixel x of the row at seg,
/// each step down pitch bytes on; needs dx >= 1 and dy <= dx. The Map Mask is written each pixel.
void pLineXR(uint16_t seg, uint16_t x, uint16_t dx, uint16_t dy, int16_t pitch, uint16_t colour);
/// As pLineXR, towards decreasing x.
void pLineXL(uint16_t seg, uint16_t x, uint16_t dx, uint16_t dy, int16_t pitch, uint16_t colour);
/// y-major octant of pLine towards increasing x: dy + 1 pixels, one row (pitch bytes) a step;
/// needs dy >= 1 and dx <= dy. The Map Mask is written only on sideways steps.
void pLineYR(uint16_t seg, uint16_t x, uint16_t dx, uint16_t dy, int16_t pitch, uint16_t colour);
/// As pLineYR, towards decreasing x (pLine's vertical lines too).
void pLineYL(uint16_t seg, uint16_t x, uint16_t dx, uint16_t dy, int16_t pitch, uint16_t colour);
/// Outlines the circle of radius r around (xc, yc), midpoint algorithm, one pBytePut a point;
/// r = 0 plots the centre and its four diagonal neighbours. The whole circle on the page.
void pCircle(int16_t xc, int16_t yc, int16_t r, uint16_t colour);
/// Fills the disc of radius r around (xc, yc) with pCircle's walk, one pImgHFill a run; r = 0
/// draws the centre with three-pixel runs above and below, r < 0 nothing. The disc on the page.
void pFCircle(int16_t xc, int16_t yc, int16_t r, uint16_t colour);

// Clipped primitives

/// Sets pixel (x, y) when it lies inside the clip window.
void pCSetP(int16_t x, int16_t y, uint16_t colour);
/// Horizontal run on row y from x1 to x2, both included, in either order, cut to the window.
void pCLineH2(int16_t x1, int16_t y, int16_t x2, uint16_t colour);
/// Vertical run in column x from y1 to y2, both included, in either order, cut to the window.
void pCLineV2(int16_t x, int16_t y1, int16_t y2, uint16_t colour);
/// Filled rectangle with corners (x1, y1) and (x2, y2) in either order, cut to the window
/// and drawn with one pImgFill.
void pCBar2(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);
/// Rectangle outline with corners (x1, y1) and (x2, y2): top, bottom, left and right side,
/// each cut to the window by itself.
void pCBox2(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);
/// Rectangle outline with top-left corner (x, y) and the given size, as pCBox2; the far
/// corner is formed in 32 bits, so a rectangle past the 16-bit range does not wrap.
void pCBoxL(int16_t x, int16_t y, int16_t width, int16_t height, uint16_t colour);
/// The part of the line from (x1, y1) to (x2, y2) that lies in the window, drawn with pLine;
/// an end outside moves to the line's crossing with the window's border (truncated).
void pCLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);
/// The points of pCircle's outline that lie in the window, each tested by itself.
void pCCircle(int16_t xc, int16_t yc, int16_t r, uint16_t colour);
/// pFCircle's disc with every run cut to the window; r = 0 as pFCircle, r < 0 only the run
/// through the centre, from xc - |r| to xc + |r|.
void pCFCircle(int16_t xc, int16_t yc, int16_t r, uint16_t colour);

// Clipped triangle fill

/// Fills the triangle (xa, ya), (xb, yb), (xc, yc) with fillColour, then draws its three
/// edges over the fill with edgeColour (pCLine), all cut to the window; vertices in any
/// order, any 16-bit values.
void pCTriFill(int16_t xa, int16_t ya, int16_t xb, int16_t yb, int16_t xc, int16_t yc, uint16_t fillColour,
               uint16_t edgeColour);
