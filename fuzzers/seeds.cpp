// fuzz_seeds DIR: writes the fuzz targets' seed inputs, DIR/TARGET/NAME,
// small files that each take a target down one of its paths (the corpus
// checked in under fuzzers/corpus was made with it). Every seed starts with
// the target's parameter bytes, as its source file describes them.
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/debug/state_file.h"
#include "pc/machine.h"
#include "pc/snapshot.h"
#include "pcx.h"
#include "scenes/rolscr_art.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

fs::path root;

void seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::create_directories(root / target);
    std::ofstream(root / target / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
Bytes word(uint16_t w) { return {uint8_t(w), uint8_t(w >> 8)}; }
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// --- PCX ---------------------------------------------------------------------------

Bytes picture(int w, int h) {
    assets::Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.at(x, y) = uint8_t(x < w / 2 ? 0xC7 : x * 16 + y);
    for (int i = 0; i < 256; ++i) p.palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 3)};
    return assets::encodePcx(p);
}

Bytes header() {
    Bytes h(128, 0);
    h[0] = 10, h[1] = 5, h[2] = 1, h[3] = 8;
    return h;
}

// `pairs` maximal runs: 63 pixels each.
Bytes longRuns(int pairs) {
    Bytes f = header();
    for (int i = 0; i < pairs; ++i) f.insert(f.end(), {0xFF, uint8_t(i)});
    return f;
}

void pcxSeeds() {
    const Bytes small = picture(8, 4), wide = picture(40, 10);
    seed("pcx_picture", "linear", cat({0, 0, 0}, small));
    seed("pcx_picture", "linear-offset-wraps", cat(cat({1}, word(0xFFF0)), small));
    seed("pcx_picture", "planar", cat({2, 0, 0}, wide));
    seed("pcx_picture", "planar-limit", cat(cat({2}, word(419)), longRuns(2033)));
    seed("pcx_picture", "linear-limit", cat(cat({1}, word(0x1234)), longRuns(1041)));
    seed("pcx_picture", "missing", {3, 0, 0});
    seed("pcx_picture", "not-pcx", cat({0, 0, 0}, text("GIF89a, not a picture these loaders take")));
    seed("pcx_picture", "header-only-map-mask-5", cat({0x52, 7, 0}, header()));
    seed("pcx_picture", "one-byte", {1, 0, 0, 10});
    Bytes odd = header();
    odd.insert(odd.end(), {0xC0, 9, 0xC3, 5, 0x12, 0xC2});  // a run of none, and a run code with no value
    seed("pcx_picture", "empty-run-and-cut-run", cat({0, 0, 0}, odd));

    seed("pcx_palette", "valid", cat({0}, small));
    Bytes marker = small;
    marker[marker.size() - 769] = 11;
    seed("pcx_palette", "wrong-marker", cat({0}, marker));
    Bytes exact(769, 0);
    exact[0] = 10, exact[1] = 5;
    seed("pcx_palette", "trailer-only", cat({0}, exact));
    Bytes noData = header();
    noData.push_back(12);
    for (int i = 0; i < 768; ++i) noData.push_back(uint8_t(i * 7));
    seed("pcx_palette", "header-and-trailer", cat({0}, noData));
    seed("pcx_palette", "short", cat({0}, Bytes(small.begin(), small.begin() + 100)));
    Bytes badHeader = small;
    badHeader[1] = 4;
    seed("pcx_palette", "version-4", cat({0}, badHeader));
    seed("pcx_palette", "missing", {1});
}

// --- asmDecode ------------------------------------------------------------------------

