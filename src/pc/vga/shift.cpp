// The 16-colour shift (shift.h), a character clock at a time; sixteen at a
// time as bit-matrix products (further on) where the processor has AVX-512
// and the Galois field instructions; else, where it has SSSE3's byte
// shuffle, sixteen (or with AVX2 thirty-two) at a time: the planes' bytes
// gathered plane by plane, each nibble spread over the pixels it holds by a
// shuffle through a 16-entry table, the four planes' bits joined, the
// attribute palette's table looked up by another shuffle, and the pixels
// put back in the order of the character clocks.
#include "pc/vga/shift.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VGAKIT_SHUFFLES 1
#endif

namespace pc::vga::detail {

void planarShiftScalar(const uint32_t* words, int n, const uint8_t colour[16], uint8_t* out) {
    for (int c = 0; c < n; ++c, out += 8) {
        uint64_t d = planarDots(words[c]);
        for (int x = 0; x < 8; ++x, d >>= 8) out[x] = colour[d & 0x0F];
    }
}

void interleavedShiftScalar(const uint32_t* words, int n, const uint8_t colour[16], uint8_t* out) {
    for (int c = 0; c < n; ++c, out += 8) {
        uint64_t d = interleavedDots(words[c]);
        for (int x = 0; x < 8; ++x, d >>= 8) out[x] = colour[d & 0x0F];
    }
}

#if VGAKIT_SHUFFLES

namespace {

// Sixteen character clocks: 64 bytes of plane words into 128 pixels.
template <bool Interleaved>
__attribute__((target("ssse3"))) void shift16(const uint32_t* words, __m128i palette, uint8_t* out) {
    const __m128i low = _mm_set1_epi8(0x0F);
    // Each word's four bytes to their plane's quarter of the register.
    const __m128i byPlane = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    __m128i q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4 * i)), byPlane);
    // Plane p's bytes of the sixteen clocks, clock c in byte c.
    const __m128i t0 = _mm_unpacklo_epi32(q[0], q[1]), t1 = _mm_unpackhi_epi32(q[0], q[1]);
    const __m128i t2 = _mm_unpacklo_epi32(q[2], q[3]), t3 = _mm_unpackhi_epi32(q[2], q[3]);
    const __m128i plane[4] = {_mm_unpacklo_epi64(t0, t2), _mm_unpackhi_epi64(t0, t2),
                              _mm_unpacklo_epi64(t1, t3), _mm_unpackhi_epi64(t1, t3)};
    // pairs[k]: pixels 2k and 2k + 1 of every clock, the first in the low
    // nibble, from their planes' bits.
    __m128i pairs[4] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    if constexpr (!Interleaved) {
        // A nibble's four pixels as two bytes of two pixels each: pixels 0
        // and 1 from bits 3 and 2, pixels 2 and 3 from bits 1 and 0, each
        // plane p's bit as bit p of the pixel.
        const __m128i firstPair = _mm_setr_epi8(0x00, 0x00, 0x00, 0x00, 0x10, 0x10, 0x10, 0x10, 0x01, 0x01,
                                                0x01, 0x01, 0x11, 0x11, 0x11, 0x11);
        const __m128i secondPair = _mm_setr_epi8(0x00, 0x10, 0x01, 0x11, 0x00, 0x10, 0x01, 0x11, 0x00, 0x10,
                                                 0x01, 0x11, 0x00, 0x10, 0x01, 0x11);
        for (int p = 0; p < 4; ++p) {
            const __m128i high = _mm_and_si128(_mm_srli_epi16(plane[p], 4), low);
            const __m128i lowNibble = _mm_and_si128(plane[p], low);
            const __m128i k[4] = {_mm_shuffle_epi8(firstPair, high), _mm_shuffle_epi8(secondPair, high),
                                  _mm_shuffle_epi8(firstPair, lowNibble),
                                  _mm_shuffle_epi8(secondPair, lowNibble)};
            for (int i = 0; i < 4; ++i) pairs[i] = _mm_or_si128(pairs[i], _mm_slli_epi16(k[i], p));
        }
    } else {
        // The CGA's pairs of bits: a nibble of planes 0 and 1 is two pixels'
        // bits 1 and 0, of planes 2 and 3 their bits 3 and 2; plane 0 gives
        // pixels 0-3, plane 1 pixels 4-7.
        const __m128i twoPixels = _mm_setr_epi8(0x00, 0x10, 0x20, 0x30, 0x01, 0x11, 0x21, 0x31, 0x02, 0x12,
                                                0x22, 0x32, 0x03, 0x13, 0x23, 0x33);
        for (int p = 0; p < 4; ++p) {
            const __m128i high = _mm_and_si128(_mm_srli_epi16(plane[p], 4), low);
            const __m128i lowNibble = _mm_and_si128(plane[p], low);
            const int k = (p & 1) * 2, shift = p & 2;
            pairs[k] = _mm_or_si128(pairs[k], _mm_slli_epi16(_mm_shuffle_epi8(twoPixels, high), shift));
            pairs[k + 1] =
                _mm_or_si128(pairs[k + 1], _mm_slli_epi16(_mm_shuffle_epi8(twoPixels, lowNibble), shift));
        }
    }
    // Back to the clocks' order, a clock's four pairs together (clocks
    // 4i to 4i + 3 in clocks[i]), then each pair as its two pixels' DAC
    // indices: clock c's eight pixels at out + 8 c.
    const __m128i u0 = _mm_unpacklo_epi8(pairs[0], pairs[1]), u1 = _mm_unpackhi_epi8(pairs[0], pairs[1]);
    const __m128i u2 = _mm_unpacklo_epi8(pairs[2], pairs[3]), u3 = _mm_unpackhi_epi8(pairs[2], pairs[3]);
    const __m128i clocks[4] = {_mm_unpacklo_epi16(u0, u2), _mm_unpackhi_epi16(u0, u2),
                               _mm_unpacklo_epi16(u1, u3), _mm_unpackhi_epi16(u1, u3)};
    for (int i = 0; i < 4; ++i) {
        const __m128i first = _mm_shuffle_epi8(palette, _mm_and_si128(clocks[i], low));
        const __m128i second = _mm_shuffle_epi8(palette, _mm_and_si128(_mm_srli_epi16(clocks[i], 4), low));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32 * i), _mm_unpacklo_epi8(first, second));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32 * i + 16), _mm_unpackhi_epi8(first, second));
    }
}

