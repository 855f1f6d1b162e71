// Scan-out: what the monitor shows, composed from video memory and the
// registers. Memory writes never make pixels; this is the only place that
// turns planes into a picture.
//
// A frame is as large as the registers make its display when it begins:
// its scan lines are the displayed lines of the beam's timing (beam.h: the
// vertical display end, cut by the vertical total and the retrace), its
// width the displayed character clocks (the horizontal display end, cut by
// the horizontal total) times the pixels each gives: 8 or 9 (Clocking Mode
// bit 0) in the text and 16-colour modes, 4 in the 256-colour modes, whose
// pixels are two dots wide. Mode 0x13 is 320 x 400, Mode X 320 x 480, mode
// 0x12 640 x 480, text mode 0x03 720 x 400.
//
// The pipeline, per scan line:
//
//  1. Row address (CRT controller). The frame starts at the start address
//     (0x0C/0x0D, plus the byte panning of 0x08 bits 5-6) with the row scan
//     counter at the preset row scan (0x08 bits 0-4). After each scan line
//     (every second one when double scanning, 0x09 bit 7) the counter
//     advances; past the maximum scan line (0x09 bits 0-4) it returns to 0
//     and the row address moves on by twice the offset (0x13). A preset
//     above the maximum counts up through 31 and wraps, as the counter does.
//     After the line equal to the line compare value (0x18, 0x07 bit 4,
//     0x09 bit 6) the row address and the counter restart at 0: the split
//     screen, which from then on has no pel panning when the attribute mode
//     control's bit 5 asks for that. Lines past the vertical display end
//     show the overscan colour, and so do lines past the vertical total,
//     which the line counter never reaches.
//  2. Memory addresses. Character clock c of a row fetches address
//     row + c, shaped by the addressing mode: doubleword (0x14 bit 6; the
//     address rotated left by 2, which is what makes the chained mode 0x13
//     picture), byte (0x17 bit 6) or word (rotated left by 1, bit 13 or 15
//     coming round per 0x17 bit 5), then bits 13 and 14 replaced by row scan
//     bits 0 and 1 where 0x17 bits 0 and 1 are clear (the CGA modes' two
//     banks of lines).
//  3. Pixels. A fetch gives the four plane bytes at that address, and the
//     graphics controller's shift mode and the attribute controller make
//     them pixels:
//       - 256-colour (Graphics Mode bit 6, attribute mode bit 6): the four
//         bytes are four pixels, plane 0 first; each passes the attribute
//         palette nibble by nibble (the low four bits of the two entries
//         make the pixel; the BIOS's identity palette leaves it as it is);
//       - 16-colour (shift mode 0): eight pixels, pixel x taking bit 7 - x
//         of plane p as its bit p;
//       - CGA (Graphics Mode bit 5, the interleaved shift): eight pixels of
//         two bits, four from plane 0 and four from plane 1, the bit pairs
//         high first (planes 2 and 3 give bits 2 and 3);
//       - text (Miscellaneous bit 0 clear): plane 0 is the character code,
//         plane 1 its attribute; the character generator reads the glyph's
//         row in plane 2 (32 bytes a character, from the font that Character
//         Map Select and attribute bit 3 pick) and makes 8 or 9 dots of the
//         attribute's foreground and background colours, the ninth a copy
//         of the eighth for the line-drawing codes 0xC0-0xDF where the mode
//         control asks for it, else background; attribute bit 7 blinks the
//         character (16 frames shown, 16 not) or brightens the background
//         (mode control bit 3), the underline location draws the underline of
//         attributes x0x1 (foreground 1 or 9 on black), and the cursor
//         (0x0A-0x0F) fills its scan lines of its cell, 8 frames shown, 8
//         not.
//     The 4-bit pixels of the last three pass the colour plane enable and
//     the attribute palette, whose 6-bit entry becomes the DAC index with
//     the colour select's bits 2-3 above it (and its bits 0-1 in place of
//     the entry's bits 4-5 under mode control bit 7). Horizontal pel panning
//     (attribute 0x13) shifts the line left by that many dots (in the 9-dot
//     modes 8 is none and 0-7 are 1-8; in the 256-colour modes value / 2
//     pixels), so one more fetch is made and the pixels are read across
//     fetch boundaries. In a graphics mode with 9-dot characters the ninth
//     dot of each is pixel 0.
//  4. Colour. Pixels stay DAC indices; the frame's palette holds, per
//     index, the DAC entry that the PEL mask selects, widened from 6 to 8
//     bits (v << 2 | v >> 4).
//
// Every address is 16 bits, so no register value, however odd (an offset of
// 0, a line compare or a start address anywhere), reads outside the planes.
// A line that registers written during the frame make wider or narrower
// than the frame is cut or filled with the overscan colour.
//
// Two scan lines of a row usually fetch the same addresses with the same
// panning: in the graphics modes such a line is copied from the one before
// instead of fetched again. The screen-off bit (sequencer 0x01 bit 5) shows
// black; a clear palette address source shows the overscan colour.
//
// Following the beam (beam.h): the beam unit hands scan-out each moment of
// a frame, and the frame being drawn is composed in runs of lines, each run
// from the registers as they are when scan-out catches up, which is before
// anything changes them. The CRT controller's counters (the walk) carry
// over from run to run; the start address comes from a latch point of the
// frame before (the end of its retrace, or the end of its display as on the
// VGA); the palette is watched for the entries that changed since the last
// run.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <utility>

#include "pc/beam.h"
#include "pc/clock.h"
#include "pc/vga/shift.h"
#include "pc/vga/state.h"
#include "pc/vga/textdots.h"
#include "pc/vga/vga.h"

namespace pc {

std::array<Rgb, 256> Frame::paletteAt(int y) const {
    std::array<Rgb, 256> colours = palette;
    for (const PaletteChange& c : paletteChanges) {
        if (c.line > y) break;
        colours[c.index] = c.colour;
    }
    return colours;
}

}  // namespace pc