void zeroRunSeeds() {
    auto input = [](int16_t length, uint16_t src, uint16_t dst, const Bytes& stream) {
        return cat(cat(cat(word(uint16_t(length)), word(src)), word(dst)), stream);
    };
    seed("zero_run", "one-record", input(4, 0, 0, {2, 1, 0, 7}));
    seed("zero_run", "empty", input(0, 0, 0, {}));
    seed("zero_run", "negative-length", input(-5, 0, 0, {3, 0, 0}));
    seed("zero_run", "literal-past-the-end", input(6, 0x100, 0x200, {1, 9, 0, 1, 2, 3}));
    seed("zero_run", "zero-count-alone", input(2, 0, 0, {5, 0}));
    seed("zero_run", "source-wraps", input(7, 0xFFFE, 0, {1, 3, 0, 0xA, 0xB, 0xC, 4}));
    Bytes zeros;
    for (int i = 0; i < 300; ++i) zeros.insert(zeros.end(), {255, 0, 0});
    seed("zero_run", "destination-wraps", input(900, 0, 0xFF80, zeros));
    seed("zero_run", "records", input(17, 0x40, 0x10, {0, 3, 0, 1, 2, 3, 4, 2, 0, 5, 6, 255, 1, 0, 7, 0, 0}));
}

// --- LoadPal -------------------------------------------------------------------------

void paletteSeeds() {
    Bytes ramp;
    for (int i = 0; i < 768; ++i) ramp.push_back(uint8_t(i / 12));
    seed("palette_file", "ramp", cat({0}, ramp));
    seed("palette_file", "short", cat({0}, Bytes(ramp.begin(), ramp.begin() + 100)));
    seed("palette_file", "empty", {0});
    seed("palette_file", "missing", {1});
    seed("palette_file", "eight-bit-values", cat({0}, Bytes(768, 0xFF)));
    seed("palette_file", "long", cat(cat({0}, ramp), Bytes(300, 0x2A)));
}

// --- Load1Hmg --------------------------------------------------------------------------

void hmgSeeds() {
    static constexpr rolscr_art::Map1Image kMap1 = rolscr_art::buildMap1();
    const Bytes map1(kMap1.bytes, kMap1.bytes + rolscr_art::MAP1_SIZE);
    auto input = [](uint8_t n, uint16_t w, uint16_t h, const Bytes& file) {
        return cat(cat(cat({0, n}, word(w)), word(h)), file);
    };
    seed("hmg", "map1-record-0", input(0, 0, 0, map1));
    seed("hmg", "map1-record-1", input(1, 0, 0, map1));
    seed("hmg", "past-the-records", input(5, 0x1111, 0x2222, map1));
    seed("hmg", "shorter-than-header", input(0, 0, 0, Bytes(20, 1)));
    Bytes big(32, 0);
    big = cat(cat(cat(big, word(300)), word(300)), Bytes(2000, 0x33));  // 90,000 bytes in 16 bits: 24,464
    seed("hmg", "product-past-16-bits", input(0, 0, 0, big));
    Bytes noWidth = cat(cat(cat(Bytes(32, 0), word(0)), word(9)), Bytes(10, 4));
    seed("hmg", "width-0", input(0, 0, 0, noWidth));
    Bytes cut = cat(cat(cat(Bytes(32, 0), word(10)), word(10)), Bytes(45, 6));
    seed("hmg", "rows-cut-short", input(0, 0, 0, cut));
    seed("hmg", "missing", {1, 0, 5, 0, 6, 0});
    seed("hmg", "half-a-word", input(0, 0xABCD, 0x1234, cat(cat(Bytes(32, 0), word(3)), {7})));
}

// --- Key scripts ------------------------------------------------------------------------

