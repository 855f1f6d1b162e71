// A 256-colour PCX writer (version 5, RLE, one 8-bit plane, palette
// trailer), and the picture type the asset generators draw into.
//
//   assets::Picture pic(320, 200);
//   pic.at(x, y) = 15;  pic.palette[15] = {255, 255, 255};
//   std::vector<uint8_t> bytes = assets::encodePcx(pic);   // in memory
//   bool ok = assets::writePcx("out.pcx", pic);           // to a file
//
// Rows are `width` bytes with no padding (stride == width); the encoder pads
// each scan line to an even byte count as the format requires.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assets {

struct Rgb8 {
    uint8_t r = 0, g = 0, b = 0;
};

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;      // width * height palette indices, row-major
    std::array<Rgb8, 256> palette{};  // 8-bit components

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
    uint8_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The whole file: 128-byte header, RLE scan lines (runs never cross a scan
// line, at most 63 long; bytes 0xC0 and up always go as a run), then 0x0C
// and the 768-byte palette. Width and height must be 1 to 65,535.
std::vector<uint8_t> encodePcx(const Picture& picture);

// encodePcx written to path; false (with a message on standard error) when
// the file cannot be written.
bool writePcx(const std::string& path, const Picture& picture);

// The 256 colours of mode 0x13 after a BIOS mode set, in 8-bit components:
// 0-15 the EGA colours, 16-31 greys, 32-247 hue rings in three intensities
// and three saturations, 248-255 black.
std::array<Rgb8, 256> defaultVgaPalette();

}  // namespace assets
