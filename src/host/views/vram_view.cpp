#include "host/views/vram_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "host/views/textscreen.h"
#include "planar/mode.h"

namespace host {

namespace {

constexpr uint32_t kPlane = pc::inspect::kPlaneBytes;
constexpr int kPageBytes = 16000;
constexpr pc::Rgb kNoMemory{0x18, 0x18, 0x18};
constexpr pc::Rgb kStatusText{0xC0, 0xC0, 0xC0};
constexpr pc::Rgb kStatusBackground{0, 0, 0};

// The CRT controller's address shaping (byte, word, doubleword mode and the
// row scan substitution), as the scan-out applies it.
struct Shape {
    int mode;  // 0 byte, 1 word, 2 doubleword
    bool wrapBit15, scanBit0, scanBit1;
    uint16_t operator()(uint16_t a, uint8_t rowScan) const {
        uint16_t m = mode == 2   ? uint16_t(a << 2 | a >> 14)
                     : mode == 1 ? uint16_t(a << 1 | (wrapBit15 ? a >> 15 : (a >> 13) & 1))
                                 : a;
        if (scanBit0) m = uint16_t((m & ~0x2000) | (rowScan & 1) << 13);
        if (scanBit1) m = uint16_t((m & ~0x4000) | (rowScan & 2) << 13);
        return m;
    }
    int width() const { return mode == 2 ? 4 : mode == 1 ? 2 : 1; }  // addresses a fetch stands for
};

// Where a 16-colour or CGA mode's picture is in memory: eight pixels an
// address, each through the attribute palette, in place of the four bytes
// of the 256-colour modes.
bool eightPixels(const pc::inspect::Adapter& a) {
    return (a.gc[6] & 0x01) && !(a.gc[5] & 0x40) && !(a.attr[0x10] & 0x40);
}

// The DAC index of a 4-bit pixel, as the attribute controller makes it.
uint8_t attrColour(const pc::inspect::Adapter& a, int pixel) {
    const uint8_t e = a.attr[pixel & a.attr[0x12] & 0x0F];
    const uint8_t low =
        a.attr[0x10] & 0x80 ? uint8_t((e & 0x0F) | (a.attr[0x14] & 3) << 4) : uint8_t(e & 0x3F);
    return uint8_t(low | (a.attr[0x14] & 0x0C) << 4);
}

// Adds a row unless it is the one just added (a doubled scan line).
void add(std::vector<VramRun>& rows, VramRun run) {
    run.first %= kPlane;
    run.count = std::min(run.count, kPlane);
    if (rows.empty() || !(rows.back() == run)) rows.push_back(run);
}

}  // namespace

VramState readVramState(const pc::Frame& frame) {
    VramState s;
    s.memory = pc::inspect::videoMemory();
    s.adapter = pc::inspect::adapter();
    s.palette = frame.palette;
    s.displayStart = frame.trace.startAddress;
    if (!_PSEG.isNull()) {
        // The first entry of the drawing page's block of _PSE: its row 0's segment.
        const uint32_t at = _PSEG.linear();
        const uint32_t seg = pc::inspect::memoryByte(at) | pc::inspect::memoryByte(at + 1) << 8;
        if (seg >= 0xA000 && seg < 0xB000) s.drawingPage = int((seg - 0xA000) * 16);
    }
    return s;
}

// The row address of each displayed scan line, by the rules of the scan-out:
// the start address the frame was drawn from, the preset row scan, the maximum
// scan line and double scanning, the offset, and the restart at address 0
// after the line compare line; the lines past the vertical total, which the
// line counter never reaches, show none.
VramRegions vramRegions(const VramState& state) {
    const pc::inspect::Adapter& a = state.adapter;
    VramRegions r;
    if (state.drawingPage >= 0)
        for (uint32_t y = 0; y < kPageBytes / kVramRowBytes; ++y)
            add(r.page, {uint32_t(state.drawingPage) + kVramRowBytes * y, kVramRowBytes});

    const uint8_t modeControl = a.crtc[0x17];
    Shape shape{a.crtc[0x14] & 0x40  ? 2
                : modeControl & 0x40 ? 0
                                     : 1,
                bool(modeControl & 0x20), !(modeControl & 0x01), !(modeControl & 0x02)};
    const uint8_t maxScan = a.crtc[0x09] & 0x1F;
    const bool doubleScan = a.crtc[0x09] & 0x80;
    const uint16_t rowStep = uint16_t(2 * a.crtc[0x13]);
    // A fetch a character clock, one more under pel panning (the 256-colour
    // modes' value / 2 pixels, the others' value, 9-dot characters' value 8
    // none).
    const int chars = std::min(int(a.crtc[0x01]) + 1, int(a.crtc[0x00]) + 5);
    const int panValue = a.attr[0x13] & 0x0F;
    const bool nineDots = !(a.seq[1] & 0x01);
    const int pan = a.attr[0x10] & 0x40 ? (panValue & 7) / 2
                    : nineDots          ? (panValue < 8 ? panValue + 1 : 0)
                                        : panValue & 7;
    const int fetches = chars + (pan ? 1 : 0);
    uint16_t row = state.displayStart >= 0 ? uint16_t(state.displayStart)
                                           : uint16_t(a.startAddress + (a.crtc[0x08] >> 5 & 3));
    uint8_t rowScan = a.crtc[0x08] & 0x1F;
    bool second = false, below = false, splitPanned = pan != 0;
    const int lastLine = std::min({int(a.displayEnd), a.verticalTotal + 1, 1023});
    for (int y = 0; y <= lastLine; ++y) {
        const int n = below && !splitPanned ? chars : fetches;
        // From the first fetch to the last, which the shaping spreads over
        // two or four times as many addresses in word and doubleword mode.
        const uint16_t first = shape(row, rowScan), last = shape(uint16_t(row + n - 1), rowScan);
        add(below ? r.split : r.display,
            {first, std::min<uint32_t>(uint32_t(uint16_t(last - first)) + uint32_t(shape.width()),
                                       uint32_t(n * shape.width()))});
        if (y == a.lineCompare) {
            row = 0;
            rowScan = 0;
            second = false;
            below = true;
            if (a.attr[0x10] & 0x20) splitPanned = false;
            continue;
        }
        if (doubleScan && !second) {
            second = true;
            continue;
        }
        second = false;
        if (rowScan == maxScan) {
            rowScan = 0;
            row = uint16_t(row + rowStep);
        } else {
            rowScan = uint8_t((rowScan + 1) & 0x1F);
        }
    }
    return r;
}

namespace {

// Colours the view pixels of plane address a, `wide` of them an address in
// the memory layout (in every plane's column in the planes layout): all of
// them, or only its leftmost or rightmost.
void paint(RgbImage& out, VramLayout layout, int wide, uint32_t a, int which, pc::Rgb colour) {
    const int y = int(a / kVramRowBytes), column = int(a % kVramRowBytes);
    if (layout == VramLayout::Unchained) {
        const int x0 = wide * column;
        for (int x = which > 0 ? x0 + wide - 1 : x0; x <= (which < 0 ? x0 : x0 + wide - 1); ++x)
            out.at(x, y) = colour;
    } else {
        for (int p = 0; p < 4; ++p) out.at(p * kVramRowBytes + column, y) = colour;
    }
}

// The outline of a region's rows: the first and last whole, the ends of
// the others.
void outline(RgbImage& out, VramLayout layout, int wide, const std::vector<VramRun>& rows, pc::Rgb colour) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const VramRun& r = rows[i];
        if (i == 0 || i + 1 == rows.size()) {
            for (uint32_t k = 0; k < r.count; ++k)
                paint(out, layout, wide, (r.first + k) % kPlane, 0, colour);
        } else {
            paint(out, layout, wide, r.first, -1, colour);
            paint(out, layout, wide, (r.first + r.count - 1) % kPlane, 1, colour);
        }
    }
}

