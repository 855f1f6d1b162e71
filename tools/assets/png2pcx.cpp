// vgaassets png2pcx [--palette FILE] [--dither] IN.png OUT.pcx: turns a
// user's PNG into a 256-colour PCX that the demo loads. Indexed PNGs keep
// their palette and indices; true-colour and grey ones get a median-cut
// palette of their colours; with --palette every picture is mapped onto the
// colours of a scene that keeps its own palette.
#include "png2pcx.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "assets.h"
#include "host/output/output_file.h"
#include "pcx.h"
#include "quantise.h"

namespace assets {

namespace {

// What a PCX header can describe, and what a picture may hold: the emulated
// PC has 1 MiB of memory in all (the scenes' largest pictures are 128,000
// pixels), so a larger one is of no use to any program on it, and refusing it
// before anything is allocated keeps a few bytes of PNG header from asking
// for gigabytes.
constexpr uint32_t kMaxSide = 65535;
constexpr uint64_t kMaxPixels = 1u << 20;
// libpng's own limits: no ancillary chunk this reader wants comes near 1 MiB
// (the palette is 768 bytes), and a file needs few of them.
constexpr png_alloc_size_t kMaxChunkBytes = 1u << 20;
constexpr png_uint_32 kMaxCachedChunks = 64;
// Ancillary chunks of no use to a 256-colour picture, skipped unread: libpng
// would read them all the same, and for eXIf it allocates whatever length
// the chunk declares, past the limit above (an 82-byte file asked for
// 200 MB). What is kept: transparency and the colour-space chunks, which
// the conversion to RGB and the compositing over black use.
constexpr png_byte kSkippedChunks[] =
    "bKGD\0eXIf\0hIST\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sTER\0tEXt\0tIME\0zTXt";
constexpr int kSkippedChunkCount = 14;

// libpng's error message for the caller, kept in a plain buffer: the
// handler leaves by longjmp, which must not skip a destructor.
struct PngError {
    char message[200] = "";
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* e = static_cast<PngError*>(png_get_error_ptr(png));
    std::snprintf(e->message, sizeof e->message, "%s", message ? message : "error");
    png_longjmp(png, 1);
}

struct PngFile {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::FILE* f = nullptr;
    ~PngFile() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (f) std::fclose(f);
    }
};

}  // namespace

bool readPng(const char* path, Picture& indexed, RgbImage& rgb, bool& isIndexed, std::string& error) {
    PngFile p;
    p.f = std::fopen(path, "rb");
    if (!p.f) return error = std::string("cannot open ") + path + ": " + std::strerror(errno), false;
    uint8_t sig[8];
    if (std::fread(sig, 1, 8, p.f) != 8 || png_sig_cmp(sig, 0, 8))
        return error = std::string(path) + " is not a PNG", false;
    PngError pngError;
    p.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &pngError, onPngError, nullptr);
    p.info = p.png ? png_create_info_struct(p.png) : nullptr;
    if (!p.info) return error = "out of memory", false;
    // Declared before setjmp so that a libpng error jumps over no constructor.
    std::vector<uint8_t> data;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(p.png))) return error = std::string(path) + ": " + pngError.message, false;
    png_set_user_limits(p.png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(p.png, kMaxChunkBytes);
    png_set_chunk_cache_max(p.png, kMaxCachedChunks);
    png_set_keep_unknown_chunks(p.png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
    png_init_io(p.png, p.f);
    png_set_sig_bytes(p.png, 8);
    png_read_info(p.png, p.info);
    int type = png_get_color_type(p.png, p.info);
    int w = int(png_get_image_width(p.png, p.info)), h = int(png_get_image_height(p.png, p.info));
    if (uint64_t(w) * uint64_t(h) > kMaxPixels)
        return error = std::string(path) + ": " + std::to_string(w) + " x " + std::to_string(h) +
                       " pixels is more than the " + std::to_string(kMaxPixels) +
                       " that a picture for the emulated PC may have",
               false;
    isIndexed = type == PNG_COLOR_TYPE_PALETTE;
    png_set_strip_16(p.png);
    if (isIndexed) {
        png_set_packing(p.png);  // 1, 2 and 4-bit indices to one byte each
    } else {
        png_set_expand(p.png);
        png_set_gray_to_rgb(p.png);
        if (type & PNG_COLOR_MASK_ALPHA) {
            png_color_16 black{};
            png_set_background(p.png, &black, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0);
        }
    }
    png_set_interlace_handling(p.png);
    png_read_update_info(p.png, p.info);
    size_t rowBytes = png_get_rowbytes(p.png, p.info);
    data.resize(rowBytes * size_t(h));
    rows.resize(size_t(h));
    for (int y = 0; y < h; ++y) rows[size_t(y)] = data.data() + rowBytes * size_t(y);
    png_read_image(p.png, rows.data());
    if (isIndexed) {
        indexed = Picture(w, h);
        png_colorp pal = nullptr;
        int n = 0;
        png_get_PLTE(p.png, p.info, &pal, &n);
        for (int i = 0; i < n && i < 256; ++i)
            indexed.palette[size_t(i)] = {pal[i].red, pal[i].green, pal[i].blue};
        for (int y = 0; y < h; ++y) std::memcpy(&indexed.at(0, y), rows[size_t(y)], size_t(w));
    } else {
        rgb = RgbImage(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* px = rows[size_t(y)] + size_t(x) * 3;
                rgb.at(x, y) = {px[0], px[1], px[2]};
            }
    }
    return true;
}

bool readPalette(const char* path, std::array<Rgb8, 256>& palette, bool& sixBit, std::string& error) {
    // The largest PCX of a picture the emulated PC can hold (1 MiB of
    // pixels, each at worst a run byte and a value) is about 2 MiB.
    constexpr size_t kMaxBytes = 4u << 20;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return error = std::string("cannot open ") + path + ": " + std::strerror(errno), false;
    std::vector<uint8_t> bytes;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && bytes.size() <= kMaxBytes)
        bytes.insert(bytes.end(), buf, buf + n);
    const bool bad = std::ferror(f);
    std::fclose(f);
    if (bad) return error = std::string("cannot read ") + path + ": " + std::strerror(errno), false;
    if (bytes.size() > kMaxBytes)
        return error = std::string(path) + " is larger than a palette or a PCX picture for the emulated PC",
               false;
    const uint8_t* colours = nullptr;
    if (bytes.size() == 768) {
        colours = bytes.data();
        sixBit = std::all_of(bytes.begin(), bytes.end(), [](uint8_t v) { return v <= 63; });
    } else if (bytes.size() >= 128 + 769 && bytes[0] == 10 && bytes[bytes.size() - 769] == 12) {
        colours = &bytes[bytes.size() - 768];
        sixBit = false;
    } else {
        return error = std::string(path) +
                       " is neither a palette of 768 bytes nor a PCX with a 256-colour palette",
               false;
    }
    for (int i = 0; i < 256; ++i) {
        auto widen = [&](uint8_t v) { return sixBit ? uint8_t(v << 2 | v >> 4) : v; };
        palette[size_t(i)] = {widen(colours[3 * i]), widen(colours[3 * i + 1]), widen(colours[3 * i + 2])};
    }
    return true;
}

