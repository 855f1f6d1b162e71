// vgaassets png2pcx's conversion, on any file given as a PNG.
//
// Input: the file.
//
// Checks: the conversion either refuses the file with a short message that
// names it and holds no control characters, or gives a picture of 1 to
// 1,048,576 pixels. Its PCX decodes (with a plain decoder written here) to
// the picture's rows, each padded to an even width, and the project's
// loaders read the same back: LoadPcx2 the first 65,535 pixels, GetPcxPal
// the palette at the DAC's six bits. A true-colour picture of at most 256
// colours keeps every pixel's colour at those six bits. The memory limit
// is libFuzzer's (-malloc_limit_mb, set by ./fuzz).
#include "png2pcx.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "dos/dos.h"
#include "harness.h"
#include "image/loadpic.h"

namespace {

constexpr const char* kIn = "user.png";
constexpr const char* kOut = "user.pcx";
constexpr size_t kMessageLimit = 300;

dos::FarPtr block;

void setup() { block = dos::farmalloc(0x10000 + 0x600); }

void checkRefusal(const std::string& error) {
    if (error.size() > kMessageLimit) fuzz::fail("png2pcx: a message of %zu bytes", error.size());
    if (error.find(kIn) == std::string::npos || error.size() < std::strlen(kIn) + 8)
        fuzz::fail("png2pcx: a message that does not name the file: %s", fuzz::shown(error).c_str());
    for (char c : error)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            fuzz::fail("png2pcx: a message with control bytes: %s", fuzz::shown(error).c_str());
}

// The PCX's stream as a plain decoder reads it: the rows, padded to an even
// width with zeros, then the trailer decoded as more stream.
void checkEncoding(const assets::Picture& pic, const std::vector<uint8_t>& pcx,
                   std::vector<uint8_t>& stream) {
    fuzz::decodePcx(pcx, SIZE_MAX, stream);
    const size_t pitch = size_t(pic.width + 1) & ~size_t(1);
    if (stream.size() < pitch * size_t(pic.height)) fuzz::fail("png2pcx: the PCX holds too few pixels");
    for (int y = 0; y < pic.height; ++y) {
        const uint8_t* row = stream.data() + pitch * size_t(y);
        if (!std::equal(row, row + pic.width, pic.pixels.begin() + long(size_t(y) * size_t(pic.width))))
            fuzz::fail("png2pcx: row %d of the PCX is not the picture's", y);
        if (pitch != size_t(pic.width) && row[pic.width] != 0)
            fuzz::fail("png2pcx: row %d is padded with %u", y, row[pic.width]);
    }
}

void checkLoaders(const assets::Picture& pic, const std::vector<uint8_t>& pcx,
                  const std::vector<uint8_t>& stream) {
    fuzz::startFrom(setup);
    fuzz::serveFile(kOut, pcx.data(), pcx.size());
    LoadPcx2(kOut, block.seg, 0);
    const size_t n = std::min<size_t>(stream.size(), 65535);
    if (fuzz::machineBytes(block.seg, 0, n) != std::vector<uint8_t>(stream.begin(), stream.begin() + long(n)))
        fuzz::fail("png2pcx: LoadPcx2 reads other pixels back");
    const dos::FarPtr r = dos::MK_FP(uint16_t(block.seg + 0x1000), 0);
    if (GetPcxPal(kOut, r, r + 0x200, r + 0x400) != 1) fuzz::fail("png2pcx: GetPcxPal refuses the PCX");
    const std::vector<uint8_t> arrays = fuzz::machineBytes(r.seg, 0, 0x600);
    for (int i = 0; i < 256; ++i) {
        const assets::Rgb8 c = pic.palette[size_t(i)];
        if (arrays[size_t(i)] != c.r >> 2 || arrays[0x200 + size_t(i)] != c.g >> 2 ||
            arrays[0x400 + size_t(i)] != c.b >> 2)
            fuzz::fail("png2pcx: GetPcxPal reads colour %d back otherwise", i);
    }
    fuzz::checkFilesClosed("png2pcx's loaders");
}

// At most 256 distinct colours: the median cut takes them exactly, so every
// pixel's palette entry shows its colour (at the DAC's six bits).
void checkFewColours(const assets::Picture& pic, const assets::RgbImage& rgb) {
    std::unordered_set<uint32_t> colours;
    for (const assets::Rgb8& p : rgb.pixels) {
        colours.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
        if (colours.size() > 256) return;
    }
    for (size_t i = 0; i < rgb.pixels.size(); ++i) {
        const assets::Rgb8 p = rgb.pixels[i], e = pic.palette[pic.pixels[i]];
        if (p.r >> 2 != e.r >> 2 || p.g >> 2 != e.g >> 2 || p.b >> 2 != e.b >> 2)
            fuzz::fail("png2pcx: pixel %zu (%u, %u, %u) became entry %u (%u, %u, %u)", i, p.r, p.g, p.b,
                       pic.pixels[i], e.r, e.g, e.b);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::serveFile(kIn, data, size);
    assets::Picture pic;
    bool keptPalette = false;
    std::string error;
    const bool converted = assets::pngToPicture(kIn, {}, pic, keptPalette, error);
    fuzz::checkFilesClosed("png2pcx");
    if (!converted) {
        checkRefusal(error);
        return 0;
    }
    if (pic.width < 1 || pic.height < 1 || uint64_t(pic.width) * uint64_t(pic.height) > (1u << 20))
        fuzz::fail("png2pcx: a picture of %d x %d", pic.width, pic.height);
    if (!keptPalette) {
        assets::Picture indexed;
        assets::RgbImage rgb;
        bool isIndexed = true;
        if (!assets::readPng(kIn, indexed, rgb, isIndexed, error) || isIndexed)
            fuzz::fail("png2pcx: the PNG reads otherwise a second time");
        checkFewColours(pic, rgb);
    }
    static std::vector<uint8_t> stream;
    const std::vector<uint8_t> pcx = assets::encodePcx(pic);
    checkEncoding(pic, pcx, stream);
    checkLoaders(pic, pcx, stream);
    return 0;
}
