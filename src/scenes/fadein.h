/// \file
/// The palette fade scene: a picture faded out and in, in colour and in grey.
#pragma once

#include <cstdint>

#include "dos/dos.h"

///@{
/// The scene's palette, the colours at 100 percent (6-bit values). The fades
/// read it and never change it.
extern dos::FarArray<uint8_t, 256> R, G, B;
///@}

// Each takes all 256 DAC entries one percent a step, two retraces a step
// (200 frames a fade), through SetBright (colour) or SetGreyBright (grey).

/// Fades all 256 entries in from 0 to 99 percent of the arrays, one percent every two
/// retraces (SetBright): 200 frames.
void FadeIn(dos::FarPtr r, dos::FarPtr g, dos::FarPtr b);
/// Fades all 256 entries out from 100 down to 1 percent (black, since 1 percent of a 6-bit
/// value truncates to 0), as FadeIn paced.
void FadeOut(dos::FarPtr r, dos::FarPtr g, dos::FarPtr b);
/// FadeIn in grey levels (SetGreyBright).
void FadeInGrey(dos::FarPtr r, dos::FarPtr g, dos::FarPtr b);
/// FadeOut in grey levels (SetGreyBright).
void FadeOutGrey(dos::FarPtr r, dos::FarPtr g, dos::FarPtr b);

/// The scene: "zetlogo1.pcx" on the chained screen in the colours the mode set left, then
/// out, in, out, in as grey and out (about 1,000 frames, no key read); returns in text mode.
void TestFade();
