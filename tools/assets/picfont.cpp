#include "picfont.h"

#include <cctype>

namespace assets {

namespace {

struct Glyph {
    char c;
    const char* rows[7];
};

// clang-format off
constexpr Glyph kGlyphs[] = {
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

const Glyph* findGlyph(char c) {
    if (c != 'x') c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

}  // namespace

bool glyphPixel(char c, int col, int row) {
    if (col < 0 || col >= 7 || row < 0 || row >= 7) return false;
    const Glyph* g = findGlyph(c);
    return g && g->rows[row][col] == 'X';
}

int textWidth(std::string_view text, int scale) { return int(text.size()) * kGlyphCell * scale; }

void forEachTextPixel(std::string_view text, int x, int y, int scale,
                      const std::function<void(int x, int y)>& plot) {
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = findGlyph(text[i]);
        if (!g) continue;
        int cx = x + int(i) * kGlyphCell * scale;
        for (int row = 0; row < 7; ++row)
            for (int col = 0; col < 7; ++col) {
                if (g->rows[row][col] != 'X') continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx) plot(cx + col * scale + dx, y + row * scale + dy);
            }
    }
}

}  // namespace assets
