// Reading a user's PNG for `vgaassets png2pcx`.
#pragma once

#include <string>

#include "pcx.h"
#include "quantise.h"

namespace assets {

// Reads the PNG at path: an indexed one into `indexed` (its palette and
// indices), any other into `rgb` (grey widened, 16 bits cut to 8, alpha
// dropped over black); isIndexed tells which. False, with a message that
// names the file, when the file cannot be read, is not a PNG libpng accepts,
// or has more than 1,048,576 pixels (refused before anything is allocated).
bool readPng(const char* path, Picture& indexed, RgbImage& rgb, bool& isIndexed, std::string& error);

// A palette for png2pcx --palette: a raw 768-byte file (256 RGB triples,
// 6-bit DAC values as the scenes' .pal files hold them, or 8-bit ones when
// a byte passes 63: sixBit tells which), or the 256-colour trailer of a PCX.
// False with a message naming the file when it is neither.
bool readPalette(const char* path, std::array<Rgb8, 256>& palette, bool& sixBit, std::string& error);

struct PngToPcx {
    const std::array<Rgb8, 256>* palette = nullptr;  // map onto these colours; null: as below
    bool dither = false;                             // error diffusion when colours are mapped
};

// The 256-colour picture png2pcx writes for the PNG at path: onto the given
// palette when there is one; else an indexed PNG keeps its palette and
// indices (keptPalette), any other gets a median-cut palette of its
// colours. False with a message as readPng's, or naming the file and "out
// of memory".
bool pngToPicture(const char* path, const PngToPcx& how, Picture& picture, bool& keptPalette,
                  std::string& error);

}  // namespace assets
