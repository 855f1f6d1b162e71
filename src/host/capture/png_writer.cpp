/*
 * Turns indexed or RGB pixels into PNG bytes with libpng, and decodes PNG bytes back into either
 * picture type. The writers all come down to encode, which appends to a vector through writeData;
 * those taking a path hand the finished vector to writeOutputFile. The two readers pull from a
 * byte vector through readData, whose PngSource keeps the position. In both directions a libpng
 * error jumps back to a setjmp, which frees the libpng structs and returns false.
 */
#include "host/capture/png_writer.h"

#include <png.h>

#include <cstdio>
#include <cstring>

#include "host/keys/quote.h"

namespace host {

namespace {

// The file variants encode into memory first: a capture is at most a few
// megabytes, and the file is then written in one piece.
struct PngSink {
    std::vector<uint8_t>* memory = nullptr;
};

// Called by libpng with each chunk of output. It appends, so whatever the vector already held
// stays in front of the PNG.
void writeData(png_structp png, png_bytep data, png_size_t n) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->memory->insert(sink->memory->end(), data, data + n);
}

// Bytes are in the vector as soon as writeData returns, so there is nothing to flush.
void flushData(png_structp) {}

// libpng reports errors by longjmp; nothing here owns C++ objects across it.
// Without a palette, pixels are RGB triples (stride in bytes).
bool encode(PngSink& sink, int width, int height, const uint8_t* pixels, int stride, const pc::Rgb* palette) {
    // A null palette selects RGB, where a row of 320 pixels needs a stride of at least 960; with a
    // palette, 320 is enough. A larger stride is padding that the row loop steps over.
    if (width <= 0 || height <= 0 || stride < (palette ? width : 3 * width)) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 when first called and non-zero when libpng jumps back, so a missing info
    // struct and any later error share this cleanup.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, &sink, writeData, flushData);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set before png_write_info, which writes it out ahead of the pixels.
    // All 256 entries go in, so every byte value is a valid index.
    if (palette) {
        png_color colours[256];
        for (int i = 0; i < 256; ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
        png_set_PLTE(png, info, colours, 256);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) png_write_row(png, pixels + size_t(y) * stride);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// Both the RGB writers and the RGB reader cast between Rgb pointers and bytes; padding in the
// struct would shift every pixel after the first.
static_assert(sizeof(pc::Rgb) == 3, "RgbImage rows are RGB triples");

bool writePng(const std::string& path, const RgbImage& image, std::string& error, OutputFile::Claim claim) {
    return writePng(path, image.width, image.height, reinterpret_cast<const uint8_t*>(image.pixels.data()),
                    3 * image.width, nullptr, error, claim);
}

bool writePngToMemory(std::vector<uint8_t>& out, const RgbImage& image) {
    return writePngToMemory(out, image.width, image.height,
                            reinterpret_cast<const uint8_t*>(image.pixels.data()), 3 * image.width, nullptr);
}

bool writePng(const std::string& path, int width, int height, const uint8_t* pixels, int stride,
              const pc::Rgb* palette, std::string& error, OutputFile::Claim claim) {
    // Encoding comes first, so a picture that fails to encode returns before the path is touched.
    std::vector<uint8_t> bytes;
    if (!writePngToMemory(bytes, width, height, pixels, stride, palette)) {
        error = "cannot write " + quotePath(path) + ": the picture cannot be encoded as a PNG";
        return false;
    }
    return writeOutputFile(path, bytes, error, claim);
}

bool writePngToMemory(std::vector<uint8_t>& out, int width, int height, const uint8_t* pixels, int stride,
                      const pc::Rgb* palette) {
    PngSink sink;
    sink.memory = &out;
    return encode(sink, width, height, pixels, stride, palette);
}

namespace {

// What the reader will allocate for at most, whatever the header claims.
constexpr uint64_t kMaxReadPixels = uint64_t(1) << 26;

struct PngSource {
    const std::vector<uint8_t>* data;
    size_t pos = 0;
};

void readData(png_structp png, png_bytep out, png_size_t n) {
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the calling reader's setjmp, so the copy below stays
    // within the data.
    if (src->pos + n > src->data->size()) png_error(png, "truncated");
    std::memcpy(out, src->data->data() + src->pos, n);
    src->pos += n;
}

}  // namespace

bool readPng(const std::vector<uint8_t>& data, IndexedImage& out) {
    // The size test comes first because png_sig_cmp looks at eight bytes. src still starts at 0,
    // as libpng reads the signature again itself.
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    PngSource src{&data};
    std::vector<png_bytep> rows;  // made before setjmp, so a longjmp skips no destructor
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, readData);
    png_read_info(png, info);
    // At depth 8 each index is one byte, so a row fills exactly width bytes of out.pixels; at
    // depth 4 two pixels would share a byte.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    out.width = int(png_get_image_width(png, info));
    out.height = int(png_get_image_height(png, info));
    out.pixels.assign(size_t(out.width) * out.height, 0);
    png_colorp colours = nullptr;
    int n = 0;
    png_get_PLTE(png, info, &colours, &n);
    // A PNG palette may have fewer than 256 entries; clearing keeps an earlier picture's colours
    // out of the rest.
    out.palette = {};
    for (int i = 0; i < n && i < 256; ++i)
        out.palette[i] = {colours[i].red, colours[i].green, colours[i].blue};
    rows.resize(size_t(out.height));
    // libpng decodes straight into out.pixels through these pointers, so the vector must not be
    // resized until reading ends.
    for (int y = 0; y < out.height; ++y) rows[y] = &out.pixels[size_t(y) * out.width];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool readPng(const std::vector<uint8_t>& data, RgbImage& out) {
    if (data.size() < 8 || png_sig_cmp(data.data(), 0, 8) != 0) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    PngSource src{&data};
    std::vector<png_bytep> rows;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, readData);
    png_read_info(png, info);
    // Whatever it holds, as 8-bit RGB.
    png_set_expand(png);
    // 16-bit samples keep their high byte, alpha is dropped without blending, and grey is repeated
    // in three channels, which leaves three bytes a pixel.
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    // Must follow the transforms above, so that libpng works with the converted row layout.
    png_read_update_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Checked before out is resized, in 64 bits so the product cannot wrap: 8192 x 8192 is exactly
    // the limit and passes.
    if (uint64_t(w) * h > kMaxReadPixels) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    out.resize(int(w), int(h));
    rows.resize(size_t(out.height));
    for (int y = 0; y < out.height; ++y) rows[size_t(y)] = reinterpret_cast<png_bytep>(&out.at(0, y));
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace host
