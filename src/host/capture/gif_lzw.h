// The LZW coding of a GIF image's pixels: the image data block that follows
// an image descriptor (the minimum code size, the codes in sub-blocks of at
// most 255 bytes, the terminator).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class GifLzw {
public:
    GifLzw();

    // The smallest code size (2 to 8) that holds every value of pixels.
    static int codeSizeFor(const uint8_t* pixels, size_t n);

    // Appends the image data of n pixels (n at least 1), each below
    // 2^codeSize, to out.
    void encode(const uint8_t* pixels, size_t n, int codeSize, std::vector<uint8_t>& out);

private:
    void reset();

    // The dictionary: a string's code by its prefix's code and its last
    // pixel, in an open-addressed table of (prefix << 8 | pixel) << 12 | code.
    std::vector<uint32_t> table_;
    std::vector<uint8_t> codes_;  // the code stream before it is cut into sub-blocks
};

}  // namespace host
