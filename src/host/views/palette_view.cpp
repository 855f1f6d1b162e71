#include "host/views/palette_view.h"

#include <algorithm>
#include <cstdio>

#include "host/views/textscreen.h"

namespace host {

namespace {

constexpr pc::Rgb kBackground{0x18, 0x18, 0x18};
constexpr pc::Rgb kLabel{0x90, 0x90, 0x90};
constexpr pc::Rgb kValue{0xD0, 0xD0, 0xD0};

// Five rows of three bits a glyph, the top row first, bit 2 the left column.
struct Glyph {
    char c;
    uint8_t rows[5];
};
constexpr Glyph kGlyphs[] = {
    {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}}, {'2', {7, 1, 7, 4, 7}}, {'3', {7, 1, 7, 1, 7}},
    {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 7, 1, 7}}, {'6', {7, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}},
    {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 7}}, {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}},
    {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}}, {'E', {7, 4, 7, 4, 7}}, {'F', {7, 4, 7, 4, 4}},
    {'-', {0, 0, 7, 0, 0}}, {':', {0, 2, 0, 2, 0}}, {'.', {0, 0, 0, 0, 2}},
};

uint8_t widen(uint8_t v) { return uint8_t(v << 2 | v >> 4); }

void fill(RgbImage& out, int x0, int y0, int w, int h, pc::Rgb c) {
    for (int y = std::max(y0, 0); y < std::min(y0 + h, out.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x0 + w, out.width); ++x) out.at(x, y) = c;
}

void frameRect(RgbImage& out, int x0, int y0, int w, int h, pc::Rgb c) {
    fill(out, x0, y0, w, 1, c);
    fill(out, x0, y0 + h - 1, w, 1, c);
    fill(out, x0, y0, 1, h, c);
    fill(out, x0 + w - 1, y0, 1, h, c);
}

}  // namespace

void drawSmallText(RgbImage& out, int x, int y, const char* text, pc::Rgb colour) {
    for (; *text; ++text, x += 4) {
        for (const Glyph& g : kGlyphs) {
            if (g.c != *text) continue;
            for (int r = 0; r < 5; ++r)
                for (int c = 0; c < 3; ++c)
                    if (g.rows[r] >> (2 - c) & 1) fill(out, x + c, y + r, 1, 1, colour);
        }
    }
}

PaletteState readPaletteState(const pc::Frame& frame) {
    PaletteState s;
    s.dac = pc::inspect::dac();
    s.pelMask = pc::inspect::adapter().pelMask;
    s.written = frame.dacWritten;
    s.frame = frame.number;
    return s;
}

int paletteEntryAt(int x, int y) {
    x -= kPaletteLeft;
    y -= kPaletteTop;
    if (x < 0 || y < 0 || x >= 16 * kPaletteCellWidth || y >= 16 * kPaletteCellHeight) return -1;
    return y / kPaletteCellHeight * 16 + x / kPaletteCellWidth;
}

void drawPaletteView(const PaletteState& s, RgbImage& out) {
    out.resize(kPaletteViewWidth, kPaletteViewHeight);
    fill(out, 0, 0, out.width, out.height, kBackground);
    char text[64];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(text, sizeof text, "%X", i);
        drawSmallText(out, kPaletteLeft + i * kPaletteCellWidth + kPaletteCellWidth / 2 - 1, 1, text, kLabel);
        std::snprintf(text, sizeof text, "%X0", i);
        drawSmallText(out, 1, kPaletteTop + i * kPaletteCellHeight + 10, text, kLabel);
    }
    for (int e = 0; e < 256; ++e) {
        const int x = kPaletteLeft + e % 16 * kPaletteCellWidth, y = kPaletteTop + e / 16 * kPaletteCellHeight;
        const uint8_t* c = s.dac.rgb[e];
        fill(out, x + 2, y + 2, kPaletteCellWidth - 4, 15, {widen(c[0]), widen(c[1]), widen(c[2])});
        std::snprintf(text, sizeof text, "%02X %02X %02X", c[0], c[1], c[2]);
        drawSmallText(out, x + 4, y + 20, text, kValue);
        if (s.written.test(size_t(e))) {
            frameRect(out, x, y, kPaletteCellWidth, kPaletteCellHeight, kPaletteWrittenColour);
            frameRect(out, x + 1, y + 1, kPaletteCellWidth - 2, kPaletteCellHeight - 2, kPaletteWrittenColour);
        }
    }
    const int n = std::snprintf(text, sizeof text, "frame %llu  PEL mask %02X  ",
                                static_cast<unsigned long long>(s.frame), s.pelMask);
    const int y = kPaletteTop + 16 * kPaletteCellHeight + 2;
    drawString(out, 0, y, text, kValue, kBackground);
    std::snprintf(text, sizeof text, "written in the frame: %zu", s.written.count());
    drawString(out, 8 * n, y, text, kPaletteWrittenColour, kBackground);
}

}  // namespace host