template <bool Interleaved>
__attribute__((target("ssse3"))) void shiftShuffled(const uint32_t* words, int n, const uint8_t colour[16],
                                                    uint8_t* out) {
    const __m128i palette = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour));
    int c = 0;
    for (; c + 16 <= n; c += 16) shift16<Interleaved>(words + c, palette, out + 8 * c);
    // The last clocks as the end of a block that overlaps the one before,
    // whose pixels it makes again the same.
    if (c < n && n >= 16) return shift16<Interleaved>(words + n - 16, palette, out + 8 * (n - 16));
    (Interleaved ? interleavedShiftScalar : planarShiftScalar)(words + c, n - c, colour, out + 8 * c);
}

// The same with AVX2's 256-bit registers: each half does sixteen clocks as
// shift16 does, the low half clocks 0-15, the high one 16-31.
template <bool Interleaved, int Stride = 1>
__attribute__((target("avx2"))) void shift32(const uint32_t* words, __m256i palette, uint8_t* out) {
    const __m256i low = _mm256_set1_epi8(0x0F);
    const __m256i byPlane = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8,
                                             12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    __m256i q[4];
    for (int i = 0; i < 4; ++i) {
        __m256i both;
        if constexpr (Stride == 1) {
            both = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(words + 16 + 4 * i),
                                       reinterpret_cast<const __m128i*>(words + 4 * i));
        } else {
            // Clocks 4i to 4i + 3 and 16 + 4i on from every other word, the
            // word after the block's last (which may lie past memory's end)
            // not read.
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + 8 * i));
            const __m256i b = i < 3 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + 32 + 8 * i))
                                    : _mm256_maskload_epi32(reinterpret_cast<const int*>(words + 56),
                                                            _mm256_setr_epi32(-1, -1, -1, -1, -1, -1, -1, 0));
            const __m256 even = _mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0x88);
            both = _mm256_permute4x64_epi64(_mm256_castps_si256(even), 0xD8);
        }
        q[i] = _mm256_shuffle_epi8(both, byPlane);
    }
    const __m256i t0 = _mm256_unpacklo_epi32(q[0], q[1]), t1 = _mm256_unpackhi_epi32(q[0], q[1]);
    const __m256i t2 = _mm256_unpacklo_epi32(q[2], q[3]), t3 = _mm256_unpackhi_epi32(q[2], q[3]);
    const __m256i plane[4] = {_mm256_unpacklo_epi64(t0, t2), _mm256_unpackhi_epi64(t0, t2),
                              _mm256_unpacklo_epi64(t1, t3), _mm256_unpackhi_epi64(t1, t3)};
    __m256i pairs[4] = {_mm256_setzero_si256(), _mm256_setzero_si256(), _mm256_setzero_si256(),
                        _mm256_setzero_si256()};
    if constexpr (!Interleaved) {
        const __m256i firstPair = _mm256_setr_epi8(
            0x00, 0x00, 0x00, 0x00, 0x10, 0x10, 0x10, 0x10, 0x01, 0x01, 0x01, 0x01, 0x11, 0x11, 0x11, 0x11,
            0x00, 0x00, 0x00, 0x00, 0x10, 0x10, 0x10, 0x10, 0x01, 0x01, 0x01, 0x01, 0x11, 0x11, 0x11, 0x11);
        const __m256i secondPair = _mm256_setr_epi8(
            0x00, 0x10, 0x01, 0x11, 0x00, 0x10, 0x01, 0x11, 0x00, 0x10, 0x01, 0x11, 0x00, 0x10, 0x01, 0x11,
            0x00, 0x10, 0x01, 0x11, 0x00, 0x10, 0x01, 0x11, 0x00, 0x10, 0x01, 0x11, 0x00, 0x10, 0x01, 0x11);
        for (int p = 0; p < 4; ++p) {
            const __m256i high = _mm256_and_si256(_mm256_srli_epi16(plane[p], 4), low);
            const __m256i lowNibble = _mm256_and_si256(plane[p], low);
            const __m256i k[4] = {_mm256_shuffle_epi8(firstPair, high), _mm256_shuffle_epi8(secondPair, high),
                                  _mm256_shuffle_epi8(firstPair, lowNibble),
                                  _mm256_shuffle_epi8(secondPair, lowNibble)};
            for (int i = 0; i < 4; ++i) pairs[i] = _mm256_or_si256(pairs[i], _mm256_slli_epi16(k[i], p));
        }
    } else {
        const __m256i twoPixels = _mm256_setr_epi8(
            0x00, 0x10, 0x20, 0x30, 0x01, 0x11, 0x21, 0x31, 0x02, 0x12, 0x22, 0x32, 0x03, 0x13, 0x23, 0x33,
            0x00, 0x10, 0x20, 0x30, 0x01, 0x11, 0x21, 0x31, 0x02, 0x12, 0x22, 0x32, 0x03, 0x13, 0x23, 0x33);
        for (int p = 0; p < 4; ++p) {
            const __m256i high = _mm256_and_si256(_mm256_srli_epi16(plane[p], 4), low);
            const __m256i lowNibble = _mm256_and_si256(plane[p], low);
            const int k = (p & 1) * 2, shift = p & 2;
            pairs[k] =
                _mm256_or_si256(pairs[k], _mm256_slli_epi16(_mm256_shuffle_epi8(twoPixels, high), shift));
            pairs[k + 1] = _mm256_or_si256(
                pairs[k + 1], _mm256_slli_epi16(_mm256_shuffle_epi8(twoPixels, lowNibble), shift));
        }
    }
    const __m256i u0 = _mm256_unpacklo_epi8(pairs[0], pairs[1]),
                  u1 = _mm256_unpackhi_epi8(pairs[0], pairs[1]);
    const __m256i u2 = _mm256_unpacklo_epi8(pairs[2], pairs[3]),
                  u3 = _mm256_unpackhi_epi8(pairs[2], pairs[3]);
    const __m256i clocks[4] = {_mm256_unpacklo_epi16(u0, u2), _mm256_unpackhi_epi16(u0, u2),
                               _mm256_unpacklo_epi16(u1, u3), _mm256_unpackhi_epi16(u1, u3)};
    for (int i = 0; i < 4; ++i) {
        const __m256i first = _mm256_shuffle_epi8(palette, _mm256_and_si256(clocks[i], low));
        const __m256i second =
            _mm256_shuffle_epi8(palette, _mm256_and_si256(_mm256_srli_epi16(clocks[i], 4), low));
        _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(out + 128 + 32 * i),
                             reinterpret_cast<__m128i*>(out + 32 * i), _mm256_unpacklo_epi8(first, second));
        _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(out + 128 + 32 * i + 16),
                             reinterpret_cast<__m128i*>(out + 32 * i + 16),
                             _mm256_unpackhi_epi8(first, second));
    }
}