namespace pc::vga {

using namespace detail;

namespace {

// The widest line: 256 character clocks of 9 dots, and the fetch the pel
// panning adds.
constexpr int kMaxChars = 256;
constexpr int kMaxFetches = kMaxChars + 1;
constexpr int kMaxWidth = kMaxChars * 9;

enum class AddressMode { Byte, Word, Doubleword };

struct Scan {
    AddressMode mode;
    bool wrapBit15;
    bool scanBit0, scanBit1;  // row scan bits substitute address bits 13 and 14
};

inline uint16_t memoryAddress(const Scan& s, uint16_t a, uint8_t rowScan) {
    uint16_t m;
    switch (s.mode) {
        case AddressMode::Doubleword:
            m = uint16_t(a << 2 | a >> 14);
            break;
        case AddressMode::Word:
            m = uint16_t(a << 1 | (s.wrapBit15 ? a >> 15 : (a >> 13) & 1));
            break;
        default:
            m = a;
            break;
    }
    if (s.scanBit0) m = uint16_t((m & ~0x2000) | (rowScan & 1) << 13);
    if (s.scanBit1) m = uint16_t((m & ~0x4000) | (rowScan & 2) << 13);
    return m;
}

// How the fetched bytes become pixels.
enum class Format : uint8_t {
    Colour256,    // shift256 into the 8-bit attribute path: a byte a pixel
    Planar,       // 16 colours, a bit of each plane a pixel
    Interleaved,  // the CGA modes' bit pairs
    Nibbles,      // shift256 without the 8-bit path: each plane byte two 4-bit pixels
    Text,
};

// mode 0x13's 320 pixels, in 16-byte moves spelt out one by one: a memcpy
// of this size, or a loop of smaller ones, becomes a string move whose
// start-up costs more than the copy.
template <size_t... I>
inline void copyChunks(uint8_t* out, const uint8_t* from, std::index_sequence<I...>) {
    (std::memcpy(out + 16 * I, from + 16 * I, 16), ...);
}
[[gnu::always_inline]] inline void copyPixels(uint8_t* out, const uint8_t* from, int n) {
    if (n == 320) return copyChunks(out, from, std::make_index_sequence<320 / 16>{});
    std::memcpy(out, from, size_t(n));
}

// Fetches `fetches` addresses from row on, shaped by `shape`, into out.
template <typename Shape>
inline void fetchRow(uint8_t* out, uint16_t row, int fetches, Shape shape) {
    for (int c = 0; c < fetches; ++c)
        std::memcpy(out + 4 * c, memory.bytes() + uint32_t(shape(uint16_t(row + c))) * 4, 4);
}

// --- The 256-colour lines: the fetches are the pixels -------------------------------
// One displayed line of `chars` fetches from row address `row`, shifted
// left by `pan` pixels, in each addressing mode: its 4 x chars pixels. A
// run of lines picks its form once, and the 80 character clocks of mode
// 0x13 and the unchained modes have forms of their own (N = 80), whose
// fixed loops the compiler lays out as vector moves.

// Byte mode: the row's planes are the line, unless it wraps at 64 KiB.
template <int N>
[[gnu::always_inline]] inline void byteLine(uint8_t* out, uint16_t row, int pan, int dynamicChars) {
    const int chars = N ? N : dynamicChars;
    if (row + chars + 1 <= 0x10000)
        return copyPixels(out, memory.bytes() + uint32_t(row) * 4 + pan, 4 * chars);
    uint8_t fetched[kMaxFetches * 4];
    fetchRow(fetched, row, chars + 1, [](uint16_t a) { return a; });
    copyPixels(out, fetched + pan, 4 * chars);
}

template <int N>
[[gnu::always_inline]] inline void doublewordLine(uint8_t* out, uint16_t row, int pan, int dynamicChars) {
    const int chars = N ? N : dynamicChars;
    uint8_t fetched[kMaxFetches * 4];
    if ((row & 0x3FFF) + chars + 1 <= 0x4000) {
        // Within a quarter of the address space a>>14 is fixed: a plain
        // stride of four addresses, which the compiler turns into vector
        // moves (a software prefetch in the loop stops that and costs more
        // than it saves).
        const uint8_t* from = memory.bytes() + uint32_t(uint16_t(row << 2 | row >> 14)) * 4;
        // Unpanned, the fetches are the line itself.
        if (!pan) {
            for (int c = 0; c < chars; ++c) std::memcpy(out + 4 * c, from + 16 * c, 4);
            return;
        }
        for (int c = 0; c <= chars; ++c) std::memcpy(fetched + 4 * c, from + 16 * c, 4);
    } else {
        fetchRow(fetched, row, chars + 1, [](uint16_t a) { return uint16_t(a << 2 | a >> 14); });
    }
    copyPixels(out, fetched + pan, 4 * chars);
}

// Word mode, and any mode whose row scan replaces address bits.
inline void shapedLine(uint8_t* out, const Scan& s, uint16_t row, uint8_t rowScan, int pan, int chars) {
    uint8_t fetched[kMaxFetches * 4];
    if (s.scanBit0 || s.scanBit1)
        fetchRow(fetched, row, chars + 1, [&](uint16_t a) { return memoryAddress(s, a, rowScan); });
    else if (s.wrapBit15)
        fetchRow(fetched, row, chars + 1, [](uint16_t a) { return uint16_t(a << 1 | a >> 15); });
    else
        fetchRow(fetched, row, chars + 1, [](uint16_t a) { return uint16_t(a << 1 | (a >> 13 & 1)); });
    copyPixels(out, fetched + pan, 4 * chars);
}

uint8_t widen(uint8_t v) { return uint8_t(v << 2 | v >> 4); }

bool graphicsMode() { return (graphics.misc & kGcGraphicsMode) && (attribute.modeControl & kAttrGraphics); }

// The character clocks a line displays: the horizontal display end's, but
// no more than the line has.
int displayedChars() {
    return std::min(int(crtController.horizontalDisplayEnd) + 1, int(crtController.horizontalTotal) + 5);
}

// The registers that shape a run of lines, read once for the run.
struct LineSetup {
    bool graphics;  // a graphics mode (frame.graphics)
    Format format;
    bool identity256;  // the 256-colour path's attribute palette changes no pixel
    bool paletteSource;
    uint8_t overscan;
    Scan scan;
    uint8_t scanBitsUsed;
    uint8_t maxScan;
    bool doubleScan;
    uint16_t rowStep;
    int lineCompare;
    int lastLine;  // lines below it show the border
    int pan;       // pixels
    bool panCompat;
    int chars;           // character clocks displayed
    int charDots;        // 8 or 9
    int width;           // the line's pixels
    uint8_t colour[16];  // a 4-bit pixel's DAC index
    // The text modes' character generator and cursor.
    uint16_t fontA, fontB;  // plane 2 addresses of the fonts attribute bit 3 picks (1: A)
    bool lineGraphics, blink;
    uint8_t underline;
    int cursorAt;  // CRT controller address of the cursor's cell; -1: no cursor
    uint8_t cursorFirst, cursorLast;
    const uint8_t* lut256;  // the 256-colour path's pixel through the attribute palette, unless identity256
};

// The attribute palette's table for the 256-colour path, as the registers
// give it now: every set-up read since they were written points here.
uint8_t lut256[256];

// Where Character Map Select's 3-bit font numbers put the font in plane 2.
constexpr uint16_t kFontBase[8] = {0x0000, 0x4000, 0x8000, 0xC000, 0x2000, 0x6000, 0xA000, 0xE000};

LineSetup readSetup() {
    const CrtController& r = crtController;
    const AttributeController& at = attribute;
    LineSetup s;
    s.graphics = graphicsMode();
    const bool eightBit = at.modeControl & kAttr8BitColor;
    if (!(graphics.misc & kGcGraphicsMode))
        s.format = Format::Text;
    else if (graphics.mode & kGcShift256)
        s.format = eightBit ? Format::Colour256 : Format::Nibbles;
    else if (graphics.mode & kGcShiftInterleave)
        s.format = Format::Interleaved;
    else
        s.format = Format::Planar;
    s.paletteSource = at.index & kAttrPaletteSource;
    s.overscan = at.overscan;
    s.scan.mode = r.underlineLocation & kUnderlineDoubleword ? AddressMode::Doubleword
                  : r.modeControl & kModeControlByteMode     ? AddressMode::Byte
                                                             : AddressMode::Word;
    s.scan.wrapBit15 = r.modeControl & kModeControlWrapBit15;
    s.scan.scanBit0 = !(r.modeControl & kModeControlNoRowScan0);
    s.scan.scanBit1 = !(r.modeControl & kModeControlNoRowScan1);
    s.scanBitsUsed = uint8_t((s.scan.scanBit0 ? 1 : 0) | (s.scan.scanBit1 ? 2 : 0));
    s.maxScan = r.maximumScanLine & 0x1F;
    s.doubleScan = r.maximumScanLine & kMaxScanDoubleScan;
    s.rowStep = uint16_t(2 * r.offset);
    s.lineCompare = crtcLineCompare();
    // The line counter restarts after line total + 1, so the lines beyond
    // are never reached: a total below the display end cuts the picture.
    s.lastLine = std::min<int>(crtcVerticalDisplayEnd(), crtcVerticalTotal() + 1);
    s.chars = displayedChars();
    s.charDots = sequencer.clockingMode & kSeqEightDots ? 8 : 9;
    s.panCompat = at.modeControl & kAttrPanCompat;
    const int pan = at.panning & 0x0F;
    if (s.format == Format::Colour256) {
        s.pan = (pan & 7) / 2;
        s.width = 4 * s.chars;
    } else {
        s.pan = s.charDots == 9 ? (pan < 8 ? pan + 1 : 0) : pan & 7;
        s.width = s.chars * s.charDots;
    }
    // The attribute palette: a 4-bit pixel's DAC index, and in the 8-bit
    // path the low nibbles of the entries its two halves pick.
    const uint8_t enable = at.planeEnable & 0x0F;
    for (int i = 0; i < 16; ++i) {
        const uint8_t e = at.palette[i & enable];
        const uint8_t low = at.modeControl & kAttrPaletteBits54
                                ? uint8_t((e & 0x0F) | (at.colorSelect & 3) << 4)
                                : uint8_t(e & 0x3F);
        s.colour[i] = uint8_t(low | (at.colorSelect & 0x0C) << 4);
    }
    s.identity256 = enable == 0x0F;
    for (int i = 0; i < 16; ++i) s.identity256 = s.identity256 && (at.palette[i] & 0x0F) == i;
    s.lut256 = lut256;
    if (s.format == Format::Colour256 && !s.identity256)
        for (int v = 0; v < 256; ++v)
            lut256[v] =
                uint8_t((at.palette[(v >> 4) & enable] & 0x0F) << 4 | (at.palette[v & enable] & 0x0F));
    const uint8_t maps = sequencer.charMapSelect;
    s.fontA = kFontBase[(maps >> 2 & 3) | (maps >> 3 & 4)];
    s.fontB = kFontBase[(maps & 3) | (maps >> 2 & 4)];
    s.lineGraphics = at.modeControl & kAttrLineGraphics;
    s.blink = at.modeControl & kAttrBlink;
    s.underline = r.underlineLocation & 0x1F;
    s.cursorAt = r.cursorStart & kCursorOff
                     ? -1
                     : ((r.cursorLocationHigh << 8 | r.cursorLocationLow) + (r.cursorEnd >> 5 & 3)) & 0xFFFF;
    s.cursorFirst = r.cursorStart & 0x1F;
    s.cursorLast = r.cursorEnd & 0x1F;
    return s;
}

uint16_t startAddress() { return uint16_t(crtcStartAddress() + (crtController.presetRowScan >> 5 & 3)); }

// --- The 4-bit lines: dots through the attribute palette -----------------------------

// The eight 4-bit pixels of one character clock in the format that has no
// shift of its own (planarDots and interleavedDots are shift.h's), pixel x
// in byte x.
inline uint64_t nibbleDots(uint32_t w) {
    uint64_t d = 0;
    for (int p = 0; p < 4; ++p) {
        const uint32_t b = w >> (8 * p) & 0xFF;
        d |= uint64_t(b >> 4) << (16 * p) | uint64_t(b & 0x0F) << (16 * p + 8);
    }
    return d;
}

// Dots of one line, `pan` of them skipped, as DAC indices: `chars` character
// clocks of charDots dots from the fetched plane words (one more of them
// when panned).
template <typename Dots>
inline void dotLine(uint8_t* out, const LineSetup& s, const uint32_t* words, int pan, Dots dots) {
    const int n = s.chars + (pan ? 1 : 0);
    uint8_t line[(kMaxFetches)*9 + 8];
    uint8_t* p = line;
    for (int c = 0; c < n; ++c) {
        uint64_t d = dots(words[c]);
        for (int x = 0; x < 8; ++x, d >>= 8) p[x] = s.colour[d & 0x0F];
        if (s.charDots == 9) p[8] = s.colour[0];
        p += s.charDots;
    }
    std::memcpy(out, line + pan, size_t(s.width));
}

// The fetches of a line, shaped, as plane words: into `words`, or where
// the shaped addresses run on one by one (byte mode short of the wrap at
// 64 KiB, within a bank where row scan bits replace address bits), the
// row's words where they lie. Word and doubleword addresses step by 2 and
// 4 wherever the address bits that come round or are replaced stay fixed
// along the row.
struct RowRun {
    const uint32_t* from;  // null: the addresses do not run on
    int stride;            // words from one fetch to the next
};
inline RowRun rowRun(const LineSetup& s, uint16_t row, uint8_t rowScan, int fetches) {
    const uint32_t last = uint32_t(row) + uint32_t(fetches) - 1;
    const uint32_t moving = row ^ last;  // the address bits that change along the row
    if (last < 0x10000) {
        const uint32_t* from = memory.words + memoryAddress(s.scan, row, rowScan);
        switch (s.scan.mode) {
            case AddressMode::Byte:
                if (!s.scanBitsUsed || moving < 0x2000) return {from, 1};
                break;
            case AddressMode::Word:
                if (moving < 0x1000) return {from, 2};
                break;
            case AddressMode::Doubleword:
                if (moving < 0x800) return {from, 4};
                break;
        }
    }
    return {nullptr, 0};
}
inline const uint32_t* fetchWords(uint32_t* words, const LineSetup& s, uint16_t row, uint8_t rowScan,
                                  int fetches) {
    const RowRun run = rowRun(s, row, rowScan, fetches);
    if (run.from && run.stride == 1) return run.from;
    if (run.from) {
        for (int c = 0; c < fetches; ++c) words[c] = run.from[run.stride * c];
        return words;
    }
    for (int c = 0; c < fetches; ++c)
        words[c] = memory.words[memoryAddress(s.scan, uint16_t(row + c), rowScan)];
    return words;
}

inline void graphicsLine(uint8_t* out, const LineSetup& s, uint16_t row, uint8_t rowScan, int pan) {
    uint32_t fetched[kMaxFetches];
    if ((s.format == Format::Planar || s.format == Format::Interleaved) && s.charDots == 8) {
        // Eight dots a clock: the shift's pixels are the line's, read from
        // the words where they lie when they run on one or two apart.
        const bool interleaved = s.format == Format::Interleaved;
        const int n = s.chars + (pan ? 1 : 0);
        uint8_t line[kMaxFetches * 8];
        uint8_t* to = pan ? line : out;
        const RowRun run = rowRun(s, row, rowScan, n);
        if (run.from && run.stride <= 2)
            shiftWords(interleaved, run.from, run.stride, n, s.colour, to);
        else
            shiftWords(interleaved, fetchWords(fetched, s, row, rowScan, n), 1, n, s.colour, to);
        if (pan) std::memcpy(out, line + pan, size_t(s.width));
        return;
    }
    const uint32_t* words = fetchWords(fetched, s, row, rowScan, s.chars + 1);
    switch (s.format) {
        case Format::Planar:
            return dotLine(out, s, words, pan, planarDots);
        case Format::Interleaved:
            return dotLine(out, s, words, pan, interleavedDots);
        default:
            return dotLine(out, s, words, pan, nibbleDots);
    }
}

// The 256-colour line address by address, through the attribute palette
// where it changes pixels.
inline void colour256Line(uint8_t* out, const LineSetup& s, uint16_t row, uint8_t rowScan, int pan) {
    uint32_t fetched[kMaxFetches];
    const uint8_t* bytes =
        reinterpret_cast<const uint8_t*>(fetchWords(fetched, s, row, rowScan, s.chars + 1)) + pan;
    for (int x = 0; x < s.width; ++x) out[x] = s.lut256[bytes[x]];
}

// What the blinking parts of a text screen show in a frame.
struct Blink {
    bool cursor, characters;
};
Blink blinkOf(uint64_t frame) { return {frame / 8 % 2 == 0, frame / 16 % 2 == 0}; }

inline void textLine(uint8_t* out, const LineSetup& s, Blink blink, uint16_t row, uint8_t rowScan, int pan) {
    const int n = s.chars + (pan ? 1 : 0);
    uint8_t line[kMaxFetches * 9 + 8];
    uint8_t* p = line;
    const uint8_t* plane2 = memory.bytes() + 2;
    const bool cursorRow = rowScan >= s.cursorFirst && rowScan <= s.cursorLast && blink.cursor;
    for (int c = 0; c < n; ++c) {
        const uint16_t a = uint16_t(row + c);
        const uint32_t w = memory.words[memoryAddress(s.scan, a, rowScan)];
        const uint8_t code = uint8_t(w), attr = uint8_t(w >> 8);
        const uint16_t glyphAt = uint16_t((attr & 0x08 ? s.fontA : s.fontB) + code * 32 + (rowScan & 0x1F));
        unsigned bits = plane2[uint32_t(glyphAt) * 4];
        bits = bits << 1 | (s.charDots == 9 && s.lineGraphics && code >= 0xC0 && code <= 0xDF ? bits & 1 : 0);
        uint8_t fg = attr & 0x0F, bg = attr >> 4;
        if (s.blink) {
            bg &= 0x07;
            if ((attr & 0x80) && !blink.characters) bits = 0;
        }
        if ((rowScan == s.underline && (attr & 0x77) == 0x01) || (cursorRow && a == s.cursorAt)) bits = 0x1FF;
        const uint8_t ink = s.colour[fg], paper = s.colour[bg];
        for (int x = 0; x < 8; ++x) p[x] = bits & (0x100 >> x) ? ink : paper;
        if (s.charDots == 9) p[8] = bits & 1 ? ink : paper;
        p += s.charDots;
    }
    std::memcpy(out, line + pan, size_t(s.width));
}

// By glyph byte: its eight dots as eight bytes, 0xFF where ink, the
// leftmost (bit 7) first.
constexpr auto kInkMask = [] {
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int x = 0; x < 8; ++x)
            if (b & (0x80 >> x)) t[size_t(b)] |= 0xFFull << (8 * x);
    return t;
}();

// The text lines of a run, as textLine draws them: each character row's
// cells (their glyphs, colours and what blinks) are looked up once for the
// scan lines that show it, since memory and the registers stand still
// through a run; a scan line then takes each cell's glyph row and makes its
// dots eight at a time.
class TextLines {
public:
    TextLines(const LineSetup& s, Blink blink) : s_(s), blink_(blink) {}

