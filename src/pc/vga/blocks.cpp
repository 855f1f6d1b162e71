// The adapter's blocks (blocks.h) that are too long to inline: the
// transparent and one-bit blocks of the kit's sprites and images and the
// nibble-masked rows.
#include "pc/vga/blocks.h"

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace pc::vga {

using namespace detail;

namespace {

// A row of a transparent block: n source bytes, `across` apart, onto n
// destination bytes, each unless it is 0 (the source in RAM, the
// destination in the planes: they never overlap). Returns the bytes
// stored. The mirrored row reads its source from the given byte leftwards.
[[gnu::always_inline]] inline uint32_t transparentRow(uint8_t* __restrict out, const uint8_t* __restrict in,
                                                      uint32_t n, ptrdiff_t across = 1) {
    uint32_t stores = 0;
    for (uint32_t c = 0; c < n; ++c) {
        const uint8_t v = in[ptrdiff_t(c) * across];
        out[c] = v ? v : out[c];
        stores += v != 0;
    }
    return stores;
}
// Eight source bytes v onto out's eight, each unless it is 0; returns the
// bytes stored. A byte's top bit in `set` marks it as not 0.
inline uint32_t transparentGroup(uint8_t* __restrict out, uint64_t v) {
    uint64_t o;
    std::memcpy(&o, out, 8);
    const uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
    const uint64_t set = (((v & low7) + low7) | v) & ~low7;
    const uint64_t keep = (set >> 7) * 0xFF;
    o = (v & keep) | (o & ~keep);
    std::memcpy(out, &o, 8);
    // The bytes not 0, summed into the top byte by one multiply (a popcount
    // is a library call without the instruction).
    return uint32_t(((set >> 7) * 0x0101010101010101ull) >> 56);
}

#if defined(__SSE2__) && defined(__x86_64__)
// Sixteen source bytes v onto the sixteen destination bytes at out, each
// unless it is 0, in the lanes `lanes` sets alone; returns the bytes
// stored.
[[gnu::always_inline]] inline uint32_t transparent16(uint8_t* out, __m128i v, __m128i lanes) {
    const __m128i o = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
    const __m128i take = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_setzero_si128()), lanes);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                     _mm_or_si128(_mm_and_si128(take, v), _mm_andnot_si128(take, o)));
    const __m128i n = _mm_sad_epu8(_mm_and_si128(take, _mm_set1_epi8(1)), _mm_setzero_si128());
    return uint32_t(_mm_cvtsi128_si32(n) + _mm_extract_epi16(n, 4));
}

// The first k (< 16) of sixteen lanes.
[[gnu::always_inline]] inline __m128i firstLanes(uint32_t k) {
    alignas(16) static constexpr uint8_t kSet[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSet + 16 - k));
}

// Sixteen bytes in reverse order (four shuffles: SSE2 has no byte shuffle).
[[gnu::always_inline]] inline __m128i reversed16(__m128i v) {
    v = _mm_shuffle_epi32(v, 0x1B);
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}

// A row of sixteen columns a group, the columns' source bytes from
// at(c) for columns c to c + 15. The last group covers what is left: its
// lanes past the row's end store the destination bytes back as they were,
// and it is taken so only where those bytes lie in the planes; else the
// row's tail goes one by one through `tail` (from column c on).
template <class At, class Tail>
[[gnu::always_inline]] inline uint32_t transparentGroups(uint8_t* __restrict out, uint32_t n, At at,
                                                         Tail tail) {
    const __m128i all = _mm_set1_epi8(char(0xFF));
    uint32_t stores = 0, c = 0;
    for (; c + 16 <= n; c += 16) stores += transparent16(out + c, at(c), all);
    if (c == n) return stores;
    if (out + c + 16 <= memory.bytes() + 4 * kPlaneSize)
        return stores + transparent16(out + c, at(c), firstLanes(n - c));
    return stores + tail(c);
}

// The row read forwards, and the mirrored row, which reads its source from
// the given byte leftwards. A group's loads reach up to 15 bytes past the
// row's source bytes (before them, mirrored), which are never stored.
inline uint32_t transparentRowForward(uint8_t* __restrict out, const uint8_t* __restrict in, uint32_t n) {
    return transparentGroups(
        out, n, [&](uint32_t c) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + c)); },
        [&](uint32_t c) { return transparentRow(out + c, in + c, n - c); });
}
inline uint32_t transparentRowMirrored(uint8_t* __restrict out, const uint8_t* __restrict in, uint32_t n) {
    return transparentGroups(
        out, n,
        [&](uint32_t c) {
            return reversed16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in - c - 15)));
        },
        [&](uint32_t c) { return transparentRow(out + c, in - c, n - c, -1); });
}
#else
inline uint32_t transparentRowForward(uint8_t* __restrict out, const uint8_t* __restrict in, uint32_t n) {
    return transparentRow(out, in, n);
}

