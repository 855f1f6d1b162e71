// The two pictures that are shown in mode 0x13's default palette (their own
// palette is never read): "zetlogo1.pcx", a logo drawn straight in default
// palette indices, and "screen00.pcx", a lakeside sunset drawn in true
// colour and dithered to that palette. Both carry the default palette as
// their trailer, so other programs show them as the demo does.
#include <cmath>
#include <functional>
#include <string_view>

#include "picdraw.h"
#include "picfont.h"
#include "pictures.h"
#include "quantise.h"

namespace assets {

namespace {

using draw::Colour;

// Default palette layout.
constexpr int kBlack = 0, kYellow = 14, kWhite = 15;
constexpr int kGreyFirst = 16;  // 16-31, black to white
constexpr int kRing = 32;       // 24 hues from blue; +24 paler, +48 palest; +72 and +144 darker
constexpr int kUsable = 248;    // 248-255 are black again

void put(Picture& pic, int x, int y, int c) {
    if (pic.inside(x, y)) pic.at(x, y) = uint8_t(c);
}

void outlinedText(Picture& pic, std::string_view text, int x, int y, int scale,
                  const std::function<int(int, int)>& fill) {
    forEachTextPixel(text, x + scale, y + scale, scale,
                     [&](int px, int py) { put(pic, px, py, kGreyFirst + 5); });
    for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox)
            forEachTextPixel(text, x + ox * 2, y + oy * 2, scale,
                             [&](int px, int py) { put(pic, px, py, kBlack); });
    forEachTextPixel(text, x, y, scale, [&](int px, int py) { put(pic, px, py, fill(px, py)); });
}

int centred(std::string_view text, int scale) { return (320 - (textWidth(text, scale) - scale)) / 2; }

}  // namespace

Picture drawLogo() {
    Picture pic(320, 200);
    pic.palette = defaultVgaPalette();
    for (int i = 0; i < 140; ++i) {  // faint stars
        uint32_t h = draw::hash(i, 7, 99);
        pic.at(int(h % 320), int((h >> 9) % 200)) = uint8_t(kGreyFirst + 4 + (h >> 20) % 8);
    }
    // A colour wheel: hue by angle, saturation by radius, as the palette's
    // three rings lay them out.
    const double cx = 160, cy = 84, R = 66;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy);
            if (d > R + 3) continue;
            if (d > R) {
                pic.at(x, y) = kWhite;
                continue;
            }
            double a = std::atan2(dy, dx) / (2 * M_PI) + 0.5;
            int hue = int(a * 24) % 24;
            int ring = d > R * 0.68 ? 0 : d > R * 0.36 ? 1 : 2;
            pic.at(x, y) = uint8_t(kRing + 24 * ring + hue);
        }
    outlinedText(pic, "VGA KIT", centred("VGA KIT", 5), 66, 5,
                 [](int, int y) { return kGreyFirst + 15 - std::clamp((y - 66) / 5, 0, 6); });
    outlinedText(pic, "256 COLOUR DEMO", centred("256 COLOUR DEMO", 2), 162, 2,
                 [](int, int) { return kYellow; });
    for (int x = 40; x < 280; ++x)
        for (int y = 186; y < 189; ++y) pic.at(x, y) = uint8_t(kRing + (x - 40) * 24 / 240);
    return pic;
}

Picture drawLandscape() {
    constexpr int W = 320, H = 200, kShore = 124;
    RgbImage img(W, H);
    const double sunX = 214, sunY = 74, sunR = 15;
    auto farRidge = [](int x) { return 100 - 34 * draw::fbm(x / 70.0, 0.5, 5, 41); };
    auto nearRidge = [](int x) { return 126 - 40 * draw::fbm(x / 45.0 + 7, 1.5, 5, 43); };
    // Sky and mountains down to the shore line.
    for (int y = 0; y < kShore; ++y)
        for (int x = 0; x < W; ++x) {
            double t = y / double(kShore);
            Colour c = t < 0.5 ? draw::lerp({0.06, 0.04, 0.22}, {0.55, 0.22, 0.45}, t / 0.5)
                               : draw::lerp({0.55, 0.22, 0.45}, {1.0, 0.62, 0.3}, (t - 0.5) / 0.5);
            double sd = std::hypot(x - sunX, (y - sunY) * 1.1);
            c = c + Colour{1.0, 0.7, 0.35} * (0.5 * std::exp(-sd / 30.0));
            if (sd < sunR) c = draw::lerp(Colour{1, 0.95, 0.7}, Colour{1, 0.75, 0.35}, sd / sunR);
            if (y < 60 && draw::hash(x, y, 5) % 180 == 0) c = c + Colour{0.6, 0.6, 0.7} * (1 - y / 60.0);
            // Streaks of cloud lit from below.
            double cl =
                draw::smoothstep(0.6, 0.8, draw::fbm(x / 80.0, y / 9.0, 4, 47)) * draw::smoothstep(20, 70, y);
            c = draw::lerp(c, Colour{0.95, 0.5, 0.45}, 0.6 * cl);
            if (y > farRidge(x)) {
                double haze = draw::smoothstep(70, 126, y);
                c = draw::lerp(Colour{0.4, 0.24, 0.42}, Colour{0.75, 0.45, 0.45}, haze * 0.6);
            }
            if (y > nearRidge(x)) {
                double shade = draw::fbm(x / 9.0, y / 9.0, 3, 53);
                c = Colour{0.16, 0.09, 0.16} + Colour{0.1, 0.05, 0.04} * shade;
            }
            img.at(x, y) = draw::toRgb8(c);
        }
    // The lake mirrors what lies above the shore, rippled and darkened.
    for (int y = kShore; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double depth = (y - kShore) / double(H - kShore);
            int ripple = int(std::lround(std::sin(y * 1.7 + x / 23.0) * (1 + 3 * depth)));
            int sy = std::clamp(2 * kShore - 1 - y, 0, kShore - 1), sx = std::clamp(x + ripple, 0, W - 1);
            Colour c = draw::fromRgb8(img.at(sx, sy)) * (0.75 - 0.3 * depth) + Colour{0.0, 0.03, 0.08};
            if ((y * 7 + x / 5) % 23 == 0 && std::abs(x - sunX) < 30 - 20 * depth)
                c = c + Colour{0.4, 0.3, 0.15};
            img.at(x, y) = draw::toRgb8(c);
        }
    // Shore on the left with pines, two on the right.
    for (int x = 0; x < 125; ++x)
        for (int y = 172 + int(28 * (x / 125.0) * (x / 125.0)); y < H; ++y) img.at(x, y) = {6, 12, 8};
    auto pine = [&](int bx, int by, int h) {
        for (int y = by - h; y <= by; ++y) {
            double t = (y - (by - h)) / double(h);
            int half = int(h * 0.3 * t * (0.55 + 0.45 * std::fmod(t * 5, 1.0)));
            for (int x = bx - half; x <= bx + half; ++x)
                if (x >= 0 && x < W && y >= 0 && y < H) img.at(x, y) = {4, 14, 8};
        }
        for (int y = by; y < std::min(H, by + h / 8); ++y) img.at(bx, y) = {20, 12, 6};
    };
    const int pines[][3] = {{10, 190, 70}, {30, 186, 56},  {52, 192, 62}, {74, 194, 44},
                            {93, 197, 30}, {288, 198, 58}, {306, 196, 72}};
    for (const auto& p : pines) pine(p[0], p[1], p[2]);
    return mapToPalette(img, defaultVgaPalette(), kUsable, 14);
}

}  // namespace assets
