// What spritemap draws: shared by the program and its test, which computes
// the pictures from it without the kit.
#pragma once

#include <cstdint>

namespace spritemap {

// vga320Mode's palette, the 3-3-2 colour cube: red 0-7, green 0-7, blue 0-3.
constexpr uint8_t rgb(int r, int g, int b) { return uint8_t(32 * r + 4 * g + b); }

constexpr int kTile = 16;              // tiles of 16 x 16 pixels
constexpr int kMapW = 48, kMapH = 13;  // the map, which wraps round sideways
constexpr int kTypes = 4;              // grass, water, road, brick
constexpr int kSprites = 4;
constexpr int kSprite = 16;  // sprites of 16 x 16 pixels, colour 0 transparent

// The map: water along a winding river, a road across, brick houses.
constexpr int tileAt(int tx, int ty) {
    tx = ((tx % kMapW) + kMapW) % kMapW;
    const int river = 5 + (tx / 6) % 3;
    if (ty == river || ty == river + 1) return 1;
    if (ty == 10) return 2;
    if ((tx * 7 + ty * 3) % 11 == 0 && ty < 10) return 3;
    return 0;
}

// Pixel (x, y) of a tile of each type: never 0, so tiles cover what was there.
constexpr uint8_t tilePixel(int type, int x, int y) {
    switch (type) {
        case 1:  // water: blue waves
            return (x + 2 * y) % 8 < 2 ? rgb(1, 3, 3) : rgb(0, 1, 3);
        case 2:  // road: grey with a dashed middle line
            return y == 7 && x < 8 ? rgb(7, 7, 3) : rgb(3, 3, 1);
        case 3:  // brick: red courses and mortar
            return y % 4 == 3 || (x + (y / 4) % 2 * 4) % 8 == 0 ? rgb(4, 4, 2) : rgb(5, 1, 0);
        default:  // grass: greens
            return (x * 3 + y * 5) % 7 == 0 ? rgb(2, 6, 0) : rgb(1, 4, 0);
    }
}

// Sprite pixel (x, y): a yellow arrow pointing right with a dark outline
// (not colour 0, which is transparent), 0 around it, unlike itself mirrored
// or upside down.
constexpr uint8_t kArrow = rgb(7, 6, 0), kOutline = rgb(1, 0, 0);
constexpr uint8_t spritePixel(int x, int y) {
    const int dy = y < 8 ? 7 - y : y - 8;                                    // 0 in the middle rows
    if (x < 8) return dy < 3 ? (dy == 2 || x == 0 ? kOutline : kArrow) : 0;  // the shaft
    if (dy <= 15 - x) return dy == 15 - x ? kOutline : kArrow;               // the head, narrowing to the tip
    return 0;
}

// The view's left edge in the map at frame k: a pixel a frame.
constexpr int scrollX(unsigned k) { return int(k % unsigned(kMapW * kTile)); }

// Sprite i in frame k: where it is on the screen and how it is turned (the
// kit's orientation codes: 0 as drawn, 1 mirrored, 2 upside down, 3 both).
constexpr int spriteX(int i, unsigned k) {
    return int((k * unsigned(2 + i) + 70u * unsigned(i)) % 352u) - 16;
}
constexpr int spriteY(int i, unsigned k) {
    const int p = int((k * 3u + 40u * unsigned(i)) % 360u);
    return 20 + 40 * i + (p < 180 ? p / 6 : (360 - p) / 6) - 15;
}
constexpr int spriteTurn(int i) { return i; }

// Pixel (x, y) of the screen in frame k.
constexpr uint8_t pixel(int x, int y, unsigned k) {
    const int mx = x + scrollX(k);
    uint8_t c = tilePixel(tileAt(mx / kTile, y / kTile), mx % kTile, y % kTile);
    for (int i = 0; i < kSprites; ++i) {
        const int sx = x - spriteX(i, k), sy = y - spriteY(i, k);
        if (sx < 0 || sy < 0 || sx >= kSprite || sy >= kSprite) continue;
        const int turn = spriteTurn(i);
        const uint8_t s = spritePixel(turn & 1 ? kSprite - 1 - sx : sx, turn & 2 ? kSprite - 1 - sy : sy);
        if (s) c = s;
    }
    return c;
}

}  // namespace spritemap
