// The graphics controller's 16-colour shifts, for scan-out's lines: the four
// plane bytes of each character clock made eight 4-bit pixels (pixel x
// taking bit 7 - x of plane p as its bit p, or the CGA's bit pairs), and
// each through the attribute palette's table to its DAC index. Kept apart
// from scanout.cpp because the processor's vector instructions (a bit-matrix
// product, or byte shuffles, where it has them) do sixteen or more character
// clocks at once, which only this file's functions ask for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc::vga::detail {

// By plane byte: its eight bits as eight bytes, the leftmost pixel (bit 7)
// first, each 1 or 0; shifted by p, plane p's part of eight 4-bit pixels.
inline constexpr auto kSpread = [] {
    std::array<uint64_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        for (int x = 0; x < 8; ++x)
            if (b & (0x80 >> x)) t[std::size_t(b)] |= 1ull << (8 * x);
    return t;
}();

// The eight 4-bit pixels of one character clock's plane word (plane p in
// byte p), pixel x in byte x: the planar shift, and the CGA's interleaved one.
inline uint64_t planarDots(uint32_t w) {
    return kSpread[w & 0xFF] | kSpread[w >> 8 & 0xFF] << 1 | kSpread[w >> 16 & 0xFF] << 2 |
           kSpread[w >> 24] << 3;
}
inline uint64_t interleavedDots(uint32_t w) {
    uint64_t d = 0;
    for (int x = 0; x < 8; ++x) {
        const int shift = 6 - 2 * (x & 3);
        const uint32_t low = x < 4 ? w : w >> 8, high = x < 4 ? w >> 16 : w >> 24;
        d |= uint64_t((low >> shift & 3) | (high >> shift & 3) << 2) << (8 * x);
    }
    return d;
}

// The forms the shifts take, by what the processor has: AVX-512 with the
// Galois field instructions (a bit-matrix product a character clock),
// AVX2's or SSSE3's byte shuffles, or a character clock at a time.
enum class ShiftForm : uint8_t { Scalar, Ssse3, Avx2, Gfni };
// The best form this processor has, and the forms it can run (each below
// the best one too, which the tests compare).
ShiftForm shiftForm();
const char* shiftFormName(ShiftForm form);
// The form shiftForm() gives from now on, at best the processor's best:
// the tests and benchmarks take the forms of processors without AVX-512
// with it.
void useShiftForm(ShiftForm form);

// n character clocks' plane words (plane p in byte p) as 8 n DAC indices
// into out, in the given form (one this processor has).
void planarShift(const uint32_t* words, int n, const uint8_t colour[16], uint8_t* out,
                 ShiftForm form = shiftForm());
// The CGA's interleaved shift the same way: pixels 0-3 of a clock from the
// bit pairs of plane 0 (bits 1 and 0) and plane 2 (bits 3 and 2), high pair
// first, pixels 4-7 from planes 1 and 3.
void interleavedShift(const uint32_t* words, int n, const uint8_t colour[16], uint8_t* out,
                      ShiftForm form = shiftForm());
// Whether shiftWords in this form reads words two apart where they lie
// (the AVX-512 and AVX2 forms), not gathered first into a line that its
// vector loads would then wait on.
bool shiftsInPlace(ShiftForm form);
// Either shift (interleaved: the CGA's) of n clocks whose words lie
// `stride` apart (1, or 2 as word mode fetches them), at most
// kMaxShiftClocks of them.
constexpr int kMaxShiftClocks = 257;
void shiftWords(bool interleaved, const uint32_t* words, int stride, int n, const uint8_t colour[16],
                uint8_t* out, ShiftForm form = shiftForm());
void shiftCopied(bool interleaved, const uint32_t* words, int stride, int n, const uint8_t colour[16],
                 uint8_t* out, ShiftForm form);
// The same a character clock at a time, which the two keep to where the
// processor has no shuffles (and which tests compare them with).
void planarShiftScalar(const uint32_t* words, int n, const uint8_t colour[16], uint8_t* out);
void interleavedShiftScalar(const uint32_t* words, int n, const uint8_t colour[16], uint8_t* out);

}  // namespace pc::vga::detail