    void draw(uint8_t* out, uint16_t row, uint8_t rowScan, int pan) {
        const uint8_t scanBits = rowScan & s_.scanBitsUsed;
        if (row != row_ || scanBits != scanBits_ || pan != pan_) look(row, rowScan, pan);
        const bool underlineRow = rowScan == s_.underline;
        const int cursor =
            blink_.cursor && rowScan >= s_.cursorFirst && rowScan <= s_.cursorLast ? cursorCell_ : -1;
        if (vectors_) return dots_.line(memory.words, rowScan, underlineRow, cursor, out);
        drawCells(out, rowScan, underlineRow, cursor, pan);
    }
    // Two lines of the same cells (the same row address, row scan bits
    // and panning), at the row scans a and b.
    void drawPair(uint8_t* outA, uint8_t* outB, uint16_t row, uint8_t a, uint8_t b, int pan) {
        if (!vectors_) {
            draw(outA, row, a, pan);
            return draw(outB, row, b, pan);
        }
        if (row != row_ || (a & s_.scanBitsUsed) != scanBits_ || pan != pan_) look(row, a, pan);
        const auto cursorAt = [&](uint8_t rowScan) {
            return blink_.cursor && rowScan >= s_.cursorFirst && rowScan <= s_.cursorLast ? cursorCell_ : -1;
        };
        dots_.linePair(memory.words, a, a == s_.underline, cursorAt(a), outA, b, b == s_.underline,
                       cursorAt(b), outB);
    }

private:
    // A line cell by cell, where the processor has no vector form; kept out
    // of draw, whose every call would set up its frame.
    [[gnu::noinline]] void drawCells(uint8_t* out, uint8_t rowScan, bool underlineRow, int cursor, int pan) {
        const uint32_t glyphRow = uint32_t(rowScan & 0x1F) * 4;
        if (wide_) {
            // The glyph rows' bytes, then the dots 32 at a time, then the
            // cells all ink on this line.
            alignas(32) uint8_t line[kCellLineBytes];
            const int half = rowScan >> 4 & 1;
            if (!haveRows_[half]) {
                cellGlyphRows(glyphAt_, shownAt_, cells_, half, &rows_[16 * half][0], kCellGlyphBytes);
                haveRows_[half] = true;
            }
            // Unpanned, straight into the line, whose width is then at most
            // the cells' dots.
            const int dots = s_.charDots, length = pan ? cells_ * dots : std::min(s_.width, cells_ * dots);
            uint8_t* to = pan ? line : out;
            cellLineWide(rows_[rowScan & 0x1F], dots, length, inkDots_, flipDots_, bitDots_, to);
            const auto allInk = [&](int c) {
                if (c * dots < length)
                    std::memset(to + c * dots, inkAt_[c], size_t(std::min(dots, length - c * dots)));
            };
            if (underlineRow)
                for (int c = 0; c < cells_; ++c)
                    if (underlinedAt_[c]) allInk(c);
            if (cursor >= 0) allInk(cursor);
            if (pan) std::memcpy(out, line + pan, size_t(s_.width));
            return;
        }
        const bool nine = s_.charDots == 9;
        uint8_t line[kMaxFetches * 9 + 8];
        uint8_t* p = line;
        for (int c = 0; c < cells_; ++c, p += s_.charDots) {
            const Cell& k = cell_[c];
            unsigned glyph = k.glyph[glyphRow] & k.shown;
            bool ninth = k.lineGraphics && (glyph & 1);
            if ((underlineRow && k.underlined) || c == cursor) glyph = 0xFF, ninth = true;
            const uint64_t ink = kInkMask[glyph];
            const uint64_t dots = (ink & k.ink) | (~ink & k.paper);
            std::memcpy(p, &dots, 8);
            if (nine) p[8] = uint8_t(ninth ? k.ink : k.paper);
        }
        std::memcpy(out, line + pan, size_t(s_.width));
    }

