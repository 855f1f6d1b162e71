#include "host/capture/scale.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace host {

std::optional<ScaleMode> scaleModeFromName(std::string_view name) {
    if (name == "sharp") return ScaleMode::Sharp;
    if (name == "integer") return ScaleMode::Integer;
    if (name == "nearest") return ScaleMode::Nearest;
    return std::nullopt;
}

const char* scaleModeName(ScaleMode mode) {
    switch (mode) {
        case ScaleMode::Integer:
            return "integer";
        case ScaleMode::Nearest:
            return "nearest";
        default:
            return "sharp";
    }
}

Size fitPicture(Size src, double shape, ScaleMode mode, Size box) {
    if (src.w <= 0 || src.h <= 0 || box.w <= 0 || box.h <= 0) return {1, 1};
    if (mode == ScaleMode::Integer) {
        // The width's factor for one of the height: shape says w / h.
        const double ratio = shape * src.h / src.w;
        for (int sy = box.h / src.h; sy >= 1; --sy) {
            const int sx = std::max(1, int(std::lround(sy * ratio)));
            if (sx * src.w <= box.w) return {sx * src.w, sy * src.h};
        }
        // Too small a box for a whole factor of both: as much as fits.
        return {std::min(src.w, box.w), std::min(src.h, box.h)};
    }
    Size s = box;
    if (box.w > box.h * shape)
        s.w = std::max(1, int(std::lround(box.h * shape)));
    else
        s.h = std::max(1, int(std::lround(box.w / shape)));
    return {std::min(s.w, box.w), std::min(s.h, box.h)};
}

Size sharpPrescale(Size src, Size dst) {
    return {std::max(1, dst.w / std::max(1, src.w)), std::max(1, dst.h / std::max(1, src.h))};
}

namespace {

// Where output pixel o of n falls on the source of m pixels: between
// source pixels a and b, b weighing w / 256. Enlarging, a pixel takes the
// source pixels it covers by how much of it each covers, which is what
// repeating each pixel a whole number of times and interpolating the rest
// comes to, in exact integers: every source pixel covers n / m output
// pixels in all, and only a pixel that a source edge crosses is a blend.
// Reducing (a 400-line frame into less than 400), the two nearest at the
// pixel's centre.
struct Tap {
    int a, b;
    int w;  // 0 .. 255; 0 when a alone is taken
};

std::vector<Tap> taps(int m, int n) {
    std::vector<Tap> t(static_cast<size_t>(n));
    for (int o = 0; o < n; ++o) {
        Tap& tap = t[size_t(o)];
        if (n >= m) {
            const int64_t begin = int64_t(o) * m, end = int64_t(o + 1) * m;  // in units of 1 / n
            tap.a = int(begin / n);
            tap.b = int((end - 1) / n);
            tap.w = tap.a == tap.b ? 0 : int(((end - int64_t(tap.b) * n) * 256 + m / 2) / m);
        } else {
            // (o + 1/2) * m / n - 1/2, in units of 1 / (2n)
            const int64_t p = std::clamp<int64_t>((2 * int64_t(o) + 1) * m - n, 0, 2 * int64_t(n) * (m - 1));
            tap.a = int(p / (2 * int64_t(n)));
            tap.b = std::min(tap.a + 1, m - 1);
            tap.w = tap.a == tap.b ? 0 : int((p % (2 * int64_t(n)) * 256 + n) / (2 * int64_t(n)));
        }
        if (tap.w >= 256) {
            tap.a = tap.b;
            tap.w = 0;
        }
        if (tap.w == 0) tap.b = tap.a;
    }
    return t;
}

uint8_t mix(uint8_t a, uint8_t b, int w) { return uint8_t((a * (256 - w) + b * w + 128) >> 8); }
pc::Rgb mix(pc::Rgb a, pc::Rgb b, int w) { return {mix(a.r, b.r, w), mix(a.g, b.g, w), mix(a.b, b.b, w)}; }

// Runs the sharp scaler: f(x, y, index) for a pixel of one source pixel,
// g(x, y, colour, heaviest index) for a blend.
template <typename Pure, typename Blend>
void sharp(const IndexedImage& src, Size dst, Pure pure, Blend blend) {
    const std::vector<Tap> tx = taps(src.width, dst.w), ty = taps(src.height, dst.h);
    auto at = [&](int x, int y) { return src.pixels[size_t(y) * size_t(src.width) + size_t(x)]; };
    for (int y = 0; y < dst.h; ++y) {
        const Tap& v = ty[size_t(y)];
        for (int x = 0; x < dst.w; ++x) {
            const Tap& u = tx[size_t(x)];
            if (u.w == 0 && v.w == 0) {
                pure(x, y, at(u.a, v.a));
                continue;
            }
            const auto& p = src.palette;
            const pc::Rgb top = mix(p[at(u.a, v.a)], p[at(u.b, v.a)], u.w);
            const pc::Rgb bottom = mix(p[at(u.a, v.b)], p[at(u.b, v.b)], u.w);
            const int heaviestX = u.w < 128 ? u.a : u.b, heaviestY = v.w < 128 ? v.a : v.b;
            blend(x, y, mix(top, bottom, v.w), at(heaviestX, heaviestY));
        }
    }
}

uint32_t key(pc::Rgb c) { return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b; }

}  // namespace