// Eight bytes at a time, reversed by one byte swap.
inline uint32_t transparentRowMirrored(uint8_t* __restrict out, const uint8_t* __restrict in, uint32_t n) {
    uint32_t stores = 0, c = 0;
    for (; c + 8 <= n; c += 8) {
        uint64_t v;
        std::memcpy(&v, in - c - 7, 8);
        stores += transparentGroup(out + c, __builtin_bswap64(v));
    }
    for (; c < n; ++c) {
        const uint8_t v = *(in - c);
        out[c] = v ? v : out[c];
        stores += v != 0;
    }
    return stores;
}
#endif

// The halved row's columns from c on, one by one.
[[gnu::always_inline]] inline uint32_t halfRowTail(uint8_t* __restrict out, const uint8_t* __restrict in,
                                                   uint32_t c, uint32_t n) {
    uint32_t stores = 0;
    for (; c < n; ++c) {
        const uint8_t v = in[2 * c];
        out[c] = v ? v : out[c];
        stores += v != 0;
    }
    return stores;
}

// A row that reads every second source byte (a reduction by two), of
// eight columns or more: the even bytes gathered, then stored in groups of
// eight, the last few one by one. The gathering may read up to 17 bytes
// past the row's last source byte, in RAM below the window (inside the
// memory array); they are never stored.
#if defined(__SSE2__) && defined(__x86_64__)
// Sixteen even bytes from 32 by one pack of the low bytes of their words.
// The groups never overlap, so that no group loads bytes that the group
// before has just stored in part.
inline uint32_t transparentRowHalf(uint8_t* __restrict out, const uint8_t* __restrict in, uint32_t n) {
    const __m128i low = _mm_set1_epi16(0x00FF);
    // The source bytes of columns at to at + 15.
    const auto evens = [&](uint32_t at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * at + 16));
        return _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low));
    };
    uint32_t stores = 0, c = 0;
    for (; c + 16 <= n; c += 16) {
        const __m128i e = evens(c);
        stores += transparentGroup(out + c, uint64_t(_mm_cvtsi128_si64(e))) +
                  transparentGroup(out + c + 8, uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(e, e))));
    }
    if (c + 8 <= n) {
        stores += transparentGroup(out + c, uint64_t(_mm_cvtsi128_si64(evens(c))));
        c += 8;
    }
    return stores + halfRowTail(out, in, c, n);
}
constexpr uint32_t kHalfRowLeast = 8;
#else
// The even bytes of sixteen gathered into eight by masks and shifts.
inline uint32_t transparentRowHalf(uint8_t* __restrict out, const uint8_t* __restrict in, uint32_t n) {
    const auto even = [](uint64_t x) {
        x &= 0x00FF00FF00FF00FFull;
        x = (x | x >> 8) & 0x0000FFFF0000FFFFull;
        return (x | x >> 16) & 0x00000000FFFFFFFFull;
    };
    uint32_t stores = 0, c = 0;
    for (; c + 8 <= n; c += 8) {
        uint64_t a, b;
        std::memcpy(&a, in + 2 * c, 8);
        std::memcpy(&b, in + 2 * c + 8, 8);
        stores += transparentGroup(out + c, even(a) | even(b) << 32);
    }
    return stores + halfRowTail(out, in, c, n);
}
// Below two groups the gathering's tail costs more than the plain loop
// saves.
constexpr uint32_t kHalfRowLeast = 16;
#endif

// A row widened k times (k = 2, 3): each column's k bytes branch-free.
template <uint32_t k>
inline uint32_t transparentRowWide(uint8_t* __restrict out, const uint8_t* __restrict in, uint32_t cols,
                                   ptrdiff_t across) {
    uint32_t n = 0;
    for (uint32_t c = 0; c < cols; ++c, in += across, out += k) {
        const uint8_t v = *in;
        for (uint32_t j = 0; j < k; ++j) out[j] = v ? v : out[j];
        n += v != 0 ? k : 0;
    }
    return n;
}

}  // namespace

