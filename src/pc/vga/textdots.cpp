// Text dots with AVX-512 (textdots.h).
//
// A line is made 64 pixels (a block) at a time. Pixel x shows dot x + pan
// of the line, which is dot k of cell (x + pan) / dots; every block of a
// line of given dots, pan and width finds its cells at the same places, so
// where they lie is worked out once (a Layout) and kept for the lines to
// come:
//  - the half group (32 cells) the block's first cell is in: the block's
//    cells lie in it and the next, whose dots and ninth dots two registers
//    hold;
//  - for each quadword of the block (eight pixels, which lie in at most two
//    cells, the first of them a), the bytes that bring the dots of cells a
//    and a + 1 into its bytes 0 and 1, their ninth dots into bytes 2 and 3;
//  - for each pixel, the bit of its quadword that is its dot: 7 - k of byte
//    0 or 1, or for the ninth dot bit 0 of byte 2 or 3;
//  - for each pixel its cell (from the block's first), which lays the
//    colours along the row.
#include "pc/vga/textdots.h"

#include <algorithm>
#include <array>

#if defined(__x86_64__) || defined(__i386__)
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ < 13
// GCC 12 takes the registers the AVX-512 intrinsics leave undefined on
// purpose for uninitialised ones (its bug 105593).
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#define VGAKIT_TEXT_VECTORS 1
#endif

namespace pc::vga::detail {

struct TextRowDots::Layout {
    static constexpr int kMaxBlocks = (kMaxWidth + 63) / 64;
    int dots = 0, pan = -1, width = 0;
    int blocks = 0;
    int16_t first[kMaxBlocks], group[kMaxBlocks];
    alignas(64) uint8_t lanes[kMaxBlocks][64], bits[kMaxBlocks][64], cell[kMaxBlocks][64];
};

namespace {

using Layout = TextRowDots::Layout;

void build(Layout& l, int dots, int pan, int width) {
    l.dots = dots;
    l.pan = pan;
    l.width = width;
    l.blocks = (width + 63) / 64;
    // Pixels past the line's end (stored under a mask) take its last dot.
    const auto dotOf = [&](int x) { return std::min(x, width - 1) + pan; };
    for (int b = 0; b < l.blocks; ++b) {
        const int first = dotOf(64 * b) / dots, group = first / 32;
        l.first[b] = int16_t(first);
        l.group[b] = int16_t(group);
        for (int q = 0; q < 8; ++q) {
            const int a = dotOf(64 * b + 8 * q) / dots;
            // Cell o of the two half groups: its dots at o (o < 32) or 64 + o - 32, its
            // ninth dot 32 bytes on.
            for (int i = 0; i < 8; ++i) {
                const int o = a - 32 * group + (i & 1);
                l.lanes[b][8 * q + i] = uint8_t((o < 32 ? o : o + 32) + (i & 2 ? 32 : 0));
            }
            for (int i = 0; i < 8; ++i) {
                const int p = dotOf(64 * b + 8 * q + i), k = p % dots, next = p / dots - a;
                l.bits[b][8 * q + i] = uint8_t(k < 8 ? 8 * next + 7 - k : 16 + 8 * next);
                l.cell[b][8 * q + i] = uint8_t(p / dots - first);
            }
        }
    }
}

// The layouts last used: a split screen's two pannings, a mode change.
const Layout& layoutFor(int dots, int pan, int width) {
    static std::array<Layout, 4> kept;
    static size_t nextFree = 0;
    for (const Layout& l : kept)
        if (l.dots == dots && l.pan == pan && l.width == width) return l;
    Layout& l = kept[nextFree];
    nextFree = (nextFree + 1) % kept.size();
    build(l, dots, pan, width);
    return l;
}

}  // namespace

#if VGAKIT_TEXT_VECTORS

#define VGAKIT_TEXT_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi,avx512bitalg")))

namespace {

const bool kHaveVectors = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bitalg");
bool useVectors = kHaveVectors;

constexpr __mmask16 cellsMask(int left) {
    return left >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << left) - 1);
}

