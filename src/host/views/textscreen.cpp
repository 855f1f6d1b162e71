#include "host/views/textscreen.h"

#include "host/views/font8x16.h"
#include "pc/inspect.h"

namespace host {

namespace {
constexpr uint32_t kTextMemory = 0xB8000;
constexpr uint32_t kTextMemoryBytes = 0x8000;
}  // namespace

TextScreen readTextScreen() {
    const pc::inspect::Adapter a = pc::inspect::adapter();
    TextScreen s;
    // The start address counts cells, as the CRT controller's word mode does.
    const uint32_t start = a.startAddress;
    for (uint32_t i = 0; i < s.cells.size(); ++i)
        s.cells[i] = pc::inspect::memoryByte(kTextMemory + (2 * start + i) % kTextMemoryBytes);
    // The attribute controller's palette, then the colour select's high bits.
    for (int c = 0; c < 16; ++c)
        s.colours[size_t(c)] = uint8_t((a.attr[c] & 0x3F) | (a.attr[0x14] & 0x0C) << 4);
    s.blink = a.attr[0x10] & 0x08;
    const int cursor = (a.crtc[0x0E] << 8 | a.crtc[0x0F]) - int(start);
    const bool off = a.crtc[0x0A] & 0x20;
    s.cursor = !off && cursor >= 0 && cursor < kTextColumns * kTextRows ? cursor : -1;
    s.cursorFirst = a.crtc[0x0A] & 0x1F;
    s.cursorLast = a.crtc[0x0B] & 0x1F;
    return s;
}

void drawTextScreen(const TextScreen& s, const std::array<pc::Rgb, 256>& palette, uint64_t phase,
                    RgbImage& out) {
    constexpr int w = font8x16::kWidth, h = font8x16::kHeight;
    out.resize(kTextColumns * w, kTextRows * h);
    const bool blinkOn = (phase / 16) % 2 == 0;
    for (int cell = 0; cell < kTextColumns * kTextRows; ++cell) {
        const uint8_t ch = s.cells[size_t(2 * cell)], attr = s.cells[size_t(2 * cell + 1)];
        const bool blinking = s.blink && (attr & 0x80);
        const pc::Rgb fg = palette[s.colours[attr & 0x0F]];
        const pc::Rgb bg = palette[s.colours[(attr >> 4) & (s.blink ? 0x07 : 0x0F)]];
        const bool hidden = blinking && !blinkOn;
        const bool cursorHere = cell == s.cursor && blinkOn;
        const int x0 = cell % kTextColumns * w, y0 = cell / kTextColumns * h;
        for (int r = 0; r < h; ++r) {
            uint8_t bits = hidden ? 0 : font8x16::glyphRow(ch, r);
            if (cursorHere && r >= s.cursorFirst && r <= s.cursorLast) bits = 0xFF;
            pc::Rgb* row = &out.at(x0, y0 + r);
            for (int x = 0; x < w; ++x) row[x] = bits & (0x80 >> x) ? fg : bg;
        }
    }
}

void drawString(RgbImage& out, int x0, int y0, std::string_view text, pc::Rgb fg, pc::Rgb bg) {
    constexpr int w = font8x16::kWidth, h = font8x16::kHeight;
    for (size_t i = 0; i < text.size(); ++i)
        for (int r = 0; r < h; ++r) {
            const uint8_t bits = font8x16::glyphRow(uint8_t(text[i]), r);
            for (int c = 0; c < w; ++c) {
                const int x = x0 + int(i) * w + c, y = y0 + r;
                if (x >= 0 && y >= 0 && x < out.width && y < out.height)
                    out.at(x, y) = bits & (0x80 >> c) ? fg : bg;
            }
        }
}

}  // namespace host