// Words `Stride` apart (2 as word mode fetches them) are read where they
// lie, and the last clocks are made as the end of a block that overlaps
// the one before, as shiftShuffled does.
template <bool Interleaved, int Stride = 1>
__attribute__((target("avx2"))) void shiftWide(const uint32_t* words, int n, const uint8_t colour[16],
                                               uint8_t* out) {
    const __m256i palette =
        _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(colour)));
    int c = 0;
    for (; c + 32 <= n; c += 32) shift32<Interleaved, Stride>(words + Stride * c, palette, out + 8 * c);
    if (c == n) return;
    if (n >= 32) return shift32<Interleaved, Stride>(words + Stride * (n - 32), palette, out + 8 * (n - 32));
    if constexpr (Stride == 1) {
        shiftShuffled<Interleaved>(words, n, colour, out);
    } else {
        uint32_t gathered[32];
        for (int k = 0; k < n; ++k) gathered[k] = words[Stride * k];
        shiftShuffled<Interleaved>(gathered, n, colour, out);
    }
}

// With the Galois field instructions a character clock's shift is one
// bit-matrix product: gf2p8affineqb makes bit i of each byte j of a
// quadword the parity of that byte AND row i of the quadword's 8 x 8 bit
// matrix, so with plane p's byte as row p and byte j of the other operand
// holding bit 7 - j alone, byte j becomes pixel j's four plane bits. A
// register holds eight clocks' matrices (rows 4-7 zero), two registers
// sixteen clocks, which the tail of a line reads and writes under a mask.
#define VGAKIT_GFNI_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi,gfni")))