// For one glyph row's bytes from two cells' 16 words (plane 2 in byte 2):
// the first cell's rows in bytes 0-15, the second's in 16-31.
constexpr auto kTwoCells = [] {
    std::array<uint8_t, 64> t{};
    for (int j = 0; j < 32; ++j) t[size_t(j)] = uint8_t((j < 16 ? 0 : 64) + 4 * (j % 16) + 2);
    return t;
}();
// Four cells' rows from two such: row r of cell k in byte 4 r + k.
constexpr auto kFourCells = [] {
    std::array<uint8_t, 64> t{};
    for (int r = 0; r < 16; ++r)
        for (int k = 0; k < 4; ++k) t[size_t(4 * r + k)] = uint8_t((k & 2 ? 64 : 0) + (k & 1 ? 16 : 0) + r);
    return t;
}();

// Sixteen registers of sixteen doublewords, transposed: element j of
// register i to element i of register j.
VGAKIT_TEXT_TARGET inline void transpose(__m512i r[16]) {
    __m512i a[16], b[16];
    for (int k = 0; k < 8; ++k) {
        a[2 * k] = _mm512_unpacklo_epi32(r[2 * k], r[2 * k + 1]);
        a[2 * k + 1] = _mm512_unpackhi_epi32(r[2 * k], r[2 * k + 1]);
    }
    for (int k = 0; k < 4; ++k) {
        b[4 * k + 0] = _mm512_unpacklo_epi64(a[4 * k], a[4 * k + 2]);
        b[4 * k + 1] = _mm512_unpackhi_epi64(a[4 * k], a[4 * k + 2]);
        b[4 * k + 2] = _mm512_unpacklo_epi64(a[4 * k + 1], a[4 * k + 3]);
        b[4 * k + 3] = _mm512_unpackhi_epi64(a[4 * k + 1], a[4 * k + 3]);
    }
    // b[4 k + e]'s 128-bit lane L holds element 4 L + e of registers 4 k
    // to 4 k + 3: the lanes transposed make the rows.
    for (int e = 0; e < 4; ++e) {
        const __m512i c0 = _mm512_shuffle_i32x4(b[e], b[4 + e], 0x44),
                      c1 = _mm512_shuffle_i32x4(b[e], b[4 + e], 0xEE);
        const __m512i c2 = _mm512_shuffle_i32x4(b[8 + e], b[12 + e], 0x44),
                      c3 = _mm512_shuffle_i32x4(b[8 + e], b[12 + e], 0xEE);
        r[e] = _mm512_shuffle_i32x4(c0, c2, 0x88);
        r[4 + e] = _mm512_shuffle_i32x4(c0, c2, 0xDD);
        r[8 + e] = _mm512_shuffle_i32x4(c1, c3, 0x88);
        r[12 + e] = _mm512_shuffle_i32x4(c1, c3, 0xDD);
    }
}

