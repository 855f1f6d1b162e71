/// \file
/// Palette brightness and grey levels of the hardware layer: a run of DAC
/// entries written at a percentage of the colours held in three palette
/// arrays, which stay untouched, so stepping the percentage fades a picture
/// in or out without losing its colours.
#pragma once

#include <cstdint>

#include "dos/dos.h"

///@{
/// Staging arrays, kept between calls: element i holds what SetBright
/// (r1, g1, b1) or SetGreyBright (grey) last computed for DAC entry first + i;
/// a call overwrites only its count leading elements.
extern dos::FarArray<uint8_t, 256> r1, g1, b1, grey;
///@}

// Both compute the whole run into their staging arrays, wait for the start
// of the next vertical retrace and then write it to the DAC in one burst, so
// the change falls between two frames. Element i of each source array goes
// to DAC entry first + i; only the low byte of first reaches the port. The
// count is unsigned and at most 256, the size of the arrays.

/// Writes DAC entries first .. first + count - 1 at percent of element 0.. of the three
/// arrays (scaleByPercent), staged in r1, g1, b1 and sent after VertiRetrace; count <= 256.
void SetBright(uint16_t first, uint16_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b, int16_t percent);
/// As SetBright with each entry's greyLevel, truncated, then scaled, staged in grey and
/// sent as red, green and blue alike.
void SetGreyBright(uint16_t first, uint16_t count, dos::FarPtr r, dos::FarPtr g, dos::FarPtr b,
                   int16_t percent);

// The arithmetic both families of brightness routines share.

/// value * percent / 100, truncated. Between 0 and 100 percent a 6-bit value
/// stays a 6-bit value and is sent as it is; outside that range the result is
/// held to the DAC's 0..63, so 150 percent brightens a colour to white rather
/// than wrapping it round to a dark one.
inline uint8_t scaleByPercent(uint8_t value, int16_t percent) {
    int scaled = value * percent / 100;
    if (percent >= 0 && percent <= 100) return uint8_t(scaled);
    return uint8_t(scaled < 0 ? 0 : scaled > 63 ? 63 : scaled);
}

/// scaleByPercent over n values in place. Between 0 and 100 percent the
/// product fits in 16 bits, which lets the compiler divide eight at a time.
inline void scaleRun(uint8_t* values, uint32_t n, int16_t percent) {
    if (percent >= 0 && percent <= 100) {
        const uint16_t p = uint16_t(percent);
        for (uint32_t k = 0; k < n; ++k) values[k] = uint8_t(uint16_t(values[k] * p) / 100);
    } else {
        for (uint32_t k = 0; k < n; ++k) values[k] = scaleByPercent(values[k], percent);
    }
}

/// One grey level for an entry: 3, 5 and 2 tenths of red, green and blue,
/// truncated (not the broadcast luminance weights).
inline uint8_t greyLevel(uint8_t r, uint8_t g, uint8_t b) { return uint8_t((3 * r + 5 * g + 2 * b) / 10); }