uint64_t spriteBlock(const uint8_t* src, ptrdiff_t across, ptrdiff_t down, uint32_t cols, uint32_t rows,
                     uint32_t repX, uint32_t repY, uint32_t p, int32_t rowPixels, uint8_t m) {
    notePixelRows(p, cols * repX, rows * repY, rowPixels);
    uint8_t* start = memory.bytes() + p;
    // The row's form is chosen once, so that each form's loop is compiled
    // on its own and the narrow rows do not pay for the wide ones' code.
    const auto rowsBy = [&](auto row) {
        uint64_t n = 0;
        const uint8_t* in = src;
        if (repY == 1) {  // the sprites' own: one loop, nothing set up afresh a row
            for (uint32_t r = 0; r < rows; ++r, in += down, start += rowPixels) n += row(start, in);
            return n;
        }
        for (uint32_t r = 0; r < rows; ++r, in += down)
            for (uint32_t j = 0; j < repY; ++j, start += rowPixels) n += row(start, in);
        return n;
    };
    uint64_t stores;
    if (repX == 1 && across == 1) {
        stores =
            rowsBy([&](uint8_t* out, const uint8_t* in) { return transparentRowForward(out, in, cols); });
    } else if (repX == 1 && across == -1) {
        stores =
            rowsBy([&](uint8_t* out, const uint8_t* in) { return transparentRowMirrored(out, in, cols); });
    } else if (repX == 1 && across == 2 && cols >= kHalfRowLeast) {
        stores = rowsBy([&](uint8_t* out, const uint8_t* in) { return transparentRowHalf(out, in, cols); });
    } else if (repX == 1) {
        stores =
            rowsBy([&](uint8_t* out, const uint8_t* in) { return transparentRow(out, in, cols, across); });
    } else if (repX == 2) {
        stores = rowsBy(
            [&](uint8_t* out, const uint8_t* in) { return transparentRowWide<2>(out, in, cols, across); });
    } else if (repX == 3) {
        stores = rowsBy(
            [&](uint8_t* out, const uint8_t* in) { return transparentRowWide<3>(out, in, cols, across); });
    } else {
        stores = rowsBy([&](uint8_t* out, const uint8_t* in) {
            uint32_t n = 0;
            for (uint32_t c = 0; c < cols; ++c, in += across, out += repX) {
                const uint8_t v = *in;
                if (v == 0) continue;
                fillBytes(out, v, repX);  // a loop here would become a memset call
                n += repX;
            }
            return n;
        });
    }
    leaveMapMask(m);
    return stores;
}

namespace {

// By source byte, its eight pixels' bytes in a word as they lie in the
// planes (bit 7 the first, in the word's low byte): 0xFF for a set bit.
constexpr auto kBitBytes = [] {
    struct {
        uint64_t mask[256];
    } t{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b & (0x80 >> i)) t.mask[b] |= uint64_t(0xFF) << (8 * i);
    return t;
}();

// A one-bit row shown once across: each source byte's eight pixels stored
// together where its bits are set, no branch on them. Returns the pixels
// stored.
inline uint32_t bitRow(uint8_t* out, const uint8_t* src, uint32_t bytes, uint64_t colours) {
    uint32_t stores = 0;
    for (uint32_t b = 0; b < bytes; ++b, out += 8) {
        uint64_t set = kBitBytes.mask[src[b]];
        if constexpr (std::endian::native == std::endian::big) set = __builtin_bswap64(set);
        uint64_t o;
        std::memcpy(&o, out, 8);
        o = (o & ~set) | (colours & set);
        std::memcpy(out, &o, 8);
        // The bytes set, summed into the top byte by one multiply.
        stores += uint32_t(((set & 0x0101010101010101ull) * 0x0101010101010101ull) >> 56);
    }
    return stores;
}

}  // namespace

uint64_t bitBlock(const uint8_t* src, uint32_t bytes, uint32_t rows, uint32_t fx, uint32_t fy, uint32_t p,
                  int32_t rowPixels, uint8_t colour, uint8_t m) {
    notePixelRows(p, 8 * bytes * fx, rows * fy, rowPixels);
    uint8_t* start = memory.bytes() + p;
    uint64_t stores = 0;
    if (fx == 1) {
        const uint64_t colours = 0x0101010101010101ull * colour;
        for (uint32_t r = 0; r < rows; ++r, src += bytes)
            for (uint32_t j = 0; j < fy; ++j, start += rowPixels) stores += bitRow(start, src, bytes, colours);
        leaveMapMask(m);
        return stores;
    }
    for (uint32_t r = 0; r < rows; ++r, src += bytes) {
        for (uint32_t j = 0; j < fy; ++j, start += rowPixels) {
            uint8_t* out = start;
            for (uint32_t b = 0; b < bytes; ++b) {
                for (int bit = 7; bit >= 0; --bit) {
                    if (src[b] >> bit & 1) {
                        fillBytes(out, colour, fx);
                        stores += fx;
                    }
                    out += fx;
                }
            }
        }
    }
    leaveMapMask(m);
    return stores;
}

// Each source byte's nibbles are the Map Masks of two neighbouring stores,
// whose planes are chosen by the nibble's bits (storePlanes notes them).
void nibbleRows(const uint8_t* src, uint32_t bytes, uint32_t rows, uint32_t at, int32_t down, uint8_t v,
                uint8_t m) {
    for (uint32_t r = 0; r < rows; ++r, at = uint32_t(int32_t(at) + down)) {
        for (uint32_t i = 0; i < bytes; ++i, ++src) {
            storePlanes(uint16_t(at + 2 * i), uint8_t(*src >> 4), v);
            storePlanes(uint16_t(at + 2 * i + 1), uint8_t(*src & 0x0F), v);
        }
    }
    leaveMapMask(m);
}

}  // namespace pc::vga