    struct Cell {
        const uint8_t* glyph;  // the glyph's row 0 in plane 2 (a row every 4 bytes on)
        uint64_t ink, paper;   // the colours' DAC indices in every byte
        uint8_t shown;         // 0 while the character blinks off
        bool lineGraphics, underlined;
    };

    [[gnu::noinline]] void look(uint16_t row, uint8_t rowScan, int pan) {
        row_ = row;
        scanBits_ = rowScan & s_.scanBitsUsed;
        pan_ = pan;
        cells_ = s_.chars + (pan ? 1 : 0);
        cursorCell_ = -1;
        if (vectors_) {
            uint32_t fetched[kMaxFetches];
            const TextCellSetup setup{s_.fontA, s_.fontB,           s_.colour,
                                      s_.blink, !blink_.characters, s_.lineGraphics};
            const RowRun run = rowRun(s_, row, rowScan, cells_);
            if (run.from)
                dots_.look(run.from, run.stride, cells_, s_.charDots, pan, s_.width, setup);
            else
                dots_.look(fetchWords(fetched, s_, row, rowScan, cells_), 1, cells_, s_.charDots, pan,
                           s_.width, setup);
            // The cursor's cell: the one whose CRT controller address is the cursor's.
            const int cursor = uint16_t(s_.cursorAt - row);
            if (s_.cursorAt >= 0 && cursor < cells_) cursorCell_ = cursor;
            return;
        }
        if (wide_) return lookWide(row, rowScan);
        const uint8_t* plane2 = memory.bytes() + 2;
        const RowRun run = rowRun(s_, row, rowScan, cells_);
        for (int c = 0; c < cells_; ++c) {
            const uint16_t a = uint16_t(row + c);
            const uint32_t w =
                run.from ? run.from[run.stride * c] : memory.words[memoryAddress(s_.scan, a, rowScan)];
            const uint8_t code = uint8_t(w), attr = uint8_t(w >> 8);
            Cell& k = cell_[c];
            k.glyph = plane2 + uint32_t(uint16_t((attr & 0x08 ? s_.fontA : s_.fontB) + code * 32)) * 4;
            uint8_t fg = attr & 0x0F, bg = attr >> 4;
            k.shown = 0xFF;
            if (s_.blink) {
                bg &= 0x07;
                if ((attr & 0x80) && !blink_.characters) k.shown = 0;
            }
            k.ink = 0x0101010101010101ull * s_.colour[fg];
            k.paper = 0x0101010101010101ull * s_.colour[bg];
            k.lineGraphics = s_.charDots == 9 && s_.lineGraphics && code >= 0xC0 && code <= 0xDF;
            k.underlined = (attr & 0x77) == 0x01;
            if (a == s_.cursorAt) cursorCell_ = c;
        }
    }