VGAKIT_TEXT_TARGET void lookVector(const uint32_t* cellWords, int stride, int cells, const TextCellSetup& s,
                                   uint16_t* glyph, uint8_t* shown, uint8_t* repeat, uint8_t* underlined,
                                   uint8_t* ink, uint8_t* paper) {
    uint32_t colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = s.colour[i];
    const __m512i colour = _mm512_loadu_si512(colours);
    const __m512i byte = _mm512_set1_epi32(0xFF), nibble = _mm512_set1_epi32(0x0F);
    for (int c = 0; c < cells; c += 16) {
        const __mmask16 m = cellsMask(cells - c);
        __m512i w;
        if (stride == 1) {
            w = _mm512_maskz_loadu_epi32(m, cellWords + c);
        } else if (stride == 2) {
            // The even words of the 31 from the first cell's (word mode).
            const int n = 2 * std::min(16, cells - c) - 1;
            const uint32_t* from = cellWords + 2 * c;
            const __m512i low = _mm512_maskz_loadu_epi32(cellsMask(n), from);
            const __m512i high = _mm512_maskz_loadu_epi32(n > 16 ? cellsMask(n - 16) : 0, from + 16);
            w = _mm512_permutex2var_epi32(
                low, _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30), high);
        } else {
            w = _mm512_mask_i32gather_epi32(
                _mm512_setzero_si512(), m,
                _mm512_mullo_epi32(_mm512_set1_epi32(stride),
                                   _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)),
                cellWords + size_t(stride) * size_t(c), 4);
        }
        const __m512i code = _mm512_and_si512(w, byte),
                      attr = _mm512_and_si512(_mm512_srli_epi32(w, 8), byte);
        const __mmask16 fontA = _mm512_test_epi32_mask(attr, _mm512_set1_epi32(0x08));
        const __m512i font =
            _mm512_mask_blend_epi32(fontA, _mm512_set1_epi32(s.fontB), _mm512_set1_epi32(s.fontA));
        _mm512_mask_cvtepi32_storeu_epi16(glyph + c, m, _mm512_add_epi32(font, _mm512_slli_epi32(code, 5)));
        const __m512i background =
            _mm512_and_si512(_mm512_srli_epi32(attr, 4), s.blink ? _mm512_set1_epi32(0x07) : nibble);
        _mm512_mask_cvtepi32_storeu_epi8(ink + c, m,
                                         _mm512_permutexvar_epi32(_mm512_and_si512(attr, nibble), colour));
        _mm512_mask_cvtepi32_storeu_epi8(paper + c, m, _mm512_permutexvar_epi32(background, colour));
        const __mmask16 off =
            s.blink && s.blinkedOff ? _mm512_test_epi32_mask(attr, _mm512_set1_epi32(0x80)) : __mmask16(0);
        _mm512_mask_cvtepi32_storeu_epi8(shown + c, m, _mm512_maskz_mov_epi32(__mmask16(~off), byte));
        const __mmask16 drawing =
            s.lineGraphics ? _mm512_cmplt_epu32_mask(_mm512_sub_epi32(code, _mm512_set1_epi32(0xC0)),
                                                     _mm512_set1_epi32(0x20))
                           : __mmask16(0);
        _mm512_mask_cvtepi32_storeu_epi8(repeat + c, m,
                                         _mm512_maskz_mov_epi32(drawing, _mm512_set1_epi32(1)));
        const __mmask16 under =
            _mm512_cmpeq_epi32_mask(_mm512_and_si512(attr, _mm512_set1_epi32(0x77)), _mm512_set1_epi32(0x01));
        _mm512_mask_cvtepi32_storeu_epi8(underlined + c, m, _mm512_maskz_mov_epi32(under, byte));
    }
}

VGAKIT_TEXT_TARGET void layOutVector(const Layout& l, const uint8_t* ink, const uint8_t* paper,
                                     uint8_t* inkDots, uint8_t* paperDots) {
    for (int b = 0; b < l.blocks; ++b) {
        const __m512i at = _mm512_load_si512(l.cell[b]);
        _mm512_store_si512(inkDots + 64 * b,
                           _mm512_permutexvar_epi8(at, _mm512_loadu_si512(ink + l.first[b])));
        _mm512_store_si512(paperDots + 64 * b,
                           _mm512_permutexvar_epi8(at, _mm512_loadu_si512(paper + l.first[b])));
    }
}