// For clocks k and k + 8 of sixteen plane words: byte 7 - p of quadword
// k taking plane p's byte, bytes 0-3 zero (their rows, pixel bits 4-7).
// The CGA's matrices take more rows: bits 1 and 0 of its pixels 0-3 from
// plane 0 (as it is and shifted left once, so that one bit position of
// the pixel's byte reads both of its pair), bits 3 and 2 from plane 2,
// and bits 5-4 and 7-6 from planes 1 and 3 for pixels 4-7.
template <bool Interleaved>
constexpr auto kMatrixBytes = [] {
    std::array<std::array<uint8_t, 64>, 2> t{};
    for (int half = 0; half < 2; ++half)
        for (int k = 0; k < 8; ++k) {
            const int w = 4 * (8 * half + k);
            const int pairs[8] = {w + 3, w + 3, w + 1, w + 1, w + 2, w + 2, w + 0, w + 0};
            for (int b = 0; b < 8; ++b)
                t[size_t(half)][size_t(8 * k + b)] = uint8_t(Interleaved ? pairs[b] : b < 4 ? 0 : w + 7 - b);
        }
    return t;
}();

// Eight clocks' pixels from sixteen clocks' plane words, the matrices'
// bytes picked by `index`.
template <bool Interleaved>
VGAKIT_GFNI_TARGET inline __m512i gfniPixels(__m512i planes, __m512i index, __m512i palette) {
    // Byte j's bit: 7 - j for the planar pixels, 7 - 2 (j & 3) for the
    // CGA's pairs (whose pixels 4-7 come out in the high nibble).
    const __m512i pick = _mm512_set1_epi64(Interleaved ? 0x0208208002082080 : 0x0102040810204080);
    const __mmask64 rows = Interleaved ? ~0ull : 0xF0F0F0F0F0F0F0F0ull;
    __m512i m = _mm512_maskz_permutexvar_epi8(rows, index, planes);
    if constexpr (Interleaved) m = _mm512_mask_add_epi8(m, 0xAAAAAAAAAAAAAAAAull, m, m);
    __m512i dots = _mm512_gf2p8affine_epi64_epi8(pick, m, 0);
    if constexpr (Interleaved)
        dots =
            _mm512_and_si512(_mm512_mask_blend_epi8(0xF0F0F0F0F0F0F0F0ull, dots, _mm512_srli_epi16(dots, 4)),
                             _mm512_set1_epi8(0x0F));
    return _mm512_shuffle_epi8(palette, dots);
}

