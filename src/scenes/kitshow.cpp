// The kit showcase. Every frame is drawn from nothing on the hidden one of
// planar pages 0 and 1 (through _PSEG) and shown with setStAdd, which also
// paces the loop at the vertical retrace:
//
//   background   25 bands of 8 rows, a dark gradient          pImgFill
//   window       its interior, then the clip window set        pImgFill
//   sweep        spokes from the window's middle               pCLine
//   shapes       drifting lines, boxes, bars, circles, discs   pC... routines
//                and triangles, cut to the window
//   border       a frame round the window, full page again     pBox2, pBoxL
//
// Palette: 1-25 background, 64 window interior, 94-95 border, 96-255 eight
// hue ramps of 20 shades, dark to bright.
#include "scenes/kitshow.h"

#include <cmath>
#include <cstdint>

#include "core/key.h"
#include "core/vgaregs.h"
#include "planar/mode.h"
#include "planar/prim.h"

namespace {

constexpr int SHAPES = 48;
constexpr int SPOKES = 12;
constexpr int AREA_X0 = -50, AREA_X1 = 370;  // shapes drift over more than the page
constexpr int AREA_Y0 = -50, AREA_Y1 = 250;
constexpr uint16_t BACK = 1;     // first background band
constexpr uint16_t INSIDE = 64;  // the window's interior
constexpr uint16_t FRAME_DIM = 94;
constexpr uint16_t FRAME_LIT = 95;
constexpr uint16_t RAMPS = 96;  // eight ramps of 20 shades follow

enum Kind { LINE, BOX, BAR, CIRCLE, DISC, TRIANGLE, KINDS };

struct Shape {
    int x, y;    // centre, in 1/16 pixel
    int vx, vy;  // drift per frame, in 1/16 pixel
    int size;    // radius or half-width in pixels
    int kind, hue;
    int angle, spin;  // in 1/256 turn
};

Shape shapes[SHAPES];
int SinTab[256];  // sin of i/256 turn, times 1024
uint32_t seed;
uint32_t shapesDrawn;

int Rand(int lo, int hi) {
    seed = seed * 1103515245u + 12345u;
    return lo + int((seed >> 16) % uint32_t(hi - lo + 1));
}

int Sin(int a) { return SinTab[a & 255]; }
int Cos(int a) { return SinTab[(a + 64) & 255]; }

uint16_t Shade(int hue, int shade) {
    if (shade < 0) shade = 0;
    if (shade > 19) shade = 19;
    return uint16_t(RAMPS + 20 * (hue & 7) + shade);
}

// The palette: ramps rise from a dark tint of their hue to the full hue,
// and their last shades run towards white.
void SetPalette() {
    static const uint8_t HUES[8][3] = {{63, 14, 14}, {63, 38, 6},  {62, 60, 10}, {16, 60, 20},
                                       {10, 54, 62}, {18, 30, 63}, {42, 22, 63}, {63, 22, 46}};
    set1DACR(0, 0, 0, 0);
    for (int i = 0; i < 25; ++i)
        set1DACR(uint16_t(BACK + i), uint16_t(2 + i / 3), uint16_t(2 + i / 5), uint16_t(9 + i / 2));
    set1DACR(INSIDE, 6, 8, 18);
    set1DACR(FRAME_DIM, 20, 26, 40);
    set1DACR(FRAME_LIT, 63, 63, 63);
    for (int h = 0; h < 8; ++h) {
        for (int s = 0; s < 20; ++s) {
            uint16_t c[3];
            for (int k = 0; k < 3; ++k) {
                int v = HUES[h][k] * (s + 4) / 19;
                if (v > HUES[h][k]) v = HUES[h][k];
                if (s > 14) v += (63 - v) * (s - 14) / 8;
                c[k] = uint16_t(v > 63 ? 63 : v);
            }
            set1DACR(Shade(h, s), c[0], c[1], c[2]);
        }
    }
}

void NewShape(Shape& s, int i) {
    s.kind = i % KINDS;
    s.hue = Rand(0, 7);
    s.size = Rand(8, s.kind == LINE ? 70 : 42);
    s.x = Rand(AREA_X0, AREA_X1) * 16;
    s.y = Rand(AREA_Y0, AREA_Y1) * 16;
    s.vx = Rand(-40, 40);
    s.vy = Rand(-30, 30);
    if (s.vx > -6 && s.vx < 6) s.vx = s.vx < 0 ? -12 : 12;
    s.angle = Rand(0, 255);
    s.spin = Rand(-3, 3);
}

// Moves a shape and bounces it off the edges of its area.
void MoveShape(Shape& s) {
    s.x += s.vx;
    s.y += s.vy;
    if (s.x < AREA_X0 * 16 || s.x > AREA_X1 * 16) s.vx = -s.vx;
    if (s.y < AREA_Y0 * 16 || s.y > AREA_Y1 * 16) s.vy = -s.vy;
    s.angle += s.spin;
}

void DrawShape(const Shape& s, int t) {
    const int x = s.x / 16, y = s.y / 16, r = s.size;
    const int pulse = Sin(t * 3 + s.hue * 32) / 256;  // -4..4
    const uint16_t colour = Shade(s.hue, 15 + pulse);
    const int ca = Cos(s.angle), sa = Sin(s.angle);
    switch (s.kind) {
        case LINE: {
            const int dx = r * ca / 1024, dy = r * sa / 1024;
            pCLine(int16_t(x - dx), int16_t(y - dy), int16_t(x + dx), int16_t(y + dy), colour);
            pCLine(int16_t(x - dy / 2), int16_t(y + dx / 2), int16_t(x + dy / 2), int16_t(y - dx / 2),
                   Shade(s.hue, 9));
            shapesDrawn += 2;
            break;
        }
        case BOX:
            pCBoxL(int16_t(x - r), int16_t(y - r * 2 / 3), int16_t(2 * r + 1), int16_t(r * 4 / 3 + 1),
                   colour);
            pCBox2(int16_t(x - r + 3), int16_t(y - r * 2 / 3 + 3), int16_t(x + r - 3),
                   int16_t(y + r * 2 / 3 - 3), Shade(s.hue, 8));
            shapesDrawn += 2;
            break;
        case BAR:
            pCBar2(int16_t(x + r), int16_t(y + r / 2), int16_t(x - r), int16_t(y - r / 2),
                   Shade(s.hue, 7 + pulse));
            pCLineH2(int16_t(x - r), int16_t(y - r / 2), int16_t(x + r), colour);
            pCLineV2(int16_t(x - r), int16_t(y - r / 2), int16_t(y + r / 2), colour);
            shapesDrawn += 3;
            break;
        case CIRCLE:
            pCCircle(int16_t(x), int16_t(y), int16_t(r), colour);
            pCCircle(int16_t(x), int16_t(y), int16_t(r / 2 + pulse), Shade(s.hue, 10));
            pCSetP(int16_t(x), int16_t(y), FRAME_LIT);
            shapesDrawn += 3;
            break;
        case DISC:
            pCFCircle(int16_t(x), int16_t(y), int16_t(r), Shade(s.hue, 6));
            pCFCircle(int16_t(x - r / 4), int16_t(y - r / 4), int16_t(r / 2), Shade(s.hue, 13 + pulse));
            pCCircle(int16_t(x), int16_t(y), int16_t(r), colour);
            shapesDrawn += 3;
            break;
        default: {
            int vx[3], vy[3];
            for (int k = 0; k < 3; ++k) {
                const int a = s.angle + k * 85 + (k == 2 ? 20 : 0);
                vx[k] = x + r * Cos(a) / 1024;
                vy[k] = y + r * Sin(a) / 1024;
            }
            pCTriFill(int16_t(vx[0]), int16_t(vy[0]), int16_t(vx[1]), int16_t(vy[1]), int16_t(vx[2]),
                      int16_t(vy[2]), Shade(s.hue, 8 + pulse), colour);
            shapesDrawn += 1;
            break;
        }
    }
}

// Draws one frame on the page that _PSEG selects; t counts frames.
void DrawFrame(int t) {
    for (int band = 0; band < 25; ++band)
        pImgFill(pageRowSeg(int16_t(8 * band)), 0, 80, 319, 8, uint16_t(BACK + band));

    // The window wanders on a slow Lissajous path and breathes.
    const int w = 180 + 60 * Sin(t * 2) / 1024;
    const int h = 120 + 40 * Cos(t * 3) / 1024;
    const int cx = 160 + (156 - w / 2) * Sin(t + 40) / 1024;
    const int cy = 100 + (96 - h / 2) * Sin(t * 7 / 5) / 1024;
    const int xl = cx - w / 2, xr = cx + w / 2, yl = cy - h / 2, yr = cy + h / 2;
    pImgFill(pageRowSeg(int16_t(yl)), uint16_t(xl), 80, uint16_t(xr), uint16_t(yr - yl + 1), INSIDE);
    _XL = int16_t(xl);
    _XR = int16_t(xr);
    _YL = int16_t(yl);
    _YR = int16_t(yr);

    // Spokes far past the window, turning: every one is cut at its border.
    for (int k = 0; k < SPOKES; ++k) {
        const int a = t + k * 256 / SPOKES;
        pCLine(int16_t(cx), int16_t(cy), int16_t(cx + 400 * Cos(a) / 1024), int16_t(cy + 400 * Sin(a) / 1024),
               Shade(k, 9));
        ++shapesDrawn;
    }
    for (int i = 0; i < SHAPES; ++i) DrawShape(shapes[i], t);

    _XL = 0;
    _XR = 319;
    _YL = 0;
    _YR = 199;
    pBox2(int16_t(xl - 1), int16_t(yl - 1), int16_t(xr + 1), int16_t(yr + 1), FRAME_LIT);
    pBoxL(int16_t(xl - 3), int16_t(yl - 3), int16_t(xr - xl + 7), int16_t(yr - yl + 7), FRAME_DIM);
    shapesDrawn += 2;
}

}  // namespace

void KitShow() {
    // The state is the program's own: a second run in the same process
    // starts from the same picture, as a fresh load would.
    seed = 1;
    shapesDrawn = 0;
    for (int i = 0; i < 256; ++i)
        SinTab[i] = int(std::lround(1024.0 * std::sin(i * 6.283185307179586 / 256)));
    for (int i = 0; i < SHAPES; ++i) NewShape(shapes[i], i);

    vga320Mode();
    SetPalette();
    StartKey();

    int shown = 0;
    for (int t = 0; _KS[KEY_ESC] == 0; ++t) {
        const int hidden = 1 - shown;
        _PSEG = _PSE.ptr(200 * hidden);
        for (int i = 0; i < SHAPES; ++i) MoveShape(shapes[i]);
        DrawFrame(t);
        setStAdd(uint16_t(16000 * hidden));
        shown = hidden;
    }

    EndKey();
    while (dos::kbhit()) dos::getch();  // leave no Escape behind in the BIOS buffer
    _PSEG = _PSE.ptr(0);
    vgaTextMode();
    dos::printf("kit: %lu shapes drawn\r\n", static_cast<unsigned long>(shapesDrawn));
}
