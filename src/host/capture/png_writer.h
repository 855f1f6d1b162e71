// PNG output: 8-bit indexed pictures with their 256-colour palette, and
// true-colour ones for the views and the smoothly scaled captures.
//
//   bool ok = host::writePng("shot.png", w, h, pixels, stride, palette);
//
// pixels holds h rows of w palette indices, row y starting at
// pixels + y * stride. palette holds the 256 colours. The file variant
// returns false (and leaves no partial file) when the file cannot be written;
// the memory variant appends the encoded file to out. The output depends on
// the arguments only (no time stamp), so equal pictures give equal files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/capture/image.h"
#include "pc/machine.h"

namespace host {

bool writePng(const std::string& path, int width, int height, const uint8_t* pixels, int stride,
              const pc::Rgb* palette);
bool writePngToMemory(std::vector<uint8_t>& out, int width, int height, const uint8_t* pixels, int stride,
                      const pc::Rgb* palette);

inline bool writePng(const std::string& path, const IndexedImage& image) {
    return writePng(path, image.width, image.height, image.pixels.data(), image.width, image.palette.data());
}

// A true-colour PNG (8 bits a channel) of the picture; false as above.
bool writePng(const std::string& path, const RgbImage& image);
bool writePngToMemory(std::vector<uint8_t>& out, const RgbImage& image);

// Reads an 8-bit indexed PNG back (for tests and tools); false when the data
// is not one.
bool readPng(const std::vector<uint8_t>& data, IndexedImage& out);
// Reads any PNG back as true colour (for tests); false when the data is none.
bool readPng(const std::vector<uint8_t>& data, RgbImage& out);

}  // namespace host