bool pngToPicture(const char* path, const PngToPcx& how, Picture& picture, bool& keptPalette,
                  std::string& error) {
    RgbImage rgb;
    try {
        bool indexed = false;
        if (!readPng(path, picture, rgb, indexed, error)) return false;
        keptPalette = indexed && !how.palette;
        if (keptPalette) return true;
        if (indexed) {
            rgb = RgbImage(picture.width, picture.height);
            for (size_t i = 0; i < rgb.pixels.size(); ++i) rgb.pixels[i] = picture.palette[picture.pixels[i]];
        }
        std::array<Rgb8, 256> palette{};
        if (how.palette)
            palette = *how.palette;
        else
            medianCut(rgb, 0, 256, palette);
        picture = how.dither ? diffuseToPalette(rgb, palette, 256) : mapToPalette(rgb, palette, 256, 0);
    } catch (const std::bad_alloc&) {
        error = std::string(path) + ": out of memory";
        return false;
    }
    return true;
}

namespace {

constexpr const char* kUsage = "png2pcx [--palette FILE] [--dither] IN.png OUT.pcx";

int png2pcx(int argc, char** argv) {
    std::vector<const char*> files;
    const char* paletteFile = nullptr;
    PngToPcx how;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--palette" && i + 1 < argc)
            paletteFile = argv[++i];
        else if (arg == "--dither")
            how.dither = true;
        else if (arg.starts_with("--") || files.size() == 2)
            return std::fprintf(stderr, "usage: vgaassets %s\n", kUsage), 2;
        else
            files.push_back(argv[i]);
    }
    if (files.size() != 2) return std::fprintf(stderr, "usage: vgaassets %s\n", kUsage), 2;
    for (const char* input : {files[0], paletteFile})
        if (input && host::samePath(files[1], input)) {
            std::fprintf(stderr, "vgaassets png2pcx: %s names the input %s; an output must not overwrite an input\n",
                         files[1], input);
            return 2;
        }
    std::string error;
    std::array<Rgb8, 256> palette{};
    bool sixBit = false;
    if (paletteFile) {
        if (!readPalette(paletteFile, palette, sixBit, error)) {
            std::fprintf(stderr, "vgaassets png2pcx: %s\n", error.c_str());
            return 2;
        }
        how.palette = &palette;
    }
    Picture pic;
    bool kept = false;
    if (!pngToPicture(files[0], how, pic, kept, error)) {
        std::fprintf(stderr, "vgaassets png2pcx: %s\n", error.c_str());
        return 1;
    }
    if (!writePcx(files[1], pic)) return 1;
    const std::string colours =
        kept          ? "palette kept"
        : paletteFile ? std::string("onto the palette of ") + paletteFile + (sixBit ? " (6-bit values)" : "")
                      : "median-cut palette";
    std::printf("%s: %d x %d, %s%s\n", files[1], pic.width, pic.height, colours.c_str(),
                how.dither && !kept ? ", dithered" : "");
    if (pic.width % 4 != 0)
        std::fprintf(stderr,
                     "note: the planar loader needs a width that is a multiple of 4 to keep rows straight\n");
    return 0;
}

CommandRegistrar reg{{"png2pcx", kUsage, png2pcx}};

}  // namespace

}  // namespace assets