    // The row for the AVX2 lines: by cell its glyph, whether it shows, its
    // ink and whether it is underlined, and its colours and its ninth dot's
    // glyph bit along its dots.
    [[gnu::noinline]] void lookWide(uint16_t row, uint8_t rowScan) {
        const uint8_t* plane2 = memory.bytes() + 2;
        const RowRun run = rowRun(s_, row, rowScan, cells_);
        const uint8_t hidden = s_.blink && !blink_.characters ? 0x80 : 0;
        const uint8_t background = s_.blink ? 0x07 : 0x0F;
        const bool nine = s_.charDots == 9, lineGraphics = nine && s_.lineGraphics;
        constexpr uint64_t kBits = 0x0102040810204080ull;  // 0x80 in the first byte
        constexpr uint64_t kEvery = 0x0101010101010101ull;
        for (int c = 0; c < cells_; ++c) {
            const uint32_t w = run.from ? run.from[run.stride * c]
                                        : memory.words[memoryAddress(s_.scan, uint16_t(row + c), rowScan)];
            const uint8_t code = uint8_t(w), attr = uint8_t(w >> 8);
            glyphAt_[c] = plane2 + uint32_t(uint16_t((attr & 0x08 ? s_.fontA : s_.fontB) + code * 32)) * 4;
            shownAt_[c] = attr & hidden ? 0 : 0xFF;
            const uint8_t ink = s_.colour[attr & 0x0F],
                          flip = uint8_t(ink ^ s_.colour[attr >> 4 & background]);
            inkAt_[c] = ink;
            underlinedAt_[c] = (attr & 0x77) == 0x01;
            const int at = c * s_.charDots;
            const uint64_t inks = kEvery * ink, flips = kEvery * flip;
            std::memcpy(inkDots_ + at, &inks, 8);
            std::memcpy(flipDots_ + at, &flips, 8);
            if (c >= bitCells_) std::memcpy(bitDots_ + at, &kBits, 8);
            if (nine) {
                inkDots_[at + 8] = ink;
                flipDots_[at + 8] = flip;
                bitDots_[at + 8] = lineGraphics && code >= 0xC0 && code <= 0xDF ? 1 : 0;
            }
        }
        bitCells_ = std::max(bitCells_, cells_);
        haveRows_[0] = haveRows_[1] = false;
        const int cursor = uint16_t(s_.cursorAt - row);
        if (s_.cursorAt >= 0 && cursor < cells_) cursorCell_ = cursor;
    }