// Glyph rows 16 half to 16 half + 15 of the cells, by row.
VGAKIT_TEXT_TARGET void glyphRows(const uint32_t* planes, const uint16_t* glyph, int cells, int half,
                                  uint8_t* rows, size_t stride) {
    const __m512i two = _mm512_loadu_si512(kTwoCells.data()), four = _mm512_loadu_si512(kFourCells.data());
    for (int g = 0; 64 * g < cells; ++g) {
        __m512i x[16];
        for (int q = 0; q < 16; ++q) {
            __m512i at[4];
            if (64 * g + 4 * q >= cells) {
                x[q] = _mm512_setzero_si512();
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                const int c = 64 * g + 4 * q + k;
                // A glyph's 32 rows lie within the planes (its address is a
                // multiple of 32); cells past the row read address 0.
                at[k] = _mm512_load_si512(planes + (c < cells ? glyph[c] + 16 * half : 0));
            }
            x[q] = _mm512_permutex2var_epi8(_mm512_permutex2var_epi8(at[0], two, at[1]), four,
                                            _mm512_permutex2var_epi8(at[2], two, at[3]));
        }
        if (cells - 64 * g <= 16) {
            // A last group of 16 cells or fewer (as an 80-column row's):
            // the transpose's first two steps leave row 4 L + e of its
            // cells in lane L of register e.
            const __m512i a0 = _mm512_unpacklo_epi32(x[0], x[1]), a1 = _mm512_unpackhi_epi32(x[0], x[1]);
            const __m512i a2 = _mm512_unpacklo_epi32(x[2], x[3]), a3 = _mm512_unpackhi_epi32(x[2], x[3]);
            const __m512i b[4] = {_mm512_unpacklo_epi64(a0, a2), _mm512_unpackhi_epi64(a0, a2),
                                  _mm512_unpacklo_epi64(a1, a3), _mm512_unpackhi_epi64(a1, a3)};
            uint8_t* to = rows + 64 * size_t(g);
            for (int e = 0; e < 4; ++e) {
                _mm_store_si128(reinterpret_cast<__m128i*>(to + size_t(e) * stride),
                                _mm512_castsi512_si128(b[e]));
                _mm_store_si128(reinterpret_cast<__m128i*>(to + size_t(4 + e) * stride),
                                _mm512_extracti32x4_epi32(b[e], 1));
                _mm_store_si128(reinterpret_cast<__m128i*>(to + size_t(8 + e) * stride),
                                _mm512_extracti32x4_epi32(b[e], 2));
                _mm_store_si128(reinterpret_cast<__m128i*>(to + size_t(12 + e) * stride),
                                _mm512_extracti32x4_epi32(b[e], 3));
            }
            continue;
        }
        transpose(x);
        for (int r = 0; r < 16; ++r) _mm512_store_si512(rows + size_t(r) * stride + 64 * size_t(g), x[r]);
    }
}

// A line's cells' dots on this line, what blinks off cleared, and their
// ninth dots, the underline and the cursor all ink, for cells 64 g to
// 64 g + 63: each 32 cells' dots then their ninth dots in 64 bytes.
VGAKIT_TEXT_TARGET inline void cellDots(int g, const uint8_t* glyphRow, const uint8_t* shown,
                                        const uint8_t* repeat, const uint8_t* underlined, bool underlineRow,
                                        int cursor, __m512i& first, __m512i& second) {
    const __m512i row =
        _mm512_and_si512(_mm512_load_si512(glyphRow + 64 * g), _mm512_load_si512(shown + 64 * g));
    __m512i ink = underlineRow ? _mm512_load_si512(underlined + 64 * g) : _mm512_setzero_si512();
    if (cursor >> 6 == g) ink = _mm512_mask_mov_epi8(ink, 1ull << (cursor & 63), _mm512_set1_epi8(-1));
    const __m512i dots = _mm512_or_si512(row, ink);
    const __m512i ninth = _mm512_or_si512(_mm512_and_si512(row, _mm512_load_si512(repeat + 64 * g)), ink);
    first = _mm512_inserti64x4(dots, _mm512_castsi512_si256(ninth), 1);
    second = _mm512_shuffle_i64x2(dots, ninth, 0xEE);
}