// Sixteen clocks' plane words from clock c on, of `left` there are, the
// words `Stride` apart (2: every other word, as word mode fetches them).
template <int Stride>
VGAKIT_GFNI_TARGET inline __m512i clockWords(const uint32_t* words, int c, int left) {
    const auto first = [](int k) { return k >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << k) - 1); };
    if constexpr (Stride == 1) {
        return left >= 16 ? _mm512_loadu_si512(words + c) : _mm512_maskz_loadu_epi32(first(left), words + c);
    } else {
        const int n = 2 * std::min(left, 16) - 1;  // the words from the first clock's to the last's
        const uint32_t* from = words + 2 * c;
        const __m512i low = _mm512_maskz_loadu_epi32(first(n), from);
        const __m512i high = _mm512_maskz_loadu_epi32(n > 16 ? first(n - 16) : 0, from + 16);
        return _mm512_permutex2var_epi32(
            low, _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30), high);
    }
}

template <bool Interleaved, int Stride = 1>
VGAKIT_GFNI_TARGET void shiftGfni(const uint32_t* words, int n, const uint8_t colour[16], uint8_t* out) {
    const __m512i palette =
        _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_loadu_si128(reinterpret_cast<const __m128i*>(colour)));
    const __m512i first = _mm512_loadu_si512(kMatrixBytes<Interleaved>[0].data());
    const __m512i second = _mm512_loadu_si512(kMatrixBytes<Interleaved>[1].data());
    int c = 0;
    for (; c + 16 <= n; c += 16, out += 128) {
        const __m512i planes = clockWords<Stride>(words, c, 16);
        _mm512_storeu_si512(out, gfniPixels<Interleaved>(planes, first, palette));
        _mm512_storeu_si512(out + 64, gfniPixels<Interleaved>(planes, second, palette));
    }
    if (c == n) return;
    const int left = n - c;  // 1-15 clocks, 8 pixels each
    const __m512i planes = clockWords<Stride>(words, c, left);
    const auto bytes = [](int k) { return k >= 8 ? ~0ull : (1ull << (8 * k)) - 1; };
    _mm512_mask_storeu_epi8(out, bytes(left), gfniPixels<Interleaved>(planes, first, palette));
    if (left > 8)
        _mm512_mask_storeu_epi8(out + 64, bytes(left - 8), gfniPixels<Interleaved>(planes, second, palette));
}