    const LineSetup& s_;
    Blink blink_;
    int row_ = -1, pan_ = 0, cells_ = 0, cursorCell_ = -1;
    uint8_t scanBits_ = 0;
    Cell cell_[kMaxFetches];
    // Where the processor has the vector instructions, the scan lines are
    // made by them (textdots.h).
    const bool vectors_ = textDotsVectors();
    TextRowDots dots_;
    // Else, where it has AVX2, the lines' dots are made 32 at a time from
    // the row's colours and glyph bits along its dots.
    const bool wide_ = !vectors_ && textCellsWide();
    alignas(32) uint8_t inkDots_[kCellLineBytes] = {}, flipDots_[kCellLineBytes] = {},
                        bitDots_[kCellLineBytes] = {};
    // The row's glyph rows 0-15 and 16-31 as cellLineWide reads them, made
    // for the row's first line that shows one of them.
    alignas(32) uint8_t rows_[32][kCellGlyphBytes] = {};
    bool haveRows_[2] = {false, false};
    int bitCells_ = 0;  // the cells whose eight glyph bits bitDots_ holds (they stay through a run)
    const uint8_t* glyphAt_[kMaxFetches];
    uint8_t shownAt_[kMaxFetches], inkAt_[kMaxFetches];
    bool underlinedAt_[kMaxFetches];
};

// The same line address by address, every fetch shaped in full and every
// pixel made on its own: the reference the fast forms above are tested
// against.
void drawLinePlain(uint8_t* out, const LineSetup& s, Blink blink, uint16_t row, uint8_t rowScan, int pan) {
    if (s.format == Format::Text) return textLine(out, s, blink, row, rowScan, pan);
    uint8_t fetched[kMaxFetches * 4];
    for (int c = 0; c <= s.chars; ++c)
        for (int plane = 0; plane < 4; ++plane)
            fetched[4 * c + plane] =
                memory.bytes()[uint32_t(memoryAddress(s.scan, uint16_t(row + c), rowScan)) * 4 + plane];
    if (s.format == Format::Colour256) {
        for (int x = 0; x < s.width; ++x)
            out[x] = s.identity256 ? fetched[x + pan] : s.lut256[fetched[x + pan]];
        return;
    }
    for (int x = 0; x < s.width; ++x) {
        const int dot = x + pan, c = dot / s.charDots, d = dot % s.charDots;
        const uint8_t* b = fetched + 4 * c;
        int v = 0;
        if (d < 8) {
            for (int plane = 0; plane < 4; ++plane) {
                switch (s.format) {
                    case Format::Planar:
                        v |= (b[plane] >> (7 - d) & 1) << plane;
                        break;
                    case Format::Interleaved: {
                        const int from = (plane & 2) + (d < 4 ? 0 : 1);
                        if (plane & 1) break;
                        v |= (b[from] >> (6 - 2 * (d & 3)) & 3) << plane;
                        break;
                    }
                    default:
                        if (plane == d / 2) v = d % 2 ? b[plane] & 0x0F : b[plane] >> 4;
                        break;
                }
            }
        }
        out[x] = s.colour[v];
    }
}

// The CRT controller's counters through a frame.
struct Walk {
    uint16_t row = 0;
    uint8_t rowScan = 0;
    bool secondOfPair = false;
    bool split = false;  // below the line compare
};

Walk frameWalk(uint16_t start) { return {start, uint8_t(crtController.presetRowScan & 0x1F), false, false}; }

// The counters after scan line y.
[[gnu::always_inline]] inline void advance(Walk& w, const LineSetup& s, int y) {
    if (y == s.lineCompare) {
        w.row = 0;
        w.rowScan = 0;
        w.secondOfPair = false;
        w.split = true;
        return;
    }
    if (s.doubleScan && !w.secondOfPair) {
        w.secondOfPair = true;
        return;
    }
    w.secondOfPair = false;
    if (w.rowScan == s.maxScan) {
        w.rowScan = 0;
        w.row = uint16_t(w.row + s.rowStep);
    } else {
        w.rowScan = uint8_t((w.rowScan + 1) & 0x1F);
    }
}

// What a frame is as a whole: its size and how its lines come.
struct FrameShape {
    int width, height;
    bool doubled;  // each row on two lines (double scanned, or two lines a row in a graphics mode)
    Blink blink;
};

// The lines [from, to) of a frame of `shape` whose lines show memory, each
// drawn by draw(out, row, rowScan, pan) into a line of the setup's width.
// Unless `fetchAll`, a graphics line the same as the one before it in this
// run is copied; the first is always drawn, since memory may have changed
// since the line above it. A line of another width than the frame's is
// drawn aside and cut or filled with the border. W: the frame's and the
// lines' width where it is known to be fixed (the 320 pixels of the modes
// the kit draws in), else 0.
template <bool fetchAll = false, int W = 0, typename Draw>
inline void drawShownLines(uint8_t* px, const FrameShape& shape, const LineSetup& s, Walk& w, int from,
                           int to, Draw draw) {
    const int width = W ? W : shape.width;
    const bool fits = W || s.width == width;
    const bool copies = !fetchAll && s.format != Format::Text;
    uint8_t aside[kMaxWidth];
    bool havePrevious = false;
    uint16_t prevRow = 0;
    uint8_t prevScanBits = 0;
    int prevPan = 0;
    for (int y = from; y < to; ++y) {
        uint8_t* out = px + size_t(y) * size_t(width);
        const int pan = w.split && s.panCompat ? 0 : s.pan;
        const uint8_t scanBits = w.rowScan & s.scanBitsUsed;
        if (copies && havePrevious && w.row == prevRow && scanBits == prevScanBits && pan == prevPan) {
            copyPixels(out, out - width, width);
        } else {
            if (fits) {
                draw(out, w.row, w.rowScan, pan);
            } else {
                draw(aside, w.row, w.rowScan, pan);
                const int n = std::min(s.width, width);
                std::memcpy(out, aside, size_t(n));
                std::memset(out + n, s.overscan, size_t(width - n));
            }
            havePrevious = true;
            prevRow = w.row;
            prevScanBits = scanBits;
            prevPan = pan;
        }
        advance(w, s, y);
    }
}

// The text lines [from, to) as drawShownLines draws them, two at a time
// where a line and the next show the same cells.
inline void drawTextLines(uint8_t* px, const FrameShape& shape, const LineSetup& s, Walk& w, int from, int to,
                          TextLines& text) {
    const int width = shape.width;
    if (s.width != width)
        return drawShownLines(
            px, shape, s, w, from, to,
            [&](uint8_t* out, uint16_t row, uint8_t rowScan, int pan) { text.draw(out, row, rowScan, pan); });
    for (int y = from; y < to;) {
        uint8_t* out = px + size_t(y) * size_t(width);
        const int pan = w.split && s.panCompat ? 0 : s.pan;
        if (y + 1 < to) {
            Walk next = w;
            advance(next, s, y);
            const int nextPan = next.split && s.panCompat ? 0 : s.pan;
            if (next.row == w.row && nextPan == pan && ((next.rowScan ^ w.rowScan) & s.scanBitsUsed) == 0) {
                text.drawPair(out, out + width, w.row, w.rowScan, next.rowScan, pan);
                advance(next, s, y + 1);
                w = next;
                y += 2;
                continue;
            }
        }
        text.draw(out, w.row, w.rowScan, pan);
        advance(w, s, y);
        ++y;
    }
}

// Lines [from, to) of px, a frame of `shape`, from the registers of s, the
// walk going on from w. Plain: every line fetched, address by address.
void drawLines(uint8_t* px, const FrameShape& shape, const LineSetup& setup, Walk& walk, int from, int to,
               bool plain = false) {
    // Copies, which the stores into the picture cannot alias.
    const LineSetup s = setup;
    const FrameShape f = shape;
    Walk w = walk;
    // Lines below the last displayed one show the border, and so does every
    // line without the palette address source.
    const int shownEnd = !s.paletteSource ? from : std::clamp(s.lastLine + 1, from, to);
    const Blink blink = f.blink;
    if (plain)
        drawShownLines<true>(px, f, s, w, from, shownEnd,
                             [&](uint8_t* out, uint16_t row, uint8_t rowScan, int pan) {
                                 drawLinePlain(out, s, blink, row, rowScan, pan);
                             });
    else if (s.format == Format::Text) {
        TextLines text(s, blink);
        drawTextLines(px, f, s, w, from, shownEnd, text);
    } else if (s.format != Format::Colour256)
        drawShownLines(px, f, s, w, from, shownEnd,
                       [&](uint8_t* out, uint16_t row, uint8_t rowScan, int pan) {
                           graphicsLine(out, s, row, rowScan, pan);
                       });
    else if (!s.identity256)
        drawShownLines(px, f, s, w, from, shownEnd,
                       [&](uint8_t* out, uint16_t row, uint8_t rowScan, int pan) {
                           colour256Line(out, s, row, rowScan, pan);
                       });
    else if (s.scan.scanBit0 || s.scan.scanBit1 || s.scan.mode == AddressMode::Word)
        drawShownLines(px, f, s, w, from, shownEnd,
                       [&](uint8_t* out, uint16_t row, uint8_t rowScan, int pan) {
                           shapedLine(out, s.scan, row, rowScan, pan, s.chars);
                       });
    else if (s.scan.mode == AddressMode::Byte && s.chars == 80 && f.width == 320)
        drawShownLines<false, 320>(
            px, f, s, w, from, shownEnd,
            [](uint8_t* out, uint16_t row, uint8_t, int pan) { byteLine<80>(out, row, pan, 80); });
    else if (s.scan.mode == AddressMode::Byte)
        drawShownLines(px, f, s, w, from, shownEnd, [&](uint8_t* out, uint16_t row, uint8_t, int pan) {
            byteLine<0>(out, row, pan, s.chars);
        });
    else if (s.chars == 80 && f.width == 320)
        drawShownLines<false, 320>(
            px, f, s, w, from, shownEnd,
            [](uint8_t* out, uint16_t row, uint8_t, int pan) { doublewordLine<80>(out, row, pan, 80); });
    else
        drawShownLines(px, f, s, w, from, shownEnd, [&](uint8_t* out, uint16_t row, uint8_t, int pan) {
            doublewordLine<0>(out, row, pan, s.chars);
        });
    for (int y = shownEnd; y < to; ++y) {
        std::memset(px + size_t(y) * size_t(f.width), s.overscan, size_t(f.width));
        advance(w, s, y);
    }
    walk = w;
}

// The shape of a frame of `height` lines whose display begins now.
FrameShape frameShape(const LineSetup& s, int height, uint64_t frame) {
    const int rowLines = (s.maxScan + 1) * (s.doubleScan ? 2 : 1);
    return {std::clamp(s.width, 1, kMaxWidth), height, s.graphics && rowLines % 2 == 0, blinkOf(frame)};
}

void shapeFrame(Frame& f, const FrameShape& shape) {
    f.width = shape.width;
    f.height = shape.height;
    f.doubled = shape.doubled;
    f.blink = uint8_t((shape.blink.cursor ? 1 : 0) | (shape.blink.characters ? 2 : 0));
    f.pixels.resize(size_t(shape.width) * size_t(shape.height));
}

Rgb colourOf(int i, bool screenOff) {
    if (screenOff) return {0, 0, 0};
    const uint8_t* c = dacUnit.rgb[i & dacUnit.pelMask];
    return {widen(c[0]), widen(c[1]), widen(c[2])};
}

void framePalette(std::array<Rgb, 256>& colours) {
    const bool screenOff = sequencer.clockingMode & kSeqScreenOff;
    for (int i = 0; i < 256; ++i) colours[size_t(i)] = colourOf(i, screenOff);
}

// The colours the DAC gives, kept up to date from run to run: a run looks
// only at the entries the DAC marks as changed since the last one.
class PaletteWatch {
public:
    void invalidate() { valid_ = false; }
    const std::array<Rgb, 256>& colours() const { return colours_; }
    // Brings the colours up to the DAC and calls moved(i) for every entry
    // whose colour is not what it was.
    template <typename Moved>
    void update(Moved moved) {
        const bool screenOff = sequencer.clockingMode & kSeqScreenOff;
        const bool any = (dacChanged[0] | dacChanged[1] | dacChanged[2] | dacChanged[3]) != 0;
        if (valid_ && screenOff_ == screenOff && !any) return;
        auto refresh = [&](int i) {
            const Rgb c = colourOf(i, screenOff);
            if (!(c == colours_[size_t(i)])) {
                colours_[size_t(i)] = c;
                moved(i);
            }
        };
        // Under a PEL mask an entry shows through others too.
        if (valid_ && screenOff_ == screenOff && dacUnit.pelMask == 0xFF) {
            for (int w = 0; w < 4; ++w)
                for (uint64_t bits = dacChanged[w]; bits; bits &= bits - 1)
                    refresh(64 * w + std::countr_zero(bits));
        } else {
            for (int i = 0; i < 256; ++i) refresh(i);
        }
        for (uint64_t& bits : dacChanged) bits = 0;
        screenOff_ = screenOff;
        valid_ = true;
    }

private:
    bool valid_ = false;
    bool screenOff_ = false;
    std::array<Rgb, 256> colours_{};
};

// The window of addresses (CRT controller addresses, before shaping) that a
// frame's display fetches, as two ranges that wrap at 64 KiB: from its start
// address down to the line compare, and from 0 below it: the rows its
// lines fetch, so a page that merely follows the one shown is not in it.
struct DisplayWindow {
    uint16_t start[2] = {0, 0};
    uint32_t length[2] = {0, 0};
    bool contains(uint16_t a) const {
        for (int i = 0; i < 2; ++i)
            if (uint16_t(a - start[i]) < length[i]) return true;
        return false;
    }
    // Whether the length addresses from a (wrapping at 64 KiB) meet it.
    bool meets(uint16_t a, uint32_t length) const {
        for (int i = 0; i < 2; ++i)
            if (this->length[i] && (uint16_t(start[i] - a) < length ||
                                    uint16_t(a - start[i]) < this->length[i] || length >= 0x10000))
                return true;
        return false;
    }
};

DisplayWindow displayWindow(uint16_t start, int height) {
    const LineSetup s = readSetup();
    const int shown = std::min(s.lastLine + 1, height);
    // The lines' walk: from each range's start to its last row (a line
    // moves on by 0 or one row step, so the 16-bit differences add up
    // exactly, past a wrap too).
    uint32_t reach[2] = {0, 0};
    bool drawn[2] = {false, false};
    Walk w = frameWalk(start);
    uint16_t previous = start;
    for (int y = 0; y < shown; ++y) {
        const int part = w.split ? 1 : 0;
        if (part && !drawn[1]) previous = 0;  // the split screen's rows count from address 0
        reach[part] += uint16_t(w.row - previous);
        previous = w.row;
        drawn[part] = true;
        advance(w, s, y);
    }
    // A row fetches an address a character clock, one more under pel panning.
    const uint32_t fetches = uint32_t(s.chars + (s.pan ? 1 : 0));
    DisplayWindow window;
    window.start[0] = start;
    for (int i = 0; i < 2; ++i)
        if (drawn[i]) window.length[i] = std::min<uint32_t>(0x10000, reach[i] + fetches);
    return window;
}

// The CRT controller address that fetches the plane address a CPU write at
// off reaches.
uint16_t displayAddressOf(uint16_t off) {
    const uint16_t m = off & addressing.addressMask;
    const CrtController& r = crtController;
    if (r.underlineLocation & kUnderlineDoubleword) return uint16_t(m >> 2 | m << 14);
    if (r.modeControl & kModeControlByteMode) return m;
    return uint16_t(m >> 1 | m << 15);
}

// --- Following the beam -------------------------------------------------------------

// A start address taken at a latch point, for the frame after it.
struct Latched {
    bool have = false;
    uint16_t start = 0;
    uint64_t at = 0, writtenAt = kNever;
};

// The frame being drawn and the last one shown; the beam unit keeps the
// schedule.
struct Live {
    Latch latch = Latch::Frame;
    FrameShape shape{320, 400, true, {true, true}};
    Walk walk;
    LineSetup setup{};       // as readSetup() last read it (lineSetupStale)
    bool shownBare = false;  // the last frame whose display ended was not drawn
    Frame building, shown, bare;
    PaletteWatch palette;
    DisplayWindow window;
    Latched latched;
};
// Ready before the machine powers on (machine.cpp). libc++ before 14 has no
// constexpr vector, so there it is built first of the program's objects.
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
__attribute__((init_priority(101))) Live live;
#else
constinit Live live;
#endif

void latchStart() {
    live.latched = {true, startAddress(), beam::schedule().nextAt, registerWrites.startAddress};
}

// The set-up the next run of lines will draw with, kept: every register
// write that changes it marks it stale.
const LineSetup& currentSetup() {
    if (lineSetupStale) {
        live.setup = readSetup();
        lineSetupStale = false;
    }
    return live.setup;
}

}  // namespace