void keyScriptSeeds() {
    auto file = [](const std::string& name, const std::string& s) {
        seed("key_script", name, cat({0}, text(s)));
    };
    auto inl = [](const std::string& name, const std::string& s) {
        seed("key_script", name, cat({1}, text(s)));
    };
    file("tour", "# FRAME KEY down|up|tap\n10  right down     # held ...\n85  right up\n120 esc   tap\n");
    inl("inline", "10 right tap; 60 esc tap");
    file("mixed-case-crlf-tabs", "5\tESC\tTap\r\n\r\n  7 Kp-Up DOWN\r\n9 f12 up\n");
    file("unknown-key", "10 right tap\n20 foo down\n");
    file("unknown-action", "10 a press\n");
    file("bad-frame", "1x b tap\n");
    file("out-of-order", "50 c down\n40 c up\n");
    file("past-the-last-frame", "4294967297 esc tap\n");
    file("last-frame", "4294967294 esc tap\n4294967296 a down\n");
    file("too-many-words", "10 a down now\n");
    file("control-and-utf8", std::string("3 \x01\xC3\xA9\xE2\x82\xAC\xFF key down\n"));
    file("long-line", "1 " + std::string(100, 'k') + " up\n");
    inl("inline-error", "1 a tap;2 b tap;;3 q nope");
    file("every-key",
         "1 esc tap\n1 enter tap\n1 space tap\n1 backspace tap\n1 pgdn tap\n1 kp-5 tap\n"
         "1 kp-enter tap\n1 rctrl tap\n1 ralt tap\n1 backslash tap\n1 capslock tap\n");
}

// --- Breakpoint rules and save states ------------------------------------------------------

void breakRuleSeeds() {
    auto rule = [](const std::string& name, const std::string& s) { seed("break_rule", name, text(s)); };
    rule("port", "port=3D4");
    rule("port-index-value", "port=0x3d5, index=0C,value=5a");
    rule("dac-entry", "port=3C9,index=FF");
    rule("frame", "frame=4294967296");
    rule("vram-range", "vram=0-3E7F");
    rule("vram-one", "vram=1f40");
    rule("int", "int=9");
    rule("index-without-registers", "port=3C2,index=1");
    rule("index-twice", "port=3D4,index=1,index=2");
    rule("range-backwards", "vram=200-100");
    rule("frame-zero", "frame=0");
    rule("unknown", "step=1,port=3D4");
    rule("long", "port=" + std::string(80, '3'));
}

// A power-on machine's state (its text screen is most of its pages), with
// the selector byte in front: 1 makes the target repair the checksum.
void saveStateSeeds() {
    pc::reset();
    host::SavedState s{"rolscr", 120, {{10, {0x4D, true}, true}, {85, {0x4D, true}, false}}, pc::snapshot::take()};
    const Bytes file = host::encodeState(s);
    seed("save_state", "power-on", cat({0}, file));
    seed("save_state", "power-on-repaired", cat({1}, file));
    seed("save_state", "cut-short", cat({0}, Bytes(file.begin(), file.begin() + 64)));
    Bytes older = file;
    older[8] = 0;
    seed("save_state", "older-format", cat({0}, older));
    seed("save_state", "not-a-state", cat({0}, text("GIF89a and so on")));
}

// --- PNG ----------------------------------------------------------------------------------