// The status: each outline's colour on the word that names it.
void status(RgbImage& out, const VramState& s) {
    const pc::inspect::Adapter& a = s.adapter;
    const int y0 = kVramRows;
    for (int y = y0; y < kVramViewHeight; ++y)
        for (int x = 0; x < out.width; ++x) out.at(x, y) = kStatusBackground;
    int x = 0, y = y0;
    auto put = [&](const char* text, pc::Rgb colour) {
        drawString(out, x, y, text, colour, kStatusBackground);
        x += 8 * int(std::strlen(text));
    };
    char text[48];
    // The outline marks the start address the frame was drawn from ("shown"),
    // which under page flipping is a frame behind the registers' ("start").
    const unsigned shown = s.displayStart >= 0 ? unsigned(s.displayStart)
                                               : unsigned(uint16_t(a.startAddress + (a.crtc[0x08] >> 5 & 3)));
    put("shown", kVramDisplayColour);
    std::snprintf(text, sizeof text, " %04X start %04X offset %u pan %u", shown, a.startAddress, a.crtc[0x13],
                  a.attr[0x13] & 0x0Fu);
    put(text, kStatusText);
    x = 0;
    y += 16;
    put("split", kVramSplitColour);
    const uint8_t memoryMode = a.seq[4];
    const char* addressing = memoryMode & 0x08 ? "chained" : memoryMode & 0x04 ? "unchained" : "odd/even";
    std::snprintf(text, sizeof text, " %u mode %02X %s ", a.lineCompare, a.mode, addressing);
    put(text, kStatusText);
    put("page", kVramPageColour);
    if (s.drawingPage >= 0)
        std::snprintf(text, sizeof text, " %04X", unsigned(s.drawingPage));
    else
        std::snprintf(text, sizeof text, " -");
    put(text, kStatusText);
}

}  // namespace