// --- The moments the beam unit hands over --------------------------------------------

void frameBegins(uint64_t frameNumber) {
    Live& L = live;
    Frame& f = L.building;
    const BeamTiming timing = frameTiming(frameNumber);
    L.shape = frameShape(currentSetup(), timing.displayed, frameNumber);
    shapeFrame(f, L.shape);
    f.startPs = frameStartPs(frameNumber);
    f.endPs = f.startPs + timing.framePs();
    f.paletteChanges.clear();
    L.palette.update([](int) {});
    f.palette = L.palette.colours();
    f.graphics = true;
    f.composed = true;

    // Without a latch point passed (the beam followed from the middle of a
    // frame), the start address as it is now.
    const Latched now{true, startAddress(), beam::schedule().nextAt, registerWrites.startAddress};
    const Latched& from = L.latched.have ? L.latched : now;
    FrameTrace& t = f.trace;
    t = FrameTrace{};
    t.startAddress = from.start;
    t.panning = uint8_t(currentSetup().pan);
    t.offset = crtController.offset;
    t.linePs = timing.linePs;
    t.latchedAt = from.at;
    t.startWrittenAt = from.writtenAt;
    t.panningWrittenAt = registerWrites.panning;
    L.latched.have = false;
    L.walk = frameWalk(from.start);
    if (beam::tracksTears()) L.window = displayWindow(from.start, L.shape.height);
}