// Block b's pixels from the two half groups its cells lie in.
VGAKIT_TEXT_TARGET inline void blockPixels(const Layout& l, int b, __m512i low, __m512i high,
                                           const uint8_t* inkDots, const uint8_t* paperDots, int width,
                                           uint8_t* out) {
    const __m512i bytes = _mm512_permutex2var_epi8(low, _mm512_load_si512(l.lanes[b]), high);
    const __mmask64 inked = _mm512_bitshuffle_epi64_mask(bytes, _mm512_load_si512(l.bits[b]));
    const __m512i pixels = _mm512_mask_blend_epi8(inked, _mm512_load_si512(paperDots + 64 * b),
                                                  _mm512_load_si512(inkDots + 64 * b));
    if (64 * b + 64 <= width)
        _mm512_storeu_si512(out + 64 * b, pixels);
    else
        _mm512_mask_storeu_epi8(out + 64 * b, (1ull << (width - 64 * b)) - 1, pixels);
}

// Block b of two scan lines of the row, the layout and the colours read
// once for both.
VGAKIT_TEXT_TARGET inline void blockPixels2(const Layout& l, int b, __m512i lowA, __m512i highA, __m512i lowB,
                                            __m512i highB, const uint8_t* inkDots, const uint8_t* paperDots,
                                            int width, uint8_t* outA, uint8_t* outB) {
    const __m512i lanes = _mm512_load_si512(l.lanes[b]), bits = _mm512_load_si512(l.bits[b]);
    const __m512i paper = _mm512_load_si512(paperDots + 64 * b), ink = _mm512_load_si512(inkDots + 64 * b);
    const __mmask64 inkedA = _mm512_bitshuffle_epi64_mask(_mm512_permutex2var_epi8(lowA, lanes, highA), bits);
    const __mmask64 inkedB = _mm512_bitshuffle_epi64_mask(_mm512_permutex2var_epi8(lowB, lanes, highB), bits);
    const __m512i pixelsA = _mm512_mask_blend_epi8(inkedA, paper, ink);
    const __m512i pixelsB = _mm512_mask_blend_epi8(inkedB, paper, ink);
    if (64 * b + 64 <= width) {
        _mm512_storeu_si512(outA + 64 * b, pixelsA);
        _mm512_storeu_si512(outB + 64 * b, pixelsB);
    } else {
        const __mmask64 tail = (1ull << (width - 64 * b)) - 1;
        _mm512_mask_storeu_epi8(outA + 64 * b, tail, pixelsA);
        _mm512_mask_storeu_epi8(outB + 64 * b, tail, pixelsB);
    }
}

VGAKIT_TEXT_TARGET inline void lineVector(const Layout& l, int cells, const uint8_t* glyphRow,
                                          const uint8_t* shown, const uint8_t* repeat,
                                          const uint8_t* underlined, bool underlineRow, int cursor,
                                          uint8_t* halves, const uint8_t* inkDots, const uint8_t* paperDots,
                                          int width, uint8_t* out) {
    if (cells <= 128) {
        // The usual rows of 40 or 80 cells: their dots held in registers.
        __m512i h0, h1, h2 = _mm512_setzero_si512(), h3 = h2;
        const __m512i h4 = h2;
        cellDots(0, glyphRow, shown, repeat, underlined, underlineRow, cursor, h0, h1);
        if (cells > 64) cellDots(1, glyphRow, shown, repeat, underlined, underlineRow, cursor, h2, h3);
        // The blocks of each half group in turn.
        int b = 0;
        for (; b < l.blocks && l.group[b] == 0; ++b)
            blockPixels(l, b, h0, h1, inkDots, paperDots, width, out);
        for (; b < l.blocks && l.group[b] == 1; ++b)
            blockPixels(l, b, h1, h2, inkDots, paperDots, width, out);
        for (; b < l.blocks && l.group[b] == 2; ++b)
            blockPixels(l, b, h2, h3, inkDots, paperDots, width, out);
        for (; b < l.blocks; ++b) blockPixels(l, b, h3, h4, inkDots, paperDots, width, out);
        return;
    }
    for (int g = 0; 64 * g < cells; ++g) {
        __m512i first, second;
        cellDots(g, glyphRow, shown, repeat, underlined, underlineRow, cursor, first, second);
        _mm512_store_si512(halves + 128 * g, first);
        _mm512_store_si512(halves + 128 * g + 64, second);
    }
    for (int b = 0; b < l.blocks; ++b) {
        const uint8_t* two = halves + 64 * l.group[b];
        blockPixels(l, b, _mm512_load_si512(two), _mm512_load_si512(two + 64), inkDots, paperDots, width,
                    out);
    }
}

}  // namespace