int vramViewWidth(const VramState& s, VramLayout layout) {
    return layout == VramLayout::Unchained && eightPixels(s.adapter) ? 2 * kVramViewWidth : kVramViewWidth;
}

// The memory layout shows each address as the mode makes it pixels: its
// four plane bytes as four 256-colour pixels, or in the 16-colour and CGA
// modes as their eight (twice as wide a view).
void drawVramView(const VramState& s, VramLayout layout, RgbImage& out) {
    const int width = vramViewWidth(s, layout), wide = width / kVramRowBytes;
    out.resize(width, kVramViewHeight);
    pc::Rgb colour16[16];
    for (int i = 0; i < 16; ++i) colour16[i] = s.palette[attrColour(s.adapter, i)];
    const bool cga = s.adapter.gc[5] & 0x20;
    for (int y = 0; y < kVramRows; ++y)
        for (int x = 0; x < width; ++x) {
            const int column = layout == VramLayout::Unchained ? x / wide : x % kVramRowBytes;
            const int a = y * kVramRowBytes + column;
            if (a >= int(kPlane)) {
                out.at(x, y) = kNoMemory;
                continue;
            }
            const uint8_t* planes = s.memory + 4 * size_t(a);
            if (layout == VramLayout::Planes) {
                const uint8_t v = planes[x / kVramRowBytes];
                out.at(x, y) = pc::Rgb{v, v, v};
            } else if (wide == 4) {
                out.at(x, y) = s.palette[planes[x % 4]];
            } else {
                const int dot = x % 8;
                int pixel = 0;
                if (cga) {  // bit pairs: dots 0-3 from planes 0 and 2, 4-7 from 1 and 3
                    const int shift = 6 - 2 * (dot & 3), low = dot < 4 ? 0 : 1;
                    pixel = (planes[low] >> shift & 3) | (planes[low + 2] >> shift & 3) << 2;
                } else {
                    for (int p = 0; p < 4; ++p) pixel |= (planes[p] >> (7 - dot) & 1) << p;
                }
                out.at(x, y) = colour16[pixel];
            }
        }
    const VramRegions r = vramRegions(s);
    outline(out, layout, wide, r.page, kVramPageColour);
    outline(out, layout, wide, r.split, kVramSplitColour);
    outline(out, layout, wide, r.display, kVramDisplayColour);
    status(out, s);
}

}  // namespace host
