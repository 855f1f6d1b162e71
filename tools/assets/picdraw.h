// Small procedural-drawing helpers shared by the demo's pictures: lattice
// value noise, fractal sums of it, and a few shaping functions. Integer
// hashing only, so every build draws the same pictures.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pcx.h"

namespace assets::draw {

inline uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    return h;
}

inline double hash01(int x, int y, uint32_t seed) { return double(hash(x, y, seed) & 0xFFFFFF) / 16777216.0; }

inline double smoothstep(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

inline double mix(double a, double b, double t) { return a + (b - a) * t; }

// Smoothly interpolated noise on the unit lattice, 0 to 1.
inline double valueNoise(double x, double y, uint32_t seed) {
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    double fx = x - ix, fy = y - iy;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    double a = hash01(ix, iy, seed), b = hash01(ix + 1, iy, seed);
    double c = hash01(ix, iy + 1, seed), d = hash01(ix + 1, iy + 1, seed);
    return mix(mix(a, b, fx), mix(c, d, fx), fy);
}

// Sum of octaves, each twice the frequency and half the weight; 0 to 1.
inline double fbm(double x, double y, int octaves, uint32_t seed) {
    double sum = 0, weight = 0.5, total = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * valueNoise(x, y, seed + uint32_t(i) * 101u);
        total += weight;
        weight *= 0.5;
        x *= 2.03;
        y *= 2.03;
    }
    return sum / total;
}

struct Colour {
    double r = 0, g = 0, b = 0;  // 0 to 1, may exceed 1 before clamping
    Colour operator+(Colour o) const { return {r + o.r, g + o.g, b + o.b}; }
    Colour operator*(double k) const { return {r * k, g * k, b * k}; }
};

inline Colour lerp(Colour a, Colour b, double t) { return a * (1 - t) + b * t; }

inline Rgb8 toRgb8(Colour c) {
    auto q = [](double v) { return uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return {q(c.r), q(c.g), q(c.b)};
}

inline Colour fromRgb8(Rgb8 c) { return {c.r / 255.0, c.g / 255.0, c.b / 255.0}; }

}  // namespace assets::draw
