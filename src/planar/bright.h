/// \file
/// The kit's palette brightness and grey levels: as the hardware layer's
/// SetBright and SetGreyBright, but each value is written as soon as it is
/// computed, with no staging memory and no retrace wait.
#pragma once

#include <cstdint>

#include "dos/dos.h"

/// Writes DAC entries first (low byte) .. first + count - 1 from element 0.. of the arrays,
/// each component scaled by percent (scaleByPercent); a count of 0 or less writes only the index.
void brightCtrl(uint16_t first, int16_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b, int16_t percent);
/// As brightCtrl with each entry's greyLevel, truncated, then scaled, written as red, green
/// and blue alike.
void greyCtrl(uint16_t first, int16_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b, int16_t percent);