// What the processor has, asked once.
const ShiftForm kBestForm = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi") &&
                                    __builtin_cpu_supports("gfni")
                                ? ShiftForm::Gfni
                            : __builtin_cpu_supports("avx2")  ? ShiftForm::Avx2
                            : __builtin_cpu_supports("ssse3") ? ShiftForm::Ssse3
                                                              : ShiftForm::Scalar;
ShiftForm chosenForm = kBestForm;

}  // namespace

template <bool Interleaved>
void shift(const uint32_t* words, int n, const uint8_t colour[16], uint8_t* out, ShiftForm form) {
    switch (form) {
        case ShiftForm::Gfni:
            return shiftGfni<Interleaved>(words, n, colour, out);
        case ShiftForm::Avx2:
            return shiftWide<Interleaved>(words, n, colour, out);
        case ShiftForm::Ssse3:
            return shiftShuffled<Interleaved>(words, n, colour, out);
        default:
            return (Interleaved ? interleavedShiftScalar : planarShiftScalar)(words, n, colour, out);
    }
}

void planarShift(const uint32_t* words, int n, const uint8_t colour[16], uint8_t* out, ShiftForm form) {
    shift<false>(words, n, colour, out, form);
}
void interleavedShift(const uint32_t* words, int n, const uint8_t colour[16], uint8_t* out, ShiftForm form) {
    shift<true>(words, n, colour, out, form);
}
ShiftForm shiftForm() { return chosenForm; }
bool shiftsInPlace(ShiftForm form) { return form == ShiftForm::Gfni || form == ShiftForm::Avx2; }
void useShiftForm(ShiftForm form) { chosenForm = std::min(form, kBestForm); }

void shiftWords(bool interleaved, const uint32_t* words, int stride, int n, const uint8_t colour[16],
                uint8_t* out, ShiftForm form) {
    if (stride == 2 && form == ShiftForm::Gfni)
        return interleaved ? shiftGfni<true, 2>(words, n, colour, out)
                           : shiftGfni<false, 2>(words, n, colour, out);
    if (stride == 2 && shiftsInPlace(form))
        return interleaved ? shiftWide<true, 2>(words, n, colour, out)
                           : shiftWide<false, 2>(words, n, colour, out);
    shiftCopied(interleaved, words, stride, n, colour, out, form);
}

#else

void planarShift(const uint32_t* words, int n, const uint8_t colour[16], uint8_t* out, ShiftForm) {
    planarShiftScalar(words, n, colour, out);
}
void interleavedShift(const uint32_t* words, int n, const uint8_t colour[16], uint8_t* out, ShiftForm) {
    interleavedShiftScalar(words, n, colour, out);
}
ShiftForm shiftForm() { return ShiftForm::Scalar; }
bool shiftsInPlace(ShiftForm) { return false; }
void useShiftForm(ShiftForm) {}
void shiftWords(bool interleaved, const uint32_t* words, int stride, int n, const uint8_t colour[16],
                uint8_t* out, ShiftForm form) {
    shiftCopied(interleaved, words, stride, n, colour, out, form);
}

#endif

// The words of a run `stride` apart gathered first, for the forms that
// read them side by side.
void shiftCopied(bool interleaved, const uint32_t* words, int stride, int n, const uint8_t colour[16],
                 uint8_t* out, ShiftForm form) {
    uint32_t gathered[kMaxShiftClocks];
    if (stride != 1) {
        n = std::min(n, kMaxShiftClocks);
        for (int c = 0; c < n; ++c) gathered[c] = words[size_t(stride) * size_t(c)];
        words = gathered;
    }
    (interleaved ? interleavedShift : planarShift)(words, n, colour, out, form);
}

const char* shiftFormName(ShiftForm form) {
    switch (form) {
        case ShiftForm::Gfni:
            return "gfni";
        case ShiftForm::Avx2:
            return "avx2";
        case ShiftForm::Ssse3:
            return "ssse3";
        default:
            return "scalar";
    }
}

}  // namespace pc::vga::detail
