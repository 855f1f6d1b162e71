// Pixels, spans, boxes, lines, circles, their clipped forms and the clipped
// triangle fill.
#pragma once

#include <cstdint>

// Pixels, spans, boxes and fills
void pBytePut(uint16_t seg, uint16_t x, uint16_t colour);
uint16_t pByteGet(uint16_t seg, uint16_t x);
void pImgVFill(uint16_t seg, uint16_t x, int16_t pitch, uint16_t count, uint16_t colour);
void pImgHFill(uint16_t seg, uint16_t x1, uint16_t x2, uint16_t colour);
void pImgFill(uint16_t seg, uint16_t x1, int16_t pitch, uint16_t x2, uint16_t count, uint16_t colour);
void pBox2(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);
void pBoxL(int16_t x, int16_t y, int16_t width, int16_t height, uint16_t colour);

// Lines and circles
void pLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);
void pLineXR(uint16_t seg, uint16_t x, uint16_t dx, uint16_t dy, int16_t pitch, uint16_t colour);
void pLineXL(uint16_t seg, uint16_t x, uint16_t dx, uint16_t dy, int16_t pitch, uint16_t colour);
void pLineYR(uint16_t seg, uint16_t x, uint16_t dx, uint16_t dy, int16_t pitch, uint16_t colour);
void pLineYL(uint16_t seg, uint16_t x, uint16_t dx, uint16_t dy, int16_t pitch, uint16_t colour);
void pCircle(int16_t xc, int16_t yc, int16_t r, uint16_t colour);
void pFCircle(int16_t xc, int16_t yc, int16_t r, uint16_t colour);

// Clipped primitives
void pCSetP(int16_t x, int16_t y, uint16_t colour);
void pCLineH2(int16_t x1, int16_t y, int16_t x2, uint16_t colour);
void pCLineV2(int16_t x, int16_t y1, int16_t y2, uint16_t colour);
void pCBar2(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);
void pCBox2(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);
void pCBoxL(int16_t x, int16_t y, int16_t width, int16_t height, uint16_t colour);
void pCLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint16_t colour);
void pCCircle(int16_t xc, int16_t yc, int16_t r, uint16_t colour);
void pCFCircle(int16_t xc, int16_t yc, int16_t r, uint16_t colour);

// Clipped triangle fill
void pCTriFill(int16_t xa, int16_t ya, int16_t xb, int16_t yb, int16_t xc, int16_t yc, uint16_t fillColour,
               uint16_t edgeColour);
