// PCX picture loading.
#pragma once

#include <cstdint>

#include "dos/dos.h"

int GetPcxPal(const char* name, dos::FarPtr red, dos::FarPtr green, dos::FarPtr blue);
void LoadPcx(const char* name, uint16_t seg);
void LoadPcx2(const char* name, uint16_t seg, uint16_t off);
void pLoadPcx(const char* name, uint16_t rowSeg);