bool textDotsVectors() { return useVectors; }
void useTextDotsVectors(bool on) { useVectors = on && kHaveVectors; }

void TextRowDots::look(const uint32_t* cellWords, int stride, int cells, int dots, int pan, int width,
                       const TextCellSetup& s) {
    cells_ = std::clamp(cells, 1, kMaxCells);
    width_ = std::clamp(width, 1, kMaxWidth);
    haveRows_[0] = haveRows_[1] = false;
    TextCellSetup setup = s;
    setup.lineGraphics = s.lineGraphics && dots == 9;
    lookVector(cellWords, stride, cells_, setup, glyph_, shown_, repeat_, underlined_, ink_, paper_);
    layout_ = &layoutFor(dots, pan, width_);
    layOutVector(*layout_, ink_, paper_, inkDots_, paperDots_);
}

// Two scan lines of a row of up to 128 cells.
VGAKIT_TEXT_TARGET inline void linePairVector(const Layout& l, int cells, const uint8_t* glyphRowA,
                                              const uint8_t* glyphRowB, const uint8_t* shown,
                                              const uint8_t* repeat, const uint8_t* underlined,
                                              bool underlineA, bool underlineB, int cursorA, int cursorB,
                                              const uint8_t* inkDots, const uint8_t* paperDots, int width,
                                              uint8_t* outA, uint8_t* outB) {
    const __m512i zero = _mm512_setzero_si512();
    __m512i a0, a1, a2 = zero, a3 = zero, b0, b1, b2 = zero, b3 = zero;
    cellDots(0, glyphRowA, shown, repeat, underlined, underlineA, cursorA, a0, a1);
    cellDots(0, glyphRowB, shown, repeat, underlined, underlineB, cursorB, b0, b1);
    if (cells > 64) {
        cellDots(1, glyphRowA, shown, repeat, underlined, underlineA, cursorA, a2, a3);
        cellDots(1, glyphRowB, shown, repeat, underlined, underlineB, cursorB, b2, b3);
    }
    int b = 0;
    for (; b < l.blocks && l.group[b] == 0; ++b)
        blockPixels2(l, b, a0, a1, b0, b1, inkDots, paperDots, width, outA, outB);
    for (; b < l.blocks && l.group[b] == 1; ++b)
        blockPixels2(l, b, a1, a2, b1, b2, inkDots, paperDots, width, outA, outB);
    for (; b < l.blocks && l.group[b] == 2; ++b)
        blockPixels2(l, b, a2, a3, b2, b3, inkDots, paperDots, width, outA, outB);
    for (; b < l.blocks; ++b) blockPixels2(l, b, a3, zero, b3, zero, inkDots, paperDots, width, outA, outB);
}

// Built for the vector instructions itself, so that lineVector comes
// inlined into it: a text line is one call.
VGAKIT_TEXT_TARGET void TextRowDots::line(const uint32_t* planes, unsigned row, bool underlineRow, int cursor,
                                          uint8_t* out) {
    const int half = row >> 4 & 1;
    if (!haveRows_[half]) {
        glyphRows(planes, glyph_, cells_, half, &rows_[half][0][0], sizeof rows_[half][0]);
        haveRows_[half] = true;
    }
    lineVector(*layout_, cells_, rows_[half][row & 15], shown_, repeat_, underlined_, underlineRow,
               cursor < cells_ ? cursor : -1, halves_, inkDots_, paperDots_, width_, out);
}

