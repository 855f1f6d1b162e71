#include "host/views/textscreen.h"

#include <algorithm>

#include "pc/font8x16.h"
#include "pc/inspect.h"

namespace host {

namespace {
// Where the graphics controller's memory map puts the CPU's window.
constexpr uint32_t kWindowBase[4] = {0xA0000, 0xA0000, 0xB0000, 0xB8000};
constexpr uint32_t kTextMemoryBytes = 0x8000;
}  // namespace

// The cells as the CRT controller fetches them: a cell an address from the
// start address on, a row `offset` words on from the one above (80 in mode
// 0x03, 40 in the 40-column modes, whose rows fill half the screen), in
// the window the mode maps (0xB8000, or 0xB0000 in mode 0x07).
TextScreen readTextScreen() {
    const pc::inspect::Adapter a = pc::inspect::adapter();
    TextScreen s;
    const uint32_t start = a.startAddress, base = kWindowBase[a.gc[6] >> 2 & 3];
    const int columns = std::min(int(a.crtc[0x01]) + 1, kTextColumns), rowStep = 2 * a.crtc[0x13];
    for (int row = 0; row < kTextRows; ++row)
        for (int column = 0; column < kTextColumns; ++column) {
            uint8_t* cell = &s.cells[size_t(2 * (row * kTextColumns + column))];
            if (column >= columns) {
                cell[0] = ' ', cell[1] = 0x07;
                continue;
            }
            const uint32_t at = 2 * (start + uint32_t(row * rowStep + column)) % kTextMemoryBytes;
            cell[0] = pc::inspect::memoryByte(base + at);
            cell[1] = pc::inspect::memoryByte(base + at + 1);
        }
    // The attribute controller's palette, then the colour select's high bits.
    for (int c = 0; c < 16; ++c)
        s.colours[size_t(c)] = uint8_t((a.attr[c] & 0x3F) | (a.attr[0x14] & 0x0C) << 4);
    s.blink = a.attr[0x10] & 0x08;
    const int cursor = (a.crtc[0x0E] << 8 | a.crtc[0x0F]) - int(start);
    const bool off = a.crtc[0x0A] & 0x20;
    const int cursorRow = rowStep ? cursor / rowStep : 0, cursorColumn = rowStep ? cursor % rowStep : cursor;
    s.cursor = !off && cursor >= 0 && cursorRow < kTextRows && cursorColumn < columns
                   ? cursorRow * kTextColumns + cursorColumn
                   : -1;
    s.cursorFirst = a.crtc[0x0A] & 0x1F;
    s.cursorLast = a.crtc[0x0B] & 0x1F;
    s.columns = columns;
    return s;
}

void drawTextScreen(const TextScreen& s, const std::array<pc::Rgb, 256>& palette, uint64_t phase,
                    RgbImage& out) {
    constexpr int w = pc::font8x16::kWidth, h = pc::font8x16::kHeight;
    const int columns = std::clamp(s.columns, 1, kTextColumns);
    out.resize(columns * w, kTextRows * h);
    const bool blinkOn = (phase / 16) % 2 == 0;
    for (int cell = 0; cell < kTextColumns * kTextRows; ++cell) {
        if (cell % kTextColumns >= columns) continue;
        const uint8_t ch = s.cells[size_t(2 * cell)], attr = s.cells[size_t(2 * cell + 1)];
        const bool blinking = s.blink && (attr & 0x80);
        const pc::Rgb fg = palette[s.colours[attr & 0x0F]];
        const pc::Rgb bg = palette[s.colours[(attr >> 4) & (s.blink ? 0x07 : 0x0F)]];
        const bool hidden = blinking && !blinkOn;
        const bool cursorHere = cell == s.cursor && blinkOn;
        const int x0 = cell % kTextColumns * w, y0 = cell / kTextColumns * h;
        for (int r = 0; r < h; ++r) {
            uint8_t bits = hidden ? 0 : pc::font8x16::glyphRow(ch, r);
            if (cursorHere && r >= s.cursorFirst && r <= s.cursorLast) bits = 0xFF;
            pc::Rgb* row = &out.at(x0, y0 + r);
            for (int x = 0; x < w; ++x) row[x] = bits & (0x80 >> x) ? fg : bg;
        }
    }
}

void drawString(RgbImage& out, int x0, int y0, std::string_view text, pc::Rgb fg, pc::Rgb bg) {
    constexpr int w = pc::font8x16::kWidth, h = pc::font8x16::kHeight;
    for (size_t i = 0; i < text.size(); ++i)
        for (int r = 0; r < h; ++r) {
            const uint8_t bits = pc::font8x16::glyphRow(uint8_t(text[i]), r);
            for (int c = 0; c < w; ++c) {
                const int x = x0 + int(i) * w + c, y = y0 + r;
                if (x >= 0 && y >= 0 && x < out.width && y < out.height)
                    out.at(x, y) = bits & (0x80 >> c) ? fg : bg;
            }
        }
}

}  // namespace host
