#include "host/capture/frame_hash.h"

#include <cstdio>

namespace host {

namespace {

struct Fnv {
    uint64_t h = 0xCBF29CE484222325ull;
    void byte(uint8_t b) { h = (h ^ b) * 0x100000001B3ull; }
    void bytes(const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) byte(p[i]);
    }
    void word(uint32_t v) {
        for (int i = 0; i < 4; ++i) byte(uint8_t(v >> (8 * i)));
    }
    void rgb(pc::Rgb c) {
        byte(c.r);
        byte(c.g);
        byte(c.b);
    }
};

}  // namespace

uint64_t frameHash(const pc::Frame& frame) {
    Fnv f;
    f.word(uint32_t(frame.width));
    f.word(uint32_t(frame.height));
    f.byte(frame.graphics);
    f.bytes(frame.pixels.data(), frame.pixels.size());
    for (pc::Rgb c : frame.palette) f.rgb(c);
    for (const pc::PaletteChange& c : frame.paletteChanges) {
        f.word(c.line);
        f.byte(c.index);
        f.rgb(c.colour);
    }
    return f.h;
}

std::string frameHashText(uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace host
