// "vga.pcx": a 640 x 200 title card drawn straight in palette indices, with
// a palette laid out in ramps so that the card uses all 256 entries: greys,
// a full hue circle, a night-blue and a fire ramp, and a swatch grid of the
// whole palette on the right half.
#include <cmath>
#include <functional>
#include <string_view>

#include "picdraw.h"
#include "picfont.h"
#include "pictures.h"

namespace assets {

namespace {

constexpr int kW = 640, kH = 200;
constexpr int kGreys = 1;  // 1-15: greys, 15 white
constexpr int kHues = 16;  // 16-127: hue circle
constexpr int kHueCount = 112;
constexpr int kNight = 128;  // 128-191: black-blue to pale cyan
constexpr int kFire = 192;   // 192-255: dark red to white

draw::Colour hsv(double h, double s, double v) {
    double r = std::fabs(h * 6 - 3) - 1, g = 2 - std::fabs(h * 6 - 2), b = 2 - std::fabs(h * 6 - 4);
    auto c = [&](double x) { return v * draw::mix(1.0, std::clamp(x, 0.0, 1.0), s); };
    return {c(r), c(g), c(b)};
}

// A ramp through the given stops, evenly spaced.
draw::Colour ramp(std::initializer_list<draw::Colour> stops, double t) {
    std::vector<draw::Colour> s(stops);
    double pos = std::clamp(t, 0.0, 1.0) * double(s.size() - 1);
    size_t i = std::min(size_t(pos), s.size() - 2);
    return draw::lerp(s[i], s[i + 1], pos - double(i));
}

std::array<Rgb8, 256> titlePalette() {
    std::array<Rgb8, 256> p{};
    for (int i = 0; i < 15; ++i)
        p[kGreys + i] = {uint8_t(17 * (i + 1)), uint8_t(17 * (i + 1)), uint8_t(17 * (i + 1))};
    for (int i = 0; i < kHueCount; ++i) p[kHues + i] = draw::toRgb8(hsv(double(i) / kHueCount, 1, 1));
    for (int i = 0; i < 64; ++i) {
        double t = i / 63.0;
        p[kNight + i] =
            draw::toRgb8(ramp({{0, 0, 0.06}, {0.05, 0.1, 0.45}, {0.2, 0.5, 0.9}, {0.85, 0.97, 1}}, t));
        p[kFire + i] =
            draw::toRgb8(ramp({{0.2, 0, 0}, {0.8, 0.05, 0}, {1, 0.5, 0}, {1, 0.9, 0.2}, {1, 1, 1}}, t));
    }
    return p;
}

void put(Picture& pic, int x, int y, int c) {
    if (pic.inside(x, y)) pic.at(x, y) = uint8_t(c);
}

// Text with a drop shadow and a dark outline, filled by fill(x, y).
void fancyText(Picture& pic, std::string_view text, int x, int y, int scale, int border,
               const std::function<int(int, int)>& fill) {
    forEachTextPixel(text, x + 2 * border, y + 2 * border, scale,
                     [&](int px, int py) { put(pic, px, py, kGreys + 2); });
    for (int oy = -border; oy <= border; ++oy)
        for (int ox = -border; ox <= border; ++ox)
            forEachTextPixel(text, x + ox, y + oy, scale, [&](int px, int py) { put(pic, px, py, 0); });
    forEachTextPixel(text, x, y, scale, [&](int px, int py) { put(pic, px, py, fill(px, py)); });
}

int centred(std::string_view text, int scale, int left, int width) {
    // The last column of each cell is spacing; leave it out when centring.
    return left + (width - (textWidth(text, scale) - scale)) / 2;
}

}  // namespace

Picture drawTitleCard() {
    Picture pic(kW, kH);
    pic.palette = titlePalette();

    // Night sky with a slow plasma swell.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            double v =
                8 + 5 * std::sin(x / 37.0 + std::sin(y / 23.0)) + 4 * std::sin((x + 2 * y) / 51.0) + y / 12.0;
            pic.at(x, y) = uint8_t(kNight + std::clamp(int(v), 0, 30));
        }
    // A copper bar across the whole card.
    for (int y = 78; y <= 96; ++y)
        for (int x = 0; x < kW; ++x) pic.at(x, y) = uint8_t(kFire + int(63 * (1 - std::abs(y - 87) / 9.5)));
    // The hue circle twice along the bottom.
    for (int y = 186; y < kH; ++y)
        for (int x = 0; x < kW; ++x) pic.at(x, y) = uint8_t(kHues + (x * 2 * kHueCount / kW) % kHueCount);

    // Left half: the title.
    fancyText(pic, "VGA", centred("VGA", 8, 0, 320), 10, 8, 2,
              [](int x, int y) { return kHues + (x + 2 * y) % kHueCount; });
    fancyText(pic, "256 COLOURS", centred("256 COLOURS", 3, 0, 320), 102, 3, 1,
              [](int, int y) { return kFire + 20 + (y - 102) * 2; });
    fancyText(pic, "320 x 200 x 256", centred("320 x 200 x 256", 2, 0, 320), 136, 2, 1,
              [](int, int y) { return kNight + 63 - (y - 136) * 2; });
    fancyText(pic, "PLANAR - FOUR PAGES", centred("PLANAR - FOUR PAGES", 1, 0, 320), 166, 1, 1,
              [](int, int) { return kGreys + 14; });

    // Right half: every colour of the palette.
    fancyText(pic, "THE PALETTE", centred("THE PALETTE", 2, 320, 320), 8, 2, 1,
              [](int x, int) { return kHues + (x * 3) % kHueCount; });
    const int gx = 320 + (320 - 16 * 16) / 2, gy = 30, cw = 16, ch = 9;
    for (int y = gy - 2; y < gy + 16 * ch + 2; ++y)
        for (int x = gx - 2; x < gx + 16 * cw + 2; ++x) pic.at(x, y) = 0;
    for (int row = 0; row < 16; ++row)
        for (int col = 0; col < 16; ++col)
            for (int y = 0; y < ch - 1; ++y)
                for (int x = 0; x < cw - 1; ++x)
                    pic.at(gx + col * cw + x, gy + row * ch + y) = uint8_t(row * 16 + col);
    fancyText(pic, "ALL 256 AT ONCE", centred("ALL 256 AT ONCE", 1, 320, 320), 177, 1, 1,
              [](int, int) { return kGreys + 14; });
    return pic;
}

}  // namespace assets