void appendData(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// A PNG of the given kind; pixel(x, y, channel) gives the samples.
template <typename Sample>
Bytes png(int w, int h, int colourType, int depth, bool interlaced, Sample sample) {
    Bytes out;
    png_structp p = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(p);
    png_set_write_fn(p, &out, appendData, nullptr);
    png_set_IHDR(p, info, png_uint_32(w), png_uint_32(h), depth, colourType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_color pal[16];
        for (int i = 0; i < 16; ++i) pal[i] = {uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 5)};
        png_set_PLTE(p, info, pal, 1 << std::min(depth, 4));
    }
    png_write_info(p, info);
    const int channels = colourType == PNG_COLOR_TYPE_RGB          ? 3
                         : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                   : 1;
    const int rowBits = w * channels * depth;
    std::vector<Bytes> rows(size_t(h), Bytes(size_t((rowBits + 7) / 8), 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                const unsigned v = sample(x, y, c);
                const int bit = (x * channels + c) * depth;
                Bytes& r = rows[size_t(y)];
                if (depth == 16) {
                    r[size_t(bit / 8)] = uint8_t(v >> 8);
                    r[size_t(bit / 8) + 1] = uint8_t(v);
                } else if (depth == 8) {
                    r[size_t(bit / 8)] = uint8_t(v);
                } else {
                    r[size_t(bit / 8)] |= uint8_t((v & ((1u << depth) - 1)) << (8 - depth - bit % 8));
                }
            }
    std::vector<png_bytep> pointers;
    for (Bytes& r : rows) pointers.push_back(r.data());
    png_write_image(p, pointers.data());
    png_write_end(p, nullptr);
    png_destroy_write_struct(&p, &info);
    return out;
}

void pngSeeds() {
    seed("png2pcx", "indexed",
         png(5, 3, PNG_COLOR_TYPE_PALETTE, 8, false, [](int x, int y, int) { return x + y; }));
    seed("png2pcx", "indexed-1-bit",
         png(9, 2, PNG_COLOR_TYPE_PALETTE, 1, false, [](int x, int, int) { return x & 1; }));
    seed("png2pcx", "rgb-few-colours", png(4, 4, PNG_COLOR_TYPE_RGB, 8, false, [](int x, int y, int c) {
             return (x / 2 + y / 2 * 2) * (c + 1) * 30;
         }));
    seed("png2pcx", "grey-alpha-16-interlaced",
         png(7, 5, PNG_COLOR_TYPE_GRAY_ALPHA, 16, true,
             [](int x, int y, int c) { return c ? 40000u : unsigned(x * 9000 + y); }));
    seed("png2pcx", "rgba-many-colours",
         png(20, 20, PNG_COLOR_TYPE_RGB_ALPHA, 8, false,
             [](int x, int y, int c) { return c == 3 ? 200u : unsigned(x * 13 + y * 7 * (c + 1)); }));
    seed("png2pcx", "odd-width-grey",
         png(3, 2, PNG_COLOR_TYPE_GRAY, 4, false, [](int x, int y, int) { return x + 3 * y; }));
    seed("png2pcx", "not-png", text("P5 2 2 255 ...."));
    // A valid header that declares 100,000 x 100,000 pixels, and nothing after it.
    Bytes huge = png(1, 1, PNG_COLOR_TYPE_GRAY, 8, false, [](int, int, int) { return 0u; });
    Bytes declared(huge.begin(), huge.begin() + 33);
    declared[16] = 0, declared[17] = 1, declared[18] = 0x86, declared[19] = 0xA0;
    declared[20] = 0, declared[21] = 1, declared[22] = 0x86, declared[23] = 0xA0;
    const uint32_t crc = uint32_t(crc32(crc32(0, nullptr, 0), declared.data() + 12, 17));
    for (int i = 0; i < 4; ++i) declared[size_t(29 + i)] = uint8_t(crc >> (24 - 8 * i));
    seed("png2pcx", "declares-too-many-pixels", declared);
    // Sides a PCX can hold, but 2,097,152 pixels in all: more than the PC's memory.
    declared[16] = 0, declared[17] = 0, declared[18] = 0x08, declared[19] = 0x00;
    declared[20] = 0, declared[21] = 0, declared[22] = 0x04, declared[23] = 0x00;
    const uint32_t crc2 = uint32_t(crc32(crc32(0, nullptr, 0), declared.data() + 12, 17));
    for (int i = 0; i < 4; ++i) declared[size_t(29 + i)] = uint8_t(crc2 >> (24 - 8 * i));
    // An empty IDAT after it: where libpng's header reading ends.
    const uint8_t idat[] = {0, 0, 0, 0, 'I', 'D', 'A', 'T'};
    declared.insert(declared.end(), idat, idat + 8);
    const uint32_t crc3 = uint32_t(crc32(crc32(0, nullptr, 0), idat + 4, 4));
    for (int i = 0; i < 4; ++i) declared.push_back(uint8_t(crc3 >> (24 - 8 * i)));
    seed("png2pcx", "declares-two-million-pixels", declared);
    Bytes truncated =
        png(6, 6, PNG_COLOR_TYPE_RGB, 8, false, [](int x, int, int) { return unsigned(x * 40); });
    truncated.resize(truncated.size() - 20);
    seed("png2pcx", "truncated", truncated);
}

// --- Clipped routines -----------------------------------------------------------------------

void clippedSeeds() {
    // op, window (x1, x2, y1, y2), page, colours, six words, image bytes
    auto input = [](uint8_t op, std::vector<uint16_t> window, uint8_t page, std::vector<int16_t> args,
                    const Bytes& image = {}) {
        Bytes b{op};
        for (uint16_t v : window) b = cat(b, word(v));
        b = cat(b, {page, 0x2C, 0x48});
        args.resize(6, 0);
        for (int16_t v : args) b = cat(b, word(uint16_t(v)));
        return cat(b, image);
    };
    const std::vector<uint16_t> full = {0, 319, 0, 199}, small = {40, 200, 30, 120};
    seed("clipped", "pixel-outside", input(0, small, 0, {10, 10}));
    seed("clipped", "hline-both-ends-out", input(1, full, 1, {400, 10, -5}));
    seed("clipped", "vline-reversed", input(2, small, 2, {50, 300, -20}));
    seed("clipped", "bar-corner", input(3, full, 3, {330, 210, 300, 190}));
    seed("clipped", "box-left-side-out", input(4, small, 0, {-10, 10, 100, 50}));
    seed("clipped", "boxl-past-16-bits", input(5, full, 0, {32000, 5, 32767, 100}));
    seed("clipped", "line-through", input(6, full, 0, {-100, 50, 400, 150}));
    seed("clipped", "line-corner", input(6, full, 0, {-1, 1, 1, -1}));
    seed("clipped", "line-far-ends", input(6, small, 1, {-32768, -32768, 32767, 32767}));
    seed("clipped", "circle-on-corner", input(7, small, 0, {40, 30, 25}));
    seed("clipped", "disc-radius-0", input(8, full, 0, {160, 100, 0}));
    seed("clipped", "triangle", input(9, small, 2, {10, 50, 300, 90, 150, 250}));
    seed("clipped", "triangle-flat", input(9, full, 0, {10, 50, 60, 50, 30, 50}));
    Bytes sprite(24 * 24);
    for (size_t i = 0; i < sprite.size(); ++i) sprite[i] = uint8_t(i % 7 == 0 ? 0 : i);
    seed("clipped", "sprite-left", input(10, full, 0, {-10, 5, 24, 24}, sprite));
    seed("clipped", "sprite-mirrored", input(11, small, 1, {190, 100, 24, 24}, sprite));
    seed("clipped", "sprite-upside-down", input(12, full, 0, {100, 190, 24, 24}, sprite));
    seed("clipped", "sprite-both", input(13, small, 3, {30, 20, 24, 24}, sprite));
    seed("clipped", "put-img-mode-4", input(14, full, 0, {3, 3, 24, 24, 4}, sprite));
    seed("clipped", "sprite-wide", input(10, full, 0, {-30000, 0, -1, 2}, sprite));
}

// --- pGetImage -----------------------------------------------------------------------------

void getImageSeeds() {
    // x, source pitch, width - 1, height, destination offset and pitch
    auto input = [](uint16_t x, int16_t srcPitch, uint8_t w1, uint16_t h, uint16_t dstOff, int16_t dstPitch) {
        return cat(cat(cat(cat(cat(word(x), word(uint16_t(srcPitch))), {w1}), word(h)), word(dstOff)),
                   word(uint16_t(dstPitch)));
    };
    seed("get_image", "tile", input(3, 80, 23, 24, 0, 24));
    seed("get_image", "wrapping-backwards", input(65535, -80, 255, 256, 0xFF00, -1));
    seed("get_image", "tall-column", input(100, 32767, 0, 65535, 7, 32767));
    seed("get_image", "overlapping-rows", input(9, 1, 40, 30, 0x8000, 2));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    root = argv[1];
    pcxSeeds();
    zeroRunSeeds();
    paletteSeeds();
    hmgSeeds();
    keyScriptSeeds();
    pngSeeds();
    clippedSeeds();
    getImageSeeds();
    breakRuleSeeds();
    saveStateSeeds();
    return 0;
}
