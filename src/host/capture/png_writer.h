// PNG output: 8-bit indexed pictures with their 256-colour palette, and
// true-colour ones for the views and the smoothly scaled captures.
//
//   std::string error;
//   bool ok = host::writePng("shot.png", w, h, pixels, stride, palette, error);
//
// pixels holds h rows of w palette indices, row y starting at
// pixels + y * stride. palette holds the 256 colours. The file variants
// write through host/output/output_file.h: false with error ("cannot write
// 'shot.png': ...") when the file cannot be written, and then the target
// keeps what it held. The memory variants append the encoded file to out.
// The output depends on the arguments only (no time stamp), so equal
// pictures give equal files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/capture/image.h"
#include "host/output/output_file.h"
#include "pc/machine.h"

namespace host {

bool writePng(const std::string& path, int width, int height, const uint8_t* pixels, int stride,
              const pc::Rgb* palette, std::string& error, OutputFile::Claim claim = OutputFile::Claim::Replace);
bool writePngToMemory(std::vector<uint8_t>& out, int width, int height, const uint8_t* pixels, int stride,
                      const pc::Rgb* palette);

inline bool writePng(const std::string& path, const IndexedImage& image, std::string& error,
                     OutputFile::Claim claim = OutputFile::Claim::Replace) {
    return writePng(path, image.width, image.height, image.pixels.data(), image.width, image.palette.data(),
                    error, claim);
}

// A true-colour PNG (8 bits a channel) of the picture; false as above.
bool writePng(const std::string& path, const RgbImage& image, std::string& error,
              OutputFile::Claim claim = OutputFile::Claim::Replace);
bool writePngToMemory(std::vector<uint8_t>& out, const RgbImage& image);

// Reads an 8-bit indexed PNG back (for tests and tools); false when the data
// is not one.
bool readPng(const std::vector<uint8_t>& data, IndexedImage& out);
// Reads any PNG back as true colour (for tests); false when the data is none.
bool readPng(const std::vector<uint8_t>& data, RgbImage& out);

}  // namespace host
