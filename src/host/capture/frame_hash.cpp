#include "host/capture/frame_hash.h"

#include <cstdio>

namespace host {

namespace {

// FNV-1a's step taken a 64-bit word at a time, which is eight times fewer
// steps over a frame's pixels. Each step is a bijection of the state for a
// given word and of the word for a given state, so frames that differ in
// one word always hash apart; the end mixes the high bits into the low.
struct Fnv {
    uint64_t h = 0xCBF29CE484222325ull;
    void step(uint64_t v) { h = (h ^ v) * 0x100000001B3ull; }
    void bytes(const uint8_t* p, size_t n) {
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t v = 0;
            for (int j = 0; j < 8; ++j) v |= uint64_t(p[i + size_t(j)]) << (8 * j);
            step(v);
        }
        for (; i < n; ++i) step(p[i]);
    }
    uint64_t end() const {
        uint64_t x = h;
        x ^= x >> 33;
        x *= 0xFF51AFD7ED558CCDull;
        x ^= x >> 33;
        return x;
    }
    void rgb(pc::Rgb c) { step(c.r | uint32_t(c.g) << 8 | uint32_t(c.b) << 16); }
};

}  // namespace

uint64_t frameHash(const pc::Frame& frame) {
    Fnv f;
    f.step(uint32_t(frame.width));
    f.step(uint32_t(frame.height));
    f.step(frame.graphics);
    f.bytes(frame.pixels.data(), frame.pixels.size());
    for (pc::Rgb c : frame.palette) f.rgb(c);
    for (const pc::PaletteChange& c : frame.paletteChanges) {
        f.step(uint32_t(c.line) << 8 | c.index);
        f.rgb(c.colour);
    }
    return f.end();
}

std::string frameHashText(uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

}  // namespace host
