#include "host/capture/image.h"

#include <bit>
#include <cstring>

namespace host {

namespace {

int distance(pc::Rgb a, pc::Rgb b) {
    const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The kept lines of a frame whose palette changed while it was drawn, in
// one table: an index keeps its place wherever it shows the colour the
// frame began with, and the colours the changes brought take indexes that
// no pixel uses so, or an index that already holds that colour. Beyond 256
// colours in all, a pixel takes the nearest colour the table holds.
void foldPalettes(const pc::Frame& frame, int step, IndexedImage& out) {
    out.palette = frame.palette;
    // Walks the kept lines with the colours of each.
    auto eachLine = [&](auto fn) {
        std::array<pc::Rgb, 256> colours = frame.palette;
        size_t next = 0;
        for (int y = 0; y < out.height; ++y) {
            const int line = y * step;
            bool changed = false;
            for (; next < frame.paletteChanges.size() && frame.paletteChanges[next].line <= line; ++next) {
                colours[frame.paletteChanges[next].index] = frame.paletteChanges[next].colour;
                changed = true;
            }
            fn(&frame.pixels[size_t(line) * size_t(frame.width)], &out.pixels[size_t(y) * size_t(out.width)],
               colours, changed || y == 0);
        }
    };
    bool taken[256] = {};
    eachLine([&](const uint8_t* in, uint8_t*, const std::array<pc::Rgb, 256>& colours, bool) {
        for (int x = 0; x < out.width; ++x)
            if (colours[in[x]] == frame.palette[in[x]]) taken[in[x]] = true;
    });
    int nextFree = 0;
    auto indexFor = [&](pc::Rgb c) {
        int nearest = 0;
        for (int j = 0; j < 256; ++j) {
            if (!taken[j]) continue;
            if (out.palette[size_t(j)] == c) return uint8_t(j);
            if (distance(out.palette[size_t(j)], c) < distance(out.palette[size_t(nearest)], c)) nearest = j;
        }
        while (nextFree < 256 && taken[nextFree]) ++nextFree;
        if (nextFree == 256) return uint8_t(nearest);
        out.palette[size_t(nextFree)] = c;
        taken[nextFree] = true;
        return uint8_t(nextFree);
    };
    int lut[256];
    eachLine([&](const uint8_t* in, uint8_t* to, const std::array<pc::Rgb, 256>& colours, bool changed) {
        if (changed)
            for (int& i : lut) i = -1;
        for (int x = 0; x < out.width; ++x) {
            const uint8_t p = in[x];
            if (lut[p] < 0) lut[p] = colours[p] == frame.palette[p] ? p : indexFor(colours[p]);
            to[x] = uint8_t(lut[p]);
        }
    });
}

// Every scan line, or every second one of a mode that draws each row twice.
int keptLineStep(const pc::Frame& frame, bool scanlines) {
    return scanlines || !frame.doubled || frame.height < 2 ? 1 : 2;
}

}  // namespace

// Eight indices from one load, taken from its low end as it shifts down.
// Picked out at fixed shifts instead, a byte at a time, they let the
// compiler assemble vectors of four looked-up colours, which cost more than
// the stores they save (and on the machines measured so did the
// processor's own gather). Eight of one index (a picture's flat
// stretches) are one colour stored eight times, with one lookup.
void indicesToArgb(const uint8_t* indices, size_t n, const uint32_t* colours, uint32_t* out) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t k;
        std::memcpy(&k, indices + i, 8);
        if (k == 0x0101010101010101ull * (k & 0xFF)) {
            const uint32_t c = colours[k & 0xFF];
            for (size_t j = 0; j < 8; ++j) out[i + j] = c;
            continue;
        }
        if constexpr (std::endian::native == std::endian::big) k = __builtin_bswap64(k);
        for (int j = 0; j < 8; j += 2, k >>= 16) {
            out[i + size_t(j)] = colours[k & 0xFF];
            out[i + size_t(j) + 1] = colours[k >> 8 & 0xFF];
        }
    }
    for (; i < n; ++i) out[i] = colours[indices[i]];
}

void frameToArgb(const pc::Frame& frame, bool scanlines, std::vector<uint32_t>& out) {
    const int step = keptLineStep(frame, scanlines);
    const int height = frame.height / step;
    const size_t width = size_t(frame.width);
    out.resize(width * size_t(height));
    uint32_t colours[256];
    for (size_t i = 0; i < 256; ++i) colours[i] = argbOf(frame.palette[i]);
    size_t change = 0;
    for (int y = 0; y < height; ++y) {
        const int line = y * step;
        for (; change < frame.paletteChanges.size() && frame.paletteChanges[change].line <= line; ++change)
            colours[frame.paletteChanges[change].index] = argbOf(frame.paletteChanges[change].colour);
        indicesToArgb(&frame.pixels[size_t(line) * width], width, colours, &out[size_t(y) * width]);
    }
}

void captureFrame(const pc::Frame& frame, bool scanlines, IndexedImage& out) {
    const int step = keptLineStep(frame, scanlines);
    out.width = frame.width;
    out.height = frame.height / step;
    out.pixels.resize(size_t(out.width) * out.height);
    if (!frame.paletteChanges.empty()) return foldPalettes(frame, step, out);
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.pixels[size_t(y) * out.width], &frame.pixels[size_t(y) * step * frame.width],
                    size_t(out.width));
    out.palette = frame.palette;
}

}  // namespace host
