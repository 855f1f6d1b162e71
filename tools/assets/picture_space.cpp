// "space.pcx": a strip of space 1,280 pixels wide and 100 high to pan
// across: two nebulae, a field of stars, a banded giant with a moon, a
// ringed planet and a small ice world. Drawn in true colour, then given a
// median-cut palette with entry 0 kept black (the pan scene shows colour 0
// below the picture).
#include <cmath>
#include <vector>

#include "picdraw.h"
#include "pictures.h"
#include "quantise.h"

namespace assets {

namespace {

using draw::Colour;

constexpr int kW = 1280, kH = 100;

struct Planet {
    double cx, cy, r;
    Colour dark, light;  // band colours
    double bands;        // band frequency across the disc
    uint32_t seed;
    Colour glow;  // atmosphere rim
};

// Light from the upper left, slightly in front.
const double kLx = -0.62, kLy = -0.38, kLz = 0.69;

Colour sky(int x, int y) {
    double fx = x / 90.0, fy = y / 90.0;
    Colour c = {0.004, 0.006, 0.02};
    // A violet-red nebula on the left, a teal one on the right, each a noise
    // field under a soft envelope along x.
    double envA =
        std::exp(-std::pow((x - 260.0) / 230.0, 2)) + 0.5 * std::exp(-std::pow((x - 700.0) / 120.0, 2));
    double envB =
        std::exp(-std::pow((x - 1020.0) / 200.0, 2)) + 0.35 * std::exp(-std::pow((x - 560.0) / 90.0, 2));
    double n1 = draw::fbm(fx, fy, 6, 11), n2 = draw::fbm(fx + 40, fy, 6, 23);
    double dA = draw::smoothstep(0.42, 0.85, n1) * envA;
    double dB = draw::smoothstep(0.45, 0.85, n2) * envB;
    double dust = draw::smoothstep(0.55, 0.8, draw::fbm(fx * 2, fy * 2, 4, 31));
    c = c + draw::lerp(Colour{0.25, 0.02, 0.25}, Colour{0.95, 0.35, 0.55}, dA) * dA;
    c = c + draw::lerp(Colour{0.0, 0.12, 0.2}, Colour{0.35, 0.9, 0.85}, dB) * dB;
    c = c * (1 - 0.6 * dust * (envA + envB > 0.3 ? 1 : 0));  // dark lanes through the clouds
    return c;
}

void stars(RgbImage& img) {
    uint32_t s = 0x51A25;
    auto next = [&] {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    };
    for (int i = 0; i < 2600; ++i) {
        int x = int(next() % kW), y = int(next() % kH);
        double b = 0.25 + 0.75 * std::pow(double(next() % 1000) / 1000.0, 3);
        int tint = int(next() % 3);
        Colour c = tint == 0 ? Colour{1, 0.85, 0.7} : tint == 1 ? Colour{0.75, 0.85, 1} : Colour{1, 1, 1};
        Colour p = draw::fromRgb8(img.at(x, y)) + c * b;
        img.at(x, y) = draw::toRgb8(p);
    }
    // A few bright stars with glints.
    for (int i = 0; i < 40; ++i) {
        int x = 4 + int(next() % (kW - 8)), y = 4 + int(next() % (kH - 8));
        int arm = 2 + int(next() % 3);
        for (int d = -arm; d <= arm; ++d) {
            double k = 1.0 - std::abs(d) / double(arm + 1);
            for (auto [px, py] : {std::pair{x + d, y}, std::pair{x, y + d}}) {
                Colour p = draw::fromRgb8(img.at(px, py)) + Colour{0.9, 0.95, 1} * k;
                img.at(px, py) = draw::toRgb8(p);
            }
        }
    }
}

// Lambert-lit sphere with noisy latitude bands and a rim glow; nothing drawn
// outside the disc except the glow.
void planet(RgbImage& img, const Planet& p, double tilt) {
    int x0 = int(p.cx - p.r - 4), x1 = int(p.cx + p.r + 4);
    int y0 = int(p.cy - p.r - 4), y1 = int(p.cy + p.r + 4);
    for (int y = std::max(0, y0); y <= std::min(kH - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(kW - 1, x1); ++x) {
            double dx = (x + 0.5 - p.cx) / p.r, dy = (y + 0.5 - p.cy) / p.r;
            double d2 = dx * dx + dy * dy;
            Colour under = draw::fromRgb8(img.at(x, y));
            if (d2 > 1) {
                double halo = std::exp(-(std::sqrt(d2) - 1) * p.r / 2.0) * 0.6;
                double lit = std::max(0.0, dx * kLx + dy * kLy + 0.3);  // brighter on the lit side
                img.at(x, y) = draw::toRgb8(under + p.glow * (halo * std::min(1.0, lit)));
                continue;
            }
            double dz = std::sqrt(1 - d2);
            double lambert = std::max(0.0, dx * kLx + dy * kLy + dz * kLz);
            double lat = dy * std::cos(tilt) + dx * std::sin(tilt);
            double band = 0.5 + 0.5 * std::sin(lat * p.bands + 3 * draw::fbm(dx * 3 + 9, lat * 8, 4, p.seed));
            Colour surface = draw::lerp(p.dark, p.light, band);
            Colour c = surface * (0.04 + 0.96 * lambert) + p.glow * (0.35 * std::pow(1 - dz, 3));
            img.at(x, y) = draw::toRgb8(c);
        }
}

// Ring of the ringed planet: an ellipse band, drawn as its back half
// (before the planet) or front half (after it).
void ring(RgbImage& img, const Planet& p, bool front) {
    const double inner = 1.35, outer = 2.2, squash = 0.28, slope = -0.18;
    for (int y = 0; y < kH; ++y)
        for (int x = int(p.cx - p.r * 2.4); x <= int(p.cx + p.r * 2.4); ++x) {
            if (x < 0 || x >= kW) continue;
            double dx = (x + 0.5 - p.cx) / p.r, dy = (y + 0.5 - p.cy) / p.r;
            double ry = (dy - slope * dx) / squash;
            double rr = std::sqrt(dx * dx + ry * ry);
            if (rr < inner || rr > outer) continue;
            bool isFront = ry > 0;
            if (isFront != front) continue;
            double t = (rr - inner) / (outer - inner);
            double density = 0.55 + 0.45 * std::sin(t * 40) * std::sin(t * 7 + 1);
            if (t > 0.62 && t < 0.68) density = 0.05;  // the gap
            // The planet's shadow falls on the back of the ring, right of the disc.
            double shade = (!front && dx > 0 && std::abs(ry * squash) < 0.9) ? 0.25 : 1.0;
            Colour rc = draw::lerp(Colour{0.55, 0.45, 0.32}, Colour{0.95, 0.88, 0.7}, t) * (shade * density);
            Colour under = draw::fromRgb8(img.at(x, y));
            img.at(x, y) = draw::toRgb8(draw::lerp(under, rc, 0.85 * density));
        }
}

}  // namespace

Picture drawSpace() {
    RgbImage img(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) img.at(x, y) = draw::toRgb8(sky(x, y));
    stars(img);
    Planet giant{330, 62, 46, {0.45, 0.16, 0.06}, {0.95, 0.62, 0.32}, 11, 7, {1.0, 0.55, 0.3}};
    Planet moon{430, 22, 7, {0.35, 0.33, 0.32}, {0.7, 0.68, 0.66}, 3, 8, {0.4, 0.4, 0.4}};
    Planet ringed{820, 50, 22, {0.55, 0.45, 0.22}, {0.95, 0.85, 0.55}, 16, 9, {0.9, 0.8, 0.5}};
    Planet ice{1140, 30, 13, {0.25, 0.45, 0.75}, {0.8, 0.93, 1.0}, 6, 10, {0.5, 0.8, 1.0}};
    planet(img, giant, 0.25);
    planet(img, moon, 0);
    ring(img, ringed, false);
    planet(img, ringed, -0.18);
    ring(img, ringed, true);
    planet(img, ice, 0.5);

    std::array<Rgb8, 256> palette{};
    palette[0] = {0, 0, 0};
    medianCut(img, 1, 255, palette);
    return mapToPalette(img, palette, 256, 3);
}

}  // namespace assets
