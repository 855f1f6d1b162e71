// Planar fills, block copies and transparent sprites.
#pragma once

#include <cstdint>

#include "dos/dos.h"

void pPutImgMode(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height, int16_t orientation);
void pCTrpRImg0(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height);
void pCTrpRImg1(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height);
void pCTrpRImg2(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height);
void pCTrpRImg3(int16_t x, int16_t y, dos::FarPtr image, uint16_t width, uint16_t height);
void pSprCp(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
            uint16_t dstSeg, uint16_t x, int16_t dstPitch);
void pSprCpUD(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
              uint16_t dstSeg, uint16_t x, int16_t dstPitch);
void pSprCpMir(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
               uint16_t dstSeg, uint16_t x, int16_t dstPitch);
void pSprCpMirUD(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t width, uint16_t height,
                 uint16_t dstSeg, uint16_t x, int16_t dstPitch);
void pGetImage(uint16_t srcSeg, uint16_t x, int16_t srcPitch, uint16_t width, uint16_t height,
               uint16_t dstSeg, uint16_t dstOff, int16_t dstPitch);
void pImgCpLU(uint16_t srcSeg, uint16_t srcOff, int16_t srcPitch, uint16_t widthBytes, uint16_t height,
              uint16_t dstSeg, uint16_t dstOff, int16_t dstPitch);
void p8x8BlockCp(uint16_t srcSeg, uint16_t srcOff, uint16_t dstSeg, uint16_t dstOff, int16_t dstPitch);
void pVRAMSprCp(uint16_t srcOff, int16_t pitch, uint16_t widthBytes, uint16_t height, uint16_t maskSeg,
                uint16_t maskOff, uint16_t dstOff, int16_t dstPitch);
void memCopy(uint16_t srcSeg, uint16_t srcOff, uint16_t count, uint16_t dstSeg, uint16_t dstOff);
void imgHFill(uint16_t seg, uint16_t off, uint16_t count, uint16_t colour);