void scaleNearest(const IndexedImage& src, Size dst, IndexedImage& out) {
    out.width = dst.w;
    out.height = dst.h;
    out.palette = src.palette;
    out.pixels.resize(size_t(dst.w) * size_t(dst.h));
    std::vector<int> xs(size_t(dst.w));
    for (int x = 0; x < dst.w; ++x)
        xs[size_t(x)] = int((2 * int64_t(x) + 1) * src.width / (2 * int64_t(dst.w)));
    for (int y = 0; y < dst.h; ++y) {
        const int sy = int((2 * int64_t(y) + 1) * src.height / (2 * int64_t(dst.h)));
        const uint8_t* row = &src.pixels[size_t(sy) * size_t(src.width)];
        uint8_t* o = &out.pixels[size_t(y) * size_t(dst.w)];
        for (int x = 0; x < dst.w; ++x) o[x] = row[xs[size_t(x)]];
    }
}

void scaleSharp(const IndexedImage& src, Size dst, RgbImage& out) {
    out.resize(dst.w, dst.h);
    sharp(
        src, dst, [&](int x, int y, uint8_t i) { out.at(x, y) = src.palette[i]; },
        [&](int x, int y, pc::Rgb c, uint8_t) { out.at(x, y) = c; });
}

bool scaleSharpIndexed(const IndexedImage& src, Size dst, IndexedImage& out) {
    out.width = dst.w;
    out.height = dst.h;
    out.palette = src.palette;
    out.pixels.resize(size_t(dst.w) * size_t(dst.h));
    std::array<bool, 256> used{};
    for (uint8_t i : src.pixels) used[i] = true;
    std::unordered_map<uint32_t, uint8_t> index;  // colour -> its index in the output
    for (int i = 255; i >= 0; --i)
        if (used[size_t(i)]) index[key(src.palette[size_t(i)])] = uint8_t(i);
    int nextFree = 0;
    bool exact = true;
    sharp(
        src, dst, [&](int x, int y, uint8_t i) { out.pixels[size_t(y) * size_t(dst.w) + size_t(x)] = i; },
        [&](int x, int y, pc::Rgb c, uint8_t heaviest) {
            uint8_t& o = out.pixels[size_t(y) * size_t(dst.w) + size_t(x)];
            if (auto it = index.find(key(c)); it != index.end()) {
                o = it->second;
                return;
            }
            while (nextFree < 256 && used[size_t(nextFree)]) ++nextFree;
            if (nextFree == 256) {
                o = heaviest;
                exact = false;
                return;
            }
            used[size_t(nextFree)] = true;
            out.palette[size_t(nextFree)] = c;
            index[key(c)] = uint8_t(nextFree);
            o = uint8_t(nextFree);
        });
    return exact;
}

}  // namespace host
