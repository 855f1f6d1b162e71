// The text modes' dots, for scan-out's text lines, where the processor has
// AVX-512 with its byte permutes and bit shuffles (VBMI, BITALG). A
// character row's cells are read sixteen at a time, and their glyphs'
// rows turned, sixteen rows of 64 cells at a time, into one run of bytes
// a glyph row; each 64 dots of a scan line then take their bits from the
// cells under them in one bit shuffle, and those bits choose between the
// ink and the paper laid along the row. Kept apart from scanout.cpp, as the
// shifts are (shift.h), because only these functions are built for those
// instructions.
#pragma once

#include <cstdint>

namespace pc::vga::detail {

// Whether this processor has the instructions TextRowDots needs.
bool textDotsVectors();
// Whether the text lines are to use them from now on, where the processor
// has them (the tests and benchmarks take the other form with false).
void useTextDotsVectors(bool on);

// Where the processor has AVX2 (but not the instructions above), the text
// lines made cell by cell take their dots 32 at a time: each dot's glyph
// bit picked from its cell's glyph row byte by a byte shuffle, and that
// bit choosing between the ink and the paper laid along the row.
bool textCellsWide();
// Whether the cell-by-cell lines are to take that form from now on, where
// the processor has AVX2 (the tests take the plain one with false).
void useTextCellsWide(bool on);
// A line's dots at most (257 cells of 9), in whole blocks of 32, and the
// glyph bytes the blocks read.
constexpr int kCellLineBytes = (257 * 9 + 31) / 32 * 32;
constexpr int kCellGlyphBytes = kCellLineBytes / 8 + 16;
// The `length` dots of a line of `dots`-dot cells (8 or 9) from each
// cell's glyph row byte, along the row dot by dot: the ink, the ink XOR
// the paper, and the glyph bit of each dot (0x80 for the first, 1 for the
// ninth where it repeats the eighth, else 0). Writes whole blocks of 32.
void cellLineWide(const uint8_t* glyphs, int dots, int length, const uint8_t* ink, const uint8_t* flip,
                  const uint8_t* bits, uint8_t* line);
// Glyph rows 16 half to 16 half + 15 of a character row's cells, as the
// AVX2 lines read them: row r's byte of cell c at rows[r * stride + c],
// or 0 where shown[c] is 0. glyph[c] is the glyph's row 0 in plane 2
// (a row every 4 bytes on). Writes up to 15 bytes past each row's cells.
void cellGlyphRows(const uint8_t* const* glyph, const uint8_t* shown, int cells, int half, uint8_t* rows,
                   int stride);

// How a text mode's registers make a character row's cells.
struct TextCellSetup {
    uint16_t fontA, fontB;  // plane 2 addresses of the fonts attribute bit 3 picks (set: A)
    const uint8_t* colour;  // a 4-bit colour's DAC index (16 entries)
    bool blink;             // attribute bit 7 blinks (else it brightens the background)
    bool blinkedOff;        // and blinking characters are off in this frame
    bool lineGraphics;      // the ninth dot of codes 0xC0-0xDF repeats the eighth
};

// One character row as its scan lines show it.
class TextRowDots {
public:
    static constexpr int kMaxCells = 257, kMaxWidth = 256 * 9;
    // The row's cells from their plane words (character code in byte 0,
    // attribute in byte 1), `stride` words apart: `cells` of `dots` dots
    // each (8 or 9), of which a line shows `width` pixels from dot `pan` on.
    void look(const uint32_t* cellWords, int stride, int cells, int dots, int pan, int width,
              const TextCellSetup& s);
    // Scan line `row` of the glyphs (0-31), from the planes' words (the same
    // for every line of the row, unchanged since look), into the
    // line's `width` pixels at out: the underline drawn where underlineRow,
    // and the cursor's cell (-1: none) all ink.
    void line(const uint32_t* planes, unsigned row, bool underlineRow, int cursor, uint8_t* out);
    // Two scan lines of the row as line makes them, each block's layout and
    // colours read once for both.
    void linePair(const uint32_t* planes, unsigned rowA, bool underlineA, int cursorA, uint8_t* outA,
                  unsigned rowB, bool underlineB, int cursorB, uint8_t* outB);

    // Where a line's cells lie under each block of 64 pixels (textdots.cpp).
    struct Layout;

private:
    static constexpr int kGroups = (kMaxCells + 63) / 64 + 1;  // of 64 cells, one to spare
    int cells_ = 0, width_ = 0;
    const Layout* layout_ = nullptr;
    bool haveRows_[2] = {false, false};
    // By cell: its glyph's address in plane 2, 0xFF or 0 while it blinks
    // off, 1 where its ninth dot repeats the eighth, 0xFF where underlined,
    // its colours.
    alignas(64) uint16_t glyph_[kGroups * 64];
    alignas(64) uint8_t shown_[kGroups * 64], repeat_[kGroups * 64], underlined_[kGroups * 64];
    alignas(64) uint8_t ink_[kGroups * 64], paper_[kGroups * 64];
    // The glyph rows (rows 0-15, 16-31), a row's bytes by cell.
    alignas(64) uint8_t rows_[2][16][kGroups * 64];
    // The colours along the line's dots.
    alignas(64) uint8_t inkDots_[kMaxWidth + 64], paperDots_[kMaxWidth + 64];
    // A scan line's dots of each 32 cells, and then their ninth dots (bit 0).
    alignas(64) uint8_t halves_[kGroups * 128] = {};
};

}  // namespace pc::vga::detail
