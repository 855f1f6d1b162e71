#include "quantise.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace assets {

namespace {

struct Box {
    std::vector<uint32_t> colours;  // 0xRRGGBB, each distinct colour once
    std::vector<uint32_t> counts;   // pixels of each colour
    uint64_t pixels = 0;
    int axis = 0;  // channel with the widest spread
    int spread = 0;
};

int channel(uint32_t c, int axis) { return int(c >> (16 - 8 * axis)) & 0xFF; }

void measure(Box& b) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    b.pixels = 0;
    for (size_t i = 0; i < b.colours.size(); ++i) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], channel(b.colours[i], a));
            hi[a] = std::max(hi[a], channel(b.colours[i], a));
        }
        b.pixels += b.counts[i];
    }
    b.spread = -1;
    for (int a = 0; a < 3; ++a)
        if (hi[a] - lo[a] > b.spread) b.spread = hi[a] - lo[a], b.axis = a;
}

Rgb8 average(const Box& b) {
    uint64_t sum[3] = {0, 0, 0};
    for (size_t i = 0; i < b.colours.size(); ++i)
        for (int a = 0; a < 3; ++a) sum[a] += uint64_t(channel(b.colours[i], a)) * b.counts[i];
    auto avg = [&](int a) { return uint8_t((sum[a] + b.pixels / 2) / std::max<uint64_t>(b.pixels, 1)); };
    return {avg(0), avg(1), avg(2)};
}

// The box to split next: the widest spread, weighted by how many pixels
// suffer from it, so large smooth areas get their share of entries.
size_t pickBox(const std::vector<Box>& boxes) {
    size_t best = boxes.size();
    double bestScore = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (boxes[i].colours.size() < 2) continue;
        double score = double(boxes[i].spread) * double(boxes[i].pixels);
        if (best == boxes.size() || score > bestScore) best = i, bestScore = score;
    }
    return best;
}

}  // namespace

void medianCut(const RgbImage& image, int first, int colours, std::array<Rgb8, 256>& palette) {
    std::map<uint32_t, uint32_t> histogram;
    for (const Rgb8& p : image.pixels) ++histogram[uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b];
    std::vector<Box> boxes(1);
    for (const auto& [c, n] : histogram) {
        boxes[0].colours.push_back(c);
        boxes[0].counts.push_back(n);
    }
    measure(boxes[0]);
    while (int(boxes.size()) < colours) {
        size_t i = pickBox(boxes);
        if (i == boxes.size()) break;  // every box holds one colour: exact
        Box& b = boxes[i];
        std::vector<size_t> order(b.colours.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::sort(order.begin(), order.end(), [&](size_t l, size_t r) {
            return channel(b.colours[l], b.axis) < channel(b.colours[r], b.axis);
        });
        // Split where half the pixels lie on each side, keeping both non-empty.
        uint64_t half = b.pixels / 2, seen = 0;
        size_t cut = 0;
        while (cut + 1 < order.size() && seen + b.counts[order[cut]] <= half) seen += b.counts[order[cut++]];
        if (cut == 0) cut = 1;
        Box lo, hi;
        for (size_t k = 0; k < order.size(); ++k) {
            Box& dst = k < cut ? lo : hi;
            dst.colours.push_back(b.colours[order[k]]);
            dst.counts.push_back(b.counts[order[k]]);
        }
        measure(lo);
        measure(hi);
        boxes[i] = std::move(lo);
        boxes.push_back(std::move(hi));
    }
    for (size_t i = 0; i < boxes.size() && first + int(i) < 256; ++i) palette[first + i] = average(boxes[i]);
}

namespace {

// The nearest palette entry to a colour, looked up once per 6-bit colour
// (what the DAC can tell apart anyway).
class Nearest {
public:
    Nearest(const std::array<Rgb8, 256>& palette, int count)
        : palette_(palette), count_(count), cache_(1 << 18, -1) {}
    uint8_t operator()(int r, int g, int b) {
        int key = (r >> 2) << 12 | (g >> 2) << 6 | (b >> 2);
        if (cache_[key] >= 0) return uint8_t(cache_[key]);
        int best = 0, bestD = 1 << 30;
        for (int i = 0; i < count_; ++i) {
            int dr = r - palette_[i].r, dg = g - palette_[i].g, db = b - palette_[i].b;
            // Green counts most to the eye, blue least.
            int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (d < bestD) bestD = d, best = i;
        }
        cache_[key] = int16_t(best);
        return uint8_t(best);
    }

private:
    const std::array<Rgb8, 256>& palette_;
    int count_;
    std::vector<int16_t> cache_;
};

int clamp255(int v) { return std::clamp(v, 0, 255); }

}  // namespace

Picture mapToPalette(const RgbImage& image, const std::array<Rgb8, 256>& palette, int count, int dither) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    Nearest nearest(palette, count);
    Picture out(image.width, image.height);
    out.palette = palette;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            Rgb8 p = image.pixels[size_t(y) * size_t(image.width) + size_t(x)];
            int t = dither ? (bayer[y & 3][x & 3] * 2 - 15) * dither / 30 : 0;
            out.at(x, y) = nearest(clamp255(p.r + t), clamp255(p.g + t), clamp255(p.b + t));
        }
    return out;
}

Picture diffuseToPalette(const RgbImage& image, const std::array<Rgb8, 256>& palette, int count) {
    Nearest nearest(palette, count);
    Picture out(image.width, image.height);
    out.palette = palette;
    const int w = image.width;
    // The errors carried to this row and the next, in sixteenths, with a
    // column of room at either end.
    std::vector<int> here(size_t(w + 2) * 3, 0), next(size_t(w + 2) * 3, 0);
    for (int y = 0; y < image.height; ++y) {
        const bool back = y & 1;
        std::fill(next.begin(), next.end(), 0);
        for (int i = 0; i < w; ++i) {
            const int x = back ? w - 1 - i : i, dir = back ? -1 : 1;
            const Rgb8 p = image.pixels[size_t(y) * size_t(w) + size_t(x)];
            int want[3] = {p.r, p.g, p.b};
            int* e = &here[size_t(x + 1) * 3];
            for (int c = 0; c < 3; ++c) want[c] = clamp255(want[c] + (e[c] + (e[c] >= 0 ? 8 : -8)) / 16);
            const uint8_t index = nearest(want[0], want[1], want[2]);
            out.at(x, y) = index;
            const int got[3] = {palette[index].r, palette[index].g, palette[index].b};
            for (int c = 0; c < 3; ++c) {
                const int err = want[c] - got[c];
                here[size_t(x + 1 + dir) * 3 + size_t(c)] += err * 7;
                next[size_t(x + 1 - dir) * 3 + size_t(c)] += err * 3;
                next[size_t(x + 1) * 3 + size_t(c)] += err * 5;
                next[size_t(x + 1 + dir) * 3 + size_t(c)] += err;
            }
        }
        std::swap(here, next);
    }
    return out;
}

}  // namespace assets
