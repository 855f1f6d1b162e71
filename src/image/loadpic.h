/// \file
/// PCX picture loading.
///
/// The readers take a 256-colour PCX file (manufacturer byte 10, version 5)
/// by its name in the working directory, read it through a buffered stream
/// and close it before they return. The picture loaders never read the
/// picture's size: they decode everything after the 128-byte header as one
/// run-length stream up to their limit, so the palette trailer lands behind
/// the picture when there is room, and a file they cannot open or accept
/// ends the program through escapeFailure (".pcx not exits", "pcx exists but
/// not pcx or not 256color"): text mode, the message, status 0.
#pragma once

#include <cstdint>

#include "dos/dos.h"

/// Reads the 256-entry palette at the end of the file into the arrays as 6-bit values (each
/// byte shifted right by two). Returns 1, or 0 with the arrays untouched when the file cannot be
/// opened, is no version-5 PCX or has no 12 before its last 768 bytes. Touches no port.
int GetPcxPal(const char* name, dos::FarPtr red, dos::FarPtr green, dos::FarPtr blue);
/// LoadPcx2 at offset 0 of seg: at segment 0xA000 in mode 0x13, the chained 320 x 200 screen.
void LoadPcx(const char* name, uint16_t seg);
/// Decodes the file to seg:off on, a byte a pixel, the offset wrapping within the segment, at
/// most 65,535 bytes (the caller's room). Leaves the Map Mask at 0x0F with the sequencer index at 2.
void LoadPcx2(const char* name, uint16_t seg, uint16_t off);
/// Decodes the file into unchained video memory as rows of 320 pixels from row segment rowSeg
/// (rows 5 segments apart), at most 128,000 pixels (400 rows); a Map Mask write a pixel. Expects
/// write mode 0 and Bit Mask 0xFF; leaves the Map Mask at 0x0F with the sequencer index at 2.
void pLoadPcx(const char* name, uint16_t rowSeg);