void linesDue(int from, int to) {
    Frame& f = live.building;
    if (from > 0)
        live.palette.update([&](int i) {
            f.paletteChanges.push_back({uint16_t(from), uint8_t(i), live.palette.colours()[size_t(i)]});
        });
    const LineSetup& s = currentSetup();
    f.graphics = f.graphics && s.graphics;
    drawLines(f.pixels.data(), live.shape, s, live.walk, from, to);
}

void displayEnds(uint64_t frameNumber, bool skipped) {
    Live& L = live;
    if (L.latch == Latch::Vga) latchStart();
    L.shownBare = skipped;
    if (skipped) {
        // Afresh each time: the hook may have swapped it for a frame of its own.
        L.bare = Frame{};
        L.bare.width = L.bare.height = 0;
        L.bare.composed = false;
        L.bare.number = frameNumber;
    } else {
        std::swap(L.shown, L.building);
        L.shown.number = frameNumber;
    }
    std::bitset<256>& written = shownFrame().dacWritten;
    written.reset();
    for (int w = 0; w < 4; ++w) {
        for (uint64_t bits = dacWritten[w]; bits; bits &= bits - 1)
            written.set(size_t(64 * w + std::countr_zero(bits)));
        dacWritten[w] = 0;
    }
}

void retraceEnds() {
    if (live.latch == Latch::Frame) latchStart();
}

void followingStarts() {
    live.latched = Latched{};
    live.palette.invalidate();
}

namespace {

// Fills frame (palette indices, and the 256 colours they show) from the
// present memory and registers, its blinking text as in frame `blinkFrame`.
// Changes no adapter state.
void composeFrame(Frame& frame, uint64_t blinkFrame, bool plain) {
    const BeamTiming timing = timingFromRegisters(programmedTiming());
    const LineSetup s = readSetup();
    const FrameShape shape = frameShape(s, timing.displayed, blinkFrame);
    shapeFrame(frame, shape);
    frame.paletteChanges.clear();
    framePalette(frame.palette);
    frame.graphics = s.graphics;
    const uint16_t start = startAddress();
    frame.trace = FrameTrace{};
    frame.trace.startAddress = start;
    frame.trace.panning = uint8_t(s.pan);
    frame.trace.offset = crtController.offset;
    frame.trace.linePs = timing.linePs;
    Walk w = frameWalk(start);
    drawLines(frame.pixels.data(), shape, s, w, 0, shape.height, plain);
}

}  // namespace

void compose(Frame& frame, uint64_t blinkFrame) { composeFrame(frame, blinkFrame, false); }
void composeReference(Frame& frame, uint64_t blinkFrame) { composeFrame(frame, blinkFrame, true); }

void beforeVideoWrite(uint64_t t, uint16_t off) {
    if (t >= beam::schedule().nextAt) beam::catchUp(t);
    if (!beam::tracksTears() || !beam::inDisplay()) return;
    // The beam is in the line before the next one to draw.
    const beam::Schedule& S = beam::schedule();
    if (!live.window.contains(displayAddressOf(off))) return;
    const int line = S.next == beam::kDisplayEnd ? live.shape.height - 1 : S.next - 1;
    FrameTrace& tr = live.building.trace;
    if (tr.tearFirst < 0) tr.tearFirst = line;
    tr.tearLast = line;
}

uint32_t videoWriteRun(uint16_t off, uint32_t count, uint64_t cost) {
    if (writesNeedNoCatchUp(off, count, clk.now + count * cost)) return count;
    const uint32_t n = beam::writeRun(count, cost);
    if (beam::tracksTears()) {
        // Enough to see whether the run meets the picture: its first byte,
        // its last and one in every 16.
        const uint64_t first = clk.now + cost;
        for (uint32_t i = 0; i < n; i += 16) beforeVideoWrite(first, uint16_t(off + i));
        beforeVideoWrite(first, uint16_t(off + n - 1));
    }
    return n;
}

bool writesNeedNoCatchUp(uint16_t off, uint32_t count, uint64_t until) {
    if (until < clk.catchUpAt) return true;
    const beam::Schedule& S = beam::schedule();
    if (!S.on || S.tears || count == 0) return false;
    // Past the display nothing reads memory until the next frame's first line.
    if (S.next >= beam::kDisplayEnd) return until < lineStart(S.frame + 1, 0);
    const BeamCursor beam(until);
    if (S.next == 0 || beam.frame() != S.frame) return false;
    // The lines that the beam begins by then and scan-out has not composed:
    // their rows, from the walk on, and the rows from 0 after a line compare.
    const LineSetup& s = currentSetup();
    if (s.scan.scanBit0 || s.scan.scanBit1) return false;
    const int last = std::min(beam.line(), live.shape.height - 1);
    const int linesPerRow = (s.maxScan + 1) * (s.doubleScan ? 2 : 1);
    const uint32_t span = std::min<uint32_t>(
        0x10000, uint32_t(((last - S.next + 1) / linesPerRow + 2) * s.rowStep + s.chars + 1));
    DisplayWindow pending;
    pending.start[0] = live.walk.row;
    pending.length[0] = span;
    if (s.lineCompare <= last) pending.length[1] = span;
    // The addresses of the writes, as the CRT controller counts them.
    if (addressing.planar && s.scan.mode == AddressMode::Byte) return !pending.meets(off, count);
    if (addressing.addressMask == 0xFFFC && s.scan.mode == AddressMode::Doubleword) {
        const uint32_t first = off >> 2, lastAddress = (uint32_t(off) + count - 1) >> 2;
        return count < 0x40000 && !pending.meets(uint16_t(first), lastAddress - first + 1);
    }
    return false;
}

namespace {
std::unique_ptr<Live> savedLive;
}  // namespace

void saveBeamCheckpoint() {
    beam::save();
    if (!savedLive) savedLive = std::make_unique<Live>();
    *savedLive = live;
}

// The frame in progress comes back where the beam's schedule does (beam.h);
// otherwise scan-out starts afresh.
void restoreBeamCheckpoint() {
    const Latch latch = live.latch;
    if (beam::resumesOnRestore())
        live = *savedLive;
    else
        live = Live{};
    live.latch = latch;
    live.palette.invalidate();
    lineSetupStale = true;
    beam::restore();
}

void resetBeam() {
    live = Live{};
    lineSetupStale = true;
    beam::reset(timingFromRegisters(programmedTiming()));
}

Frame& shownFrame() { return live.shownBare ? live.bare : live.shown; }

void setLatch(Latch latch) { live.latch = latch; }
Latch latch() { return live.latch; }
void trackTears(bool on) {
    beam::trackTears(on);
    if (on && beam::following())
        live.window = displayWindow(live.building.trace.startAddress, live.shape.height);
}

}  // namespace pc::vga
