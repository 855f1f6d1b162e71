#include "pcx.h"

#include <cstdio>

#include "host/output/output_file.h"

namespace assets {

namespace {

void putWord(std::vector<uint8_t>& out, size_t at, unsigned value) {
    out[at] = uint8_t(value & 0xFF);
    out[at + 1] = uint8_t(value >> 8);
}

// One scan line, padded to `pitch` bytes with zeros. A run ends at the end
// of the line so that readers which decode line by line stay in step.
void encodeLine(std::vector<uint8_t>& out, const uint8_t* row, int width, int pitch) {
    int i = 0;
    while (i < pitch) {
        uint8_t value = i < width ? row[i] : 0;
        int run = 1;
        while (run < 63 && i + run < pitch && (i + run < width ? row[i + run] : 0) == value) ++run;
        if (run > 1 || value >= 0xC0) out.push_back(uint8_t(0xC0 | run));
        out.push_back(value);
        i += run;
    }
}

}  // namespace

std::vector<uint8_t> encodePcx(const Picture& picture) {
    const int pitch = (picture.width + 1) & ~1;
    std::vector<uint8_t> out(128, 0);
    out[0] = 10;  // manufacturer
    out[1] = 5;   // version: 3.0 and later, with a 256-colour trailer
    out[2] = 1;   // RLE
    out[3] = 8;   // bits per pixel and plane
    putWord(out, 4, 0);
    putWord(out, 6, 0);
    putWord(out, 8, unsigned(picture.width - 1));
    putWord(out, 10, unsigned(picture.height - 1));
    putWord(out, 12, 72);  // dots per inch
    putWord(out, 14, 72);
    for (int i = 0; i < 16; ++i) {  // the 16-colour header palette, for old readers
        out[16 + 3 * i] = picture.palette[i].r;
        out[17 + 3 * i] = picture.palette[i].g;
        out[18 + 3 * i] = picture.palette[i].b;
    }
    out[65] = 1;  // planes
    putWord(out, 66, unsigned(pitch));
    putWord(out, 68, 1);  // palette info: colour
    for (int y = 0; y < picture.height; ++y)
        encodeLine(out, &picture.pixels[size_t(y) * size_t(picture.width)], picture.width, pitch);
    out.push_back(12);
    for (const Rgb8& c : picture.palette) {
        out.push_back(c.r);
        out.push_back(c.g);
        out.push_back(c.b);
    }
    return out;
}

bool writePcx(const std::string& path, const Picture& picture) {
    std::string error;
    if (host::writeOutputFile(path, encodePcx(picture), error)) return true;
    std::fprintf(stderr, "vgaassets: %s\n", error.c_str());
    return false;
}

std::array<Rgb8, 256> defaultVgaPalette() {
    // 6-bit DAC values, widened to 8 bits below.
    static const uint8_t ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                       {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                       {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                       {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static const uint8_t grey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Each ring walks blue, magenta, red, yellow, green, cyan and back in 24
    // steps, one component moving through five levels at a time.
    static const uint8_t levels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},   // high intensity
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},   // medium
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};  // low
    uint8_t dac[256][3] = {};
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) dac[i][c] = ega[i][c];
    for (int i = 0; i < 16; ++i) dac[16 + i][0] = dac[16 + i][1] = dac[16 + i][2] = grey[i];
    for (int ring = 0; ring < 9; ++ring) {
        const uint8_t* l = levels[ring];
        for (int step = 0; step < 24; ++step) {
            int seg = step / 4, k = step % 4;  // six legs of four steps
            uint8_t lo = l[0], hi = l[4], up = l[k], down = l[4 - k];
            uint8_t r = 0, g = 0, b = 0;
            switch (seg) {
                case 0:
                    r = up, g = lo, b = hi;
                    break;  // blue -> magenta
                case 1:
                    r = hi, g = lo, b = down;
                    break;  // magenta -> red
                case 2:
                    r = hi, g = up, b = lo;
                    break;  // red -> yellow
                case 3:
                    r = down, g = hi, b = lo;
                    break;  // yellow -> green
                case 4:
                    r = lo, g = hi, b = up;
                    break;  // green -> cyan
                default:
                    r = lo, g = down, b = hi;
                    break;  // cyan -> blue
            }
            uint8_t* d = dac[32 + 24 * ring + step];
            d[0] = r, d[1] = g, d[2] = b;
        }
    }
    std::array<Rgb8, 256> palette{};
    for (int i = 0; i < 256; ++i) {
        auto widen = [](uint8_t v) { return uint8_t(v << 2 | v >> 4); };
        palette[i] = {widen(dac[i][0]), widen(dac[i][1]), widen(dac[i][2])};
    }
    return palette;
}

}  // namespace assets