VGAKIT_TEXT_TARGET void TextRowDots::linePair(const uint32_t* planes, unsigned rowA, bool underlineA,
                                              int cursorA, uint8_t* outA, unsigned rowB, bool underlineB,
                                              int cursorB, uint8_t* outB) {
    if (cells_ > 128) {
        line(planes, rowA, underlineA, cursorA, outA);
        return line(planes, rowB, underlineB, cursorB, outB);
    }
    for (const unsigned row : {rowA, rowB}) {
        const int half = row >> 4 & 1;
        if (!haveRows_[half]) {
            glyphRows(planes, glyph_, cells_, half, &rows_[half][0][0], sizeof rows_[half][0]);
            haveRows_[half] = true;
        }
    }
    linePairVector(*layout_, cells_, rows_[rowA >> 4 & 1][rowA & 15], rows_[rowB >> 4 & 1][rowB & 15], shown_,
                   repeat_, underlined_, underlineA, underlineB, cursorA < cells_ ? cursorA : -1,
                   cursorB < cells_ ? cursorB : -1, inkDots_, paperDots_, width_, outA, outB);
}

// The cell-by-cell lines with AVX2.
namespace {

const bool kHaveWide = __builtin_cpu_supports("avx2");
bool useWide = kHaveWide;

// By dot of a line of Dots-dot cells: its cell, counted from the cell of
// the first dot of its run of 16 (which lies in at most three cells).
template <int Dots>
constexpr auto kCellInRun = [] {
    std::array<uint8_t, kCellLineBytes> t{};
    for (int x = 0; x < kCellLineBytes; ++x) t[size_t(x)] = uint8_t(x / Dots - (x & ~15) / Dots);
    return t;
}();

// For four rows' words: byte 2 of each into bytes 4q to 4q + 3.
constexpr auto kPickRows = [] {
    std::array<std::array<uint8_t, 16>, 4> t{};
    for (int q = 0; q < 4; ++q)
        for (int b = 0; b < 16; ++b) t[size_t(q)][size_t(b)] = b / 4 == q ? uint8_t(4 * (b % 4) + 2) : 0x80;
    return t;
}();

__attribute__((target("avx2"))) inline __m256i at(const uint8_t* p, int x) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + x));
}

template <int Dots>
__attribute__((target("avx2"))) void cellLineBlocks(const uint8_t* glyphs, int length, const uint8_t* ink,
                                                    const uint8_t* flip, const uint8_t* bits, uint8_t* line) {
    const __m256i zero = _mm256_setzero_si256();
    for (int x = 0; x < length; x += 32) {
        const __m256i g = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(glyphs + (x + 16) / Dots),
                                              reinterpret_cast<const __m128i*>(glyphs + x / Dots));
        const __m256i dotGlyph = _mm256_shuffle_epi8(g, at(kCellInRun<Dots>.data(), x));
        const __m256i paper = _mm256_cmpeq_epi8(_mm256_and_si256(dotGlyph, at(bits, x)), zero);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + x),
                            _mm256_xor_si256(at(ink, x), _mm256_and_si256(at(flip, x), paper)));
    }
}

