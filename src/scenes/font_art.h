/// \file
/// The project's bitmap font: bold 7 x 7 glyphs in 8 x 8 cells, strokes two
/// pixels wide, drawn here as character art. Upper-case letters, digits and
/// a little punctuation; lower-case letters draw as capitals except 'x', a
/// small multiplication cross ("320 x 200"). The asset pictures draw their
/// titles from it; the kit showcase builds its one-bit font from it at
/// compile time.
#pragma once

#include <cstddef>
#include <cstdint>

/// The project's bitmap font as character art.
namespace font_art {

constexpr int CELL = 8;  ///< Advance and line height in font pixels

/// One character's glyph: seven rows of seven columns, 'X' a set pixel, the cell's
/// eighth row and column blank.
struct Glyph {
    char c;               ///< The character
    const char* rows[7];  ///< Its rows, top first
};

/// Every glyph of the font.
// clang-format off
constexpr Glyph GLYPHS[] = {
    {'A', {" XXXXX ", "XX   XX", "XX   XX", "XXXXXXX", "XX   XX", "XX   XX", "XX   XX"}},
    {'B', {"XXXXXX ", "XX   XX", "XX   XX", "XXXXXX ", "XX   XX", "XX   XX", "XXXXXX "}},
    {'C', {" XXXXX ", "XX   XX", "XX     ", "XX     ", "XX     ", "XX   XX", " XXXXX "}},
    {'D', {"XXXXX  ", "XX  XX ", "XX   XX", "XX   XX", "XX   XX", "XX  XX ", "XXXXX  "}},
    {'E', {"XXXXXXX", "XX     ", "XX     ", "XXXXX  ", "XX     ", "XX     ", "XXXXXXX"}},
    {'F', {"XXXXXXX", "XX     ", "XX     ", "XXXXX  ", "XX     ", "XX     ", "XX     "}},
    {'G', {" XXXXX ", "XX   XX", "XX     ", "XX XXXX", "XX   XX", "XX   XX", " XXXXXX"}},
    {'H', {"XX   XX", "XX   XX", "XX   XX", "XXXXXXX", "XX   XX", "XX   XX", "XX   XX"}},
    {'I', {"XXXXXX ", "  XX   ", "  XX   ", "  XX   ", "  XX   ", "  XX   ", "XXXXXX "}},
    {'J', {"    XXX", "     XX", "     XX", "     XX", "XX   XX", "XX   XX", " XXXXX "}},
    {'K', {"XX   XX", "XX  XX ", "XX XX  ", "XXXX   ", "XX XX  ", "XX  XX ", "XX   XX"}},
    {'L', {"XX     ", "XX     ", "XX     ", "XX     ", "XX     ", "XX     ", "XXXXXXX"}},
    {'M', {"XX   XX", "XXX XXX", "XXXXXXX", "XX X XX", "XX   XX", "XX   XX", "XX   XX"}},
    {'N', {"XX   XX", "XXX  XX", "XXXX XX", "XX XXXX", "XX  XXX", "XX   XX", "XX   XX"}},
    {'O', {" XXXXX ", "XX   XX", "XX   XX", "XX   XX", "XX   XX", "XX   XX", " XXXXX "}},
    {'P', {"XXXXXX ", "XX   XX", "XX   XX", "XXXXXX ", "XX     ", "XX     ", "XX     "}},
    {'Q', {" XXXXX ", "XX   XX", "XX   XX", "XX   XX", "XX X XX", "XX  XX ", " XXX XX"}},
    {'R', {"XXXXXX ", "XX   XX", "XX   XX", "XXXXXX ", "XX XX  ", "XX  XX ", "XX   XX"}},
    {'S', {" XXXXX ", "XX   XX", "XX     ", " XXXXX ", "     XX", "XX   XX", " XXXXX "}},
    {'T', {"XXXXXX ", "  XX   ", "  XX   ", "  XX   ", "  XX   ", "  XX   ", "  XX   "}},
    {'U', {"XX   XX", "XX   XX", "XX   XX", "XX   XX", "XX   XX", "XX   XX", " XXXXX "}},
    {'V', {"XX   XX", "XX   XX", "XX   XX", "XX   XX", " XX XX ", "  XXX  ", "   X   "}},
    {'W', {"XX   XX", "XX   XX", "XX   XX", "XX X XX", "XXXXXXX", "XXX XXX", "XX   XX"}},
    {'X', {"XX   XX", " XX XX ", "  XXX  ", "  XXX  ", "  XXX  ", " XX XX ", "XX   XX"}},
    {'Y', {"XX   XX", "XX   XX", " XX XX ", "  XXX  ", "  XXX  ", "  XXX  ", "  XXX  "}},
    {'Z', {"XXXXXXX", "     XX", "    XX ", "   XX  ", "  XX   ", " XX    ", "XXXXXXX"}},
    {'0', {" XXXXX ", "XX   XX", "XX  XXX", "XX X XX", "XXX  XX", "XX   XX", " XXXXX "}},
    {'1', {"  XX   ", " XXX   ", "XXXX   ", "  XX   ", "  XX   ", "  XX   ", "XXXXXX "}},
    {'2', {" XXXXX ", "XX   XX", "     XX", "   XXX ", " XXX   ", "XX     ", "XXXXXXX"}},
    {'3', {" XXXXX ", "XX   XX", "     XX", "  XXXX ", "     XX", "XX   XX", " XXXXX "}},
    {'4', {"   XXX ", "  XXXX ", " XX XX ", "XX  XX ", "XXXXXXX", "    XX ", "    XX "}},
    {'5', {"XXXXXXX", "XX     ", "XXXXXX ", "     XX", "     XX", "XX   XX", " XXXXX "}},
    {'6', {"  XXXX ", " XX    ", "XX     ", "XXXXXX ", "XX   XX", "XX   XX", " XXXXX "}},
    {'7', {"XXXXXXX", "     XX", "    XX ", "   XX  ", "  XX   ", "  XX   ", "  XX   "}},
    {'8', {" XXXXX ", "XX   XX", "XX   XX", " XXXXX ", "XX   XX", "XX   XX", " XXXXX "}},
    {'9', {" XXXXX ", "XX   XX", "XX   XX", " XXXXXX", "     XX", "    XX ", " XXXX  "}},
    {'.', {"       ", "       ", "       ", "       ", "       ", "  XX   ", "  XX   "}},
    {',', {"       ", "       ", "       ", "       ", "  XX   ", "  XX   ", " XX    "}},
    {'-', {"       ", "       ", "       ", " XXXXX ", "       ", "       ", "       "}},
    {':', {"       ", "  XX   ", "  XX   ", "       ", "  XX   ", "  XX   ", "       "}},
    {'!', {"  XX   ", "  XX   ", "  XX   ", "  XX   ", "  XX   ", "       ", "  XX   "}},
    {'/', {"     XX", "    XX ", "   XX  ", "  XX   ", " XX    ", "XX     ", "X      "}},
    {'\'', {"  XX   ", "  XX   ", " XX    ", "       ", "       ", "       ", "       "}},
    {'x', {"       ", "       ", "XX   XX", " XX XX ", "  XXX  ", " XX XX ", "XX   XX"}},
};
// clang-format on

/// The glyph of c (lower-case letters but 'x' as capitals); null if none.
constexpr const Glyph* findGlyph(char c) {
    if (c >= 'a' && c <= 'z' && c != 'x') c = char(c - 'a' + 'A');
    for (const Glyph& g : GLYPHS)
        if (g.c == c) return &g;
    return nullptr;
}

/// Row `row` (0 to 7) of the 8 x 8 cell of c as one byte, bit 7 the leftmost
/// pixel; unknown characters are blank.
constexpr uint8_t rowBits(char c, int row) {
    const Glyph* g = findGlyph(c);
    if (!g || row < 0 || row >= 7) return 0;
    uint8_t bits = 0;
    for (int col = 0; col < 7; ++col)
        if (g->rows[row][col] == 'X') bits = uint8_t(bits | 0x80 >> col);
    return bits;
}

}  // namespace font_art