// Sixteen cells' sixteen glyph rows: each cell's rows picked from its
// sixteen words (plane 2 in byte 2), then the 16 x 16 bytes transposed, a
// row's bytes of the cells together.
__attribute__((target("avx2"))) void glyphRows16(const uint8_t* const* glyph, const uint8_t* shown, int cells,
                                                 int half, uint8_t* rows, int stride) {
    __m128i r[16];
    for (int c = 0; c < 16; ++c) {
        const int k = std::min(c, cells - 1);
        const uint8_t* words = glyph[k] - 2 + 64 * half;
        __m128i g = _mm_setzero_si128();
        for (int q = 0; q < 4; ++q) {
            // Rows 4q to 4q + 3 into bytes 4q to 4q + 3.
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 16 * q));
            const __m128i pick =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPickRows[size_t(q)].data()));
            g = _mm_or_si128(g, _mm_shuffle_epi8(w, pick));
        }
        r[c] = _mm_and_si128(g, _mm_set1_epi8(char(shown[k])));
    }
    // Bytes, words, doublewords and quadwords interleaved in turn: register
    // j then holds glyph row j of the sixteen cells.
    __m128i t[16], u[16], v[16];
    for (int k = 0; k < 8; ++k) {
        t[k] = _mm_unpacklo_epi8(r[2 * k], r[2 * k + 1]);
        t[k + 8] = _mm_unpackhi_epi8(r[2 * k], r[2 * k + 1]);
    }
    // u[4 g + k]: rows 4 g to 4 g + 3 of cells 4 k to 4 k + 3.
    for (int h = 0; h < 2; ++h)
        for (int k = 0; k < 4; ++k) {
            u[4 * (2 * h) + k] = _mm_unpacklo_epi16(t[8 * h + 2 * k], t[8 * h + 2 * k + 1]);
            u[4 * (2 * h + 1) + k] = _mm_unpackhi_epi16(t[8 * h + 2 * k], t[8 * h + 2 * k + 1]);
        }
    // v[4 g + 2 m + e]: rows 4 g + 2 e and 4 g + 2 e + 1 of cells 8 m to 8 m + 7.
    for (int g = 0; g < 4; ++g)
        for (int m = 0; m < 2; ++m) {
            v[4 * g + 2 * m] = _mm_unpacklo_epi32(u[4 * g + 2 * m], u[4 * g + 2 * m + 1]);
            v[4 * g + 2 * m + 1] = _mm_unpackhi_epi32(u[4 * g + 2 * m], u[4 * g + 2 * m + 1]);
        }
    for (int g = 0; g < 4; ++g)
        for (int e = 0; e < 2; ++e) {
            const __m128i first = v[4 * g + e], second = v[4 * g + 2 + e];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + (4 * g + 2 * e) * stride),
                             _mm_unpacklo_epi64(first, second));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rows + (4 * g + 2 * e + 1) * stride),
                             _mm_unpackhi_epi64(first, second));
        }
}

}  // namespace

bool textCellsWide() { return useWide; }
void useTextCellsWide(bool on) { useWide = on && kHaveWide; }
void cellLineWide(const uint8_t* glyphs, int dots, int length, const uint8_t* ink, const uint8_t* flip,
                  const uint8_t* bits, uint8_t* line) {
    (dots == 9 ? cellLineBlocks<9> : cellLineBlocks<8>)(glyphs, length, ink, flip, bits, line);
}
void cellGlyphRows(const uint8_t* const* glyph, const uint8_t* shown, int cells, int half, uint8_t* rows,
                   int stride) {
    for (int c = 0; c < cells; c += 16) glyphRows16(glyph + c, shown + c, cells - c, half, rows + c, stride);
}

#else

bool textCellsWide() { return false; }
void useTextCellsWide(bool) {}
void cellLineWide(const uint8_t*, int, int, const uint8_t*, const uint8_t*, const uint8_t*, uint8_t*) {}
void cellGlyphRows(const uint8_t* const*, const uint8_t*, int, int, uint8_t*, int) {}
bool textDotsVectors() { return false; }
void useTextDotsVectors(bool) {}
void TextRowDots::look(const uint32_t*, int, int, int, int, int, const TextCellSetup&) {}
void TextRowDots::line(const uint32_t*, unsigned, bool, int, uint8_t*) {}
void TextRowDots::linePair(const uint32_t*, unsigned, bool, int, uint8_t*, unsigned, bool, int, uint8_t*) {}

#endif

}  // namespace pc::vga::detail
